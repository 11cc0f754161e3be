#include "skin/StaticColorText.h"

#include "platform/gdi/Gdi.h"
#include "platform/ui/WindowMessages.h"
#include "skin/LabelColour.h"
#include "skin/ParentBackground.h"

namespace {

constexpr LONG kFontHeight = 12;

}  // namespace

CStaticColorText& CStaticColorText::SetTextColor(COLORREF colour) {
    m_textColor = colour;
    return *this;
}

CStaticColorText& CStaticColorText::SetBackgroundColor(COLORREF colour) {
    m_background = colour;
    m_backgroundSet = true;
    return *this;
}

HBRUSH CStaticColorText::CtlColor(CDC* dc) {
    if (dc == nullptr || (GetStyle() & 0xFF) > 2) return nullptr;
    SelectLabelFont(*this, dc, m_boldFont, [&](LOGFONTW& font) {
        font.lfHeight = kFontHeight;
        font.lfWeight = FW_BOLD;
    });
    dc->SetTextColor(m_textColor);
    CRect client;
    GetClientRect(&client);
    if (m_backgroundSet || !PaintDialogGround(this, dc, client, FALSE))
        dc->FillSolidRect(&client, m_background);
    dc->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

BOOL CStaticColorText::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != WM_CTLCOLORSTATIC) return CStatic::OnChildNotify(message, wParam, lParam, result);
    return AnswerLabelColour(wParam, result, [this](CDC* dc) { return CtlColor(dc); });
}
