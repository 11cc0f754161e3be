// The lyric search with the default skin against the local double of the service: replies read into rows
// and the nothing-found layouts, the lookup's form, downloads written into the lyric folder and announced,
// error pages and refused connections told in the status line, a hostile song name kept in the folder, a
// large lyric parsed on the download's thread, the local add (parsed on the lyric manager's worker), and
// destroying the dialog while a download is
// held. Rendered with rows and empty.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "interfaces/TabBarMessages.h"
#include "lyrics/LyricMgr.h"
#include "lyrics/LyricNeighbours.h"
#include "lyrictools/LyricToolNeighbours.h"
#include "lyrictools/SearchLrcDlg.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Profile.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "skin/MessageBoxEx.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/FakeService.h"
#include "tests/common/NullLyricNeighbours.h"
#include "tests/lyrictools/RunningLyricManager.h"
#include "tests/skin/SkinUiFixture.h"

using namespace lyricsearchid;
using testing_support::FakeService;
namespace fs = std::filesystem;

namespace {

class SearchNeighbours : public testing_support::NullLyricNeighbours,
                         public lyrictools::ILyricToolNeighbours {
public:
    HWND GetSongSessionWnd() override { return panel; }
    HWND GetTabBarWnd() override { return tabBar; }
    // The lyric manager asks for the current song when it loads an LRC file: the thread it asks from is the
    // thread that parses.
    bool GetCurrentSong(CString&, CString&) override {
        songAskedOn = GetCurrentThreadId();
        return false;
    }
    void ShiftLyricOffset(double) override {}
    bool ChooseLyricFile(CWnd*, const wchar_t*, CString& path) override {
        if (chosen.IsEmpty()) return false;
        path = chosen;
        return true;
    }
    HWND panel = nullptr;
    HWND tabBar = nullptr;
    CString chosen;
    std::atomic<DWORD> songAskedOn{0};
};

class SearchLrcDlgTest : public skintest::SkinUiTest {
protected:
    void SetUp() override {
        skintest::SkinUiTest::SetUp();
        m_neighbours.panel = uitest::MakeWindow();
        m_neighbours.tabBar = uitest::MakeWindow();
        LyricNeighbours::Install(&m_neighbours);
        lyrictools::LyricToolNeighbours::Install(&m_neighbours);
        uitest::Recorder::Get().On(m_neighbours.panel, WM_USER_LYRIC_FOUND, [this](HWND, WPARAM w, LPARAM l) {
            const std::unique_ptr<CString> path = ui::AdoptPayload<CString>(w);
            found.emplace_back(path != nullptr ? *path : CString(), static_cast<int>(l));
            return LRESULT{0};
        });
        uitest::Recorder::Get().On(m_neighbours.tabBar, tabbar::WM_USER_CLOSE_LYRIC_SEARCH,
                                   [this](HWND, WPARAM, LPARAM) {
                                       ++closes;
                                       return LRESULT{0};
                                   });
        CMessageBoxEx::SetAutoAnswer([this](CMessageBoxEx& box) {
            boxes.push_back(box.GetText());
            box.SendMessage(WM_COMMAND, IDOK, 0);
        });
        fs::create_directories(m_lyrics.path());
        UserSettings::Instance()->SetDownloadLyricPath(CString(m_lyrics.path().string().c_str()));
        SetLookupHost(m_service.Url("/"));
    }
    void TearDown() override {
        CSearchLrcDlg::Release();
        CMessageBoxEx::SetAutoAnswer(nullptr);
        lyrictools::LyricToolNeighbours::Install(nullptr);
        LyricNeighbours::Install(nullptr);
        uitest::Recorder::Get().Clear();
        DestroyWindow(m_neighbours.panel);
        DestroyWindow(m_neighbours.tabBar);
        UserSettings::Release();
        skintest::SkinUiTest::TearDown();
    }
    static void SetLookupHost(const std::string& base) {
        const CString ini = UserSettings::GetExecutableIniPath();
        ASSERT_TRUE(WritePrivateProfileString(L"Service", L"PartnerKtv", CString(base.c_str()), ini));
        profile::FlushCache();
    }
    CSearchLrcDlg& Open() {
        CSearchLrcDlg& dlg = *CSearchLrcDlg::Instance();
        EXPECT_TRUE(dlg.Create(CWnd::FromHandle(m_neighbours.tabBar)));
        return dlg;
    }
    // Waits for the workers' messages until done says so (at most 30 rounds of a second each).
    template <typename F>
    static bool PumpUntil(F done) {
        for (int i = 0; i < 30 && !done(); ++i) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_ALLINPUT);
            uitest::Pump();
        }
        return done();
    }
    static bool Visible(CSearchLrcDlg& dlg, int id) {
        return (::GetWindowLong(::GetDlgItem(dlg.m_hWnd, id), GWL_STYLE) & WS_VISIBLE) != 0;
    }
    static CString Text(CSearchLrcDlg& dlg, int id) {
        CString text;
        dlg.GetDlgItemText(id, text);
        return text;
    }
    static bool BarsShown(CSearchLrcDlg& dlg) {
        return (dlg.List().GetVScrollBar().GetBarWindow().GetStyle() & WS_VISIBLE) != 0;
    }
    void SaveRender(CSearchLrcDlg& dlg, const char* name) {
        dlg.ShowWindow(SW_SHOW);
        uitest::Pump();
        const fs::path dir(testing_support::SkinRenderDir());
        fs::create_directories(dir);
        EXPECT_TRUE(ui::headless::SaveWindowPng(dlg.m_hWnd, (dir / name).string()));
    }
    std::string Rows(int count) const {
        std::string reply = "LrcPath=";
        for (int i = 0; i < count; ++i) reply += m_service.Url("/l" + std::to_string(i) + ".lrc") + ";";
        return reply;
    }
    std::string ReadFile(const CString& path) const {
        std::ifstream in(fs::path(path.ToUtf8()), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    FakeService m_service;
    SearchNeighbours m_neighbours;
    testing_support::TempDir m_lyrics;
    std::vector<std::pair<CString, int>> found;
    int closes = 0;
    std::vector<CString> boxes;
};

}  // namespace

