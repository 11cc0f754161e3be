#include "online/LoginState.h"

LoginState& LoginState::Global() {
    static LoginState state;
    return state;
}

void LoginState::Clear() {
    *this = LoginState{};
}
