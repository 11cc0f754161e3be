/*
 * Runs the tab bar window, which holds the song library and the right-hand panel in the same body
 * area and shows one of them at a time. A tab handler records the tab in m_currentTab, disables
 * that tab's button, swaps the two windows and posts the panel a mode message. The song session's
 * queue reaches the count badge through a listener, and the library page reaches the panel through
 * a link object. OnInitDialog creates the library and the panel and registers both objects;
 * DestroyWindow undoes this in an order that keeps each object alive while something may still
 * call it.
 */
#include "rightpanel/RightMenuDlg.h"

#include <memory>

#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StartValues.h"
#include "interfaces/MainWindowMessages.h"
#include "interfaces/SourceCommands.h"
#include "karaoke/SongQueueListener.h"
#include "karaoke/SongSession.h"
#include "karaoke/SongStore.h"
#include "lyrics/LyricMgr.h"
#include "online/UrlConfig.h"
#include "platform/gdi/Regions.h"
#include "platform/mfc/DialogWindow.h"
#include "platform/ui/Icons.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowRegion.h"
#include "platform/ui/WindowState.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/RightDlgMessages.h"
#include "rightpanel/RightNeighbours.h"
#include "rightpanel/SongListView.h"
#include "webpages/IEDialog2.h"
#include "webpages/KtvListRules.h"

namespace {

constexpr int kWidth = 576;
constexpr int kHeight = 642;
constexpr int IDB_LINE_VERTICAL = 360;
constexpr int IDB_LINE_HORIZONTAL = 363;
// The panel's commands for the general-effect and the beauty page.
constexpr int kGeneralPageCommand = 65377;
constexpr int kBeautyPageCommand = 65381;
constexpr COLORREF kNoticeBack = RGB(76, 144, 208);
constexpr COLORREF kNoticeText = RGB(243, 237, 235);

// Owns the one tab bar. The pointer is a local static, so it is constructed on first use and not
// at program start.
std::unique_ptr<CRightMenuDlg>& Slot() {
    static std::unique_ptr<CRightMenuDlg> instance;
    return instance;
}

// Set by the first press of the effect tab and never cleared while the program runs.
bool effectTabPressedBefore = false;

// The notice link's background brush, made on first use and kept for the life of the process.
HBRUSH NoticeBrush() {
    static HBRUSH brush = CreateSolidBrush(kNoticeBack);
    return brush;
}

CString MenuSkinFile() {
    return GetSkinFolder() + L"/RightDlgRes/RightMenuDlgSkin.ini";
}

LOGFONTW SongFont() {
    LOGFONTW font{};
    font.lfHeight = 12;
    font.lfWeight = 400;
    wcscpy(font.lfFaceName, L"宋体");
    return font;
}

// Exists is asked first, so that looking for the panel does not create it. The result is also null
// while the panel has no window.
HWND PanelWindow() {
    return CRightDlg::Exists() ? CRightDlg::Instance()->m_hWnd : nullptr;
}

}  // namespace

// Passes the library page's calls on to the panel, or drops them when there is no panel. The
// going-back flag itself lives in the bar. The object is registered by a raw pointer, so it must
// be unregistered before it is deleted.
class CRightMenuDlg::LibraryLink : public IKtvListNeighbours {
public:
    explicit LibraryLink(CRightMenuDlg& bar) : m_bar(bar) {}
    void AddToMySongs(const CString& anchorText, int kind) override {
        if (CRightDlg::Exists()) CRightDlg::Instance()->AddToMySongs(anchorText, kind);
    }
    void SetSelectLastSong(BOOL select) override {
        if (CRightDlg::Exists()) CRightDlg::Instance()->SetSelectLastSong(select != FALSE);
    }
    bool IsGoingBack() const override { return m_bar.m_goingBack; }
    void SetGoingBack(bool goingBack) override { m_bar.m_goingBack = goingBack; }

private:
    CRightMenuDlg& m_bar;
};

