// The lyric tools wired to the windows around them, in the real main window made headless with the tab bar
// and the right-hand panel inside it: the lyric style page's OK reaches the panel, the font download asks
// the login values and otherwise shows the member notice, the toolbar's offset buttons move the panel's
// lyric offset, a song start sets the toolbar's buttons by the song's quality, the render panel's play and
// track states reach the toolbar, and a local lyric linked from the toolbar reaches the panel's song through
// the windows the shell gives the lyric tools.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/UserSettings.h"
#include "desklyrics/DeskLyricNeighbours.h"
#include "desklyrics/DesktopLyrics.h"
#include "karaoke/SongFeeds.h"
#include "karaoke/SongSession.h"
#include "lyrics/LyricMgr.h"
#include "lyrics/LyricNeighbours.h"
#include "lyrictools/LyricSettingDlg.h"
#include "lyrictools/LyricToolNeighbours.h"
#include "lyrictools/LyricsToolbar.h"
#include "online/LoginState.h"
#include "online/UrlConfig.h"
#include "platform/mfc/CFileDialog.h"
#include "platform/mfc/CWnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"
#include "renderpanel/RenderDlg.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/SongListView.h"
#include "settingsui/LyricPageHost.h"
#include "settingsui/SettingsDlg.h"
#include "settingsui/SettingsNeighbours.h"
#include "shell/MainDlgMessages.h"
#include "shell/ShellLyricTools.h"
#include "shell/ShellNeighbours.h"
#include "shell/ShellProgramNeighbours.h"
#include "shell/VexaDlg.h"
#include "tests/common/TestSupport.h"
#include "tests/shell/MainWindowFixture.h"
#include "webpages/VipMsgDlg.h"
#include "webpages/WebDialogNeighbours.h"

namespace {

using shelltest::Pump;
using namespace lyrictools;

// The program's own neighbours, with the real tab bar and settings window, and nothing started outside.
class LyricToolNeighboursForTest : public CShellProgramNeighbours {
public:
    bool ShowGuide(HWND, const RECT&) override { return false; }
    bool RunHidden(const CString&) override { return false; }
};

// Ends the member notice from inside its modal loop: a message posted before the notice opens arrives
// there, finds the notice among the windows and closes it.
class NoticeCloser {
public:
    NoticeCloser() {
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = L"ShellLyricToolsNoticeCloser";
        RegisterClass(&wc);
        m_hwnd = CreateWindowEx(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr,
                                nullptr, nullptr);
        s_notices = 0;
    }
    ~NoticeCloser() { DestroyWindow(m_hwnd); }
    void Arm() { PostMessage(m_hwnd, WM_USER + 1, 0, 0); }
    static inline int s_notices = 0;

private:
    static BOOL CloseNotice(HWND hwnd, LPARAM) {
        if (dynamic_cast<CVipMsgDlg*>(CWnd::FromHandlePermanent(hwnd)) != nullptr) {
            ++s_notices;
            ::PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
        }
        return TRUE;
    }
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_USER + 1) {
            EnumWindows(&NoticeCloser::CloseNotice, 0);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    HWND m_hwnd = nullptr;
};

// Chooses a file in the program's file dialog from inside its modal loop: a message posted before the
// dialog opens arrives there, finds the dialog among the windows, keeps its caption, types the path and
// presses OK.
class FileChooser {
public:
    explicit FileChooser(const CString& path) {
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = L"ShellLyricToolsFileChooser";
        RegisterClass(&wc);
        m_hwnd = CreateWindowEx(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr,
                                nullptr, nullptr);
        s_path = path;
        s_caption.Empty();
    }
    ~FileChooser() { DestroyWindow(m_hwnd); }
    void Arm() { PostMessage(m_hwnd, WM_USER + 1, 0, 0); }
    static inline CString s_path;
    static inline CString s_caption;

private:
    static BOOL Choose(HWND hwnd, LPARAM) {
        if (dynamic_cast<CFileDialog*>(CWnd::FromHandlePermanent(hwnd)) != nullptr) {
            wchar_t caption[64] = {};
            ::GetWindowText(hwnd, caption, 64);
            s_caption = caption;
            ::SetWindowText(::GetDlgItem(hwnd, IDC_FILEDLG_NAME), s_path.GetString());
            ::PostMessage(hwnd, WM_COMMAND, IDOK, 0);
        }
        return TRUE;
    }
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_USER + 1) {
            EnumWindows(&FileChooser::Choose, 0);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    HWND m_hwnd = nullptr;
};

class ShellLyricToolsTest : public shelltest::MainWindowFixture {
protected:
    ShellLyricToolsTest() : MainWindowFixture(m_neighbours) {}
    void TearDownMore() override {
        LoginState::Global().Clear();
        UrlConfig::Global() = UrlConfig();
        settingspages::InstallNeighbours(nullptr);
    }

