#include "skin/StateBitmap.h"

#include "platform/gdi/Gdi.h"

CStateBitmap::CStateBitmap() : m_disabledText(GetSysColor(COLOR_GRAYTEXT)) {}

BOOL CStateBitmap::Load(const wchar_t* path) {
    if (!LoadImage(path, 0)) return FALSE;
    m_loaded = TRUE;
    return TRUE;
}

void CStateBitmap::SetState(int state) {
    m_state = state % m_stateCount;
    if (m_state < 0) m_state += m_stateCount;
}

void CStateBitmap::SetStateCount(int count) {
    m_stateCount = count <= 0 ? 1 : count;
    SetState(m_state);
}

void CStateBitmap::GetCellSize(CRect* out) const {
    if (out) *out = CRect(0, 0, Width() / STATE_LOOK_COUNT, Height() / m_stateCount);
}

CRect CStateBitmap::GetCellRect(int column, int state) const {
    const int w = Width(), h = Height(), n = m_stateCount;
    return CRect(column * w / STATE_LOOK_COUNT, state * h / n, (column + 1) * w / STATE_LOOK_COUNT,
                 (state + 1) * h / n);
}

BOOL CStateBitmap::DrawState(CDC* pDC, CRect dest, int column) {
    DrawCell(pDC, dest, GetCellRect(column, m_state));
    return TRUE;
}

BOOL CStateBitmap::DrawCell(CDC* pDC, CRect dest, CRect src) {
    const int middle = src.Width() - m_leftWidth - m_rightWidth;
    if (middle < 0) return FALSE;
    const int height = src.Height();
    if (middle > 0) {
        const CRect part(src.left + m_leftWidth, src.top, src.right - m_rightWidth, src.bottom);
        for (int x = 0; x < dest.Width(); x += middle) Draw(pDC, dest.left + x, dest.top, &part);
    }
    const CRect left(src.left, src.top, src.left + m_leftWidth, src.top + height);
    Draw(pDC, dest.left, dest.top, &left);
    const CRect right(src.right - m_rightWidth, src.top, src.right, src.top + height);
    Draw(pDC, dest.right - m_rightWidth, dest.top, &right);
    return TRUE;
}
