// The account switch's waiting side. While song downloads of the old account run, the right-hand panel
// stops them before its lists go over to the new account: a worker thread sets the song-download stop event,
// waits for each running download thread (at most a few seconds each, then gives up on it), clears the event
// and posts WM_USER_EXCHANGE_LOGIN_DONE with a heap copy of the account to the panel. Meanwhile the wait
// window (template 412, the login library's) shows over the panel; it is reached through
// IAccountSwitchWait, whose default shows nothing. UI thread, except the worker.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// The wait window "账号切换中，请等待......" the panel shows while its downloads stop.
class IAccountSwitchWait {
public:
    virtual ~IAccountSwitchWait() = default;
    // Shows the window over the panel for the switch to account; one shown before is replaced.
    virtual void Open(HWND /*panel*/, const CString& /*account*/) {}
    // The switch goes on: the window goes.
    virtual void Close() {}
};

struct AccountSwitchNeighbours {
    static IAccountSwitchWait& Wait();
    // Null restores the default; the installer keeps ownership.
    static void Install(IAccountSwitchWait* wait);
};

// How long the worker waits for one download thread before it gives up on it.
constexpr DWORD kDownloadStopWaitMs = 3000;

class CAccountSwitch {
public:
    CAccountSwitch() = default;
    // Waits for a running worker.
    ~CAccountSwitch();
    CAccountSwitch(const CAccountSwitch&) = delete;
    CAccountSwitch& operator=(const CAccountSwitch&) = delete;

    // Starts the worker over the listed threads (handles the caller keeps valid until the done message);
    // a worker still running is waited for first. False when no worker could start: nothing was posted.
    bool Start(HWND panel, const CString& account, std::vector<HANDLE> threads, HANDLE stopEvent,
               DWORD waitMs = kDownloadStopWaitMs);
    // Waits until the worker has posted its message and returned.
    void Join();
    // Threads the last worker gave up on.
    int GetAbandoned() const { return m_abandoned; }

private:
    std::thread m_worker;
    std::atomic<int> m_abandoned{0};
};
