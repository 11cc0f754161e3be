// The class library's critical-section object: a recursive lock with virtual Lock/Unlock, as the workers'
// scope guard (ScopedLock) expects. Any thread.
#pragma once

#include "platform/sys/CriticalSection.h"

class CCriticalSection {
public:
    CCriticalSection() { InitializeCriticalSection(&m_section); }
    virtual ~CCriticalSection() { DeleteCriticalSection(&m_section); }
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    virtual int Lock() {
        EnterCriticalSection(&m_section);
        return 1;
    }
    virtual int Unlock() {
        LeaveCriticalSection(&m_section);
        return 1;
    }
    operator CRITICAL_SECTION*() { return &m_section; }  // NOLINT

private:
    CRITICAL_SECTION m_section;
};
