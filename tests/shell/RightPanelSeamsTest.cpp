// What the right-hand panel asks of the windows around it, answered by the real main window with the tab bar
// and the panel inside it: a web login while song downloads run waits in the login library's wait window,
// whose worker stops the downloads before the panel takes up the new user's lists; the panel's source switch
// and an outside effect reach the main window's advertisement effect and usage marks; and the panel's
// neighbours (the shell's), like the effect pages' services and download pages (the panel's own), are there
// while the tab bar lives and the absent form after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/LiveWindow.h"
#include "core/UserSettings.h"
#include "effectpanels/PageServices.h"
#include "effects/EffectPools.h"
#include "interfaces/SourceCommands.h"
#include "karaoke/SongStore.h"
#include "login/ExchangeLogin.h"
#include "login/LoginState.h"
#include "platform/base/LastError.h"
#include "platform/sys/Sync.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"
#include "rightpanel/EffectDownloadRelay.h"
#include "rightpanel/EffectPreview.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/RightDlgMessages.h"
#include "rightpanel/RightMenuDlg.h"
#include "rightpanel/RightNeighbours.h"
#include "rightpanel/SongListView.h"
#include "rightpanel/VideoSourceSelection.h"
#include "settingsui/SettingsDlg.h"
#include "shell/AdRecord.h"
#include "shell/MainDlgMessages.h"
#include "shell/ShellProgramNeighbours.h"
#include "shell/VexaDlg.h"
#include "skin/MessageBoxEx.h"
#include "skin/SkinListCtrlEx.h"
#include "tests/common/FakeService.h"
#include "tests/common/TestSupport.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/shell/ShellPeerProcess.h"
#include "video/FrameNeighbours.h"
#include "video/MySourceLanternDll.h"
#include "video/SourceAgentCenter.h"
#include "webpages/KtvListDlg.h"

namespace {

using shelltest::Pump;

// The program's own neighbours with the real tab bar; nothing started outside, and the usage marks kept.
class SeamNeighbours : public CShellProgramNeighbours {
public:
    bool ShowGuide(HWND, const RECT&) override { return false; }
    bool RunHidden(const CString&) override { return false; }
    MachineIdentity GetMachineIdentity() override { return MachineIdentity{}; }
    void PostUsageStatistics(const CString& form) override { usageForms.push_back(form.ToUtf8()); }
    std::vector<std::string> usageForms;
};

class RightPanelSeamsTest : public shelltest::MainWindowFixture {
protected:
    RightPanelSeamsTest() : MainWindowFixture(m_neighbours) {}
    void SetUpMore() override { CRightMenuDlg::ForgetEffectTabPressed(); }
    void TearDownMore() override {
        GetLoginState() = LoginState{};
        if (GeneralEffectPool::Exists()) GeneralEffectPool::Release();
    }
    CRightDlg& Panel() { return *CRightDlg::Instance(); }

    SeamNeighbours m_neighbours;
};

// A library song joins my songs the way another program hands it over.
void CopySong(CVexaDlg& dlg, const std::string& media, const std::string& lyric, const char* name) {
    const std::string text = "#VexaMTV;" + media + ";" + lyric + ";" + name + ";Singer;x;;2";
    COPYDATASTRUCT data{};
    data.cbData = static_cast<DWORD>(text.size());
    data.lpData = const_cast<char*>(text.data());
    ASSERT_EQ(dlg.SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), TRUE) << name;
}

