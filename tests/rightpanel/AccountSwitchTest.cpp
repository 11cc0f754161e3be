// The account switch's worker on its own: it stops the listed download threads through the stop event, gives
// up on one that does not end in its time, clears the event and posts the account to the panel's window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/TextConv.h"
#include "platform/sys/Sync.h"
#include "platform/sys/Thread.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"
#include "rightpanel/AccountSwitch.h"
#include "rightpanel/RightDlgMessages.h"

namespace {

// A download thread: it ends when its event is set (the stop event for one that obeys it).
DWORD WaitThenEnd(void* event) {
    (void)WaitForSingleObject(static_cast<HANDLE>(event), INFINITE);
    return 0;
}

class AccountSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = L"AccountSwitchTestPanel";
        RegisterClass(&wc);
        m_panel = CreateWindowEx(0, L"AccountSwitchTestPanel", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(m_panel, nullptr);
    }
    void TearDown() override {
        for (HANDLE thread : m_threads) {
            (void)WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
        }
        for (HANDLE event : m_events) CloseHandle(event);
        DestroyWindow(m_panel);
    }
    HANDLE NewEvent() {
        m_events.push_back(CreateEvent(nullptr, TRUE, FALSE, nullptr));
        return m_events.back();
    }
    HANDLE StartThread(HANDLE endsOn) {
        DWORD id = 0;
        m_threads.push_back(CreateThread(nullptr, 0, WaitThenEnd, endsOn, 0, &id));
        return m_threads.back();
    }
    // The account of the done message waiting for the panel; empty when there is none.
    std::string TakeDone() {
        MSG msg{};
        if (!PeekMessage(&msg, m_panel, rightpanel::WM_USER_EXCHANGE_LOGIN_DONE,
                         rightpanel::WM_USER_EXCHANGE_LOGIN_DONE, PM_REMOVE))
            return {};
        // Retrieved and never dispatched, the text stays the message's: the queue frees it when it ends.
        const auto* account = reinterpret_cast<const CString*>(msg.wParam);
        return account != nullptr ? text::WideToUtf8(account->view()) : std::string("(null)");
    }

    HWND m_panel = nullptr;
    std::vector<HANDLE> m_threads, m_events;
};

TEST_F(AccountSwitchTest, ThreadsThatObeyTheStopEndAndTheAccountIsPostedWithTheEventCleared) {
    const HANDLE stop = NewEvent();
    std::vector<HANDLE> downloads = {StartThread(stop), StartThread(stop)};
    CAccountSwitch worker;
    ASSERT_TRUE(worker.Start(m_panel, L"bob", downloads, stop));
    worker.Join();
    for (HANDLE thread : downloads) EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    EXPECT_EQ(worker.GetAbandoned(), 0);
    EXPECT_EQ(WaitForSingleObject(stop, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(TakeDone(), "bob");
    EXPECT_EQ(TakeDone(), "") << "posted once";
}

TEST_F(AccountSwitchTest, AThreadThatIgnoresTheStopIsGivenUpAndAnEmptyListGoesOnAtOnce) {
    const HANDLE stop = NewEvent();
    const HANDLE release = NewEvent();
    struct Case {
        const char* name;
        bool stuck;
        int abandoned;
    };
    for (const Case& c : {Case{"stuck", true, 1}, Case{"none", false, 0}}) {
        std::vector<HANDLE> downloads;
        if (c.stuck) downloads.push_back(StartThread(release));
        CAccountSwitch worker;
        // No time to wait: a thread still running is given up at once.
        ASSERT_TRUE(worker.Start(m_panel, L"DeFault", downloads, stop, 0)) << c.name;
        worker.Join();
        EXPECT_EQ(worker.GetAbandoned(), c.abandoned) << c.name;
        EXPECT_EQ(WaitForSingleObject(stop, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << c.name;
        EXPECT_EQ(TakeDone(), "DeFault") << c.name;
    }
    (void)SetEvent(release);
}

TEST_F(AccountSwitchTest, ASecondSwitchWaitsForTheFirstWorkerAndAGoneWindowFreesTheAccount) {
    const HANDLE stop = NewEvent();
    CAccountSwitch worker;
    ASSERT_TRUE(worker.Start(m_panel, L"first", {StartThread(stop)}, stop));
    ASSERT_TRUE(worker.Start(m_panel, L"second", {}, stop));
    worker.Join();
    EXPECT_EQ(TakeDone(), "first");
    EXPECT_EQ(TakeDone(), "second");
    // Posted to a window that is gone, the account is freed with the message (AddressSanitizer's leak check).
    DestroyWindow(m_panel);
    ASSERT_TRUE(worker.Start(m_panel, L"lost", {}, stop));
    worker.Join();
    m_panel = CreateWindowEx(0, L"AccountSwitchTestPanel", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
}

}  // namespace
