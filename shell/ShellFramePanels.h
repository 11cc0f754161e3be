// CShellFramePanels: the online login as the source modules ask for it, answered from the process-wide login
// values (online/LoginState.h) that the login dialogs and the main window's automatic login write. The
// membership is not asked: the main window pushes it when the login changes. The frame loop installs it
// while it runs. UI thread.
#pragma once

#include "interfaces/IFrameNeighbours.h"

class CShellFramePanels final : public IFramePanels {
public:
    int GetOnlineLoginState() override;
};
