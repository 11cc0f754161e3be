// The account-switch wait dialog: it starts the worker for the account it was given, the panel gets the done
// message with that account, and the dialog closes once the worker has ended. Its render is saved under the
// build folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "login/ExchangeLogin.h"
#include "platform/sys/Sync.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/WindowState.h"
#include "tests/common/BuildPaths.h"
#include "tests/login/LoginTestSupport.h"
#include "tests/skin/SkinUiFixture.h"

namespace {

class EmptyPanel : public IAccountSwitchHost {
public:
    explicit EmptyPanel(HWND window) : window(window) { stop = ::CreateEvent(nullptr, TRUE, FALSE, nullptr); }
    ~EmptyPanel() override { ::CloseHandle(stop); }
    HWND SwitchWindow() override { return window; }
    std::vector<HANDLE> CopyRunningDownloads() override { return {}; }
    HANDLE DownloadStopEvent() override { return stop; }
    void DecreaseDownloadCount() override {}
    HWND window;
    HANDLE stop;
};

class ExchangeLoginTest : public skintest::SkinUiTest {
protected:
    void TearDown() override {
        CExchangeLogin::Release();
        m_panel.reset();
        skintest::SkinUiTest::TearDown();
    }
    std::unique_ptr<login_test::Recorder> m_panel = std::make_unique<login_test::Recorder>();
};

TEST_F(ExchangeLoginTest, TheWorkerTellsThePanelAndTheDialogCloses) {
    ui::headless::SetScreenSize(1024, 768);
    CExchangeLogin* dlg = CExchangeLogin::Instance();
    dlg->SetSwitch(std::make_shared<EmptyPanel>(m_panel->hwnd), L"anna");
    ASSERT_TRUE(dlg->Create(nullptr));
    dlg->ShowWindow(SW_SHOW);
    ASSERT_NE(dlg->GetWorker(), nullptr);
    ::WaitForSingleObject(dlg->GetWorker(), INFINITE);
    uitest::Pump();
    login_test::DispatchWaiting();

    const auto done = m_panel->Of(WM_USER_ACCOUNT_SWITCH_DONE);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(*ui::AdoptPayload<CString>(done[0].wParam), CString(L"anna"));
    CString title;
    dlg->GetWindowText(title);
    EXPECT_EQ(title, CString(L"亲~账号切换哦，请稍等片刻..."));

    const std::filesystem::path dir(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(ui::headless::SaveWindowPng(dlg->m_hWnd, (dir / "AccountSwitchWait.png").string()));
    EXPECT_TRUE(dlg->DestroyWindow());
    EXPECT_EQ(dlg->GetWorker(), nullptr);
}

}  // namespace
