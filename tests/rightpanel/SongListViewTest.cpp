// The my-songs page's lists over the song store, headless, with real list controls in a plain window, a
// temporary program folder, the trash under a temporary XDG_DATA_HOME and a recording host that answers the
// questions and menus itself: the row cells from records, cutting texts to a width, the refresh and the
// playing row, the song commands' effects on the store, the rows, the current row and song, the badge and the
// list file, and the playlist menu's states.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "karaoke/SongRecord.h"
#include "lyrics/KtvLstFile.h"
#include "platform/base/TextConv.h"
#include "platform/controls/ListView.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/GlobalMemory.h"
#include "platform/ui/Clipboard.h"
#include "rightpanel/SongListView.h"
#include "skin/EditListCtrl.h"
#include "skin/MenuEx.h"
#include "skin/SkinListCtrlEx.h"
#include "tests/common/TestSupport.h"
#include "tests/ui/UiTestSupport.h"

namespace {

namespace fs = std::filesystem;

const CString kDefault(kDefaultPlaylist);
const CString kOther(L"Other");

std::string Utf8(const CString& text) {
    return text::WideToUtf8(text.view());
}

CString Repeat(const wchar_t* unit, int count) {
    CString text;
    for (int i = 0; i < count; ++i) text += unit;
    return text;
}

// A library song of the playlist, its file named in the download folder.
SongInfo Song(const wchar_t* name, const CString& list = kDefault, int state = SONG_STATE_READY,
              int quality = 2) {
    SongInfo song = MakeBlankSong();
    song.name = name;
    song.singer = L"Singer";
    song.media = CString(L"http://media.example/a/") + name + L".mkv";
    song.lyric = CString(L"http://media.example/a/") + name + L".lrc";
    song.flag = SONG_TRACKS_DEFAULT;
    song.tag = kSongTagLibrary;
    song.list = list;
    song.state = state;
    song.quality = quality;
    return song;
}

class RecordingHost : public ISongListHost {
public:
    int AskYesNo(const CString& text, const CString&) override {
        asked.push_back(text);
        return answer;
    }
    void ShowMessage(const CString& text, const CString&, UINT type) override {
        messages.push_back(text);
        types.push_back(type);
    }
    bool IsSongPlaying() override { return playerState == 3; }
    void PlayNextSong() override { calls.push_back("next"); }
    bool ConfirmMixerClosed() override { return mixerClosed; }
    bool IsSongGateOpen() override { return gateOpen; }
    int GetSongPlayerState() override { return playerState; }
    void PlaySelectedSong(int row) override { calls.push_back("play " + std::to_string(row)); }
    void RestartSong(int row) override { calls.push_back("restart " + std::to_string(row)); }
    bool StartSongDownload(int) override { return false; }
    void AddPendingDownload() override { ++badge; }
    void DecreasePendingDownload() override { --badge; }
    void ResetPendingDownloads() override { badge = 0; }
    void IncreasePendingDownloads(int count) override { badge = count; }
    void StartNextQueuedDownload() override { calls.push_back("next download"); }
    void InitGradeModule() override { calls.push_back("grade"); }
    void ResumePendingDownloads() override { calls.push_back("resume"); }
    void EnablePlayerButtons(int count, bool local) override {
        calls.push_back("buttons " + std::to_string(count) + (local ? " local" : ""));
    }
    bool PostRefresh() override {
        ++posts;
        return postRefresh;
    }
    int TrackMenu(CMenu& menu) override {
        tracked.clear();
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
            const UINT id = menu.GetMenuItemID(static_cast<int>(i));
            const bool grey = (menu.GetMenuState(i, MF_BYPOSITION) & MF_GRAYED) != 0;
            tracked.emplace_back(id, grey);
        }
        return menuAnswer;
    }
    void ShowSongInFolder(const CString& path) override { folders.push_back(path); }
    std::vector<CString> ChooseAudioFiles() override { return chosen; }
    void HideSongListControls() override {}
    void ArmEmptyListHint(UINT) override {}
    HWND GetOwnerWindow() override { return nullptr; }

    int answer = 7;
    int playerState = SONG_PLAYER_STOPPED;
    bool mixerClosed = true;
    bool gateOpen = true;
    bool postRefresh = false;
    int posts = 0;
    int badge = 0;
    int menuAnswer = 0;
    std::vector<CString> asked, messages, folders;
    std::vector<UINT> types;
    std::vector<std::string> calls;
    std::vector<std::pair<UINT, bool>> tracked;
    std::vector<CString> chosen;
};

class SongListViewTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        (void)ui::RegisterStandardControls();
        fs::create_directories(Root() / "bin");
        sys::SetExecutablePathOverride(CString((Root() / "bin" / "VexaVirtualCamera").c_str()));
        m_oldXdg = std::getenv("XDG_DATA_HOME") != nullptr ? std::getenv("XDG_DATA_HOME") : "";
        setenv("XDG_DATA_HOME", (m_temp.path() / "xdg").c_str(), 1);
        UserSettings* settings = UserSettings::Instance();
        settings->SetLoggedIn(0);
        settings->Load();
        fs::create_directories(SongFolder());
        fs::create_directories(m_temp.path() / "lyrics");
        settings->SetDownloadSongPath(CString(SongFolder().c_str()));
        settings->SetDownloadLyricPath(CString((m_temp.path() / "lyrics").c_str()));
        CKtvLstFile::Instance()->Clear();

        ASSERT_TRUE(
            m_window.CreateEx(0, uitest::kClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, 0));
        const DWORD style = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL |
                            LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER;
        ASSERT_TRUE(m_songs.Create(style, CRect(100, 0, 400, 300), &m_window, 1220));
        ASSERT_TRUE(m_playlists.Create(style, CRect(0, 0, 100, 300), &m_window, 5000));
        m_view = std::make_unique<CSongListView>(m_songs, m_playlists, m_host);
        m_view->InitMySongs();
        EXPECT_EQ(m_host.calls, (std::vector<std::string>{"grade", "resume"}));
        m_host.calls.clear();
    }
    void TearDown() override {
        m_view.reset();
        m_songs.DestroyWindow();
        m_playlists.DestroyWindow();
        m_window.DestroyWindow();
        UserSettings::Instance()->SetLoggedIn(0);
        if (m_oldXdg.empty()) {
            unsetenv("XDG_DATA_HOME");
        } else {
            setenv("XDG_DATA_HOME", m_oldXdg.c_str(), 1);
        }
        sys::SetExecutablePathOverride(CString());
        uitest::UiTest::TearDown();
    }

    fs::path Root() const { return m_temp.path() / "app"; }
    fs::path SongFolder() const { return m_temp.path() / "songs"; }
    fs::path ListFile() const { return Root() / "Users" / "DeFault" / "HistoryKtvLst.dat"; }

    CSongStore& Store() { return m_view->Store(); }

    // Stores the songs and shows the current playlist.
    std::vector<int> Add(const std::vector<SongInfo>& songs) {
        std::vector<int> keys;
        for (const SongInfo& song : songs) keys.push_back(Store().AddSong(std::make_unique<SongInfo>(song)));
        m_view->OnRefresh();
        return keys;
    }
    // The song's download file, complete.
    fs::path MakeFile(const SongInfo& song) {
        CString path;
        (void)GetSongFilePath(&song, &path);
        std::ofstream(Utf8(path)) << "media";
        return fs::path(Utf8(path));
    }
    std::vector<std::string> RowNames() const {
        std::vector<std::string> names;
        for (int row = 0; row < m_songs.GetItemCount(); ++row)
            names.push_back(Utf8(m_view->RowSong(row)->name));
        return names;
    }
    std::vector<std::string> StoreNames(const CString& list = kDefault) {
        std::vector<std::string> names;
        for (const int key : Store().SongsOf(list)) names.push_back(Utf8(Store().GetSong(key)->name));
        return names;
    }
    void Select(std::initializer_list<int> rows) {
        (void)m_songs.SetItemState(-1, 0, LVIS_SELECTED);
        for (const int row : rows) (void)m_songs.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        if (rows.size() > 0) (void)m_songs.SetSelectionMark(*rows.begin());
    }
    CString Cell(int row, int column) const {
        const CSkinListCell* cell = m_songs.GetCell(row, column);
        return cell != nullptr ? cell->text : CString(L"<none>");
    }
    // The names the list file holds.
    std::vector<std::string> SavedNames() {
        std::vector<std::string> names;
        CKtvLstFile* file = CKtvLstFile::Instance();
        file->Clear();
        if (file->Load(CString(ListFile().c_str())) == 1)
            for (const KtvLstEntry& entry : file->GetEntries())
                names.push_back(Utf8(entry.m_name.ToCString()));
        file->Clear();
        return names;
    }

    testing_support::TempDir m_temp;
    std::string m_oldXdg;
    CWnd m_window;
    CSkinListCtrlEx m_songs;
    CEditListCtrl m_playlists;
    RecordingHost m_host;
    std::unique_ptr<CSongListView> m_view;
};

TEST(SongListCutTest, TextsAreCutToTheirColumnWidths) {
    const wchar_t kHan[] = L"\x6B4C";  // 歌
    struct Case {
        const char* what;
        CString text;
        int limit;
        CString shown;
    } cases[] = {
        {"13 CJK names fit 26", Repeat(kHan, 13), 26, Repeat(kHan, 13)},
        {"14 CJK names lose one", Repeat(kHan, 14), 26, Repeat(kHan, 13) + L"..."},
        {"5 CJK singers keep 4", Repeat(kHan, 5), 8, Repeat(kHan, 4) + L"..."},
        {"8 ASCII singers fit", L"ABCDEFGH", 8, L"ABCDEFGH"},
        {"9 ASCII singers lose one", L"ABCDEFGHI", 8, L"ABCDEFGH..."},
        {"a wide character that passes the limit by one", CString(L"ABCDEFG") + kHan, 8, L"ABCDEFG..."},
        {"a character outside the basic plane counts as two units", CString(L"ABCD") + L"\U0001F600", 7,
         L"ABCD..."},
        {"empty", L"", 8, L""},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8(CutToWidth(c.text, c.limit)), Utf8(c.shown)) << c.what;
}