TEST_F(SearchLrcDlgTest, RepliesGiveRowsOrTheNothingFoundLayout) {
    CSearchLrcDlg& dlg = Open();
    EXPECT_EQ(dlg.List().GetColumnCount(), 4);
    EXPECT_FALSE(dlg.GetDlgItem(kSearch)->IsWindowEnabled());
    const struct {
        const char* what;
        std::string reply;
        int rows;
        bool bars;
        int state;
    } cases[] = {
        {"a ksc entry with its name and singer", "LrcPath=http://h/1.ksc,月亮-小明;", 1, false, 1},
        {"an unterminated entry is dropped", "LrcPath=http://h/2.lrc;http://h/3.ksc", 1, false, 1},
        {"',' without '-'", "LrcPath=http://h/4.yxlrc,Only;", 1, false, 1},
        {"blanks only", "LrcPath=   ", 0, false, 2},
        {"six rows", Rows(6), 6, false, 1},
        {"seven rows", Rows(7), 7, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dlg.SetSongAndSearch(L"歌?", L"人?", L"file.mp3", CString(c.reply.c_str()), 1);
        EXPECT_EQ(Text(dlg, kSongEdit), L"歌");
        EXPECT_EQ(Text(dlg, kSingerEdit), L"人");
        EXPECT_EQ(dlg.BaseName(), L"file");
        EXPECT_EQ(dlg.SearchState(), c.state);
        EXPECT_EQ(dlg.List().GetItemCount(), c.rows);
        EXPECT_EQ(BarsShown(dlg), c.bars);
        EXPECT_EQ(dlg.ListLayout(), c.rows > 0);
        EXPECT_TRUE(dlg.GetDlgItem(kSearch)->IsWindowEnabled());
        EXPECT_EQ(Visible(dlg, kLink), c.rows == 0);
        if (c.rows == 0) {
            EXPECT_EQ(Text(dlg, kNothingFound), LoadResString(740));
            EXPECT_EQ(Text(dlg, kSuggestion), LoadResString(741));
        }
    }
    dlg.SetSongAndSearch(L"歌", L"人", L"file.mp3", L"LrcPath=http://h/1.ksc,月亮-小明;http://h/2.lrc;", 1);
    EXPECT_EQ(dlg.List().GetItemText(0, 0), L"月亮");
    EXPECT_EQ(dlg.List().GetItemText(0, 1), L"小明");
    EXPECT_EQ(dlg.List().GetItemText(0, 2), L"QOVI乐库");
    EXPECT_EQ(dlg.List().GetItemText(0, 3), L"ksc");
    EXPECT_EQ(dlg.List().GetItemText(1, 0), L"歌");
    EXPECT_EQ(dlg.List().GetItemText(1, 2), L"互联网");
    SaveRender(dlg, "SearchLrcDlg383Rows.png");

    // An empty file name changes nothing.
    dlg.SetSongAndSearch(L"x", L"y", L"", L"", 1);
    EXPECT_EQ(dlg.List().GetItemCount(), 2);
}

// The lyric manager's own lookup that no host answered is told as the server out of reach, as the search
// button's lookup tells it; an answer without a lyric as nothing found.
TEST_F(SearchLrcDlgTest, TheManagersUnansweredLookupSaysTheServerCannotBeReached) {
    CSearchLrcDlg& dlg = Open();
    const struct {
        bool failed;
        UINT said, suggested;
    } cases[] = {{true, 961, 1021}, {false, 740, 741}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failed);
        dlg.SetSongAndSearch(L"歌", L"人", L"file.mp3", L"", 1, c.failed);
        EXPECT_EQ(Text(dlg, kNothingFound), LoadResString(c.said));
        EXPECT_EQ(Text(dlg, kSuggestion), LoadResString(c.suggested));
        EXPECT_TRUE(Visible(dlg, kLink));
    }
}

