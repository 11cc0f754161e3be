/*
 * Completes the shared check control as a two-state box: it reads the skin's colours and picture,
 * toggles on a click and paints box and caption. The base class runs the input and stores the
 * check; OnPaint runs whenever that state is refreshed.
 */
#include "skin/SkinCheckbox.h"

#include "platform/controls/Button.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Regions.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowRegion.h"
#include "skin/ParentBackground.h"
#include "skin/SkinFile.h"

CSkinCheckbox::CSkinCheckbox() : m_normalText(GetSysColor(COLOR_BTNTEXT)) {}

BOOL CSkinCheckbox::LoadSkin(const wchar_t* iniFile) {
    m_normalText = static_cast<COLORREF>(SkinReadInt(iniFile, L"Buttons", L"ButtonNormalText", 0));
    m_disabledText = static_cast<COLORREF>(SkinReadInt(iniFile, L"Buttons", L"ButtonDisableText", 0xA49C90));
    // The result speaks for the picture alone; the text colours have been replaced even when it is
    // FALSE.
    return LoadPicture(iniFile, L"CheckButton");
}

CSkinCheckbox& CSkinCheckbox::SetBkColor(COLORREF colour) {
    m_background = colour;
    // From now on OnPaint fills with this colour instead of the parent's background.
    m_fillBackground = TRUE;
    return *this;
}

BOOL CSkinCheckbox::CompleteClick() {
    // Any non-zero check becomes 0, and 0 becomes 1. Setting it by message also updates the
    // platform's button and repaints, and TRUE lets the parent be told afterwards, when it can
    // read the new check.
    SendMessage(BM_SETCHECK, SendMessage(BM_GETCHECK) == 0 ? 1 : 0);
    return TRUE;
}

void CSkinCheckbox::OnPaint() {
    if (!HasPicture()) {
        Default();
        return;
    }
    CPaintDC dc(this);
    // Must come before the text colour is chosen, since it also refreshes m_enabled.
    const CRect cell = CurrentCell();
    CRect client;
    GetClientRect(&client);
    ::SetWindowRgn(m_hWnd, ::CreateRectRgnIndirect(&client), FALSE);
    // The whole control takes the background first: the gap between the box and the label and the row
    // above the label are part of it too.
    if (m_fillBackground)
        dc.FillSolidRect(&client, m_background);
    else
        FillParentBackground(this, &dc, client);
    m_picture.Draw(&dc, 0, 0, &cell);

    CRect text = TextRect();
    text.top += 1;
    CString caption;
    GetWindowText(caption);
    CFont* font = GetFont();
    CFont* oldFont = font != nullptr ? dc.SelectObject(font) : nullptr;
    dc.SetTextColor(m_enabled ? m_normalText : m_disabledText);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(caption, &text, DT_LEFT | DT_VCENTER | DT_WORDBREAK);
    if (oldFont != nullptr) dc.SelectObject(oldFont);
}
