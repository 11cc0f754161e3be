// CButton and CStatic: the class library's thin wrappers over the "Button" and "Static" window classes. They
// only create the control and send it its messages, so they work over whichever implementation registered
// those class names. UI thread of the control.
#pragma once

#include "platform/mfc/CWnd.h"

class CButton : public CWnd {
public:
    CButton() = default;
    ~CButton() override = default;

    // A "Button" child with the given BS_ style (WS_ bits included).
    virtual BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    using CWnd::Create;

    int GetCheck() const;
    void SetCheck(int check);
    UINT GetState() const;
    void SetState(BOOL highlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
};

class CStatic : public CWnd {
public:
    CStatic() = default;
    ~CStatic() override = default;

    // A "Static" child with the given SS_ style (WS_ bits included).
    virtual BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    using CWnd::Create;
};