TEST_F(SearchLrcDlgTest, TheLookupPostsItsFormAndAFailedPostSaysTheServerCannotBeReached) {
    m_service.On("/getLrcPath.aspx", FakeService::Reply::Ok("LrcPath=http://h/a.lrc;http://h/b.rar,甲-乙;"));
    CSearchLrcDlg& dlg = Open();
    dlg.SetSongAndSearch(L"", L"歌手", L"歌 名.mp3", L"", 0);
    ASSERT_TRUE(PumpUntil([&] { return dlg.List().GetItemCount() == 2; }));
    ASSERT_EQ(m_service.Requests().size(), 1u);
    const std::string form = CString(lyrictools::LyricLookupForm(L"歌 名", L"歌手", L"歌 名")).ToUtf8();
    EXPECT_EQ(m_service.Requests()[0].body.substr(0, form.size()), form);
    EXPECT_EQ(dlg.Results()[1].name, L"甲");

    // The search button takes the edits; an empty song name only shows the tip.
    dlg.SetDlgItemText(kSongEdit, L"");
    dlg.SendMessage(WM_COMMAND, kSearch, 0);
    EXPECT_EQ(dlg.Tip().GetText(), L"歌曲名不能为空!");
    EXPECT_TRUE(dlg.GetDlgItem(kSearch)->IsWindowEnabled());
    EXPECT_EQ(m_service.Requests().size(), 1u);

    std::string refused;
    {
        FakeService gone;
        refused = gone.Url("/");
    }
    SetLookupHost(refused);
    dlg.SetDlgItemText(kSongEdit, L" 歌 ");
    dlg.SetDlgItemText(kSingerEdit, L"");
    dlg.SendMessage(WM_COMMAND, kSearch, 0);
    ASSERT_TRUE(PumpUntil([&] { return dlg.SearchState() == lyrictools::kSearchFailed; }));
    EXPECT_EQ(dlg.BaseName(), L"歌");
    EXPECT_EQ(Text(dlg, kNothingFound), LoadResString(961));
    EXPECT_EQ(Text(dlg, kSuggestion), LoadResString(1021));
    EXPECT_TRUE(Visible(dlg, kLink));
    SaveRender(dlg, "SearchLrcDlg383Empty.png");
    // Both lines sit on the dialog's own surface: no box of another grey around their text.
    for (const int id : {kNothingFound, kSuggestion}) {
        const HWND label = ::GetDlgItem(dlg.m_hWnd, id);
        CRect box;
        ::GetWindowRect(label, &box);
        dlg.ScreenToClient(&box);
        const COLORREF surface = ui::headless::WindowPixel(dlg.m_hWnd, box.left - 3, box.top + 2);
        EXPECT_EQ(ui::headless::WindowPixel(label, box.Width() - 1, box.Height() - 1), surface) << id;
        EXPECT_EQ(ui::headless::WindowPixel(label, 0, 0), surface) << id;
    }
}

