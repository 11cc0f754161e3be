// What the panel's media playback and song feeds need of parts built elsewhere: the playback worker's video
// and report tasks, the song playback state and current song, the desktop lyrics and their toolbar, the
// render panel's total-score hand-off and the grade-view module's creator. Each default is the absent part:
// a task is not queued (the caller frees it and reopens its gate), the song is stopped and there is none, the
// windows do not exist. The media control bar's state, stop notice and mute are the render panel's own and
// are reached directly. The shell installs the real ones; tests install their own. UI thread, except
// PostPlayVideoSong and PostReportTask (any thread).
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
    virtual bool PostPlayVideoSong(std::unique_ptr<CString> /*path*/, HWND /*reply*/) { return false; }
    // The playback worker's commands 4 (score report) and 5 (ranking query) with their form text.
    virtual bool PostReportTask(int /*code*/, std::unique_ptr<CString> /*form*/, HWND /*reply*/) {
        return false;
    }
    // The song play state (the render panel's: 1 stopped, 2 paused, 3 playing, 6 opening; 0 without it), the
    // current song's record, name and singer.
    virtual int GetSongPlayState() { return 0; }
    virtual const SongInfo* GetCurrentSong() { return nullptr; }
    virtual CString GetSongName() { return CString(); }
    virtual CString GetSingerName() { return CString(); }
    // The desktop lyrics and the lyric toolbar; the defaults are the absent windows.
    virtual IDeskLyricsView& DeskLyrics();
    virtual ILyricToolbarView& LyricToolbar();
    // WM_USER_CLOSE_DESKTOP_LYRICS to the render panel.
    virtual void PostCloseDesktopLyrics() {}
    // The render panel's total score to the client channel.
    virtual void WriteTotalGrade(const std::int32_t /*subScores*/[5], int /*score*/,
                                 const std::string& /*song*/) {}
    // The grade-view module's creator (null: no grade view, the overlays stay undrawn).
    virtual CreateGradeViewObjectFunc GetGradeViewCreator() { return nullptr; }
    // The ini setting VexaGradeViewUserOwner the main window reads.
    virtual int GetGradeViewUserOwner() { return 0; }
    // The folder handed to the scoring part's start.
    virtual CString GetModuleFolder();
    // The panel's lyric and grade painters for the frame passes: given once the panel's window is made,
    // taken back (both null) before the panel's parts go. The default has no frame passes to give them to.
    virtual void SetFrameOverlays(IFrameLyricOverlay* /*lyric*/, IFrameGradeOverlay* /*grade*/) {}
};

struct SongFeedNeighbours {
    static ISongFeedNeighbours& Get();
    // Null restores the defaults; the installer keeps ownership.
    static void Install(ISongFeedNeighbours* neighbours);
};
