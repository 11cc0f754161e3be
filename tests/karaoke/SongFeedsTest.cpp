// The panel's lyric and score feeds: the desktop lyrics fed from an LRC file through the lyric manager at
// each position (the slogan at the start, the title page long before the first line, the lines with "Vexa"
// shown as "ZAQOVI"), the video overlays as the grade view receives them (title page, countdown, single and
// two-line lyric, the line mode repaired), the scoring callbacks' gates, one total score and both reports
// after the last row, and the result during the score phase. The frames the grade-view module draws are
// saved as PNG with the skin renders.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/UserSettings.h"
#include "interfaces/IGradeModule.h"
#include "interfaces/SoundParts.h"
#include "karaoke/AbsentSongSessionHost.h"
#include "karaoke/SongFeeds.h"
#include "karaoke/SongPlayState.h"
#include "lyrics/LyricMgr.h"
#include "lyrics/SongInfo.h"
#include "platform/base/TextConv.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageView.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/Module.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/GradeViewModule.h"
#include "tests/common/MarkingGradeView.h"
#include "tests/common/NullSoundModuleManager.h"
#include "tests/common/NullSoundParts.h"
#include "tests/common/TestSupport.h"
#include "video/VideoFrame.h"

namespace fs = std::filesystem;
using testing_support::MarkingGradeView;

namespace {

// A sound-module manager with no parts, which a test owns.
class SoundManager final : public testing_support::NullSoundModuleManager {};

// A song player whose position the test sets; records the start-up calls the panel makes.
class PositionPlayer final : public testing_support::NullPlayerBase {
public:
    // Seconds into the song. The feeds read it through the global player pointer, so a test moves
    // through the song by assigning it before a tick.
    double position = 0.0;
    std::vector<std::string> calls;

    double GetLength() override { return 240.0; }
    double GetPosition() override { return position; }
    void SetPause(bool on) override { calls.push_back(on ? "SetPause(1)" : "SetPause(0)"); }
    void SetInitialState(int state) override {
        calls.push_back("SetInitialState(" + std::to_string(state) + ")");
    }
};

// A null pointer becomes "<null>", so an expected call tells a missing text from an empty one.
std::string Utf8(const wchar_t* text) {
    return text != nullptr ? CString(text).ToUtf8() : std::string("<null>");
}
// The grade view takes UTF-16 text while the desktop window takes wchar_t, which need not be 16
// bits wide. The text is widened first, and both overloads end in the same UTF-8 form.
std::string Utf8(const char16_t* text) {
    return text != nullptr ? CString(text::Utf16ToWide(text).c_str()).ToUtf8() : std::string("<null>");
}

// Turns the calls that draw or change the window into text in the order they arrive, so a test
// compares one list and catches missing, extra and swapped calls alike.
class FakeDesk final : public IDeskLyricsView {
public:
    bool Exists() override { return exists; }
    void ShowSlogan() override { calls.push_back("ShowSlogan"); }
    void SetDirty(int dirty) override { calls.push_back("SetDirty(" + std::to_string(dirty) + ")"); }
    // The start time is cut to whole seconds: a first line at 10.0 s is recorded as 10, and a
    // scoring row that starts at 8000 ms as 8.
    void SetSongInfo(const wchar_t* title, const wchar_t* singer, const wchar_t* firstLine,
                     float first) override {
        calls.push_back("SetSongInfo(" + Utf8(title) + "|" + Utf8(singer) + "|" + Utf8(firstLine) + "|" +
                        std::to_string(int(first)) + ")");
    }
    // The two unnamed values are dropped. Progress goes into its own list because it is a
    // fraction, which the tests check by its sign and not by its exact text.
    void DrawLyric(const wchar_t* line, const wchar_t* next, float, float progress, int index, int hasNext,
                   int, int source) override {
        calls.push_back("DrawLyric(" + Utf8(line) + "|" + Utf8(next) + "|" + std::to_string(index) + "|" +
                        std::to_string(hasNext) + "|" + std::to_string(source) + ")");
        progresses.push_back(progress);
    }
    // The pointers are checked here rather than recorded, since their values differ from run to
    // run. The row alone goes into the call text.
    void DrawScoringLyric(const SongGradeData* song, const LineGradeRecord* grade, float, int row) override {
        calls.push_back("DrawScoringLyric(" + std::to_string(row) + ")");
        EXPECT_NE(song, nullptr);
        EXPECT_NE(grade, nullptr);
    }
    void ResetSongInfo() override { calls.push_back("ResetSongInfo"); }
    bool IsDoubleLine() override { return doubleLine; }
    // Records the request and leaves doubleLine as it is, so IsDoubleLine answers the same before
    // and after.
    void ToggleDoubleLine(int show) override {
        calls.push_back("ToggleDoubleLine(" + std::to_string(show) + ")");
    }
    // Counts the request but leaves exists true, as a posted close leaves a window standing until
    // its message is handled. The test clears exists itself to play the later moment when the
    // window is gone.
    void PostClose() override { ++closes; }

