/*
 * Drives a song from choice to end on the UI thread. A play request picks a row, prepares its
 * song, posts the lyric command and hands a heap record to the playback worker; songGate is closed
 * just before that post and opens again when the player starts, when the worker reports its result
 * or when the post is refused. The player's status then comes back into OnPlayerStatus, which arms
 * the timers and tells the listeners, and a song's end leads to the next choice, the score phase
 * or the next sound-test step. A row asked for stays in its member until PickNextSong consumes it,
 * so a restart can stop the player first and choose later.
 */
#include "karaoke/SongPlayback.h"

#include <memory>

#include "core/Logger.h"
#include "core/StringTable.h"
#include "core/TextFunctions.h"
#include "interfaces/IPartMixer.h"
#include "interfaces/IPlayerStatusListener.h"
#include "interfaces/SoundParts.h"
#include "karaoke/PAvSoundMgr.h"
#include "karaoke/SongSessionHost.h"
#include "karaoke/SongSessionMessages.h"
#include "lyrics/LyricCommands.h"
#include "lyrics/SongInfo.h"
#include "platform/ui/MessageQueue.h"

namespace {

constexpr UINT IDS_PROMPT = 637;
constexpr UINT IDS_WARNING = 638;
constexpr UINT kMbOk = 0;
constexpr UINT kMbOkCancel = 1;
constexpr UINT kMbInformation = 64;
constexpr int kIdOk = 1;
constexpr wchar_t kTestSongTag[] = L"#VexaMTV";

// The fade before a song's end starts while the position lies in this window before the end (seconds); it is
// wider than one tick of the progress timer, so that it starts once.
constexpr double kFadeWindowStart = 3.8;
// For a song of 200 s the fade may start between 196.2 s and 196.32 s. These 120 ms hold at least
// one 100 ms tick when ticks arrive on time, and may hold two, hence m_endFadeStarted.
constexpr double kFadeWindowEnd = 3.68;
// The score phase's ticks before the next song, and the tick that fades when no score came.
constexpr int kScorePhaseTicks = 6;
// Compared with m_scoreTicks before it is incremented, so 2 is the third firing of the timer,
// about 3 s into the phase.
constexpr int kScoreFadeTick = 2;

// The sound test's files beside the program.
constexpr wchar_t kPrompt1[] = L"TestSong/Prompt1.mp3";
constexpr wchar_t kPrompt2[] = L"TestSong/Prompt2.mp3";
constexpr wchar_t kRing[] = L"TestSong/Ring.mp3";
constexpr wchar_t kSoftMixWave[] = L"TestSong/SoftMixWave.mp3";
constexpr wchar_t kSoftMixLyric[] = L"TestSong/SoftMixWave.rar";

// The text and box of each task result (1 to 8).
struct ResultBox {
    UINT text;
    UINT caption;
    UINT type;
};
// Indexed by result - 1, so the order of the rows is part of the contract with the worker's result
// codes: result 3 shows text 993 under the warning caption. A new result needs its row here and a
// wider range check in OnSongTaskResult.
constexpr ResultBox kResultBoxes[] = {
    {960, IDS_PROMPT, kMbInformation}, {1014, IDS_PROMPT, kMbInformation}, {993, IDS_WARNING, kMbInformation},
    {967, IDS_PROMPT, kMbInformation}, {966, IDS_PROMPT, kMbOk},           {965, IDS_PROMPT, kMbOk},
    {970, IDS_PROMPT, kMbOk},          {893, IDS_PROMPT, kMbOkCancel},
};

// The empty test must come first, because the index GetLength() - 1 would be -1 for an empty
// folder. Both "C:/App" and "C:/App/" give "C:/App/TestSong/Ring.mp3".
CString JoinFolder(const CString& folder, const CString& name) {
    if (folder.IsEmpty()) return name;
    return folder[folder.GetLength() - 1] == L'/' ? folder + name : folder + L"/" + name;
}

}  // namespace

