/*
 * Counts per thread how often the window system's mutex is held, so code can ask whether its own
 * thread is inside the lock. Locking raises the count and unlocking lowers it; checking builds
 * read it before program code runs and pass a violation to an exchangeable handler. UiLock ties
 * the mutex to a scope and to the shared UiState.
 */
#include "platform/ui/UiLock.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/ui/UiError.h"
#include "platform/ui/UiState.h"

namespace ui::detail {

namespace {

thread_local int t_heldCount = 0;

void AbortOnViolation(const char* what) {
    std::fprintf(stderr, "window system: %s called while the window-system lock is held\n", what);
    std::abort();
}

std::atomic<LockViolationHandler> g_violationHandler{&AbortOnViolation};

}  // namespace

void UiMutex::lock() {
    // The lock is not recursive: a thread that takes it again waits for itself for good. Checking builds
    // say so instead of hanging.
    CheckUnlocked("the window-system lock, taken again,");
    m_mutex.lock();
    ++t_heldCount;
}

bool UiMutex::try_lock() {
    if (!m_mutex.try_lock()) return false;
    ++t_heldCount;
    return true;
}

void UiMutex::unlock() {
    --t_heldCount;
    m_mutex.unlock();
}

bool UiMutex::HeldHere() {
    return t_heldCount > 0;
}

bool LockChecksEnabled() {
#ifdef VEXA_UI_LOCK_CHECKS
    return true;
#else
    return false;
#endif
}

void CheckUnlocked([[maybe_unused]] const char* what) {
#ifdef VEXA_UI_LOCK_CHECKS
    if (UiMutex::HeldHere()) g_violationHandler.load()(what);
#endif
}

// Null puts the default handler back, so CheckUnlocked always has one to call.
LockViolationHandler SetLockViolationHandler(LockViolationHandler handler) {
    return g_violationHandler.exchange(handler ? handler : &AbortOnViolation);
}

UiLock::UiLock() : m_state(UiState::Get()), m_lock(m_state.Mutex()) {}

// The delegated constructor has taken the lock before the lookup runs; the record is to be used
// only while this scope lasts.
UiLock::UiLock(HWND hwnd, Missing missing) : UiLock() {
    m_record = m_state.FindWindowRecord(hwnd);
    if (!m_record && missing == Missing::SetError) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
}

}  // namespace ui::detail
