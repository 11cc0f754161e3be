// What the right-hand panel and its tab bar need of windows and services that sit beside or above them: the
// colour page's filter dialog and the background modules behind the effect pages, the sound test, the online
// library window, the effect catalogue, the lyric search window, the render panel's song-list button, the
// main window's advertisement effect, usage marks and quit event, and the browser. The shell installs its
// answers (CShellRightNeighbours) before it makes the tab bar; before that, and after it has gone, the panel
// reaches a named absent form that does nothing and says so in the error log. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "rightpanel/EffectPages.h"

class CWnd;
struct EffectDownloadTarget;
struct LyricSearchRequest;

class IRightNeighbours {
public:
    virtual ~IRightNeighbours() = default;

    // The colour page's filter dialog, destroyed before the page goes.
    virtual void ReleaseFilterDialog() = 0;
    // A background-replacement page (243, 252, 272, 314) was made: its module starts again at the output
    // size.
    virtual void ReinitPageModule(int pageId) = 0;

    // The sound test dialog, released with the panel.
    virtual void ReleaseSoundTest() = 0;
    // A new sound test dialog (an earlier one released first), run modally over owner; returns when it
    // is closed.
    virtual void RunSoundTest(HWND owner) = 0;

    // The online library window (the song-library page), child of the tab bar at the body rectangle.
    virtual HWND GetLibraryWindow() = 0;
    virtual HWND CreateLibraryWindow(HWND parent, const RECT& body) = 0;
    virtual void DestroyLibraryWindow() = 0;
    virtual void LibraryGoBack() = 0;
    virtual void LibraryRefresh() = 0;
    virtual void LibraryNavigate(const CString& url) = 0;
    // The effect catalogue, run modally over parent; its download requests go to parent's window.
    virtual void OpenEffectDownloadPage(CWnd* parent, const CString& url,
                                        const EffectDownloadTarget& target) = 0;
    // The lyric search window, a child of the tab bar that the shell makes: exists; closed (window and
    // object); opened on parent: made and shown when absent, shown again when it exists and showAgain is set,
    // and given the song's four texts with flag when song is not null.
    virtual bool LyricSearchExists() = 0;
    virtual void CloseLyricSearch() = 0;
    virtual void OpenLyricSearch(HWND parent, const LyricSearchRequest* song, int flag, bool showAgain) = 0;

    // The render panel's song-list button, which hides the tab bar.
    virtual void OnBtnKtvListB() = 0;
    // The main window's advertisement effect: disabled once the user's own effects take over, removed when a
    // source or effect of the user's replaces it.
    virtual void SetAdEffectDisabled(int disabled) = 0;
    virtual void RemoveAdEffect() = 0;
    // The main window's usage mark of a feature (an index of its usage record).
    virtual void MarkFeatureUsed(int index) = 0;
    // The program is closing: the main window's quit event is set, which the effect and song downloads
    // watch, and they keep seeing it set while the panel and its windows go.
    virtual void SetQuitEvent() = 0;
    // Opens an http or https address in the desktop's browser.
    virtual void OpenInBrowser(const CString& url) = 0;
};

struct RightNeighbours {
    static IRightNeighbours& Get();
    // Null restores the absent form; the installer keeps ownership.
    static void Install(IRightNeighbours* neighbours);
};

// True for an address the browser may open: http:// or https:// followed by something.
bool IsWebAddress(const CString& url);
