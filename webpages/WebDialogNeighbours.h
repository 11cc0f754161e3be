// What the web pop-ups, the partner-site login and the login web page need of windows that sit above them
// (the main window, the login dialog, the right-hand panel) and of the desktop. Each call's default is the
// stand-in the program runs with until the owner installs the real one: no main window and no login
// dialog, addresses opened through the desktop (http and https only), sign-out steps that do nothing. UI
// thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class IWebDialogNeighbours {
public:
    virtual ~IWebDialogNeighbours() = default;

    // The main window; null when there is none.
    virtual HWND GetMainWnd() { return nullptr; }
    // The login dialog's window while it exists, else null.
    virtual HWND GetLoginDialogWnd() { return nullptr; }
    // Gives the existing login dialog the focus.
    virtual void FocusLoginDialog() {}
    // Opens an address in the desktop's browser; anything but http(s) is refused.
    virtual void OpenInBrowser(const CString& url);
    // The mini page's window went away (the main window's flag that one is open).
    virtual void MiniPageClosed() {}

    // The sign-out's steps on the right-hand panel and the main window, in the order the login web page
    // calls them.
    virtual void StopVideoFile() {}
    virtual void SaveSelectedEffects() {}
    virtual void SwitchAccount(const CString& /*account*/) {}
    // The current user's lyric style applied to the panel (from the settings now in force).
    virtual void ApplyLyricStyle() {}
    // The main window's close button minimises or closes as the current user's settings say.
    virtual void ApplyCloseToMinimize() {}
    virtual void RestoreSelectedEffects() {}
    // The switch the notice configuration set for the main window's promotion button.
    virtual int PromotionButtonSwitch() { return 0; }
};

struct WebDialogNeighbours {
    static IWebDialogNeighbours& Get();
    // Null restores the stand-ins; the installer keeps ownership.
    static void Install(IWebDialogNeighbours* neighbours);
};
