// AfxRegisterWndClass: a window class made from a style, cursor, background brush and icon, registered once
// under a name that those four give, with DefWindowProc as its procedure (a CWnd created with it handles the
// messages through its own WindowProc). Any thread.
#pragma once

#include "platform/base/WinTypes.h"

// The class's name, valid for the life of the process; null when it could not be registered.
LPCWSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                            HICON icon = nullptr);
