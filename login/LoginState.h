// The reading of the account server's login reply into the process-wide login values. The login dialog,
// the main window's automatic login and the pages that test membership share the one LoginState of
// online/LoginState.h (a second struct of that name in this library would break the one-definition rule in
// every program that links both); it is written on the UI thread only.
#pragma once

#include "online/LoginState.h"
#include "platform/base/CString.h"

// The one state of the process (LoginState::Global()).
LoginState& GetLoginState();

// The longest nickname kept from a reply; the rest is dropped.
constexpr int kMaxNicknameLength = 30;

// Results of ParseLoginReply.
constexpr int kLoginReplyOk = 10;
constexpr int kLoginReplyEmpty = 11;
constexpr int kLoginReplyRefused = 12;

// Reads a reply "<loggedIn>;<vip>;<nickname>" into state: 10 when the first number is non-zero and a
// nickname follows, 11 for an empty reply, 12 for anything else (loggedIn and vip are then 0). The
// nickname ends at the first white space and keeps at most kMaxNicknameLength characters; the nickname is
// changed only when all three fields were read.
int ParseLoginReply(const CString& reply, LoginState& state);