CSongPlayback::CSongPlayback(CSongPlayState& state, ISongPlaybackHost& host, ISongSessionHost& windows)
    : m_state(state), m_host(host), m_windows(windows) {}

// With the gate closed the call does nothing, and a requested or picked row stays pending for a
// later call. The old lyric is cleared before the choice, so it is gone even when no song follows.
void CSongPlayback::PlaySelectedSong() {
    if (!m_state.songGate.load()) return;
    m_windows.RemoveAdEffect();
    m_host.PostLyricCommand(LYRIC_CMD_CLEAR, nullptr);
    SongPlayItem song;
    if (!PickNextSong(song)) {
        StopSong();
        return;
    }
    m_host.PrepareLyricDisplay();

    // Must follow PickNextSong, which sets scoringSong for the new song. The check is used up by
    // the first scoring song whatever its outcome, even without a mixer; a failed check opens the
    // microphone set-up and leaves this song unstarted.
    if (m_state.firstMicCheck.load() && m_state.scoringSong.load()) {
        bool usable = true;
        IPartMixer* mixer = partMixer.load();
        if (mixer != nullptr && mixerReady.load() != 0) {
            usable = mixer->CheckMicrophone(m_host.GetMicInput().ToUtf8().c_str());
            if (!usable) m_windows.OpenMicSetup();
        }
        m_state.firstMicCheck.store(false);
        if (!usable) return;
    }
    // Ends the ticks of the previous song; the started status of the new one arms the timer again.
    KillProgressTimer();

    // A local file's lyric is looked up with the file itself; any other song's lyric is fetched by its name.
    if (!song.lyric.IsEmpty())
        m_host.PostLyricCommand(
            song.trackMode == 1 ? LYRIC_CMD_PROCESS_LOAD_LYRIC : LYRIC_CMD_LOAD_SONG_LYRIC, &song);
    DoGradeView(song);
    m_host.SongState().OnSongPlayState(song.leftVocal, song.trackMode);
}

// A picked row goes before a requested row, and that before the play mode. On false the caller
// stops the song; out is then not to be played.
bool CSongPlayback::PickNextSong(SongPlayItem& out) {
    m_host.StartTransition(1);
    const SongInfo* current = m_host.Lists().GetCurrentSong();
    // Read before anything changes the current song, since the position still belongs to the song
    // being left.
    if (current != nullptr && current->quality != 0 && GetSongPosition() > kPlayCountSeconds)
        m_host.Lists().CountPlay();

    int old = m_host.Lists().GetCurrentRow();
    int row = old;
    int count = m_host.Lists().GetShownRowCount();
    bool sameList = true;
    CString ownList;
    if (current != nullptr) ownList = current->list;
    // The current song may come from another list than the one shown. Row numbers then refer to
    // its own list, so the count is taken from there and no mark is moved in the shown list. A
    // picked row refers to the shown list and skips this.
    if (current != nullptr && m_pickedRow < 0 &&
        ownList.CompareNoCase(m_host.Lists().GetShownList().GetString()) != 0) {
        sameList = false;
        count = m_host.Lists().CountPlaylistSongs(ownList);
    }

    const int mode = m_host.Lists().GetPlayMode();
    if (m_pickedRow >= 0) {
        const int pick = m_pickedRow >= count ? 0 : m_pickedRow;
        // The same row number may belong to a different list. Setting old to -1 makes row differ
        // from it, so the song is selected afresh below instead of keeping the current one.
        if (pick == row) old = -1;
        row = pick;
        m_pickedRow = kNoRow;
        sameList = true;
    } else if (m_requestedRow >= -1) {
        // In random mode previous and next only mean "another song", so a row is drawn; asking for
        // the current row, as PlayOrStopSong does, keeps it.
        if (mode == SONG_MODE_RANDOM) {
            // An empty list chooses no row (the remainder by zero is never taken).
            if (m_requestedRow != row) row = count > 0 ? m_host.RandomRow(count) : -1;
        } else {
            // Wraps at both ends: with 5 songs a request for 5 gives row 0 and -1 gives row 4.
            // With an empty list the result is 0 or -1, and both fail the range test below.
            row = m_requestedRow < count ? m_requestedRow : 0;
            if (row == -1) row = count - 1;
        }
        m_requestedRow = kNoRow;
    } else {
        // After the last of 3 songs (row 2), in turn gives -1, which makes the function return
        // false and the caller stop, while loop gives 0.
        switch (mode) {
            case SONG_MODE_IN_TURN:
                row = row + 1 < count ? row + 1 : -1;
                break;
            case SONG_MODE_LOOP:
                row = row + 1 < count ? row + 1 : 0;
                break;
            case SONG_MODE_RANDOM:
                row = count > 0 ? m_host.RandomRow(count) : -1;
                break;
            default:  // repeat one: the same song again
                break;
        }
    }

    const bool inRange = row >= 0 && row < count;
    m_host.Lists().SetCurrentRow(inRange ? row : -1);
    if (!inRange) {
        if (old >= 0) m_host.Lists().MovePlayingMark(old, -1);
        return false;
    }
    // An unchanged row keeps the current song as it is, which is how repeat one and a replay of
    // the same row work.
    if (row != old) {
        if (sameList) {
            m_host.Lists().MovePlayingMark(old, row);
            current = m_host.Lists().SelectRowSong(row);
        } else {
            current = m_host.Lists().SelectPlaylistSong(ownList, row);
        }
    }
    if (current == nullptr) return false;
    const bool ready = m_host.Lists().PrepareSongForPlay(out);
    // Set from the prepared song even when it is not ready, so the flag describes the latest
    // choice rather than the last song played.
    SetScoringSong(out.tag == kScoringSongTag);
    return ready;
}