    CRightDlg& Panel() { return *CRightDlg::Instance(); }

    // The render panel's lyric button opens the desktop lyrics with the toolbar beside them.
    CLyricsToolbar& OpenDesktopLyrics() {
        CRenderDlg::Instance()->SendMessage(WM_COMMAND, ID_BT_LYRIC, 0);
        Pump();
        EXPECT_TRUE(CLyricsToolbar::Exists());
        return *CLyricsToolbar::Instance();
    }
    // A song of the panel's store, made current.
    SongInfo& CurrentSong(int quality) {
        auto song = std::make_unique<SongInfo>();
        song->name = L"Song";
        song->singer = L"Singer";
        song->media = L"/music/song.mp3";
        song->lyric = L"/lyrics/old.lrc";
        song->list = L"我的歌曲";
        song->quality = quality;
        SongInfo* kept = song.get();
        CSongStore& store = Panel().SongLists().Store();
        store.SetCurrentSong(store.AddSong(std::move(song)));
        return *kept;
    }
    // The lyric worker runs from the panel's start and reads a linked file on its own thread: what it hands
    // the panel comes round once it has worked through a command sent behind the toolbar's, and the replies
    // it posted are delivered.
    static void SettleLyricWorker() {
        constexpr int kNoSuchLyricCommand = 99;
        if (CLyricMgr::Exists()) {
            EXPECT_EQ(CLyricMgr::Instance()->SendCommand(kNoSuchLyricCommand, 0, nullptr, CMD_FLAG_TAIL), 0);
        }
        Pump();
    }
    static void Command(CWnd& wnd, int id) {
        wnd.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                        reinterpret_cast<LPARAM>(::GetDlgItem(wnd.m_hWnd, id)));
    }
    static bool Enabled(CLyricsToolbar& toolbar, int id) {
        CWnd* button = toolbar.GetButton(id);
        return button != nullptr && button->IsWindowEnabled() != FALSE;
    }

    LyricToolNeighboursForTest m_neighbours;
};

// The lyric style page of the settings window: OK hands the style to the right-hand panel, whose feeds keep
// the line mode and the show type; without the panel's window the page has no target.
TEST_F(ShellLyricToolsTest, TheLyricPagesStyleReachesThePanelWhileItsWindowLives) {
    EXPECT_EQ(settingspages::LyricPageHost().StyleTarget(), nullptr) << "no main window: nothing installed";
    CVexaDlg& dlg = Open();
    ASSERT_TRUE(CRightDlg::Exists());
    ASSERT_NE(settingspages::LyricPageHost().StyleTarget(), nullptr);
    EXPECT_NE(dynamic_cast<CShellLyricTools*>(&LyricToolNeighbours::Get()), nullptr);
    UserSettings::Instance()->SetLyricShowType(1);
    dlg.SendMessage(mainwnd::WM_USER_SHOW_SETTINGS, 0, 0);
    Pump();
    ASSERT_TRUE(CSettingsDlg::Exists());
    CSettingsDlg::Instance()->OnBtnWindowLrcSet();
    Pump();
    ASSERT_TRUE(CLyricSettingDlg::Exists());
    CLyricSettingDlg& page = *CLyricSettingDlg::Instance();
    ASSERT_NE(page.m_hWnd, nullptr);

    const int linesBefore = Panel().SongSession().Feeds().GetLineMode();
    // One line, the lyrics hidden over the video.
    ::SendMessage(::GetDlgItem(page.m_hWnd, lyricpageid::kLineList), CB_SETCURSEL, 0, 0);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(lyricpageid::kLineList, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, lyricpageid::kLineList)));
    ::CheckDlgButton(page.m_hWnd, lyricpageid::kHide, BST_CHECKED);
    Command(page, lyricpageid::kHide);
    EXPECT_EQ(Panel().SongSession().Feeds().GetLineMode(), linesBefore) << "nothing applied before OK";
    Command(page, IDOK);
    EXPECT_EQ(Panel().SongSession().Feeds().GetLineMode(), 1);
    EXPECT_EQ(Panel().SongSession().Feeds().GetShowType(), 2);
    Pump();
    EXPECT_FALSE(CSettingsDlg::Exists()) << "OK closed the settings window";

    // With the main window the panel goes, and the page has no target again.
    CVexaDlg::Instance()->DestroyWindow();
    CVexaDlg::Release();
    EXPECT_EQ(settingspages::LyricPageHost().StyleTarget(), nullptr);
    EXPECT_EQ(dynamic_cast<CShellLyricTools*>(&LyricToolNeighbours::Get()), nullptr) << "the defaults again";
}