TEST_F(SongListViewTest, FirstShowingMakesTheListsAndTheMenus) {
    EXPECT_EQ(m_songs.GetColumnCount(), 5);
    EXPECT_EQ(m_songs.GetStyle() & LVS_SINGLESEL, 0u);
    EXPECT_NE(m_songs.GetExtendedStyle() & LVS_EX_SUBITEMIMAGES, 0u);
    EXPECT_EQ(m_playlists.GetColumnCount(), 1);
    EXPECT_FALSE(m_playlists.IsDragReorderEnabled());
    ASSERT_EQ(m_playlists.GetItemCount(), 1);
    EXPECT_EQ(Utf8(m_playlists.GetItemText(0, 0)), Utf8(kDefault));
    ASSERT_NE(m_view->GetSongMenu(), nullptr);
    ASSERT_NE(m_view->GetPlaylistMenu(), nullptr);
    const UINT songItems[] = {ID_SONG_MENU_PLAY,   0, ID_SONG_MENU_DELETE,    ID_SONG_MENU_DELETE_FILES,
                              ID_SONG_MENU_FOLDER, 0, ID_SONG_MENU_COPY_NAME, ID_SONG_MENU_COPY_SINGER};
    ASSERT_EQ(m_view->GetSongMenu()->GetMenuItemCount(), 8u);
    for (int i = 0; i < 8; ++i) {
        if (i == 1) {
            EXPECT_EQ(m_view->GetSongMenu()->GetSubMenu(1)->GetSafeHmenu(),
                      m_view->GetMoveToMenu()->GetSafeHmenu());
        } else {
            EXPECT_EQ(m_view->GetSongMenu()->GetMenuItemID(i), songItems[i]) << i;
        }
    }
    // Only the default playlist exists and it is current: nothing to move to.
    EXPECT_EQ(m_view->GetMoveToMenu()->GetMenuItemCount(), 0u);
    EXPECT_TRUE(Store().IsReady());
}

TEST_F(SongListViewTest, RowCellsComeFromTheRecords) {
    const CString missing = LoadResString(923), loading = LoadResString(895), failed = LoadResString(821);
    struct Case {
        const char* what;
        SongInfo song;
        bool file;
        CString state;
        CString stateTip;
        bool mark;
        CString markTip;
    } cases[] = {
        {"complete: the singer", Song(L"ready"), true, L"Singer", L"Singer", true, LoadResString(868)},
        {"file gone", Song(L"gone"), false, missing, L"", true, LoadResString(868)},
        {"failed though the file exists", Song(L"failed", kDefault, SONG_STATE_FAILED, 3), true, failed, L"",
         true, LoadResString(937)},
        {"downloading", Song(L"one", kDefault, SONG_STATE_DOWNLOADING, 5), false, loading, L"", true,
         LoadResString(730)},
        {"waiting", Song(L"two", kDefault, SONG_STATE_WAITING, 6), false, loading, L"", true,
         LoadResString(730)},
        {"state 5", Song(L"five", kDefault, SONG_STATE_UNUSED, 4), false, loading, L"", true,
         L"\x4F34\x594F"},
        {"interrupted", Song(L"six", kDefault, SONG_STATE_INTERRUPTED, 0), false, loading, L"", false, L""},
        {"no mark for quality 7", Song(L"seven", kDefault, SONG_STATE_READY, 7), true, L"Singer", L"Singer",
         false, L""},
    };
    std::vector<SongInfo> songs;
    for (Case& c : cases) {
        if (c.file) MakeFile(c.song);
        songs.push_back(c.song);
    }
    // An unfinished download of a complete-looking file: its side file says it is not.
    SongInfo partial = Song(L"partial");
    fs::path partialFile = MakeFile(partial);
    std::ofstream(partialFile.string() + ".cfg") << "offset";
    songs.push_back(partial);
    Add(songs);
    ASSERT_EQ(m_songs.GetItemCount(), int(std::size(cases)) + 1);
    for (int row = 0; row < int(std::size(cases)); ++row) {
        const Case& c = cases[row];
        EXPECT_EQ(Utf8(Cell(row, SONG_COLUMN_NAME)), Utf8(c.song.name)) << c.what;
        EXPECT_EQ(Utf8(m_songs.GetCell(row, SONG_COLUMN_NAME)->tip), Utf8(c.song.name)) << c.what;
        EXPECT_EQ(Utf8(Cell(row, SONG_COLUMN_STATE)), Utf8(c.state)) << c.what;
        EXPECT_EQ(Utf8(m_songs.GetCell(row, SONG_COLUMN_STATE)->tip), Utf8(c.stateTip)) << c.what;
        EXPECT_EQ(m_songs.GetCell(row, SONG_COLUMN_QUALITY)->showIcon != FALSE, c.mark) << c.what;
        EXPECT_EQ(Utf8(m_songs.GetCell(row, SONG_COLUMN_QUALITY)->tip), Utf8(c.markTip)) << c.what;
        EXPECT_EQ(Utf8(m_songs.GetCell(row, SONG_COLUMN_PLAY)->tip), Utf8(LoadResString(743))) << c.what;
        EXPECT_TRUE(m_songs.GetCell(row, SONG_COLUMN_DELETE)->showIcon) << c.what;
    }
    EXPECT_EQ(Utf8(Cell(int(std::size(cases)), SONG_COLUMN_STATE)), Utf8(missing)) << "a side file";
}

TEST_F(SongListViewTest, OnlyTheCurrentPlaylistsSongsAreRowsAndTheLongNamesAreCut) {
    SongInfo longName = Song(L"x");
    longName.name = Repeat(L"\x6B4C", 14);
    Add({Song(L"a"), Song(L"b", kOther), longName});
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"a", Utf8(longName.name)}));
    EXPECT_EQ(Utf8(Cell(1, SONG_COLUMN_NAME)), Utf8(Repeat(L"\x6B4C", 13) + L"..."));
    EXPECT_EQ(Utf8(m_songs.GetCell(1, SONG_COLUMN_NAME)->tip), Utf8(longName.name));
    // A new song of another playlist gets no row; one of the shown playlist does.
    m_view->AddSongRow(Song(L"c", kOther));
    m_view->AddSongRow(Song(L"d"));
    EXPECT_EQ(m_songs.GetItemCount(), 3);
}

