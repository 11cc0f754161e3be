// CSongPlayback: the drive of song playback, the song session's part. It chooses which song of the lists
// plays next (a picked row, previous or next, or the play mode when a song ended), hands the play task to the
// playback worker, turns the song player's status into the song's state for its listeners, runs the
// progress and score-phase timers, answers the worker's task results and steps through the sound test's
// songs.
//
// The part keeps the rows asked for and the timers' counts; what it shares with the render panel, the worker,
// the client feed and the sound module's threads (the song flags, the render panel's play state, the sound
// test's flag and step) is the song's play state, the shell's one model, borrowed for the part's life. What
// it needs of the session, the lent song lists, the render panel, the lyric manager and the parts other
// people build (the lyric feed, the grade record) goes through ISongPlaybackHost, which the session
// implements whole; the windows around the session (the main window's advertisement, the microphone set-up,
// message boxes, the decoder page, the sound test's dialog and the render panel's recording) through the
// session's own host, ISongSessionHost. The tests hand it hosts of their own, so that the part is tested on
// its own. The sound module's song player is reached through the process-wide part pointers, each tested for
// null before each call. UI thread.
#pragma once

#include <atomic>

#include "interfaces/IPlayerStatusListener.h"
#include "karaoke/SongPlayState.h"
#include "karaoke/SongSessionLists.h"
#include "karaoke/SongStateListener.h"
#include "lyrics/LyricCommands.h"
#include "lyrics/SongPlayItem.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class ISongSessionHost;

struct SongInfo;

// The play modes (the play-mode menu's commands).
constexpr int SONG_MODE_IN_TURN = 65281;
constexpr int SONG_MODE_LOOP = 65282;
constexpr int SONG_MODE_RANDOM = 65283;
constexpr int SONG_MODE_REPEAT_ONE = 65284;

// The session window's timers this part runs.
constexpr UINT kTimerSongProgress = 400;  // 100 ms while a song plays
constexpr UINT kTimerScorePhase = 401;    // 1000 ms after a scoring song ended

// No row asked for.
constexpr int kNoRow = -2;
// A song counts as played once it has played longer than this many seconds.
constexpr double kPlayCountSeconds = 15.0;

class ISongPlaybackHost {
public:
    virtual ~ISongPlaybackHost() = default;

    // --- The song lists, part of the my-songs page: the lists a panel lent, or lists without a song while
    // none are lent.
    virtual ISongSessionLists& Lists() = 0;
    // A row chosen at random in 0..count-1 (count > 0); the session draws from a generator seeded once with
    // the time.
    virtual int RandomRow(int count) = 0;

    // --- The song's state and the main window ---
    // Those told what the song does (the render panel among them).
    virtual ISongStateListener& SongState() = 0;
    // The frame output's fade: 1 from the default picture to live video, 0 to the default picture.
    virtual void StartTransition(int toLive) = 0;
    virtual CString GetMicInput() = 0;

    // --- The lyric manager: LYRIC_CMD_LOAD_SONG_LYRIC, LYRIC_CMD_CLEAR or LYRIC_CMD_PROCESS_LOAD_LYRIC
    // (lyrics/LyricCommands.h); the song is borrowed for the call and copied into the command (null for the
    // clear). reply null: the lists' lyric reply window.
    virtual void PostLyricCommand(int code, const SongPlayItem* song, HWND reply = nullptr) = 0;

    // --- The playback worker: a task at the tail with the session's window as reply window; false when
    // refused (the part then frees the payload).
    virtual bool PostWorkerTask(int code, UINT_PTR param) = 0;

    // --- Timers of the session's window.
    virtual void SetTimer(UINT id, UINT milliseconds) = 0;
    virtual void KillTimer(UINT id) = 0;

    // --- The lyric and score feeds (built beside this part) ---
    // The lyric display for the song about to start.
    virtual void PrepareLyricDisplay() = 0;
    // The song's grade record is cleared as a song starts.
    virtual void ClearSongGrade() = 0;
    // The line grades received so far are forgotten.
    virtual void ClearLineGradesReceived() = 0;
    // A song score has arrived for the song that ended.
    virtual bool HasSongScore() = 0;
    virtual void LoadLyricStyle() = 0;
    // The media-player source's sound (muted while a song plays).
    virtual void MuteMediaSource(bool mute) = 0;
    // The desktop lyrics are redrawn after a seek.
    virtual void SetDesktopLyricsDirty() = 0;
    virtual void StopMedia() = 0;

