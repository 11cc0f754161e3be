// The lyric manager's neighbours answering "absent" for a test that overrides only what it watches: no panel,
// no tab bar, no current song, flag 0, an empty lookup reply, and message boxes dropped.
#pragma once

#include "lyrics/LyricNeighbours.h"

namespace testing_support {

class NullLyricNeighbours : public ILyricNeighbours {
public:
    HWND GetSongSessionWnd() override { return nullptr; }
    HWND GetTabBarWnd() override { return nullptr; }
    bool GetCurrentSong(CString&, CString&) override { return false; }
    int IsStarMtvPlaying() override { return 0; }
    CString PostLyricLookup(const CString&, const CString&, const CString&, bool& answered) override {
        answered = false;
        return CString();
    }
    void ShowMessageBox(HWND, const CString&, const CString&) override {}
};

}  // namespace testing_support