void CSongPlayback::DoGradeView(const SongPlayItem& song) {
    if (!m_state.songGate.load()) return;
    if (soundModuleManager.load() == nullptr || partPlayerBase.load() == nullptr) {
        LOG_AT(LOG_ERROR, "DoGradeView:SoundModuleManager or PlayerBase is null .");
        return;
    }
    // The old pitch handle is dropped before the task is posted, so that the worker's new value
    // cannot be overwritten by this null. The gate likewise closes before the post, because
    // PostTask opens it again on a refusal.
    m_state.pitchData.store(nullptr);
    m_state.songGate.store(false);
    PostTask(song);
}

void CSongPlayback::PostTask(const SongPlayItem& song) {
    auto request = std::make_unique<SongPlayRequest>(SongPlayRequest{song});
    // Ownership passes to the worker only when the post succeeds. It may already have freed the
    // record by the time release runs, so the record must not be touched after the post; on a
    // refusal the unique_ptr frees it.
    if (m_host.PostWorkerTask(SOUND_TASK_PLAY_SONG, reinterpret_cast<UINT_PTR>(request.get()))) {
        (void)request.release();
    } else {
        // No result will come for a task that never ran: the gate opens again.
        m_state.songGate.store(true);
    }
}

void CSongPlayback::PlayOrStopSong() {
    m_requestedRow = m_host.Lists().GetCurrentRow();
    RestartOrPlay();
}

void CSongPlayback::PlayPreviousSong() {
    m_requestedRow = m_host.Lists().GetCurrentRow() - 1;
    // From row 0 this asks for the last row, for example 4 of 5. The count comes from the current
    // song's own list, the one PickNextSong numbers rows in when no row was picked.
    if (m_requestedRow < 0) m_requestedRow = CurrentListCount() - 1;
    RestartOrPlay();
}

void CSongPlayback::PlayNextSong() {
    m_requestedRow = m_host.Lists().GetCurrentRow() + 1;
    if (m_requestedRow >= CurrentListCount()) m_requestedRow = 0;
    RestartOrPlay();
}

int CSongPlayback::CurrentListCount() {
    const SongInfo* current = m_host.Lists().GetCurrentSong();
    return current != nullptr ? m_host.Lists().CountPlaylistSongs(current->list)
                              : m_host.Lists().GetShownRowCount();
}