    bool exists = true;
    int closes = 0;
    bool doubleLine = false;
    std::vector<std::string> calls;
    std::vector<float> progresses;
};

class FakeToolbar final : public ILyricToolbarView {
public:
    bool Exists() override { return true; }
    bool IsVisible() override { return true; }
    // The five flags are joined without separators, so "11011" means that the third button alone
    // is disabled.
    void EnableButtons(int a, int b, int c, int d, int e) override {
        calls.push_back(std::to_string(a) + std::to_string(b) + std::to_string(c) + std::to_string(d) +
                        std::to_string(e));
    }
    void SetLocalLyricButtonState(int state) override { calls.push_back("local " + std::to_string(state)); }
    std::vector<std::string> calls;
};

// The session's host too, whose lyric windows and grade-view owner the feeds ask directly.
class FeedHost final : public ISongFeedHost, public CAbsentSongSessionHost {
public:
    // Hands out the member itself, so a test that changes the song's name, quality or paths is
    // seen at the next call.
    const SongInfo* GetCurrentSong() override { return hasSong ? &song : nullptr; }
    CString GetSongName() override { return song.name; }
    CString GetSingerName() override { return song.singer; }
    IDeskLyricsView& DeskLyrics() override { return desk; }
    ILyricToolbarView& LyricToolbar() override { return toolbar; }
    // Records the request and starts no real timer. The tests play the ticks by calling
    // OnLyricTimer themselves.
    void ArmTimer(UINT_PTR id, UINT ms) override {
        timers.push_back("arm " + std::to_string(id) + " " + std::to_string(ms));
    }
    void KillTimer(UINT_PTR id) override { timers.push_back("kill " + std::to_string(id)); }
    // Joins the five part scores, the total and the name with commas, as in
    // "90,80,70,60,2,850,A&Mark=100". The name is kept exactly as it was received, which shows
    // that it reaches the render panel without form encoding.
    void WriteTotalGrade(const std::int32_t sub[5], int score, const std::string& name) override {
        std::string text;
        for (int i = 0; i < 5; ++i) text += std::to_string(sub[i]) + ",";
        totals.push_back(text + std::to_string(score) + "," + name);
    }
    // Takes ownership of the form and frees it on return, so its text is copied into the record
    // first. Returning true reports the task as accepted.
    bool PostReportTask(int code, std::unique_ptr<CString> form) override {
        reports.push_back(std::to_string(code) + ":" + form->ToUtf8());
        return true;
    }
    int GetGradeViewUserOwner() override { return userOwner; }
    bool LyricSearchExists() override { return true; }
    void CloseLyricSearch() override { ++searchCloses; }
    int ShowMessage(bool, const CString&, const CString&, UINT) override { return 0; }

    bool hasSong = true;
    SongInfo song;
    FakeDesk desk;
    FakeToolbar toolbar;
    int searchCloses = 0;
    int userOwner = 0;
    std::vector<std::string> timers;
    std::vector<std::string> totals;
    std::vector<std::string> reports;
};

// Records what the feeds ask of the grade view and, when a drawing view is given, lets it draw.
class RecordingGradeView final : public IGradeView {
public:
    // The drawer is borrowed and has to outlive this object. With none given, the drawing calls
    // are recorded and return 0.
    explicit RecordingGradeView(IGradeView* drawer = nullptr) : m_drawer(drawer) {}
    int Init() override { return m_drawer ? m_drawer->Init() : 0; }
    int SetPitchData(const SongGradeData* data) override {
        return m_drawer ? m_drawer->SetPitchData(data) : 0;
    }
    // The row is read while the call runs, because the record belongs to the caller and may change
    // afterwards. A null record is not allowed here.
    int DrawScoreView(const LineGradeRecord* record, const GradeImage* s, GradeImage* t, int type) override {
        calls.push_back("DrawScoreView(" + std::to_string(record->row) + ")");
        return m_drawer ? m_drawer->DrawScoreView(record, s, t, type) : 0;
    }
    // The total and the percentage are cut to whole numbers for the text, so a total of 850.0 with
    // 37 percent and value 12 reads "DrawResult(850,37,12)".
    int DrawResult(const SongGradeRecord* record, const GradeImage* s, GradeImage* t, int mode,
                   double percent, int value, const char16_t* text, int flags) override {
        calls.push_back("DrawResult(" + std::to_string(int(record->total)) + "," +
                        std::to_string(int(percent)) + "," + std::to_string(value) + ")");
        return m_drawer ? m_drawer->DrawResult(record, s, t, mode, percent, value, text, flags) : 0;
    }
    int DrawSongInfo(const char16_t* song, const char16_t* singer, const char16_t* cover, const GradeImage* s,
                     GradeImage* t, int scored) override {
        calls.push_back("DrawSongInfo(" + Utf8(song) + "|" + Utf8(singer) + "|" + Utf8(cover) + "|" +
                        std::to_string(scored) + ")");
        return m_drawer ? m_drawer->DrawSongInfo(song, singer, cover, s, t, scored) : 0;
    }
    // Only the two main lines go into the text. The index, progress, labels and parts are passed
    // on to the drawer unrecorded.
    int DrawDoubleLineLyric(const char16_t* t1, const char16_t* t2, int i1, double p1, double p2,
                            const GradeImage* s, GradeImage* t, const char16_t* l1, const char16_t* l2,
                            int part1, int part2) override {
        calls.push_back("DrawDoubleLineLyric(" + Utf8(t1) + "|" + Utf8(t2) + ")");
        return m_drawer ? m_drawer->DrawDoubleLineLyric(t1, t2, i1, p1, p2, s, t, l1, l2, part1, part2) : 0;
    }
    int DrawSingleLineLyric(const char16_t* line, const char16_t* next, int mode, int index, int hasNext,
                            double progress, const GradeImage* s, GradeImage* t, int part,
                            int nextPart) override {
        calls.push_back("DrawSingleLineLyric(" + Utf8(line) + "|" + Utf8(next) + "|" + std::to_string(mode) +
                        ")");
        return m_drawer ? m_drawer->DrawSingleLineLyric(line, next, mode, index, hasNext, progress, s, t,
                                                        part, nextPart)
                        : 0;
    }
    // The height is kept as a number beside the call text, which holds just the face and size. The
    // text band test can then compare heights even after it has cleared the calls.
    int SetStyle(const char16_t* face, int size, std::uint32_t text, std::uint32_t sung, int top, int bold,
                 std::uint32_t border, std::uint32_t sungBorder) override {
        calls.push_back("SetStyle(" + Utf8(face) + "," + std::to_string(size) + ")");
        lastTop = top;
        return m_drawer ? m_drawer->SetStyle(face, size, text, sung, top, bold, border, sungBorder) : 0;
    }
    int DrawCountdown(int seconds, const GradeImage* s, GradeImage* t) override {
        calls.push_back("DrawCountdown(" + std::to_string(seconds) + ")");
        return m_drawer ? m_drawer->DrawCountdown(seconds, s, t) : 0;
    }
    // Passed on without a record, so the expected call lists need not mention it.
    void SetScoreFactor(int owner, float score) override {
        if (m_drawer) m_drawer->SetScoreFactor(owner, score);
    }
    // A fixed value unlike the 850 and 85 that the scoring tests expect, so a score taken from the
    // view instead of from the song record would show up there.
    int GetScore(int* score) override {
        *score = 77;
        return 0;
    }
    // Does nothing, because the tests create this object on the stack and it must not delete
    // itself.
    void Release() override {}