// Built once and chained to the base class's table. ID_TAB_MYMUSIC goes straight to
// ShowSourcePage, which the start-up and the refresh button use too.
const CMessageTable& CRightMenuDlg::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CRightMenuDlg>(&CBmpBkDlg::MessageTable())
            .Command(ID_TAB_GOBACK, &CRightMenuDlg::OnBtnGoBack)
            .Command(ID_TAB_UPDATEWEB, &CRightMenuDlg::OnBtnUpdateWeb)
            .Command(ID_TAB_LIBRARY, &CRightMenuDlg::OnBtnKtvLink)
            .Command(ID_TAB_MYMUSIC, &CRightMenuDlg::ShowSourcePage)
            .Command(ID_TAB_EFFECTS, &CRightMenuDlg::OnBtnEffect)
            .Command(ID_TAB_SOURCES, &CRightMenuDlg::OnBtnSource)
            .Command(ID_TAB_CLOSE, &CRightMenuDlg::OnBtnRightClose)
            .Command(ID_TAB_FEEDBACK, &CRightMenuDlg::OnBtnFeedback)
            .Command(tabbar::ID_SHOW_CAMERA_SOURCE, &CRightMenuDlg::OnShowCameraSource)
            .Message(tabbar::WM_USER_LINK_CLICKED, &CRightMenuDlg::OnNoticeLinkClicked)
            .Message(tabbar::WM_USER_CLOSE_LYRIC_SEARCH, &CRightMenuDlg::OnCloseLyricSearch)
            .Message(tabbar::WM_USER_OPEN_LYRIC_SEARCH, &CRightMenuDlg::OnOpenLyricSearch)
            .Message(tabbar::WM_USER_LYRIC_SEARCH_CURRENT, &CRightMenuDlg::OnLyricSearchCurrent)
            .Message(tabbar::WM_USER_PRESS_SOURCE_TAB, &CRightMenuDlg::OnPressSourceTab)
            .Build();
    return table;
}

// The parent counts only in the call that creates the bar; later calls return the same object and
// ignore it.
CRightMenuDlg* CRightMenuDlg::Instance(CWnd* pParent) {
    if (!Slot()) Slot() = std::make_unique<CRightMenuDlg>(pParent);
    return Slot().get();
}

// Deleting the object also destroys its window if that is still there. Pointers from Instance are
// invalid afterwards.
void CRightMenuDlg::Release() {
    Slot().reset();
}

BOOL CRightMenuDlg::Exists() {
    return Slot() ? TRUE : FALSE;
}

// The next switch to the effect tab then sends the panel a page command again, as a first press
// does.
void CRightMenuDlg::ForgetEffectTabPressed() {
    effectTabPressedBefore = false;
}

// The badge counts the songs the song session's download queue says are pending.
class CRightMenuDlg::BadgeListener final : public ISongQueueListener {
public:
    // Holds a plain reference, so the listener must be off the session's list before the bar goes.
    // The 0 passed in the single-song calls means one step up or down.
    explicit BadgeListener(CRightMenuDlg& bar) : m_bar(bar) {}
    void OnPendingSongsReset() override { m_bar.ResetSongCount(); }
    void OnPendingSongAdded() override { m_bar.IncreaseSongCount(0); }
    void OnPendingSongRemoved() override { m_bar.DecreaseSongCount(0); }
    void OnPendingSongsCounted(int count) override { m_bar.IncreaseSongCount(count); }

private:
    CRightMenuDlg& m_bar;
};

CRightMenuDlg::CRightMenuDlg(CWnd* pParent) : CBmpBkDlg(IDD_RIGHT_MENU, pParent) {
    // Template 232 names its own class, so that other processes' messages are judged by this window's list.
    if (!RegisterDialogClassAs(kRightMenuClass)) LOG_AT(LOG_ERROR, "The tab bar's class is missing.");
}

CRightMenuDlg::~CRightMenuDlg() {
    // Called here because a base class destructor no longer reaches this class's override, and
    // with it the release of the library, the panel and the listener.
    if (m_hWnd != nullptr) DestroyWindow();
}

// The general skin file for the dialog itself; the bar's own layouts and buttons come from
// MenuSkinFile.
CString CRightMenuDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

