// Private to platform/ui: what the window and message functions ask of the cross-process layer
// (RemoteWindows.cpp) and what that layer asks of them. Call without UiState's lock unless said otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/WinTypes.h"
#include "platform/ui/RemoteWire.h"
#include "platform/ui/UiState.h"

namespace ui::detail {

// Handles of other processes' windows: bit 62 set (bit 63 clear: the special values HWND_MESSAGE,
// HWND_TOPMOST
// ... are small negative numbers), then an index into this process's table of such windows.
constexpr std::uintptr_t kRemoteHandleBit = std::uintptr_t{1} << 62;
inline bool IsRemoteHandle(HWND hwnd) {
    return (reinterpret_cast<std::uintptr_t>(hwnd) >> 62) == 1;
}

// Messages whose wParam or lParam points at the sender's memory: refused between processes (WM_COPYDATA,
// sent, excepted: its block travels by value).
bool CarriesPointer(UINT message);
// Whether the window's class takes the message from another process (ui::AcceptMessagesFromOutside names
// it, and for a message named by ui::AnswerOnlyTheSender wParam is a window of the sending process); takes
// the lock.
bool ClassAcceptsFromOutside(HWND hwnd, UINT message, bool wParamIsSendersWindow = true);
// Whether the window's class lets other processes show it and bring it forward (ui::LetOtherProgramsShow);
// takes the lock.
bool ClassShownFromOutside(HWND hwnd);

// The cross-process side of FindWindowEx: the next published top-level (or message-only) window of another
// process after childAfter (null, or a remote handle) whose class and title match. Null when none.
HWND FindRemoteWindow(bool messageOnly, HWND childAfter, LPCWSTR className, LPCWSTR windowName);
// Asks the owning process whether the window lives; its thread and process ids when it does.
bool QueryRemoteWindow(HWND hwnd, DWORD* threadId, DWORD* processId);
// Writes a posted message to the window's process. FALSE with the last error set.
BOOL PostToRemote(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Writes a sent message to the window's process; the returned record completes (UiState::Complete / Drop,
// which wake sender) when the reply comes or the peer goes. Null with the last error set when it could not be
// sent.
std::shared_ptr<SentMessage> StartRemoteSend(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                             std::shared_ptr<ThreadQueue> sender);

// How long a call on another process's window (CallRemote) waits for its answer, in milliseconds.
constexpr std::uint64_t kRemoteCallTimeoutMs = 5000;
// Writes a call on a window of another process; the record completes like a remote send's. Null with the
// last error set when it could not be written.
std::shared_ptr<SentMessage> StartRemoteCall(HWND hwnd, ui::wire::CallKind kind, int argument,
                                             const std::string& name, std::shared_ptr<ThreadQueue> sender);
// Makes the call and waits for its answer (answering messages sent to this thread meanwhile); false with the
// last error set when the window's process refused it, died or did not answer in time.
bool CallRemote(HWND hwnd, ui::wire::CallKind kind, int argument, const std::string& name, LRESULT* result);

// The local side, for requests that come from outside (MessageQueue.cpp and Window.cpp).
// The next window after childAfter among the top-level windows (messageOnly: the message-only windows) of
// this process whose class and title match, as FindWindowEx finds them; takes the lock.
HWND FindLocalWindow(bool messageOnly, HWND childAfter, LPCWSTR className, LPCWSTR windowName);
// Queues a message sent from outside for the thread of a live window of this process; notify is woken when it
// completes, and data (what the parameters point at) lives as long as the record. Null for a dead window.
std::shared_ptr<SentMessage> QueueSendFromOutside(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                  std::shared_ptr<ThreadQueue> notify,
                                                  std::shared_ptr<void> data);
// Posts a message from outside to a live window of this process, marked as such for its thread
// (OutsideRequests.h). FALSE (ERROR_INVALID_WINDOW_HANDLE) for a dead window.
BOOL PostFromOutside(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a request from outside that the window's own thread carries out by running call; as above.
std::shared_ptr<SentMessage> QueueCallFromOutside(HWND hwnd, std::function<LRESULT()> call,
                                                  std::shared_ptr<ThreadQueue> notify);
// Whether the window is one of this process's top-level windows (messageOnly: message-only windows), the
// windows other processes can find.
bool IsPublishedWindow(HWND hwnd, bool messageOnly);

}  // namespace ui::detail
