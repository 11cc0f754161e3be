// What the right-hand panel and its tab bar need of windows and services that are built elsewhere or sit
// above them: the effect pages they host (by page id), the source modules' panels, the song counts, the
// online library window, the effect catalogue, the lyric search window, the render panel's song-list button
// and the browser. Each call's default is the stand-in the program runs with until its part
// lands: the general (133), mask (175), text (210), colour (242), virtual-background (272),
// background-replacement (243), double-image (252), beauty (280) and multi-channel (314) pages are the effect
// panels' own, every other page is absent (no page is made and nothing is reported); the library window and
// the effect catalogue are the web pages' own; the other windows are absent and the calls do nothing. The
// owner of a real part installs it; tests register their own pages. UI thread.
#pragma once

#include <functional>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CWnd;
class CSkinDialog;
struct EffectDownloadTarget;
struct LyricSearchRequest;

// The effect page ids, which are also their dialog templates.
constexpr int PAGE_GENERAL = 133;
constexpr int PAGE_MASK = 175;
constexpr int PAGE_TEXT = 210;
constexpr int PAGE_COLOUR = 242;
constexpr int PAGE_DIGIMAGE = 243;
constexpr int PAGE_DOUBLEIMAGE = 252;
constexpr int PAGE_XRAY = 272;
constexpr int PAGE_BEAUTY = 280;
constexpr int PAGE_MULTICHANNEL = 314;

// One page's singleton: the page object when it exists, the object made (its window not yet created) and
// its release (which destroys the window). holdsText tells whether the text page holds text.
struct EffectPageSlot {
    std::function<CSkinDialog*()> find;
    std::function<CSkinDialog*(CWnd* parent)> make;
    std::function<void()> release;
    std::function<bool()> holdsText;
};

class IRightNeighbours {
public:
    virtual ~IRightNeighbours() = default;

    // Effect pages, through the registered slots (RightNeighbours::RegisterPage).
    virtual CSkinDialog* FindPage(int id);
    virtual CSkinDialog* MakePage(int id, CWnd* parent);
    virtual void ReleasePage(int id);
    virtual bool PageHoldsText(int id);
    // The colour page's filter dialog, destroyed before the page goes.
    virtual void ReleaseFilterDialog();
    // A background-replacement page (243, 252, 272, 314) was made: its module starts again at the output
    // size.
    virtual void ReinitPageModule(int pageId);

    // Songs, lyrics and playback.
    virtual int GetSongStoreCount() { return 0; }
    // The shut-down of the song parts: lists saved, play counts, the lyric manager and the playback worker.
    virtual void ShutDownSongParts() {}
    // The sound test dialog, released with the panel.
    virtual void ReleaseSoundTest();
    // A new sound test dialog (an earlier one released first), run modally over owner; returns when it
    // is closed.
    virtual void RunSoundTest(HWND owner);
    // The current song exists and its quality value is 0.
    virtual bool HasCurrentSong() { return false; }

    // The online library window (the song-library page), child of the tab bar at the body rectangle.
    virtual HWND GetLibraryWindow();
    virtual HWND CreateLibraryWindow(HWND parent, const RECT& body);
    virtual void DestroyLibraryWindow();
    virtual void LibraryGoBack();
    virtual void LibraryRefresh();
    virtual void LibraryNavigate(const CString& url);
    // The effect catalogue, run modally over parent; its download requests go to parent's window.
    virtual void OpenEffectDownloadPage(CWnd* parent, const CString& url, const EffectDownloadTarget& target);
    // The lyric search window, a child of the tab bar that the shell makes: exists; closed (window and
    // object); opened on parent: made and shown when absent, shown again when it exists and showAgain is set,
    // and given the song's four texts with flag when song is not null.
    virtual bool LyricSearchExists() { return false; }
    virtual void CloseLyricSearch() {}
    virtual void OpenLyricSearch(HWND /*parent*/, const LyricSearchRequest* /*song*/, int /*flag*/,
                                 bool /*showAgain*/) {}

    // The render panel's song-list button, which hides the tab bar.
    virtual void OnBtnKtvListB() {}
    // The main window's advertisement effect: disabled once the user's own effects take over.
    virtual void SetAdEffectDisabled(int /*disabled*/) {}
    // The program is closing: the main window's quit event is set, which the effect and song downloads
    // watch, and they keep seeing it set while the panel and its windows go.
    virtual void SetQuitEvent() = 0;
    // Opens an http or https address in the desktop's browser.
    virtual void OpenInBrowser(const CString& url);
};

struct RightNeighbours {
    static IRightNeighbours& Get();
    // Null restores the stand-ins; the installer keeps ownership.
    static void Install(IRightNeighbours* neighbours);
    // Replaces one page's slot (an empty slot makes the page absent); ResetPages restores the defaults.
    static void RegisterPage(int id, EffectPageSlot slot);
    static void ResetPages();
};

// True for an address the browser may open: http:// or https:// followed by something.
bool IsWebAddress(const CString& url);
