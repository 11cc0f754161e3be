// CSettingsDlg: the program's settings window (template 354), a modeless, skinned, top-most window of 600 by
// 480 pixels with a column of tab buttons. It hosts exactly one page at a time as a child window: the basic
// page (CBaseSettingsDlg), the audio page (CMixerDialog), the desktop-lyrics page (CDeskLrcSetting, from the
// lyric tools), the lyric style page (CLyricSettingDlg, from the lyric tools) and the hot-key page
// (CSetShortCutDlg). A page object lives only
// while its tab is selected. The main window opens the window on demand and destroys it when a page posts
// WM_USER_CLOSE_SETTINGS; it is never merely hidden. One window at a time (Instance / Release / Exists). UI
// thread.
#pragma once

#include "core/Singleton.h"
#include "skin/BmpBkDlg.h"

// The window's template, its tab buttons and the messages that choose a tab.
namespace settingsid {
constexpr UINT kTemplate = 354;
constexpr int kBaseTab = 65377, kAudioTab = 65378, kLyricGroupTab = 65379, kWindowLrcTab = 65380,
              kDeskLrcTab = 65381, kShortCutTab = 65382;
constexpr UINT WM_USER_SETTINGS_DESKLRC_PAGE = WM_USER + 101;
constexpr UINT WM_USER_SETTINGS_AUDIO_PAGE = WM_USER + 1160;
constexpr int kWidth = 600;
constexpr int kHeight = 480;
}  // namespace settingsid

class CSettingsDlg : public CBmpBkDlg, public Singleton<CSettingsDlg> {
    friend class Singleton<CSettingsDlg>;

public:
    // Creates the window from template 354 with parent (the desktop when null); hidden until shown.
    BOOL Create(CWnd* parent);
    using CBmpBkDlg::Create;

    BOOL DestroyWindow() override;
    BOOL OnInitDialog() override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override {}

    // The command id of the selected tab button; 0 before the first page.
    int GetCurrentTab() const { return m_currentTab; }

    // The tab handlers, also reached by WM_COMMAND.
    void OnBtnBaseSettings();
    void OnBtnAudioSettings();
    void OnBtnLyricSettings();
    void OnBtnWindowLrcSet();
    void OnBtnDeskLrcSet();
    void OnBtnSetShortCut();

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnSysCommand(UINT id, LPARAM lParam) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    // The template's buttons 1 and 2 have no work of their own: each page has its own OK and Cancel.
    void OnOK() override {}
    void OnCancel() override {}

private:
    CSettingsDlg();
    ~CSettingsDlg() override;

    LRESULT OnShowAudioPage(WPARAM, LPARAM);
    LRESULT OnShowDeskLrcPage(WPARAM, LPARAM);
    void ShowPage(int tab);
    void DestroyOtherPages(int tab);
    void HighlightTab(int tab);
    void ShowSubTabs(int nCmdShow);
    void CenterOnDesktop();
    void AddPageLayouts(CWnd* page);

    int m_currentTab = 0;
};
