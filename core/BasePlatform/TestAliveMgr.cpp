#include "core/BasePlatform/TestAliveMgr.h"

#include <algorithm>
#include <cstdint>

#include "core/BasePlatform/ScopedLock.h"
#include "core/Logger.h"
#include "core/Paths.h"
#include "platform/base/LastError.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Process.h"
#include "platform/sys/Sync.h"

namespace {

constexpr DWORD kProbePeriodMs = 3000;
constexpr DWORD kReportPeriodMs = 1000;
constexpr DWORD kWarnAfterMissed = 5;
constexpr DWORD kExpireAfterMissed = 10;
constexpr int kMaxEventNameLength = 127;

// Milliseconds from now until more than period has passed since last: the moment the idle pass acts on it.
DWORD TimeUntilPast(DWORD now, DWORD last, DWORD period) {
    const DWORD elapsed = now - last;
    return elapsed > period ? 0 : period - elapsed + 1;
}

}  // namespace

CTestAliveMgr::CTestAliveMgr() {
    SetWaitTime(10);
    m_lastProbeTick = GetTickCount();
    m_lastReportTick = GetTickCount();
}

CTestAliveMgr::~CTestAliveMgr() = default;

CString CTestAliveMgr::HeartbeatEventName() {
    const wchar_t* exeName = GetModuleFileNamePart(0);
    CString name;
    name.Format(L"Global%s.tsa", exeName != nullptr ? exeName : L"");
    return name.Left(kMaxEventNameLength);
}

BOOL CTestAliveMgr::Init() {
    LOG_AT(LOG_TRACE, "TestAliveMgr Init");
    const CString name = HeartbeatEventName();
    m_heartbeatEvent = CreateEvent(nullptr, FALSE, FALSE, name);
    if (m_heartbeatEvent == nullptr) {
        LOG_AT(LOG_ERROR, "TestAliveMgr CreateEvent Failed EvtName=%s LastErr=%d.", name.ToUtf8().c_str(),
               static_cast<int>(GetLastError()));
        return 0;
    }
    return 1;
}

void CTestAliveMgr::Uninit() {
    LOG_AT(LOG_TRACE, "TestAliveMgr Uninit");
    if (m_heartbeatEvent != nullptr) {
        CloseHandle(m_heartbeatEvent);
        m_heartbeatEvent = nullptr;
    }
}

void CTestAliveMgr::OnIdle() {
    const DWORD now = GetTickCount();
    if (now - m_lastProbeTick > kProbePeriodMs) {
        DoTestAlive();
        m_lastProbeTick = GetTickCount();
    }
    if (now - m_lastReportTick > kReportPeriodMs) {
        DoReportAlive();
        m_lastReportTick = GetTickCount();
    }
    FireTimers(now);

    m_lastPassTick.store(now);
    m_passCount.fetch_add(1);
    m_passCount.notify_all();
}

DWORD CTestAliveMgr::IdleWait() {
    const DWORD now = GetTickCount();
    DWORD wait = std::min(TimeUntilPast(now, m_lastProbeTick, kProbePeriodMs),
                          TimeUntilPast(now, m_lastReportTick, kReportPeriodMs));
    ScopedLock lock(&m_timerLock);
    for (const auto& [manager, param] : m_timers) {
        for (const CTimerDesc& timer : param.timers) {
            // A tick count below the timer's last tick has wrapped: FireTimers fires at once.
            wait =
                std::min(wait, now < timer.lastTick ? 0 : TimeUntilPast(now, timer.lastTick, timer.elapse));
        }
    }
    return wait;
}

int CTestAliveMgr::OnCommand(const CCommand& command) {
    if (command.GetCode() == CMD_TEST_ALIVE_RSP) {
        ProcessTestAliveRsp(reinterpret_cast<CThreadMgr*>(command.GetParam()));
    }
    return 1;
}

void CTestAliveMgr::RegisteMgr(CThreadMgr* manager) {
    if (manager == this) return;
    ScopedLock lock(&m_watchedLock);
    LOG_AT(LOG_TRACE, "TestAliveMgr ThreadId[%04x] RegisteMgr.", manager->GetThreadId());
    m_watched.try_emplace(manager, WatchedRecord{manager, this, 0});
}

void CTestAliveMgr::UnregisteMgr(CThreadMgr* manager) {
    if (manager == this) return;
    ScopedLock lock(&m_watchedLock);
    LOG_AT(LOG_TRACE, "TestAliveMgr ThreadId[%04x] UnregisteMgr.", manager->GetThreadId());
    m_watched.erase(manager);
}

