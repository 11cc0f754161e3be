// The main window under test, headless: the program's dialog templates and interface font from a temporary
// program folder, the driven clock, and the neighbours the test gives. Open makes and shows the window;
// TearDown destroys and releases it, pumps what is left, forgets the neighbours and the settings, and gives
// the clock back. A test fixture adds its own steps in SetUpMore and TearDownMore.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "karaoke/MediaSourceHost.h"
#include "platform/controls/CommonControls.h"
#include "platform/mfc/DialogTemplate.h"
#include "platform/sys/Clock.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UserFonts.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "renderpanel/CaptureStateHost.h"
#include "renderpanel/HostFrameHost.h"
#include "renderpanel/LyricWindowsHost.h"
#include "renderpanel/MainWindowHost.h"
#include "renderpanel/PanelNoticesHost.h"
#include "renderpanel/RenderDlg.h"
#include "renderpanel/RightPanelLinkHost.h"
#include "renderpanel/SettingsDialogHost.h"
#include "shell/ShellNeighbours.h"
#include "shell/ShellProgramNeighbours.h"
#include "shell/VexaDlg.h"
#include "tests/common/TestSupport.h"

namespace shelltest {

// Dispatches every queued message; true when a WM_QUIT was among them.
inline bool Pump() {
    bool quit = false;
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit = true;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return quit;
}

class MainWindowFixture : public ::testing::Test {
protected:
    explicit MainWindowFixture(CShellProgramNeighbours& neighbours) : m_shellNeighbours(neighbours) {}

    void SetUp() override {
        sys::Clock::SetDriven(1'700'000'000'000);
        (void)ui::RegisterStandardControls();
        std::string error;
        ASSERT_TRUE(LoadProgramDialogTemplates(&error)) << error;
        if (GetInterfaceFont() == nullptr) {
            ASSERT_EQ(AddPrivateFontFile((m_app.bin() / "xFont/simsun.ttc").wstring().c_str(), 0, 12), 1);
        }
        UserSettings::Instance()->SetDisplayTips(1);
        SetUpMore();
        CVexaDlg::SetFlarixPath(CString((m_app.bin() / "NoSuchFlarix.so").string().c_str()));
    }
    void TearDown() override {
        if (CVexaDlg::Exists()) {
            CVexaDlg::Instance()->DestroyWindow();
            CVexaDlg::Release();
        }
        Pump();
        TearDownMore();
        CVexaDlg::SetFlarixPath(CString());
        UserSettings::Release();
        ui::headless::ResetInput();
        ui::DestroyThreadMessageQueue();
        sys::Clock::SetReal();
    }
    virtual void SetUpMore() {}
    virtual void TearDownMore() {}

    CVexaDlg& Open() {
        CVexaDlg* dlg =
            CVexaDlg::Exists() ? CVexaDlg::Instance() : CVexaDlg::MakeInstance(m_shellNeighbours.Hosts());
        EXPECT_TRUE(dlg->Create(IDD_VEXA_MAIN, nullptr));
        // As DoModal does: a first run's window shows itself once the guide has gone.
        if (dlg->ShowsWhenModal()) dlg->ShowWindow(SW_SHOW);
        Pump();
        return *dlg;
    }
    // The parts the main window handed the render panel it made (the absent ones before it made one).
    static const CRenderPanelHosts& PanelHosts() { return CRenderDlg::Instance()->Hosts(); }
    static void Advance(DWORD ms) {
        sys::Clock::Advance(ms);
        Pump();
    }

    testing_support::AppFolder m_app;

private:
    CShellProgramNeighbours& m_shellNeighbours;
};

}  // namespace shelltest
