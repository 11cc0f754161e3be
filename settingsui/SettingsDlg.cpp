#include "settingsui/SettingsDlg.h"

#include "audioui/MixerDialog.h"
#include "core/Paths.h"
#include "lyrictools/DeskLrcSetting.h"
#include "lyrictools/LyricSettingDlg.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "renderpanel/RenderDlg.h"
#include "settingsui/BaseSettingsDlg.h"
#include "settingsui/DeskLyricStyleHost.h"
#include "settingsui/LyricPageHost.h"
#include "settingsui/SetShortCutDlg.h"
#include "settingsui/SettingsNeighbours.h"

using namespace settingsid;

namespace {

struct TabButton {
    int id;
    const wchar_t* section;
    const wchar_t* label;
};
// The skin draws the tab faces without words, so each button shows its label as its window text.
constexpr TabButton kTabs[] = {
    {kBaseTab, L"BT_BASESETTINGS", L"基本设置"},        {kAudioTab, L"BT_AUDIOSETTINGS", L"音频设置"},
    {kLyricGroupTab, L"BT_LYRICSETTINGS", L"歌词设置"}, {kWindowLrcTab, L"BT_WINDOWLRCSET", L"窗口歌词"},
    {kDeskLrcTab, L"BT_DESKLRCSET", L"桌面歌词"},       {kShortCutTab, L"BT_SETSHORTCUT", L"快捷键设置"},
};

CString SettingsSkinIni() {
    return GetSkinFolder() + L"/SettingsDlgRes/SettingsDlgSkin.ini";
}

}  // namespace

CSettingsDlg::CSettingsDlg() : CBmpBkDlg(kTemplate, nullptr) {}

CSettingsDlg::~CSettingsDlg() {
    if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CSettingsDlg::Create(CWnd* parent) {
    return CDialog::Create(kTemplate, parent);
}

CString CSettingsDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

const CMessageTable& CSettingsDlg::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CSettingsDlg>(&CBmpBkDlg::MessageTable())
            .Command(kBaseTab, &CSettingsDlg::OnBtnBaseSettings)
            .Command(kAudioTab, &CSettingsDlg::OnBtnAudioSettings)
            .Message(WM_USER_SETTINGS_AUDIO_PAGE, &CSettingsDlg::OnShowAudioPage)
            .Command(kLyricGroupTab, &CSettingsDlg::OnBtnLyricSettings)
            .Command(kWindowLrcTab, &CSettingsDlg::OnBtnWindowLrcSet)
            .Command(kDeskLrcTab, &CSettingsDlg::OnBtnDeskLrcSet)
            .Message(WM_USER_SETTINGS_DESKLRC_PAGE, &CSettingsDlg::OnShowDeskLrcPage)
            .Command(kShortCutTab, &CSettingsDlg::OnBtnSetShortCut)
            .Build();
    return table;
}

BOOL CSettingsDlg::OnInitDialog() {
    const CString ini = SettingsSkinIni();
    CBmpBkDlg::OnInitDialog();
    ShowProgramIcon();
    LoadBackground(ini);
    for (const TabButton& tab : kTabs) AddButton(tab.id, tab.section, L"", FALSE);
    CreateButtons(this, ini);
    for (const TabButton& tab : kTabs)
        if (CSkinButton* button = GetButton(tab.id)) button->SetWindowText(tab.label);
    ShowButton(kWindowLrcTab, SW_HIDE);
    ApplyLayouts();
    ShowButton(kDeskLrcTab, SW_HIDE);
    CenterOnDesktop();
    return TRUE;
}

void CSettingsDlg::CenterOnDesktop() {
    CRect desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    const int x = desktop.left + (desktop.Width() - kWidth) / 2;
    const int y = desktop.top + (desktop.Height() - kHeight) / 2;
    SetWindowPos(&CWnd::wndTopMost, x, y, kWidth, kHeight, 0);
}

// ---- tabs
// ----------------------------------------------------------------------------------------------------------

void CSettingsDlg::ShowSubTabs(int nCmdShow) {
    ShowButton(kWindowLrcTab, nCmdShow);
    ShowButton(kDeskLrcTab, nCmdShow);
}

void CSettingsDlg::OnBtnBaseSettings() {
    if (m_currentTab == kBaseTab) return;
    m_currentTab = kBaseTab;
    ShowPage(kBaseTab);
    HighlightTab(kBaseTab);
    ShowSubTabs(SW_HIDE);
}

