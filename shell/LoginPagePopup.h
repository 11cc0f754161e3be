// CLoginPagePopup: the login label's account pop-up as the login web page (CLoginDlg, one per process).
// The label creates it under itself the first time the mouse rests on it, and hides, moves and shows it
// afterwards; the window goes with the label. UI thread.
#pragma once

#include "login/StaticLogin.h"

class CLoginPagePopup final : public IAccountPopup {
public:
    bool Exists() override;
    void Create(CWnd* label, const CRect& screenRect) override;
    bool IsVisible() override;
    void MoveAndShow(CPoint screenTopLeft) override;
    void Hide() override;
    CRect ScreenRect() override;
    void Destroy() override;
};