// While a song plays or is paused, the request waits in m_requestedRow until the kPlayNext notice
// leads to a new choice.
void CSongPlayback::RestartOrPlay() {
    const int state = m_state.playerState.load();
    if (state == CSongPlayState::kPaused || state == CSongPlayState::kPlaying) {
        RestartSong();
    } else {
        PlaySelectedSong();
    }
    // Cleared last, so that a StopSong reached through PlaySelectedSong still sees the flag as it
    // was.
    m_state.userStop.store(false);
}

void CSongPlayback::RestartSong() {
    if (IPartPlayerBase* player = partPlayerBase.load()) player->Stop();
    m_host.SongState().OnSongStopped(SongStopReason::kPlayNext);
}

void CSongPlayback::StopSong() {
    // A second stop is harmless: the listeners are not told again and the score phase is not
    // entered twice.
    if (m_state.playerState.load() == CSongPlayState::kStopped) return;
    IPartPlayerBase* player = partPlayerBase.load();
    if (player == nullptr) return;
    player->Stop();
    m_host.SongState().OnSongStopped(SongStopReason::kStopped);
    // A scoring song the user stopped still shows its score phase. Because userStop is set,
    // OnTimer ends that phase without starting another song.
    if (m_state.scoringSong.load() && m_state.userStop.load()) {
        ArmScoreTimer();
        m_state.scorePhase.store(true);
    }
    if (IPartPlayerAdv* advanced = partPlayerAdv.load()) advanced->SetSongIdle(true);
}

void CSongPlayback::ResumeSong() {
    IPartPlayerBase* player = partPlayerBase.load();
    if (player != nullptr && player->Play() != 0) StopSong();
}

void CSongPlayback::PauseSongPlayer() {
    IPartPlayerBase* player = partPlayerBase.load();
    if (player != nullptr && !m_state.scoringSong.load()) player->Pause();
}

// Goes through the worker's queue, with 1 to pause and 0 to resume, whereas PauseSongPlayer calls
// the player directly and ignores scoring songs. False also means that the worker refused the
// task.
bool CSongPlayback::PauseSong(bool pause) {
    if (partPlayerBase.load() == nullptr) return false;
    return m_host.PostWorkerTask(SOUND_TASK_PAUSE, pause ? 1 : 0);
}

void CSongPlayback::PostTrackSwitch(int choice) {
    if (partPlayerAdv.load() != nullptr)
        (void)m_host.PostWorkerTask(SOUND_TASK_SWITCH_TRACK, UINT_PTR(choice));
}

void CSongPlayback::SeekSong(unsigned seconds) {
    if (m_state.scoringSong.load()) return;
    IPartPlayerBase* player = partPlayerBase.load();
    if (player == nullptr) return;
    player->Seek(static_cast<double>(seconds));
    m_host.SetDesktopLyricsDirty();
}

double CSongPlayback::GetSongPosition() const {
    IPartPlayerBase* player = partPlayerBase.load();
    return player != nullptr ? player->GetPosition() : 0.0;
}

CString CSongPlayback::FormatSongPosition() const {
    if (partPlayerBase.load() == nullptr) return L"00:00";
    return FormatPlayTime(GetSongPosition());
}