void CSettingsDlg::OnBtnAudioSettings() {
    if (m_currentTab == kAudioTab) return;
    // Asking a render panel that does not exist would make one; without it nothing plays or records.
    const bool declined = CRenderDlg::Exists() != 0 && CRenderDlg::Instance()->ConfirmStopAll(1);
    if (declined) {
        EnableButton(kAudioTab, FALSE);
        settingspages::PostCloseSettings();
    } else {
        m_currentTab = kAudioTab;
        ShowPage(kAudioTab);
        HighlightTab(kAudioTab);
    }
    ShowSubTabs(SW_HIDE);
}

LRESULT CSettingsDlg::OnShowAudioPage(WPARAM, LPARAM) {
    if (m_currentTab == kAudioTab) return 0;
    m_currentTab = kAudioTab;
    ShowPage(kAudioTab);
    HighlightTab(kAudioTab);
    ShowSubTabs(SW_HIDE);
    return 0;
}

void CSettingsDlg::OnBtnLyricSettings() {
    if (m_currentTab == kLyricGroupTab) return;
    ShowSubTabs(SW_SHOW);
    ShowPage(kWindowLrcTab);
    HighlightTab(kWindowLrcTab);
    m_currentTab = kLyricGroupTab;
}

void CSettingsDlg::OnBtnWindowLrcSet() {
    if (m_currentTab == kWindowLrcTab) return;
    m_currentTab = kWindowLrcTab;
    ShowPage(kWindowLrcTab);
    HighlightTab(kWindowLrcTab);
}

void CSettingsDlg::OnBtnDeskLrcSet() {
    if (m_currentTab == kDeskLrcTab) return;
    m_currentTab = kDeskLrcTab;
    ShowPage(kDeskLrcTab);
    HighlightTab(kDeskLrcTab);
}

LRESULT CSettingsDlg::OnShowDeskLrcPage(WPARAM, LPARAM) {
    if (m_currentTab == kDeskLrcTab) return 0;
    ShowSubTabs(SW_SHOW);
    m_currentTab = kDeskLrcTab;
    ShowPage(kDeskLrcTab);
    HighlightTab(kDeskLrcTab);
    return 0;
}

void CSettingsDlg::OnBtnSetShortCut() {
    if (m_currentTab == kShortCutTab) return;
    m_currentTab = kShortCutTab;
    ShowPage(kShortCutTab);
    HighlightTab(kShortCutTab);
    ShowSubTabs(SW_HIDE);
}

void CSettingsDlg::HighlightTab(int tab) {
    for (const int id : {kShortCutTab, kBaseTab, kAudioTab, kWindowLrcTab, kDeskLrcTab})
        EnableButton(id, id != tab ? TRUE : FALSE);
    const bool lyricGroup = tab == kLyricGroupTab || tab == kWindowLrcTab || tab == kDeskLrcTab;
    EnableButton(kLyricGroupTab, lyricGroup ? FALSE : TRUE);
}

// ---- pages
// ---------------------------------------------------------------------------------------------------------

void CSettingsDlg::AddPageLayouts(CWnd* page) {
    const CString ini = SettingsSkinIni();
    page->ShowWindow(SW_SHOWNORMAL);
    AddLayout(ini, L"SettingsWndPosition", page, TRUE);
    AddLayout(ini, L"BT_IDOK", GetDlgItem(IDOK), FALSE);
    AddLayout(ini, L"BT_IDCANCEL", GetDlgItem(IDCANCEL), FALSE);
}

