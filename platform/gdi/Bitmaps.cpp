/*
 * Creates bitmaps over Surface objects and moves pixels between them and caller memory. The
 * creation functions check their arguments, build a Surface and pass it to BitmapFromSurface,
 * which registers the handle; later calls look that handle up again with FindBitmap. GetDIBits and
 * SetDIBits wrap the caller's buffer in a PixelView through DibView, and CopyScans then converts
 * row by row in either direction. GetBitmapBits and SetBitmapBits skip conversion and copy raw
 * rows. Two row paddings are in use: 2 bytes for device bitmap bits and 4 for DIBs.
 */
#include "platform/gdi/Bitmaps.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/DcObject.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Painter.h"

namespace gdi {

namespace {

bool ValidDepth(int bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

// Bytes per row, rounded up to a whole 16-bit word: 3 pixels at 24 bits are 72 bits, which gives 5
// words or 10 bytes. The 64-bit product keeps a large width from overflowing.
int DdbStride(int width, int bpp) {
    return static_cast<int>(((static_cast<std::int64_t>(width) * bpp + 15) / 16) * 2);
}

// Packs the colour as 0x00RRGGBB and drops the reserved byte.
std::uint32_t QuadToPixel(const RGBQUAD& q) {
    return (static_cast<std::uint32_t>(q.rgbRed) << 16) | (static_cast<std::uint32_t>(q.rgbGreen) << 8) |
           q.rgbBlue;
}

// Number of RGBQUADs after the header. Zero in biClrUsed means a full table, and the count is held
// to what the depth can index: a 4-bit header that asks for 300 gets 16.
int ColorTableEntries(const BITMAPINFOHEADER& h) {
    if (h.biBitCount > 8) return 0;
    const int full = 1 << h.biBitCount;
    return h.biClrUsed != 0 && static_cast<int>(h.biClrUsed) < full ? static_cast<int>(h.biClrUsed) : full;
}

const DWORD* Masks(const BITMAPINFO* info) {
    return reinterpret_cast<const DWORD*>(reinterpret_cast<const std::uint8_t*>(info) +
                                          info->bmiHeader.biSize);
}

// Copies rows between a bitmap surface and a DIB view: DIB memory row r meets bitmap row (top-down: r,
// bottom-up: height - 1 - r).
int CopyScans(const Surface& bitmap, const PixelView& dib, bool dibTopDown, UINT startScan, UINT lines,
              bool toDib) {
    const int h = bitmap.Height();
    if (startScan >= static_cast<UINT>(h)) return 0;
    // Subtracting from the height avoids startScan + lines, which could wrap for a huge line
    // count. Starting at 3 in a 10-row bitmap, a request for 20 lines becomes 7.
    const int count =
        static_cast<int>(std::min<std::int64_t>(lines, static_cast<std::int64_t>(h) - startScan));
    // Copies the width both sides share; pixels beyond it in the wider one are left alone.
    const int w = std::min(bitmap.Width(), dib.width);
    std::uint32_t* row = Scratch(1, static_cast<std::size_t>(w));
    // Between two mono sides the raw bits are copied, so neither colour table affects the result.
    // Otherwise pixels travel as colours and MonoOf reduces them for a 1-bit target.
    const bool bothMono = bitmap.BitsPerPixel() == 1 && dib.bpp == 1;
    const PixelView& bv = bitmap.View();
    for (int k = 0; k < count; ++k) {
        const int memRow = static_cast<int>(startScan) + k;
        const int by = dibTopDown ? memRow : h - 1 - memRow;
        // Each side is flipped by its own height, so a bottom-up DIB lines up with the bitmap's
        // bottom edge. With 10 bitmap rows and 6 DIB rows, memory row 0 pairs bitmap row 9 with
        // view row 5.
        const int dy = dibTopDown ? memRow : dib.height - 1 - memRow;
        if (by < 0 || by >= h || dy < 0 || dy >= dib.height) continue;
        const PixelView& from = toDib ? bv : dib;
        const PixelView& to = toDib ? dib : bv;
        const int fy = toDib ? by : dy, ty = toDib ? dy : by;
        if (bothMono)
            LoadMonoBits(from, 0, fy, w, row);
        else
            LoadRow(from, 0, fy, w, row);
        if (to.bpp == 1 && !bothMono)
            for (int i = 0; i < w; ++i) row[i] = MonoOf(row[i]);
        StoreRow(to, 0, ty, w, row);
    }
    return count;
}

// Overwrites only the entries the header declares and does nothing above 8 bits. Callers clear the
// array first, so indexes past a short table come out black.
void ReadColorTable(const BITMAPINFO* info, std::array<std::uint32_t, 256>& palette) {
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int entries = ColorTableEntries(h);
    const auto* quads =
        reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const std::uint8_t*>(info) + h.biSize);
    for (int i = 0; i < entries; ++i) palette[static_cast<std::size_t>(i)] = QuadToPixel(quads[i]);
}

}  // namespace

// All checks come before the first write, so a false return leaves view and palette untouched. On
// success the view points into both bits and palette, and the caller must keep the two alive while
// using it.
bool DibView(const BITMAPINFO* info, const void* bits, PixelView& view,
             std::array<std::uint32_t, 256>& palette) {
    if (info == nullptr || bits == nullptr) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || !ValidDepth(h.biBitCount))
        return false;
    if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return false;
    // Widened before negating, because the most negative 32-bit height has no positive 32-bit
    // counterpart.
    const std::int64_t height = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight;
    if (h.biWidth > (1 << 16) || height > (1 << 16)) return false;
    const int stride = DibStride(h.biWidth, h.biBitCount);
    view.width = h.biWidth;
    view.height = static_cast<int>(height);
    view.bpp = h.biBitCount;
    auto* base = static_cast<std::uint8_t*>(const_cast<void*>(bits));
    if (h.biHeight < 0) {
        view.top = base;
        view.pitch = stride;
    } else {
        // Row 0 of a view is the top of the picture, which a bottom-up DIB stores last. Starting
        // there with a negative pitch lets the same row arithmetic serve both orders: with 4 rows
        // of 8 bytes, top is base + 24.
        view.top = base + static_cast<std::ptrdiff_t>(stride) * (view.height - 1);
        view.pitch = -static_cast<std::ptrdiff_t>(stride);
    }
    // The second mask is green, and 0x7E0 gives it the six bits of the 5-6-5 layout. With a
    // different green mask rgb565 stays false.
    view.rgb565 = h.biBitCount == 16 && h.biCompression == BI_BITFIELDS && Masks(info)[1] == 0x7E0;
    palette.fill(0);
    ReadColorTable(info, palette);
    view.palette = palette.data();
    return true;
}