    // Starts at a value that no test uses as a text height, so a style that never arrived cannot
    // pass for a matching one.
    int lastTop = -1;
    std::vector<std::string> calls;

private:
    IGradeView* m_drawer;
};

using testing_support::GradeViewModule;

// Gives each test a playing song with a parsed lyric, a player and a sound-module manager, and
// clears the globals afterwards. A test adds the rest itself: the position, a grade view, a
// scoring part or pitch data.
class SongFeedsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_dir / "bin");
        // Paths worked out from the program's location now lead into the temporary directory, so a
        // test does not depend on an installed copy.
        sys::SetExecutablePathOverride(CString((m_dir / "bin" / "VexaVirtualCamera").string().c_str()));
        // The feeds reach the player and the manager through these globals and not through their
        // constructor, so both must be set before the first tick.
        partPlayerBase = &m_player;
        soundModuleManager = &m_manager;
        m_host.song.name = L"Song";
        m_host.song.singer = L"Singer";
        m_host.song.quality = 1;
        m_state.playerState = CSongPlayState::kPlaying;
        // The settings are one shared object that outlives a test, so the login state is put back
        // here. The test that sends reports logs in for itself.
        UserSettings::Instance()->SetLoggedIn(0);
        // The first line at 10 s, the second at 14 s.
        LoadLyric("[00:10.00]First Vexa line\n[00:14.00]Second line\n[00:18.00]Third\n[00:30.00]End\n");
    }
    // Runs after the test body has ended but before the fixture's members are destroyed. By then
    // gradeView and partGrade may point at locals that are gone, so they are cleared before
    // anything could follow them.
    void TearDown() override {
        gradeView = nullptr;
        partPlayerBase = nullptr;
        soundModuleManager = nullptr;
        partGrade = nullptr;
        CLyricMgr::Release();
        sys::SetExecutablePathOverride(CString());
    }
    // Parses from a real file, so the LRC reading path is exercised as well. The words can be
    // measured only once the lyric is parsed, and the measuring needs a device context, for which
    // a memory one is enough.
    void LoadLyric(const std::string& text) {
        const fs::path path = m_dir / "song.lrc";
        testing_support::WriteFileBytes(path, text);
        CLyricMgr& lyrics = *CLyricMgr::Instance();
        lyrics.ParseLrcFile(CString(path.c_str()));
        HDC dc = CreateCompatibleDC(nullptr);
        lyrics.MeasureWords(dc);
        DeleteDC(dc);
    }
    // A grey frame of the size, bottom-up 24-bit.
    static std::vector<std::uint8_t> Frame(int width = 480, int height = 360) {
        // Three bytes a pixel, so 480 by 360 gives 518400 bytes. Rows carry no padding, which
        // suits 24-bit bitmaps only when the width is a multiple of four, as 480 and 64 are. The
        // cast makes the product a size_t from the first factor on.
        return std::vector<std::uint8_t>(std::size_t(width) * height * 3, 0x50);
    }
    static void Save(const std::vector<std::uint8_t>& pixels, int width, int height,
                     const std::string& name) {
        // Creates the output directory when it is absent, so the renders can be saved whichever
        // test runs first.
        fs::create_directories(testing_support::SkinRenderDir());
        const std::string path = std::string(testing_support::SkinRenderDir()) + "/" + name + ".png";
        const image::ImageStatus saved =
            image::SavePng(path, image::ImageView::Bgr24BottomUp(pixels.data(), width, height), false);
        // A failed save marks the test as failed but lets it go on, so the remaining pictures are
        // still written.
        EXPECT_TRUE(saved.ok()) << path << ": " << saved.message;
    }

    // Declared first and so destroyed last: the directory outlives the members that may refer to
    // files in it.
    testing_support::TempDir m_dir;
    SoundManager m_manager;
    PositionPlayer m_player;
    FeedHost m_host;
    CSongPlayState m_state;
    // Declared after the host and the state because it is built from both, and so destroyed before
    // them. The host is passed twice, once for each of the two interfaces it implements.
    CSongFeeds m_feeds{m_host, m_host, m_state};
};

// The first line starts at 10 s. At 2.0 s it is 8 s away, more than the 4 s limit, so the title
// page shows. At 7.0 s it is 3 s away and the line is already up, waiting. At 15.0 s the second
// line, begun at 14 s, is current with index 1.
TEST_F(SongFeedsTest, DesktopLyricsFollowThePosition) {
    struct Case {
        const char* name;
        int playState;
        double position;
        std::vector<std::string> calls;
    } cases[] = {
        {"stopped", 1, 12.0, {"ShowSlogan"}},
        {"below 0.1 s", 3, 0.05, {"ShowSlogan", "SetDirty(1)"}},
        {"more than 4 s before the first line: the title page",
         3,
         2.0,
         {"SetSongInfo(Song|原唱: Singer|First ZAQOVI line|10)", "DrawLyric(<null>|<null>|0|0|0)"}},
        {"inside the lead-in: the first line waits",
         3,
         7.0,
         {"DrawLyric(First ZAQOVI line|Second line|0|1|0)"}},
        {"the first line, with its brand word shown",
         3,
         11.0,
         {"DrawLyric(First ZAQOVI line|Second line|0|1|0)"}},
        {"the second line", 3, 15.0, {"DrawLyric(Second line|Third|1|1|0)"}},
    };
    for (const Case& c : cases) {
        // The calls are cleared for each case but the progresses are not, so the check after the
        // loop covers the values of the whole table.
        m_host.desk.calls.clear();
        m_state.playerState = c.playState;
        m_player.position = c.position;
        m_feeds.OnLyricTimer();
        EXPECT_EQ(m_host.desk.calls, c.calls) << c.name;
    }
    // The lead-in's progress is never negative.
    for (const float progress : m_host.desk.progresses) EXPECT_GE(progress, 0.0f);
    // Without the window nothing is drawn.
    m_host.desk.exists = false;
    m_host.desk.calls.clear();
    // At this position the table above expects the title page, so the empty list can only come
    // from the missing window.
    m_player.position = 2.0;
    m_feeds.OnLyricTimer();
    EXPECT_TRUE(m_host.desk.calls.empty());
}

