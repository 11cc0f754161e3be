// The process-wide login state and the reading of the account server's reply. The login dialog, the main
// window's automatic login and the pages that test membership share one LoginState; it is written on the UI
// thread only.
#pragma once

#include "platform/base/CString.h"

struct LoginState {
    int loggedIn = 0;   // non-zero while a user is logged in (the reply's first number)
    int vipMember = 0;  // the logged-in user's membership (the reply's second number)
    CString nickname;   // the reply's third field
    CString account;    // the account name of the logged-in user (set by whoever completes the login)
};

// The one state of the process.
LoginState& GetLoginState();

// The longest nickname kept from a reply; the rest is dropped.
constexpr int kMaxNicknameLength = 30;

// Results of ParseLoginReply.
constexpr int kLoginReplyOk = 10;
constexpr int kLoginReplyEmpty = 11;
constexpr int kLoginReplyRefused = 12;

// Reads a reply "<loggedIn>;<vipMember>;<nickname>" into state: 10 when the first number is non-zero and a
// nickname follows, 11 for an empty reply, 12 for anything else (loggedIn and vipMember are then 0). The
// nickname ends at the first white space and keeps at most kMaxNicknameLength characters; the nickname is
// changed only when all three fields were read.
int ParseLoginReply(const CString& reply, LoginState& state);
