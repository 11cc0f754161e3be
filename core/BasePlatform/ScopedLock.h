// ScopedLock: holds a class-library critical section for the guard's lifetime, as the workers and their
// managers do around their own data. Any thread.
#pragma once

#include "platform/sys/CCriticalSection.h"

class ScopedLock {
public:
    explicit ScopedLock(CCriticalSection* lock) : m_lock(lock) { m_lock->Lock(); }
    ~ScopedLock() { m_lock->Unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    CCriticalSection* m_lock;
};
