// CShellFramePanels: the online login as the frame loop and the source modules ask for it, answered from the
// process-wide login values (online/LoginState.h) that the login dialogs and the main window's automatic
// login write. The frame loop installs it while it runs. UI thread.
#pragma once

#include "interfaces/IFrameNeighbours.h"

class CShellFramePanels final : public IFramePanels {
public:
    // The logged-in user's membership: the tick stamps the right panel's logo into the camera picture of
    // a non-member, and the screen-capture module gets it.
    int GetOnlineVipFlag() override;
    int GetOnlineLoginState() override;
};
