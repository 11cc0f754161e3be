// CTestAliveMgr: the watchdog, itself a worker thread. It probes every manager created without
// THREAD_NO_WATCHDOG and ends the process when one stops answering, sets a named event every second as a
// heartbeat for an outside guardian, and drives the timers that managers arm with CThreadMgr::SetTimer. The
// first CThreadMgr constructor of the process creates and starts it; the destructor of the last other manager
// stops and releases it. Between these moments its thread sleeps: it wakes when the nearest of them is due,
// or when a command or a newly armed timer comes.
//
// Threads: the Registe/Unregiste calls come from any thread (manager constructors, Create, Stop, workers);
// the probes, the heartbeat and the timer ticks are made on the watchdog's own thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <unordered_map>

#include "core/BasePlatform/ThreadMgr.h"
#include "core/BasePlatform/ThreadWatchdog.h"
#include "core/Singleton.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/sys/CCriticalSection.h"

class CTestAliveMgr;

// One armed timer of a manager.
struct CTimerDesc {
    UINT id = 0;
    UINT elapse = 0;  // ms
    UINT reserved = 0;
    DWORD lastTick = 0;  // tick count when armed or when it last fired
};

// The timers armed by one manager.
struct CRegisteTimerParam {
    CThreadMgr* manager = nullptr;
    CTestAliveMgr* watchdog = nullptr;
    std::list<CTimerDesc> timers;
};

class CTestAliveMgr : public CThreadMgr, public IThreadWatchdog, public Singleton<CTestAliveMgr> {
    friend class Singleton<CTestAliveMgr>;

public:
    void RegisteMgr(CThreadMgr* manager) override;
    void UnregisteMgr(CThreadMgr* manager) override;
    void RegisteMgrTimer(CThreadMgr* manager, UINT id, UINT elapseMs) override;
    void UnregisteMgrTimer(CThreadMgr* manager, UINT id) override;
    // Posts the answer to the watchdog's own queue; ProcessTestAliveRsp takes it there.
    void AnswerProbe(CThreadMgr* manager) override;
    bool IsWatchdog(const CThreadMgr* manager) const override { return manager == this; }
    void ProcessTestAliveRsp(CThreadMgr* manager);

    // The name of the heartbeat event, as an outside guardian opens it.
    static CString HeartbeatEventName();

    // For tests that drive the clock: blocks until an idle pass that read the tick count `tick` (or a later
    // one) has finished. Any thread but the watchdog's.
    void WaitForIdlePass(DWORD tick) const;
    // For tests: how many idle passes have finished.
    std::uint64_t IdlePassCount() const { return m_passCount.load(); }

protected:
    BOOL Init() override;
    void Uninit() override;
    void OnIdle() override;
    // The time to the next probe, heartbeat or timer tick: the thread sleeps until one is due.
    DWORD IdleWait() override;
    int OnCommand(const CCommand& command) override;

private:
    struct WatchedRecord {
        CThreadMgr* manager = nullptr;
        CTestAliveMgr* watchdog = nullptr;
        DWORD missedProbes = 0;
    };

    CTestAliveMgr();
    ~CTestAliveMgr() override;

    void DoTestAlive();
    void DoReportAlive();
    void FireTimers(DWORD now);
    [[noreturn]] void ProcessExpireMgr(const WatchedRecord& record);

    CCriticalSection m_watchedLock;
    std::unordered_map<CThreadMgr*, WatchedRecord> m_watched;
    CCriticalSection m_timerLock;
    std::unordered_map<CThreadMgr*, CRegisteTimerParam> m_timers;
    HANDLE m_heartbeatEvent = nullptr;
    DWORD m_lastProbeTick = 0;
    DWORD m_lastReportTick = 0;
    std::atomic<DWORD> m_lastPassTick{0};  // the tick count the latest finished idle pass read
    std::atomic<std::uint64_t> m_passCount{0};
};
