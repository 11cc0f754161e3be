#include "login/AccountSwitch.h"

#include "core/Logger.h"
#include "platform/sys/Sync.h"
#include "platform/sys/Thread.h"
#include "platform/ui/MessagePayload.h"

int RunAccountSwitch(const AccountSwitchJob& job) {
    IAccountSwitchHost& host = *job.host;
    const std::vector<HANDLE> downloads = host.CopyRunningDownloads();
    const HANDLE stop = host.DownloadStopEvent();
    if (stop) ::SetEvent(stop);
    int givenUp = 0;
    for (HANDLE thread : downloads) {
        if (::WaitForSingleObject(thread, kAccountSwitchWaitMs) == WAIT_OBJECT_0) continue;
        // Left to end by itself; its later messages reach a panel that no longer counts it.
        ++givenUp;
        host.DecreaseDownloadCount();
    }
    if (givenUp > 0)
        WriteLog(LOG_WARNING, "Account switch: %d song download(s) did not stop in time.", givenUp);
    if (stop) ::ResetEvent(stop);
    // The text is freed here when the panel is gone, or with the message when it goes before handling it.
    if (const HWND panel = host.SwitchWindow()) {
        (void)ui::PostOwnedWParam(panel, WM_USER_ACCOUNT_SWITCH_DONE, std::make_unique<CString>(job.account));
    }
    return givenUp;
}

DWORD ExchangeLoginThread(LPVOID parameter) {
    const std::unique_ptr<std::shared_ptr<AccountSwitchJob>> job(
        static_cast<std::shared_ptr<AccountSwitchJob>*>(parameter));
    if (*job && (*job)->host) RunAccountSwitch(**job);
    return 0;
}

HANDLE StartExchangeLoginThread(std::shared_ptr<AccountSwitchJob> job) {
    auto* parameter = new std::shared_ptr<AccountSwitchJob>(std::move(job));
    const HANDLE thread = ::CreateThread(nullptr, 0, ExchangeLoginThread, parameter, 0, nullptr);
    if (thread == nullptr) {
        delete parameter;
        WriteLog(LOG_ERROR, "Account switch: the worker thread could not be started.");
    }
    return thread;
}
