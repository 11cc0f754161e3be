// The song feeds' neighbours answering "absent" for a test that overrides only what it watches: no worker
// takes a task, there is no song, the desktop lyrics and the toolbar are the absent
// windows, no grade view, no frame passes.
#pragma once

#include "karaoke/SongFeedNeighbours.h"
#include "karaoke/SongFeeds.h"

namespace testing_support {

class NullSongFeedNeighbours : public ISongFeedNeighbours {
public:
    bool PostPlayVideoSong(std::unique_ptr<CString>, HWND) override { return false; }
    bool PostReportTask(int, std::unique_ptr<CString>, HWND) override { return false; }
    const SongInfo* GetCurrentSong() override { return nullptr; }
    CString GetSongName() override { return CString(); }
    CString GetSingerName() override { return CString(); }
    IDeskLyricsView& DeskLyrics() override { return m_deskLyrics; }
    ILyricToolbarView& LyricToolbar() override { return m_toolbar; }
    void PostCloseDesktopLyrics() override {}
    void WriteTotalGrade(const std::int32_t[5], int, const std::string&) override {}
    CreateGradeViewObjectFunc GetGradeViewCreator() override { return nullptr; }
    int GetGradeViewUserOwner() override { return 0; }
    CString GetModuleFolder() override { return CString(); }
    void SetFrameOverlays(IFrameLyricOverlay*, IFrameGradeOverlay*) override {}

private:
    IDeskLyricsView m_deskLyrics;
    ILyricToolbarView m_toolbar;
};

}  // namespace testing_support
