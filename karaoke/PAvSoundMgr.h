// CPAvSoundMgr: the worker that carries out the slow steps of song playback away from the UI thread. It
// checks and opens a song file on the sound module's base player, loads the song's reference pitch for
// scoring, opens and plays a video file on the advanced player, pauses, switches the audio channel and makes
// the two web reports after a scored song. The right-hand panel posts the tasks (always at the tail, so they
// run in order) and receives the outcome of each play task as WM_USER_SONG_TASK_RESULT (wParam 0 for a song,
// 1 for a video; lParam the result code below).
//
// What the worker needs of the panel, the render panel and the settings goes through IPlaybackWorkerHost,
// which the panel implements; the sound module's parts are the process-wide pointers of
// SoundParts.h, each tested for null before each call. The flags and values it shares with the panels (the
// render panel's play state and volumes included) live in the song's play state, the shell's one model.
// Posting: any thread; the tasks run on the worker's thread.
#pragma once

#include "core/BasePlatform/CommandThreadMgr.h"
#include "karaoke/SongPlayState.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// Commands (param and data as each says; the worker frees what it is handed on every path).
constexpr int SOUND_TASK_PLAY_SONG = 0;          // param: heap SongPlayRequest*, data: reply window
constexpr int SOUND_TASK_PLAY_VIDEO = 1;         // param: heap CString* path, data: reply window
constexpr int SOUND_TASK_PAUSE = 2;              // param: non-zero pause, 0 resume
constexpr int SOUND_TASK_SWITCH_TRACK = 3;       // param: 0 both channels, 1 left, 2 right
constexpr int SOUND_TASK_REPORT_PLAY_COUNT = 4;  // param: heap CString* form text
constexpr int SOUND_TASK_QUERY_SCORE_RANK = 5;   // param: heap CString* form text
constexpr int SOUND_TASK_STOP = 6;

// Result codes of WM_USER_SONG_TASK_RESULT.
constexpr int SONG_RESULT_PLAYING = 0;
constexpr int SONG_RESULT_NOT_DOWNLOADED = 1;    // a scoring or super-HD song still has its ".cfg" side file
constexpr int SONG_RESULT_VIDEO_INCOMPLETE = 2;  // a video still has its ".cfg" side file
constexpr int SONG_RESULT_UNSUPPORTED = 3;       // "swf", or not playable and not a known media type
constexpr int SONG_RESULT_MISSING = 4;           // the file (or the scoring song's pitch file) is missing
constexpr int SONG_RESULT_BAD_PARAMETER = 5;
constexpr int SONG_RESULT_BAD_FILE = 6;
constexpr int SONG_RESULT_NO_DEVICE = 7;
constexpr int SONG_RESULT_NEED_DECODER = 8;  // not playable but a known media type: a decoder is missing

// The source tag of a scoring song.
constexpr wchar_t kScoringSongTag[] = L"#roziVUV";
// The paths of the two reports on the karaoke statistics host.
constexpr wchar_t kPlayCountReportPath[] = L"PapersCount.aspx";
constexpr wchar_t kScoreRankPath[] = L"ScoreBFB.aspx";

// What the worker needs around it, on the worker's thread: the right-hand panel, the media control bar, the
// settings store and the karaoke statistics host.
class IPlaybackWorkerHost {
public:
    virtual ~IPlaybackWorkerHost() = default;

    // The media player's state (3 playing); 0 without it.
    virtual int GetMediaPlayState() = 0;
    virtual void StopSong() = 0;
    virtual void StopMedia() = 0;
    // The media control bar's volume (0.0 when muted).
    virtual float GetMediaVolume() = 0;
    // The lyric download folder (no trailing "/"), where a scoring song's pitch file lies.
    virtual CString GetDownloadLyricPath() = 0;
    // One form post to the karaoke statistics host; the reply when wanted (empty when it failed or no host
    // is configured, in which case nothing is posted). CPAvSoundMgr::PostToStatisticsHost does it.
    virtual CString PostReport(const CString& path, const CString& formText, bool wantReply) = 0;
    // A result to the reply window (WM_USER_SONG_TASK_RESULT).
    virtual void PostResult(HWND reply, int task, int result) = 0;
    // A file name built from list data that would leave its download folder: refused with an Error line.
    virtual void RefusePath(const CString& what, const CString& text) = 0;
};

class CPAvSoundMgr final : public CCommandThreadMgr {
public:
    // Both outlive the worker.
    CPAvSoundMgr(CSongPlayState& state, IPlaybackWorkerHost& host);
    ~CPAvSoundMgr() override;

    // "mp4;mkv;...": the media types a missing decoder may be the reason for; text without regard to case.
    static bool IsInTypeList(const CString& ext);
    // The tasks, run on the worker's thread (public so that a test may run one on its own thread). Each takes
    // ownership of its heap argument.
    void PlaySong(SongPlayRequest* request, HWND reply);
    void PlayVideoSong(CString* path, HWND reply);
    void Pause(bool pause);
    void SwitchTrack(int choice);
    void ReportPlayCount(CString* formText);
    void QueryScoreRank(CString* formText);
    // Task 6; named apart from CThreadMgr::Stop, which ends the thread.
    void StopPlayer();

    // Reads a ranking reply: the text before "<!DOCTYPE", split at '&'; field 0 without '%' as an integer,
    // field 1 as a real. False (and both values untouched) with fewer than two fields or a value that does
    // not read whole.
    static bool ParseRankReply(const CString& reply, int& percent, double& value);
    // One form post to the karaoke statistics host on port 80 (what the program's host answers PostReport
    // with); the reply when wanted, empty when the post failed or no host is configured (nothing posted).
    static CString PostToStatisticsHost(const CString& path, const CString& formText, bool wantReply);

protected:
    int OnCommand(const CCommand& command) override;
    void OnDropCommand(const CCommand& command) override;

private:
    IPlaybackWorkerHost& Host() { return m_host; }

    CSongPlayState& m_state;
    IPlaybackWorkerHost& m_host;
};