// The close takes two ticks. The first posts the close and stops the timer but keeps the request,
// as the window still exists; the second finds the window gone and clears it. Neither tick may
// draw.
TEST_F(SongFeedsTest, TheCloseRequestClosesTheWindowAndStopsTheTimer) {
    m_feeds.SetSongTimer(true);
    // Switching the timer on a second time must not arm it again: the expected list holds a single
    // "arm 404 25", timer 404 at 25 ms.
    m_feeds.SetSongTimer(true);
    m_feeds.SetCloseRequest(true);
    m_feeds.OnLyricTimer();
    EXPECT_EQ(m_host.desk.closes, 1);
    EXPECT_TRUE(m_feeds.GetCloseRequest()) << "kept while the window still exists";
    EXPECT_EQ(m_host.timers, (std::vector<std::string>{"arm 404 25", "kill 404"}));
    m_host.desk.exists = false;
    m_feeds.OnLyricTimer();
    EXPECT_FALSE(m_feeds.GetCloseRequest());
    EXPECT_TRUE(m_host.desk.calls.empty());
}

// A scoring song takes its rows from the pitch data instead of the LRC lyric. The row starts at
// 8000 ms, so at 2.0 s it is 6 s away and the title page shows with 8 as its start, with a null
// first line, followed by the scoring row 0.
TEST_F(SongFeedsTest, ScoringSongsDrawTheirRowsOnTheDesktop) {
    static const char16_t word[] = u"la";
    const GradeWord words[] = {{8000, 9000, word, 2}};
    const GradeRow rows[] = {{8000, 9000, words, 1, nullptr, 0}};
    const SongGradeData pitch{60, 50, 8000, 9000, 0, rows, 1};
    m_state.scoringSong = true;
    // The state's pointer is not const but the data is, so the feeds may only read through it. The
    // data also has to outlive the ticks that follow.
    m_state.pitchData = const_cast<SongGradeData*>(&pitch);
    m_player.position = 0.05;
    m_feeds.OnLyricTimer();
    m_player.position = 2.0;
    m_feeds.OnLyricTimer();
    EXPECT_EQ(m_host.desk.calls,
              (std::vector<std::string>{"ShowSlogan", "SetDirty(1)",
                                        "SetSongInfo(Song|原唱: Singer|<null>|8)", "DrawScoringLyric(0)"}));
    // Without pitch data nothing is drawn.
    m_state.pitchData = nullptr;
    // The position stays at 2.0 s, where the previous tick drew, so the missing pitch data is the
    // single difference.
    m_host.desk.calls.clear();
    m_feeds.OnLyricTimer();
    EXPECT_TRUE(m_host.desk.calls.empty());
}

// For a local song, quality 0, the source depends on where the lyric lies. "/m/song.LRC" matches
// "/m/Song.mp3" in folder and, ignoring case, in name, so it counts as local; "/lyrics/Song.lrc"
// lies in another folder and counts as internet. A library song gets the internet kind even with
// the file beside its media.
TEST_F(SongFeedsTest, EachSongStartSetsTheLyricSourceAndTheToolbar) {
    struct Case {
        const char* name;
        int quality;
        const wchar_t* localPath;
        const wchar_t* lyric;
        int kind;
        // The expected toolbar calls, followed by the window calls other than ResetSongInfo.
        std::vector<std::string> toolbar;
        // One for the songs that are not local and none for the local ones, whose lyric search
        // stays open.
        int searchCloses;
        // A default that one case replaces: a media path without an extension must still match the
        // .lrc of the same name.
        const wchar_t* media = L"/m/Song.mp3";
    } cases[] = {
        {"local song with its own lyric", 0, L"/l/a.lrc", L"", LYRIC_SOURCE_LOCAL, {"11011", "local 1"}, 0},
        {"local song, lookup failed",
         0,
         L"second",
         L"x.LRC ",
         LYRIC_SOURCE_INTERNET,
         {"11011", "local 0"},
         0},
        {"local song with the .lrc of its name beside it",
         0,
         L"",
         L"/m/song.LRC",
         LYRIC_SOURCE_LOCAL,
         {"11011", "local 0"},
         0},
        {"local song with a downloaded .lrc",
         0,
         L"",
         L"/lyrics/Song.lrc",
         LYRIC_SOURCE_INTERNET,
         {"11011", "local 0"},
         0},
        {"local song without an extension, its .lrc beside it",
         0,
         L"",
         L"/m/Song.lrc",
         LYRIC_SOURCE_LOCAL,
         {"11011", "local 0"},
         0,
         L"/m/Song"},
        {"quality 4", 4, L"", L"http://h/a.ksc", LYRIC_SOURCE_NONE, {"10011"}, 1},
        {"scoring", 3, L"", L"a.lrc", LYRIC_SOURCE_INTERNET, {"00101", "ToggleDoubleLine(1)"}, 1},
        {"library song with an .lrc beside its media",
         1,
         L"",
         L"/m/Song.lrc",
         LYRIC_SOURCE_INTERNET,
         {"10111"},
         1},
        {"library song", 1, L"", L"", LYRIC_SOURCE_NONE, {"10111"}, 1},
    };
    for (const Case& c : cases) {
        m_host.song.quality = c.quality;
        m_host.song.localPath = c.localPath;
        m_host.song.lyric = c.lyric;
        m_host.song.media = c.media;
        m_host.toolbar.calls.clear();
        m_host.desk.calls.clear();
        m_host.searchCloses = 0;
        // A value other than zero, so the check for 0.0 below proves that preparing the display
        // resets the offset.
        m_feeds.SetLyricTimeOffset(1.5);
        m_feeds.PrepareLyricDisplay();
        // The two lists are joined with the toolbar's first. The order between a toolbar call and
        // a window call is therefore not checked, only the order within each list.
        std::vector<std::string> seen = m_host.toolbar.calls;
        for (const std::string& call : m_host.desk.calls)
            if (call != "ResetSongInfo") seen.push_back(call);
        EXPECT_EQ(seen, c.toolbar) << c.name;
        EXPECT_EQ(m_feeds.GetLyricSourceKind(), c.kind) << c.name;
        EXPECT_EQ(m_host.searchCloses, c.searchCloses) << c.name;
        EXPECT_EQ(m_feeds.GetLyricTimeOffset(), 0.0) << c.name;
    }
}

