// The account switch's worker against a host whose download list the test fills with its own threads: those
// that end on the stop request, one that ignores it, and none. The clock is driven, so "before 3000 ms" and
// "when 3000 ms have passed" are exact.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "login/AccountSwitch.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Sync.h"
#include "platform/sys/Thread.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "tests/login/LoginTestSupport.h"

namespace {

// A song download as the switch sees it: a thread that ends when the stop event is set, or one that only ends
// when the test lets it go.
struct FakeDownload {
    HANDLE wakeOn;
    static DWORD Run(LPVOID self) {
        ::WaitForSingleObject(static_cast<FakeDownload*>(self)->wakeOn, INFINITE);
        return 0;
    }
};

class FakeSwitchHost : public IAccountSwitchHost {
public:
    explicit FakeSwitchHost(HWND window) : window(window) {
        stop = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
        release = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
    }
    ~FakeSwitchHost() override {
        ::SetEvent(release);
        ::SetEvent(stop);
        for (HANDLE thread : threads) {
            ::WaitForSingleObject(thread, INFINITE);
            ::CloseHandle(thread);
        }
        ::CloseHandle(stop);
        ::CloseHandle(release);
    }
    // The panel's test form: a running download that ends on the stop request, or ignores it.
    void AddDownload(bool endsOnStop) {
        downloads.push_back(std::make_unique<FakeDownload>(FakeDownload{endsOnStop ? stop : release}));
        threads.push_back(::CreateThread(nullptr, 0, FakeDownload::Run, downloads.back().get(), 0, nullptr));
        ++count;
    }

    HWND SwitchWindow() override { return window; }
    std::vector<HANDLE> CopyRunningDownloads() override { return threads; }
    HANDLE DownloadStopEvent() override { return stop; }
    void DecreaseDownloadCount() override {
        if (count > 0) --count;
    }

    HWND window;
    HANDLE stop;
    HANDLE release;  // lets the downloads that ignore the stop request end
    std::vector<std::unique_ptr<FakeDownload>> downloads;
    std::vector<HANDLE> threads;
    std::atomic<int> count{0};
};

class AccountSwitchTest : public ::testing::Test {
protected:
    void SetUp() override { sys::Clock::SetDriven(1'700'000'000'000); }
    void TearDown() override {
        m_host.reset();
        m_owner.reset();
        ui::DestroyThreadMessageQueue();
        sys::Clock::SetReal();
    }

    std::shared_ptr<FakeSwitchHost> MakeHost() {
        m_host = std::make_shared<FakeSwitchHost>(m_owner->hwnd);
        return m_host;
    }
    // Starts the worker for the account; the handle is the test's.
    HANDLE Start(const CString& account) {
        auto job = std::make_shared<AccountSwitchJob>();
        job->host = m_host;
        job->account = account;
        return StartExchangeLoginThread(job);
    }
    // Waits for the worker, then delivers what it posted; the account texts of the done messages.
    std::vector<CString> Finish(HANDLE worker) {
        ::WaitForSingleObject(worker, INFINITE);
        ::CloseHandle(worker);
        login_test::DispatchWaiting();
        std::vector<CString> accounts;
        for (const auto& r : m_owner->Of(WM_USER_ACCOUNT_SWITCH_DONE)) {
            accounts.push_back(*ui::AdoptPayload<CString>(r.wParam));
            EXPECT_EQ(r.lParam, 0);
        }
        return accounts;
    }

    std::unique_ptr<login_test::Recorder> m_owner = std::make_unique<login_test::Recorder>();
    std::shared_ptr<FakeSwitchHost> m_host;
};

TEST_F(AccountSwitchTest, DownloadsThatStopLetTheSwitchGoOnBeforeTheWaitEnds) {
    auto host = MakeHost();
    host->AddDownload(true);
    host->AddDownload(true);
    const std::uint64_t start = sys::Clock::NowMs();
    const auto accounts = Finish(Start(L"anna"));
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0], CString(L"anna"));
    EXPECT_EQ(sys::Clock::NowMs(), start) << "no driven time passed";
    EXPECT_EQ(host->count, 2) << "the panel's handler resets the count, the worker gave none up";
    EXPECT_EQ(::WaitForSingleObject(host->stop, 0), WAIT_TIMEOUT) << "the stop event is reset";
}

TEST_F(AccountSwitchTest, ADownloadIgnoringTheStopIsGivenUpAfterItsWait) {
    auto host = MakeHost();
    host->AddDownload(false);
    host->AddDownload(true);
    const HANDLE worker = Start(L"bob");
    // Once the second download has ended on the stop request, the only waits left are the ignoring
    // download's and the worker's timed one for it (the worker blocks nowhere else).
    ::WaitForSingleObject(host->threads[1], INFINITE);
    ASSERT_TRUE(sys::Clock::WaitForBlockedWaits(2, 10000));
    sys::Clock::Advance(kAccountSwitchWaitMs - 1);
    EXPECT_EQ(::WaitForSingleObject(worker, 0), WAIT_TIMEOUT);
    login_test::DispatchWaiting();
    EXPECT_TRUE(m_owner->Of(WM_USER_ACCOUNT_SWITCH_DONE).empty());

    sys::Clock::Advance(1);
    const auto accounts = Finish(worker);
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0], CString(L"bob"));
    EXPECT_EQ(host->count, 1) << "the count drops by the one given up";
    EXPECT_EQ(::WaitForSingleObject(host->threads[0], 0), WAIT_TIMEOUT) << "left running, not killed";
    EXPECT_EQ(::WaitForSingleObject(host->stop, 0), WAIT_TIMEOUT);
}

TEST_F(AccountSwitchTest, WithoutDownloadsTheSwitchIsImmediate) {
    auto host = MakeHost();
    const std::uint64_t start = sys::Clock::NowMs();
    const auto accounts = Finish(Start(L"DeFault"));
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0], CString(L"DeFault"));
    EXPECT_EQ(sys::Clock::NowMs(), start);
    EXPECT_EQ(::WaitForSingleObject(host->stop, 0), WAIT_TIMEOUT);
}

TEST_F(AccountSwitchTest, TheDoneTextIsFreedWhenThePanelIsGone) {
    auto host = MakeHost();
    host->window = nullptr;  // leak checking shows the text is not lost
    EXPECT_EQ(RunAccountSwitch(AccountSwitchJob{host, L"anna"}), 0);
}

}  // namespace
