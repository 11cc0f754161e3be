#include "desklyrics/DeskLyricNeighbours.h"

#include "core/AbsentNeighbour.h"

namespace DeskLyricNeighbours {

namespace {

// The neighbours while the shell has none installed: the window runs without a song, a button or a toolbar,
// and each kind of call says once that it reached nobody, since a running program that gets here has lost
// its shell's answers.
class CAbsentDeskLyricNeighbours final : public IDeskLyricNeighbours {
public:
    bool GetCurrentSong(SongInfo&) override {
        Absent(__func__);
        return false;
    }
    void RequestClose() override { Absent(__func__); }
    int GetLyricShowType() override {
        Absent(__func__);
        return 1;
    }
    void SetLyricShowType(int) override { Absent(__func__); }
    int GetTrackButtonState() override {
        Absent(__func__);
        return 0;
    }
    bool IsTrackButtonEnabled() override {
        Absent(__func__);
        return false;
    }
    void SetTrackButtonState(int) override { Absent(__func__); }
    void OpenMoreSettings() override { Absent(__func__); }
    CString GetDownloadLyricPath() override {
        Absent(__func__);
        return CString();
    }
    void PlayerCommand(DeskPlayerCommand) override { Absent(__func__); }
    void ShowMainWindow() override { Absent(__func__); }
    HWND GetMainWnd() override {
        Absent(__func__);
        return nullptr;
    }
    IDeskLyricToolbar* OpenToolbar(HWND) override {
        Absent(__func__);
        return nullptr;
    }
    void CloseToolbar() override { Absent(__func__); }

private:
    static void Absent(const char* call) { LogAbsentNeighbour("IDeskLyricNeighbours", call); }
};

CAbsentDeskLyricNeighbours g_absent;
IDeskLyricNeighbours* g_installed = nullptr;

}  // namespace

IDeskLyricNeighbours& Get() {
    return g_installed != nullptr ? *g_installed : g_absent;
}

void Install(IDeskLyricNeighbours* neighbours) {
    g_installed = neighbours;
}

}  // namespace DeskLyricNeighbours
