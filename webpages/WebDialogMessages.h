// The window messages the web dialogs send to the main window and the login dialog. Numbers are fixed; the
// names live in their own namespace so that the receivers' headers may name the same messages too.
#pragma once

#include "platform/ui/WindowMessages.h"

namespace webmsg {

// To the main window: a user logged in. wParam the process-wide nickname's address, lParam a heap CString
// with the account ("web" for a partner login), freed by the receiver.
constexpr UINT kLoginOk = WM_USER + 10087;
// To the main window: the user signed out on the login web page.
constexpr UINT kSignedOut = WM_USER + 10088;
// To the login dialog: the partner-site login ended; wParam 0 logged in, 1 closed by the user.
constexpr UINT kPartnerLoginClosed = WM_USER + 10089;
// To the login dialog: a new account was registered; it saves it and closes.
constexpr UINT kShowLogin = WM_USER + 10090;
// To the main window: wParam non-zero shows the promotion button.
constexpr UINT kSignButton = WM_USER + 12;
// To the main window: open the login dialog for a member-only feature.
constexpr UINT kVipLogin = WM_USER + 556;

}  // namespace webmsg
