// The window messages the web dialogs send to the login dialog. Numbers are fixed; the names live in their
// own namespace so that the receiver's header may name the same messages too. What they send the main window
// is named in interfaces/MainWindowMessages.h.
#pragma once

#include "platform/ui/WindowMessages.h"

namespace webmsg {

// To the login dialog: the partner-site login ended; wParam 0 logged in, 1 closed by the user.
constexpr UINT kPartnerLoginClosed = WM_USER + 10089;
// To the login dialog: a new account was registered; it saves it and closes.
constexpr UINT kShowLogin = WM_USER + 10090;

}  // namespace webmsg