// The returned pointer shares ownership, so the surface stays alive while the caller holds it.
std::shared_ptr<Surface> BitmapSurface(HBITMAP bitmap) {
    auto b = FindBitmap(bitmap);
    return b ? b->surface : nullptr;
}

// Takes over the caller's reference. The flag is set on the surface itself, so other holders of
// that surface see it too.
HBITMAP BitmapFromSurface(std::shared_ptr<Surface> surface, bool dibSection) {
    if (!surface) return nullptr;
    surface->SetDibSection(dibSection);
    auto b = std::make_shared<BitmapObject>();
    b->surface = std::move(surface);
    return static_cast<HBITMAP>(RegisterObject(b));
}

}  // namespace gdi

using namespace gdi;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (planes != 1 || !ValidDepth(static_cast<int>(bitsPerPixel))) return nullptr;
    // A zero dimension gives a 1x1 mono bitmap instead of a failure, but planes and depth are
    // checked first and can still make it null.
    if (width == 0 || height == 0) return CreateBitmap(1, 1, 1, 1, nullptr);
    auto surface = Surface::Create(std::abs(width), std::abs(height), static_cast<int>(bitsPerPixel), true);
    if (!surface) return nullptr;
    if (bits != nullptr) {
        const int src = DdbStride(surface->Width(), surface->BitsPerPixel());
        // The caller's rows and the surface's may be padded differently. Copying the smaller
        // stride stays inside both rows, while the source advances by its own stride.
        const int n = std::min(src, surface->Stride());
        for (int y = 0; y < surface->Height(); ++y)
            std::memcpy(surface->View().Row(y),
                        static_cast<const std::uint8_t*>(bits) + static_cast<std::ptrdiff_t>(src) * y,
                        static_cast<std::size_t>(n));
    }
    return BitmapFromSurface(std::move(surface), false);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    auto dc = FindDc(hdc);
    if (!dc || width < 0 || height < 0) return nullptr;
    if (width == 0 || height == 0) return CreateBitmap(1, 1, 1, 1, nullptr);
    int depth = dc->Depth();
    // Only mono survives as a separate depth; a DC of 16 or 24 bits gets a 32-bit bitmap as well.
    if (depth != 1) depth = 32;
    return BitmapFromSurface(Surface::Create(width, height, depth, true), false);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
    // Cleared before the checks, so a failed call leaves the caller with null and not an old
    // pointer.
    if (bits != nullptr) *bits = nullptr;
    if (info == nullptr || section != nullptr || usage != DIB_RGB_COLORS) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes > 1 ||
        !ValidDepth(h.biBitCount))
        return nullptr;
    if (h.biCompression != BI_RGB &&
        !(h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32)))
        return nullptr;
    const bool topDown = h.biHeight < 0;
    const int height = topDown ? -h.biHeight : h.biHeight;
    auto surface = Surface::Create(h.biWidth, height, h.biBitCount, topDown);
    if (!surface) return nullptr;
    if (h.biBitCount <= 8) {
        surface->Palette().fill(0);
        ReadColorTable(info, surface->Palette());
    }
    if (h.biBitCount == 16 && h.biCompression == BI_BITFIELDS) surface->SetRgb565(Masks(info)[1] == 0x7E0);
    // Fetched before the move below, which leaves surface empty. The caller gets the pointer only
    // once the handle exists, and it refers to memory the surface holds.
    void* memory = surface->Bits();
    HBITMAP handle = BitmapFromSurface(std::move(surface), true);
    if (handle != nullptr && bits != nullptr) *bits = memory;
    return handle;
}

