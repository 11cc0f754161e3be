// What the web pop-ups, the partner-site login and the login web page need of windows that sit above them
// (the main window, the login dialog, the right-hand panel) and of the desktop. The main window installs its
// answers while it lives; before and after, the pop-ups find no main window and no login dialog, nothing is
// opened or done, and each kind of call says so once in the error log. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class IWebDialogNeighbours {
public:
    virtual ~IWebDialogNeighbours() = default;

    // The main window; null when there is none.
    virtual HWND GetMainWnd() = 0;
    // The login dialog's window while it exists, else null.
    virtual HWND GetLoginDialogWnd() = 0;
    // Gives the existing login dialog the focus.
    virtual void FocusLoginDialog() = 0;
    // Opens an address in the desktop's browser; anything but http(s) is refused.
    virtual void OpenInBrowser(const CString& url) = 0;
    // The mini page's window went away (the main window's flag that one is open).
    virtual void MiniPageClosed() = 0;

    // The sign-out's steps on the right-hand panel and the main window, in the order the login web page
    // calls them.
    virtual void StopVideoFile() = 0;
    virtual void SaveSelectedEffects() = 0;
    virtual void SwitchAccount(const CString& account) = 0;
    // The current user's lyric style applied to the panel (from the settings now in force).
    virtual void ApplyLyricStyle() = 0;
    // The main window's close button minimises or closes as the current user's settings say.
    virtual void ApplyCloseToMinimize() = 0;
    virtual void RestoreSelectedEffects() = 0;
    // The switch the notice configuration set for the main window's promotion button.
    virtual int PromotionButtonSwitch() = 0;
};

struct WebDialogNeighbours {
    // The installed answers, or the absent ones. Null puts back the absent answers; the installer keeps
    // ownership.
    static IWebDialogNeighbours& Get();
    static void Install(IWebDialogNeighbours* neighbours);
};