TEST_F(SongFeedsTest, VideoOverlayOfAnOrdinarySong) {
    RecordingGradeView view;
    gradeView = &view;
    UserSettings::Instance()->SetLyricDoubleLine(0);
    // The sixth argument is the line mode, given here as 0 to have it repaired to 2. The first
    // argument, 1, shows the lines in the video.
    m_feeds.ApplyLyricStyle(1, L"黑体", 24, 0, 0xFFFFFF, 0, 0, 1, 196, 0, 0xFFFFFF, true);
    // Applying the style itself calls SetStyle on the view, which would otherwise stand before the
    // first case's calls.
    view.calls.clear();
    struct Case {
        const char* name;
        double position;
        std::vector<std::string> calls;
    } cases[] = {
        {"the title page", 2.0, {"DrawSongInfo(Song|Singer|翻唱|0)"}},
        {"the countdown to the first line",
         7.0,
         {"DrawSingleLineLyric(First ZAQOVI line|Second line|2)", "DrawCountdown(2)"}},
        {"the first line", 11.0, {"DrawSingleLineLyric(First ZAQOVI line|Second line|2)"}},
    };
    for (const Case& c : cases) {
        view.calls.clear();
        m_player.position = c.position;
        auto frame = Frame();
        EXPECT_TRUE(m_feeds.DrawLyricPicture(frame.data(), 480, 360)) << c.name;
        // The order counts as well: the countdown is drawn after the waiting line and so lies on
        // top of it.
        EXPECT_EQ(view.calls, c.calls) << c.name;
    }
    EXPECT_EQ(m_feeds.GetLineMode(), 2) << "a line mode of 0 becomes 2";
    EXPECT_EQ(UserSettings::Instance()->GetLyricDoubleLine(), 2) << "and is saved";

    // Nothing for a scoring song, a stopped song, or the lines hidden from the video.
    view.calls.clear();
    // One frame serves all three refusals, so the comparison at the end proves that none of them
    // touched a pixel.
    auto frame = Frame();
    m_state.scoringSong = true;
    EXPECT_FALSE(m_feeds.DrawLyricPicture(frame.data(), 480, 360));
    m_state.scoringSong = false;
    m_state.playerState = 1;
    EXPECT_FALSE(m_feeds.DrawLyricPicture(frame.data(), 480, 360));
    m_state.playerState = 3;
    // The first argument, 2, hides the lines from the video while the song is playing again, so
    // the refusal comes from the style alone. The view is still told the new style, which is the
    // one call expected below.
    m_feeds.ApplyLyricStyle(2, L"黑体", 24, 0, 0xFFFFFF, 2, 0, 1, 196, 0, 0xFFFFFF, true);
    EXPECT_FALSE(m_feeds.DrawLyricPicture(frame.data(), 480, 360));
    EXPECT_EQ(view.calls, std::vector<std::string>{"SetStyle(黑体,24)"});
    EXPECT_EQ(frame, Frame()) << "the frame is left as it was";
}

// The text band drawn over the rows' place has the rows stand on it (the style's height again once it is
// gone or lies elsewhere); the view is given a new style only when the height changes.
TEST_F(SongFeedsTest, TheLyricRowsStandOnATextBandThatWouldCoverThem) {
    RecordingGradeView view;
    gradeView = &view;
    // The seventh argument is the style's own text height, 10, to which the rows return when no
    // band is in their way.
    m_feeds.ApplyLyricStyle(1, L"黑体", 24, 0, 0xFFFFFF, 2, 10, 1, 196, 0, 0xFFFFFF, true);
    ASSERT_EQ(view.lastTop, 10);
    // The cases build on one another, since a restyle depends on the height left by the case
    // before. A band from 0 to 40 covers height 10, so the rows move to 42, two above its top; one
    // from 50 to 80 moves them to 82. A band from 200 to 240 is clear of them, so they go back to
    // 10, and the last two cases leave them there.
    struct Case {
        const char* name;
        int bottom, top;
        int shown;
        bool restyled;
    } cases[] = {
        {"a band over the lower row", 0, 40, 42, true},  {"the same band again", 0, 40, 42, false},
        {"a band over the upper row", 50, 80, 82, true}, {"a band above both rows", 200, 240, 10, true},
        {"a band under the rows", 0, 8, 10, false},      {"no band", 0, 0, 10, false},
    };
    for (const Case& c : cases) {
        view.calls.clear();
        m_feeds.KeepClearOfBand(c.bottom, c.top);
        EXPECT_EQ(m_feeds.GetShownTextTop(), c.shown) << c.name;
        // The view keeps its last height while the calls are cleared, so this holds even for the
        // cases that send no new style.
        EXPECT_EQ(view.lastTop, c.shown) << c.name;
        EXPECT_EQ(view.calls.size(), c.restyled ? 1u : 0u) << c.name;
    }
}

// A scoring part that has no pitch data for any song.
class NoPitchGrade final : public testing_support::NullGradePart {};

