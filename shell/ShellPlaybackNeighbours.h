// CShellSongFeedNeighbours: what the right-hand panel's media playback and lyric and score feeds ask of the
// program around them, answered by the shell while the tab bar window lives (CShellNeighbours::CreateTabBar
// installs it before the panel is made and DestroyTabBar removes it after the panel is gone). The video and
// report tasks go to the panel's playback worker; the song state is the render panel's and the current song
// the panel's song store's; the desktop lyrics are CDesktopLyrics while its window lives; the total score
// goes to the render panel's client channel; the grade view comes from the grade-view module CInitModules
// loaded; the panel's painters are set into the frame loop's passes while the panel lives; the lyric toolbar
// is the shell's view of it; the grade-view owner is the value the notice fetch kept (AdNotify.h) and the
// scoring part starts from the executable's folder. UI thread (the panel posts its tasks from the UI
// thread).
#pragma once

#include <memory>

#include "karaoke/SongFeedNeighbours.h"

class CFramePasses;
class IMainWindowPartsHost;
class IShellNeighbours;

class CShellSongFeedNeighbours : public ISongFeedNeighbours {
public:
    // shell is borrowed and outlives this object.
    CShellSongFeedNeighbours(IShellNeighbours& shell, IMainWindowPartsHost& parts);
    // Takes the painters it set back out of the passes, so the frame loop never calls into a panel that went.
    ~CShellSongFeedNeighbours() override;
    CShellSongFeedNeighbours(const CShellSongFeedNeighbours&) = delete;
    CShellSongFeedNeighbours& operator=(const CShellSongFeedNeighbours&) = delete;

    // Commands 1, 4 and 5 at the tail of the panel's playback worker; false (the text freed) without it.
    bool PostPlayVideoSong(std::unique_ptr<CString> path, HWND reply) override;
    bool PostReportTask(int code, std::unique_ptr<CString> form, HWND reply) override;
    const SongInfo* GetCurrentSong() override;
    CString GetSongName() override;
    CString GetSingerName() override;
    IDeskLyricsView& DeskLyrics() override;
    // The lyric toolbar while its window lives (ShellLyricTools).
    ILyricToolbarView& LyricToolbar() override;
    void PostCloseDesktopLyrics() override;
    // The five sub-scores and the score, then the song's name, into the client channel's score block.
    void WriteTotalGrade(const std::int32_t subScores[5], int score, const std::string& song) override;
    CreateGradeViewObjectFunc GetGradeViewCreator() override;
    int GetGradeViewUserOwner() override;
    CString GetModuleFolder() override;
    // Into the frame loop's passes when the loop runs; both null takes them out again.
    void SetFrameOverlays(IFrameLyricOverlay* lyric, IFrameGradeOverlay* grade) override;

private:
    class DeskLyricsView;
    bool PostWorkerTask(int code, std::unique_ptr<CString> text, HWND reply);

    IShellNeighbours& m_shell;
    IMainWindowPartsHost& m_parts;
    std::unique_ptr<DeskLyricsView> m_deskLyrics;
    // The passes holding the painters set last; null when none are set.
    CFramePasses* m_passes = nullptr;
};
