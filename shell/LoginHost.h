// ILoginHost: what the main window's login needs of other parts of the program (shell/VexaDlgLogin.cpp): the
// login dialog it owns, the secret store of remembered passwords, the member's standing, and the right-hand
// panel's and the sound's part of switching accounts. Handed to the main window by its owner
// (CMainWindowHosts); the program's answers are CShellProgramNeighbours. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

namespace secrets {
class ISecretStore;
}

class ILoginHost {
public:
    virtual ~ILoginHost() = default;

    // The login dialog (template 389) owned by the main window: made and shown at the place given (or shown
    // in place when at is null), focused when it exists; its window while it exists, else null; destroyed and
    // released.
    virtual void ShowLoginDialog(HWND mainWnd, const POINT* at) = 0;
    virtual HWND GetLoginDialogWnd() = 0;
    virtual void DestroyLoginDialog() = 0;
    virtual void DeleteRequestTask() = 0;
    // The secret store the remembered password digests live in (opened on first use).
    virtual secrets::ISecretStore& SecretStore() = 0;
    // A paying member (the login's value).
    virtual bool IsVipMember() = 0;
    // The right-hand panel's part of a login, called in this order by the main window; each does nothing
    // while the panel is not there.
    virtual void SaveSelectedEffects() = 0;
    virtual void StopVideoFile() = 0;
    virtual void RestoreSelectedEffects() = 0;
    virtual void SwitchAccount(const CString& account) = 0;
    virtual void ApplyLyricStyle() = 0;
    virtual void SelectAudioDevices() = 0;
};
