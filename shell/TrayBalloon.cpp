/*
 * Ties a tray balloon to a window timer, so that showing arms the timer and ending stops it and
 * clears the texts.
 */
#include "shell/TrayBalloon.h"

#include "platform/ui/Timer.h"

namespace shell {

UINT ShowTrayBalloon(CTrayIcon& tray, HWND window, UINT runningTimer, const CString& title,
                     const CString& text, BOOL info) {
    (void)tray.ShowBalloon(title, text, info);
    if (runningTimer != 0) return runningTimer;
    return ::SetTimer(window, kTrayBalloonTimer, kTrayBalloonMs, nullptr) != 0 ? kTrayBalloonTimer : 0;
}

// The timer repeats until it is killed, so the first tick has to end here.
UINT EndTrayBalloon(CTrayIcon& tray, HWND window) {
    ::KillTimer(window, kTrayBalloonTimer);
    (void)tray.ShowBalloon(L"", L"", TRUE);
    return 0;
}

}  // namespace shell