// The login web page's sign-out (and a login) gives the panel the lyric style of the user now in force,
// also once the grade view exists: the lines, the size and whether the lyrics show over the video.
TEST_F(ShellLyricToolsTest, TheSignOutGivesThePanelTheDefaultUsersLyricStyle) {
    Open();
    ASSERT_TRUE(CRightDlg::Exists());
    Panel().SongSession().LoadLyricStyle();
    ASSERT_TRUE(Panel().SongSession().Feeds().IsGradeViewCreated());
    UserSettings& settings = *UserSettings::Instance();
    settings.SetLyricDoubleLine(2);
    settings.SetLyricShowType(1);
    WebDialogNeighbours::Get().ApplyLyricStyle();
    ASSERT_EQ(Panel().SongSession().Feeds().GetLineMode(), 2);
    ASSERT_EQ(Panel().SongSession().Feeds().GetShowType(), 1);

    // The default user's settings, as the sign-out has just loaded them.
    settings.SetLyricDoubleLine(1);
    settings.SetLyricShowType(2);
    WebDialogNeighbours::Get().ApplyLyricStyle();
    EXPECT_EQ(Panel().SongSession().Feeds().GetLineMode(), 1);
    EXPECT_EQ(Panel().SongSession().Feeds().GetShowType(), 2) << "the lyrics over the video switched off";
}

// The font download of the lyric style page: a logged-in member gets the download page, anyone else the
// member notice, modal over the page.
TEST_F(ShellLyricToolsTest, TheFontDownloadAsksTheLoginValuesAndOtherwiseShowsTheMemberNotice) {
    Open();
    ILyricPageHost& host = settingspages::LyricPageHost();
    const struct {
        int loggedIn;
        int vip;
        bool member;
    } cases[] = {{0, 0, false}, {1, 0, false}, {0, 1, false}, {1, 1, true}};
    for (const auto& c : cases) {
        LoginState::Global().loggedIn = c.loggedIn;
        LoginState::Global().vip = c.vip;
        EXPECT_EQ(host.IsMember(), c.member) << c.loggedIn << c.vip;
    }

    LoginState::Global().Clear();
    CVexaDlg::Instance()->SendMessage(mainwnd::WM_USER_SHOW_SETTINGS, 0, 0);
    Pump();
    ASSERT_TRUE(CSettingsDlg::Exists());
    CSettingsDlg::Instance()->OnBtnWindowLrcSet();
    ASSERT_TRUE(CLyricSettingDlg::Exists());
    CLyricSettingDlg& page = *CLyricSettingDlg::Instance();
    NoticeCloser closer;
    closer.Arm();
    Command(page, lyricpageid::kDownloadFont);
    EXPECT_EQ(NoticeCloser::s_notices, 1) << "the notice was up and ended";
    EXPECT_TRUE(CLyricSettingDlg::Exists()) << "the page stays";
}