// The size comes from header, but the layout of the source pixels comes from info. Without a DC
// the bitmap is 32-bit. The result of the copy isn't checked, so a DIB that SetDIBits rejects
// still yields a bitmap.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
    if (header == nullptr) return nullptr;
    const int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    HBITMAP bitmap = hdc != nullptr ? CreateCompatibleBitmap(hdc, header->biWidth, height)
                                    : CreateBitmap(header->biWidth, height, 1, 32, nullptr);
    if (bitmap != nullptr && (init & CBM_INIT) && bits != nullptr && info != nullptr)
        SetDIBits(hdc, bitmap, 0, static_cast<UINT>(height), bits, info, usage);
    return bitmap;
}

int GetDIBits(HDC, HBITMAP bitmap, UINT startScan, UINT lines, void* bits, BITMAPINFO* info, UINT) {
    auto b = FindBitmap(bitmap);
    if (!b || info == nullptr || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    const Surface& s = *b->surface;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (bits == nullptr) {
        // A bit count of 0 asks for the bitmap's own format. With another count the header stays
        // as the caller set it and only biSizeImage is worked out: 10 pixels at 24 bits and 4 rows
        // give 32 * 4 = 128.
        if (h.biBitCount == 0) {
            h.biWidth = s.Width();
            h.biHeight = s.Height();
            h.biPlanes = 1;
            h.biBitCount = static_cast<WORD>(s.BitsPerPixel());
            h.biCompression = BI_RGB;
        }
        h.biSizeImage = static_cast<DWORD>(DibStride(h.biWidth, h.biBitCount)) *
                        static_cast<DWORD>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
        return s.Height();
    }
    if (h.biBitCount <= 8) {
        // Hand back the table the rows are written against.
        auto* quads = reinterpret_cast<RGBQUAD*>(reinterpret_cast<std::uint8_t*>(info) + h.biSize);
        // The full table is written whatever biClrUsed says, so an 8-bit request needs room for
        // 256 entries after the header.
        const int n = 1 << h.biBitCount;
        for (int i = 0; i < n; ++i) {
            std::uint32_t p;
            if (s.BitsPerPixel() == h.biBitCount)
                p = s.View().palette[i];
            else if (h.biBitCount == 1)
                p = i ? 0xFFFFFFu : 0u;
            else {
                // Spreads the indexes evenly from black to white: with 16 entries, index 5 is 5 *
                // 255 / 15 = 85, or 0x555555.
                const std::uint32_t g = static_cast<std::uint32_t>(i * 255 / (n - 1));
                p = (g << 16) | (g << 8) | g;
            }
            quads[i].rgbBlue = static_cast<BYTE>(p), quads[i].rgbGreen = static_cast<BYTE>(p >> 8);
            quads[i].rgbRed = static_cast<BYTE>(p >> 16), quads[i].rgbReserved = 0;
        }
    }
    PixelView view;
    std::array<std::uint32_t, 256> palette{};
    // This must follow the table written above, because DibView loads its palette from info.
    if (!DibView(info, bits, view, palette)) return 0;
    return CopyScans(s, view, h.biHeight < 0, startScan, lines, true);
}

// The mirror of GetDIBits, with the DIB as source. The local palette has to outlive CopyScans,
// since the view points into it.
int SetDIBits(HDC, HBITMAP bitmap, UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT) {
    auto b = FindBitmap(bitmap);
    PixelView view;
    std::array<std::uint32_t, 256> palette{};
    if (!b || !DibView(info, bits, view, palette)) return 0;
    return CopyScans(*b->surface, view, info->bmiHeader.biHeight < 0, startScan, lines, false);
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits) {
    auto b = FindBitmap(bitmap);
    if (!b || bits == nullptr || size <= 0) return 0;
    const Surface& s = *b->surface;
    const int stride = DdbStride(s.Width(), s.BitsPerPixel());
    const int rowBytes = static_cast<int>((static_cast<std::int64_t>(s.Width()) * s.BitsPerPixel() + 7) / 8);
    LONG copied = 0;
    for (int y = 0; y < s.Height() && copied < size; ++y) {
        auto* out = static_cast<std::uint8_t*>(bits) + static_cast<std::ptrdiff_t>(stride) * y;
        // The last row may be partial: with 4-byte rows and a size of 10, the passes copy 4, 4 and
        // 2.
        const LONG n = std::min<LONG>(stride, size - copied);
        // Clears the row first so that its padding reads as zero. An 8-bit row of 3 pixels fills 3
        // of its 4 bytes.
        std::memset(out, 0, static_cast<std::size_t>(n));
        std::memcpy(out, s.View().Row(y), static_cast<std::size_t>(std::min<LONG>(n, rowBytes)));
        copied += n;
    }
    return copied;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
    auto b = FindBitmap(bitmap);
    if (!b || bits == nullptr) return 0;
    const Surface& s = *b->surface;
    const int stride = DdbStride(s.Width(), s.BitsPerPixel());
    const int rowBytes = static_cast<int>((static_cast<std::int64_t>(s.Width()) * s.BitsPerPixel() + 7) / 8);
    LONG copied = 0;
    // Unlike GetBitmapBits, this takes whole rows only: 10 bytes of 4-byte rows set two rows and
    // return 8.
    for (int y = 0; y < s.Height() && static_cast<DWORD>(copied) + static_cast<DWORD>(stride) <= size; ++y) {
        std::memcpy(s.View().Row(y),
                    static_cast<const std::uint8_t*>(bits) + static_cast<std::ptrdiff_t>(stride) * y,
                    static_cast<std::size_t>(rowBytes));
        copied += stride;
    }
    return copied;
}

// Reports 0 by 0 for an existing bitmap, whatever its size in pixels; the pixel size can be had
// from GetDIBits.
BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* size) {
    if (!FindBitmap(bitmap) || size == nullptr) return FALSE;
    *size = SIZE{};
    return TRUE;
}
