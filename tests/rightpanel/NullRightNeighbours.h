// The right-hand panel's neighbours answering "absent" for a test that overrides only what it watches: no
// library window, lyric search or sound test, nothing opened, marked or set; a song session of its own over
// a play state of its own, answered around it as the program answers (message boxes over the panel, the
// render panel's messages while one lives).
#pragma once

#include "karaoke/MediaSession.h"
#include "karaoke/SongPlayState.h"
#include "karaoke/SongSession.h"
#include "rightpanel/RightNeighbours.h"
#include "shell/ShellMediaSessionHost.h"
#include "shell/ShellSongSessionHost.h"
#include "video/FrameNeighbours.h"

namespace paneltest {

class NullRightNeighbours : public IRightNeighbours {
public:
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
    // The media session before the song session, as the shell builds them.
    CShellMediaSessionHost mediaHost{session};
    CMediaSession media{songState, mediaHost, FrameNeighbours::MediaRoute()};
    CShellSongSessionHost sessionHost;
    CSongSession session{songState, sessionHost, media};
};

}  // namespace paneltest
