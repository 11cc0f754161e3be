// CRightMenuDlg: the borderless window on the right of the main window (template 232, 576 x 642). Its tab bar
// (effects, sources, online library, my music, back, refresh, close) chooses what the body shows: the
// right-hand panel CRightDlg or the online library window; along the bottom run the feedback button, the
// notice link and the badge with the number of my-music songs, which hears the song session's download queue
// while the window lives (ISongQueueListener). The tabs tell the panel its mode by posted
// messages. A single instance (Instance, Release, Exists), created hidden by the main window, docked and
// shown by it; the library and lyric search windows are reached through RightNeighbours, the partner strip
// is its own. UI thread.
#pragma once

#include <memory>
#include <optional>

#include "rightpanel/RightDlgHosts.h"
#include "rightpanel/RightMenuDlgMessages.h"
#include "skin/BitmapStatic.h"
#include "skin/BmpBkDlg.h"
#include "skin/StaticLink.h"

class CIEDialog2;
class CSongSession;
class IKtvListNeighbours;

constexpr UINT IDD_RIGHT_MENU = 232;
constexpr wchar_t kRightMenuClass[] = L"VexaRightMenu";

// The tab bar's controls and buttons.
constexpr int IDC_RMENU_LINE = 1434;
constexpr int IDC_RMENU_LINEBOTTOM = 1435;
constexpr int IDC_RMENU_COUNT = 1436;
constexpr int IDC_RMENU_NOTICE = 1470;
constexpr int ID_TAB_EFFECTS = 65377;
constexpr int ID_TAB_SOURCES = 65378;
constexpr int ID_TAB_LIBRARY = 65379;
constexpr int ID_TAB_MYMUSIC = 65380;
constexpr int ID_TAB_UPDATEWEB = 65381;
constexpr int ID_TAB_GOBACK = 65382;
constexpr int ID_TAB_CLOSE = 65383;
constexpr int ID_TAB_FEEDBACK = 65385;
// The feedback command of the main window.
constexpr int ID_MAIN_FEEDBACK_COMMAND = 65285;

// The body rectangle the panel and the library window fill, in client pixels.
constexpr RECT kRightMenuBody = {1, 37, 574, 616};

class CRightMenuDlg : public CBmpBkDlg {
public:
    static CRightMenuDlg* Instance(CWnd* pParent = nullptr);
    static void Release();
    static BOOL Exists();

    explicit CRightMenuDlg(CWnd* pParent);
    ~CRightMenuDlg() override;

    // The windows around the right-hand panel and the program's song session, handed in by the bar's owner
    // before the bar's window is made; the bar hands them to the panel it makes, and its badge counts the
    // session's download queue. Both outlive the bar.
    void AttachPanelHosts(const CRightDlgHosts& hosts, CSongSession& session) {
        m_panelHosts.emplace(hosts);
        m_session = &session;
    }

    BOOL DestroyWindow() override;
    BOOL OnInitDialog() override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override {}

    // The tabs (also called by other windows).
    void OnBtnEffect();
    void OnBtnSource();
    void OnBtnKtvLink();
    void ShowSourcePage();
    void IncreaseSongCount(int value);
    void DecreaseSongCount(int value);
    void ResetSongCount();
    void UpdateSongCount();

    // Set by the render panel before it presses the effect tab: open the beauty page.
    int beautyRequest = 0;

    // What tests and neighbours read.
    int GetCurrentTab() const { return m_currentTab; }
    int GetSongCount() const { return m_songCount; }
    int GetSourcePageChoice() const { return m_sourcePageChoice; }
    CBitmapStatic& GetCountBadge() { return m_countBadge; }
    CStaticLink& GetNoticeLink() { return m_noticeLink; }
    const CString& GetBadgeText() const { return m_badgeText; }
    int GetBadgeTextX() const { return m_badgeTextX; }
    // The partner web strip (null when the address configuration names none) and the flag that a Back of
    // the song-library page is under way.
    CIEDialog2* GetPartnerStrip() const { return m_partnerStrip.get(); }
    bool IsGoingBack() const { return m_goingBack; }
    // Clears the process-wide "effect tab pressed before" flag (tests start from a fresh program).
    static void ForgetEffectTabPressed();

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    LRESULT OnNcHitTest(CPoint point) override;
    void OnMove(int x, int y) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

private:
    std::optional<CRightDlgHosts> m_panelHosts;
    CSongSession* m_session = nullptr;

    void CreateTabButtons();
    void EnableTabButtons(int current);
    void InitNoticeLink();
    void ShowPanel(bool show);
    void HideLibrary();
    void PostToPanel(UINT message);
    void SendCommandToPanel(int command);

    void OnBtnGoBack();
    void OnBtnUpdateWeb();
    void OnBtnRightClose();
    void OnBtnFeedback();
    void OnShowCameraSource();
    LRESULT OnNoticeLinkClicked(WPARAM wParam, LPARAM lParam);
    LRESULT OnCloseLyricSearch(WPARAM wParam, LPARAM lParam);
    LRESULT OnOpenLyricSearch(WPARAM wParam, LPARAM lParam);
    LRESULT OnLyricSearchCurrent(WPARAM wParam, LPARAM lParam);
    LRESULT OnPressSourceTab(WPARAM wParam, LPARAM lParam);

    int m_currentTab = 0;
    int m_songCount = 0;
    // The badge's subscription to the song session's download queue, from OnInitDialog to DestroyWindow.
    class BadgeListener;
    std::unique_ptr<BadgeListener> m_badgeListener;
    CSongSession* m_badgeSession = nullptr;
    CStaticLink m_noticeLink;
    CBitmapStatic m_countBadge;
    int m_sourceTabByMessage = 0;
    int m_sourcePageChoice = 0;
    int m_noticeWay = -1;
    CString m_badgeText;
    int m_badgeTextX = 8;
    // The song-library page reaches the panel's AddToMySongs and the going-back flag through this while the
    // window lives.
    class LibraryLink;
    std::unique_ptr<IKtvListNeighbours> m_libraryLink;
    bool m_goingBack = false;
    std::unique_ptr<CIEDialog2> m_partnerStrip;
};