// A song start sets the toolbar's buttons by the song's quality through the toolbar's view, and resets the
// offset that the toolbar's half-second buttons move.
TEST_F(ShellLyricToolsTest, ASongStartSetsTheToolbarByQualityAndItsButtonsMoveThePanelsOffset) {
    Open();
    CLyricsToolbar& toolbar = OpenDesktopLyrics();
    ASSERT_NE(toolbar.m_hWnd, nullptr);
    // The feeds read the song from the lists the panel lends the session.
    SongInfo& song = CurrentSong(0);

    const struct {
        int quality;
        const wchar_t* saved;
        bool play, search, error, shift, prevNext;
        int localButton;
    } cases[] = {
        {0, L"/lyrics/mine.lrc", true, true, false, true, true, 1},
        {0, L"SECOND", true, true, false, true, true, 0},
        {4, L"", true, false, false, true, true, 0},
        {3, L"", false, false, true, false, true, 0},
        {2, L"", true, false, true, true, true, 0},
    };
    for (const auto& c : cases) {
        song.quality = c.quality;
        song.localPath = c.saved;
        Panel().SongSession().Feeds().SetLyricTimeOffset(2.5);
        Panel().SongSession().Feeds().PrepareLyricDisplay();
        const auto label = std::to_string(c.quality) + " " + CString(c.saved).ToUtf8();
        EXPECT_EQ(Enabled(toolbar, ID_BTN_PLAY), c.play) << label;
        EXPECT_EQ(Enabled(toolbar, ID_BTN_SEARCHLRC), c.search) << label;
        EXPECT_EQ(Enabled(toolbar, ID_BTN_LOCALLRC), c.search) << label;
        EXPECT_EQ(Enabled(toolbar, ID_BTN_LRCWRONG), c.error) << label;
        EXPECT_EQ(Enabled(toolbar, ID_BTN_ADDSECONDS), c.shift) << label;
        EXPECT_EQ(Enabled(toolbar, ID_BTN_REDUCESECONDS), c.shift) << label;
        EXPECT_EQ(Enabled(toolbar, ID_BTN_LASTSONG), c.prevNext) << label;
        EXPECT_EQ(Enabled(toolbar, ID_BTN_NEXTSONG), c.prevNext) << label;
        if (c.quality == 0) {
            EXPECT_EQ(toolbar.GetButtonState(ID_BTN_LOCALLRC), c.localButton) << label;
        }
        EXPECT_EQ(Panel().SongSession().Feeds().GetLyricTimeOffset(), 0.0) << "a new song starts on time";
    }

    // The half-second buttons: earlier adds, later subtracts, each time on the panel's own offset.
    Command(toolbar, ID_BTN_ADDSECONDS);
    EXPECT_EQ(Panel().SongSession().Feeds().GetLyricTimeOffset(), 0.5);
    Command(toolbar, ID_BTN_REDUCESECONDS);
    Command(toolbar, ID_BTN_REDUCESECONDS);
    EXPECT_EQ(Panel().SongSession().Feeds().GetLyricTimeOffset(), -0.5);
    Panel().SongSession().Feeds().PrepareLyricDisplay();
    EXPECT_EQ(Panel().SongSession().Feeds().GetLyricTimeOffset(), 0.0);

    // Once the toolbar has gone, the view says so and its calls reach nothing.
    ILyricToolbarView& view = shell::LyricToolbarView();
    EXPECT_TRUE(view.Exists());
    DeskLyricNeighbours::Get().RequestClose();
    Pump();
    ASSERT_FALSE(CLyricsToolbar::Exists());
    EXPECT_FALSE(view.Exists());
    EXPECT_FALSE(view.IsVisible());
    view.EnableButtons(1, 1, 1, 1, 1);
    view.SetLocalLyricButtonState(1);
    EXPECT_FALSE(CLyricsToolbar::Exists());
}

// The toolbar made while a song is current takes its buttons from that song (the desktop lyrics' current
// song is the panel's), and the render panel's play and track states reach it.
TEST_F(ShellLyricToolsTest, TheToolbarFollowsThePanelsCurrentSongAndTheRenderPanelsButtons) {
    Open();
    SongInfo& song = CurrentSong(3);
    CLyricsToolbar& toolbar = OpenDesktopLyrics();
    SongInfo seen;
    ASSERT_TRUE(DeskLyricNeighbours::Get().GetCurrentSong(seen));
    EXPECT_EQ(seen.name, song.name);
    EXPECT_EQ(seen.quality, 3);
    EXPECT_FALSE(Enabled(toolbar, ID_BTN_PLAY)) << "a scoring song keeps its own play control";
    EXPECT_TRUE(Enabled(toolbar, ID_BTN_LRCWRONG));

    const CRenderPanelHosts& render = PanelHosts();
    render.lyricWindows.SetToolbarPlayButton(1);
    EXPECT_EQ(toolbar.GetButtonState(ID_BTN_PLAY), 1);
    render.lyricWindows.SetToolbarPlayButton(0);
    EXPECT_EQ(toolbar.GetButtonState(ID_BTN_PLAY), 0);
    render.lyricWindows.SetToolbarTrackButton(1);
    EXPECT_EQ(toolbar.GetButtonState(ID_BTN_SHAKELIGHT), 1);
    render.lyricWindows.EnableToolbarRecordButton(false);
    EXPECT_FALSE(Enabled(toolbar, ID_BTN_SHAKELIGHT));
    render.lyricWindows.EnableToolbarRecordButton(true);
    EXPECT_TRUE(Enabled(toolbar, ID_BTN_SHAKELIGHT));

    // Without a current song the desktop lyrics have none either.
    Panel().SongLists().Store().SetCurrentSong(-1);
    EXPECT_FALSE(DeskLyricNeighbours::Get().GetCurrentSong(seen));
}