TEST_F(SearchLrcDlgTest, ADownloadIsWrittenIntoTheLyricFolderAndAnnounced) {
    m_service.On("/a.lrc", FakeService::Reply::Ok("[00:01.00]la"));
    CSearchLrcDlg& dlg = Open();
    const std::string reply = "LrcPath=" + m_service.Url("/a.lrc") + ";http://h/x.txt;";
    dlg.SetSongAndSearch(L"../../歌", L"人", L"f.mp3", CString(reply.c_str()), 1);
    // A row of unknown type is only marked; the marked row again does nothing.
    dlg.DownloadRow(1, 0);
    EXPECT_EQ(dlg.MarkedRow(), 1);
    EXPECT_FALSE(dlg.Downloading());
    dlg.DownloadRow(0, 4);
    EXPECT_EQ(dlg.MarkedRow(), 1) << "a column beyond the fourth";
    dlg.DownloadRow(0, 2);
    EXPECT_TRUE(dlg.Downloading());
    ASSERT_TRUE(PumpUntil([&] { return closes == 1; }));
    // The hostile name stays one file directly in the lyric folder.
    const CString target = dlg.TargetPath();
    EXPECT_EQ(fs::path(target.ToUtf8()).parent_path(), m_lyrics.path());
    EXPECT_EQ(fs::path(target.ToUtf8()).filename().string(), CString(L"f.lrc").ToUtf8());
    EXPECT_EQ(ReadFile(target), "[00:01.00]la");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], std::make_pair(target, 1));

    // A typed hostile name: the saved file keeps its slashes inside the name.
    dlg.SetDlgItemText(kSongEdit, L"../../歌");
    dlg.SetDlgItemText(kSingerEdit, L"人");
    m_service.On("/getLrcPath.aspx", FakeService::Reply::Ok(reply));
    dlg.SendMessage(WM_COMMAND, kSearch, 0);
    ASSERT_TRUE(PumpUntil([&] { return dlg.List().GetItemCount() == 2; }));
    dlg.DownloadRow(0, 0);
    ASSERT_TRUE(PumpUntil([&] { return closes == 2; }));
    EXPECT_EQ(fs::path(dlg.TargetPath().ToUtf8()).parent_path(), m_lyrics.path());
    EXPECT_EQ(fs::path(dlg.TargetPath().ToUtf8()).filename().string(),
              CString(L"..／..／歌-人.lrc").ToUtf8());
    EXPECT_EQ(found.size(), 2u);
}

// A downloaded lyric, up to the size a download may have, is saved and parsed on the download's thread: when
// the dialog hears of it the lyric manager already holds its lines, and the dialog's own thread parsed
// nothing.
TEST_F(SearchLrcDlgTest, ADownloadedLyricIsParsedOnTheDownloadThreadNotTheDialogs) {
    std::string lyric = "[00:01.00]first\r\n[00:03.00]second\r\n";
    // Lines without a tag, which the parser reads through and drops, make it a large download.
    while (lyric.size() < 4 * 1024 * 1024) lyric += "no tag on this line, only words to read past\r\n";
    m_service.On("/big.lrc", FakeService::Reply::Ok(lyric));
    const HWND owner = uitest::MakeWindow();
    CLyricMgr* manager = CLyricMgr::Instance();
    // A lyric load for a window makes it the manager's owner, as playing a song does; this one finds no file.
    manager->LoadLyricFile(L"/no/such/lyric.ksc", owner, LYRIC_FORMAT_KSC);
    ASSERT_EQ(manager->GetOwner(), owner);

    CSearchLrcDlg& dlg = Open();
    dlg.SetSongAndSearch(L"歌", L"", L"f.mp3",
                         CString(("LrcPath=" + m_service.Url("/big.lrc") + ";").c_str()), 1);
    dlg.DownloadRow(0, 0);
    ASSERT_TRUE(PumpUntil([&] { return closes == 1; }));
    EXPECT_EQ(ReadFile(dlg.TargetPath()), lyric);
    ASSERT_EQ(found.size(), 1u);
    const std::vector<LyricLine> lines = manager->GetLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].GetText(), CString(L"second"));
    EXPECT_NE(m_neighbours.songAskedOn.load(), 0u) << "the LRC was not loaded";
    EXPECT_NE(m_neighbours.songAskedOn.load(), GetCurrentThreadId()) << "parsed on the dialog's thread";
    CLyricMgr::Release();
    DestroyWindow(owner);
}

