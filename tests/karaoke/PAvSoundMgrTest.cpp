// The song playback worker against recording player parts and a recording host, with song, side and pitch
// files made by the test in its own download folders: the result of a play task for each file case and each
// open code, the open modes, the pitch data of a scoring song, pitch file names from list data that would
// leave their folder, the video task, the channel switch, the ranking reply, and the tasks run in order on
// the worker's thread with the payloads of those the quit overtook freed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "karaoke/PAvSoundMgr.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/Profile.h"
#include "tests/common/FakeService.h"
#include "tests/common/NullSongPlaybackHost.h"
#include "tests/common/TestSupport.h"
#include "tests/karaoke/FakePlayerParts.h"

namespace {

using playback_test::FakePlayerParts;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

// Goes through the path's narrow string, so the non-ASCII song names of the scoring test take the
// same way as the plain ones.
CString Text(const std::filesystem::path& path) {
    return CString(path.string());
}

// The task number is 0 for a result of PlaySong and 1 for one of PlayVideoSong. The defaulted
// comparison lets whole vectors of results be checked with one EXPECT_EQ, which covers their
// number and order too.
struct Result {
    int task;
    int result;
    bool operator==(const Result&) const = default;
};

// Stands in for the program around the worker and writes down what the worker asks of it. Only the
// two stop requests go into calls, so a test can compare that list with a single StopSong or
// StopMedia. Nothing here takes a lock: the threaded test reads the lists after it has stopped the
// worker.
class RecordingHost : public IPlaybackWorkerHost {
public:
    int mediaState = 0;
    CString lyricFolder;
    CString reply;
    std::vector<Result> results;
    std::vector<std::string> calls;
    std::vector<std::string> refused;
    std::vector<std::string> reports;
    // Not owned. It stays null in tests that call the worker's methods directly, since the results
    // are then in place when the call returns.
    testing_support::TestEvent* onResult = nullptr;

    int GetMediaPlayState() override { return mediaState; }
    void StopSong() override { calls.push_back("StopSong"); }
    void StopMedia() override { calls.push_back("StopMedia"); }
    float GetMediaVolume() override { return 0.25f; }
    CString GetDownloadLyricPath() override { return lyricFolder; }
    // The suffix "(reply)" records whether the worker asked for an answer. The same prepared reply
    // is returned for each path, so a test sets it before the query that should read it.
    CString PostReport(const CString& path, const CString& formText, bool wantReply) override {
        reports.push_back(path.ToUtf8() + " " + formText.ToUtf8() + (wantReply ? " (reply)" : ""));
        return reply;
    }
    void PostResult(HWND, int task, int result) override {
        // The result is stored before the event is set, so a thread woken by the event finds it in
        // the list.
        results.push_back({task, result});
        if (onResult != nullptr) onResult->Set();
    }
    void RefusePath(const CString& what, const CString& text) override {
        refused.push_back(what.ToUtf8() + ": " + text.ToUtf8());
    }
};

class PAvSoundMgrTest : public ::testing::Test {
protected:
    // Both folders exist before a song or pitch file is written into them. The volume 0.5 set here
    // is the one that later checks expect as "SetVolume 0.5".
    void SetUp() override {
        std::filesystem::create_directories(m_temp / "songs");
        std::filesystem::create_directories(m_temp / "lyrics");
        m_host.lyricFolder = Text(m_temp / "lyrics");
        m_parts.Install();
        m_state.songVolume = 0.5f;
    }

    std::filesystem::path Song(const std::string& name) const { return m_temp / "songs" / name; }
    // The suffix is added to the whole name instead of replacing an extension, so a base name that
    // contains a dot would keep it.
    std::filesystem::path Pitch(const std::string& name) const { return m_temp / "lyrics" / (name + ".dat"); }

    // A request for a file the panel resolved.
    static SongPlayRequest* Resolved(const std::filesystem::path& file, const CString& tag = L"#VexaMTV") {
        // The request is made on the heap and no test deletes it: it passes to the worker along
        // with PlaySong or the posted command. A test may change its fields until then.
        auto* request = new SongPlayRequest;
        request->song.media = L"http://h/d/x.mp3";
        request->song.lyric = L"http://h/d/x.ksc";
        request->song.lyricName = Text(file.stem());
        request->song.songFile = Text(file);
        // The stem drops only the last extension: "s_Singer(评分).mp3" gives "s_Singer(评分)", the
        // name under which Pitch() places the pitch file.
        request->song.baseName = Text(file.stem());
        // The vocal on the left leads to open mode 0, the number that ends the expected "Open"
        // calls.
        request->song.leftVocal = 1;
        request->song.tag = tag;
        return request;
    }