// A lyric file linked from the toolbar reaches the panel's song through the song session's window
// (WM_USER_LYRIC_RELINK, 3016): linking keeps the
// song's lyric as its saved location and takes the file; unlinking gives the saved lyric back and forgets
// the saved location.
TEST_F(ShellLyricToolsTest, ALocalLyricLinkedFromTheToolbarReachesThePanelsSong) {
    testing_support::TempDir dir;
    const std::filesystem::path mine = dir.path() / "mine.lrc";
    std::ofstream(mine) << "[00:01.00]line\n";
    CVexaDlg& dlg = Open();
    // The toolbar and the lyric search post to the song session's window and the tab bar that the shell
    // gives.
    ASSERT_NE(Panel().SongSession().GetWindow(), nullptr);
    EXPECT_EQ(LyricNeighbours::Get().GetSongSessionWnd(), Panel().SongSession().GetWindow());
    EXPECT_EQ(LyricNeighbours::Get().GetTabBarWnd(), dlg.GetTabBar());
    ASSERT_NE(dlg.GetTabBar(), nullptr);
    SongInfo& song = CurrentSong(0);
    Panel().SongLists().SetPlayingRow(0);
    CLyricsToolbar& toolbar = OpenDesktopLyrics();
    ASSERT_EQ(WM_USER_LYRIC_RELINK, WM_USER + 1992u);

    const CString path(mine.c_str());
    ASSERT_TRUE(toolbar.LoadLocalLyric(path, 1));
    EXPECT_EQ(song.lyric, L"/lyrics/old.lrc") << "posted: nothing before the message comes round";
    SettleLyricWorker();
    EXPECT_EQ(song.lyric, path);
    EXPECT_EQ(song.localPath, L"/lyrics/old.lrc");

    // Unlinking hands the saved location back as the lyric.
    std::ofstream(dir.path() / "old.lrc") << "[00:01.00]old\n";
    const CString old((dir.path() / "old.lrc").c_str());
    song.localPath = old;
    ASSERT_TRUE(toolbar.LoadLocalLyric(old, 0));
    SettleLyricWorker();
    EXPECT_EQ(song.lyric, old);
    EXPECT_TRUE(song.localPath.IsEmpty());

    // With the tab bar gone the windows are gone too.
    CVexaDlg::Instance()->DestroyWindow();
    CVexaDlg::Release();
    EXPECT_EQ(LyricNeighbours::Get().GetSongSessionWnd(), nullptr);
    EXPECT_EQ(LyricNeighbours::Get().GetTabBarWnd(), nullptr);
}

// The toolbar's local-lyric button, pressed on for a local song: the program's file dialog "添加歌词" opens
// over the toolbar, and the file chosen there becomes the song's lyric.
TEST_F(ShellLyricToolsTest, TheLocalLyricButtonLinksTheFileChosenInTheProgramsFileDialog) {
    testing_support::TempDir dir;
    const std::filesystem::path mine = dir.path() / "mine.lrc";
    std::ofstream(mine) << "[00:01.00]line\n";
    Open();
    SongInfo& song = CurrentSong(0);
    Panel().SongLists().SetPlayingRow(0);
    CLyricsToolbar& toolbar = OpenDesktopLyrics();

    FileChooser chooser{CString(mine.c_str())};
    chooser.Arm();
    // The button has taken its new state when its command arrives.
    toolbar.SetLocalLyricButtonState(1);
    Command(toolbar, ID_BTN_LOCALLRC);
    Pump();
    // The chosen file is read by the lyric worker before the song takes it.
    SettleLyricWorker();
    EXPECT_EQ(FileChooser::s_caption, CString(L"添加歌词"));
    EXPECT_EQ(song.lyric, CString(mine.c_str()));
    EXPECT_EQ(song.localPath, L"/lyrics/old.lrc") << "the song's own lyric is kept to go back to";
    EXPECT_EQ(toolbar.GetButtonState(ID_BTN_LOCALLRC), 1);
}

}  // namespace