// With no lookup host configured (the default) a search asks nothing and says plainly that no service is
// configured, never that the network failed; so does the search opened with the empty reply of the lookup
// a song's start made (nobody was asked, so nothing was "not found"), also after a search that found
// nothing. A search through the host works again once one is set.
TEST_F(SearchLrcDlgTest, WithoutALookupHostTheSearchSaysNoServiceIsConfigured) {
    m_service.On("/getLrcPath.aspx", FakeService::Reply::Ok("LrcPath=http://h/a.lrc;"));
    SetLookupHost("");
    CSearchLrcDlg& dlg = Open();
    struct Case {
        const char* name;
        int flag;
        bool afterNothingFound;
    };
    const Case cases[] = {
        {"the user's search", 0, false},
        {"the reply of the song start's lookup", 1, false},
        {"that reply after a search that found nothing", 1, true},
    };
    for (const Case& c : cases) {
        if (c.afterNothingFound) {
            dlg.SetSongAndSearch(L"", L"歌手", L"歌名.mp3", L"LrcPath=", 1);
            uitest::Pump();
            ASSERT_TRUE(Visible(dlg, kNothingFound)) << c.name;
        }
        dlg.SetSongAndSearch(L"", L"歌手", L"歌名.mp3", L"", c.flag);
        uitest::Pump();
        EXPECT_TRUE(Visible(dlg, kStatus)) << c.name;
        EXPECT_EQ(Text(dlg, kStatus), LoadResString(4002)) << c.name;
        EXPECT_NE(Text(dlg, kStatus).Find(L"尚未配置在线服务"), -1) << "the wording of the other commands";
        for (const int id : {kNothingFound, kSuggestion, kLink})
            EXPECT_FALSE(Visible(dlg, id)) << c.name << id;
        EXPECT_TRUE(dlg.GetDlgItem(kSearch)->IsWindowEnabled()) << c.name;
        EXPECT_EQ(dlg.List().GetItemCount(), 0) << c.name;
        EXPECT_TRUE(m_service.Requests().empty()) << c.name;
    }
    SaveRender(dlg, "SearchLrcDlg383NoService.png");

    SetLookupHost(m_service.Url("/"));
    dlg.SendMessage(WM_COMMAND, kSearch, 0);
    ASSERT_TRUE(PumpUntil([&] { return dlg.List().GetItemCount() == 1; }));
    EXPECT_FALSE(Visible(dlg, kStatus));
}

TEST_F(SearchLrcDlgTest, ErrorPagesAndFailedConnectionsAreToldInTheStatusLine) {
    m_service.On("/page.lrc", FakeService::Reply::Ok("<HTML><body>gone</body></HTML>"));
    m_service.On("/empty.lrc", FakeService::Reply::Ok(""));
    std::string refused;
    {
        FakeService gone;
        refused = gone.Url("/x.lrc");
    }
    const struct {
        std::string url;
        CString status;
    } cases[] = {
        {m_service.Url("/page.lrc"), LoadResString(866)},
        {m_service.Url("/empty.lrc"), LoadResString(866)},
        {refused, L"网络连接失败,请检查您的网络是否正常!"},
    };
    CSearchLrcDlg& dlg = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        dlg.SetSongAndSearch(L"歌", L"", L"f.mp3", CString(("LrcPath=" + c.url + ";").c_str()), 1);
        dlg.DownloadRow(0, 0);
        ASSERT_TRUE(PumpUntil([&] { return !dlg.Downloading(); }));
        EXPECT_TRUE(Visible(dlg, kStatus));
        EXPECT_EQ(Text(dlg, kStatus), c.status);
        EXPECT_TRUE(dlg.GetDlgItem(kSearch)->IsWindowEnabled());
    }
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(fs::is_empty(m_lyrics.path()));
}

