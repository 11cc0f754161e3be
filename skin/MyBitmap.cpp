/*
 * Draws skin pictures onto a device context and turns a mask picture into a window region. Plain
 * copies end in Blit, which selects the bitmap into a memory DC made for that one call; stretching
 * and tiling do the same for themselves, and transparent drawing is handed to
 * DrawTransparentBitmap. The region code draws nothing: it reads the pixels out as a DIB, gathers
 * runs of non-transparent pixels row by row and builds the region from those rectangles.
 */
#include "skin/MyBitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "skin/TransparentBitmap.h"

// Gives 0 when there is no bitmap or it can't be queried, which the size checks in Blit and Tile
// then turn into drawing nothing.
int CMyBitmap::Width() const {
    BITMAP bm;
    return m_hObject != nullptr && GetBitmap(&bm) != 0 ? bm.bmWidth : 0;
}

int CMyBitmap::Height() const {
    BITMAP bm;
    return m_hObject != nullptr && GetBitmap(&bm) != 0 ? bm.bmHeight : 0;
}

// The decoded picture lives only until this call returns; what stays is the bitmap AttachImage
// makes from it.
BOOL CMyBitmap::LoadFromBuffer(const BYTE* data, int size) {
    std::unique_ptr<image::Picture> picture;
    if (!CreateImageFromBuffer(data, size, picture)) return FALSE;
    return AttachImage(picture.get(), 0);
}

void CMyBitmap::Blit(CDC* pDC, int x, int y, int w, int h, int srcX, int srcY) {
    if (pDC == nullptr || m_hObject == nullptr || w <= 0 || h <= 0) return;
    CDC memory;
    if (!memory.CreateCompatibleDC(pDC)) return;
    CBitmap* old = memory.SelectObject(static_cast<CBitmap*>(this));
    pDC->BitBlt(x, y, w, h, &memory, srcX, srcY, SRCCOPY);
    // GDI lets a bitmap be selected into only one DC at a time, so it must be released here before
    // the next primitive can select it.
    memory.SelectObject(old);
}

// The result is TRUE even when Blit had nothing to copy, so callers can't use it to learn whether
// pixels reached the DC.
BOOL CMyBitmap::Draw(CDC* pDC, int x, int y, const CRect* src) {
    if (src != nullptr)
        Blit(pDC, x, y, src->Width(), src->Height(), src->left, src->top);
    else
        Blit(pDC, x, y, Width(), Height(), 0, 0);
    return TRUE;
}

BOOL CMyBitmap::DrawToRect(CDC* pDC, const CRect* dest) {
    if (dest != nullptr) Blit(pDC, dest->left, dest->top, dest->Width(), dest->Height(), 0, 0);
    return TRUE;
}

BOOL CMyBitmap::StretchDraw(CDC* pDC, const CRect* dest, const CRect* src) {
    if (dest == nullptr) return FALSE;
    if (pDC == nullptr || m_hObject == nullptr) return TRUE;
    CDC memory;
    if (!memory.CreateCompatibleDC(pDC)) return FALSE;
    CBitmap* old = memory.SelectObject(static_cast<CBitmap*>(this));
    // COLORONCOLOR drops or repeats whole pixels instead of mixing neighbours, so no colours
    // appear that the picture doesn't have.
    pDC->SetStretchBltMode(COLORONCOLOR);
    const CRect from = src != nullptr ? *src : CRect(0, 0, Width(), Height());
    const BOOL ok = pDC->StretchBlt(dest->left, dest->top, dest->Width(), dest->Height(), &memory, from.left,
                                    from.top, from.Width(), from.Height(), SRCCOPY);
    memory.SelectObject(old);
    return ok;
}

BOOL CMyBitmap::StretchToRect(CDC* pDC, const CRect* dest) {
    StretchDraw(pDC, dest, nullptr);
    return TRUE;
}

