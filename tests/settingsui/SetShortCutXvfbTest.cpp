// The hot-key page on its own Xvfb with the platform's global keys and the hot-key hook module: with the page
// closed a key typed on the X server reaches the render panel; with the page open it reaches the page's
// focused field instead and the panel leaves it alone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/GlobalKeys.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Timer.h"
#include "platform/ui/X11Backend.h"
#include "platform/ui/X11GlobalKeys.h"
#include "renderpanel/RenderDlg.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/NullRenderPanelHosts.h"
#include "tests/common/XvfbServer.h"
#include "tests/settingsui/SettingsTestSupport.h"
#include "video/Recording.h"

// Xlib's macros clash with the window system's names: after every other header.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace settingstest;

namespace {

class SetShortCutXvfbTest : public SettingsUiTest {
protected:
    void SetUp() override {
        VEXA_NEED_INSTALLED(testing_support::XvfbServer::Installed(), "Xvfb");
        SettingsUiTest::SetUp();
        // The keys come from the server's threads: the guard timers run on the real clock.
        sys::Clock::SetReal();
        XInitThreads();
        ASSERT_TRUE(m_server.Start("1024x768x24")) << m_server.Failure();
        m_peer = XOpenDisplay(m_server.Display().c_str());
        ASSERT_NE(m_peer, nullptr);
        std::string failure;
        auto backend = ui::X11Backend::Open(m_server.Display(), ui::X11Backend::Options{}, &failure);
        ASSERT_NE(backend, nullptr) << failure;
        m_backend = backend.get();
        ui::SetBackend(std::move(backend));
        ASSERT_TRUE(ui::InstallX11GlobalKeys(m_server.Display().c_str()));
        m_xMain = uitest::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE);
        m_panel = CreateRenderPanel(CWnd::FromHandle(m_xMain), RECT{0, 0, 480, 420}, m_recording,
                                    m_panelHosts.Hosts());
        ASSERT_NE(m_panel, nullptr);
        ASSERT_TRUE(m_panel->IsHookModuleLoaded()) << "the program folder's hook module";
    }
    void TearDown() override {
        if (m_peer == nullptr) return;
        if (CSettingsDlg::Exists() != 0) {
            CSettingsDlg::Instance()->DestroyWindow();
            CSettingsDlg::Release();
        }
        if (CRenderDlg::Exists() != 0) {
            CRenderDlg::Instance()->DestroyWindow();
            CRenderDlg::Release();
        }
        if (m_xMain != nullptr) ::DestroyWindow(m_xMain);
        uitest::Pump();
        ui::RemoveX11GlobalKeys();
        ui::SuspendGlobalKeys(false);
        ui::WatchGlobalKeys({});
        SettingsUiTest::TearDown();
        ui::DestroyThreadMessageQueue();
        m_backend->Close();
        ui::SetBackend(std::make_unique<ui::HeadlessBackend>());
        XCloseDisplay(m_peer);
    }

    void Type(KeySym keysym) {
        XTestFakeKeyEvent(m_peer, XKeysymToKeycode(m_peer, keysym), True, CurrentTime);
        XTestFakeKeyEvent(m_peer, XKeysymToKeycode(m_peer, keysym), False, CurrentTime);
        XSync(m_peer, False);
    }
    // Runs the program's loop until done holds, bounded by a guard timer on the real clock (the keys arrive
    // from the X server's threads). Counts the hook's key reports to the panel as they pass.
    bool RunUntil(const std::function<bool()>& done) {
        constexpr UINT_PTR kGuard = 78;
        ::SetTimer(m_xMain, kGuard, 10000, nullptr);
        bool reached = done();
        MSG msg;
        while (!reached && ::GetMessage(&msg, nullptr, 0, 0) > 0) {
            if (msg.message == WM_TIMER && msg.hwnd == m_xMain && msg.wParam == kGuard) break;
            if (msg.hwnd == m_panel->m_hWnd && msg.message == CRenderDlg::KeyStartMessage() &&
                msg.wParam == 0)
                ++m_reports;
            if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
            reached = done();
        }
        ::KillTimer(m_xMain, kGuard);
        return reached;
    }
    void Settle() {
        for (int i = 0; i < 4; ++i) {
            uitest::Pump();
            m_backend->Sync();
        }
    }

    testing_support::XvfbServer m_server;
    Display* m_peer = nullptr;
    ui::X11Backend* m_backend = nullptr;
    HWND m_xMain = nullptr;
    // The frame loop's recording, which the panel's record button runs.
    CRecording m_recording;
    // The parts around the panel, absent.
    testing_support::NullRenderPanelHosts m_panelHosts;
    CRenderDlg* m_panel = nullptr;
    int m_reports = 0;
};

TEST_F(SetShortCutXvfbTest, AKeyReachesThePanelWithThePageClosedAndTheFieldWithItOpen) {
    // Page closed: the panel acts on the key the hook reports.
    Type(XK_F5);
    ASSERT_TRUE(RunUntil([&] { return m_panel->GetKeyText() == CString(L"F5"); }))
        << "the panel got the key; reports: " << m_reports;

    // Page open, its record field focused on the server.
    Open(WM_COMMAND, settingsid::kShortCutTab);
    ASSERT_EQ(CSetShortCutDlg::Exists(), 1);
    CSetShortCutDlg& page = *CSetShortCutDlg::Instance();
    Settle();
    ASSERT_TRUE(m_panel->AreHotKeysSuspended());
    const HWND record = ::GetDlgItem(page.m_hWnd, shortcutid::kRecordEdit);
    const unsigned long top = m_backend->XWindowOf(CSettingsDlg::Instance()->m_hWnd);
    ASSERT_NE(top, 0u);
    XSetInputFocus(m_peer, static_cast<Window>(top), RevertToParent, CurrentTime);
    XSync(m_peer, False);
    ::SetFocus(record);
    Settle();
    const int reportsBefore = m_reports;
    Type(XK_F7);
    ASSERT_TRUE(RunUntil([&] { return Text(record) == CString(L"F7") && m_reports > reportsBefore; }))
        << "field: " << Text(record).ToUtf8() << ", reports: " << m_reports - reportsBefore;
    EXPECT_EQ(page.GetCapturedRecordValue(), 118);
    EXPECT_EQ(m_panel->GetKeyText(), CString(L"F5")) << "the panel left the key alone";

    // Closed again: the panel acts on keys once more.
    ::SendMessage(page.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    Settle();
    const int reportsAfter = m_reports;
    Type(XK_F8);
    EXPECT_TRUE(RunUntil([&] { return m_panel->GetKeyText() == CString(L"F8"); }))
        << "reports: " << m_reports - reportsAfter << ", text " << m_panel->GetKeyText().ToUtf8();
    EXPECT_FALSE(m_panel->AreHotKeysSuspended());
}

}  // namespace