// Destroying the dialog while the download is held: it returns without the thread's message, and the job
// the thread used is still whole when the thread lets go of it.
TEST_F(SearchLrcDlgTest, DestroyingDuringADownloadStopsItAndLeavesTheThreadItsShare) {
    auto gate = m_service.MakeGate();
    m_service.On("/held.lrc", FakeService::Reply::Ok("[00:01.00]la").HoldUntil(gate));
    CSearchLrcDlg& dlg = Open();
    dlg.SetSongAndSearch(L"歌", L"", L"f.mp3",
                         CString(("LrcPath=" + m_service.Url("/held.lrc") + ";").c_str()), 1);
    dlg.DownloadRow(0, 0);
    ASSERT_TRUE(gate->WaitForArrivals(1));
    const std::shared_ptr<lyrictools::LyricDownloadJob> job = dlg.Job();
    ASSERT_NE(job, nullptr);
    dlg.DestroyWindow();
    EXPECT_FALSE(dlg.Downloading());
    EXPECT_EQ(job->wantAnswer.load(), 0);
    EXPECT_TRUE(job->WaitEnded(0)) << "the cancel flag ended the held exchange";
    EXPECT_EQ(job.use_count(), 1) << "the thread has let go of its share";
    gate->Open();
    uitest::Pump();
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(closes, 0);
}

TEST_F(SearchLrcDlgTest, TheLocalAddLinksAKnownFileAndWarnsOfAnUnknownOne) {
    for (const char* name : {"a.lrc", "b.txt"}) std::ofstream(m_lyrics / name) << "x";
    const struct {
        const char* file;
        size_t found;
        size_t boxes;
    } cases[] = {{"a.lrc", 1, 0}, {"b.txt", 1, 1}, {"missing.lrc", 1, 1}, {"", 1, 1}};
    CSearchLrcDlg& dlg = Open();
    int expectedCloses = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        m_neighbours.chosen = *c.file != 0 ? CString((m_lyrics / c.file).string().c_str()) : CString();
        dlg.SendMessage(WM_USER_LINK_CLICKED, 0, 0);
        uitest::Pump();
        EXPECT_EQ(found.size(), c.found);
        EXPECT_EQ(boxes.size(), c.boxes);
        EXPECT_EQ(closes, ++expectedCloses) << "every local add ends with the dialog's close";
    }
    EXPECT_EQ(found[0], std::make_pair(CString((m_lyrics / "a.lrc").string().c_str()), 1));
    EXPECT_EQ(boxes[0], L"未知歌词格式,无法播放!");
    dlg.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    uitest::Pump();
    EXPECT_EQ(closes, expectedCloses + 1);
    EXPECT_TRUE(::IsWindow(dlg.m_hWnd)) << "the tab bar destroys it";
}

// The lyric worker answers each requester on the number the requester gave it: the lyric search's is
// WM_USER + 1995 (the lyric toolbar's, WM_USER + 134, is another window's reply).
TEST_F(SearchLrcDlgTest, ALoadedLyricComesBackOnTheSearchsOwnNumber) {
    CSearchLrcDlg& dlg = Open();
    const CString path((m_lyrics / "a.lrc").string().c_str());
    auto load = std::make_unique<LyricFileLoad>();
    load->path = path;
    load->tag = lyrictools::kLyricTypeLrc;
    ASSERT_EQ(ui::PostOwnedWParam(dlg.m_hWnd, WM_USER + 1995, std::move(load)), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return closes == 1; }));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], std::make_pair(path, 1));
}

