/*
 * Appends coloured, indented text to a rich edit control, exports its content as RTF and draws a
 * one-pixel frame around it. The constructor fills the character and paragraph formats; an append
 * then changes just the indent and the colour in them before applying them. Both paint handlers
 * let the control draw first and end in PaintFrame, which uses the pen and brush that the
 * constructor makes and LoadSkin replaces. The two focus handlers share the saved selection.
 */
#include "skin/SkinRichEditCtrl.h"

#include <cwchar>

#include "core/TextFunctions.h"
#include "platform/mfc/CPaintDC.h"
#include "skin/SkinEditFrame.h"
#include "skin/SkinFile.h"

namespace {

// A twip is 1/20 of a point, so 180 gives 9-point text.
constexpr LONG kTextHeightTwips = 180;

}  // namespace

CSkinRichEditCtrl::CSkinRichEditCtrl() {
    // The mask names the fields that count. Italic, underline and strikeout are in it while
    // dwEffects is 0, so appended text has them switched off instead of inheriting them.
    m_charFormat.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    m_charFormat.dwEffects = 0;
    m_charFormat.yHeight = kTextHeightTwips;
    m_charFormat.bPitchAndFamily = FF_SWISS;
    std::wcsncpy(m_charFormat.szFaceName, L"Arial", 31);
    m_paraFormat.dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT;
    m_paraFormat.wAlignment = PFA_LEFT;
    m_background.CreateSolidBrush(m_backgroundColor);
    m_framePen.CreatePen(PS_SOLID, 1, m_frameColor);
}

BOOL CSkinRichEditCtrl::LoadSkin(const wchar_t* iniFile) {
    m_frameColor = static_cast<COLORREF>(SkinReadInt(iniFile, L"Edit", L"FrameColor", 0xB99D7E));
    m_backgroundColor = 0xFFFFFF;
    // The wrapper holds one GDI object at a time, so the old brush is deleted before its successor
    // is made.
    m_background.DeleteObject();
    m_background.CreateSolidBrush(m_backgroundColor);
    m_framePen.DeleteObject();
    m_framePen.CreatePen(PS_SOLID, 1, m_frameColor);
    return TRUE;
}

void CSkinRichEditCtrl::AppendText(int startIndent, const wchar_t* text, COLORREF colour) {
    if (m_hWnd == nullptr) return;
    const long start = GetTextLength();
    SetSel(start, start);
    ReplaceSel(text != nullptr ? text : L"");
    // Both format calls act on the selection, hence this step before them. Paragraph formats cover
    // whole paragraphs: text added to an unfinished line re-indents that line.
    SetSel(start, GetTextLength());
    m_paraFormat.dxStartIndent = startIndent;
    SetParaFormat(m_paraFormat);
    m_charFormat.crTextColor = colour;
    SetSelectionCharFormat(m_charFormat);
    SetSel(-1, -1);
}

void CSkinRichEditCtrl::AppendLine(int startIndent, const wchar_t* text, COLORREF colour) {
    AppendText(startIndent, text, colour);
    AppendText(startIndent, L"\n", colour);
}

CString CSkinRichEditCtrl::GetRtfText() {
    if (m_hWnd == nullptr) return CString();
    // Converted once as a whole, so that no character is cut where the control's chunks meet.
    const std::string rtf = StreamOutToString(static_cast<int>(SF_RTF));
    return Utf8ToCString(rtf.data(), static_cast<int>(rtf.size()));
}

void CSkinRichEditCtrl::OnPaint() {
    Default();
    // A parent that repaints over its children does not ask them for their non-client area.
    PaintFrame();
}

void CSkinRichEditCtrl::OnNcPaint() {
    CRichEditCtrl::OnNcPaint();
    PaintFrame();
}

void CSkinRichEditCtrl::PaintFrame() {
    CWindowDC dc(this);
    CRect window, client;
    GetSkinEditRects(this, &window, &client);
    // The frame stops short of the vertical scroll bar, which the control draws itself.
    client.right = window.right - client.left;
    DrawSkinEditFrame(&dc, window, client, &m_framePen, &m_background);
}

void CSkinRichEditCtrl::OnKillFocus(CWnd* newFocus) {
    // Read before the base handler runs, and restored after the base handler in OnSetFocus.
    // Appends made in between do not touch the saved range.
    GetSel(m_savedSelection);
    CRichEditCtrl::OnKillFocus(newFocus);
}

void CSkinRichEditCtrl::OnSetFocus(CWnd* oldFocus) {
    CRichEditCtrl::OnSetFocus(oldFocus);
    SetSel(m_savedSelection);
}
