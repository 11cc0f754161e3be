// The right-hand panel's neighbours answering "absent" for a test that overrides only what it watches: no
// library window, lyric search or sound test, nothing opened, marked or set; a song play state of its own.
#pragma once

#include "karaoke/SongPlayState.h"
#include "rightpanel/RightNeighbours.h"

namespace paneltest {

class NullRightNeighbours : public IRightNeighbours {
public:
    CSongPlayState& SongPlayState() override { return songState; }
    void ReleaseFilterDialog() override {}
    void ReinitPageModule(int) override {}
    void ReleaseSoundTest() override {}
    void RunSoundTest(HWND) override {}
    HWND GetLibraryWindow() override { return nullptr; }
    HWND CreateLibraryWindow(HWND, const RECT&) override { return nullptr; }
    void DestroyLibraryWindow() override {}
    void LibraryGoBack() override {}
    void LibraryRefresh() override {}
    void LibraryNavigate(const CString&) override {}
    void OpenEffectDownloadPage(CWnd*, const CString&, const EffectDownloadTarget&) override {}
    bool LyricSearchExists() override { return false; }
    void CloseLyricSearch() override {}
    void OpenLyricSearch(HWND, const LyricSearchRequest*, int, bool) override {}
    void OnBtnKtvListB() override {}
    void SetAdEffectDisabled(int) override {}
    void RemoveAdEffect() override {}
    void MarkFeatureUsed(int) override {}
    void SetQuitEvent() override {}
    void OpenInBrowser(const CString&) override {}

    CSongPlayState songState;
};

}  // namespace paneltest
