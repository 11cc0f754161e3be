/*
 * Paints the whole list box in one routine, PaintItems, which finds the highlighted row by testing
 * a point against each row. Mouse movement reaches it through RedrawAt, which draws into a memory
 * bitmap and copies the result to the window. Owner-draw requests reach it through DrawItem, which
 * supplies a point inside the remembered row. m_hoverIndex links the two: one path's hit is the
 * other's starting point.
 */
#include "skin/SkinListBox.h"

#include <cwchar>

#include "core/TextFunctions.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/TextLayout.h"
#include "platform/mfc/CPaintDC.h"

namespace {

constexpr int kFirstWidth = 22;
constexpr int kSecondWidth = 8;
constexpr int kThirdWidth = 10;

// 0xRRGGBB to a COLORREF (0xBBGGRR).
COLORREF SwapRedBlue(int rrggbb) {
    const auto v = static_cast<COLORREF>(rrggbb);
    // 0xC1E3FF becomes 0xFFE3C1: the outer bytes trade places and green stays.
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

}  // namespace

CSkinListBox::~CSkinListBox() = default;

CSkinListBox::Fields CSkinListBox::SplitItem(const CString& text) {
    return SplitCaretFields(text);
}

void CSkinListBox::DisplayTexts(const CString& item, CString* left, CString* right) {
    const Fields fields = SplitItem(item);
    *left = CutTextByWidthEllipsis(fields.first, kFirstWidth) + L"----" +
            CutTextByWidthEllipsis(fields.second, kSecondWidth);
    *right = CutTextByWidthEllipsis(fields.third, kThirdWidth);
}

void CSkinListBox::SetTextFont(CFont* font) {
    // The font held before is deleted here, so pass a heap font that the box does not already
    // hold. After null, the next paint builds the default font again.
    m_font.reset(font);
}

void CSkinListBox::PaintItems(CDC* dc, CPoint point) {
    // The default font is made at the first paint, from the window's current font with some fields
    // replaced. If creation fails, m_font stays null, the DC's own font serves, and the next paint
    // tries again.
    if (m_font == nullptr) {
        LOGFONTW logFont{};
        CClientDC windowDc(this);
        if (CFont* current = windowDc.GetCurrentFont()) current->GetLogFont(&logFont);
        logFont.lfHeight = 15;
        logFont.lfWidth = 0;
        logFont.lfWeight = FW_NORMAL;
        logFont.lfCharSet = 15;
        std::wcsncpy(logFont.lfFaceName, L"Arial", LF_FACESIZE - 1);
        auto font = std::make_unique<CFont>();
        if (font->CreateFontIndirect(&logFont)) m_font = std::move(font);
    }
    CFont* oldFont = m_font != nullptr ? dc->SelectObject(m_font.get()) : nullptr;
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        CRect row;
        if (GetItemRect(i, &row) == LB_ERR) continue;
        if (row.PtInRect(point)) {
            dc->FillSolidRect(&row, SwapRedBlue(m_hoverColor));
            // Set only on a hit, so a point outside the rows leaves the last index in place.
            m_hoverIndex = i;
        } else {
            dc->FillSolidRect(&row, RGB(255, 255, 255));
        }
        CString text;
        GetText(i, text);
        CString left, right;
        DisplayTexts(text, &left, &right);
        dc->SetTextColor(SwapRedBlue(m_textColor));
        dc->SetBkMode(TRANSPARENT);
        // A row whose right edge is 200 splits at 150.
        const int split = static_cast<int>(0.75 * row.right);
        CRect leftRect(row.left, row.top, split, row.bottom);
        CRect rightRect(split, row.top, row.right, row.bottom);
        dc->DrawText(left, &leftRect, m_textFormat | DT_NOPREFIX);
        dc->DrawText(right, &rightRect, m_textFormat | DT_NOPREFIX);
    }
    if (oldFont != nullptr) dc->SelectObject(oldFont);
}

void CSkinListBox::RedrawAt(int x, int y) {
    if (m_hWnd == nullptr) return;
    CClientDC windowDc(this);
    CRect client;
    GetClientRect(&client);
    CDC memory;
    CBitmap bitmap;
    if (!memory.CreateCompatibleDC(&windowDc) ||
        !bitmap.CreateCompatibleBitmap(&windowDc, client.Width(), client.Height()))
        return;
    CBitmap* oldBitmap = memory.SelectObject(&bitmap);
    memory.FillSolidRect(&client, windowDc.GetBkColor());
    PaintItems(&memory, CPoint(x, y));
    windowDc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory DC before both are destroyed at the end of the function.
    memory.SelectObject(oldBitmap);
}

void CSkinListBox::OnMouseMove(UINT flags, CPoint point) {
    // Windows can send mouse moves without any movement; an unchanged position skips the full
    // repaint.
    if (point.x != m_lastX || point.y != m_lastY) {
        RedrawAt(point.x, point.y);
        m_lastX = point.x;
        m_lastY = point.y;
    }
    CListBox::OnMouseMove(flags, point);
}

void CSkinListBox::DrawItem(LPDRAWITEMSTRUCT item) {
    if (item == nullptr || item->hDC == nullptr) return;
    // The hover row's own corner keeps it highlighted; without one no row lies under the point.
    CPoint point(-1, -1);
    CRect hover;
    if (m_hoverIndex >= 0 && GetItemRect(m_hoverIndex, &hover) != LB_ERR) point = hover.TopLeft();
    CDC dc;
    dc.Attach(item->hDC);
    // All rows are painted, whichever one the request names.
    PaintItems(&dc, point);
    // The DC belongs to the sender of the message; without Detach the CDC destructor would delete
    // it.
    dc.Detach();
}
