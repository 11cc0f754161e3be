#include "skin/StaticColorText.h"

#include "platform/gdi/Gdi.h"
#include "platform/ui/WindowMessages.h"

namespace {

constexpr LONG kFontHeight = 12;

}  // namespace

CStaticColorText& CStaticColorText::SetTextColor(COLORREF colour) {
    m_textColor = colour;
    return *this;
}

HBRUSH CStaticColorText::CtlColor(CDC* dc) {
    if (dc == nullptr || (GetStyle() & 0xFF) > 2) return nullptr;
    if (m_boldFont.GetSafeHandle() == nullptr) {
        LOGFONTW font{};
        HFONT own = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
        HGDIOBJ source = own != nullptr ? static_cast<HGDIOBJ>(own) : ::GetCurrentObject(*dc, OBJ_FONT);
        if (::GetObjectW(source, sizeof(font), &font) != 0) {
            font.lfHeight = kFontHeight;
            font.lfWeight = FW_BOLD;
            m_boldFont.CreateFontIndirect(&font);
        }
    }
    if (m_boldFont.GetSafeHandle() != nullptr) dc->SelectObject(&m_boldFont);
    dc->SetTextColor(m_textColor);
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_background);
    dc->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

BOOL CStaticColorText::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != WM_CTLCOLORSTATIC) return CStatic::OnChildNotify(message, wParam, lParam, result);
    CDC dc;
    dc.Attach(reinterpret_cast<HDC>(wParam));
    const HBRUSH brush = CtlColor(&dc);
    dc.Detach();
    if (brush == nullptr) return FALSE;
    *result = reinterpret_cast<LRESULT>(brush);
    return TRUE;
}
