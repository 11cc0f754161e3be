#include "core/BasePlatform/ThreadMgr.h"

#include <algorithm>

#include "core/BasePlatform/ScopedLock.h"
#include "core/BasePlatform/ThreadWatchdog.h"
#include "core/Logger.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Sync.h"
#include "platform/sys/Thread.h"
#include "platform/ui/MessageQueue.h"

namespace {

constexpr std::size_t kQueueWarningCount = 512;

// The manager count and the watchdog's creation are guarded by one process-wide recursive lock: the
// watchdog's own constructor is a manager constructor and runs inside the first one.
CCriticalSection& GlobalLock() {
    static CCriticalSection lock;
    return lock;
}
int g_managerCount = 0;
// Once released, the watchdog is not started again: a manager constructed later runs without one.
bool g_watchdogCreated = false;

}  // namespace

CThreadMgr::CThreadMgr() {
    ScopedLock lock(&GlobalLock());
    if (!g_watchdogCreated) {
        g_watchdogCreated = true;
        StartThreadWatchdog();
    }
    ++g_managerCount;
}

CThreadMgr::~CThreadMgr() {
    {
        ScopedLock lock(&GlobalLock());
        --g_managerCount;
        IThreadWatchdog* watchdog = RunningThreadWatchdog();
        if (g_managerCount == 1 && watchdog != nullptr && !watchdog->IsWatchdog(this)) {
            ReleaseThreadWatchdog();
        }
    }
    // A thread that ended on its own (Init failed, or the loop quit) may still be on its last steps when an
    // owner destroys the manager without Stop.
    const int state = GetState();
    if (m_thread != nullptr && (state == THREAD_STATE_INIT_FAILED || state == THREAD_STATE_ENDED)) {
        WaitForSingleObject(m_thread, INFINITE);
    }
    m_state = THREAD_STATE_DESTROYED;
    CloseHandles();
}

int CThreadMgr::Create(UINT flags) {
    m_createFlags = flags;
    m_stopRequested = false;
    if (flags & THREAD_WAIT_INFINITE) m_wait = INFINITE;
    m_doneEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_postedEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_startedEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    {
        // The thread takes this lock to enter state 2, so anyone who sees the manager initialising also sees
        // its handle and id.
        ScopedLock lock(&m_queueLock);
        m_state = THREAD_STATE_CREATING;
        DWORD threadId = 0;
        m_thread = CreateThread(nullptr, 0, &CThreadMgr::ThreadProc, this, 0, &threadId);
        if (m_thread == nullptr) {
            CloseHandles();
            return 0;
        }
        m_threadId = threadId;
    }
    LOG_AT(LOG_INFO, "CThreadMgr::Create thread ID(%d).", static_cast<int>(m_threadId));
    if (!(flags & THREAD_NO_WATCHDOG)) {
        if (IThreadWatchdog* watchdog = RunningThreadWatchdog()) watchdog->RegisteMgr(this);
    }
    const HANDLE waits[2] = {m_startedEvent, m_thread};
    WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    if (!(flags & THREAD_NO_WATCHDOG)) {
        // A thread whose Init failed at once may have unregistered before we registered it above; a dead
        // manager left under probe would end the process.
        const int state = GetState();
        if (state == THREAD_STATE_INIT_FAILED || state == THREAD_STATE_ENDED) {
            if (IThreadWatchdog* watchdog = RunningThreadWatchdog()) watchdog->UnregisteMgr(this);
        }
    }
    return 1;
}

void CThreadMgr::Stop() {
    RequestStop();
    WaitStopped();
}

void CThreadMgr::StopAll(const std::vector<CThreadMgr*>& managers) {
    for (CThreadMgr* manager : managers) {
        if (manager != nullptr) manager->RequestStop();
    }
    for (CThreadMgr* manager : managers) {
        if (manager != nullptr) manager->WaitStopped();
    }
}

void CThreadMgr::RequestStop() {
    if (m_stopRequested) return;
    m_stopRequested = true;
    if (!(m_createFlags & THREAD_NO_WATCHDOG)) {
        if (IThreadWatchdog* watchdog = RunningThreadWatchdog()) watchdog->UnregisteMgr(this);
    }
    KillAllTimers();
    {
        ScopedLock lock(&m_queueLock);
        // A thread still in Init gets the quit too: it must not outlive the events closed below.
        const int state = GetState();
        if (state == THREAD_STATE_RUNNING || state == THREAD_STATE_INITIALISING) {
            (void)PostCommand(CMD_QUIT, 0, nullptr, CMD_FLAG_TAIL);
            m_state = THREAD_STATE_STOPPING;
        }
    }
}