BOOL CMyBitmap::Tile(CDC* pDC, const CRect* dest) {
    const int w = Width(), h = Height();
    if (w <= 0 || h <= 0) return FALSE;
    if (dest == nullptr || pDC == nullptr) return TRUE;
    CDC memory;
    if (!memory.CreateCompatibleDC(pDC)) return FALSE;
    CBitmap* old = memory.SelectObject(static_cast<CBitmap*>(this));
    // Steps by whole bitmaps and trims the last one: a 100 pixel wide bitmap over a dest from 0 to
    // 250 is copied at 0, 100 and 200, the last copy only 50 wide. The size check above also keeps
    // these loops from stepping by 0 forever.
    for (int y = dest->top; y < dest->bottom; y += h)
        for (int x = dest->left; x < dest->right; x += w)
            pDC->BitBlt(x, y, std::min(w, static_cast<int>(dest->right) - x),
                        std::min(h, static_cast<int>(dest->bottom) - y), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
    return TRUE;
}

BOOL CMyBitmap::DrawTransparent(CDC* pDC, int x, int y, COLORREF transparent) {
    if (pDC != nullptr && m_hObject != nullptr)
        DrawTransparentBitmap(pDC->m_hDC, x, y, Width(), Height(), *this, 0, 0, transparent, nullptr);
    return TRUE;
}

BOOL CMyBitmap::DrawPartTransparent(CDC* pDC, int x, int y, const CRect* src, COLORREF transparent,
                                    BOOL useTransparency) {
    if (!useTransparency) return Draw(pDC, x, y, src);
    if (pDC == nullptr || m_hObject == nullptr) return TRUE;
    const CRect part = src != nullptr ? *src : CRect(0, 0, Width(), Height());
    DrawTransparentBitmap(pDC->m_hDC, x, y, part.Width(), part.Height(), *this, part.left, part.top,
                          transparent, nullptr);
    return TRUE;
}

HRGN CMyBitmap::BitmapToRegion(COLORREF transparent) {
    BITMAP bm;
    if (m_hObject == nullptr || GetBitmap(&bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0) return nullptr;
    const int width = bm.bmWidth, height = bm.bmHeight, bpp = bm.bmBitsPixel;
    // The pixel test below can read only these four depths.
    if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;

    struct {
        BITMAPINFO info;
        // BITMAPINFO already holds one palette entry, so 255 more give the 256 that GetDIBits may
        // write for an 8-bit bitmap.
        RGBQUAD colours[255];
    } header{};
    BITMAPINFOHEADER& h = header.info.bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    // A positive height asks for a bottom-up DIB, which the row lookup below relies on.
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bpp);
    h.biCompression = BI_RGB;
    // DIB rows are padded to whole 32-bit units: 5 pixels at 24 bits are 120 bits, which gives 16
    // bytes rather than 15. The product is taken in 64 bits so that a wide bitmap can't overflow
    // it.
    const std::size_t stride =
        static_cast<std::size_t>((static_cast<std::int64_t>(width) * bpp + 31) / 32 * 4);
    std::vector<BYTE> bits(stride * static_cast<std::size_t>(height));
    HDC display = CreateICW(L"DISPLAY", nullptr, nullptr, nullptr);
    const int lines =
        GetDIBits(display, *this, 0, static_cast<UINT>(height), bits.data(), &header.info, DIB_RGB_COLORS);
    if (display != nullptr) DeleteDC(display);
    if (lines != height) return nullptr;

    // The colour in the DIB's byte order (blue first). 16-bit DIBs without masks are 5-5-5.
    const std::uint32_t r = transparent & 0xFF, g = (transparent >> 8) & 0xFF, b = (transparent >> 16) & 0xFF;
    // A COLORREF keeps red in its low byte, while the pixels are assembled below with blue lowest,
    // so red and blue change places: RGB(255, 0, 128) becomes 0xFF0080.
    std::uint32_t value = (r << 16) | (g << 8) | b;
    if (bpp == 16) value = (b >> 3) | ((g >> 3) << 5) | ((r >> 3) << 10);
    const RGBQUAD* table = header.info.bmiColors;

    auto inside = [&](const BYTE* row, int x) {
        switch (bpp) {
            case 8: {
                const RGBQUAD& c = table[row[x]];
                return ((std::uint32_t(c.rgbRed) << 16) | (std::uint32_t(c.rgbGreen) << 8) | c.rgbBlue) !=
                       value;
            }
            case 16:
                // The top bit of a 5-5-5 pixel is no part of the colour and is masked off before
                // comparing.
                return ((row[2 * x] | (row[2 * x + 1] << 8)) & 0x7FFF) != value;
            case 24:
                return (row[3 * x] | (row[3 * x + 1] << 8) | (std::uint32_t(row[3 * x + 2]) << 16)) != value;
            // The fourth byte of a device pixel carries no colour, so only the colour is compared.
            default:
                return (row[4 * x] | (row[4 * x + 1] << 8) | (std::uint32_t(row[4 * x + 2]) << 16)) != value;
        }
    };

    std::vector<RECT> rects;
    for (int y = 0; y < height; ++y) {
        // The last stored row is the top of the picture: with a height of 10, y = 0 reads stored
        // row 9.
        const BYTE* row = bits.data() + static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width;) {
            if (!inside(row, x)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && inside(row, x)) ++x;
            // x has stopped one past the run, as a RECT's exclusive right edge wants: pixels 2 to
            // 4 give left 2 and right 5.
            rects.push_back(RECT{start, y, x, y + 1});
        }
    }

    std::vector<BYTE> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    RGNDATAHEADER rdh;
    rdh.dwSize = sizeof(RGNDATAHEADER);
    rdh.iType = RDH_RECTANGLES;
    rdh.nCount = static_cast<DWORD>(rects.size());
    rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
    rdh.rcBound = RECT{0, 0, width, height};
    std::memcpy(data.data(), &rdh, sizeof(rdh));
    if (!rects.empty()) std::memcpy(data.data() + sizeof(rdh), rects.data(), rects.size() * sizeof(RECT));
    return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                           reinterpret_cast<const RGNDATA*>(data.data()));
}
