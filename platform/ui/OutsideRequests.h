// Requests of other processes on the thread that handles them (messages and calls that came over the window
// socket, RemoteWindows.h), and the rule that keeps them from stacking modal UI. The handler of such a
// request may open one modal loop (a message box, a dialog); while that loop runs, a further request from
// outside that asks for modal UI of its own is refused it (ModalUiScope::Admitted is false, and the caller
// answers without the box), so that a peer sending request after request without waiting never nests boxes
// until the thread's stack runs out. A message of this process handled inside that loop (the user's click on
// another window, a timer) opens modal UI as always, and so does the first request from outside when the
// user's own box is up. Per thread: call on the thread that handles the messages.
#pragma once

namespace ui {

// True while the innermost message this thread is handling came from another process.
bool HandlingOutsideRequest();

// Held by whoever is about to open modal UI, from before the window is made until its loop has ended.
class ModalUiScope {
public:
    ModalUiScope();
    ~ModalUiScope();
    ModalUiScope(const ModalUiScope&) = delete;
    ModalUiScope& operator=(const ModalUiScope&) = delete;

    // False when the innermost message is a request from outside and modal UI opened for such a request is
    // already up on this thread: the caller then opens nothing. (The first refusal while that UI is up is
    // logged, and their number once it closes.)
    bool Admitted() const { return m_admitted; }

private:
    bool m_admitted = true;
    bool m_forOutside = false;
};

}  // namespace ui

namespace ui::detail {

// Marks the message a thread handles from here to the end of the scope as one from another process or not;
// the dispatchers (MessageQueue.cpp) hold one around every window procedure and call they run.
class MessageOriginScope {
public:
    explicit MessageOriginScope(bool fromOutside);
    ~MessageOriginScope();
    MessageOriginScope(const MessageOriginScope&) = delete;
    MessageOriginScope& operator=(const MessageOriginScope&) = delete;

private:
    bool m_outer;
};

}  // namespace ui::detail
