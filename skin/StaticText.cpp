#include "skin/StaticText.h"

#include "platform/controls/CommonControls.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/WindowMessages.h"
#include "skin/LabelColour.h"
#include "skin/ParentBackground.h"

namespace {

constexpr LONG kFontHeight = 12;

}  // namespace

CStaticText::CStaticText(const wchar_t* text, BOOL autoDelete)
    : m_text(text != nullptr ? text : L""), m_autoDelete(autoDelete) {}

HBRUSH CStaticText::CtlColor(CDC* dc) {
    if (dc == nullptr || (GetStyle() & 0xFF) > 2) return nullptr;
    SelectLabelFont(*this, dc, m_font, [&](LOGFONTW& font) { font.lfHeight = kFontHeight; });
    dc->SetTextColor(FillLabelGround(*this, dc, m_textColor, m_lightTextColor));
    dc->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

BOOL CStaticText::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != WM_CTLCOLORSTATIC) return CStatic::OnChildNotify(message, wParam, lParam, result);
    return AnswerLabelColour(wParam, result, [this](CDC* dc) { return CtlColor(dc); });
}

LRESULT CStaticText::OnNcHitTest(CPoint) {
    return HTCLIENT;
}

UINT CStaticText::OnGetDlgCode() {
    return static_cast<UINT>(DLGC_WANTCHARS);
}

void CStaticText::OnLButtonUp(UINT, CPoint) {}

void CStaticText::OnChar(UINT, UINT, UINT) {}

BOOL CStaticText::OnSetCursor(CWnd*, UINT, UINT) {
    static const HCURSOR hand = ::LoadCursor(nullptr, IDC_HAND);
    if (hand == nullptr) return FALSE;
    ::SetCursor(hand);
    return TRUE;
}

void CStaticText::DrawFocus() {
    DrawLabelFocus(*this);
}

void CStaticText::OnSetFocus(CWnd*) {
    DrawFocus();
}

void CStaticText::OnKillFocus(CWnd*) {
    DrawFocus();
}

void CStaticText::PostNcDestroy() {
    if (m_autoDelete) delete this;
}
