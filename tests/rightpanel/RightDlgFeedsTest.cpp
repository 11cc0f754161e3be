// The right-hand panel's media and feed entries on the real panel: the media-player source module's messages
// reach the media choice (a missing list is named in a warning), timer 404 runs the lyric feed, and the play
// counts of the song map go to the song server when the panel closes.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "effects/LoadThumbMgr.h"
#include "interfaces/SourcePanelMessages.h"
#include "karaoke/MediaSession.h"
#include "karaoke/SongFeeds.h"
#include "karaoke/SongSession.h"
#include "karaoke/SongStore.h"
#include "lyrics/SongInfo.h"
#include "online/UrlConfig.h"
#include "platform/controls/ListView.h"
#include "platform/sys/Profile.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowStyles.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/RightDlgMessages.h"
#include "rightpanel/RightMenuDlg.h"
#include "rightpanel/RightNeighbours.h"
#include "rightpanel/SongListView.h"
#include "tests/common/FakeService.h"
#include "tests/effectpanels/EffectPanelTestSupport.h"
#include "tests/rightpanel/NullRightNeighbours.h"

namespace {

using testing_support::FakeService;

class RightDlgFeedsTest : public paneltest::PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        UrlConfig::Global() = UrlConfig();
        RightNeighbours::Install(&m_neighbours);
        ASSERT_NE(CLoadThumbMgr::Instance()->Create(THREAD_NO_WATCHDOG), 0);
        // The panel plays on the neighbours' song session; the bar, handed no windows around, finds it made.
        (void)CRightDlg::Instance(m_neighbours.session);
        CRightMenuDlg* bar = CRightMenuDlg::Instance(&m_parentWnd);
        ASSERT_TRUE(bar->Create(IDD_RIGHT_MENU, &m_parentWnd));
        bar->ShowWindow(SW_SHOW);
        uitest::Pump();
        ASSERT_TRUE(CRightDlg::Exists());
    }
    void TearDown() override {
        CloseBar();
        CLoadThumbMgr::Release();
        UrlConfig::Global() = UrlConfig();
        PanelTest::TearDown();
    }
    void CloseBar() {
        if (CRightMenuDlg::Exists()) {
            CRightMenuDlg::Instance()->DestroyWindow();
            CRightMenuDlg::Release();
        }
        if (CRightDlg::Exists()) CRightDlg::Release();
        uitest::Pump();
        RightNeighbours::Install(nullptr);
    }
    CRightDlg& Panel() { return *CRightDlg::Instance(); }
    paneltest::NullRightNeighbours m_neighbours;
};

TEST_F(RightDlgFeedsTest, MediaMessagesReachTheMediaChoice) {
    const HWND panel = Panel().m_hWnd;
    ::SendMessage(panel, rightpanel::WM_USER_MEDIA_PLAY_MODE, 0, MEDIA_MODE_REPEAT_ONE);
    EXPECT_EQ(Panel().Media().GetPlayMode(), MEDIA_MODE_REPEAT_ONE);
    AnswerBoxes(IDOK);
    ::SendMessage(panel, rightpanel::WM_USER_MEDIA_LISTS, 1, 0);
    ASSERT_EQ(m_boxTexts.size(), 1u);
    EXPECT_EQ(m_boxTexts[0], CString(L"初始化我的录像列表失败"));
    // A play-row message naming a list the module never announced reads nothing.
    int notAList = 0;
    ::SendMessage(panel, rightpanel::WM_USER_MEDIA_PLAY_ROW, 0, reinterpret_cast<LPARAM>(&notAList));
    EXPECT_EQ(Panel().Media().GetPickedRow(), -2);
    // Without the render panel the media stands still at 0.
    EXPECT_EQ(Panel().Media().GetMediaPlayState(), 0);
    EXPECT_EQ(Panel().Media().FormatMediaPosition(0), CString(L"00:00"));
}

