/*
 * Sets up the memory DC and its bitmap; when the DC cannot be made, a null m_target tells the
 * destructor to copy nothing.
 */
#include "skin/MemDC.h"

CMemDC::CMemDC(CDC* pDC, const CRect* rect) : m_target(pDC) {
    if (rect != nullptr) m_rect = *rect;
    if (pDC == nullptr || !CreateCompatibleDC(pDC)) {
        m_target = nullptr;
        return;
    }
    m_bitmap = std::make_unique<CBitmap>();
    if (m_bitmap->CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height()))
        m_oldBitmap = SelectObject(m_bitmap.get());
    else
        m_bitmap.reset();
}

CMemDC::~CMemDC() {
    if (m_target == nullptr || m_hDC == nullptr) return;
    if (m_bitmap)
        m_target->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left,
                         m_rect.top, SRCCOPY);
    // GDI cannot delete a bitmap still selected into a DC, so the old one goes back first.
    if (m_oldBitmap != nullptr) SelectObject(m_oldBitmap);
    m_bitmap.reset();
    DeleteDC();
}
