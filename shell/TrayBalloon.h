// The main window's result balloons on the tray icon: a balloon stays for 3 s on timer 1987, and a second
// result while the timer runs changes the balloon's text without arming the timer again, so the balloon
// still goes 3 s after the first. The window keeps the running timer's id (0 while none runs) and calls
// EndTrayBalloon from its WM_TIMER for 1987. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "shell/TrayIcon.h"

constexpr UINT kTrayBalloonTimer = 1987;
constexpr UINT kTrayBalloonMs = 3000;

namespace shell {

// Shows the balloon and arms the timer on window when runningTimer is 0; the timer id to keep (0 when the
// timer could not be set).
UINT ShowTrayBalloon(CTrayIcon& tray, HWND window, UINT runningTimer, const CString& title,
                     const CString& text, BOOL info);
// Kills the timer and takes the balloon away (empty title and text); the id to keep, 0.
UINT EndTrayBalloon(CTrayIcon& tray, HWND window);

}  // namespace shell
