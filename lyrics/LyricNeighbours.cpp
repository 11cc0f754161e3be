#include "lyrics/LyricNeighbours.h"

#include <atomic>

#include "core/Logger.h"

namespace LyricNeighbours {
namespace {

// The neighbours while the shell has none installed (before the tab bar is made and after it went): no
// windows, no current song, no lookup; a message box's text goes to the error log.
class CAbsentLyricNeighbours final : public ILyricNeighbours {
public:
    HWND GetSongSessionWnd() override { return nullptr; }
    HWND GetTabBarWnd() override { return nullptr; }
    bool GetCurrentSong(CString&, CString&) override { return false; }
    int IsStarMtvPlaying() override { return 0; }
    CString PostLyricLookup(const CString&, const CString&, const CString&, bool& answered) override {
        answered = false;
        return CString();
    }
    void ShowMessageBox(HWND, const CString& text, const CString& caption) override {
        LOG_AT(LOG_ERROR, "LyricMgr message box [%s]: %s", caption.ToUtf8().c_str(), text.ToUtf8().c_str());
    }
};

CAbsentLyricNeighbours g_defaults;
std::atomic<ILyricNeighbours*> g_installed{nullptr};

}  // namespace

ILyricNeighbours& Get() {
    ILyricNeighbours* installed = g_installed.load();
    return installed != nullptr ? *installed : g_defaults;
}

void Install(ILyricNeighbours* neighbours) {
    g_installed.store(neighbours);
}

}  // namespace LyricNeighbours
