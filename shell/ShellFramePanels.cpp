#include "shell/ShellFramePanels.h"

#include "online/LoginState.h"

int CShellFramePanels::GetOnlineLoginState() {
    return LoginState::Global().loggedIn;
}