// The media page's lists are plain report lists named by their windows: the panel keeps them, and a play-row
// message picks the list's focused row, whose hidden second column holds the file's path.
TEST_F(RightDlgFeedsTest, APlainListOfTheMediaPageIsPlayedByItsFocusedRow) {
    const HWND panel = Panel().m_hWnd;
    const HWND list = ::CreateWindowEx(0, WC_LISTVIEW, L"", WS_CHILD | LVS_REPORT | LVS_SINGLESEL, 0, 0, 200,
                                       200, panel, nullptr, nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    LVCOLUMN column{};
    column.mask = LVCF_WIDTH;
    column.cx = 180;
    ::SendMessage(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    column.cx = 0;
    ::SendMessage(list, LVM_INSERTCOLUMNW, modules::kMediaListPathColumn, reinterpret_cast<LPARAM>(&column));
    const std::pair<const wchar_t*, const wchar_t*> rows[] = {
        {L"+ add", L""}, {L"a.mp4", L"/videos/a.mp4"}, {L"b.mp4", L"/videos/b.mp4"}};
    for (int row = 0; row < 3; ++row) {
        LVITEM item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<LPWSTR>(rows[row].first);
        ::SendMessage(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        LVITEM path{};
        path.iSubItem = modules::kMediaListPathColumn;
        path.pszText = const_cast<LPWSTR>(rows[row].second);
        ::SendMessage(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&path));
    }
    AnswerBoxes(IDOK);
    ::SendMessage(panel, rightpanel::WM_USER_MEDIA_LISTS, 0, reinterpret_cast<LPARAM>(list));
    EXPECT_TRUE(m_boxTexts.empty()) << "a list window is a list";
    ASSERT_NE(Panel().Media().GetList(0), nullptr);

    LVITEM focus{};
    focus.state = focus.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
    ::SendMessage(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&focus));
    ::SendMessage(panel, rightpanel::WM_USER_MEDIA_PLAY_ROW, 0, reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(Panel().Media().GetPickedRow(), 2);
    CString path;
    ASSERT_TRUE(Panel().Media().PickNextVideo(path));
    EXPECT_EQ(path, CString(L"/videos/b.mp4"));
    EXPECT_EQ(::SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 2);

    // The add row names no file; another window names no list the panel knows.
    focus.state = LVIS_FOCUSED;
    ::SendMessage(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&focus));
    ::SendMessage(panel, rightpanel::WM_USER_MEDIA_PLAY_ROW, 0, reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(Panel().Media().GetPickedRow(), -2);
    ::SendMessage(panel, rightpanel::WM_USER_MEDIA_PLAY_ROW, 0, reinterpret_cast<LPARAM>(panel));
    EXPECT_EQ(Panel().Media().GetPickedRow(), -2);
    ::DestroyWindow(list);
}

TEST_F(RightDlgFeedsTest, TheSongTimerRunsTheLyricFeed) {
    Panel().SongSession().SetSongTimer(1);
    EXPECT_TRUE(Panel().SongSession().Feeds().IsSongTimerArmed());
    Panel().SongSession().Feeds().SetCloseRequest(true);
    ::SendMessage(Panel().SongSession().GetWindow(), WM_TIMER, kTimerLyricFeed, 0);
    EXPECT_FALSE(Panel().SongSession().Feeds().IsSongTimerArmed()) << "a close request stops the timer";
    EXPECT_FALSE(Panel().SongSession().Feeds().GetCloseRequest()) << "no desktop lyrics are open";
}

TEST_F(RightDlgFeedsTest, PlayCountsAreUploadedWhenThePanelCloses) {
    FakeService service;
    service.On("/client/songPlayCount.aspx", FakeService::Reply::Ok("1"));
    std::ofstream(m_app.bin() / "VexaVirtualCamera.ini", std::ios::binary)
        << "[Service]\nSongServer=" << service.Url("") << "\n";
    profile::FlushCache();
    CSongStore& store = Panel().SongLists().Store();
    for (const auto& [name, count] : {std::pair<const wchar_t*, int>{L"A&B", 2}, {L"quiet", 0}}) {
        auto song = std::make_unique<SongInfo>();
        song->name = name;
        song->singer = L"歌手";
        song->quality = 3;
        song->playCount = count;
        store.AddSong(std::move(song));
    }
    CloseBar();
    ASSERT_EQ(service.RequestCount(), 1u);
    EXPECT_EQ(service.Requests()[0].body,
              std::string("playInfo=A%26B%2C%E6%AD%8C%E6%89%8B%2C3%2C2%3B") + std::string(1, '\0'));
}

}  // namespace
