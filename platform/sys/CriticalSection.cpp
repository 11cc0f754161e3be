#include "platform/sys/CriticalSection.h"

// The section's mutex lives as long as the structure; initialising and deleting have nothing left to do.
void InitializeCriticalSection(CRITICAL_SECTION*) {}

void DeleteCriticalSection(CRITICAL_SECTION*) {}

void EnterCriticalSection(CRITICAL_SECTION* section) {
    section->mutex.lock();
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
    section->mutex.unlock();
}

bool TryEnterCriticalSection(CRITICAL_SECTION* section) {
    return section->mutex.try_lock();
}