// A lyric added from disk, however large, is read and parsed on the lyric manager's worker: when the panel
// hears of it the manager already holds its lines, the search closes only then, and the dialog's own thread
// parsed nothing.
TEST_F(SearchLrcDlgTest, ALyricAddedFromDiskIsParsedOnTheLyricWorkerNotTheDialogs) {
    lyrictest::WriteBigLyric(m_lyrics / "big.lrc");
    const lyrictest::RunningLyricManager manager;
    ASSERT_TRUE(manager.Started());
    std::size_t linesWhenFound = 0;
    uitest::Recorder::Get().On(m_neighbours.panel, WM_USER_LYRIC_FOUND, [&](HWND, WPARAM w, LPARAM l) {
        const std::unique_ptr<CString> path = ui::AdoptPayload<CString>(w);
        found.emplace_back(path != nullptr ? *path : CString(), static_cast<int>(l));
        linesWhenFound = CLyricMgr::Instance()->GetLines().size();
        return LRESULT{0};
    });

    CSearchLrcDlg& dlg = Open();
    const CString path((m_lyrics / "big.lrc").string().c_str());
    m_neighbours.chosen = path;
    dlg.SendMessage(WM_USER_LINK_CLICKED, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return closes == 1; }));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], std::make_pair(path, 1));
    EXPECT_EQ(linesWhenFound, 2u) << "the panel heard of the lyric before it was loaded";
    const std::vector<LyricLine> lines = CLyricMgr::Instance()->GetLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].GetText(), CString(L"second"));
    EXPECT_NE(m_neighbours.songAskedOn.load(), 0u) << "the LRC was not loaded";
    EXPECT_NE(m_neighbours.songAskedOn.load(), GetCurrentThreadId()) << "parsed on the dialog's thread";
}

// The loading picture shows only for a lookup that takes longer than the delay, and goes with the answer.
TEST_F(SearchLrcDlgTest, TheLoadingPictureShowsOnlyAfterTheDelay) {
    auto gate = m_service.MakeGate();
    m_service.On("/getLrcPath.aspx", FakeService::Reply::Ok("LrcPath=http://h/a.lrc;").HoldUntil(gate));
    CSearchLrcDlg& dlg = Open();
    dlg.ShowWindow(SW_SHOW);
    dlg.SetSongAndSearch(L"歌", L"人", L"f.mp3", L"", 0);
    ASSERT_TRUE(gate->WaitForArrivals(1));
    sys::Clock::Advance(kLoadingDelayMs - 1);
    uitest::Pump();
    EXPECT_FALSE(Visible(dlg, kLoading));
    sys::Clock::Advance(1);
    uitest::Pump();
    EXPECT_TRUE(Visible(dlg, kLoading));
    gate->Open();
    ASSERT_TRUE(PumpUntil([&] { return dlg.List().GetItemCount() == 1; }));
    EXPECT_FALSE(Visible(dlg, kLoading));
}

// Enter released searches while the search button is enabled, and only then.
TEST_F(SearchLrcDlgTest, EnterSearchesOnlyWhileTheSearchButtonIsEnabled) {
    m_service.On("/getLrcPath.aspx", FakeService::Reply::Ok("LrcPath=http://h/a.lrc;"));
    CSearchLrcDlg& dlg = Open();
    dlg.SetDlgItemText(kSongEdit, L"歌");
    MSG enter{};
    enter.hwnd = ::GetDlgItem(dlg.m_hWnd, kSongEdit);
    enter.message = WM_KEYUP;
    enter.wParam = VK_RETURN;
    EXPECT_FALSE(dlg.PreTranslateMessage(&enter)) << "disabled until a search has answered";
    EXPECT_TRUE(m_service.Requests().empty());
    dlg.GetDlgItem(kSearch)->EnableWindow(TRUE);
    EXPECT_TRUE(dlg.PreTranslateMessage(&enter));
    EXPECT_FALSE(dlg.GetDlgItem(kSearch)->IsWindowEnabled());
    ASSERT_TRUE(PumpUntil([&] { return dlg.List().GetItemCount() == 1; }));
    EXPECT_EQ(m_service.Requests().size(), 1u);
}
