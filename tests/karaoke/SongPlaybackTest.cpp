// The panel's drive of song playback against a recording host (a list of songs, the render panel's state, the
// song's state its listeners are told, the worker's tasks, the panel's timers) and recording player parts:
// the song chosen by each play mode at a song's end, previous and next with their wraps, a pick, the gate
// that keeps a second start out, the player's statuses as the song's state, the fade before the end, the
// score phase's seven ticks, the play count after 15 s, the worker's results as boxes, and the sound test's
// steps. The timers' ticks are driven by the test.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "interfaces/IPartMixer.h"
#include "interfaces/IPlayerStatusListener.h"
#include "karaoke/PAvSoundMgr.h"
#include "karaoke/SongPlayback.h"
#include "lyrics/SongInfo.h"
#include "tests/common/NullSongPlaybackHost.h"
#include "tests/common/NullSoundModuleManager.h"
#include "tests/karaoke/FakePlayerParts.h"
#include "tests/karaoke/RecordingSongState.h"

namespace {

using playback_test::FakePlayerParts;

// Tests steer this host through its public fields and then compare the texts its overrides append.
// Each vector keeps the order of its own entries, but nothing records the order between two
// vectors, so a test can't tell from here whether a task came before a timer call.
class RecordingHost : public testing_support::NullSongPlaybackHost {
public:
    int mode = SONG_MODE_LOOP;
    // currentSong may point into this vector, so after a resize or a new assignment a test has to
    // take the pointer again through GetRowSong.
    std::vector<SongInfo> rows;
    std::vector<SongInfo> otherList;  // the songs of "Other", a list not shown
    int currentRow = -1;
    // Not owned: it points into rows or otherList, and stays null until a song is selected or a
    // test sets it.
    const SongInfo* currentSong = nullptr;
    // The value PrepareSongForPlay returns. The item is filled in whichever value this has.
    bool prepares = true;
    int randomRow = 0;
    bool songScore = false;
    // What ShowMessage returns for a box. With 1 the decoder page opens after its question, with 2
    // it does not.
    int answer = 1;

    // What the listeners of the song's state (the render panel) are told.
    playback_test::RecordingSongState songState;
    // A second name for songState's own list, so it has to stay declared after songState: members
    // are initialized in the order of their declaration.
    std::vector<std::string>& told = songState.told;
    std::vector<std::string> calls;
    std::vector<std::string> tasks;      // "0 <media>" for play tasks, "<code> <param>" for the others
    std::vector<SongPlayItem> requests;  // the songs of the play tasks
    std::vector<std::string> lyricCommands;
    std::vector<SongPlayItem> lyricSongs;  // the songs of lyric commands 0 and 3
    // Set: the song the preparation hands out, instead of one made from the current row.
    const SongPlayItem* prepared = nullptr;
    std::vector<std::string> boxes;
    std::vector<int> counted;

    int GetPlayMode() override { return mode; }
    int GetShownRowCount() override { return int(rows.size()); }
    int GetCurrentRow() override { return currentRow; }
    void SetCurrentRow(int row) override { currentRow = row; }
    const SongInfo* GetCurrentSong() override { return currentSong; }
    // Not part of the host interface; the tests use it too. A row such as -1 or one past the end
    // gives null instead of reading outside the vector.
    const SongInfo* GetRowSong(int row) {
        return row >= 0 && row < int(rows.size()) ? &rows[std::size_t(row)] : nullptr;
    }
    // Selecting a row outside the list also clears the current song, since the null from
    // GetRowSong is stored before it is returned.
    const SongInfo* SelectRowSong(int row) override { return currentSong = GetRowSong(row); }
    CString GetShownList() override { return L"Default"; }
    // Only the name "Other", in whatever case, means the list not shown. Every other name is
    // counted as the shown rows.
    int CountPlaylistSongs(const CString& list) override {
        return list.CompareNoCase(L"Other") == 0 ? int(otherList.size()) : int(rows.size());
    }
    // Picks the list by the same name rule as CountPlaylistSongs, so a count and a following
    // selection agree. An index outside the list sets the current song to null.
    const SongInfo* SelectPlaylistSong(const CString& list, int index) override {
        std::vector<SongInfo>& songs = list.CompareNoCase(L"Other") == 0 ? otherList : rows;
        return currentSong = index >= 0 && index < int(songs.size()) ? &songs[std::size_t(index)] : nullptr;
    }
    void MovePlayingMark(int oldRow, int row) override {
        calls.push_back("Mark " + std::to_string(oldRow) + " " + std::to_string(row));
    }
    // With a prepared item set, that item is copied whole and the current song is not read.
    // Otherwise the paths are built from the current song's name, so song A gets the file
    // /songs/A.mp3, and currentSong must not be null.
    bool PrepareSongForPlay(SongPlayItem& out) override {
        if (prepared != nullptr) {
            out = *prepared;
            return prepares;
        }
        const SongInfo& song = *currentSong;
        out.media = L"http://h/" + song.name + L".mp3";
        out.lyric = song.lyric;
        out.lyricName = song.name;
        out.songFile = L"/songs/" + song.name + L".mp3";
        out.tag = song.tag;
        out.trackMode = song.flag;
        out.leftVocal = song.leftVocal;
        return prepares;
    }
    // Records 0 for song A and 1 for another name. It reads currentSong, so a play can be counted
    // only while a song is selected.
    void CountPlay() override { counted.push_back(currentSong->name.ToUtf8() == "A" ? 0 : 1); }
    // The remainder keeps the answer inside the list: 5 with three rows gives row 2. A count of 0
    // would divide by zero, so the caller must not ask when there are no rows.
    int RandomRow(int count) override { return randomRow % count; }