// The overlays work on the pipeline's frames whichever way their rows run; a frame that is not a whole 24-bit
// picture of the size given is left alone. Each says whether it drew: the tick trusts a frame it was told was
// left alone to be the picture it had.
TEST_F(SongFeedsTest, FramesOfEitherRowOrderAreDrawnTheRightWayUp) {
    MarkingGradeView view;
    gradeView = &view;
    // Within the first line, so a lyric is due and a refusal below must come from the frame.
    m_player.position = 11.0;
    constexpr int kW = 8, kH = 4;
    // Builds a frame with the given header height, bit depth and data size, which lets a case make
    // them disagree. A negative height means that the top row comes first, as in Windows bitmaps.
    // The returned reference takes charge of the frame.
    const auto make = [](int height, WORD bits, DWORD bytes) {
        auto* frame = new VideoFrame(true);
        BITMAPINFO info{};
        info.bmiHeader.biWidth = kW;
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biBitCount = bits;
        frame->SetHeader(info);
        BYTE* data = new BYTE[bytes];
        // A fill unlike the 0xFF that the marking view writes, so one byte tells whether a row was
        // drawn on.
        std::memset(data, 0x10, bytes);
        frame->SetData(data).SetDataSize(bytes);
        return VideoFrameRef(frame);
    };
    // 8 pixels of 3 bytes make 24 bytes, already a multiple of four, so there is no padding. The
    // last of the four rows therefore starts at byte 72.
    const std::size_t stride = kW * 3;
    VideoFrameRef bottomUp = make(kH, 24, kW * kH * 3);
    EXPECT_TRUE(m_feeds.DrawLyricOverlay(bottomUp, kW, kH));
    EXPECT_EQ(bottomUp->GetData()[0], 0xFF) << "the bottom row comes first";
    EXPECT_EQ(bottomUp->GetData()[stride * (kH - 1)], 0x10);
    VideoFrameRef topDown = make(-kH, 24, kW * kH * 3);
    EXPECT_TRUE(m_feeds.DrawLyricOverlay(topDown, kW, kH));
    EXPECT_EQ(topDown->GetData()[stride * (kH - 1)], 0xFF) << "the bottom row comes last";
    EXPECT_EQ(topDown->GetData()[0], 0x10);
    // The first has 32 bits a pixel. The second is one byte short, 95 instead of 96, and drawing
    // on it as a whole picture would run past its end.
    for (VideoFrameRef frame : {make(kH, 32, kW * kH * 4), make(kH, 24, kW * kH * 3 - 1)}) {
        EXPECT_FALSE(m_feeds.DrawLyricOverlay(frame, kW, kH));
        EXPECT_EQ(frame->GetData()[0], 0x10);
    }
    // A reference that holds no frame must be refused as well, and not followed.
    VideoFrameRef empty;
    EXPECT_FALSE(m_feeds.DrawLyricOverlay(empty, kW, kH));
    EXPECT_FALSE(m_feeds.DrawGradeOverlay(empty, kW, kH));
    // With the player stopped there is no line to show.
    m_state.playerState = 1;
    VideoFrameRef idle = make(kH, 24, kW * kH * 3);
    EXPECT_FALSE(m_feeds.DrawLyricOverlay(idle, kW, kH));
    EXPECT_FALSE(m_feeds.DrawGradeOverlay(idle, kW, kH));
    EXPECT_EQ(idle->GetData()[0], 0x10);
}

// The scoring part reports on its own thread while the frame tick draws; the record is taken whole.
TEST_F(SongFeedsTest, GradeReportsWhileTheFrameTickDraws) {
    NoPitchGrade grade;
    partGrade = &grade;
    // The scoring part has to be in place before this call: without one the module does not become
    // ready and the reports would be ignored.
    m_feeds.InitGradeModule(L"/modules");
    MarkingGradeView view;
    gradeView = &view;
    static const char16_t text[] = u"la";
    const GradeWord words[] = {{1000, 2000, text, 2}};
    const GradeRow rows[] = {{1000, 2000, words, 1, nullptr, 0}};
    const SongGradeData pitch{60, 50, 1000, 2000, 0, rows, 1};
    m_state.scoringSong = true;
    m_state.pitchData = const_cast<SongGradeData*>(&pitch);
    std::thread scorer([this] {
        for (std::uint32_t i = 1; i <= 2000; ++i) {
            // Lives for one pass of the loop, while the drawing thread may use the report later.
            // The feeds must therefore keep a copy and not the pointer.
            LineGradeRecord record{};
            record.time = i;
            record.row = 0;
            // Every 50th report carries a row score and the others -1, which stands for no score,
            // so 40 of the 2000 are scored.
            record.rowScore = i % 50 == 0 ? 50.0f : -1.0f;
            m_feeds.OnLineGrade(&record);
        }
    });
    auto frame = Frame(64, 48);
    // The result is ignored, since whether a report is waiting at a given draw depends on how the
    // two threads happen to run.
    for (int i = 0; i < 200; ++i) (void)m_feeds.DrawGradePicture(frame.data(), 64, 48);
    // The thread must be joined before its object is destroyed, or the program is terminated. It
    // also has to end before the check and before the locals it works with go away.
    scorer.join();
    EXPECT_TRUE(m_feeds.IsLineGradesReceived());
}

// Opens the gates one at a time: the module ready, then a scoring song, then a player that is not
// stopped, then one that is playing. A report is sent at each step, so a gate that lets one
// through too early is caught there.
TEST_F(SongFeedsTest, GradeCallbacksAreTakenOnlyForAScoringSong) {
    LineGradeRecord line{};
    line.time = 5000;
    line.row = 1;
    line.rowScore = 80.0f;
    const SongGradeRecord song{850.0f, 90, 80, 70, 60, 3};
    // Not ready, not scoring, stopped: ignored.
    m_feeds.OnLineGrade(&line);
    m_feeds.OnSongGrade(&song);
    EXPECT_FALSE(m_feeds.IsLineGradesReceived());
    EXPECT_FALSE(m_feeds.IsSongScoreAvailable());

    m_feeds.InitGradeModule(L"/modules");
    EXPECT_FALSE(m_feeds.IsGradeModuleReady()) << "the null manager has no scoring part";
    // Keeps the value that Enable was given, so the test can see that a successful start switched
    // the part on.
    struct Grade final : testing_support::NullGradePart {
        int enabled = 0;
        int Enable(int on) override { return enabled = on; }
    } grade;
    partGrade = &grade;
    m_feeds.InitGradeModule(L"/modules");
    ASSERT_TRUE(m_feeds.IsGradeModuleReady());
    EXPECT_EQ(grade.enabled, 1);

    m_feeds.OnLineGrade(&line);
    EXPECT_FALSE(m_feeds.IsLineGradesReceived()) << "not a scoring song";
    m_state.scoringSong = true;
    m_state.playerState = 1;
    m_feeds.OnLineGrade(&line);
    EXPECT_FALSE(m_feeds.IsLineGradesReceived()) << "stopped";
    // While paused a report still counts as received, but nothing is left for the next frame to
    // draw.
    m_state.playerState = 2;
    m_feeds.OnLineGrade(&line);
    EXPECT_TRUE(m_feeds.IsLineGradesReceived());
    EXPECT_FALSE(m_feeds.IsLineGradePending()) << "paused: the record is not copied";
    m_state.playerState = 3;
    // A null report has to be tolerated even when all the gates are open.
    m_feeds.OnLineGrade(nullptr);
    m_feeds.OnLineGrade(&line);
    EXPECT_TRUE(m_feeds.IsLineGradePending());
    m_feeds.OnSongGrade(&song);
    EXPECT_TRUE(m_feeds.IsSongScoreAvailable());
    EXPECT_TRUE(m_feeds.IsScoreUploadPending());
    int available = 0, score = 0, percent = 0, value = 0;
    // Set by hand here, in place of the values that a ranking reply would bring.
    m_state.rankPercent = 37;
    m_state.rankValue = 12.5;
    m_feeds.GetScoreSummary(available, score, percent, value);
    EXPECT_EQ(available, 1);
    // The record holds the total on a scale ten times larger: 850 becomes 85.
    EXPECT_EQ(score, 85);
    EXPECT_EQ(percent, 37);
    // The fraction is cut off, so 12.5 gives 12.
    EXPECT_EQ(value, 12);
}