    // --- The sound test: the program's folder.
    virtual CString GetExeFolder() = 0;
};

class CSongPlayback {
public:
    // All three outlive the part; windows is the session's host.
    CSongPlayback(CSongPlayState& state, ISongPlaybackHost& host, ISongSessionHost& windows);
    CSongPlayback(const CSongPlayback&) = delete;
    CSongPlayback& operator=(const CSongPlayback&) = delete;

    // Chooses and starts a song.
    void PlaySelectedSong();
    // Chooses the row (picked, asked for, or by the play mode) and prepares its song; false when no song
    // can start now.
    bool PickNextSong(SongPlayItem& out);
    // Posts the play task (closing the gate) unless the gate is closed or the player is missing.
    void DoGradeView(const SongPlayItem& song);
    void PlayOrStopSong();
    void PlayPreviousSong();
    void PlayNextSong();
    // A row picked on the list (double-click, its play picture): the next choice takes it.
    void PickRow(int row) { m_pickedRow = row; }
    // Stops the player and lets the render panel start the row asked for.
    void RestartSong();
    void StopSong();
    // Resumes the paused song; a refusal stops it.
    void ResumeSong();
    void PauseSongPlayer();
    // Posts the vocal-track switch task; false without a player.
    bool PauseSong(bool pause);
    void PostTrackSwitch(int choice);
    void SeekSong(unsigned seconds);
    // The song's position in seconds and its text ("mm:ss", "hh:mm:ss" from one hour on).
    double GetSongPosition() const;
    CString FormatSongPosition() const;

    // The song player's status (WM_USER_PLAYER_STATUS) and the worker's results (WM_USER_SONG_TASK_RESULT).
    void OnPlayerStatus(int status);
    void OnSongTaskResult(int task, int result);
    // Timers 400 and 401; other ids are not this part's (false).
    bool OnTimer(UINT id);

    // The sound test: the first prompt, and a file of the test played as a media item.
    void PlayPromptSong();
    void PlayMediaFile(const CString& path);
    // One local test file as a play task ("<exe folder>/<name>").
    void PlayTestFile(const CString& name);

    // What the session, the feeds and tests read.
    int GetRequestedRow() const { return m_requestedRow; }
    int GetPickedRow() const { return m_pickedRow; }
    int GetScoreTicks() const { return m_scoreTicks; }
    bool IsProgressTimerArmed() const { return m_progressTimer; }
    bool IsScoreTimerArmed() const { return m_scoreTimer; }
    CSongPlayState& State() { return m_state; }

private:
    void PostTask(const SongPlayItem& song);
    // Previous, next and play: restart while a song plays or is paused, else start; the user's stop is over.
    void RestartOrPlay();
    // Songs of the current song's own list (of the list shown without a current song).
    int CurrentListCount();
    // Sets the current song's scoring flag and its process-wide copy, which the render panel and the lyric
    // worker read.
    void SetScoringSong(bool scoring);
    void ArmScoreTimer();
    void KillProgressTimer();
    void KillScoreTimer();
    void NextSoundTestStep();

    CSongPlayState& m_state;
    ISongPlaybackHost& m_host;
    ISongSessionHost& m_windows;
    int m_requestedRow = kNoRow;
    int m_pickedRow = kNoRow;
    int m_scoreTicks = 0;
    bool m_progressTimer = false;
    bool m_scoreTimer = false;
    // The fade before the end has started for this song (two ticks may fall into its window).
    bool m_endFadeStarted = false;
};

// The song player's status listener: each status, on a sound-module thread, is posted to the window as
// WM_USER_PLAYER_STATUS (status, value) while a window is set (the song session's). Any thread.
class CSongStatusRelay final : public IPlayerStatusListener {
public:
    CSongStatusRelay() = default;
    ~CSongStatusRelay() = default;
    void SetWindow(HWND window) { m_window.store(window); }
    void OnStatus(int status, int value) override;

private:
    std::atomic<HWND> m_window{nullptr};
};
