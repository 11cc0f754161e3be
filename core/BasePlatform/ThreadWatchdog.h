// IThreadWatchdog: what a worker-thread manager asks of the process's watchdog (CTestAliveMgr), so that
// CThreadMgr reaches it without depending on the watchdog's class, which is itself a manager. The free
// functions start, reach and release the one watchdog of the process; the watchdog's files implement them.
//
// Threads: every call may come from any thread; the start and the release run under the managers' global
// lock, which serialises them with each other.
#pragma once

#include "platform/base/WinTypes.h"

class CThreadMgr;

class IThreadWatchdog {
public:
    // Puts a manager under probe, or takes it off. The watchdog never probes itself.
    virtual void RegisteMgr(CThreadMgr* manager) = 0;
    virtual void UnregisteMgr(CThreadMgr* manager) = 0;
    // Arms or disarms a timer that the watchdog turns into CMD_TIMER commands for the manager.
    virtual void RegisteMgrTimer(CThreadMgr* manager, UINT id, UINT elapseMs) = 0;
    virtual void UnregisteMgrTimer(CThreadMgr* manager, UINT id) = 0;
    // Called on the manager's thread when it handles a liveness probe.
    virtual void AnswerProbe(CThreadMgr* manager) = 0;
    // Whether `manager` is the watchdog's own manager object.
    virtual bool IsWatchdog(const CThreadMgr* manager) const = 0;

protected:
    ~IThreadWatchdog() = default;
};

// The running watchdog, or null before it is started and once it has been released. Never creates it.
IThreadWatchdog* RunningThreadWatchdog();
// Creates the watchdog and starts its thread.
void StartThreadWatchdog();
// Stops the watchdog's thread, then destroys the watchdog.
void ReleaseThreadWatchdog();