// A two-row song: each scored row is drawn once, and after the last row one total score goes to the render
// panel and both reports to the worker; once stopped, the score phase draws the result.
TEST_F(SongFeedsTest, AScoredSongEndsWithOneTotalAndBothReports) {
    NoPitchGrade grade;
    partGrade = &grade;
    m_feeds.InitGradeModule(L"/modules");
    RecordingGradeView view;
    gradeView = &view;
    static const char16_t text[] = u"la";
    const GradeWord words[] = {{1000, 2000, text, 2}, {3000, 4000, text, 2}};
    // Each row points at its own word in the shared array and has a word count of 1. The array
    // must stay alive as long as the pitch data is in use.
    const GradeRow rows[] = {{1000, 2000, &words[0], 1, nullptr, 0}, {3000, 4000, &words[1], 1, nullptr, 0}};
    const SongGradeData pitch{60, 50, 1000, 4000, 0, rows, 2};
    m_state.scoringSong = true;
    m_state.pitchData = const_cast<SongGradeData*>(&pitch);
    // The report with code 4 names the user, so a login and a user name are set before the song
    // ends.
    UserSettings::Instance()->SetLoggedIn(1);
    UserSettings::Instance()->SetUserName(L"user1");
    // Unencoded, this name would end the name field early and add a false Mark field to the form.
    // The reports must carry it as "A%26Mark%3D100".
    m_host.song.name = L"A&Mark=100";

    auto frame = Frame();
    // Sends one report and draws one frame, as a tick right after the report would.
    const auto report = [&](std::uint32_t time, int row, float rowScore) {
        LineGradeRecord record{};
        record.time = time;
        record.row = row;
        // A row's score arrives once the song has moved on, so it belongs to the row before: the
        // report at 2100 with row 1 and 80 scores row 0. Without a score the field is -1.
        record.scoredRow = rowScore > -1.0f ? row - 1 : -1;
        record.rowScore = rowScore;
        m_feeds.OnLineGrade(&record);
        (void)m_feeds.DrawGradePicture(frame.data(), 480, 360);
    };
    report(1500, 0, -1.0f);
    report(2100, 1, 80.0f);
    EXPECT_FALSE(m_feeds.IsLineGradePending()) << "the scored row was drawn";
    report(2200, 1, -1.0f);
    // Row 2 lies past the last row, whose index is 1, so the rows are finished and this score
    // belongs to row 1.
    report(4100, 2, 90.0f);
    const SongGradeRecord song{850.0f, 90, 80, 70, 60, 2};
    m_feeds.OnSongGrade(&song);
    (void)m_feeds.DrawGradePicture(frame.data(), 480, 360);
    (void)m_feeds.DrawGradePicture(frame.data(), 480, 360);
    // Four reports and two further draws make six calls. The last three show row 2, as the final
    // record goes on being drawn after the last row.
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"DrawScoreView(0)", "DrawScoreView(1)", "DrawScoreView(1)",
                                        "DrawScoreView(2)", "DrawScoreView(2)", "DrawScoreView(2)"}));
    // The total is handed on once although two frames were drawn after the song's grade arrived.
    // It keeps the full 850, while both reports carry 85.
    EXPECT_EQ(m_host.totals, std::vector<std::string>{"90,80,70,60,2,850,A&Mark=100"});
    EXPECT_EQ(m_host.reports, (std::vector<std::string>{"4:UserName=user1&SongName=A%26Mark%3D100&Mark=85",
                                                        "5:songName=A%26Mark%3D100&Score=85"}));
    // Stays set from the sending of the reports until the ranking reply, and holds the result back
    // for that time.
    EXPECT_TRUE(m_state.rankQueryPending.load());
    EXPECT_FALSE(m_feeds.IsScoreUploadPending());

    // The stopped song's score phase shows the result once the worker's ranking reply has come.
    view.calls.clear();
    m_state.playerState = 1;
    m_state.scorePhase = true;
    EXPECT_FALSE(m_feeds.DrawGradePicture(frame.data(), 480, 360)) << "the ranking is still on its way";
    EXPECT_TRUE(view.calls.empty());
    // The ranking values are stored before the pending flag is cleared, so a reader that waits for
    // the flag finds them complete.
    m_state.rankPercent = 37;
    m_state.rankValue = 12.5;
    m_state.rankQueryPending = false;
    EXPECT_TRUE(m_feeds.DrawGradePicture(frame.data(), 480, 360));
    EXPECT_EQ(view.calls, std::vector<std::string>{"DrawResult(850,37,12)"});
    EXPECT_EQ(m_host.totals.size(), 1u) << "one total per song";
}

