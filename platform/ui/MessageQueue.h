// Message queues: one per thread that creates a window or calls a queue function. Posting (PostMessage,
// PostThreadMessage, PostQuitMessage) appends to the receiver's queue and never waits; SendMessage calls the
// window procedure directly on the window's own thread and, from another thread, waits while that thread runs
// it. Retrieval (GetMessage, PeekMessage) first handles the messages other threads sent, then returns posted
// messages in the order they were posted, then WM_QUIT once the posted messages are gone, then the mouse and
// key messages cooked from the device input waiting for the thread (one input at a time, CookedInput.h), then
// WM_PAINT for a window whose update region is not empty (Painting.h), then WM_TIMER for a due timer
// (Timer.h).
//
// A thread's queue ends with the thread, or earlier with DestroyThreadMessageQueue: its windows are freed
// without further messages, every message still queued is dropped (heap payloads disposed, MessagePayload.h)
// and every thread waiting in SendMessage on it is released with 0. A thread that ends (other than the main
// thread, which ends with the process) first destroys its windows on itself as DestroyWindow does, so they
// get WM_DESTROY and WM_NCDESTROY.
//
// Posting and sending work from any thread; retrieval, dispatch and PostQuitMessage act on the calling
// thread's own queue. Messages from other processes (a later layer) never carry pointers: that layer refuses
// them.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/ui/UiTypes.h"

// Posts to the window's thread. A null window posts to the calling thread (PostThreadMessage); HWND_BROADCAST
// posts to every top-level window. Fails on a dead window (ERROR_INVALID_WINDOW_HANDLE) and for messages that
// carry pointers the receiver could not keep (WM_SETTEXT, WM_GETTEXT, WM_COPYDATA ...:
// ERROR_MESSAGE_SYNC_ONLY).
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Fails with ERROR_INVALID_THREAD_ID when another thread has no queue: a new thread makes its queue with
// PeekMessage(PM_NOREMOVE) before telling others it is ready. Posting to the calling thread makes its queue.
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// Makes the calling thread's next retrieval return WM_QUIT (wParam = exitCode) once no posted message waits.
void PostQuitMessage(int exitCode);

// Same thread: a direct call of the window procedure. Another thread's window: queued for that thread, which
// runs it when it next retrieves messages; meanwhile the caller still handles the messages sent to its own
// thread, so two threads may send to each other. 0 (ERROR_INVALID_WINDOW_HANDLE) for a dead window; a window
// that dies, or whose thread ends, before handling the message releases the caller with 0.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

constexpr UINT SMTO_NORMAL = 0x0000;
constexpr UINT SMTO_BLOCK = 0x0001;  // the caller handles nothing while it waits
constexpr UINT SMTO_ABORTIFHUNG = 0x0002;
constexpr UINT SMTO_NOTIMEOUTIFNOTHUNG = 0x0008;
// SendMessage with a time-out on the program's clock. Non-zero when the message was handled (*result = the
// procedure's result); 0 on time-out (ERROR_TIMEOUT) or a dead window. A message not started before the
// time-out is withdrawn; one already running finishes, so pointers in its parameters must outlive the call.
LRESULT SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                           PDWORD_PTR result);
// True while the calling thread's procedure handles a message that another thread sent.
BOOL InSendMessage();
// Releases the thread that sent the message being handled, with this result, before the handler returns.
BOOL ReplyMessage(LRESULT result);

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// Filters: hwnd null = the thread's windows and thread messages; a window of this thread = that window's
// messages; (HWND)-1 = thread messages only. minFilter..maxFilter (both 0: all) bounds the message number;
// WM_QUIT passes every filter. GetMessage waits (until the next timer is due, on the program's clock) and
// returns 0 for WM_QUIT, -1 for a window filter that is dead or another thread's
// (ERROR_INVALID_WINDOW_HANDLE); PeekMessage returns FALSE at once when nothing matches.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT minFilter, UINT maxFilter);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT minFilter, UINT maxFilter, UINT removeFlags);
// Posts WM_CHAR (WM_SYSCHAR) for a key press that types a character, as the keyboard state then stands;
// TRUE for key messages.
BOOL TranslateMessage(const MSG* msg);
// Calls the procedure of msg->hwnd (a WM_TIMER with a TIMERPROC calls that). The window must be the calling
// thread's; a message for a dead window is dropped (its payload disposed) and gives 0. A thread message is
// not dispatched.
LRESULT DispatchMessage(const MSG* msg);
// The time of the message last retrieved by this thread.
LONG GetMessageTime();

constexpr UINT QS_KEY = 0x0001;
constexpr UINT QS_MOUSEMOVE = 0x0002;
constexpr UINT QS_MOUSEBUTTON = 0x0004;
constexpr UINT QS_POSTMESSAGE = 0x0008;
constexpr UINT QS_TIMER = 0x0010;
constexpr UINT QS_PAINT = 0x0020;
constexpr UINT QS_SENDMESSAGE = 0x0040;
constexpr UINT QS_HOTKEY = 0x0080;
constexpr UINT QS_ALLPOSTMESSAGE = 0x0100;
constexpr UINT QS_MOUSE = QS_MOUSEMOVE | QS_MOUSEBUTTON;
constexpr UINT QS_INPUT = QS_MOUSE | QS_KEY;
constexpr UINT QS_ALLEVENTS = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY;
constexpr UINT QS_ALLINPUT = QS_ALLEVENTS | QS_SENDMESSAGE;

// What waits in the calling thread's queue, without handling anything: both words hold the QS_ flags of the
// kinds of messages present now (the low word is not limited to new arrivals).
DWORD GetQueueStatus(UINT flags);
// Waits for one of the handles or for a message of a kind in wakeMask to be present in the calling thread's
// queue (present, not only newly arrived); WAIT_OBJECT_0 + count for the queue. waitAll is not supported.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask);
// Waits until a message is present in the calling thread's queue.
BOOL WaitMessage();

// The same number for the same name (without case) for the life of the process, from 0xC000 up. The number is
// derived from the name, so that processes registering the same few names agree on it. 0 for an empty name.
UINT RegisterWindowMessage(LPCWSTR name);

namespace ui {

// Marks a registered message whose wParam or lParam points at the sender's memory, so that the cross-process
// layer refuses it from and to other processes as it refuses the standard pointer messages. Any thread.
void MarkPointerMessage(UINT message);

// Ends the calling thread's queue now (see above); the next queue function makes a new one. Runs by itself
// when the thread ends.
void DestroyThreadMessageQueue();

// Waits for the handle without a limit, answering meanwhile the messages other threads send to the calling
// thread, so that a thread waiting for another one that is inside SendMessage to it cannot hang. Posted
// messages and input stay queued. A thread without a queue (nothing can be sent to it) only waits. The
// result is WaitForSingleObject's.
DWORD WaitAnsweringSentMessages(HANDLE handle);

}  // namespace ui