void CThreadMgr::WaitStopped() {
    RequestStop();
    // In any other state the thread has ended or is about to (Init failed, or the loop quit by itself). The
    // owner is often the thread of the windows the worker reports to: what the worker sends meanwhile is
    // answered, so that a worker inside SendMessage reaches its quit.
    if (m_thread != nullptr) (void)ui::WaitAnsweringSentMessages(m_thread);
    {
        // A sender woken by the thread's end may still be leaving SendCommand; it uses the handles closed
        // below.
        ScopedLock sendLock(&m_sendLock);
        CloseHandles();
    }
}

int CThreadMgr::PostCommand(int code, UINT_PTR param, void* data, int flags) {
    std::size_t count = 0;
    {
        ScopedLock lock(&m_queueLock);
        if (!AcceptsCommands()) return -1;
        const CCommand command(code, flags | CMD_FLAG_POSTED, param, data);
        if (flags == CMD_FLAG_TAIL) {
            m_commands.push_back(command);
        } else {
            m_commands.push_front(command);
        }
        count = m_commands.size();
        SetEvent(m_postedEvent);
    }
    if (count > kQueueWarningCount) {
        LOG_AT(LOG_WARNING, "Mgr[%04x] PostCommand MoreCmdCount=%d.", m_threadId, static_cast<int>(count));
    }
    return 0;
}

int CThreadMgr::SendCommand(int code, UINT_PTR param, void* data, int flags) {
    const CCommand command(code, flags | CMD_FLAG_SENT, param, data);
    if (GetCurrentThreadId() == m_threadId) {
        {
            ScopedLock lock(&m_queueLock);
            if (!AcceptsCommands()) return -1;
        }
        OnCommand(command);
        return 0;
    }

    ScopedLock sendLock(&m_sendLock);
    {
        ScopedLock lock(&m_queueLock);
        if (!AcceptsCommands()) return -1;
        m_sendOutcome = SendOutcome::Pending;
        if (flags == CMD_FLAG_HEAD) {
            m_commands.push_front(command);
        } else {
            m_commands.push_back(command);
        }
        SetEvent(m_postedEvent);
    }
    // Every command still queued when the thread ends goes through OnDropCommand, which wakes us; waiting on
    // the thread as well covers a sender whose manager ends by any other way.
    const HANDLE waits[2] = {m_doneEvent, m_thread};
    for (;;) {
        const DWORD result = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        ScopedLock lock(&m_queueLock);
        const SendOutcome outcome = m_sendOutcome;
        if (outcome == SendOutcome::Handled || outcome == SendOutcome::Dropped) {
            m_sendOutcome = SendOutcome::None;
            return outcome == SendOutcome::Handled ? 0 : -1;
        }
        if (result != WAIT_OBJECT_0) {
            m_sendOutcome = SendOutcome::None;
            return -1;
        }
        // A done event left set by a posted command that carried the send flag: wait on.
    }
}

void CThreadMgr::WakeIdle() {
    ScopedLock lock(&m_queueLock);
    if (AcceptsCommands()) SetEvent(m_postedEvent);
}

void CThreadMgr::SetTimer(UINT id, UINT elapseMs) {
    ScopedLock lock(&m_timerLock);
    if (std::find(m_timerIds.begin(), m_timerIds.end(), id) != m_timerIds.end()) return;
    m_timerIds.push_back(id);
    if (IThreadWatchdog* watchdog = RunningThreadWatchdog()) watchdog->RegisteMgrTimer(this, id, elapseMs);
}

void CThreadMgr::KillTimer(UINT id) {
    ScopedLock lock(&m_timerLock);
    const auto it = std::find(m_timerIds.begin(), m_timerIds.end(), id);
    if (it == m_timerIds.end()) return;
    m_timerIds.erase(it);
    if (IThreadWatchdog* watchdog = RunningThreadWatchdog()) watchdog->UnregisteMgrTimer(this, id);
}

void CThreadMgr::KillAllTimers() {
    ScopedLock lock(&m_timerLock);
    if (IThreadWatchdog* watchdog = RunningThreadWatchdog()) {
        for (const UINT id : m_timerIds) watchdog->UnregisteMgrTimer(this, id);
    }
    m_timerIds.clear();
}

int CThreadMgr::GetCommandCount() {
    ScopedLock lock(&m_queueLock);
    return static_cast<int>(m_commands.size());
}

