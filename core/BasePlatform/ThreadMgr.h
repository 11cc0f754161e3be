// CThreadMgr: the base of every long-lived worker thread. One thread per object runs Init, then a loop that
// takes CCommand records from a locked queue (woken by an event, or after the wait time for an idle step),
// then Uninit. The base answers the watchdog's liveness probes, turns the watchdog's timer ticks into OnTimer
// calls and ends the loop on request.
//
// Threads: PostCommand, SendCommand, GetCommandCount, GetThreadId, SetTimer and KillTimer may be called from
// any thread. Create and Stop are called by the owner (one thread); the owner calls Stop before destroying a
// manager whose thread was started. Init, Uninit, OnIdle, OnCommand, OnTimer, OnDropCommand and PumpMessages
// run on the worker thread.
#pragma once

#include <atomic>
#include <list>
#include <vector>

#include "core/BasePlatform/Command.h"
#include "platform/base/WinTypes.h"
#include "platform/sys/CCriticalSection.h"

// Create flags.
constexpr UINT THREAD_PUMP_MESSAGES = 1;  // pump the thread's window messages on every loop pass
constexpr UINT THREAD_WAIT_INFINITE = 2;  // no idle steps without commands
constexpr UINT THREAD_NO_WATCHDOG = 4;    // never registered with the watchdog, never probed

// Manager states.
constexpr int THREAD_STATE_CONSTRUCTED = 0;
constexpr int THREAD_STATE_CREATING = 1;
constexpr int THREAD_STATE_INITIALISING = 2;  // posts accepted, handled once the loop runs
constexpr int THREAD_STATE_INIT_FAILED = 3;
constexpr int THREAD_STATE_RUNNING = 4;
constexpr int THREAD_STATE_STOPPING = 5;
constexpr int THREAD_STATE_ENDED = 6;
constexpr int THREAD_STATE_DESTROYED = 7;

class CThreadMgr {
public:
    CThreadMgr();
    virtual ~CThreadMgr();
    CThreadMgr(const CThreadMgr&) = delete;
    CThreadMgr& operator=(const CThreadMgr&) = delete;

    // Starts the thread; nonzero when it runs. Returns once the thread has entered Init (or has ended).
    int Create(UINT flags);
    // Asks the thread to quit and waits for its end, then closes the thread's handles. While it waits, the
    // messages other threads send to the calling thread are answered (a worker may be inside SendMessage to
    // the owner's windows); posted messages wait. The wait is on the thread's end, never a pause of its own.
    void Stop();
    // Stop in two halves, so that an owner of many workers asks them all to quit before it waits for any
    // (StopAll): RequestStop unregisters, kills the timers and posts the quit without waiting; WaitStopped
    // (which requests first when that was not done) waits for the end and closes the handles.
    void RequestStop();
    void WaitStopped();
    // Asks every manager to quit, then waits for each (null entries are skipped).
    static void StopAll(const std::vector<CThreadMgr*>& managers);

    // 0 when queued, -1 when refused (the manager is neither initialising nor running); the poster then keeps
    // param and data. Flags exactly CMD_FLAG_TAIL queue at the tail, anything else at the head.
    [[nodiscard]] int PostCommand(int code, UINT_PTR param, void* data, int flags);
    // Waits until the worker has handled the command: 0 once handled, -1 when refused or when the worker quit
    // without handling it (a command removed at quit went to OnDropCommand). On the worker's own thread the
    // command is handled at once. Flags exactly CMD_FLAG_HEAD queue at the head, anything else at the tail.
    [[nodiscard]] int SendCommand(int code, UINT_PTR param, void* data, int flags);

    // Timers are driven by the watchdog: CMD_TIMER reaches OnTimer each time more than elapse ms have passed.
    void SetTimer(UINT id, UINT elapseMs);
    void KillTimer(UINT id);
    void KillAllTimers();

    int GetCommandCount();
    DWORD GetThreadId() const { return m_threadId; }
    int GetState() const { return m_state.load(); }
    // Waitable until Stop has run: signalled once the thread has ended. Null before Create.
    HANDLE GetThreadHandle() const { return m_thread; }

protected:
    virtual BOOL Init() = 0;
    virtual void Uninit() = 0;
    virtual void OnIdle() = 0;
    virtual int OnCommand(const CCommand& command) = 0;
    virtual void OnTimer(UINT id);
    // Receives each command that was accepted but will never be handled (removed at quit); it owns the
    // payload.
    virtual void OnDropCommand(const CCommand& command);
    virtual void PumpMessages();

    void SetWaitTime(DWORD milliseconds) { m_wait = milliseconds; }
    // How long the loop waits for a command before its next idle step, asked before every wait; the wait
    // time by default. A manager with nothing to do when idle answers INFINITE and sleeps until a command
    // comes; one whose idle work falls due at known moments answers the time to the nearest of them.
    // Worker thread.
    virtual DWORD IdleWait() { return m_wait; }
    // Ends the current wait at once, so that the loop runs an idle step and asks IdleWait again (after
    // something changed the next due moment). Any thread; does nothing once the manager accepts no commands.
    void WakeIdle();

private:
    enum class SendOutcome { None, Pending, Handled, Dropped };

    static DWORD ThreadProc(void* parameter);
    void Run();
    int DispatchCommands();
    void Handle(const CCommand& command);
    // Hands every queued command to OnDropCommand, in queue order. Called with the queue lock held.
    void DropPendingCommands();
    void FinishSent(const CCommand& command, SendOutcome outcome);
    bool AcceptsCommands() const;
    void CloseHandles();

    HANDLE m_thread = nullptr;
    DWORD m_threadId = 0;
    DWORD m_wait = 20;
    std::atomic<int> m_state{THREAD_STATE_CONSTRUCTED};
    UINT m_createFlags = 0;
    bool m_stopRequested = false;  // owner's thread only
    HANDLE m_doneEvent = nullptr;
    HANDLE m_postedEvent = nullptr;
    HANDLE m_startedEvent = nullptr;  // set by the thread when it enters Init
    std::list<CCommand> m_commands;
    CCriticalSection m_queueLock;  // guards m_commands, m_sendOutcome and every change of m_state
    CCriticalSection m_sendLock;   // one sender at a time waits for the done event
    SendOutcome m_sendOutcome = SendOutcome::None;
    std::vector<UINT> m_timerIds;
    CCriticalSection m_timerLock;
};