void CTestAliveMgr::RegisteMgrTimer(CThreadMgr* manager, UINT id, UINT elapseMs) {
    {
        ScopedLock lock(&m_timerLock);
        LOG_AT(LOG_TRACE, "TestAliveMgr ThreadId[%04x] RegisteMgrTimer TimerId=%d Elaspe=%d(ms).",
               manager->GetThreadId(), static_cast<int>(id), static_cast<int>(elapseMs));
        CRegisteTimerParam& param = m_timers[manager];
        param.manager = manager;
        param.watchdog = this;
        bool armed = false;
        for (CTimerDesc& timer : param.timers) {
            if (timer.id == id) {
                timer.elapse = elapseMs;
                armed = true;
                break;
            }
        }
        if (!armed) param.timers.push_back(CTimerDesc{id, elapseMs, 0, GetTickCount()});
    }
    // The thread may be asleep until a later moment than this timer's first tick.
    WakeIdle();
}

void CTestAliveMgr::UnregisteMgrTimer(CThreadMgr* manager, UINT id) {
    ScopedLock lock(&m_timerLock);
    LOG_AT(LOG_TRACE, "TestAliveMgr ThreadId[%04x] UnregisteMgrTimer TimerId=%d.", manager->GetThreadId(),
           static_cast<int>(id));
    const auto found = m_timers.find(manager);
    if (found == m_timers.end()) return;
    std::list<CTimerDesc>& timers = found->second.timers;
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        if (it->id == id) {
            timers.erase(it);
            return;
        }
    }
}

void CTestAliveMgr::AnswerProbe(CThreadMgr* manager) {
    (void)PostCommand(CMD_TEST_ALIVE_RSP, reinterpret_cast<UINT_PTR>(manager), nullptr, CMD_FLAG_TAIL);
}

void CTestAliveMgr::ProcessTestAliveRsp(CThreadMgr* manager) {
    ScopedLock lock(&m_watchedLock);
    const auto found = m_watched.find(manager);
    if (found == m_watched.end()) return;
    LOG_AT(LOG_TRACE, "TestAliveMgr ThreadId[%04x] ProcessTestAliveRsp.", manager->GetThreadId());
    found->second.missedProbes = 0;
}

void CTestAliveMgr::DoTestAlive() {
    LOG_AT(LOG_DEBUG, "TestAliveMgr DoTestAlive");
    ScopedLock lock(&m_watchedLock);
    for (auto& [manager, record] : m_watched) {
        ++record.missedProbes;
        if (record.missedProbes > kExpireAfterMissed) ProcessExpireMgr(record);
        // A probe to a manager that refuses posts is lost; its count still rises.
        (void)manager->PostCommand(CMD_TEST_ALIVE, 0, nullptr, CMD_FLAG_HEAD);
        if (record.missedProbes > kWarnAfterMissed) {
            LOG_AT(LOG_WARNING, "TestAliveMgr ThreadId[%04x] DoTestAlive Found TimeoutCount=%d CmdCount=%d",
                   manager->GetThreadId(), static_cast<int>(record.missedProbes), manager->GetCommandCount());
        }
    }
}

void CTestAliveMgr::ProcessExpireMgr(const WatchedRecord& record) {
    LOG_AT(LOG_ERROR, "TestAliveMgr ThreadId[%04x] ProcessExpireMgr.", record.manager->GetThreadId());
    ExitProcess(static_cast<UINT>(-1));
}

void CTestAliveMgr::DoReportAlive() {
    LOG_AT(LOG_DEBUG, "TestAliveMgr DoReportAlive");
    SetEvent(m_heartbeatEvent);
}

void CTestAliveMgr::FireTimers(DWORD now) {
    ScopedLock lock(&m_timerLock);
    for (auto& [manager, param] : m_timers) {
        for (CTimerDesc& timer : param.timers) {
            if (now < timer.lastTick || now - timer.lastTick > timer.elapse) {
                (void)manager->PostCommand(CMD_TIMER, timer.id, nullptr, CMD_FLAG_TAIL);
                timer.lastTick = now;
            }
        }
    }
}

void CTestAliveMgr::WaitForIdlePass(DWORD tick) const {
    for (;;) {
        const std::uint64_t passes = m_passCount.load();
        if (passes != 0 && static_cast<std::int32_t>(m_lastPassTick.load() - tick) >= 0) return;
        m_passCount.wait(passes);
    }
}

IThreadWatchdog* RunningThreadWatchdog() {
    return CTestAliveMgr::Exists() ? CTestAliveMgr::Instance() : nullptr;
}

void StartThreadWatchdog() {
    CTestAliveMgr::Instance()->Create(THREAD_NO_WATCHDOG);
}

void ReleaseThreadWatchdog() {
    if (!CTestAliveMgr::Exists()) return;
    CTestAliveMgr::Instance()->Stop();
    CTestAliveMgr::Release();
}
