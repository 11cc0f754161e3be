// The account switch's wait: while song downloads of the old account run, the right-hand panel shows the
// wait dialog (ExchangeLogin.h), whose worker stops every running download and then tells the panel to go on
// with the switch. The worker lives here apart from the window so that it can be driven on its own.
//
// A thread cannot be killed safely, so a download that has not ended 3000 ms after the stop request is left
// to finish by itself: the panel stops counting it (DecreaseDownloadCount) and the switch goes on. The song
// downloads end on the stop event at once (their transfer is cancelled), so this is the rare case.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/WindowMessages.h"

// To the panel: wParam a heap CString* with the account to switch to (the handler frees it), lParam 0.
// The right-hand panel's WM_USER_EXCHANGE_LOGIN_DONE has this number.
constexpr UINT WM_USER_ACCOUNT_SWITCH_DONE = WM_USER + 20;

// The longest wait for one running download after the stop request.
constexpr DWORD kAccountSwitchWaitMs = 3000;

// What the switch needs of the right-hand panel and its song downloads. The panel implements it; every call
// may come from the worker thread, so the panel guards its list and count.
class IAccountSwitchHost {
public:
    virtual ~IAccountSwitchHost() = default;
    // The window that receives WM_USER_ACCOUNT_SWITCH_DONE.
    virtual HWND SwitchWindow() = 0;
    // The thread handles of the running song downloads, copied under the panel's lock. The panel keeps them
    // open until it has handled the done message.
    virtual std::vector<HANDLE> CopyRunningDownloads() = 0;
    // The manual-reset event the song downloads poll to stop.
    virtual HANDLE DownloadStopEvent() = 0;
    // A download is no longer waited for: the running count minus one, never below 0.
    virtual void DecreaseDownloadCount() = 0;
};

// One switch: the host and the account. Shared between the wait dialog and its worker, so that a worker the
// dialog stopped waiting for still reads valid data.
struct AccountSwitchJob {
    std::shared_ptr<IAccountSwitchHost> host;
    CString account;
};

// The worker's steps, on the calling thread: copy the running downloads, set the stop event, wait up to
// kAccountSwitchWaitMs for each in order (one still running is given up and no longer counted), reset the
// event, post the done message with a heap copy of the account. Returns how many downloads were given up.
int RunAccountSwitch(const AccountSwitchJob& job);

// Thread entry: parameter is a heap std::shared_ptr<AccountSwitchJob>*, which the thread frees.
DWORD ExchangeLoginThread(LPVOID parameter);
// Starts the worker on a thread of its own; the handle (null when no thread could be made, after an Error
// line) is the caller's to close.
HANDLE StartExchangeLoginThread(std::shared_ptr<AccountSwitchJob> job);