    TempDir m_temp;
    FakePlayerParts m_parts;
    CSongPlayState m_state;
    RecordingHost m_host;
    // Declared last because it is built with references to m_state and m_host: they exist before
    // the worker does and are destroyed after it.
    CPAvSoundMgr m_worker{m_state, m_host};
};

// Each row sets up a file, an optional side file and the code the player's open returns, then
// checks the posted result, whether the player was asked to open, and whether the song was
// stopped. Result 3 comes about in two ways, which the opened column tells apart: "x.swf" is
// refused without an open, while "clip.xyz" is opened and fails with code 4.
TEST_F(PAvSoundMgrTest, PlaySongResultForEachFileCase) {
    const struct {
        const char* name;
        std::string file;
        bool exists;
        bool sideFile;
        const wchar_t* tag;
        int open;
        int result;  // -1: none posted
        bool opened;
        bool stopped;
    } cases[] = {
        {"swf in small letters is refused unopened", "x.swf", true, false, L"#VexaMTV", 0, 3, false, false},
        {"SWF in capitals goes to the player", "x.SWF", true, false, L"#VexaMTV", 0, 0, true, false},
        {"a missing file", "gone.mp3", false, false, L"#VexaMTV", 0, 4, false, false},
        {"unfinished scoring song", "s.mp3", true, true, kScoringSongTag, 0, 1, false, false},
        {"unfinished super-HD song", "s.st4", true, true, L"#VexaMTV", 0, 1, false, false},
        {"a side file alone does not stop other songs", "s.mp3", true, true, L"#VexaMTV", 0, 0, true, false},
        {"open 1: bad parameters", "a.mp3", true, false, L"#VexaMTV", 1, 5, true, true},
        {"open 2: damaged file", "a.mp3", true, false, L"#VexaMTV", 2, 6, true, true},
        {"open 3: no output device", "a.mp3", true, false, L"#VexaMTV", 3, 7, true, true},
        {"open 4 on a known type in capitals: decoder", "clip.MKV", true, false, L"#VexaMTV", 4, 8, true,
         true},
        {"open 4 on an unknown type: unsupported", "clip.xyz", true, false, L"#VexaMTV", 4, 3, true, true},
        {"another open code stops without a word", "a.mp3", true, false, L"#VexaMTV", 9, -1, true, true},
        {"a name with a comma plays", "A,B_Singer.mp3", true, false, L"#VexaMTV", 0, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_host.results.clear();
        m_host.calls.clear();
        m_parts.ClearCalls();
        m_parts.openResult = c.open;
        // Rows reuse names such as "s.mp3" and "a.mp3", so the folder is rebuilt for each one.
        // Otherwise a file or side file left by an earlier row could decide the result of a later
        // one.
        std::filesystem::remove_all(m_temp / "songs");
        std::filesystem::create_directories(m_temp / "songs");
        if (c.exists) WriteFileBytes(Song(c.file), "song");
        // The side file carries the full file name plus the suffix, so "s.mp3" has "s.mp3.cfg" and
        // not "s.cfg".
        if (c.sideFile) WriteFileBytes(Song(c.file + ".cfg"), "side");

        m_worker.PlaySong(Resolved(Song(c.file), c.tag), nullptr);

        // A row with -1 expects an empty list, which proves that no result was posted at all,
        // rather than one with an unusual number.
        const std::vector<Result> expected =
            c.result < 0 ? std::vector<Result>{} : std::vector<Result>{{0, c.result}};
        EXPECT_EQ(m_host.results, expected);
        const auto opens = m_parts.CallsOf("Open ");
        if (c.opened) {
            ASSERT_EQ(opens.size(), 1u);
            EXPECT_EQ(opens[0], "Open " + Song(c.file).string() + " 0") << "UTF-8 path, vocal on the left";
        } else {
            EXPECT_TRUE(opens.empty());
        }
        EXPECT_EQ(m_host.calls == std::vector<std::string>{"StopSong"}, c.stopped);
        // Result 0 is the only one for which playback must have begun, so the play call and the
        // starting volume are checked just here.
        if (c.result == 0) {
            EXPECT_EQ(m_parts.CallsOf("Play"), std::vector<std::string>{"Play"});
            EXPECT_EQ(m_parts.CallsOf("SetVolume"), std::vector<std::string>{"SetVolume 0.5"});
        }
    }
}

// Track modes 2 and 3 decide alone: 2 opens with mode 3 although the vocal is on the left, and 3
// opens with mode 2 although it is not. With track mode 0 the vocal channel decides, left giving 0
// and otherwise 1. Track mode 1 with a left vocal gives 0 as well.
TEST_F(PAvSoundMgrTest, OpenModeFollowsTrackModeThenVocalChannel) {
    WriteFileBytes(Song("a.mp3"), "song");
    const struct {
        int trackMode;
        int leftVocal;
        int mode;
    } cases[] = {{0, 1, 0}, {0, 0, 1}, {2, 1, 3}, {3, 0, 2}, {1, 1, 0}};
    for (const auto& c : cases) {
        m_parts.ClearCalls();
        SongPlayRequest* request = Resolved(Song("a.mp3"));
        request->song.trackMode = c.trackMode;
        request->song.leftVocal = c.leftVocal;
        m_worker.PlaySong(request, nullptr);
        EXPECT_EQ(m_parts.CallsOf("Open "),
                  std::vector<std::string>{"Open " + Song("a.mp3").string() + " " + std::to_string(c.mode)})
            << "track mode " << c.trackMode << ", left vocal " << c.leftVocal;
    }
}

TEST_F(PAvSoundMgrTest, PlayingSongIsStoppedBeforeTheOpenAndFailedPlayStopsTheSong) {
    WriteFileBytes(Song("a.mp3"), "song");
    // State 3 is one in which the worker must stop the player first; with state 1 it counts as
    // already stopped.
    m_state.playerState = 3;
    m_parts.playResult = 1;
    // Values as a previous song would leave them. They are set to something other than zero and
    // false so that the checks at the end can see the reset.
    m_state.rankPercent = 40;
    m_state.rankValue = 2.5;
    m_state.songFinished = true;
    m_worker.PlaySong(Resolved(Song("a.mp3")), nullptr);
    // The complete call list is compared, so the order counts: the stop comes before the open, and
    // the volume is still set after the play call has failed.
    const std::vector<std::string> expected{"Stop", "Open " + Song("a.mp3").string() + " 0", "Play",
                                            "SetVolume 0.5"};
    EXPECT_EQ(m_parts.Calls(), expected);
    EXPECT_EQ(m_host.calls, std::vector<std::string>{"StopSong"});
    EXPECT_EQ(m_host.results, (std::vector<Result>{{0, 0}})) << "the task still ends with its result";
    EXPECT_EQ(m_state.rankPercent.load(), 0);
    EXPECT_EQ(m_state.rankValue.load(), 0.0);
    EXPECT_FALSE(m_state.songFinished.load());
}

// The volume is the one the render panel's slider and mute button left in the song's play state.
TEST_F(PAvSoundMgrTest, SongStartsAtThePlayStatesVolumeAndSilentWhileMuted) {
    WriteFileBytes(Song("a.mp3"), "song");
    // The first two rows differ only in the mute flag, which shows that muting sends volume 0
    // whatever the slider holds. The fractions are exact in binary, so their printed form is
    // stable.
    const struct {
        float volume;
        bool mute;
        const char* expected;
    } cases[] = {
        {0.75f, false, "SetVolume 0.75"}, {0.75f, true, "SetVolume 0"}, {0.0f, false, "SetVolume 0"}};
    for (const auto& c : cases) {
        m_parts.ClearCalls();
        m_state.songVolume = c.volume;
        m_state.songMute = c.mute;
        m_worker.PlaySong(Resolved(Song("a.mp3")), nullptr);
        EXPECT_EQ(m_parts.CallsOf("SetVolume"), std::vector<std::string>{c.expected})
            << c.volume << (c.mute ? " muted" : "");
    }
}

TEST_F(PAvSoundMgrTest, WithoutTheSongPlayerTheTaskReportsBadParameters) {
    // The file is really there, so the result cannot be the 4 of a missing file. What remains is
    // the missing player, reported with the same 5 as open code 1.
    WriteFileBytes(Song("a.mp3"), "song");
    FakePlayerParts::Uninstall();
    m_worker.PlaySong(Resolved(Song("a.mp3")), nullptr);
    EXPECT_EQ(m_host.results, (std::vector<Result>{{0, 5}}));
    EXPECT_EQ(m_host.calls, std::vector<std::string>{"StopSong"});
}

TEST_F(PAvSoundMgrTest, ScoringSongLoadsItsPitchOrStopsWithResultFour) {
    // The test sets this flag together with the scoring tag in the request, and the pitch data is
    // expected under both.
    m_state.scoringSong = true;
    WriteFileBytes(Song("s_Singer(评分).mp3"), "song");

    // No pitch file: the song stops and, unlike before, a result reopens the panel's gate.
    m_worker.PlaySong(Resolved(Song("s_Singer(评分).mp3"), kScoringSongTag), nullptr);
    EXPECT_EQ(m_host.results, (std::vector<Result>{{0, 4}}));
    EXPECT_EQ(m_host.calls, std::vector<std::string>{"StopSong"});
    EXPECT_TRUE(m_parts.CallsOf("Play").empty());
    EXPECT_EQ(m_state.pitchData.load(), nullptr);

    m_host.results.clear();
    m_parts.ClearCalls();
    WriteFileBytes(Pitch("s_Singer(评分)"), "pitch");
    m_worker.PlaySong(Resolved(Song("s_Singer(评分).mp3"), kScoringSongTag), nullptr);
    EXPECT_EQ(m_host.results, (std::vector<Result>{{0, 0}}));
    EXPECT_EQ(m_parts.CallsOf("LoadPitchData"),
              std::vector<std::string>{"LoadPitchData " + Pitch("s_Singer(评分)").string()});
    // The play state holds the very object the player part handed out, not merely some non-null
    // pointer.
    EXPECT_EQ(m_state.pitchData.load(), static_cast<void*>(&m_parts.pitch));
}

TEST_F(PAvSoundMgrTest, PitchFileNamesFromListDataStayInTheLyricFolder) {
    // A scoring song whose base name is a path, or nothing: refused before anything is opened.
    const struct {
        const char* name;
        const wchar_t* base;
    } hostile[] = {
        {"parent folder", L"../x"}, {"absolute path", L"/etc/x"}, {"backslash", L"..\\x"}, {"empty", L""}};
    // The pitch file name is built for scoring songs, so without this flag the base names below
    // would not be put to the test.
    m_state.scoringSong = true;
    WriteFileBytes(Song("a.mp3"), "song");
    for (const auto& c : hostile) {
        SCOPED_TRACE(c.name);
        m_parts.ClearCalls();
        m_host.results.clear();
        m_host.refused.clear();
        SongPlayRequest* request = Resolved(Song("a.mp3"), kScoringSongTag);
        // Only the base name is changed. The song file itself exists, so the refusal can come from
        // nothing else.
        request->song.baseName = c.base;
        m_worker.PlaySong(request, nullptr);
        EXPECT_TRUE(m_parts.Calls().empty()) << "nothing opened, stopped or loaded";
        // For the empty base name the expected text ends right after "pitch file: ", so an empty
        // name is refused and reported like the others.
        EXPECT_EQ(m_host.refused, std::vector<std::string>{"pitch file: " + CString(c.base).ToUtf8()});
        EXPECT_EQ(m_host.results, (std::vector<Result>{{0, 4}}));
    }

    // A song the queue could name no file for is missing, whatever its texts.
    m_state.scoringSong = false;
    m_host.results.clear();
    SongPlayRequest* unnamed = Resolved(Song("a.mp3"));
    // With scoring off, the emptied file path is the only thing wrong with the request, and it
    // ends in the result of a missing file.
    unnamed->song.songFile.Empty();
    m_worker.PlaySong(unnamed, nullptr);
    EXPECT_TRUE(m_parts.Calls().empty());
    EXPECT_EQ(m_host.results, (std::vector<Result>{{0, 4}}));
}

// Differs from the song task in three ways: results carry task number 1, a side file gives 2 for a
// plain "v.mp4" without any scoring tag, and the volume is the host's media volume instead of the
// one in the play state.
TEST_F(PAvSoundMgrTest, PlayVideoSongResults) {
    const struct {
        const char* name;
        std::string file;
        bool exists;
        bool sideFile;
        int open;
        int result;
        bool played;
    } cases[] = {
        {"swf", "v.swf", true, false, 0, 3, false},
        {"missing", "v.mp4", false, false, 0, 4, false},
        {"any side file: not downloaded", "v.mp4", true, true, 0, 2, false},
        {"decoder", "clip.MKV", true, false, 4, 8, false},
        {"unsupported", "clip.xyz", true, false, 4, 3, false},
        {"damaged", "v.mp4", true, false, 2, 6, false},
        {"plays", "v.mp4", true, false, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_host.results.clear();
        m_host.calls.clear();
        m_parts.ClearCalls();
        m_parts.mediaOpenResult = c.open;
        std::filesystem::remove_all(m_temp / "songs");
        std::filesystem::create_directories(m_temp / "songs");
        if (c.exists) WriteFileBytes(Song(c.file), "video");
        if (c.sideFile) WriteFileBytes(Song(c.file + ".cfg"), "side");
        m_worker.PlayVideoSong(new CString(Text(Song(c.file))), nullptr);
        EXPECT_EQ(m_host.results, (std::vector<Result>{{1, c.result}}));
        EXPECT_EQ(!m_parts.CallsOf("PlayMedia").empty(), c.played);
        if (c.played) {
            EXPECT_EQ(m_parts.CallsOf("SetMediaVolume"), std::vector<std::string>{"SetMediaVolume 0.25"});
        }
        // The rows refused before the open all have open code 0, so a nonzero code marks exactly
        // those where the player was asked and failed. Those alone stop the media.
        EXPECT_EQ(m_host.calls == std::vector<std::string>{"StopMedia"}, c.open != 0);
    }
    // Without the advanced player the path is only freed.
    FakePlayerParts::Uninstall();
    // Cleared so that the empty list below speaks for this call. The song task behaves differently
    // here and reports 5 when its player is absent.
    m_host.results.clear();
    m_worker.PlayVideoSong(new CString(Text(Song("v.mp4"))), nullptr);
    EXPECT_TRUE(m_host.results.empty());
}

// The local item flag sends the switch to the song player and media state 3 sends it to the media
// player. With both, both are switched, the song player first; with media state 2 and no local
// item, neither is. Choice 0 is stereo, 1 left and 2 right, and an unknown choice such as 7 ends
// up on the left channel.
TEST_F(PAvSoundMgrTest, ChannelSwitchFollowsTheItemAndTheMediaState) {
    const struct {
        bool localMtv;
        int mediaState;
        int choice;
        std::vector<std::string> calls;
    } cases[] = {
        {true, 0, 0, {"SetStereo"}},
        {true, 0, 1, {"SetLeftChannel"}},
        {true, 0, 2, {"SetRightChannel"}},
        {true, 0, 7, {"SetLeftChannel"}},
        {false, 3, 0, {"SetMediaStereo"}},
        {false, 3, 2, {"SetMediaRightChannel"}},
        {true, 3, 1, {"SetLeftChannel", "SetMediaLeftChannel"}},
        {false, 2, 1, {}},
    };
    for (const auto& c : cases) {
        m_parts.ClearCalls();
        m_state.localMtvItem = c.localMtv;
        m_host.mediaState = c.mediaState;
        m_worker.SwitchTrack(c.choice);
        EXPECT_EQ(m_parts.Calls(), c.calls)
            << "local " << c.localMtv << ", media " << c.mediaState << ", choice " << c.choice;
    }
}

TEST_F(PAvSoundMgrTest, PauseAndStopReachTheSongPlayer) {
    m_worker.Pause(true);
    m_worker.Pause(false);
    m_state.playerState = 1;
    m_worker.StopPlayer();  // already stopped: nothing
    m_state.playerState = 3;
    m_worker.StopPlayer();
    EXPECT_EQ(m_parts.Calls(), (std::vector<std::string>{"SetPause 1", "SetPause 0", "Stop"}));
}

// A reply counts only when both numbers can be read. "37%&12.5" followed by markup gives 37 and
// 12.5, and the percent sign may be absent, as in "80&3". "5&y" leaves even the percent at 0, text
// behind leading markup is not used, and the twenty-digit number, too large for 64 bits, also
// leaves both at 0.
TEST_F(PAvSoundMgrTest, RankingReplyIsReadWithoutOverflow) {
    const struct {
        const wchar_t* reply;
        int percent;
        double value;
    } cases[] = {
        {L"37%&12.5<!DOCTYPE html><html></html>", 37, 12.5},
        {L"80&3", 80, 3.0},
        {L"", 0, 0.0},
        {L"37%", 0, 0.0},
        {L"<!DOCTYPE html>37&1", 0, 0.0},
        {L"99999999999999999999%&1", 0, 0.0},
        {L"x&1", 0, 0.0},
        {L"5&y", 0, 0.0},
    };
    for (const auto& c : cases) {
        // Without this the 37 of the first row could still stand when a later, unreadable reply
        // changes nothing.
        m_state.rankPercent = 0;
        m_state.rankValue = 0.0;
        // Set as if a query were under way, so that the check below sees the worker clear it even
        // for replies it cannot use.
        m_state.rankQueryPending = true;
        m_host.reply = c.reply;
        m_worker.QueryScoreRank(new CString(L"songName=A&Score=90"));
        EXPECT_EQ(m_state.rankPercent.load(), c.percent) << CString(c.reply).ToUtf8();
        EXPECT_EQ(m_state.rankValue.load(), c.value) << CString(c.reply).ToUtf8();
        EXPECT_FALSE(m_state.rankQueryPending.load()) << "cleared in every case";
    }
    // The song name is "A&Mark=100" in encoded form. It must reach the host unchanged, because
    // decoding it would put a second Mark field into the form.
    m_worker.ReportPlayCount(new CString(L"UserName=u&SongName=A%26Mark%3D100&Mark=90"));
    EXPECT_EQ(m_host.reports.back(), "PapersCount.aspx UserName=u&SongName=A%26Mark%3D100&Mark=90");
    // The list is not cleared between rows, so its front is still the first query of the loop.
    // Queries ask for a reply, while the play count report before it carries no such suffix.
    EXPECT_EQ(m_host.reports.front(), "ScoreBFB.aspx songName=A&Score=90 (reply)");
}

// A type must equal one whole entry of the list: "mp" is only a part of one and "mp4;mkv" spans
// two, so both fail, as does the empty text.
TEST_F(PAvSoundMgrTest, DecoderTypesIgnoreCase) {
    for (const wchar_t* type : {L"mp4", L"MKV", L"rm", L"Wma"})
        EXPECT_TRUE(CPAvSoundMgr::IsInTypeList(type)) << type;
    for (const wchar_t* type : {L"", L"xyz", L"mp", L"mp4;mkv", L"swf"})
        EXPECT_FALSE(CPAvSoundMgr::IsInTypeList(type)) << CString(type).ToUtf8();
}

TEST_F(PAvSoundMgrTest, TasksRunInOrderOnTheWorkerAndQuitFreesTheRest) {
    WriteFileBytes(Song("a.mp3"), "song");
    testing_support::TestEvent answered;
    m_host.onResult = &answered;
    // The two calls signal success in opposite ways: Create returns something other than 0,
    // PostCommand returns 0.
    ASSERT_NE(m_worker.Create(THREAD_NO_WATCHDOG), 0);
    ASSERT_EQ(m_worker.PostCommand(SOUND_TASK_PAUSE, 1, nullptr, CMD_FLAG_TAIL), 0);
    // The request travels as an integer holding its address. Once the command is taken, the worker
    // owns the request.
    ASSERT_EQ(m_worker.PostCommand(SOUND_TASK_PLAY_SONG, reinterpret_cast<UINT_PTR>(Resolved(Song("a.mp3"))),
                                   nullptr, CMD_FLAG_TAIL),
              0);
    ASSERT_EQ(m_worker.PostCommand(99, 0, nullptr, CMD_FLAG_TAIL), 0)
        << "unknown codes are taken and ignored";
    // Blocks until the play task has posted its result, so the pause and the song are finished
    // before the quit is prepared.
    answered.Wait();
    // Heap payloads still queued at the quit are freed (the leak check of the sanitizer build sees it).
    ASSERT_EQ(m_worker.SendCommand(SOUND_TASK_PAUSE, 0, nullptr, CMD_FLAG_TAIL), 0);
    // The second song may still run before the quit and post a result. With the pointer cleared,
    // that result does not touch the event, which lives only as long as this test's body.
    m_host.onResult = nullptr;
    (void)m_worker.PostCommand(SOUND_TASK_PLAY_SONG, reinterpret_cast<UINT_PTR>(Resolved(Song("a.mp3"))),
                               nullptr, CMD_FLAG_TAIL);
    (void)m_worker.PostCommand(SOUND_TASK_REPORT_PLAY_COUNT, reinterpret_cast<UINT_PTR>(new CString(L"x")),
                               nullptr, CMD_FLAG_TAIL);
    m_worker.Stop();
    const std::vector<std::string> calls = m_parts.Calls();
    // Four calls are certain: the pause, the open, the play and the volume. How many of the later
    // tasks run before the quit is not fixed, so the size is only bounded from below and just the
    // first entries are compared.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "SetPause 1");
    EXPECT_EQ(calls[1], "Open " + Song("a.mp3").string() + " 0");
    EXPECT_EQ(m_host.results.front(), (Result{0, 0}));
}

// The program's reports go to the karaoke statistics host of the [Service] section: the form as it was built
// (values already encoded) with the body's final zero byte, and nothing at all while no host is configured.
TEST(PAvSoundMgrReportsTest, ReportsGoToTheStatisticsHostOrNowhere) {
    TempDir temp;
    std::filesystem::create_directories(temp / "bin");
    // The settings file is looked for beside the executable and under its name, so this override
    // points the worker at the ini file written further down in the temporary folder.
    sys::SetExecutablePathOverride(Text(temp / "bin" / "VexaVirtualCamera"));
    testing_support::FakeService service;
    service.On("/PapersCount.aspx", testing_support::FakeService::Reply::Ok(""));
    service.On("/ScoreBFB.aspx",
               testing_support::FakeService::Reply::Ok("37%&12.5<!DOCTYPE html><p>rank</p>"));
    // Hands the report to the worker's real sending function, so the request goes over HTTP to the
    // fake service instead of into a list.
    struct StatisticsHost final : testing_support::NullPlaybackWorkerHost {
        CString PostReport(const CString& path, const CString& formText, bool wantReply) override {
            return CPAvSoundMgr::PostToStatisticsHost(path, formText, wantReply);
        }
    } host;
    CSongPlayState state;
    CPAvSoundMgr worker(state, host);

    const CString form = L"songName=A%26Mark%3D100&Score=90";
    worker.QueryScoreRank(new CString(form));
    EXPECT_TRUE(service.Requests().empty()) << "no host configured: nothing posted";
    EXPECT_FALSE(state.rankQueryPending.load());

    const CString ini = Text(temp / "bin" / "VexaVirtualCamera.ini");
    ASSERT_TRUE(
        WritePrivateProfileString(L"Service", L"KaraokeStatistics", CString(service.Url("").c_str()), ini));
    // The first query has already read the settings without a host. Dropping the cache makes the
    // next report read the file just written.
    profile::FlushCache();
    state.rankQueryPending = true;
    worker.ReportPlayCount(new CString(L"UserName=u&SongName=A%26Mark%3D100&Mark=90"));
    worker.QueryScoreRank(new CString(form));
    const auto requests = service.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/PapersCount.aspx");
    // The zero byte is appended to a std::string as a character of its own, so it counts in the
    // comparison. Inside a plain literal it would end the text.
    EXPECT_EQ(requests[0].body, std::string("UserName=u&SongName=A%26Mark%3D100&Mark=90") + '\0');
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].path, "/ScoreBFB.aspx");
    EXPECT_EQ(requests[1].body, form.ToUtf8() + '\0');
    EXPECT_EQ(state.rankPercent.load(), 37);
    EXPECT_EQ(state.rankValue.load(), 12.5);
    EXPECT_FALSE(state.rankQueryPending.load());
    // The override and the settings cache outlive this test, so both are reset. Tests that run
    // later in the same process would otherwise look into a folder that is gone.
    sys::SetExecutablePathOverride(CString());
    profile::FlushCache();
}

}  // namespace
