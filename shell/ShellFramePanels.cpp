#include "shell/ShellFramePanels.h"

#include "online/LoginState.h"

int CShellFramePanels::GetOnlineVipFlag() {
    return LoginState::Global().vip;
}

int CShellFramePanels::GetOnlineLoginState() {
    return LoginState::Global().loggedIn;
}