TEST_F(SongListViewTest, TheRefreshIsCoalescedAndMarksThePlayingSong) {
    const std::vector<int> keys = Add({Song(L"a"), Song(L"b"), Song(L"c")});
    m_host.postRefresh = true;
    m_host.posts = 0;
    m_view->RequestRefresh();
    m_view->RequestRefresh();
    EXPECT_EQ(m_host.posts, 1);
    EXPECT_TRUE(m_view->IsRefreshPending());
    Store().SetCurrentSong(keys[1]);
    m_view->OnRefresh();
    EXPECT_FALSE(m_view->IsRefreshPending());
    EXPECT_FALSE(SongListBusy().load());
    EXPECT_EQ(m_view->GetCurrentRow(), 1);
    for (int column = 0; column < 5; ++column) {
        EXPECT_TRUE(m_songs.GetCell(1, column)->playing) << column;
        EXPECT_FALSE(m_songs.GetCell(0, column)->playing) << column;
    }
    EXPECT_NE(m_songs.GetItemState(1, LVIS_SELECTED), 0u);
    // The current song of another playlist leaves the current row alone; a vanished one gives the row count.
    Store().GetSong(keys[1])->media = L"http://elsewhere/b.mkv";
    m_view->OnRefresh();
    EXPECT_EQ(m_view->GetCurrentRow(), 1) << "the record changed under the row, which is rebuilt from it";
}

TEST_F(SongListViewTest, ThePlayAndDeletePicturesActOnTheClickedRow) {
    Add({Song(L"a"), Song(L"b")});
    struct Case {
        const char* what;
        int state;
        bool mixer;
        bool gate;
        std::vector<std::string> calls;
    } cases[] = {
        {"stopped: plays", SONG_PLAYER_STOPPED, true, true, {"play 1"}},
        {"playing: restarts", 3, true, true, {"restart 1"}},
        {"the mixer question says no", SONG_PLAYER_STOPPED, false, true, {}},
        {"the gate is shut", SONG_PLAYER_STOPPED, true, false, {}},
    };
    for (const Case& c : cases) {
        m_host.calls.clear();
        m_host.playerState = c.state;
        m_host.mixerClosed = c.mixer;
        m_host.gateOpen = c.gate;
        m_view->OnSongListClick(1, SONG_COLUMN_PLAY);
        EXPECT_EQ(m_host.calls, c.calls) << c.what;
    }
    m_host.calls.clear();
    m_view->OnSongListClick(-1, SONG_COLUMN_PLAY);
    m_view->OnSongListClick(0, SONG_COLUMN_NAME);
    EXPECT_TRUE(m_host.calls.empty());
    Select({0});
    m_view->OnSongListClick(0, SONG_COLUMN_DELETE);
    EXPECT_EQ(RowNames(), std::vector<std::string>{"b"});
    EXPECT_EQ(StoreNames(), std::vector<std::string>{"b"});
}

TEST_F(SongListViewTest, DeletingRowsShiftsTheCurrentRowCountsTheBadgeAndSaves) {
    Add({Song(L"a", kDefault, SONG_STATE_DOWNLOADING), Song(L"b", kDefault, SONG_STATE_WAITING), Song(L"c"),
         Song(L"d"), Song(L"e"), Song(L"f")});
    m_host.badge = 5;
    m_view->SetCurrentRow(4);
    Select({0, 1, 2});
    m_view->DeleteSelectedSongs(false);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"d", "e", "f"}));
    EXPECT_EQ(m_view->GetCurrentRow(), 1) << "three rows above it went";
    EXPECT_EQ(m_host.badge, 3) << "one downloading and one waiting song";
    EXPECT_EQ(m_host.calls, std::vector<std::string>{"next download"});
    EXPECT_EQ(SavedNames(), (std::vector<std::string>{"d", "e", "f"}));
    EXPECT_NE(m_songs.GetItemState(1, LVIS_SELECTED), 0u) << "the current row is selected again";
    // Rows below the current one leave it; deleting the current row clears it; the last row enables nothing.
    Select({2});
    m_view->DeleteSelectedSongs(false);
    EXPECT_EQ(m_view->GetCurrentRow(), 1);
    Select({1});
    m_view->DeleteSelectedSongs(false);
    EXPECT_EQ(m_view->GetCurrentRow(), -1);
    m_host.calls.clear();
    Select({0});
    m_view->DeleteSelectedSongs(false);
    EXPECT_EQ(m_host.calls, std::vector<std::string>{"buttons 0"});
    EXPECT_TRUE(SavedNames().empty());
}

TEST_F(SongListViewTest, DeletingWithFilesTrashesThemAndRefusesASongBeingDownloaded) {
    SongInfo done = Song(L"done");
    const fs::path file = MakeFile(done);
    const fs::path lyric = fs::path(Utf8(MakeSongLyricFilePath(done)));
    std::ofstream(lyric) << "lyric";
    Add({done, Song(L"loading", kDefault, SONG_STATE_DOWNLOADING), Song(L"later")});
    Select({0, 1, 2});
    m_view->DeleteSelectedSongs(true);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(lyric));
    const fs::path trash = m_temp.path() / "xdg" / "Trash" / "files";
    EXPECT_TRUE(fs::exists(trash / file.filename()));
    EXPECT_TRUE(fs::exists(trash / lyric.filename()));
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(Utf8(m_host.messages[0]), Utf8(CString(L"loading : ") + LoadResString(4171)));
    EXPECT_EQ(m_host.types[0], 48u);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"loading", "later"})) << "the refusal stops the loop";
    EXPECT_EQ(m_songs.GetItemState(0, LVIS_SELECTED), 0u);
    EXPECT_EQ(SavedNames(), (std::vector<std::string>{"loading", "later"})) << "still saved";
    EXPECT_FALSE(SongListBusy().load());
}