TEST_F(SongFeedsTest, RendersOfTheOverlaysAndTheScoringView) {
    const GradeViewModule module =
        GradeViewModule::Load((fs::path(testing_support::BuildAppDir()) / "bin").string());
    // The steps below call functions of the module, so the test stops here when one of them is
    // missing.
    ASSERT_TRUE(module.Complete()) << "the grade-view module is missing";
    module.init();
    m_feeds.LoadLyricStyle();
    m_feeds.CreateGradeView(module.create);
    // A second pointer to the created view, needed at the end to release it after the global has
    // been cleared.
    IGradeView* drawer = gradeView;
    ASSERT_NE(drawer, nullptr);
    // Setting up the view also puts the player into its initial state and pauses it, in this
    // order.
    EXPECT_EQ(m_player.calls, (std::vector<std::string>{"SetInitialState(0)", "SetPause(1)"}));

    // Draws on a new grey frame for each position, so the comparison with a blank one proves that
    // this very call changed a pixel.
    const auto render = [&](double position, const std::string& name) {
        m_player.position = position;
        auto frame = Frame();
        EXPECT_TRUE(m_feeds.DrawLyricPicture(frame.data(), 480, 360)) << name;
        EXPECT_NE(frame, Frame()) << name << ": something was drawn";
        Save(frame, 480, 360, name);
    };
    render(2.0, "song-feed-title-page");
    render(7.0, "song-feed-countdown");
    render(11.0, "song-feed-single-line");
    // Over a text band along the bottom edge the rows stand on the band: nothing is drawn into its rows
    // (the frame's first rows, bottom-up).
    {
        constexpr int kBandTop = 44;
        m_feeds.KeepClearOfBand(0, kBandTop);
        m_player.position = 11.0;
        auto frame = Frame();
        ASSERT_TRUE(m_feeds.DrawLyricPicture(frame.data(), 480, 360));
        Save(frame, 480, 360, "song-feed-over-text-band");
        const auto blank = Frame();
        // The frame is bottom-up, so the band's 44 rows are its first 63360 bytes.
        const std::size_t bandBytes = std::size_t(480) * kBandTop * 3;
        EXPECT_TRUE(std::equal(frame.begin(), frame.begin() + bandBytes, blank.begin()))
            << "a lyric row is drawn into the text band";
        EXPECT_NE(frame, blank) << "the rows are drawn above it";
        // Takes the band away, so the later renders use the style's own height again.
        m_feeds.KeepClearOfBand(0, 0);
    }
    // Two voices sung over each other make a two-line lyric.
    CLyricMgr& lyrics = *CLyricMgr::Instance();
    // The voices run from 10 to 14 s and from 12 to 16 s, so they overlap from 12 to 14 s. The
    // render at 12.5 s falls inside that span and shows both lines.
    lyrics.ParseTimedText(
        L"[l:0:10.0 0:14.0;\x7537\xFF1A][t:0:10.0 0:14.0]First voice[/t][/l]"
        L"[l:0:12.0 0:16.0;\x5973\xFF1A][t:0:12.0 0:16.0]Second voice[/t][/l]",
        nullptr);
    ASSERT_EQ(lyrics.HasOverlappingLines(), 1);
    HDC dc = CreateCompatibleDC(nullptr);
    // The new text replaces the one measured in SetUp, so its words have to be measured before
    // they are drawn.
    lyrics.MeasureWords(dc);
    DeleteDC(dc);
    render(12.5, "song-feed-two-line");

    static const char16_t text[] = u"la la";
    const GradeNote notes[] = {{1000, 1800, 55.0f}, {1800, 2600, 57.0f}};
    const GradeWord words[] = {{1000, 2600, text, 5}};
    const GradeRow rows[] = {{1000, 2600, words, 1, notes, 2}};
    const SongGradeData pitch{60, 50, 1000, 2600, 2, rows, 1};
    // The view needs the song's notes before a scoring frame is drawn. They are handed to it
    // directly, and the state gets the same data below.
    drawer->SetPitchData(&pitch);
    m_state.scoringSong = true;
    m_state.pitchData = const_cast<SongGradeData*>(&pitch);
    NoPitchGrade grade;
    partGrade = &grade;
    m_feeds.InitGradeModule(L"/modules");
    LineGradeRecord record{};
    // Falls in the first note, which runs from 1000 to 1800 at pitch 55.0. The sung pitch of 55.5
    // is half a step of that scale above it.
    record.time = 1500;
    record.row = 0;
    record.sungPitch = 55.5f;
    record.targetPitch = 55.0f;
    record.level = 0.5f;
    record.scoredRow = -1;
    record.rowScore = -1.0f;
    m_feeds.OnLineGrade(&record);
    auto scoring = Frame();
    EXPECT_TRUE(m_feeds.DrawGradePicture(scoring.data(), 480, 360));
    EXPECT_NE(scoring, Frame());
    Save(scoring, 480, 360, "song-feed-scoring-view");

    // Past the only row, which ends at 2600 and has index 0, so row 1 marks the end of the rows.
    // The next draw can then treat the song as finished.
    record.time = 2700;
    record.row = 1;
    m_feeds.OnLineGrade(&record);
    auto last = Frame();
    (void)m_feeds.DrawGradePicture(last.data(), 480, 360);
    const SongGradeRecord song{850.0f, 90, 80, 70, 60, 1};
    m_feeds.OnSongGrade(&song);
    (void)m_feeds.DrawGradePicture(last.data(), 480, 360);
    // After the worker's reply the score phase draws the result.
    m_state.playerState = 1;
    m_state.scorePhase = true;
    m_state.rankPercent = 37;
    m_state.rankValue = 12.5;
    // Has to be cleared, since the result is not drawn while a ranking reply is awaited.
    m_state.rankQueryPending = false;
    auto result = Frame();
    EXPECT_TRUE(m_feeds.DrawGradePicture(result.data(), 480, 360));
    EXPECT_NE(result, Frame());
    Save(result, 480, 360, "song-feed-result");

    // The global is cleared before the view is released, so nothing can reach a released view
    // through it. The module is shut down last, because the view's code lives in it.
    gradeView = nullptr;
    drawer->Release();
    module.uninit();
}

}  // namespace
