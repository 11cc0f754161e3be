// MessageBeep: the display's bell (X11: XBell). The headless backend has nothing to sound: it writes a
// Warning line instead, so a beep the program gives is still seen in its log. Any thread.
#pragma once

#include "platform/base/WinTypes.h"

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONASTERISK = 0x00000040;

// Every kind of beep sounds the same bell. Always succeeds.
BOOL MessageBeep(UINT type);