TEST_F(SongListViewTest, TheSongThatPlaysKeepsItsFilesAndALocalSongOnlyItsOwn) {
    SongInfo local = MakeBlankSong();
    local.name = L"mine.mp3";
    local.singer = LoadResString(864);
    const fs::path own = m_temp.path() / "mine.mp3";
    std::ofstream(own) << "audio";
    local.media = CString(own.c_str());
    local.lyric = CString((m_temp.path() / "mine.lrc").c_str());
    local.state = SONG_STATE_LOCAL;
    local.list = kDefault;
    const std::vector<int> keys = Add({local, Song(L"playing")});
    MakeFile(Song(L"playing"));
    Store().SetCurrentSong(keys[1]);
    m_host.playerState = 3;
    Select({1});
    m_view->DeleteSelectedSongs(true);
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(Utf8(m_host.messages[0]), Utf8(CString(L"playing:") + LoadResString(4172)));
    EXPECT_EQ(m_songs.GetItemCount(), 2);
    Select({0});
    m_view->DeleteSelectedSongs(true);
    EXPECT_FALSE(fs::exists(own));
    EXPECT_EQ(RowNames(), std::vector<std::string>{"playing"});
}

TEST_F(SongListViewTest, ADeletedCurrentSongIsClearedAndItsPlaylistDeletionToo) {
    const std::vector<int> keys = Add({Song(L"a"), Song(L"b"), Song(L"c", kOther)});
    Store().SetCurrentSong(keys[1]);
    Select({1});
    m_view->DeleteSelectedSongs(false);
    EXPECT_EQ(Store().GetCurrentSong(), nullptr);
    // A playlist deleted with its songs takes the current song with it.
    Store().NewPlaylist();
    Store().SelectPlaylist(0);
    m_host.answer = 6;
    Store().SetCurrentSong(keys[2]);
    ASSERT_NE(Store().GetCurrentSong(), nullptr);
    Store().GetSong(keys[2])->list = Store().GetPlaylists()[1];
    Store().DeletePlaylist(1);
    EXPECT_EQ(Store().GetCurrentSong(), nullptr);
}

