// What the login dialog reaches outside its library: the partner-site web dialog its buttons open, the
// account that dialog logged in, the main window it reports to and the addresses it uses. The main window
// installs the real neighbours at start; the defaults do nothing (no partner dialog, no main window), so the
// dialog works on its own in tests. UI thread.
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
    virtual bool PartnerDialogExists() { return false; }
    // Creates the partner dialog in the mode with the parent (null: the desktop) and shows it.
    virtual void OpenPartnerDialog(int /*mode*/, CWnd* /*parent*/) {}
    // Destroys and releases the partner dialog when it exists.
    virtual void ReleasePartnerDialog() {}
    // The account name the partner dialog set after its login or registration.
    virtual CString PartnerAccount() { return CString(); }
    // The window that receives WM_USER_LOGIN_OK and WM_USER_CLOSE_LOGIN.
    virtual HWND MainWindow() { return nullptr; }
    // The account server's base address ([Service] in the executable's ini).
    virtual CString AccountServerBase();
};

namespace login_neighbours {
// The installed neighbours (null puts the defaults back); the caller keeps them alive.
void Install(ILoginNeighbours* neighbours);
ILoginNeighbours& Get();
}  // namespace login_neighbours
