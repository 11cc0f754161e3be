// What the panel's media playback and song feeds need of parts built elsewhere: the playback worker's video
// and report tasks, the song playback state and current song, the desktop lyrics and their toolbar, the
// render panel's total-score hand-off and the grade-view module's creator. The media control bar's state,
// stop notice and mute are the render panel's own and are reached directly. The shell installs the real ones
// while its tab bar lives; before that Get() is the absent neighbours, which log each call at Error and
// answer as if the part were not there: a task is not queued (the caller frees it and reopens its gate), the
// song is stopped and there is none, the windows do not exist. UI thread, except PostPlayVideoSong and
// PostReportTask (any thread).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "interfaces/IGradeModule.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

struct SongInfo;
class IDeskLyricsView;
class ILyricToolbarView;
class IFrameLyricOverlay;
class IFrameGradeOverlay;

class ISongFeedNeighbours {
public:
    virtual ~ISongFeedNeighbours() = default;
    // The playback worker's command 1 (play a video file) with the path, reply window the panel.
    virtual bool PostPlayVideoSong(std::unique_ptr<CString> path, HWND reply) = 0;
    // The playback worker's commands 4 (score report) and 5 (ranking query) with their form text.
    virtual bool PostReportTask(int code, std::unique_ptr<CString> form, HWND reply) = 0;
    // The current song's record, name and singer.
    virtual const SongInfo* GetCurrentSong() = 0;
    virtual CString GetSongName() = 0;
    virtual CString GetSingerName() = 0;
    // The desktop lyrics and the lyric toolbar (the absent windows while they do not exist).
    virtual IDeskLyricsView& DeskLyrics() = 0;
    virtual ILyricToolbarView& LyricToolbar() = 0;
    // WM_USER_CLOSE_DESKTOP_LYRICS to the render panel.
    virtual void PostCloseDesktopLyrics() = 0;
    // The render panel's total score to the client channel.
    virtual void WriteTotalGrade(const std::int32_t subScores[5], int score, const std::string& song) = 0;
    // The grade-view module's creator (null: no grade view, the overlays stay undrawn).
    virtual CreateGradeViewObjectFunc GetGradeViewCreator() = 0;
    // The grade-view owner value of the downloaded notice settings (VexaGradeViewUserOwner); 1 makes the
    // grade view's own score the one reported.
    virtual int GetGradeViewUserOwner() = 0;
    // The folder handed to the scoring part's start.
    virtual CString GetModuleFolder() = 0;
    // The panel's lyric and grade painters for the frame passes: given once the panel's window is made,
    // taken back (both null) before the panel's parts go.
    virtual void SetFrameOverlays(IFrameLyricOverlay* lyric, IFrameGradeOverlay* grade) = 0;
};

struct SongFeedNeighbours {
    static ISongFeedNeighbours& Get();
    // Null puts the absent neighbours back; the installer keeps ownership.
    static void Install(ISongFeedNeighbours* neighbours);
};