    ISongStateListener& SongState() override { return songState; }
    void StartTransition(int toLive) override { calls.push_back("Transition " + std::to_string(toLive)); }
    void OpenMicSetup() override { calls.push_back("OpenMicSetup"); }
    // "<code>", then for a song "<lyric> as <lyric name>" (0) or "<lyric> with <media>" (3).
    void PostLyricCommand(int code, const SongPlayItem* song, HWND reply) override {
        // Builds one text per command and leaves out empty fields, so an expected text also proves
        // which fields were empty. Code 3 with only a lyric path gives "3 <lyric>", and a command
        // without a song gives its code alone.
        std::string text = std::to_string(code);
        if (song != nullptr) {
            text += " " + song->lyric.ToUtf8();
            if (!song->lyricName.IsEmpty()) text += " as " + song->lyricName.ToUtf8();
            if (!song->media.IsEmpty()) text += " with " + song->media.ToUtf8();
            lyricSongs.push_back(*song);
        }
        // Only whether a reply window was given is recorded, not which one.
        lyricCommands.push_back(text + (reply != nullptr ? " (graph)" : ""));
    }
    // For a play task the parameter is a pointer to a SongPlayRequest that this host takes over:
    // it copies the song out first and then deletes the request. For other codes the parameter is
    // a plain number, so code 3 with 2 is recorded as "3 2".
    bool PostWorkerTask(int code, UINT_PTR param) override {
        if (code == SOUND_TASK_PLAY_SONG) {
            auto* request = reinterpret_cast<SongPlayRequest*>(param);
            tasks.push_back("0 " + request->song.media.ToUtf8());
            requests.push_back(request->song);
            SongPlayRequest::Delete(request);
        } else {
            tasks.push_back(std::to_string(code) + " " + std::to_string(param));
        }
        return true;
    }
    void SetTimer(UINT id, UINT ms) override {
        calls.push_back("SetTimer " + std::to_string(id) + " " + std::to_string(ms));
    }
    void KillTimer(UINT id) override { calls.push_back("KillTimer " + std::to_string(id)); }
    void ClearSongGrade() override { calls.push_back("ClearSongGrade"); }
    void ClearLineGradesReceived() override { calls.push_back("ClearLineGrades"); }
    bool HasSongScore() override { return songScore; }
    void MuteMediaSource(bool mute) override {
        calls.push_back(std::string("MuteMedia ") + (mute ? "1" : "0"));
    }
    void StopMedia() override { calls.push_back("StopMedia"); }
    // One text holds the whole box: over the panel or not, caption, message and type, in that
    // order. The expected texts in the result test must follow this layout down to the spaces.
    int ShowMessage(bool overPanel, const CString& text, const CString& caption, UINT type) override {
        boxes.push_back((overPanel ? "panel " : "none ") + caption.ToUtf8() + " " + text.ToUtf8() + " " +
                        std::to_string(type));
        return answer;
    }
    void OpenDecoderPage() override { calls.push_back("OpenDecoderPage"); }
    CString GetExeFolder() override { return L"/app/bin"; }
    // A made-up handle that only has to differ from null, so that PostLyricCommand adds "(graph)".
    // Nothing in this host uses it as a window.
    HWND GetSoundTestGraph() override { return reinterpret_cast<HWND>(0x10); }
    void SetSoundTestDrawing(bool on) override {
        calls.push_back(std::string("Drawing ") + (on ? "1" : "0"));
    }
    void StartMixRecording() override { calls.push_back("StartMixRecording"); }
    void StopMixRecording() override { calls.push_back("StopMixRecording"); }
    void RunSoftMixTest() override { calls.push_back("RunSoftMixTest"); }
    void SetSoundTestPlayButton() override { calls.push_back("SetPlayButton"); }