TEST_F(RightPanelSeamsTest,
       AWebLoginDuringSongDownloadsStopsThemBehindTheWaitWindowThenShowsTheNewUsersSongs) {
    testing_support::FakeService service;
    // The songs' files and lyrics come only once the switch has begun.
    const auto held = service.MakeGate();
    const auto lyricsHeld = service.MakeGate();
    UserSettings::Instance()->Load();
    std::filesystem::create_directories(m_app.root() / "songs");
    UserSettings::Instance()->SetDownloadSongPath(CString((m_app.root() / "songs").c_str()));
    CVexaDlg& dlg = Open();
    ASSERT_TRUE(CRightMenuDlg::Exists() && CRightDlg::Exists());
    CRightMenuDlg::Instance()->SendMessage(WM_COMMAND, ID_TAB_MYMUSIC, 0);
    Pump();
    for (const char* name : {"One", "Two"}) {
        const std::string media = std::string("/songs/") + name + ".mkv";
        const std::string lyric = std::string("/lyrics/") + name + ".ksc";
        using Reply = testing_support::FakeService::Reply;
        service.On(media, Reply::Ok(std::string(100000, 'x')).HoldAfter(1000, held));
        service.On(lyric, Reply::Ok("lyric").HoldUntil(lyricsHeld));
        ASSERT_NO_FATAL_FAILURE(CopySong(dlg, service.Url(media), service.Url(lyric), name));
    }
    ASSERT_TRUE(held->WaitForArrivals(2));
    Pump();
    CSongStore& store = Panel().SongLists().Store();
    ASSERT_EQ(store.GetDownloadCount(), 2);
    ASSERT_EQ(store.GetSongs().size(), 2u);

    GetLoginState().loggedIn = 1;
    GetLoginState().nickname = L"bob";
    dlg.SendMessage(mainwnd::WM_USER_LOGIN_OK, reinterpret_cast<WPARAM>(&GetLoginState().nickname),
                    reinterpret_cast<LPARAM>(new CString(L"web")));
    // The one switch: the login library's wait window over the panel, with its worker stopping the downloads.
    ASSERT_TRUE(CExchangeLogin::Exists());
    const HWND wait = CExchangeLogin::Instance()->m_hWnd;
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(::IsWindowVisible(wait));
    EXPECT_NE(CExchangeLogin::Instance()->GetWorker(), nullptr);
    EXPECT_EQ(store.GetSongs().size(), 2u) << "the old lists stay until the downloads have stopped";

    // The downloads read again once the stop event is set and see it; the worker then posts its done message.
    const HANDLE stop = Panel().GetSongDownloadStopEvent();
    while (WaitForSingleObject(stop, 0) != WAIT_OBJECT_0 && CExchangeLogin::Exists()) {
        (void)MsgWaitForMultipleObjects(1, &stop, FALSE, 10000, QS_ALLINPUT);
        Pump();
    }
    held->Open();
    lyricsHeld->Open();
    while (CExchangeLogin::Exists()) {
        ASSERT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 30000, QS_ALLINPUT), WAIT_OBJECT_0);
        Pump();
    }
    EXPECT_FALSE(::IsWindow(wait));
    EXPECT_EQ(WaitForSingleObject(stop, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "cleared again";
    EXPECT_EQ(store.GetDownloadCount(), 0);
    EXPECT_TRUE(store.GetSongs().empty()) << "bob has no songs yet";
    EXPECT_NE(CSongStore::SongListPath().Find(L"Users/bob"), -1);
    EXPECT_EQ(static_cast<CSkinListCtrlEx*>(Panel().GetDlgItem(IDC_SONG_LIST))->GetItemCount(), 0);
}

TEST_F(RightPanelSeamsTest, ThePanelsSourcesAndOutsideEffectsReachTheMainWindowsAdvertisementAndUsageMarks) {
    testing_support::WriteFileBytes(m_app.bin() / "ad.png", "not really a picture");
    CVexaDlg& dlg = Open();
    ASSERT_TRUE(CRightDlg::Exists());
    const auto showAd = [&dlg] {
        dlg.SendMessage(
            mainwnd::WM_USER_AD_RECORD,
            reinterpret_cast<WPARAM>(new AdRecord{1, 1, CString(L"ad.png"), CString(L"http://a.test/")}));
    };
    showAd();
    ASSERT_TRUE(dlg.IsAdEffectShown());
    // The media file replaces the still image: the advertisement goes.
    Panel().SendMessage(rightpanel::WM_USER_SWITCH_SOURCE, SOURCE_MEDIA, 0);
    EXPECT_EQ(Panel().GetSourceId(), SOURCE_MEDIA);
    EXPECT_FALSE(dlg.IsAdEffectShown());
    // An effect another program put on the output switches the advertisement off for the run and is marked.
    Panel().SendMessage(rightpanel::WM_USER_EXTERNAL_EFFECT_USED, 0, 0);
    showAd();
    EXPECT_FALSE(dlg.IsAdEffectShown());

    dlg.DestroyWindow();
    CVexaDlg::Release();
    ASSERT_EQ(m_neighbours.usageForms.size(), 1u);
    const std::string& form = m_neighbours.usageForms[0];
    const std::size_t effects = form.find("&Effects=");
    ASSERT_NE(effects, std::string::npos) << form;
    // Twenty marks, "0," or "1," each; mark 15 is the outside effect's.
    EXPECT_EQ(form.substr(effects + 9 + 15 * 2, 1), "1") << form;
}

// Another program reaches the panel through the window socket with the panel's own notices (source and page
// switches, download progress): each is refused and changes nothing; the effect-used notice, which is there
// for other programs, still works.
TEST_F(RightPanelSeamsTest, AnotherProgramGetsOnlyTheMessagesMeantForOtherProgramsThrough) {
    testing_support::WriteFileBytes(m_app.bin() / "ad.png", "not really a picture");
    CVexaDlg& dlg = Open();
    ASSERT_TRUE(CRightDlg::Exists());
    shelltest::PrivateWindowSocket socket;
    ASSERT_TRUE(socket.Published());
    const int source = Panel().GetSourceId();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = L"RightPanelSeamsNotify";
    RegisterClass(&wc);
    const HWND notify = CreateWindowEx(0, L"RightPanelSeamsNotify", L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                       nullptr, nullptr, nullptr);
    ASSERT_NE(notify, nullptr);

    // The panel is no window other programs can find: a program that learnt its handle sends to it directly.
    const auto media = static_cast<WPARAM>(source == SOURCE_MEDIA ? SOURCE_CAMERA : SOURCE_MEDIA);
    const std::vector<std::pair<UINT, WPARAM>> refused = {
        {rightpanel::WM_USER_SWITCH_SOURCE, media},  {rightpanel::WM_USER_SELECT_CAMERA_PAGE, 1},
        {rightpanel::WM_USER_MODE_LIBRARY, 0},       {rightpanel::WM_USER_OPEN_MEDIA_SOURCE, 0},
        {rightpanel::WM_USER_DOWNLOAD_PROGRESS, 10}, {rightpanel::WM_USER_SONG_DL_STATE_LAST, 0},
    };
    std::vector<std::pair<UINT, WPARAM>> sends = refused;
    sends.emplace_back(rightpanel::WM_USER_EXTERNAL_EFFECT_USED, 0);

    const std::string denied = std::to_string(ERROR_ACCESS_DENIED);
    std::vector<std::string> expected;
    for (const auto& [message, wParam] : refused)
        expected.push_back("sent " + std::to_string(message) + " 0 " + denied);
    expected.push_back("sent " + std::to_string(rightpanel::WM_USER_EXTERNAL_EFFECT_USED) + " 0 0");
    EXPECT_EQ(shelltest::SendFromOutside(Panel().m_hWnd, sends, notify), expected);

    Pump();
    EXPECT_EQ(Panel().GetSourceId(), source);
    // The effect-used notice switched the advertisement off.
    dlg.SendMessage(mainwnd::WM_USER_AD_RECORD, reinterpret_cast<WPARAM>(new AdRecord{
                                                    1, 1, CString(L"ad.png"), CString(L"http://a.test/")}));
    EXPECT_FALSE(dlg.IsAdEffectShown());
    ::DestroyWindow(notify);
}

// The panel's source reaches the frame loop's next tick as it changes: the still image from the panel's
// start, the slide show its own start button runs, the media file a played row asks for, the still image
// again for a camera without a device, and no source once the panel has gone with the main window.
TEST_F(RightPanelSeamsTest, EachSourceOfThePanelReachesTheNextTick) {
    testing_support::TempDir devices;
    testing_support::WriteFileBytes(m_app.bin() / "SourceCamera" / "Velto.ini",
                                    "[Devices]\nFolder=" + devices.path().string() + "\n");
    CVexaDlg& dlg = Open();
    // The tab bar docks and shows once the main window's 30 ms timer has run.
    Advance(30);
    ASSERT_TRUE(CRightMenuDlg::Exists() && CRightDlg::Exists());
    EXPECT_EQ(ReadFrameTickFlags().videoSource, SOURCE_CMD_IMAGE);

    CRightMenuDlg::Instance()->SendMessage(WM_COMMAND, ID_TAB_SOURCES, 0);
    Pump();
    ASSERT_TRUE(CMySourceLanternDll::Exists());
    const HWND start =
        FindWindowEx(CMySourceLanternDll::Instance()->GetPanel(), nullptr, WC_BUTTON, L"开始幻灯片");
    ASSERT_TRUE(IsWindowVisible(start));
    RECT button{};
    GetWindowRect(start, &button);
    ui::headless::MouseMove((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    ui::headless::Click();
    Pump();
    EXPECT_EQ(ReadFrameTickFlags().videoSource, SOURCE_CMD_SLIDESHOW);

    Panel().SendMessage(rightpanel::WM_USER_SWITCH_SOURCE, SOURCE_MEDIA, 0);
    EXPECT_EQ(ReadFrameTickFlags().videoSource, SOURCE_CMD_MEDIA);
    Panel().SendMessage(rightpanel::WM_USER_SWITCH_SOURCE, SOURCE_CAMERA, 0);
    EXPECT_EQ(ReadFrameTickFlags().videoSource, SOURCE_CMD_IMAGE) << "no camera device: the still image";

    dlg.DestroyWindow();
    EXPECT_EQ(ReadFrameTickFlags().videoSource, 0);
}

// The panel's mixer question reaches the program's settings window: open on its audio page, a no keeps it
// and brings it forward again, a yes closes it.
TEST_F(RightPanelSeamsTest, TheMixerQuestionReachesTheProgramsSettingsWindow) {
    Open();
    ASSERT_TRUE(CRightDlg::Exists());
    const HWND settings = m_neighbours.ShowSettingsDialog();
    ASSERT_NE(settings, nullptr);
    ::SendMessage(settings, WM_COMMAND, settingsid::kAudioTab, 0);
    Pump();
    ASSERT_EQ(CSettingsDlg::Instance()->GetCurrentTab(), settingsid::kAudioTab);
    int answer = IDC_MSGBOX_NO;
    int asked = 0;
    CMessageBoxEx::SetAutoAnswer([&](CMessageBoxEx& box) {
        ++asked;
        box.PressButton(answer);
    });
    EXPECT_EQ(Panel().SendMessage(rightpanel::WM_USER_CONFIRM_MIXER_CLOSED, 0, 0), 1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(m_neighbours.GetSettingsWnd(), settings) << "kept";
    EXPECT_TRUE(::IsWindowVisible(settings)) << "shown again";
    answer = IDC_MSGBOX_YES;
    EXPECT_EQ(Panel().SendMessage(rightpanel::WM_USER_CONFIRM_MIXER_CLOSED, 0, 0), 0);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(m_neighbours.GetSettingsWnd(), nullptr) << "closed";
    EXPECT_EQ(Panel().SendMessage(rightpanel::WM_USER_CONFIRM_MIXER_CLOSED, 0, 0), 0) << "nothing to ask";
    EXPECT_EQ(asked, 2);
    CMessageBoxEx::SetAutoAnswer(nullptr);
}

TEST_F(RightPanelSeamsTest, ThePanelsNeighboursAreTheShellsWhileTheTabBarLivesAndAbsentAfter) {
    CVexaDlg& dlg = Open();
    ASSERT_TRUE(CRightMenuDlg::Exists());
    IRightNeighbours& shell = RightNeighbours::Get();
    // The library tab's window is the web pages' song library, inside the tab bar.
    CRightMenuDlg::Instance()->SendMessage(WM_COMMAND, ID_TAB_LIBRARY, 0);
    Pump();
    CKtvListDlg* library = LiveWindow<CKtvListDlg>();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(shell.GetLibraryWindow(), library->m_hWnd);
    EXPECT_EQ(::GetParent(library->m_hWnd), CRightMenuDlg::Instance()->m_hWnd);
    IEffectPreviewWindow& preview = EffectPreviewNeighbours::Window();
    // The effect pages' services and the download relay's pages are the panel's while it lives.
    IPageServices& services = PageServices::Get();
    EXPECT_EQ(&EffectDownloadPages::Get(), &PanelEffectDownloadPages());

    dlg.DestroyWindow();
    Pump();
    EXPECT_NE(&RightNeighbours::Get(), &shell);
    EXPECT_EQ(RightNeighbours::Get().GetLibraryWindow(), nullptr);
    EXPECT_NE(&EffectPreviewNeighbours::Window(), &preview);
    EXPECT_NE(&PageServices::Get(), &services);
    EXPECT_NE(&EffectDownloadPages::Get(), &PanelEffectDownloadPages());
    EXPECT_EQ(EffectDownloadPages::Get().GetDownloadPage(3, 0), nullptr);
}

}  // namespace