void CThreadMgr::OnTimer(UINT) {}

void CThreadMgr::OnDropCommand(const CCommand&) {}

void CThreadMgr::PumpMessages() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!::GetMessage(&msg, nullptr, 0, 0)) break;  // WM_QUIT ends this pass
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

DWORD CThreadMgr::ThreadProc(void* parameter) {
    auto* self = static_cast<CThreadMgr*>(parameter);
    {
        ScopedLock lock(&self->m_queueLock);
        self->m_state = THREAD_STATE_INITIALISING;
    }
    SetEvent(self->m_startedEvent);

    const bool watched = !(self->m_createFlags & THREAD_NO_WATCHDOG);
    if (!self->Init()) {
        {
            // Commands accepted during Init are never handled; their handler still owns what they carry.
            ScopedLock lock(&self->m_queueLock);
            self->DropPendingCommands();
            self->m_state = THREAD_STATE_INIT_FAILED;
        }
        // Unregistering after the state change pairs with the check at the end of Create: whichever of the
        // two comes last removes the registration.
        if (watched) {
            if (IThreadWatchdog* watchdog = RunningThreadWatchdog()) watchdog->UnregisteMgr(self);
        }
        LOG_AT(LOG_ERROR, "Mgr Init Failed.");
        return static_cast<DWORD>(-1);
    }

    self->Run();
    self->Uninit();
    {
        // Posts accepted after the quit was handled (the loop may have ended on a quit of its own while still
        // running) are dropped here; from state 6 on nothing more is accepted.
        ScopedLock lock(&self->m_queueLock);
        self->DropPendingCommands();
        self->m_state = THREAD_STATE_ENDED;
    }
    if (watched) {
        if (IThreadWatchdog* watchdog = RunningThreadWatchdog()) watchdog->UnregisteMgr(self);
    }
    return 0;
}

void CThreadMgr::Run() {
    {
        // Stop may already have asked a thread still in Init to quit; it stays stopping then.
        ScopedLock lock(&m_queueLock);
        if (GetState() == THREAD_STATE_INITIALISING) m_state = THREAD_STATE_RUNNING;
    }
    for (;;) {
        if (m_createFlags & THREAD_PUMP_MESSAGES) PumpMessages();
        if (DispatchCommands() == -1) break;
        OnIdle();
    }
}

int CThreadMgr::DispatchCommands() {
    const DWORD waited = WaitForSingleObject(m_postedEvent, IdleWait());
    if (waited == WAIT_TIMEOUT) return 0;
    if (waited == WAIT_ABANDONED) return -1;

    for (;;) {
        CCommand command;
        {
            ScopedLock lock(&m_queueLock);
            if (m_commands.empty()) return 0;
            command = m_commands.front();
            m_commands.pop_front();
        }
        if (command.GetCode() == CMD_QUIT) {
            ScopedLock lock(&m_queueLock);
            FinishSent(command, SendOutcome::Handled);
            DropPendingCommands();
            return -1;
        }
        Handle(command);
        ScopedLock lock(&m_queueLock);
        FinishSent(command, SendOutcome::Handled);
    }
}

void CThreadMgr::Handle(const CCommand& command) {
    switch (command.GetCode()) {
        case CMD_TEST_ALIVE:
            if (IThreadWatchdog* watchdog = RunningThreadWatchdog()) watchdog->AnswerProbe(this);
            break;
        case CMD_TIMER:
            OnTimer(static_cast<UINT>(command.GetParam()));
            break;
        default:
            OnCommand(command);
            break;
    }
}

void CThreadMgr::DropPendingCommands() {
    while (!m_commands.empty()) {
        const CCommand command = m_commands.front();
        m_commands.pop_front();
        OnDropCommand(command);
        FinishSent(command, SendOutcome::Dropped);
    }
}

void CThreadMgr::FinishSent(const CCommand& command, SendOutcome outcome) {
    if (!(command.GetFlags() & CMD_FLAG_SENT)) return;
    m_sendOutcome = outcome;
    SetEvent(m_doneEvent);
}

bool CThreadMgr::AcceptsCommands() const {
    const int state = GetState();
    return state == THREAD_STATE_INITIALISING || state == THREAD_STATE_RUNNING;
}

void CThreadMgr::CloseHandles() {
    for (HANDLE* handle : {&m_thread, &m_postedEvent, &m_doneEvent, &m_startedEvent}) {
        if (*handle != nullptr) {
            CloseHandle(*handle);
            *handle = nullptr;
        }
    }
}