void CSettingsDlg::ShowPage(int tab) {
    DestroyOtherPages(tab);
    switch (tab) {
        case kBaseTab:
            if (CBaseSettingsDlg::Exists() != 0) {
                CBaseSettingsDlg::Instance()->ShowWindow(SW_SHOWNORMAL);
            } else {
                CBaseSettingsDlg* page = CBaseSettingsDlg::Instance();
                if (page->Create(this)) AddPageLayouts(page);
            }
            break;
        case kAudioTab:
            if (CMixerDialog::Exists() != 0) {
                CMixerDialog::Instance()->ShowWindow(SW_SHOWNORMAL);
            } else {
                CMixerDialog* page = CMixerDialog::Instance();
                if (page->Create(this)) AddPageLayouts(page);
            }
            break;
        case kShortCutTab:
            if (CSetShortCutDlg::Exists() != 0) {
                CSetShortCutDlg::Instance()->ShowWindow(SW_SHOWNORMAL);
            } else {
                CSetShortCutDlg* page = CSetShortCutDlg::Instance();
                if (page->Create(this)) AddPageLayouts(page);
            }
            break;
        case kWindowLrcTab:
            if (CLyricSettingDlg::Exists() != 0) {
                CLyricSettingDlg::Instance()->ShowWindow(SW_SHOWNORMAL);
            } else {
                if (!CLyricSettingDlg::HasHost())
                    CLyricSettingDlg::InstallHost(&settingspages::LyricPageHost());
                CLyricSettingDlg* page = CLyricSettingDlg::Instance();
                if (page->Create(this)) AddPageLayouts(page);
            }
            break;
        case kDeskLrcTab:
            if (CDeskLrcSetting::Exists() != 0) {
                CDeskLrcSetting::Instance()->ShowWindow(SW_SHOWNORMAL);
            } else {
                if (!CDeskLrcSetting::HasHost())
                    CDeskLrcSetting::InstallHost(&settingspages::DeskLyricHost());
                CDeskLrcSetting* page = CDeskLrcSetting::Instance();
                if (page->Create(this)) AddPageLayouts(page);
            }
            break;
        default:
            break;
    }
    ApplyLayouts();
}

void CSettingsDlg::DestroyOtherPages(int tab) {
    if (tab != kBaseTab && CBaseSettingsDlg::Exists() != 0) {
        RemoveLayout(CBaseSettingsDlg::Instance());
        CBaseSettingsDlg::Instance()->DestroyWindow();
        CBaseSettingsDlg::Release();
    }
    if (tab != kShortCutTab && CSetShortCutDlg::Exists() != 0) {
        RemoveLayout(CSetShortCutDlg::Instance());
        CSetShortCutDlg::Instance()->DestroyWindow();
        CSetShortCutDlg::Release();
    }
    if (tab != kAudioTab && CMixerDialog::Exists() != 0) {
        RemoveLayout(CMixerDialog::Instance());
        CMixerDialog::Instance()->DestroyWindow();
        CMixerDialog::Release();
    }
    if (tab != kDeskLrcTab && CDeskLrcSetting::Exists() != 0) {
        RemoveLayout(CDeskLrcSetting::Instance());
        CDeskLrcSetting::Instance()->DestroyWindow();
        CDeskLrcSetting::Release();
    }
    if (tab != kWindowLrcTab && CLyricSettingDlg::Exists() != 0) {
        RemoveLayout(CLyricSettingDlg::Instance());
        CLyricSettingDlg::Instance()->DestroyWindow();
        CLyricSettingDlg::Release();
    }
}

BOOL CSettingsDlg::DestroyWindow() {
    if (CSetShortCutDlg::Exists() != 0) {
        RemoveLayout(CSetShortCutDlg::Instance());
        CSetShortCutDlg::Instance()->DestroyWindow();
        CSetShortCutDlg::Release();
    }
    if (CBaseSettingsDlg::Exists() != 0) {
        RemoveLayout(CBaseSettingsDlg::Instance());
        CBaseSettingsDlg::Instance()->DestroyWindow();
        CBaseSettingsDlg::Release();
    }
    if (CMixerDialog::Exists() != 0) {
        RemoveLayout(CMixerDialog::Instance());
        CMixerDialog::Instance()->DestroyWindow();
        CMixerDialog::Release();
    }
    if (CDeskLrcSetting::Exists() != 0) {
        RemoveLayout(CDeskLrcSetting::Instance());
        CDeskLrcSetting::Instance()->DestroyWindow();
        CDeskLrcSetting::Release();
    }
    if (CLyricSettingDlg::Exists() != 0) {
        RemoveLayout(CLyricSettingDlg::Instance());
        CLyricSettingDlg::Instance()->DestroyWindow();
        CLyricSettingDlg::Release();
    }
    return CBmpBkDlg::DestroyWindow();
}

// ---- caption close and wheel
// ---------------------------------------------------------------------------------------

void CSettingsDlg::OnSysCommand(UINT id, LPARAM lParam) {
    if ((id & 0xFFF0) == SC_CLOSE) {
        settingspages::PostCloseSettings();
        return;
    }
    CBmpBkDlg::OnSysCommand(id, lParam);
}

BOOL CSettingsDlg::OnMouseWheel(UINT flags, short delta, CPoint point) {
    if (CMixerDialog::Exists() != 0) CMixerDialog::Instance()->ScrollPage(delta < 0 ? 1 : 0);
    return CBmpBkDlg::OnMouseWheel(flags, delta, point);
}