    // Compares whole texts, arguments included, so "SetTimer 400 100" does not match another
    // interval. It tells neither how often nor when a call came, which is why tests clear calls
    // before the step they look at.
    bool Called(const std::string& call) const {
        for (const std::string& c : calls)
            if (c == call) return true;
        return false;
    }
};

// Gives the fixture a manager object whose address can be stored. With a null manager the play
// task is not posted, as the gate test shows.
class NoParts final : public testing_support::NullSoundModuleManager {};

// The defaults make an ordinary song: its list is the one GetShownList names, its quality is one
// whose plays are counted, and its lyric address is not empty, so starting it also brings a lyric
// command.
SongInfo Song(const wchar_t* name, const wchar_t* list = L"Default", int quality = 2) {
    SongInfo song;
    song.name = name;
    song.list = list;
    song.quality = quality;
    song.tag = L"#VexaMTV";
    song.lyric = CString(L"http://h/") + name + L".ksc";
    return song;
}

class SongPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_parts.Install();
        // Without this store the tests would post no play tasks, since a start checks for the
        // sound module first.
        soundModuleManager.store(&m_manager);
        m_host.rows = {Song(L"A"), Song(L"B"), Song(L"C")};
    }
    // The global pointer refers to a member of this fixture, so it is cleared before the member is
    // destroyed.
    void TearDown() override { soundModuleManager.store(nullptr); }

    // The song task ran and the player reports the song playing.
    void Started() {
        m_playback.OnSongTaskResult(0, SONG_RESULT_PLAYING);
        m_playback.OnPlayerStatus(PLAYER_STATUS_STARTED);
        // Set by hand, since the fake player changes no state itself. Code that treats a playing
        // song differently, such as the progress tick, depends on it.
        m_state.playerState = CSongPlayState::kPlaying;
    }
    // An empty text stands for no task, so a comparison fails plainly instead of reading the back
    // of an empty vector.
    std::string LastTask() const { return m_host.tasks.empty() ? std::string() : m_host.tasks.back(); }

    FakePlayerParts m_parts;
    NoParts m_manager;
    CSongPlayState m_state;
    RecordingHost m_host;
    // Declared last, so it is built after the state and the host it is given and destroyed before
    // them. The one host serves as both host arguments.
    CSongPlayback m_playback{m_state, m_host, m_host};
};

