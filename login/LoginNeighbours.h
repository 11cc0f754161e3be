// What the login dialog reaches outside its library: the partner-site web dialog its buttons open, the
// account that dialog logged in, the main window it reports to and the addresses it uses. The main window
// installs the real neighbours at start; before that Get() is the absent neighbours (no partner dialog, no
// main window, no account server), each call logged at Error. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CWnd;

// The partner web dialog's modes the login dialog asks for.
constexpr int kPartnerModeQq = 5;
constexpr int kPartnerModeZunra = 6;
constexpr int kPartnerModeRegister = 7;
constexpr int kPartnerModeShow = 8;

class ILoginNeighbours {
public:
    virtual ~ILoginNeighbours() = default;
    virtual bool PartnerDialogExists() = 0;
    // Creates the partner dialog in the mode with the parent (null: the desktop) and shows it.
    virtual void OpenPartnerDialog(int mode, CWnd* parent) = 0;
    // Destroys and releases the partner dialog when it exists.
    virtual void ReleasePartnerDialog() = 0;
    // The account name the partner dialog set after its login or registration.
    virtual CString PartnerAccount() = 0;
    // The window that receives WM_USER_LOGIN_OK and WM_USER_CLOSE_LOGIN.
    virtual HWND MainWindow() = 0;
    // The account server's base address ([Service] in the executable's ini).
    virtual CString AccountServerBase() = 0;
};

namespace login_neighbours {
// The installed neighbours (null puts the absent ones back); the caller keeps them alive.
void Install(ILoginNeighbours* neighbours);
ILoginNeighbours& Get();
}  // namespace login_neighbours
