#include "login/LoginState.h"

#include <cwchar>

LoginState& GetLoginState() {
    return LoginState::Global();
}

int ParseLoginReply(const CString& reply, LoginState& state) {
    state.loggedIn = 0;
    if (reply.IsEmpty()) return kLoginReplyEmpty;
    if (reply.Find(L';') < 0) {
        state.vip = 0;
        return kLoginReplyRefused;
    }
    int loggedIn = 0;
    int vipMember = state.vip;
    wchar_t nickname[kMaxNicknameLength + 1] = {};
    static_assert(kMaxNicknameLength == 30, "the scan width below");
    // The width bound keeps a long nickname to its first characters; the rest of the reply is ignored.
    const int read = std::swscanf(reply.GetString(), L"%d;%d;%30ls", &loggedIn, &vipMember, nickname);
    if (read == 3) {
        CString nick(nickname);
        nick.Trim();
        state.nickname = nick;
        if (loggedIn != 0 && !nick.IsEmpty()) {
            state.loggedIn = loggedIn;
            state.vip = vipMember;
            return kLoginReplyOk;
        }
    }
    state.loggedIn = 0;
    state.vip = 0;
    return kLoginReplyRefused;
}
