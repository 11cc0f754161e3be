#include "skin/SkinDraw.h"

BOOL DrawSkinBand(CDC* pDC, CMyBitmap& picture, int x, int y, int width, int srcTop, int srcHeight,
                  int leftWidth, int rightStart) {
    if (picture.m_hObject == nullptr) return FALSE;
    const int pw = picture.Width();
    const CRect left(0, srcTop, leftWidth, srcTop + srcHeight);
    picture.Draw(pDC, x, y, &left);
    const int middle = rightStart - leftWidth;
    if (middle > 0) {
        int count = (width - pw) / middle + 1;
        if (count < 0) count = 0;
        int at = x + leftWidth;
        for (int i = 0; i <= count; ++i, at += middle) {
            int srcRight = rightStart;
            const int excess = at + middle - (x + width);
            if (excess > 0) srcRight -= excess;
            if (srcRight - leftWidth <= 0) continue;
            const CRect part(leftWidth, srcTop, srcRight, srcTop + srcHeight);
            picture.Draw(pDC, at, y, &part);
        }
    }
    const CRect right(rightStart, srcTop, pw, srcTop + srcHeight);
    picture.Draw(pDC, x + width - (pw - rightStart), y, &right);
    return TRUE;
}
