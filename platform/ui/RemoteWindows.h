// Windows of other processes of the same user. A process that publishes its windows listens on a socket in
// the user's runtime folder (RuntimeFolder.h; one socket per process, its name carrying the VEXA_NS prefix so
// parallel test runs never meet). Once published, every top-level window and every message-only window of the
// process can be found by class and title from other processes; FindWindow / FindWindowEx look here after the
// windows of this process, asking every process side by side, so that a search takes at most twice the answer
// time (5 s) however many sockets stay silent, and a socket that did not greet within it (one that merely
// carries the name) is passed over for a minute, by searches as by posts. A window found in another process
// gets a handle of its own here, the same for the same (process, window) for the life of this process, that
// IsWindow, PostMessage, SendMessage and SendMessageTimeout accept. The program publishes at start-up, before
// its main window and the client audio channel's message-only window exist, and stops at shut-down.
//
// Only numbers cross: WM_COPYDATA carries its block by value (the receiver's handler gets a COPYDATASTRUCT
// pointing at a copy valid during the call), a window handle in wParam or lParam is translated so that the
// receiver can answer to it (a handle of a third process crosses as a plain number), and every other standard
// message whose parameters point at memory is refused, at the sender and again at the receiver. Other
// messages cross as numbers, and the receiver takes only those that the target window's class names
// (ui::AcceptMessagesFromOutside), standard ones included. Every connection is checked for the peer's user id
// (SO_PEERCRED) before anything is read from it, and one process may hold no more than
// kMaxConnectionsPerPeer connections at once, all processes together no more than WindowConnectionCap() (more
// are closed unanswered). A program of ours asks as soon as it has connected, so idle connections never shut
// it out: one that asks nothing within the frame time-out of its greeting is closed, and when every
// connection is taken a new one takes the place of one of a process that holds two more than the newcomer
// (each process has its share), else of an idle one of a process that holds no fewer (first one that has
// asked nothing for a second, else one silent for three frame time-outs). A connection whose peer ended it is
// closed at once. When accepting fails (no descriptor left), the listener tries again after a pause that
// grows to 2 s, and never stops taking connections until StopPublishingWindows. Each connection's answers
// leave from a queue of its own, so a peer that stops reading holds up nobody else; while kMaxQueuedReplies
// answers wait, its requests are not read, and one whose socket takes nothing for the frame time-out is
// dropped. A frame is read in steps as its
// bytes arrive, never at the length its header announces, and a frame that stops arriving midway closes its
// connection after the frame time-out.
//
// Besides messages, GetProp, ShowWindow and SetForegroundWindow take another process's window: a property is
// read as a number (an atom names nothing there), and the window's own thread shows (SW_SHOW, SW_SHOWNORMAL
// or SW_RESTORE only: other commands are refused with ERROR_ACCESS_DENIED) or activates it, when its class
// lets other programs do so (ui::LetOtherProgramsShow; else ERROR_ACCESS_DENIED); the caller waits for the
// answer as a send waits, for at most 5 s. Message-only windows are not shown or activated. A request from
// outside never stacks modal UI on the thread that handles it (OutsideRequests.h).
//
// Received messages are delivered on the thread that owns the target window, through its queue: posted ones
// as posted messages, sent ones as messages sent from another thread, whose result goes back to the sender.
// A sender whose peer dies is released at once with 0 (ERROR_INVALID_WINDOW_HANDLE). A post never waits for
// the peer: it is queued and written by a thread of its own, which also connects to the peer when needed (so
// the UI thread and the sound feed never connect, wait for a greeting or write to another program). It fails
// with ERROR_NOT_ENOUGH_QUOTA when the peer has stopped taking messages and a few hundred posts wait for it,
// with ERROR_INVALID_WINDOW_HANDLE when the peer's process or socket is gone or its socket did not greet a
// while ago (such a peer is passed over for a minute, with one log line), and it succeeds for a window that
// has died in a peer that lives (the peer drops the message), since knowing that would mean waiting for an
// answer. A post the peer cannot be reached for after all is dropped.
//
// Any thread.
#pragma once

#include <cstddef>

#include "platform/base/WinTypes.h"
#include "platform/ui/UiTypes.h"

namespace ui {

// The most a connection's buffer grows by before the bytes to fill it have arrived.
constexpr std::size_t kRemoteReadStep = 64 * 1024;
// Connections one process (told by SO_PEERCRED) may hold to this one at once.
constexpr std::size_t kMaxConnectionsPerPeer = 4;
// The most connections all other processes together may hold to this one.
constexpr std::size_t kMaxWindowConnections = 256;
// What the publisher takes in all: a quarter of the descriptors the process may open (RLIMIT_NOFILE as it
// stands when publishing starts), no more than kMaxWindowConnections and no fewer than
// kMaxConnectionsPerPeer. The other three quarters stay for the rest of the program.
std::size_t WindowConnectionCap();
// Answers that may wait for one connection's peer to read them before its next request is read. A peer of
// ours asks one thing at a time per thread, so only a peer that sends faster than it reads comes near it.
constexpr std::size_t kMaxQueuedReplies = 256;

// How long, in real milliseconds, a frame that has begun may take to arrive whole, and a new connection may
// take to ask its first question (10 s unless changed); returns the previous value. For tests, which shorten
// it.
DWORD SetRemoteFrameTimeout(DWORD milliseconds);

// Starts listening for other processes (once; later calls succeed at once), first removing the sockets that
// killed processes left in the runtime folder. FALSE with the last error set when the runtime folder is
// unusable or the socket cannot be made. A process that passes one of its own
// window handles to another process in a message starts publishing by itself, so that the peer can answer.
[[nodiscard]] BOOL PublishWindows();
// Stops listening, removes the socket file and closes every connection, in both directions. Senders waiting
// on a peer are released with 0.
void StopPublishingWindows();
BOOL IsPublishingWindows();

// True for a handle that stands for a window of another process (whether or not it still lives).
bool IsRemoteWindow(HWND hwnd);

// Whether the process publishes its windows and greets on its socket within the answer time (5 s). Tells a
// copy of a program that lives from one that is stuck or shutting down; keeps no connection to it.
[[nodiscard]] bool ProcessAnswers(DWORD processId);

}  // namespace ui
