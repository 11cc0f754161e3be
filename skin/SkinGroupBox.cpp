/*
 * Draws a group box entirely by itself: parent background first, then the caption, then nine line
 * segments that leave a gap for it. The caption comes from m_caption, which painting fills from
 * the window text while it is empty and which WM_SETTEXT replaces. Because the box has no
 * background of its own, a caption change has to repaint the parent's area too.
 */
#include "skin/SkinGroupBox.h"

#include "platform/gdi/Gdi.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/WindowMessages.h"
#include "skin/ParentBackground.h"
#include "skin/SkinFile.h"

namespace {

constexpr int kCaptionLeft = 20;
constexpr int kGapLeft = 15;
constexpr int kGapAfterCaption = 25;
constexpr int kCorner = 2;

}  // namespace

BOOL CSkinGroupBox::LoadSkin(const wchar_t* iniFile) {
    m_textColor = static_cast<COLORREF>(SkinReadInt(iniFile, L"GroupBox", L"TextColor", 0xFFFFFF));
    m_lineColor = static_cast<COLORREF>(SkinReadInt(iniFile, L"GroupBox", L"LineColor", 0xFFFFFF));
    return TRUE;
}

void CSkinGroupBox::OnPaint() {
    CPaintDC dc(this);
    if (m_caption.IsEmpty()) GetWindowText(m_caption);
    CRect client;
    GetClientRect(&client);
    FillParentBackground(this, &dc, client);
    CWnd* parent = GetParent();
    CFont* font = parent != nullptr ? parent->GetFont() : nullptr;
    CFont* oldFont = font != nullptr ? dc.SelectObject(font) : nullptr;
    CPen pen(PS_SOLID, 1, m_lineColor);
    CBrush brush(m_lineColor);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.SetTextColor(m_textColor);
    dc.SetBkMode(TRANSPARENT);

    const CSize extent = dc.GetTextExtent(m_caption);
    // An empty caption leaves no gap: the second piece of the top line starts where the first ends.
    const int captionWidth = extent.cx != 0 ? extent.cx : -10;
    CRect captionRect = client;
    captionRect.OffsetRect(kCaptionLeft, 0);
    int textHeight = dc.DrawText(m_caption, &captionRect, 0);
    // Without text there is no height to measure, so a sample word supplies it and the top line
    // stays at half a text line.
    if (textHeight == 0) textHeight = dc.GetTextExtent(CString(L"test")).cy;

    const int right = client.Width() - 1;
    const int bottom = client.Height() - 1;
    const int y = textHeight / 2;
    const int k = kCorner;
    const auto line = [&dc](int x0, int y0, int x1, int y1) {
        dc.MoveTo(x0, y0);
        dc.LineTo(x1, y1);
    };
    line(k, bottom, right - k, bottom);
    line(k, bottom, 0, bottom - k);
    line(right - k, bottom, right, bottom - k);
    line(k, y, kGapLeft, y);
    line(captionWidth + kGapAfterCaption, y, right - k, y);
    // LineTo leaves out its end point, hence the + 1: the side has to reach the pixel where the
    // corner diagonal begins.
    line(0, y + k, 0, bottom - k + 1);
    line(right, y + k, right, bottom - k + 1);
    line(right - k, y, right, y + k);
    line(0, y + k, k, y);

    // The pen and brush are locals, so they must leave the DC before they are destroyed.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    if (oldFont != nullptr) dc.SelectObject(oldFont);
}

LRESULT CSkinGroupBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETTEXT: {
            m_caption = lParam != 0 ? CString(reinterpret_cast<LPCTSTR>(lParam)) : CString();
            if (CWnd* parent = GetParent()) {
                CRect area;
                GetWindowRect(&area);
                // InvalidateRect on the parent expects the parent's client coordinates. The parent
                // is updated before the box, so the new caption lands on a fresh background.
                parent->ScreenToClient(&area);
                parent->InvalidateRect(&area, TRUE);
                parent->UpdateWindow();
            }
            Invalidate(TRUE);
            UpdateWindow();
            // Only the caption drawn changes: the window text keeps its creation value.
            return TRUE;
        }
        case WM_UPDATEUISTATE:
            // Not passed on, so the stock button never handles a change of keyboard cues, which
            // could make it draw over this frame.
            return 0;
        default:
            return CButton::DefWindowProc(message, wParam, lParam);
    }
}
