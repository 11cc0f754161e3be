#include "karaoke/SongFeedNeighbours.h"

#include "core/AbsentNeighbour.h"
#include "karaoke/SongFeeds.h"

namespace {

// The feeds' neighbours before the shell installed its own (and after it took them back): no worker takes
// a task (the caller frees it and reopens its gate), the song is stopped and there is none, the windows do
// not exist, and there is no grade view.
class CAbsentSongFeedNeighbours final : public ISongFeedNeighbours {
public:
    bool PostPlayVideoSong(std::unique_ptr<CString>, HWND) override {
        LogAbsentNeighbour("ISongFeedNeighbours", "PostPlayVideoSong");
        return false;
    }
    bool PostReportTask(int, std::unique_ptr<CString>, HWND) override {
        LogAbsentNeighbour("ISongFeedNeighbours", "PostReportTask");
        return false;
    }
    const SongInfo* GetCurrentSong() override {
        LogAbsentNeighbour("ISongFeedNeighbours", "GetCurrentSong");
        return nullptr;
    }
    CString GetSongName() override {
        LogAbsentNeighbour("ISongFeedNeighbours", "GetSongName");
        return CString();
    }
    CString GetSingerName() override {
        LogAbsentNeighbour("ISongFeedNeighbours", "GetSingerName");
        return CString();
    }
    IDeskLyricsView& DeskLyrics() override {
        LogAbsentNeighbour("ISongFeedNeighbours", "DeskLyrics");
        return m_deskLyrics;
    }
    ILyricToolbarView& LyricToolbar() override {
        LogAbsentNeighbour("ISongFeedNeighbours", "LyricToolbar");
        return m_toolbar;
    }
    void PostCloseDesktopLyrics() override {
        LogAbsentNeighbour("ISongFeedNeighbours", "PostCloseDesktopLyrics");
    }
    void WriteTotalGrade(const std::int32_t[5], int, const std::string&) override {
        LogAbsentNeighbour("ISongFeedNeighbours", "WriteTotalGrade");
    }
    CreateGradeViewObjectFunc GetGradeViewCreator() override {
        LogAbsentNeighbour("ISongFeedNeighbours", "GetGradeViewCreator");
        return nullptr;
    }
    int GetGradeViewUserOwner() override {
        LogAbsentNeighbour("ISongFeedNeighbours", "GetGradeViewUserOwner");
        return 0;
    }
    CString GetModuleFolder() override {
        LogAbsentNeighbour("ISongFeedNeighbours", "GetModuleFolder");
        return CString();
    }
    void SetFrameOverlays(IFrameLyricOverlay*, IFrameGradeOverlay*) override {
        LogAbsentNeighbour("ISongFeedNeighbours", "SetFrameOverlays");
    }

private:
    // The absent windows.
    IDeskLyricsView m_deskLyrics;
    ILyricToolbarView m_toolbar;
};

CAbsentSongFeedNeighbours g_absent;
ISongFeedNeighbours* g_installed = nullptr;

}  // namespace

ISongFeedNeighbours& SongFeedNeighbours::Get() {
    return g_installed != nullptr ? *g_installed : g_absent;
}

void SongFeedNeighbours::Install(ISongFeedNeighbours* neighbours) {
    g_installed = neighbours;
}