// Each case ends the song in the current row and then makes the start that the render panel would
// make. In random mode the host's 5 becomes row 2 of three, and repeat one stays on row 1.
TEST_F(SongPlaybackTest, EndedSongIsFollowedByThePlayMode) {
    const struct {
        const char* name;
        int mode;
        int rows;
        int current;
        int next;  // -1: none, the song stops
    } cases[] = {
        {"in turn", SONG_MODE_IN_TURN, 3, 0, 1},
        {"in turn after the last row: none", SONG_MODE_IN_TURN, 3, 2, -1},
        {"loop", SONG_MODE_LOOP, 3, 1, 2},
        {"loop after the last row: the first", SONG_MODE_LOOP, 3, 2, 0},
        {"random", SONG_MODE_RANDOM, 3, 0, 2},
        {"repeat one", SONG_MODE_REPEAT_ONE, 3, 1, 1},
        {"one row in loop", SONG_MODE_LOOP, 1, 0, 0},
        {"one row in random", SONG_MODE_RANDOM, 1, 0, 0},
        {"no rows in random: no division, no song", SONG_MODE_RANDOM, 0, -1, -1},
        {"no rows in turn", SONG_MODE_IN_TURN, 0, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows only shrink from case to case, from three to one to none. A case with three
        // rows placed after a shorter one would get blank songs without names, so the longer cases
        // have to stay first.
        m_host.rows.resize(std::size_t(c.rows));
        m_host.mode = c.mode;
        m_host.randomRow = 5;  // 5 % 3 = 2
        m_host.currentRow = c.current;
        // Taken after the resize, so it can't point at a removed row. For row -1 it is null, which
        // is the state of a panel without songs.
        m_host.currentSong = m_host.GetRowSong(c.current);
        m_host.tasks.clear();
        m_host.told.clear();
        m_host.calls.clear();
        // The case before may have left the gate closed behind its play task, and a closed gate
        // would make this start be ignored.
        m_state.songGate = true;
        m_state.playerState = CSongPlayState::kPlaying;

        // The player ends the song; the render panel answers a stop for the next song by starting it.
        m_playback.OnPlayerStatus(PLAYER_STATUS_END);
        ASSERT_EQ(m_host.told, std::vector<std::string>{"stopped, next"});
        m_playback.PlaySelectedSong();

        EXPECT_EQ(m_host.currentRow, c.next);
        if (c.next >= 0) {
            const std::string name = m_host.rows[std::size_t(c.next)].name.ToUtf8();
            EXPECT_EQ(LastTask(), "0 http://h/" + name + ".mp3");
            EXPECT_FALSE(m_state.songGate.load()) << "closed until the player or the worker answers";
        } else {
            // With no next row nothing is posted and the gate stays open; closing it here would
            // leave nobody to reopen it, as no worker result would follow.
            EXPECT_TRUE(m_host.tasks.empty());
            EXPECT_TRUE(m_state.songGate.load());
            EXPECT_EQ(m_parts.CallsOf("Stop").size(), 1u) << "no song: the player stops";
        }
        // The check for exactly one Stop counts the recorded calls, so those of one case must not
        // reach the next.
        m_parts.ClearCalls();
    }
}

TEST_F(SongPlaybackTest, PreviousAndNextWrapAndRestartWhilePlaying) {
    const struct {
        const char* name;
        bool next;
        int current;
        int expected;
    } cases[] = {
        {"next", true, 0, 1},
        {"next on the last row wraps to the first", true, 2, 0},
        {"previous", false, 2, 1},
        {"previous on the first row wraps to the last", false, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_host.currentRow = c.current;
        m_host.currentSong = m_host.GetRowSong(c.current);
        // With the player stopped, next and previous start the row at once. The part below the
        // loop covers the other path, where a playing song must stop first.
        m_state.playerState = CSongPlayState::kStopped;
        m_state.songGate = true;
        // Set beforehand, so that the check after the call shows the flag being cleared and not
        // merely its initial value.
        m_state.userStop = true;
        c.next ? m_playback.PlayNextSong() : m_playback.PlayPreviousSong();
        EXPECT_EQ(m_host.currentRow, c.expected);
        EXPECT_FALSE(m_state.userStop.load());
    }

    // While a song plays the player stops and the render panel starts the row asked for.
    m_host.told.clear();
    m_host.tasks.clear();
    m_parts.ClearCalls();
    // Row 1 of three, so the request kept for after the stop is row 2. No task is posted until
    // PlaySelectedSong picks the request up.
    m_host.currentRow = 1;
    m_state.playerState = CSongPlayState::kPlaying;
    m_playback.PlayNextSong();
    EXPECT_EQ(m_parts.Calls(), std::vector<std::string>{"Stop"});
    EXPECT_EQ(m_host.told, std::vector<std::string>{"stopped, next"});
    EXPECT_TRUE(m_host.tasks.empty());
    EXPECT_EQ(m_playback.GetRequestedRow(), 2);
    // Stands for the stop having been carried out. The gate is opened as well, so that the start
    // can go through.
    m_state.playerState = CSongPlayState::kStopped;
    m_state.songGate = true;
    m_playback.PlaySelectedSong();
    EXPECT_EQ(m_host.currentRow, 2);
    EXPECT_EQ(m_playback.GetRequestedRow(), kNoRow) << "the request is used once";
}

TEST_F(SongPlaybackTest, PickedRowWinsAndRowsOfAnotherListCountThere) {
    m_host.currentRow = 0;
    m_host.currentSong = m_host.GetRowSong(0);
    // The mode is loop and the current row is 0, so without a pick the next song would be B in row
    // 1. Getting A shows both that the pick wins and that row 7 of three falls back to row 0.
    m_playback.PickRow(7);  // beyond the rows: the first
    m_playback.PlaySelectedSong();
    EXPECT_EQ(m_host.currentRow, 0);
    EXPECT_EQ(LastTask(), "0 http://h/A.mp3") << "the picked current row plays again";

    // The current song belongs to a list not shown: the next song is its list's.
    m_host.otherList = {Song(L"X", L"Other"), Song(L"Y", L"Other")};
    // The song's own list, not the shown one, decides what follows. Row 0 leads to index 1 of
    // "Other", which is Y, while row 1 of the shown list is B. The pointer is taken after
    // otherList is filled, since the assignment replaces its elements.
    m_host.currentSong = &m_host.otherList[0];
    m_host.currentRow = 0;
    m_state.songGate = true;
    m_playback.PlaySelectedSong();
    EXPECT_EQ(m_host.currentRow, 1);
    EXPECT_EQ(m_host.currentSong, &m_host.otherList[1]);
    EXPECT_EQ(LastTask(), "0 http://h/Y.mp3");
}

TEST_F(SongPlaybackTest, SecondRequestWhileTheGateIsClosedIsIgnored) {
    m_playback.PlaySelectedSong();
    ASSERT_EQ(m_host.tasks.size(), 1u);
    ASSERT_FALSE(m_state.songGate.load());
    // Both ways of asking for a song are tried against the closed gate, and the count of one task
    // shows that neither got through.
    m_playback.PlayNextSong();
    m_playback.PlaySelectedSong();
    EXPECT_EQ(m_host.tasks.size(), 1u);

    // A result reopens it, and so does the player's start.
    m_playback.OnSongTaskResult(0, SONG_RESULT_PLAYING);
    EXPECT_TRUE(m_state.songGate.load());
    // Closes the gate again with a second task, so that the player's start can be seen to open it
    // without a worker result.
    m_playback.PlaySelectedSong();
    EXPECT_EQ(m_host.tasks.size(), 2u);
    m_playback.OnPlayerStatus(PLAYER_STATUS_STARTED);
    EXPECT_TRUE(m_state.songGate.load());

    // Without the sound module the task is not posted and the gate stays open.
    soundModuleManager.store(nullptr);
    m_playback.PlaySelectedSong();
    EXPECT_EQ(m_host.tasks.size(), 2u);
    EXPECT_TRUE(m_state.songGate.load());
}

TEST_F(SongPlaybackTest, StatusesBecomeTheSongsStateForItsListeners) {
    m_parts.length = 180.0;
    m_parts.position = 1.5;
    m_playback.OnPlayerStatus(PLAYER_STATUS_OPENING);
    EXPECT_EQ(m_host.told, std::vector<std::string>{"opening"});

    m_host.told.clear();
    // The gate and the user's stop are set to the opposite of what the start should leave, so that
    // both changes are seen.
    m_state.songGate = false;
    m_state.userStop = true;
    m_playback.OnPlayerStatus(PLAYER_STATUS_STARTED);
    // The length comes before the start, and its text carries the player's length and position:
    // 180 and 1.5.
    EXPECT_EQ(m_host.told, (std::vector<std::string>{"length 180 1.5", "started"}));
    EXPECT_TRUE(m_host.Called("SetTimer 400 100"));
    EXPECT_TRUE(m_host.Called("ClearSongGrade"));
    EXPECT_TRUE(m_host.Called("MuteMedia 1"));
    EXPECT_TRUE(m_playback.IsProgressTimerArmed());
    EXPECT_TRUE(m_state.songGate.load());
    EXPECT_FALSE(m_state.userStop.load());
    EXPECT_EQ(m_parts.CallsOf("SetSongIdle"), std::vector<std::string>{"SetSongIdle 0"});

    m_host.told.clear();
    m_playback.OnPlayerStatus(PLAYER_STATUS_PAUSED);
    EXPECT_EQ(m_host.told, std::vector<std::string>{"paused"});
    EXPECT_FALSE(m_playback.IsProgressTimerArmed());
    // The pause has already disarmed the progress timer, so the song is started again to give the
    // stop a running timer to disarm.
    m_playback.OnPlayerStatus(PLAYER_STATUS_STARTED);
    m_playback.OnPlayerStatus(PLAYER_STATUS_STOPPED);
    EXPECT_FALSE(m_playback.IsProgressTimerArmed());
    EXPECT_TRUE(m_host.Called("ClearLineGrades"));

    // In the sound test the player's start and opening tell the song's listeners nothing.
    m_host.told.clear();
    m_state.soundTestRecording = true;
    m_playback.OnPlayerStatus(PLAYER_STATUS_OPENING);
    m_playback.OnPlayerStatus(PLAYER_STATUS_STARTED);
    EXPECT_TRUE(m_host.told.empty());
}

TEST_F(SongPlaybackTest, ProgressTicksFadeOnceBeforeTheEnd) {
    Started();
    m_parts.length = 100.0;
    int fades = 0;
    int refreshes = 0;
    // 100 ms ticks over the last five seconds.
    for (int tick = 0; tick <= 50; ++tick) {
        m_parts.position = 95.0 + tick * 0.1;
        m_host.calls.clear();
        m_host.told.clear();
        EXPECT_TRUE(m_playback.OnTimer(kTimerSongProgress));
        fades += m_host.Called("Transition 0") ? 1 : 0;
        // The whole list must equal one "progress", so a tick that told the listeners anything
        // more would not count as a refresh.
        refreshes += m_host.told == std::vector<std::string>{"progress"} ? 1 : 0;
    }
    EXPECT_EQ(fades, 1);
    EXPECT_EQ(refreshes, 51);

    // A scoring song does not fade; a paused one is not refreshed.
    m_state.scoringSong = true;
    m_parts.position = 96.25;
    m_host.calls.clear();
    (void)m_playback.OnTimer(kTimerSongProgress);
    EXPECT_FALSE(m_host.Called("Transition 0"));
    m_state.playerState = CSongPlayState::kPaused;
    m_host.told.clear();
    (void)m_playback.OnTimer(kTimerSongProgress);
    EXPECT_TRUE(m_host.told.empty());
    // False means the tick was not handled, which leaves timer 403 to whoever owns it.
    EXPECT_FALSE(m_playback.OnTimer(403)) << "not this part's timer";
}

// A scoring song's end does not lead straight to the next song. A timer of one second per tick
// holds the score phase, the fade comes on the third tick because the host has no score, and the
// seventh tick ends the phase.
TEST_F(SongPlaybackTest, ScoringSongEndRunsTheScorePhaseForSevenTicks) {
    const struct {
        const char* name;
        bool userStop;  // the user pressed stop: the phase ends without a next song
    } cases[] = {{"ended by itself: the next song follows", false}, {"stopped by the user", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_state.scoringSong = true;
        m_state.userStop = c.userStop;
        m_state.songGate = true;
        m_host.currentRow = 0;
        m_host.currentSong = m_host.GetRowSong(0);
        // The song that follows is a scoring song too, so the flag must still be set after the
        // next start.
        m_host.rows[1].tag = kScoringSongTag;
        m_host.tasks.clear();
        m_host.told.clear();
        m_host.calls.clear();
        m_state.playerState = CSongPlayState::kPlaying;
        if (c.userStop) {
            m_playback.StopSong();
        } else {
            m_playback.OnPlayerStatus(PLAYER_STATUS_END);
        }
        // Plain "stopped" and not "stopped, next": the listeners must not start the next song
        // while the score phase runs.
        EXPECT_EQ(m_host.told, std::vector<std::string>{"stopped"});
        EXPECT_TRUE(m_state.scorePhase.load());
        EXPECT_TRUE(m_host.Called("SetTimer 401 1000"));
        m_state.playerState = CSongPlayState::kStopped;

        for (int tick = 1; tick <= 6; ++tick) {
            m_host.calls.clear();
            ASSERT_TRUE(m_playback.OnTimer(kTimerScorePhase));
            // The comparison covers both directions: the fade has to come on tick 3 and must be
            // absent on the other five.
            EXPECT_EQ(m_host.Called("Transition 0"), tick == 3)
                << "tick " << tick << ": no score, so it fades";
            EXPECT_TRUE(m_host.tasks.empty()) << tick;
            EXPECT_TRUE(m_playback.IsScoreTimerArmed()) << tick;
        }
        m_host.calls.clear();
        ASSERT_TRUE(m_playback.OnTimer(kTimerScorePhase));
        EXPECT_TRUE(m_host.Called("KillTimer 401"));
        EXPECT_TRUE(m_host.Called("ClearLineGrades"));
        EXPECT_FALSE(m_playback.IsScoreTimerArmed());
        // The counter has to return to 0, or the next score phase, here that of the second case,
        // would end too early.
        EXPECT_EQ(m_playback.GetScoreTicks(), 0);
        if (c.userStop) {
            EXPECT_FALSE(m_state.scorePhase.load());
            EXPECT_TRUE(m_host.tasks.empty());
        } else {
            // The seventh tick itself posts the play task for the row after A; the test makes no
            // call to PlaySelectedSong here.
            EXPECT_EQ(m_host.tasks, std::vector<std::string>{"0 http://h/B.mp3"});
            EXPECT_TRUE(m_state.scoringSong.load()) << "B is a scoring song";
        }
    }
}

// The limit is exclusive: 15.0 s does not count and 15.1 s does. A song of the local quality is
// not counted even at 200 s.
TEST_F(SongPlaybackTest, SongCountsOnlyAfterFifteenSeconds) {
    const struct {
        double position;
        int quality;
        bool counted;
    } cases[] = {{15.0, 2, false}, {15.1, 2, true}, {200.0, SONG_QUALITY_LOCAL, false}};
    for (const auto& c : cases) {
        m_host.counted.clear();
        m_host.rows[0].quality = c.quality;
        // The start in the case before moved on to another row, so the song being left is set to
        // row 0 again.
        m_host.currentRow = 0;
        m_host.currentSong = m_host.GetRowSong(0);
        // This is how far the song being left has played. It is judged when the next start is
        // made, not by a timer.
        m_parts.position = c.position;
        m_state.songGate = true;
        m_playback.PlaySelectedSong();
        EXPECT_EQ(m_host.counted.size(), c.counted ? 1u : 0u) << c.position << " s, quality " << c.quality;
    }
}

// Task 0 is the song's and task 1 the media's. Each result must open its own gate and leave the
// other closed, whether or not it shows a box, or a failed start would block later ones.
TEST_F(SongPlaybackTest, TaskResultsShowTheirBoxesAndReopenTheGates) {
    const struct {
        int task;
        int result;
        std::string box;
        std::vector<std::string> calls;
    } cases[] = {
        {0, 1, "none 提示 评分歌曲与超清歌曲需下载完成才能正常评分，请稍后再试！ 64", {}},
        {1, 2, "none 提示 视频文件还未下载完成，请稍后再试！ 64", {}},
        {0, 3, "none 警告 很抱歉，本软件不支持此格式的播放 64", {}},
        {1, 4, "none 提示 文件不存在或者没有下载完成！ 64", {"StopMedia"}},
        {0, 5, "panel 提示 文件参数错误，无法播放！ 0", {}},
        {0, 6, "panel 提示 歌曲文件错误，无法播放！ 0", {}},
        {0, 7, "panel 提示 没有可用的音频输出设备 0", {}},
        {0, 8, "panel 提示 文件无法播放，请先下载视频解码器！ 1", {"OpenDecoderPage"}},
        {0, 0, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        m_host.boxes.clear();
        m_host.calls.clear();
        m_state.songGate = false;
        m_state.mediaGate = false;
        m_playback.OnSongTaskResult(c.task, c.result);
        EXPECT_EQ(m_host.boxes, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
        EXPECT_EQ(m_host.calls, c.calls);
        EXPECT_EQ(m_state.songGate.load(), c.task == 0);
        EXPECT_EQ(m_state.mediaGate.load(), c.task == 1);
    }
    // A missing song file stops the song; the decoder page opens only on OK.
    m_state.playerState = CSongPlayState::kPlaying;
    // The player's calls are not cleared in this test, so exactly one Stop also shows that none of
    // the results in the table stopped the player.
    m_playback.OnSongTaskResult(0, SONG_RESULT_MISSING);
    EXPECT_EQ(m_parts.CallsOf("Stop"), std::vector<std::string>{"Stop"});
    m_host.answer = 2;
    m_host.calls.clear();
    m_playback.OnSongTaskResult(0, SONG_RESULT_NEED_DECODER);
    EXPECT_FALSE(m_host.Called("OpenDecoderPage"));
}

// Puts the fields of an item into one text, so that a failed comparison prints them by name and
// shows which one differs.
std::string Describe(const SongPlayItem& song) {
    return "media=" + song.media.ToUtf8() + " lyric=" + song.lyric.ToUtf8() +
           " name=" + song.lyricName.ToUtf8() + " file=" + song.songFile.ToUtf8() +
           " base=" + song.baseName.ToUtf8() + " vocal=" + std::to_string(song.leftVocal) +
           " tracks=" + std::to_string(song.trackMode) + " tag=" + song.tag.ToUtf8();
}

// The base name and the left vocal keep their defaults. Describe includes both, so a value that
// slipped into them would still be noticed.
SongPlayItem Item(const wchar_t* media, const wchar_t* lyric, const wchar_t* lyricName, const wchar_t* file,
                  int trackMode, const wchar_t* tag) {
    SongPlayItem song;
    song.media = media;
    song.lyric = lyric;
    song.lyricName = lyricName;
    song.songFile = file;
    song.trackMode = trackMode;
    song.tag = tag;
    return song;
}

// Each kind of song on its way out: the lyric command it gets (none, 0 the fetch by its lyric name, 3 the
// lookup with its media file) and the play task, both with the song's fields as the queue resolved them, so
// a ',' or a "_本地" inside a local path stays where it is.
TEST_F(SongPlaybackTest, EachKindOfSongReachesTheLyricManagerAndTheWorkerWhole) {
    const struct {
        const char* what;
        SongPlayItem song;
        int lyricCode;  // -1: no lyric command
    } cases[] = {
        {"downloaded song",
         Item(L"http://h/a.mkv", L"http://h/l.ksc", L"Hello, World_S", L"/songs/Hello, World_S.mkv", 0,
              L"#VexaMTV"),
         0},
        {"local file", Item(L"/music/solo.mp3", L"/lyrics/solo.ksc", L"", L"/music/solo.mp3", 1, L"VexaMTV"),
         3},
        {"local file whose path holds ','",
         Item(L"/music/Live, 1999_本地/Hello, World.mp3", L"/music/Live, 1999_本地/Hello, World.ksc", L"",
              L"/music/Live, 1999_本地/Hello, World.mp3", 1, L"VexaMTV"),
         3},
        {"no lyric", Item(L"http://h/q.mkv", L"", L"Quiet_S", L"/songs/Quiet_S.mkv", 0, L"#VexaMTV"), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Overrides what the host would make from the selected row, so it doesn't matter which row
        // the start moves to. The item belongs to the table and outlives the call.
        m_host.prepared = &c.song;
        m_host.currentRow = 0;
        m_host.currentSong = m_host.GetRowSong(0);
        m_host.lyricCommands.clear();
        m_host.lyricSongs.clear();
        m_host.requests.clear();
        m_state.songGate = true;
        m_playback.PlaySelectedSong();

        if (c.lyricCode < 0) {
            EXPECT_EQ(m_host.lyricCommands, std::vector<std::string>{"1"}) << "only the clear";
        } else {
            ASSERT_EQ(m_host.lyricCommands.size(), 2u);
            // The first command is the clear, 1, so the song's own command is the second. Code and
            // space are compared together, so a longer code that begins with the same digit would
            // not pass.
            EXPECT_EQ(m_host.lyricCommands[1].substr(0, 2), std::to_string(c.lyricCode) + " ");
            ASSERT_EQ(m_host.lyricSongs.size(), 1u);
            EXPECT_EQ(Describe(m_host.lyricSongs[0]), Describe(c.song));
        }
        ASSERT_EQ(m_host.requests.size(), 1u);
        EXPECT_EQ(Describe(m_host.requests[0]), Describe(c.song));
        ASSERT_FALSE(m_host.told.empty());
        // The track mode of the item, not of the row's song, reaches the listeners: 0 for the
        // downloaded songs here and 1 for the local files.
        EXPECT_EQ(m_host.told.back(), "play state 0 " + std::to_string(c.song.trackMode));
    }

    // A test song and an MTV item are their paths alone, as local files, with no lyric of their own.
    m_host.lyricCommands.clear();
    m_host.requests.clear();
    // A test file is given relative to the program's folder, so /app/bin is put in front, while a
    // media file's path is used as it stands. The gate is not reopened after the loop's last
    // start, and both tasks are still posted.
    m_playback.PlayTestFile(L"TestSong/Ring.mp3");
    m_playback.PlayMediaFile(L"/media/Clips, 2020/mtv.mp4");
    EXPECT_TRUE(m_host.lyricCommands.empty());
    ASSERT_EQ(m_host.requests.size(), 2u);
    EXPECT_EQ(Describe(m_host.requests[0]), Describe(Item(L"/app/bin/TestSong/Ring.mp3", L"", L"",
                                                          L"/app/bin/TestSong/Ring.mp3", 1, L"#VexaMTV")));
    EXPECT_EQ(Describe(m_host.requests[1]), Describe(Item(L"/media/Clips, 2020/mtv.mp4", L"", L"",
                                                          L"/media/Clips, 2020/mtv.mp4", 1, L"#VexaMTV")));
}

TEST_F(SongPlaybackTest, SoundTestStepsThroughItsFiles) {
    // Set first, so that the check below shows the prompt clearing it; otherwise the end of a test
    // song could be taken for that of a scoring song.
    m_state.scoringSong = true;
    m_playback.PlayPromptSong();
    EXPECT_FALSE(m_state.scoringSong.load());
    EXPECT_EQ(m_state.soundTestState.load(), 1);
    // The render panel's sound-test flag, which it sets as it has the prompt played, makes the ends of songs
    // the test's; the step is the one the client feed reads to record the mix while the test's song plays.
    m_state.soundTestRecording = true;
    std::vector<int> stepsSeen;
    for (int step = 1; step <= 7; ++step) {
        m_playback.OnPlayerStatus(PLAYER_STATUS_END);
        stepsSeen.push_back(m_state.soundTestState.load());
    }
    // The prompt itself was step 1. Each end moves one step on, and the seventh returns to 0,
    // which means that no test is running.
    EXPECT_EQ(stepsSeen, (std::vector<int>{2, 3, 4, 5, 6, 7, 0}));
    const std::vector<std::string> files{
        "0 /app/bin/TestSong/Prompt1.mp3",     "0 /app/bin/TestSong/Ring.mp3",
        "0 /app/bin/TestSong/SoftMixWave.mp3", "0 /app/bin/TestSong/Ring.mp3",
        "0 /app/bin/TestSong/Ring.mp3",        "0 /app/bin/TestSong/Prompt2.mp3"};
    // The first file was posted by PlayPromptSong, which leaves five for the seven ends. So not
    // every end starts a song, and steps and files can't be matched one to one.
    EXPECT_EQ(m_host.tasks, files);
    const std::vector<std::string> steps{"Drawing 1", "StartMixRecording", "StopMixRecording",
                                         "Drawing 0", "RunSoftMixTest",    "SetPlayButton"};
    EXPECT_EQ(m_host.calls, steps);
    EXPECT_EQ(m_host.lyricCommands,
              (std::vector<std::string>{"1", "3 /app/bin/TestSong/SoftMixWave.rar (graph)"}))
        << "the test's lyric file alone, with no media file to look a lyric up with";
    EXPECT_TRUE(m_host.told.empty()) << "the song's listeners are told nothing during the test";
}

// The microphone check before the first scoring song.
class MicrophoneCheck final : public IPartMixer {
public:
    bool usable = false;
    std::vector<std::string> devices;
    void GetMicVolume(float*) override {}
    void SetMicVolume(float) override {}
    bool GetMicMute(bool*) override { return false; }
    bool SetMicMute(bool) override { return false; }
    int Reserved4() override { return 0; }
    int Reserved5() override { return 0; }
    // Keeps the device name as a string, so the pointer must not be null. The number of entries is
    // the number of checks made.
    bool CheckMicrophone(const char* device) override {
        devices.push_back(device);
        return usable;
    }
    int Reserved7() override { return 0; }
    bool StartSoftMixing(const char*, DeviceList**, int*, bool*) override { return false; }
    void StopSoftMixing(bool*) override {}
    void Uninit() override {}
};

TEST_F(SongPlaybackTest, FirstScoringSongChecksTheMicrophoneOnce) {
    MicrophoneCheck mixer;
    // The mixer's pointer and its ready flag are set as a pair, so that the check finds a mixer
    // that is there and ready.
    partMixer.store(&mixer);
    mixerReady.store(1);
    m_host.rows[0].tag = kScoringSongTag;
    // Both rows are scoring songs, so the second start is one as well and would check the
    // microphone again if the first-time flag were still set.
    m_host.rows[1].tag = kScoringSongTag;
    m_playback.PlaySelectedSong();
    EXPECT_EQ(mixer.devices.size(), 1u);
    EXPECT_TRUE(m_host.Called("OpenMicSetup"));
    EXPECT_TRUE(m_host.tasks.empty()) << "no microphone: the song does not start";
    // The flag is used up even though the check failed. The next start therefore goes ahead while
    // the microphone is still not usable.
    EXPECT_FALSE(m_state.firstMicCheck.load());
    m_playback.PlaySelectedSong();
    EXPECT_EQ(mixer.devices.size(), 1u);
    EXPECT_EQ(m_host.tasks.size(), 1u);
    // The mixer is a local, so the globals must let go of it before the test returns. The checks
    // above are EXPECTs, which carry on after a failure; an ASSERT would return early and leave
    // the pointer dangling.
    partMixer.store(nullptr);
    mixerReady.store(0);
}

TEST_F(SongPlaybackTest, PlayerControlsKeepScoringSongsWhole) {
    m_playback.SeekSong(30);
    m_playback.PauseSongPlayer();
    EXPECT_TRUE(m_playback.PauseSong(true));
    m_playback.PostTrackSwitch(2);
    m_state.scoringSong = true;
    // The same two requests as above, now during a scoring song. The recorded calls still end with
    // the first Pause, so neither the seek to 40 nor the second pause reached the player.
    m_playback.SeekSong(40);
    m_playback.PauseSongPlayer();
    EXPECT_EQ(m_parts.Calls(), (std::vector<std::string>{"Seek 30", "Pause"}));
    // Pausing with PauseSong and switching the track go through the worker as tasks 2 and 3,
    // unlike the seek and the pause above, which call the player directly.
    EXPECT_EQ(m_host.tasks, (std::vector<std::string>{"2 1", "3 2"}));

    // 3725.9 s is 3600 + 120 + 5.9, shown as 01:02:05: the fraction is cut off, not rounded. Below
    // an hour the hours are left out, so 65.5 s is 01:05.
    m_parts.position = 3725.9;
    EXPECT_EQ(m_playback.FormatSongPosition(), CString(L"01:02:05"));
    m_parts.position = 65.5;
    EXPECT_EQ(m_playback.FormatSongPosition(), CString(L"01:05"));
    // With the player parts gone the position reads as zero and a pause reports failure, so
    // neither call may rely on the player being there.
    FakePlayerParts::Uninstall();
    EXPECT_EQ(m_playback.FormatSongPosition(), CString(L"00:00"));
    EXPECT_FALSE(m_playback.PauseSong(true));
}

}  // namespace
