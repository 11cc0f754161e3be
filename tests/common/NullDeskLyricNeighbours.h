// The desktop lyrics' neighbours answering "absent" for a test that overrides only what it watches: no song,
// no button, show type 1, no main window, no toolbar, and every request dropped.
#pragma once

#include "desklyrics/DeskLyricNeighbours.h"

namespace testing_support {

class NullDeskLyricNeighbours : public IDeskLyricNeighbours {
public:
    bool GetCurrentSong(SongInfo&) override { return false; }
    void RequestClose() override {}
    int GetLyricShowType() override { return 1; }
    void SetLyricShowType(int) override {}
    int GetTrackButtonState() override { return 0; }
    bool IsTrackButtonEnabled() override { return false; }
    void SetTrackButtonState(int) override {}
    void OpenMoreSettings() override {}
    CString GetDownloadLyricPath() override { return CString(); }
    void PlayerCommand(DeskPlayerCommand) override {}
    void ShowMainWindow() override {}
    HWND GetMainWnd() override { return nullptr; }
    IDeskLyricToolbar* OpenToolbar(HWND) override { return nullptr; }
    void CloseToolbar() override {}
};

}  // namespace testing_support
