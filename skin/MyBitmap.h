// CMyBitmap: a skin picture with the drawing primitives all skin painting uses: part blits, stretching,
// tiling, drawing with one colour transparent, and turning a mask picture into a window region. Every
// primitive makes its own temporary memory DC; an object without a bitmap draws nothing. UI thread.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/mfc/CDC.h"
#include "skin/EnBitmap.h"

class CMyBitmap : public CEnBitmap {
public:
    CMyBitmap() = default;
    ~CMyBitmap() override = default;

    int Width() const;
    int Height() const;
    int GetWidth() const { return Width(); }
    int GetHeight() const { return Height(); }

    // Decodes a picture from memory and attaches it composed over black; FALSE on failure.
    BOOL LoadFromBuffer(const BYTE* data, int size);

    // Copies src (the whole bitmap when null) to (x, y).
    BOOL Draw(CDC* pDC, int x, int y, const CRect* src = nullptr);
    // Copies dest's size from the bitmap's top-left corner to dest's top-left corner.
    BOOL DrawToRect(CDC* pDC, const CRect* dest);
    // Stretches src (the whole bitmap when null) onto dest, pixel by pixel; FALSE without dest.
    BOOL StretchDraw(CDC* pDC, const CRect* dest, const CRect* src = nullptr);
    BOOL StretchToRect(CDC* pDC, const CRect* dest);
    // Fills dest with copies of the bitmap from its top-left corner; the last column and row are cut to fit.
    BOOL Tile(CDC* pDC, const CRect* dest);
    BOOL DrawTransparent(CDC* pDC, int x, int y, COLORREF transparent);
    BOOL DrawPartTransparent(CDC* pDC, int x, int y, const CRect* src, COLORREF transparent,
                             BOOL useTransparency);
    // The region of every pixel that is not the transparent colour; the caller owns it. Null without a
    // bitmap.
    HRGN BitmapToRegion(COLORREF transparent);

private:
    // Copies (srcX, srcY, w, h) to (x, y) on pDC through a temporary memory DC.
    void Blit(CDC* pDC, int x, int y, int w, int h, int srcX, int srcY);
};