void CSongPlayback::OnPlayerStatus(int status) {
    // The sound test's flag is the render panel's, set as the test starts: while it is set the songs that end
    // are the test's.
    const bool soundTest = m_state.soundTestRecording.load();
    IPartPlayerBase* player = partPlayerBase.load();
    switch (status) {
        case PLAYER_STATUS_STARTED:
            // Songs of the sound test leave the gate, the timers and the listeners alone; the
            // muting and the idle flag below apply to them too.
            if (!soundTest) {
                m_state.songGate.store(true);
                m_state.scorePhase.store(false);
                if (player != nullptr)
                    m_host.SongState().OnSongLength(player->GetLength(), player->GetPosition());
                m_host.SongState().OnSongStarted();
                KillScoreTimer();
                m_scoreTicks = 0;
                m_host.ClearSongGrade();
                // Reset for each start, otherwise only the first song would fade before its end.
                m_endFadeStarted = false;
                if (!m_progressTimer) {
                    m_host.SetTimer(kTimerSongProgress, 100);
                    m_progressTimer = true;
                }
                m_state.userStop.store(false);
            }
            m_host.MuteMediaSource(true);
            if (IPartPlayerAdv* advanced = partPlayerAdv.load()) advanced->SetSongIdle(false);
            break;
        // The listeners are not told here, because StopSong and RestartSong do that themselves
        // when they stop the player.
        case PLAYER_STATUS_STOPPED:
            KillProgressTimer();
            m_host.ClearLineGradesReceived();
            break;
        case PLAYER_STATUS_PAUSED:
            KillProgressTimer();
            m_host.SongState().OnSongPaused();
            break;
        case PLAYER_STATUS_END:
            if (soundTest) {
                NextSoundTestStep();
            } else if (m_state.scoringSong.load()) {
                m_state.scorePhase.store(true);
                ArmScoreTimer();
                m_host.SongState().OnSongStopped(SongStopReason::kStopped);
            } else {
                // The render panel plays the next song on this once the call has returned; the play mode
                // chooses it.
                m_host.SongState().OnSongStopped(SongStopReason::kPlayNext);
            }
            break;
        case PLAYER_STATUS_OPENING:
            if (!soundTest) m_host.SongState().OnSongOpening();
            break;
        default:
            break;
    }
}

void CSongPlayback::OnSongTaskResult(int task, int result) {
    if (result >= 1 && result <= 8) {
        // Results outside 1 to 8 show no box and only open the gate.
        const ResultBox& box = kResultBoxes[result - 1];
        const int answer =
            m_windows.ShowMessage(result >= 5, LoadResString(box.text), LoadResString(box.caption), box.type);
        if (result == SONG_RESULT_MISSING) {
            if (task == 0) {
                StopSong();
            } else {
                m_host.StopMedia();
            }
        }
        if (result == SONG_RESULT_NEED_DECODER && answer == kIdOk) m_windows.OpenDecoderPage();
    }
    // Task 0 is the song and any other value the video. The gate opens after the box is answered,
    // and on failure as well, since a gate left closed would block every later play task.
    if (task == 0) {
        m_state.songGate.store(true);
    } else {
        m_state.mediaGate.store(true);
    }
}

bool CSongPlayback::OnTimer(UINT id) {
    if (id == kTimerSongProgress) {
        IPartPlayerBase* player = partPlayerBase.load();
        if (m_state.playerState.load() == CSongPlayState::kPlaying && player != nullptr) {
            if (!m_state.scoringSong.load()) {
                const double length = player->GetLength();
                const double position = player->GetPosition();
                // The bounds are strict and tested only on ticks: a seek past the window means no
                // fade for this song, and a seek back after the fade does not repeat it.
                if (!m_endFadeStarted && length - kFadeWindowStart < position &&
                    position < length - kFadeWindowEnd) {
                    m_host.StartTransition(0);
                    m_endFadeStarted = true;
                }
            }
            m_host.SongState().OnSongProgress();
        }
        return true;
    }
    if (id == kTimerScorePhase) {
        // Ticks 0 to 5 only count, so the seventh firing, about 7 s after the timer was armed,
        // ends the phase.
        if (m_scoreTicks < kScorePhaseTicks) {
            if (m_scoreTicks == kScoreFadeTick && !m_host.HasSongScore()) m_host.StartTransition(0);
            ++m_scoreTicks;
            return true;
        }
        m_host.ClearLineGradesReceived();
        // Killed and reset before PlaySelectedSong, which may reach StopSong and ArmScoreTimer; a
        // later kill would take away a newly armed timer.
        KillScoreTimer();
        m_scoreTicks = 0;
        if (m_state.userStop.load()) {
            m_state.scorePhase.store(false);
        } else {
            PlaySelectedSong();
        }
        return true;
    }
    return false;
}

