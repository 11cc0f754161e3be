// Private to platform/ui: the window system's lock and the rule that goes with it. The lock (UiMutex) knows
// whether the calling thread holds it, so that the places that call out into program code (window procedures,
// timer procedures, payload disposers, hooks, enumeration callbacks) can check that it does not: program code
// that runs under the lock deadlocks as soon as it calls back into the window system, and so does a thread
// that takes the lock again. In debug and sanitizer builds a broken rule is reported and the process aborts;
// otherwise the check costs nothing. UiLock is the scope that holds the lock and, when given a window, finds
// its record. Any thread.
#pragma once

#include <mutex>

#include "platform/base/WinTypes.h"

namespace ui::detail {

struct WindowRecord;
class UiState;

// A mutex that counts, per thread, how often the calling thread holds it.
class UiMutex {
public:
    void lock();
    bool try_lock();
    void unlock();
    // Whether the calling thread holds the lock now.
    static bool HeldHere();

private:
    std::mutex m_mutex;
};

// Whether this build checks the lock rule (the debug and sanitizer builds).
bool LockChecksEnabled();

// Called where program code is about to run: reports (and, unless a test installed a handler, aborts) when
// the calling thread holds the window system's lock. `what` names the kind of code about to run.
void CheckUnlocked(const char* what);

// What a broken rule does in a checking build: the default prints the kind of code and aborts. Tests install
// their own to observe a violation they planted; returns the previous handler.
using LockViolationHandler = void (*)(const char* what);
LockViolationHandler SetLockViolationHandler(LockViolationHandler handler);

// Holds the window system's lock for the scope. Given a window, it finds its record: a live window that is
// not one of the roots, or null (with ERROR_INVALID_WINDOW_HANDLE when asked for).
class UiLock {
public:
    enum class Missing { Quiet, SetError };

    UiLock();
    explicit UiLock(HWND hwnd, Missing missing = Missing::Quiet);
    UiLock(const UiLock&) = delete;
    UiLock& operator=(const UiLock&) = delete;

    UiState& State() const { return m_state; }
    // The window given to the constructor, looked up when the lock was taken.
    WindowRecord* Window() const { return m_record; }

private:
    UiState& m_state;
    std::lock_guard<UiMutex> m_lock;
    WindowRecord* m_record = nullptr;
};

}  // namespace ui::detail