// The order matters: controls are subclassed before the base class wraps the rest, layouts are
// added before they are applied, and the library and the panel exist before a tab handler shows
// one of them.
BOOL CRightMenuDlg::OnInitDialog() {
    m_badgeListener = std::make_unique<BadgeListener>(*this);
    // The session is remembered apart from m_session, so that DestroyWindow removes the listener
    // from the very session it was added to.
    m_badgeSession = m_session;
    if (m_badgeSession != nullptr) m_badgeSession->AddQueueListener(m_badgeListener.get());
    // Other processes may send only what the list names (see the messages' header).
    (void)ui::AcceptMessagesFromOutside(kRightMenuClass, tabbar::kAcceptedFromOutside.data(),
                                        tabbar::kAcceptedFromOutside.size());
    (void)::SetWindowRgn(m_hWnd, CreateRoundRectRgn(0, 0, kWidth, kHeight + 1, 5, 5), TRUE);
    // The skinned dialog wraps the controls that nobody subclassed, so ours are subclassed first.
    (void)m_noticeLink.SubclassDlgItem(IDC_RMENU_NOTICE, this);
    (void)m_countBadge.SubclassDlgItem(IDC_RMENU_COUNT, this);
    CBmpBkDlg::OnInitDialog();
    const CString ini = MenuSkinFile();
    LoadBackground(ini);
    const int lines[2][2] = {{IDC_RMENU_LINE, IDB_LINE_VERTICAL},
                             {IDC_RMENU_LINEBOTTOM, IDB_LINE_HORIZONTAL}};
    for (const auto& line : lines) {
        const HWND control = ::GetDlgItem(m_hWnd, line[0]);
        const auto picture = reinterpret_cast<HBITMAP>(
            ::LoadImage(nullptr, MAKEINTRESOURCE(line[1]), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
        // The low five bits of a static control's style are its type. They must say SS_BITMAP
        // before the control takes a bitmap, and the other style bits are kept.
        if (control != nullptr && picture != nullptr) {
            ::SetWindowLong(control, GWL_STYLE, (::GetWindowLong(control, GWL_STYLE) & ~0x1F) | SS_BITMAP);
            const auto old = reinterpret_cast<HBITMAP>(
                ::SendMessage(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture)));
            // STM_SETIMAGE hands back the picture it replaced, which nobody else would delete.
            if (old != nullptr) ::DeleteObject(old);
        } else if (picture != nullptr) {
            ::DeleteObject(picture);
        }
    }
    AddLayout(ini, L"STATIC_LINE", GetDlgItem(IDC_RMENU_LINE), TRUE);
    AddLayout(ini, L"STATIC_LINEBOTTOM", GetDlgItem(IDC_RMENU_LINEBOTTOM), TRUE);
    AddLayout(ini, L"STATIC_MUSICCOUNT", &m_countBadge, TRUE);
    // The strip's address comes from a downloaded file: only a web address gets a strip.
    const CString& stripUrl = UrlConfig::Global().PelkWebURL;
    if (IsWebAddress(stripUrl)) m_partnerStrip = MakeWebPanel(this, stripUrl, RECT{0, 0, 0, 0});
    // The strip is made with an empty rectangle and gets its place from this layout, so it must be
    // added before ApplyLayouts runs.
    if (m_partnerStrip) AddLayout(ini, L"ST_KANDRO", m_partnerStrip.get(), TRUE);
    ApplyLayouts();
    CreateTabButtons();

    const RECT& body = kRightMenuBody;
    // Registered before the library window is created, so the page can call back from its first
    // moment.
    m_libraryLink = std::make_unique<LibraryLink>(*this);
    SetKtvListNeighbours(m_libraryLink.get());
    (void)RightNeighbours::Get().CreateLibraryWindow(m_hWnd, body);
    CRightDlg* panel = m_session != nullptr ? CRightDlg::Instance(*m_session) : CRightDlg::Instance();
    // The hosts are attached before Create, so that they are in place while the panel sets itself
    // up.
    if (m_panelHosts) panel->AttachHosts(*m_panelHosts, *this);
    if (panel->m_hWnd == nullptr && !panel->Create(IDD_RIGHT_PANEL, this))
        LOG_AT(LOG_ERROR, "The right-hand panel could not be created.");
    if (panel->m_hWnd != nullptr) {
        ::MoveWindow(panel->m_hWnd, body.left, body.top, body.right - body.left, body.bottom - body.top,
                     TRUE);
        // The qualified call runs CSkinDialog's ShowWindow whatever the panel's class overrides.
        // The panel starts hidden, and the tab handler below decides whether it is shown.
        panel->CSkinDialog::ShowWindow(SW_HIDE);
    }
    if (startKtvMode != 0)
        ShowSourcePage();
    else
        OnBtnKtvLink();
    InitNoticeLink();

    m_countBadge.SetBitmapPath(GetSkinFolder() + L"/RightDlgRes/RightMenuCount.bmp");
    const LOGFONTW font = SongFont();
    m_countBadge.SetTextFont(&font);
    m_countBadge.SetTextColor(RGB(245, 245, 245));
    // ShowSourcePage may already have counted pending songs above, so the badge is hidden only if
    // there are none.
    if (m_songCount <= 0) m_countBadge.ShowWindow(SW_HIDE);
    return TRUE;
}

void CRightMenuDlg::CreateTabButtons() {
    struct Tab {
        int id;
        const wchar_t* section;
        const wchar_t* text;
    };
    static constexpr Tab kTabs[] = {
        {ID_TAB_GOBACK, L"BT_GOBACK", L"后退"},      {ID_TAB_UPDATEWEB, L"BT_UPDATEWEB", L"刷新"},
        {ID_TAB_LIBRARY, L"BT_KTVLNK", L"在线乐库"}, {ID_TAB_MYMUSIC, L"BT_MYMUSIC", L"我的歌曲"},
        {ID_TAB_EFFECTS, L"BT_EFFECT", L"视频特效"}, {ID_TAB_SOURCES, L"BT_SOURCE", L"视频源"},
        {ID_TAB_CLOSE, L"BT_RIGHTCLOSE", L"关闭"},   {ID_TAB_FEEDBACK, L"BT_FEEDBACK", L"意见反馈"},
    };
    // The buttons are only listed here; CreateButtons makes them together. That is why the window
    // texts are set in a second loop, when GetButton has something to return.
    for (const Tab& tab : kTabs) AddButton(tab.id, tab.section, tab.id == ID_TAB_FEEDBACK ? tab.text : L"");
    CreateButtons(this, MenuSkinFile());
    // Our skin draws no words into its pictures, so the tabs carry their names as window texts.
    for (const Tab& tab : kTabs)
        if (CSkinButton* button = GetButton(tab.id)) button->SetWindowText(tab.text);
}

// The current tab's button is disabled and the other three are enabled: with ID_TAB_EFFECTS, only
// the effect button is off.
void CRightMenuDlg::EnableTabButtons(int current) {
    for (const int id : {ID_TAB_EFFECTS, ID_TAB_SOURCES, ID_TAB_MYMUSIC, ID_TAB_LIBRARY})
        EnableButton(id, id != current ? TRUE : FALSE);
}

void CRightMenuDlg::ShowPanel(bool show) {
    if (!CRightDlg::Exists()) return;
    CRightDlg* panel = CRightDlg::Instance();
    if (panel->m_hWnd != nullptr) panel->CSkinDialog::ShowWindow(show ? SW_SHOWNORMAL : SW_HIDE);
}

// Hidden, not destroyed, so OnBtnKtvLink shows the same window again.
void CRightMenuDlg::HideLibrary() {
    const HWND library = RightNeighbours::Get().GetLibraryWindow();
    if (library != nullptr) ::ShowWindow(library, SW_HIDE);
}

// Posted, so the panel acts on it only after the handler here has returned to the message loop.
void CRightMenuDlg::PostToPanel(UINT message) {
    const HWND panel = PanelWindow();
    if (panel != nullptr) ::PostMessage(panel, message, 0, 0);
}

// Sent, so the panel has run the command when this returns, ahead of a mode message that
// PostToPanel queued just before.
void CRightMenuDlg::SendCommandToPanel(int command) {
    const HWND panel = PanelWindow();
    if (panel != nullptr) ::SendMessage(panel, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

// A switch to this tab shows the panel in effect mode. The first press also chooses the page:
// beauty if beautyRequest is set, otherwise the general one. Later presses send a page command
// only for a new beauty request, even if the tab is already current.
void CRightMenuDlg::OnBtnEffect() {
    if (m_currentTab != ID_TAB_EFFECTS) {
        m_currentTab = ID_TAB_EFFECTS;
        EnableTabButtons(m_currentTab);
        HideLibrary();
        ShowPanel(true);
        PostToPanel(rightpanel::WM_USER_MODE_EFFECTS);
        if (!effectTabPressedBefore) {
            effectTabPressedBefore = true;
            SendCommandToPanel(beautyRequest != 0 ? kBeautyPageCommand : kGeneralPageCommand);
            // The request is used up; left set, it would force the beauty page again at the next
            // press.
            beautyRequest = 0;
            return;
        }
    }
    if (beautyRequest != 0) {
        SendCommandToPanel(kBeautyPageCommand);
        beautyRequest = 0;
    }
}

// Serves the button and, with m_sourceTabByMessage set, OnPressSourceTab. A button press posts the
// plain source mode; a message posts the wanted page instead, also when the tab is already
// current.
void CRightMenuDlg::OnBtnSource() {
    if (m_currentTab != ID_TAB_SOURCES) {
        m_currentTab = ID_TAB_SOURCES;
        EnableTabButtons(m_currentTab);
        HideLibrary();
        ShowPanel(true);
        if (m_sourceTabByMessage == 0) PostToPanel(rightpanel::WM_USER_MODE_SOURCES);
    }
    if (m_sourceTabByMessage != 0)
        PostToPanel(m_sourcePageChoice == 1 ? rightpanel::WM_USER_OPEN_MEDIA_SOURCE
                                            : rightpanel::WM_USER_OPEN_SLIDESHOW_SOURCE);
}

LRESULT CRightMenuDlg::OnPressSourceTab(WPARAM wParam, LPARAM) {
    if (!CRightDlg::Exists()) return 0;
    // 0 chooses the media page and 1 the slideshow page. Any other value keeps the previous
    // choice.
    if (wParam == 0)
        m_sourcePageChoice = 1;
    else if (wParam == 1)
        m_sourcePageChoice = 0;
    // Raised only around the call. If it stayed set, a later press of the button would open a
    // source page too.
    m_sourceTabByMessage = 1;
    OnBtnSource();
    m_sourceTabByMessage = 0;
    return 0;
}

void CRightMenuDlg::OnBtnKtvLink() {
    // Without this, a repeated call would show the library and post the mode again.
    if (m_currentTab == ID_TAB_LIBRARY) return;
    m_currentTab = ID_TAB_LIBRARY;
    EnableTabButtons(m_currentTab);
    ShowPanel(false);
    IRightNeighbours& n = RightNeighbours::Get();
    HWND library = n.GetLibraryWindow();
    // Normally made in OnInitDialog; a missing window gets another chance here.
    if (library == nullptr) library = n.CreateLibraryWindow(m_hWnd, kRightMenuBody);
    if (library != nullptr) ::ShowWindow(library, SW_SHOWNORMAL);
    // The panel is told although it is hidden, so that its mode follows the tab.
    PostToPanel(rightpanel::WM_USER_MODE_LIBRARY);
}

// There is no early return for the current tab, because the refresh button relies on this to show
// and count everything afresh.
void CRightMenuDlg::ShowSourcePage() {
    m_currentTab = ID_TAB_MYMUSIC;
    EnableTabButtons(m_currentTab);
    HideLibrary();
    ShowPanel(true);
    PostToPanel(rightpanel::WM_USER_MODE_MYMUSIC);
    const HWND panel = PanelWindow();
    if (panel != nullptr) ::InvalidateRect(panel, nullptr, TRUE);
    // The panel's own count replaces the one kept step by step from the queue's calls.
    m_songCount = CRightDlg::Exists() ? CRightDlg::Instance()->CountPendingSongs() : 0;
    UpdateSongCount();
}

void CRightMenuDlg::OnShowCameraSource() {
    if (!CRightDlg::Exists()) return;
    OnBtnSource();
    // The camera command is left out if the camera is the source already.
    if (CRightDlg::Instance()->GetVideoSource() != SOURCE_CMD_CAMERA) SendCommandToPanel(SOURCE_CMD_CAMERA);
}

void CRightMenuDlg::OnBtnGoBack() {
    if (m_currentTab == ID_TAB_LIBRARY) RightNeighbours::Get().LibraryGoBack();
}

void CRightMenuDlg::OnBtnUpdateWeb() {
    if (m_currentTab == ID_TAB_LIBRARY)
        RightNeighbours::Get().LibraryRefresh();
    else if (m_currentTab == ID_TAB_MYMUSIC)
        ShowSourcePage();
}

void CRightMenuDlg::OnBtnRightClose() {
    RightNeighbours::Get().OnBtnKtvListB();
}

// The command goes to the owner window, not the parent; without an owner the press does nothing.
void CRightMenuDlg::OnBtnFeedback() {
    const HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (owner != nullptr) ::PostMessage(owner, WM_COMMAND, ID_MAIN_FEEDBACK_COMMAND, 0);
}

// 0 adds one song, and any other value replaces the count: from 3, a 0 gives 4 and a 7 gives 7.
void CRightMenuDlg::IncreaseSongCount(int value) {
    m_songCount = value == 0 ? m_songCount + 1 : value;
    UpdateSongCount();
}

// The same rule downwards: 0 takes one song off, another value becomes the count. A step below
// zero is put right in UpdateSongCount.
void CRightMenuDlg::DecreaseSongCount(int value) {
    m_songCount = value == 0 ? m_songCount - 1 : value;
    UpdateSongCount();
}

void CRightMenuDlg::ResetSongCount() {
    m_songCount = 0;
    UpdateSongCount();
}

// Brings the badge in line with m_songCount. A count of -1 becomes 0 and hides it.
void CRightMenuDlg::UpdateSongCount() {
    if (m_songCount <= 0) {
        m_songCount = 0;
        if (m_countBadge.m_hWnd != nullptr) m_countBadge.ShowWindow(SW_HIDE);
        return;
    }
    if (m_countBadge.m_hWnd != nullptr) {
        m_countBadge.ShowWindow(SW_SHOW);
        m_countBadge.Invalidate();
    }
    // 7 shows as "7", 42 as "42" and 100 or more as "99+".
    if (m_songCount >= 100)
        m_badgeText = L"99+";
    else
        m_badgeText.Format(L"%d", m_songCount);
    // A single digit starts further right, at 8, and longer texts at 5, so that both fit the badge
    // picture.
    m_badgeTextX = m_songCount < 10 ? 8 : 5;
    m_countBadge.SetText(m_badgeText);
    m_countBadge.SetTextX(m_badgeTextX);
}

// Shows the configured notice, or hides the link if there is none, and decides whether a click on
// it is reported. m_noticeWay stays -1 for a notice that is only to be read.
void CRightMenuDlg::InitNoticeLink() {
    const UrlConfig& urls = UrlConfig::Global();
    // The link never opens an address itself: a click comes here, and only an http(s) address reaches the
    // browser, whatever the downloaded configuration holds.
    m_noticeLink.m_openOnClick = FALSE;
    m_noticeLink.m_notifyParent = FALSE;
    m_noticeWay = -1;
    if (m_noticeLink.m_hWnd == nullptr) return;
    if (urls.UpdateNotic.IsEmpty()) {
        m_noticeLink.ShowWindow(SW_HIDE);
        return;
    }
    AddLayout(MenuSkinFile(), L"ST_IE", &m_noticeLink, TRUE);
    // The layouts were applied once before this one was added, so they are applied again to place
    // the link.
    ApplyLayouts();
    m_noticeLink.SetWindowText(urls.UpdateNotic);
    const LOGFONTW font = SongFont();
    m_noticeLink.CreateLinkFont(&font);
    m_noticeLink.m_underline = FALSE;
    // Way 1 leads to the library and way 0 to the browser. Way 0 needs an address longer than five
    // characters here; way 1 has its address tested at the click.
    if (urls.Way == 1 || (urls.Way == 0 && urls.UpdateNoticUrl.GetLength() > 5)) {
        m_noticeWay = urls.Way;
        m_noticeLink.m_notifyParent = TRUE;
    }
}

// Returns 0 when the address was followed and 1 when it was not.
LRESULT CRightMenuDlg::OnNoticeLinkClicked(WPARAM, LPARAM) {
    const CString& url = UrlConfig::Global().UpdateNoticUrl;
    // The address comes from a downloaded file: only a web address is followed.
    if (url.GetLength() <= 5 || !IsWebAddress(url)) return 1;
    IRightNeighbours& n = RightNeighbours::Get();
    if (m_noticeWay == 0) {
        n.OpenInBrowser(url);
        return 0;
    }
    // The library way needs an existing library window; none is created here, and the current tab
    // does not change.
    if (m_noticeWay != 1 || n.GetLibraryWindow() == nullptr) return 1;
    n.LibraryNavigate(url);
    return 0;
}

HBRUSH CRightMenuDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (wnd != nullptr && wnd->GetDlgCtrlID() == IDC_RMENU_NOTICE && dc != nullptr) {
        // Text background and brush have the same colour, so the words show no box of their own.
        // The brush is shared and must not be deleted by whoever receives it.
        dc->SetBkColor(kNoticeBack);
        dc->SetTextColor(kNoticeText);
        return NoticeBrush();
    }
    return CBmpBkDlg::OnCtlColor(dc, wnd, ctlColor);
}

namespace {

// The right-hand panel's current song, or null.
const SongInfo* PanelCurrentSong() {
    if (!CRightDlg::Exists() || CRightDlg::Instance()->m_hWnd == nullptr) return nullptr;
    return CRightDlg::Instance()->SongLists().Store().GetCurrentSong();
}

}  // namespace

LRESULT CRightMenuDlg::OnOpenLyricSearch(WPARAM wParam, LPARAM) {
    if (wParam == 0) return 1;
    // The request is owned from here on and freed on return, so OpenLyricSearch gets a pointer
    // that is valid only during the call.
    const std::unique_ptr<LyricSearchRequest> request = ui::AdoptPayload<LyricSearchRequest>(wParam);
    // The manager's answer is offered only for a song of our own (quality 0).
    const SongInfo* song = PanelCurrentSong();
    // For another song, or none, the search still opens, but with a null request.
    const bool own = song != nullptr && song->quality == 0;
    RightNeighbours::Get().OpenLyricSearch(m_hWnd, own ? request.get() : nullptr, 1, false);
    return 0;
}

// Builds its request from the current song: the name, plus title and singer from the media file's
// tags if the lyric manager exists. Without a current song nothing opens.
LRESULT CRightMenuDlg::OnLyricSearchCurrent(WPARAM, LPARAM) {
    const SongInfo* song = PanelCurrentSong();
    if (song == nullptr) return 0;
    LyricSearchRequest request;
    request.fileName = song->name;
    if (CLyricMgr::Exists()) {
        (void)CLyricMgr::Instance()->ReadSongTags(song->media, request.title, request.singer);
        // Question marks are taken out of both tags before the search, so "ab?c" becomes "abc".
        request.title.Remove(L'?');
        request.singer.Remove(L'?');
    }
    RightNeighbours::Get().OpenLyricSearch(m_hWnd, &request, 0, true);
    return 0;
}

LRESULT CRightMenuDlg::OnCloseLyricSearch(WPARAM, LPARAM) {
    IRightNeighbours& n = RightNeighbours::Get();
    if (n.LyricSearchExists()) n.CloseLyricSearch();
    return 0;
}

LRESULT CRightMenuDlg::OnNcHitTest(CPoint point) {
    const LRESULT hit = CBmpBkDlg::OnNcHitTest(point);
    // Calling the client area a caption lets the user drag the window by any bare spot. Child
    // controls get their own hit tests and still take clicks.
    return hit == HTCLIENT ? HTCAPTION : hit;
}

void CRightMenuDlg::OnMove(int x, int y) {
    CBmpBkDlg::OnMove(x, y);
    const HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    // Moves of a hidden bar, such as those during its creation, are not reported to the owner.
    if (owner != nullptr && ::IsWindowVisible(m_hWnd))
        ::PostMessage(owner, mainwnd::WM_USER_RIGHTMENU_MOVED, 0, 0);
}

// Releases what OnInitDialog set up and then destroys the window. A second call finds no window
// and returns FALSE.
BOOL CRightMenuDlg::DestroyWindow() {
    if (m_hWnd == nullptr) return FALSE;
    IRightNeighbours& n = RightNeighbours::Get();
    if (m_partnerStrip) {
        (void)RemoveLayout(m_partnerStrip.get());
        (void)m_partnerStrip->DestroyWindow();
        m_partnerStrip.reset();
    }
    // The quit event is set before the library window is destroyed.
    n.SetQuitEvent();
    n.DestroyLibraryWindow();
    // The library window is gone by now, so its page no longer needs the link. The registration is
    // cleared only if it is still this bar's, which leaves another one untouched.
    if (m_libraryLink && KtvListNeighbours() == m_libraryLink.get()) SetKtvListNeighbours(nullptr);
    m_libraryLink.reset();
    if (CRightDlg::Exists()) {
        // The panel's window is destroyed while its object still exists; only then is the object
        // released.
        CRightDlg::Instance()->DestroyWindow();
        CRightDlg::Release();
    }
    if (n.LyricSearchExists()) n.CloseLyricSearch();
    // Taken off the session while the listener is still alive, so the queue cannot call into a bar
    // that has gone. Clearing m_badgeSession prevents a second removal.
    if (m_badgeSession != nullptr) m_badgeSession->RemoveQueueListener(m_badgeListener.get());
    m_badgeSession = nullptr;
    return CBmpBkDlg::DestroyWindow();
}