void CSongPlayback::ArmScoreTimer() {
    // A second call leaves the running period alone, since setting a timer with the same id again
    // would restart it.
    if (m_scoreTimer) return;
    m_host.SetTimer(kTimerScorePhase, 1000);
    m_scoreTimer = true;
}

void CSongPlayback::KillProgressTimer() {
    if (!m_progressTimer) return;
    m_host.KillTimer(kTimerSongProgress);
    m_progressTimer = false;
}

void CSongPlayback::KillScoreTimer() {
    if (!m_scoreTimer) return;
    m_host.KillTimer(kTimerScorePhase);
    m_scoreTimer = false;
}

void CSongPlayback::SetScoringSong(bool scoring) {
    m_state.scoringSong.store(scoring);
}

void CSongPlayback::PlayPromptSong() {
    SetScoringSong(false);
    m_host.LoadLyricStyle();
    PlayTestFile(kPrompt1);
    m_state.soundTestState.store(1);
}

void CSongPlayback::PlayTestFile(const CString& name) {
    PlayMediaFile(JoinFolder(m_host.GetExeFolder(), name));
}

// Does not look at songGate or close it, unlike DoGradeView. A refused task is freed and not
// retried.
void CSongPlayback::PlayMediaFile(const CString& path) {
    auto request = std::make_unique<SongPlayRequest>();
    request->song.media = path;
    request->song.songFile = path;
    request->song.trackMode = 1;
    request->song.tag = kTestSongTag;
    if (m_host.PostWorkerTask(SOUND_TASK_PLAY_SONG, reinterpret_cast<UINT_PTR>(request.get())))
        (void)request.release();
}

// Each end of a test song moves one step: Prompt1 (1), Ring (2), the recorded SoftMixWave (3),
// Ring (4), the soft mix test (5), Ring (6), Prompt2 (7), then the play button returns and the
// step is 0.
void CSongPlayback::NextSoundTestStep() {
    switch (m_state.soundTestState.load()) {
        case 1:
            PlayTestFile(kRing);
            m_state.soundTestState.store(2);
            break;
        case 2: {
            m_host.PostLyricCommand(LYRIC_CMD_CLEAR, nullptr);
            // The test's lyric file alone: no media file to look a lyric up with.
            SongPlayItem lyric;
            lyric.lyric = JoinFolder(m_host.GetExeFolder(), kSoftMixLyric);
            m_host.PostLyricCommand(LYRIC_CMD_PROCESS_LOAD_LYRIC, &lyric, m_windows.GetSoundTestGraph());
            m_windows.SetSoundTestDrawing(true);
            // Recording starts before the song is posted, so that its beginning is in the mix;
            // step 3 stops it before posting the ring, which keeps the ring out.
            m_windows.StartMixRecording();
            PlayTestFile(kSoftMixWave);
            m_state.soundTestState.store(3);
            break;
        }
        case 3:
            m_windows.StopMixRecording();
            m_windows.SetSoundTestDrawing(false);
            PlayTestFile(kRing);
            m_state.soundTestState.store(4);
            break;
        case 4:
            m_windows.RunSoftMixTest();
            m_state.soundTestState.store(5);
            break;
        case 5:
            PlayTestFile(kRing);
            m_state.soundTestState.store(6);
            break;
        case 6:
            PlayTestFile(kPrompt2);
            m_state.soundTestState.store(7);
            break;
        case 7:
            m_windows.SetSoundTestPlayButton();
            m_state.soundTestState.store(0);
            break;
        default:
            break;
    }
}

void CSongStatusRelay::OnStatus(int status, int value) {
    // Loaded once, so that the null test and the post use the same handle even if SetWindow runs
    // in between. Posting does not make the sound thread wait for the UI; a status that cannot be
    // posted is dropped.
    const HWND window = m_window.load();
    if (window != nullptr)
        (void)::PostMessage(window, karaoke::WM_USER_PLAYER_STATUS, WPARAM(status), LPARAM(value));
}
