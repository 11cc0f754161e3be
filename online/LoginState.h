// The process-wide login values: whether a user is logged in (and how), the two membership values, the
// nickname and the account name. The login dialog, the partner-site login and the login web page write them;
// the main window and the pages read them. One object per process. UI thread only.
#pragma once

#include "platform/base/CString.h"

struct LoginState {
    // Non-zero while a user is logged in.
    int loggedIn = 0;
    // The user's right to the members' features (also handed to the screen-capture module).
    int vip = 0;
    int vip2 = 0;
    CString nickname;
    CString account;

    static LoginState& Global();
    bool IsLoggedInMember() const { return loggedIn != 0 && vip != 0; }
    // Nobody logged in: every value back to zero or empty.
    void Clear();
};
