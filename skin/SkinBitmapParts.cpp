/*
 * Two independent helpers for cutting up skin pictures: one draws part of a picture into a new
 * bitmap, the other turns a piece type into the rectangle of its grid cell.
 */
#include "skin/SkinBitmapParts.h"

void CopyBitmapPart(CDC* pDC, CBitmap* dest, CMyBitmap* src, int left, int top, int right, int bottom) {
    if (pDC == nullptr || dest == nullptr || src == nullptr || src->GetSafeHandle() == nullptr) return;
    // The old bitmap goes before the size is checked, so an empty rectangle or a failed creation
    // leaves dest without one.
    dest->DeleteObject();
    const int width = right - left;
    const int height = bottom - top;
    // Fixed parts longer than the picture leave the part between them empty rather than negative.
    if (width <= 0 || height <= 0) return;
    if (!dest->CreateCompatibleBitmap(pDC, width, height)) return;
    CDC target;
    if (!target.CreateCompatibleDC(pDC)) {
        dest->DeleteObject();
        return;
    }
    CBitmap* old = target.SelectObject(dest);
    const CRect part(left, top, right, bottom);
    src->Draw(&target, 0, 0, &part);
    // A bitmap can be selected into only one DC at a time, so dest must leave this one before the
    // caller uses it.
    target.SelectObject(old);
}

CRect* GetSkinCellRect(CRect* out, unsigned type, int size) {
    if (out == nullptr) return out;
    struct Cell {
        int column, row;
    };
    // Types 0..29 in order; 6 is not a piece of its own.
    static constexpr Cell kCells[30] = {
        {0, 3}, {0, 4}, {0, 5}, {1, 3}, {1, 4}, {1, 5}, {0, 0}, {0, 1}, {0, 2}, {1, 0},
        {1, 1}, {1, 2}, {4, 3}, {4, 4}, {4, 5}, {3, 3}, {3, 4}, {3, 5}, {2, 3}, {2, 4},
        {2, 5}, {4, 0}, {4, 1}, {4, 2}, {3, 0}, {3, 1}, {3, 2}, {2, 0}, {2, 1}, {2, 2},
    };
    const Cell cell = type < 30 ? kCells[type] : Cell{0, 0};
    // With size 16, type 12 is column 4, row 3: (64, 48, 80, 64).
    out->SetRect(size * cell.column, size * cell.row, size * cell.column + size, size * cell.row + size);
    return out;
}
