// The tab bar with the right-hand panel inside, headless, over the effect panels' test parent: what the
// panel's test cases share to start and close the bar, and the presses and clicks they make on it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/StartValues.h"
#include "effects/LoadThumbMgr.h"
#include "online/UrlConfig.h"
#include "platform/ui/HeadlessBackend.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/RightMenuDlg.h"
#include "rightpanel/RightNeighbours.h"
#include "shell/ShellPanelLinks.h"
#include "tests/common/BuildPaths.h"
#include "tests/effectpanels/EffectPanelTestSupport.h"
#include "tests/rightpanel/NullRightNeighbours.h"
#include "tests/rightpanel/ShellPartsSpy.h"

namespace paneltest {

class TabBarTest : public PanelTest {
protected:
    // The effect tab not yet pressed, the song mode off, the service's addresses as shipped, the panel's own
    // pages with the given neighbours (null: ones that answer "absent"), and the thumbnail loader running:
    // the general page asks it for its lists.
    // The bar hands the panel the neighbours' song session.
    void StartTabBar(NullRightNeighbours* neighbours) {
        NullRightNeighbours& chosen = neighbours != nullptr ? *neighbours : m_nullNeighbours;
        StartTabBar(chosen, chosen.session);
    }
    void StartTabBar(IRightNeighbours& neighbours, CSongSession& session) {
        CRightMenuDlg::ForgetEffectTabPressed();
        startKtvMode = 0;
        UrlConfig::Global() = UrlConfig();
        EffectPages::Reset();
        m_session = &session;
        RightNeighbours::Install(&neighbours);
        ASSERT_NE(CLoadThumbMgr::Instance()->Create(THREAD_NO_WATCHDOG), 0);
    }
    // Destroys the bar and the panel it made, then lets their last messages go.
    void CloseTabBar() {
        if (CRightMenuDlg::Exists()) {
            CRightMenuDlg::Instance()->DestroyWindow();
            CRightMenuDlg::Release();
        }
        if (CRightDlg::Exists()) CRightDlg::Release();
        uitest::Pump();
        RightNeighbours::Install(nullptr);
    }

    CRightMenuDlg& Open() {
        CRightMenuDlg* bar = CRightMenuDlg::Instance(&m_parentWnd);
        // As the program makes it: the panel reaches the windows around it through the shell's links, and the
        // main window's other parts through the test's spy.
        bar->AttachPanelHosts(m_panelLinks.Hosts(m_shellParts, m_nullNeighbours.media), *m_session);
        EXPECT_TRUE(bar->Create(IDD_RIGHT_MENU, &m_parentWnd));
        bar->MoveWindow(500, 0, 576, 642);
        bar->ShowWindow(SW_SHOW);
        uitest::Pump();
        return *bar;
    }
    NullRightNeighbours m_nullNeighbours;
    // The song session the bar hands the panel.
    CSongSession* m_session = &m_nullNeighbours.session;
    CShellPanelLinks m_panelLinks;
    ShellPartsSpy m_shellParts;
    CRightDlg& Panel() { return *CRightDlg::Instance(); }
    void Press(CWnd& wnd, int id) {
        wnd.SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0);
        uitest::Pump();
    }
    // A click on a row of one of the panel's lists, as the list notifies it.
    void ClickRow(CSkinListCtrl& list, int row) {
        NMITEMACTIVATE click{};
        click.hdr.hwndFrom = list.m_hWnd;
        click.hdr.idFrom = static_cast<UINT_PTR>(list.GetDlgCtrlID());
        click.hdr.code = NM_CLICK;
        click.iItem = row;
        Panel().SendMessage(WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
        uitest::Pump();
    }
    // Saves the window's render under the build's skin renders, for review.
    void Render(CWnd& wnd, const std::string& name) {
        wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        uitest::Pump();
        const fs::path dir(testing_support::SkinRenderDir());
        fs::create_directories(dir);
        EXPECT_TRUE(ui::headless::SaveWindowPng(wnd.m_hWnd, (dir / name).string())) << name;
    }
};

}  // namespace paneltest
