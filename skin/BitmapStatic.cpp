#include "skin/BitmapStatic.h"

#include "platform/gdi/Gdi.h"
#include "platform/mfc/CPaintDC.h"
#include "skin/MyBitmap.h"

CBitmapStatic::CBitmapStatic() = default;

CBitmapStatic::~CBitmapStatic() = default;

void CBitmapStatic::SetTextFont(const LOGFONTW* font) {
    m_font.reset();
    if (font == nullptr) return;
    auto created = std::make_unique<CFont>();
    if (created->CreateFontIndirect(font)) m_font = std::move(created);
}

void CBitmapStatic::OnPaint() {
    CPaintDC dc(this);
    CMyBitmap picture;
    if (m_bitmapPath.IsEmpty() || !picture.LoadImage(m_bitmapPath, 0)) return;
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc)) return;
    CBitmap* oldBitmap = memory.SelectObject(static_cast<CBitmap*>(&picture));
    memory.SetBkMode(TRANSPARENT);
    memory.SetTextColor(m_textColor);
    CFont* oldFont = m_font != nullptr ? memory.SelectObject(m_font.get()) : nullptr;
    memory.TextOut(m_textX, m_textY, m_text);
    if (oldFont != nullptr) memory.SelectObject(oldFont);
    dc.BitBlt(0, 0, picture.Width(), picture.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(oldBitmap);
}
