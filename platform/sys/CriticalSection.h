// Critical sections: recursive locks inside one process, as the Windows ones are (the owning thread may enter
// again). CRITICAL_SECTION with its four functions for code that holds a raw one; CritSecGuard holds one for
// a scope. Any thread.
#pragma once

#include <mutex>

struct CRITICAL_SECTION {
    std::recursive_mutex mutex;
};

void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
bool TryEnterCriticalSection(CRITICAL_SECTION* section);

// Enters the section on construction and leaves it on destruction.
class CritSecGuard {
public:
    explicit CritSecGuard(CRITICAL_SECTION* section) : m_section(section) { EnterCriticalSection(m_section); }
    ~CritSecGuard() { LeaveCriticalSection(m_section); }
    CritSecGuard(const CritSecGuard&) = delete;
    CritSecGuard& operator=(const CritSecGuard&) = delete;

private:
    CRITICAL_SECTION* m_section;
};
