#include "skin/SkinRadiobox.h"

#include "platform/controls/Button.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Regions.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowRegion.h"
#include "skin/ParentBackground.h"

namespace {

constexpr COLORREF kKey = 0xFF00FF;
constexpr COLORREF kDisabledText = 0x646464;

}  // namespace

CSkinRadiobox::CSkinRadiobox() : m_normalText(GetSysColor(COLOR_BTNTEXT)) {}

BOOL CSkinRadiobox::LoadSkin(const wchar_t* iniFile) {
    return LoadPicture(iniFile, L"RadioButton");
}

void CSkinRadiobox::OnLButtonDown(UINT flags, CPoint point) {
    // The platform's button arms its click here; its release then runs the automatic radio behaviour.
    Default();
    CSkinCheckMark::OnLButtonDown(flags, point);
}

BOOL CSkinRadiobox::CompleteClick() {
    // An armed platform button clicks on the release: it clears the group's other buttons through
    // BM_SETCHECK, checks this one and sends BN_CLICKED itself, so the parent is not told a second time.
    const BOOL armed = (SendMessage(BM_GETSTATE) & BST_PUSHED) != 0;
    Default();
    if (m_hWnd == nullptr) return FALSE;
    if (m_check == 0) SendMessage(BM_SETCHECK, 1);
    return !armed;
}

void CSkinRadiobox::OnPaint() {
    if (!HasPicture()) {
        Default();
        return;
    }
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    FillParentBackground(this, &dc, client);
    const CRect cell = CurrentCell();
    ::SetWindowRgn(m_hWnd, ::CreateRectRgnIndirect(&client), FALSE);
    m_picture.DrawPartTransparent(&dc, 0, 0, &cell, kKey, TRUE);

    CRect text = TextRect();
    CString caption;
    GetWindowText(caption);
    CFont* font = GetFont();
    CFont* oldFont = font != nullptr ? dc.SelectObject(font) : nullptr;
    dc.SetTextColor(m_enabled ? m_normalText : kDisabledText);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(caption, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (oldFont != nullptr) dc.SelectObject(oldFont);
}