TEST_F(SongListViewTest, MovingUpAndDownExchangesTheRecordsAndStopsAtTheEnds) {
    const std::vector<int> keys = Add({Song(L"a"), Song(L"b"), Song(L"c")});
    Store().GetSong(keys[0])->playCount = 4;
    Store().SetCurrentSong(keys[0]);
    m_view->SetCurrentRow(0);
    Select({0});
    m_view->OnMoveSongUp();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"a", "b", "c"})) << "the first row stays";
    Select({2});
    m_view->OnMoveSongDown();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"a", "b", "c"})) << "the last row stays";
    Select({0});
    m_view->OnMoveSongDown();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(StoreNames(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(m_view->GetCurrentRow(), 1);
    ASSERT_NE(Store().GetCurrentSong(), nullptr);
    EXPECT_EQ(Utf8(Store().GetCurrentSong()->name), "a") << "the current song follows its record";
    EXPECT_EQ(Store().GetCurrentSong()->playCount, 4);
    EXPECT_NE(m_songs.GetItemState(1, LVIS_SELECTED), 0u);
    EXPECT_EQ(m_songs.GetItemState(0, LVIS_SELECTED), 0u);
    Select({2});
    m_view->OnMoveSongUp();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(StoreNames(), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(m_view->GetCurrentRow(), 2);
}

TEST_F(SongListViewTest, ADraggedRowRotatesTheStoreAndSaves) {
    const std::vector<int> keys = Add({Song(L"a"), Song(L"x", kOther), Song(L"b"), Song(L"c"), Song(L"d")});
    Store().GetSong(keys[2])->playCount = 7;
    Store().SetCurrentSong(keys[2]);
    struct Case {
        int from, to;
        std::vector<std::string> order;
    } cases[] = {
        {0, 2, {"b", "c", "a", "d"}},
        {3, 0, {"d", "b", "c", "a"}},
        {1, 1, {"d", "b", "c", "a"}},
    };
    for (const Case& c : cases) {
        // The list moves the rows itself before it tells the panel.
        int row = c.from;
        while (row < c.to) row = m_songs.MoveItem(row, FALSE);
        while (row > c.to) row = m_songs.MoveItem(row, TRUE);
        m_view->OnSongRowsDragged(c.to, c.from);
        EXPECT_EQ(RowNames(), c.order) << c.from << " to " << c.to;
        EXPECT_EQ(StoreNames(), c.order) << c.from << " to " << c.to;
        EXPECT_EQ(StoreNames(kOther), std::vector<std::string>{"x"});
        ASSERT_NE(Store().GetCurrentSong(), nullptr);
        EXPECT_EQ(Utf8(Store().GetCurrentSong()->name), "b");
        EXPECT_EQ(Store().GetCurrentSong()->playCount, 7);
        EXPECT_EQ(Utf8(m_view->RowSong(m_view->GetCurrentRow())->name), "b");
    }
    std::vector<std::string> saved = SavedNames();
    saved.erase(std::find(saved.begin(), saved.end(), "x"));
    EXPECT_EQ(saved, (std::vector<std::string>{"d", "b", "c", "a"}));
}

TEST_F(SongListViewTest, MovingToAPlaylistRemovesTheRowsAndSavesNothingAtOnce) {
    ASSERT_TRUE(Store().NewPlaylist());
    Store().SelectPlaylist(0);
    const CString target = Store().GetPlaylists()[1];
    const std::vector<int> keys = Add({Song(L"a"), Song(L"b"), Song(L"c")});
    (void)Store().SaveSongLists();
    Store().SetCurrentSong(keys[1]);
    ASSERT_EQ(m_view->GetMoveToMenu()->GetMenuItemCount(), 1u);
    EXPECT_EQ(m_view->GetMoveToMenu()->GetMenuItemID(0), 2u);
    Select({1, 2});
    m_host.menuAnswer = 2;
    m_view->OnSongListRightClick(1);
    EXPECT_EQ(RowNames(), std::vector<std::string>{"a"});
    EXPECT_EQ(StoreNames(target), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(Utf8(Store().GetCurrentSong()->list), Utf8(target)) << "the current song moved with its record";
    CKtvLstFile* file = CKtvLstFile::Instance();
    ASSERT_EQ(file->Load(CString(ListFile().c_str())), 1);
    for (const KtvLstEntry& entry : file->GetEntries())
        EXPECT_EQ(Utf8(entry.m_list.ToCString()), Utf8(kDefault));
    file->Clear();
    (void)Store().SaveSongLists();
    ASSERT_EQ(file->Load(CString(ListFile().c_str())), 1);
    EXPECT_EQ(Utf8(file->GetEntries()[2].m_list.ToCString()), Utf8(target));
    file->Clear();
}

TEST_F(SongListViewTest, TheSongMenuNeedsARowAndCarriesOutItsCommand) {
    Add({Song(L"a")});
    m_host.menuAnswer = ID_SONG_MENU_PLAY;
    m_view->OnSongListRightClick(-1);
    EXPECT_TRUE(m_host.tracked.empty());
    Select({0});
    m_view->OnSongListRightClick(0);
    EXPECT_EQ(m_host.tracked.size(), 8u);
    EXPECT_EQ(m_host.calls, std::vector<std::string>{"play 0"});
    EXPECT_EQ(m_view->GetPickedRow(), 0);
}

TEST_F(SongListViewTest, CopyingTakesTheNameWithoutAnAudioExtensionOrTheSinger) {
    struct Case {
        const wchar_t* name;
        int kind;
        const char* copied;
    } cases[] = {
        {L"song.mp3", 0, "song"}, {L"song.FLAC", 0, "song"},  {L"notes.txt", 0, "notes.txt"},
        {L"plain", 0, "plain"},   {L"song.mp3", 1, "Singer"},
    };
    for (const Case& c : cases) {
        m_view->ResetForUser();
        m_view->InitMySongs();
        Add({Song(c.name)});
        Select({0});
        m_view->CopySongText(c.kind);
        ASSERT_TRUE(OpenClipboard(nullptr));
        const HANDLE data = GetClipboardData(CF_UNICODETEXT);
        std::string copied;
        if (data != nullptr) {
            copied = Utf8(CString(static_cast<const wchar_t*>(GlobalLock(data))));
            GlobalUnlock(data);
        }
        CloseClipboard();
        EXPECT_EQ(copied, c.copied) << Utf8(CString(c.name)) << " kind " << c.kind;
    }
}

TEST_F(SongListViewTest, TheFolderOpensOnlyForACompleteFile) {
    SongInfo done = Song(L"done"), partial = Song(L"partial");
    const fs::path file = MakeFile(done);
    std::ofstream(MakeFile(partial).string() + ".cfg") << "offset";
    Add({done, partial});
    Select({1});
    m_view->OpenSongFolder();
    EXPECT_TRUE(m_host.folders.empty());
    Select({0});
    m_view->OpenSongFolder();
    ASSERT_EQ(m_host.folders.size(), 1u);
    EXPECT_EQ(Utf8(m_host.folders[0]), file.string());
}

TEST_F(SongListViewTest, ClearingThePlaylistAsksAndResetsTheBadgeToTheOtherPendingSongs) {
    Add({Song(L"a", kDefault, SONG_STATE_WAITING), Song(L"b"), Song(L"c", kOther, SONG_STATE_WAITING)});
    m_host.badge = 2;
    m_view->OnClearPlaylist();
    ASSERT_EQ(m_host.asked.size(), 1u);
    EXPECT_EQ(Utf8(m_host.asked[0]), Utf8(LoadResString(824)));
    EXPECT_EQ(m_songs.GetItemCount(), 2) << "No keeps every row";
    m_host.answer = 6;
    m_view->OnClearPlaylist();
    EXPECT_EQ(m_songs.GetItemCount(), 0);
    EXPECT_TRUE(StoreNames().empty());
    EXPECT_EQ(StoreNames(kOther), std::vector<std::string>{"c"});
    EXPECT_EQ(m_host.badge, 1);
    EXPECT_EQ(m_view->GetCurrentRow(), -1);
    EXPECT_EQ(SavedNames(), std::vector<std::string>{"c"});
    // An empty list asks nothing.
    m_view->OnClearPlaylist();
    EXPECT_EQ(m_host.asked.size(), 2u);
}

TEST_F(SongListViewTest, ThePlaylistMenuGreysWhatTheRowCannotDo) {
    ASSERT_TRUE(Store().NewPlaylist());
    struct Case {
        int row;
        bool play, remove, rename;
    } cases[] = {{-1, false, false, false}, {0, true, false, false}, {1, true, true, true}};
    for (const Case& c : cases) {
        m_view->OnPlaylistRightClick(c.row);
        ASSERT_EQ(m_host.tracked.size(), 4u) << c.row;
        const std::pair<UINT, bool> expected[] = {{ID_PLAYLIST_MENU_PLAY, !c.play},
                                                  {ID_PLAYLIST_MENU_NEW, false},
                                                  {ID_PLAYLIST_MENU_DELETE, !c.remove},
                                                  {ID_PLAYLIST_MENU_RENAME, !c.rename}};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(m_host.tracked[i], expected[i]) << "row " << c.row << " item " << i;
        if (c.row >= 0) {
            EXPECT_EQ(Store().GetSelectedPlaylist(), c.row) << "the right-click switches to the row";
        }
    }
}

TEST_F(SongListViewTest, PlaylistCommandsThroughTheMenu) {
    Add({Song(L"a")});
    // New: the list gets the row and the songs' list empties.
    m_host.menuAnswer = ID_PLAYLIST_MENU_NEW;
    m_view->OnPlaylistRightClick(0);
    ASSERT_EQ(m_playlists.GetItemCount(), 2);
    EXPECT_EQ(Utf8(Store().GetCurrentPlaylist()), Utf8(Store().GetPlaylists()[1]));
    EXPECT_EQ(m_songs.GetItemCount(), 0);
    EXPECT_EQ(m_view->GetMoveToMenu()->GetMenuItemCount(), 1u);
    // Play on the default playlist while nothing plays: it is shown and its first song starts.
    m_host.menuAnswer = ID_PLAYLIST_MENU_PLAY;
    m_view->OnPlaylistRightClick(0);
    EXPECT_EQ(RowNames(), std::vector<std::string>{"a"});
    EXPECT_EQ(m_host.calls, std::vector<std::string>{"next"});
    EXPECT_EQ(m_view->GetCurrentRow(), -1);
    // Delete the empty second playlist: nothing asked, the row goes.
    m_host.menuAnswer = ID_PLAYLIST_MENU_DELETE;
    m_view->OnPlaylistRightClick(1);
    EXPECT_TRUE(m_host.asked.empty());
    EXPECT_EQ(m_playlists.GetItemCount(), 1);
    EXPECT_EQ(m_view->GetMoveToMenu()->GetMenuItemCount(), 0u);
}

TEST_F(SongListViewTest, ARenamedPlaylistTakesItsRowsAlongAndARefusedNameGoesBack) {
    ASSERT_TRUE(Store().NewPlaylist());
    ASSERT_TRUE(Store().NewPlaylist());
    const CString second = Store().GetPlaylists()[1];
    Store().SelectPlaylist(1);
    Add({Song(L"a", second)});
    m_view->OnPlaylistEdited(L"Party", true);
    EXPECT_EQ(Utf8(Store().GetCurrentPlaylist()), "Party");
    EXPECT_EQ(Utf8(m_view->RowSong(0)->list), "Party");
    EXPECT_EQ(StoreNames(L"Party"), std::vector<std::string>{"a"});
    EXPECT_EQ(Utf8(m_playlists.GetItemText(1, 0)), "Party");
    // The control showed the refused name already; the row gets the kept name back.
    m_playlists.SetItemText(1, 0, Store().GetPlaylists()[2].GetString());
    m_view->OnPlaylistEdited(Store().GetPlaylists()[2], true);
    EXPECT_EQ(Utf8(m_playlists.GetItemText(1, 0)), "Party");
    // Enter on a row switches to it.
    m_view->OnPlaylistEdited(kDefault, false);
    EXPECT_EQ(Utf8(Store().GetCurrentPlaylist()), Utf8(kDefault));
    EXPECT_EQ(m_songs.GetItemCount(), 0);
}

TEST_F(SongListViewTest, AClickOnAPlaylistShowsItsSongs) {
    ASSERT_TRUE(Store().NewPlaylist());
    Store().SelectPlaylist(0);
    Add({Song(L"a"), Song(L"b", Store().GetPlaylists()[1])});
    m_view->OnPlaylistClick(1);
    EXPECT_EQ(RowNames(), std::vector<std::string>{"b"});
    EXPECT_EQ(m_view->GetMoveToMenu()->GetMenuItemCount(), 1u);
    EXPECT_EQ(m_view->GetMoveToMenu()->GetMenuItemID(0), 1u);
    m_view->OnPlaylistClick(-1);
    EXPECT_EQ(RowNames(), std::vector<std::string>{"b"});
}

TEST_F(SongListViewTest, AddedLocalSongsGetTheirRowsAndTheDialogsLimitLeavesTheListUnsaved) {
    std::vector<CString> files;
    for (const char* name : {"one.mp3", "two.mp3", "three.mp3"}) {
        const fs::path file = m_temp.path() / name;
        std::ofstream(file) << "audio";
        files.emplace_back(file.c_str());
    }
    // A single file through the common entry gets its row at once.
    EXPECT_EQ(m_view->AddToMySongs(files[0], 1), CSongStore::AddResult::Added);
    EXPECT_EQ(RowNames(), std::vector<std::string>{"one.mp3"});
    // 199 songs, then three chosen files: one is added and shown, the limit stops the rest and nothing is
    // saved at that moment.
    std::vector<SongInfo> songs;
    for (int i = 0; i < 198; ++i) songs.push_back(Song(std::to_wstring(i).c_str()));
    Add(songs);
    ASSERT_EQ(m_songs.GetItemCount(), 199);
    m_host.chosen = {files[1], files[2], files[0]};
    m_view->OnAddLocalSongs();
    EXPECT_EQ(m_songs.GetItemCount(), 200);
    EXPECT_EQ(Utf8(m_view->RowSong(199)->name), "two.mp3");
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(Utf8(m_host.messages[0]), Utf8(LoadResString(996)));
    EXPECT_FALSE(fs::exists(ListFile()));
    // A cancelled dialog still saves.
    m_host.chosen.clear();
    m_view->OnAddLocalSongs();
    EXPECT_EQ(SavedNames().size(), 200u);
}

}  // namespace

// The download queue reaches the rows through the list: the status column and the state of a row's copy.
TEST_F(SongListViewTest, TheQueueReachesTheRowThatShowsTheSong) {
    SongInfo other = Song(L"same");
    other.quality = 3;
    other.media = L"http://media.example/a/same-scoring.mkv";
    Add({Song(L"a", kDefault, SONG_STATE_WAITING), Song(L"same", kDefault, SONG_STATE_WAITING), other});
    ISongRowView& rows = *m_view;
    const CString text(L"progress");
    struct Case {
        const char* what;
        CString media;
        int state;
        int row;        // the row that shows text, -1 none
        int copyState;  // the row's copy's state afterwards
    } cases[] = {
        {"the row of that media takes text and state", Song(L"a").media, SONG_STATE_READY, 0,
         SONG_STATE_READY},
        {"a negative state leaves the copy's state", Song(L"same").media, -1, 1, SONG_STATE_WAITING},
        {"the media text is matched exactly", L"HTTP://MEDIA.EXAMPLE/A/SAME.MKV", SONG_STATE_FAILED, -1,
         SONG_STATE_WAITING},
    };
    for (const Case& c : cases) {
        for (int row = 0; row < 3; ++row) (void)m_songs.SetItemText(row, SONG_COLUMN_STATE, L"before");
        rows.SetRowStatus(c.media, text, c.state);
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(Utf8(Cell(row, SONG_COLUMN_STATE)), row == c.row ? "progress" : "before")
                << c.what << ", row " << row;
        }
        if (c.row >= 0) {
            EXPECT_EQ(m_view->RowSong(c.row)->state, c.copyState) << c.what;
        }
    }
    EXPECT_EQ(m_view->RowSong(1)->state, SONG_STATE_WAITING);

    // The state goes to the row of the same name, singer (without case), tracks and quality only.
    SongInfo started = Song(L"SAME", kDefault, SONG_STATE_DOWNLOADING, 3);
    started.singer = L"singer";
    rows.SetRowState(started);
    EXPECT_EQ(m_view->RowSong(1)->state, SONG_STATE_WAITING) << "another quality";
    EXPECT_EQ(m_view->RowSong(2)->state, SONG_STATE_DOWNLOADING);
    started.flag = SONG_TRACKS_DEFAULT + 1;
    started.state = SONG_STATE_FAILED;
    rows.SetRowState(started);
    EXPECT_EQ(m_view->RowSong(2)->state, SONG_STATE_DOWNLOADING) << "other tracks";

    // The playing row is the current row; without one nothing shows the text.
    rows.SetPlayingRow(-1);
    rows.SetCurrentRowStatus(L"nowhere");
    for (int row = 0; row < 3; ++row) {
        EXPECT_NE(Utf8(Cell(row, SONG_COLUMN_STATE)), "nowhere");
    }
    rows.SetPlayingRow(2);
    EXPECT_EQ(m_view->GetCurrentRow(), 2);
    rows.SetCurrentRowStatus(L"current");
    EXPECT_EQ(Utf8(Cell(2, SONG_COLUMN_STATE)), "current");
    SongInfo relinked = *m_view->RowSong(2);
    relinked.lyric = L"/lyrics/found.lrc";
    rows.UpdatePlayingRow(relinked);
    EXPECT_EQ(Utf8(m_view->RowSong(2)->lyric), "/lyrics/found.lrc");
    EXPECT_EQ(Utf8(m_view->RowSong(1)->lyric), Utf8(Song(L"same").lyric));

    SongListBusy().store(true);
    EXPECT_TRUE(rows.IsListBusy());
    SongListBusy().store(false);
    EXPECT_FALSE(rows.IsListBusy());
}

// A download that started reaches the row's copy, so the row refuses to lose its files while it runs.
TEST_F(SongListViewTest, ARowWhoseDownloadStartedRefusesDeletionWithFiles) {
    Add({Song(L"a", kDefault, SONG_STATE_WAITING)});
    SongInfo running = Song(L"a", kDefault, SONG_STATE_DOWNLOADING);
    static_cast<ISongRowView&>(*m_view).SetRowState(running);
    Select({0});
    m_view->DeleteSelectedSongs(true);
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(Utf8(m_host.messages[0]), Utf8(CString(L"a : ") + LoadResString(4171)));
    EXPECT_EQ(RowNames(), std::vector<std::string>{"a"});
}
