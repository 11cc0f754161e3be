/*
 * Hands the blocking waits for the old account's downloads to one joinable worker, so the caller
 * returns once that thread has started. Start and the destructor both go through Join, so at most
 * one worker uses the object's fields and none outlives them. The wait window is a separate,
 * replaceable pointer that the worker never touches.
 */
#include "rightpanel/AccountSwitch.h"

#include <memory>
#include <system_error>

#include "core/Logger.h"
#include "platform/sys/Sync.h"
#include "platform/ui/MessagePayload.h"
#include "rightpanel/RightDlgMessages.h"

namespace {

IAccountSwitchWait*& Installed() {
    static IAccountSwitchWait* wait = nullptr;
    return wait;
}

}  // namespace

IAccountSwitchWait& AccountSwitchNeighbours::Wait() {
    static IAccountSwitchWait none;
    return Installed() != nullptr ? *Installed() : none;
}

void AccountSwitchNeighbours::Install(IAccountSwitchWait* wait) {
    Installed() = wait;
}

CAccountSwitch::~CAccountSwitch() {
    Join();
}

void CAccountSwitch::Join() {
    if (m_worker.joinable()) m_worker.join();
}

bool CAccountSwitch::Start(HWND panel, const CString& account, std::vector<HANDLE> threads, HANDLE stopEvent,
                           DWORD waitMs) {
    // Must come first: assigning to a std::thread that is still joinable terminates the process,
    // and the old worker still writes m_abandoned.
    Join();
    m_abandoned = 0;
    try {
        m_worker = std::thread([this, panel, account, threads = std::move(threads), stopEvent, waitMs] {
            if (stopEvent != nullptr) (void)SetEvent(stopEvent);
            int abandoned = 0;
            for (HANDLE thread : threads) {
                // The waits run one after another, so three stuck threads at 3000 ms hold the
                // worker for about nine seconds.
                if (WaitForSingleObject(thread, waitMs) != WAIT_OBJECT_0) ++abandoned;
            }
            // A thread that never ended keeps polling the event in vain; its slot is given back by the done
            // message, which clears the running count on the UI thread.
            if (stopEvent != nullptr) (void)ResetEvent(stopEvent);
            // Stored before the post, so the message's handler already reads the final count.
            m_abandoned = abandoned;
            if (abandoned > 0)
                LOG_AT(LOG_WARNING, "Account switch: %d song downloads did not stop", abandoned);
            (void)ui::PostOwnedWParam(panel, rightpanel::WM_USER_EXCHANGE_LOGIN_DONE,
                                      std::make_unique<CString>(account));
        });
    } catch (const std::system_error&) {
        LOG_AT(LOG_ERROR, "Account switch: no worker thread");
        return false;
    }
    return true;
}
