/*
 * Builds icons and cursors from mono planes, colour planes or alpha pixels, and copies, reads
 * back, draws and destroys them. The creating functions check their input, fill a new IconObject's
 * planes and end in Register, which derives the two drawing surfaces and puts the object in the
 * handle table. Later calls look the handle up with FindIcon and hold a shared reference while
 * they work. Reading back and copying use the stored planes, while drawing uses the surfaces
 * through a scratch DC. The two must agree, so the planes have to be complete before Register
 * runs.
 */
#include "platform/gdi/Icons.h"

#include <algorithm>
#include <memory>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Objects.h"

namespace gdi {
namespace {

// Bounds both sides, so an icon has at most 1024 * 1024 = 1,048,576 pixels, and the doubled height
// used for stacked mono planes stays at 2048.
constexpr int kMaxIconSide = 1024;

// The planes are kept as given; the two bitmaps drawing goes through are made once from them.
struct IconObject : GdiObject {
    IconObject() : GdiObject(ObjectKind::Icon) {}

    int width = 0;
    int height = 0;
    bool isIcon = true;
    POINT hotSpot;
    // Makes DestroyIcon succeed without dropping the handle. CopyIcon does not carry it over, so a
    // copy can be destroyed.
    bool shared = false;
    UINT standardId = 0;
    // Set when both planes came in as mono bits. GetIconInfo then returns one double-height mono
    // bitmap in place of a mask and a colour bitmap.
    bool monoXor = false;
    // Says whether the top byte of xorPixels means anything. When set, normal drawing blends by
    // alpha and leaves the mask out; when clear, the picture is drawn by AND and then XOR.
    bool hasAlpha = false;
    std::vector<std::uint8_t> andPlane;    // 1 keeps the destination
    std::vector<std::uint32_t> xorPixels;  // 0xAARRGGBB, straight alpha
    // The surfaces get handles only while they are drawn: the object table holds no handle of its own
    // objects, so its teardown never calls back into itself.
    std::shared_ptr<Surface> mask;   // mono, bit set where the AND plane keeps
    std::shared_ptr<Surface> image;  // 32-bit; premultiplied when the icon has alpha
};

// The kind check makes the downcast valid: a pen or bitmap handle gives nullptr. The returned
// reference keeps the icon alive for the caller even if its handle is dropped meanwhile.
std::shared_ptr<IconObject> FindIcon(const void* handle) {
    return FindAs<IconObject>(handle, ObjectKind::Icon);
}

// Must pass before any pixel count is computed, because a negative side cast to size_t would
// become a huge allocation.
bool ValidSize(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxIconSide && height <= kMaxIconSide;
}

// Expects both planes to hold width * height entries. If either surface cannot be made, nothing is
// registered and the icon is freed with its last reference.
HICON Register(std::shared_ptr<IconObject> icon) {
    const int w = icon->width;
    const int h = icon->height;
    auto mask = Surface::Create(w, h, 1, true);
    auto image = Surface::Create(w, h, 32, true);
    if (!mask || !image) return nullptr;
    // One row buffer serves both surfaces: it holds the mask row until that is stored, then the
    // image row.
    std::vector<std::uint32_t> row(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        const std::size_t base = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x)
            row[static_cast<std::size_t>(x)] = icon->andPlane[base + x] ? 0xFFFFFFu : 0u;
        StoreRow(mask->View(), 0, y, w, row.data());
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = icon->xorPixels[base + x];
            // AlphaBlend needs colours already multiplied by alpha. Adding 127 before dividing by
            // 255 rounds to nearest: 0x80C86400 has alpha 128, so red 200 becomes 25727 / 255 =
            // 100 and green 100 becomes 50, giving 0x80643200. Alpha 255 leaves a colour unchanged
            // and alpha 0 clears it. The straight values stay in xorPixels.
            if (icon->hasAlpha) {
                const std::uint32_t a = p >> 24;
                const auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
                p = (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
            }
            row[static_cast<std::size_t>(x)] = p;
        }
        StoreRow(image->View(), 0, y, w, row.data());
    }
    icon->mask = std::move(mask);
    icon->image = std::move(image);
    return static_cast<HICON>(RegisterObject(std::move(icon)));
}

// Bit x of a word-aligned mono row.
bool MonoBit(const BYTE* plane, int width, int x, int y) {
    // Rows are padded to 16 bits: width 16 takes 2 bytes and width 17 takes 4. The leftmost pixel
    // is the high bit of its byte, so x = 10 is byte 1, shifted right by 5.
    const int stride = ((width + 15) / 16) * 2;
    return (plane[static_cast<std::ptrdiff_t>(y) * stride + x / 8] >> (7 - x % 8)) & 1;
}

// Both planes start zeroed at full size, so callers may write by index. The size must already have
// passed ValidSize.
std::shared_ptr<IconObject> NewIcon(int width, int height, bool isIcon, POINT hotSpot) {
    auto icon = std::make_shared<IconObject>();
    icon->width = width;
    icon->height = height;
    icon->isIcon = isIcon;
    icon->hotSpot = hotSpot;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    icon->andPlane.assign(n, 0);
    icon->xorPixels.assign(n, 0);
    return icon;
}

// Expands each bit to the per-pixel form the other icons use, so that drawing needs no separate
// mono path. A set XOR bit becomes white, which inverts the destination where the AND plane keeps
// it.
HICON FromMonoPlanes(int width, int height, const BYTE* andPlane, const BYTE* xorPlane, bool isIcon,
                     POINT hotSpot) {
    if (!ValidSize(width, height) || andPlane == nullptr || xorPlane == nullptr) return nullptr;
    auto icon = NewIcon(width, height, isIcon, hotSpot);
    icon->monoXor = true;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x;
            icon->andPlane[i] = MonoBit(andPlane, width, x, y) ? 1 : 0;
            icon->xorPixels[i] = MonoBit(xorPlane, width, x, y) ? 0xFFFFFFu : 0u;
        }
    }
    return Register(std::move(icon));
}

// Reads rows [firstRow, firstRow + height) of a bitmap as 0xAARRGGBB words (mono bits as 0 or 0xFFFFFF).
bool ReadBitmapRows(HBITMAP bitmap, int width, int firstRow, int height, std::vector<std::uint32_t>& out) {
    const auto surface = BitmapSurface(bitmap);
    if (!surface || surface->Width() < width || surface->Height() < firstRow + height) return false;
    out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        if (surface->BitsPerPixel() == 1) {
            LoadMonoBits(surface->View(), 0, firstRow + y, width, row);
        } else {
            LoadRow(surface->View(), 0, firstRow + y, width, row);
        }
    }
    return true;
}

// The caller passes width * height words, top row first, and owns the returned handle. Gives
// nullptr when the surface cannot be made.
HBITMAP BitmapOfRows(int width, int height, int bpp, const std::uint32_t* rows) {
    auto surface = Surface::Create(width, height, bpp, true);
    if (!surface) return nullptr;
    for (int y = 0; y < height; ++y) {
        StoreRow(surface->View(), 0, y, width,
                 rows + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
    }
    return BitmapFromSurface(std::move(surface), false);
}

// Selects an icon's surface into a scratch DC for the length of one draw.
class SourceDc {
public:
    SourceDc() : m_dc(CreateCompatibleDC(nullptr)) {}
    // The bitmap has to go before the DC, since Release needs the DC to deselect it.
    ~SourceDc() {
        Release();
        DeleteDC(m_dc);
    }
    SourceDc(const SourceDc&) = delete;
    SourceDc& operator=(const SourceDc&) = delete;

    // Releases the previous surface first, so one SourceDc can serve the mask and then the image
    // of the same draw. The returned DC shows this surface only until the next call.
    HDC Select(const std::shared_ptr<Surface>& surface) {
        Release();
        m_bitmap = BitmapFromSurface(surface, false);
        m_old = SelectObject(m_dc, m_bitmap);
        return m_dc;
    }

private:
    void Release() {
        if (!m_bitmap) return;
        // The old bitmap goes back first because a bitmap that is still selected cannot be
        // deleted. Deleting the handle leaves the surface alive, as the icon holds its own
        // reference.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        m_bitmap = nullptr;
    }

    HDC m_dc;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

}  // namespace

HICON CreateIconFromPixels(int width, int height, const std::uint32_t* pixels, bool isIcon, POINT hotSpot) {
    if (!ValidSize(width, height) || pixels == nullptr) return nullptr;
    auto icon = NewIcon(width, height, isIcon, hotSpot);
    icon->hasAlpha = true;
    for (std::size_t i = 0; i < icon->xorPixels.size(); ++i) {
        icon->xorPixels[i] = pixels[i];
        // The AND plane is derived from alpha: only fully transparent pixels keep the destination,
        // so 0x01FFFFFF counts as drawn. Normal drawing ignores this plane, but DI_MASK and
        // GetIconInfo use it.
        icon->andPlane[i] = (pixels[i] >> 24) == 0 ? 1 : 0;
    }
    return Register(std::move(icon));
}

HICON CreateIconFromPlanes(int width, int height, const std::uint8_t* andPlane,
                           const std::uint32_t* xorColors, bool isIcon, POINT hotSpot) {
    if (!ValidSize(width, height) || andPlane == nullptr || xorColors == nullptr) return nullptr;
    auto icon = NewIcon(width, height, isIcon, hotSpot);
    for (std::size_t i = 0; i < icon->xorPixels.size(); ++i) {
        icon->andPlane[i] = andPlane[i] ? 1 : 0;
        // The top byte is dropped because these colours carry no alpha; transparency comes from
        // the AND plane alone.
        icon->xorPixels[i] = xorColors[i] & 0xFFFFFFu;
    }
    return Register(std::move(icon));
}

void MarkIconShared(HICON handle, UINT standardId) {
    if (const auto icon = FindIcon(handle)) {
        icon->shared = true;
        icon->standardId = standardId;
    }
}

bool GetIconPicture(HICON handle, IconPicture* out) {
    const auto icon = FindIcon(handle);
    if (!icon || out == nullptr) return false;
    out->width = icon->width;
    out->height = icon->height;
    out->hotSpot = icon->hotSpot;
    out->isIcon = icon->isIcon;
    out->standardId = icon->standardId;
    out->pixels.resize(icon->xorPixels.size());
    for (std::size_t i = 0; i < out->pixels.size(); ++i) {
        const std::uint32_t p = icon->xorPixels[i];
        if (icon->hasAlpha) {
            // These are the straight pixels, not the premultiplied ones in the image surface.
            out->pixels[i] = p;
        } else if (!icon->andPlane[i]) {
            out->pixels[i] = 0xFF000000u | (p & 0xFFFFFFu);
        } else {
            // The destination is kept here: XOR 0 leaves it alone and becomes transparent, while a
            // nonzero XOR would invert it and becomes opaque black.
            out->pixels[i] = (p & 0xFFFFFFu) != 0 ? 0xFF000000u : 0u;
        }
    }
    return true;
}

}  // namespace gdi

using gdi::FindIcon;

HICON CreateIcon(HINSTANCE, int width, int height, BYTE planes, BYTE bitsPerPixel, const BYTE* andBits,
                 const BYTE* xorBits) {
    // The mono path checks size and null planes itself. An icon made here gets its centre as hot
    // spot, so 32x32 gives (16, 16).
    if (planes == 1 && bitsPerPixel == 1) {
        return gdi::FromMonoPlanes(width, height, andBits, xorBits, true, POINT{width / 2, height / 2});
    }
    if (planes != 1 || bitsPerPixel != 32 || andBits == nullptr || xorBits == nullptr) return nullptr;
    if (!gdi::ValidSize(width, height)) return nullptr;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> andPlane(n);
    std::vector<std::uint32_t> colors(n);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x;
            andPlane[i] = gdi::MonoBit(andBits, width, x, y) ? 1 : 0;
            // Colour rows need no padding at four bytes per pixel, so the pixel index serves
            // directly. Bytes come blue first: 10 20 30 FF in hex becomes 0xFF302010. Reading
            // bytewise puts no alignment demand on the caller.
            const BYTE* p = xorBits + i * 4;
            colors[i] = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                        (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        }
    }
    // One nonzero alpha byte anywhere makes the whole picture an alpha icon, and andBits is then
    // ignored. If all are zero, the top byte is taken as unused and the AND plane decides;
    // otherwise such a picture would be wholly transparent.
    const bool alpha =
        std::any_of(colors.begin(), colors.end(), [](std::uint32_t c) { return (c >> 24) != 0; });
    return alpha ? gdi::CreateIconFromPixels(width, height, colors.data(), true, POINT{width / 2, height / 2})
                 : gdi::CreateIconFromPlanes(width, height, andPlane.data(), colors.data(), true,
                                             POINT{width / 2, height / 2});
}

HCURSOR CreateCursor(HINSTANCE, int xHotSpot, int yHotSpot, int width, int height, const void* andPlane,
                     const void* xorPlane) {
    return gdi::FromMonoPlanes(width, height, static_cast<const BYTE*>(andPlane),
                               static_cast<const BYTE*>(xorPlane), false, POINT{xHotSpot, yHotSpot});
}

HICON CreateIconIndirect(const ICONINFO* info) {
    if (info == nullptr || info->hbmMask == nullptr) return nullptr;
    BITMAP mask{};
    if (GetObjectW(info->hbmMask, sizeof(mask), &mask) == 0) return nullptr;
    const int width = mask.bmWidth;
    const POINT hot{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
    std::vector<std::uint32_t> andRows;
    std::vector<std::uint32_t> colors;
    if (info->hbmColor == nullptr) {
        // The mask holds two stacked planes: a height of 64 gives a 32-row icon with AND in rows 0
        // to 31 and XOR in rows 32 to 63. With an odd height the last row is not read.
        const int height = mask.bmHeight / 2;
        if (!gdi::ValidSize(width, height) ||
            !gdi::ReadBitmapRows(info->hbmMask, width, 0, height, andRows) ||
            !gdi::ReadBitmapRows(info->hbmMask, width, height, height, colors)) {
            return nullptr;
        }
        std::vector<std::uint8_t> andPlane(andRows.size());
        for (std::size_t i = 0; i < andRows.size(); ++i) andPlane[i] = andRows[i] != 0;
        auto icon = gdi::CreateIconFromPlanes(width, height, andPlane.data(), colors.data(),
                                              info->fIcon != FALSE, hot);
        return icon;
    }
    BITMAP color{};
    if (GetObjectW(info->hbmColor, sizeof(color), &color) == 0) return nullptr;
    const int height = color.bmHeight;
    // Widths must match exactly, but the mask may be taller than the colour bitmap; its extra rows
    // are ignored.
    if (color.bmWidth != width || mask.bmHeight < height || !gdi::ValidSize(width, height) ||
        !gdi::ReadBitmapRows(info->hbmMask, width, 0, height, andRows) ||
        !gdi::ReadBitmapRows(info->hbmColor, width, 0, height, colors)) {
        return nullptr;
    }
    // Depth is tested as well as the top byte, so only a true 32-bit bitmap can supply alpha. The
    // mask's contents then play no part.
    if (color.bmBitsPixel == 32 &&
        std::any_of(colors.begin(), colors.end(), [](std::uint32_t c) { return (c >> 24) != 0; })) {
        return gdi::CreateIconFromPixels(width, height, colors.data(), info->fIcon != FALSE, hot);
    }
    std::vector<std::uint8_t> andPlane(andRows.size());
    for (std::size_t i = 0; i < andRows.size(); ++i) andPlane[i] = andRows[i] != 0;
    return gdi::CreateIconFromPlanes(width, height, andPlane.data(), colors.data(), info->fIcon != FALSE,
                                     hot);
}

BOOL GetIconInfo(HICON handle, ICONINFO* info) {
    const auto icon = FindIcon(handle);
    if (!icon || info == nullptr) return FALSE;
    const int w = icon->width;
    const int h = icon->height;
    // Room for two planes: the AND rows fill the first half, and a mono icon's XOR rows follow
    // directly, forming one bitmap of double height.
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 2);
    for (std::size_t i = 0; i < icon->andPlane.size(); ++i) rows[i] = icon->andPlane[i] ? 0xFFFFFFu : 0u;
    // Built aside and copied out at the end, so a failed call leaves the caller's structure
    // unchanged.
    ICONINFO result;
    result.fIcon = icon->isIcon ? TRUE : FALSE;
    result.xHotspot = static_cast<DWORD>(icon->hotSpot.x);
    result.yHotspot = static_cast<DWORD>(icon->hotSpot.y);
    if (icon->monoXor) {
        std::copy(icon->xorPixels.begin(), icon->xorPixels.end(), rows.begin() + icon->andPlane.size());
        result.hbmMask = gdi::BitmapOfRows(w, h * 2, 1, rows.data());
    } else {
        result.hbmMask = gdi::BitmapOfRows(w, h, 1, rows.data());
        result.hbmColor = gdi::BitmapOfRows(w, h, 32, icon->xorPixels.data());
        if (!result.hbmColor) {
            DeleteObject(result.hbmMask);
            return FALSE;
        }
    }
    if (!result.hbmMask) return FALSE;
    *info = result;
    return TRUE;
}

HICON CopyIcon(HICON handle) {
    const auto icon = FindIcon(handle);
    if (!icon) return nullptr;
    // The copy shares no pixels with the source and gets its own surfaces in Register. Its shared
    // flag and standardId stay at their defaults.
    auto copy = gdi::NewIcon(icon->width, icon->height, icon->isIcon, icon->hotSpot);
    copy->monoXor = icon->monoXor;
    copy->hasAlpha = icon->hasAlpha;
    copy->andPlane = icon->andPlane;
    copy->xorPixels = icon->xorPixels;
    return gdi::Register(std::move(copy));
}

BOOL DestroyIcon(HICON handle) {
    const auto icon = FindIcon(handle);
    if (!icon) return FALSE;
    if (icon->shared) return TRUE;
    // Only the table's reference goes; a call that already found the icon can finish with it.
    return gdi::UnregisterObject(handle) ? TRUE : FALSE;
}

// Cursors are the same kind of object as icons, so either destroy function accepts either handle.
BOOL DestroyCursor(HCURSOR cursor) {
    return DestroyIcon(cursor);
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON handle, int width, int height, UINT, HBRUSH, UINT flags) {
    const auto icon = FindIcon(handle);
    if (!icon || hdc == nullptr) return FALSE;
    if (width <= 0) width = icon->width;
    if (height <= 0) height = icon->height;
    // With neither DI_MASK nor DI_IMAGE there is nothing to draw, and this succeeds before the
    // DC's state is touched.
    if ((flags & DI_NORMAL) == 0) return TRUE;
    // Mono planes meet a colour destination through the DC's colours: black for clear bits, white for set
    // ones, as the AND/XOR sequence needs.
    const COLORREF oldText = SetTextColor(hdc, RGB(0, 0, 0));
    const COLORREF oldBack = SetBkColor(hdc, RGB(255, 255, 255));
    // Drops surplus pixels when shrinking instead of combining them. Mixed mask values would be
    // neither keep nor clear and would spoil the raster operations.
    const int oldMode = SetStretchBltMode(hdc, COLORONCOLOR);
    gdi::SourceDc source;
    BOOL ok = TRUE;
    const int w = icon->width;
    const int h = icon->height;
    if ((flags & DI_NORMAL) == DI_MASK) {
        ok = StretchBlt(hdc, x, y, width, height, source.Select(icon->mask), 0, 0, w, h, SRCCOPY);
    } else if ((flags & DI_NORMAL) == DI_IMAGE) {
        ok = StretchBlt(hdc, x, y, width, height, source.Select(icon->image), 0, 0, w, h, SRCCOPY);
    } else if (icon->hasAlpha) {
        // Constant alpha 255 adds no fading, so the per-pixel alpha alone decides. AC_SRC_ALPHA
        // expects the premultiplied colours Register stored.
        BLENDFUNCTION blend;
        blend.BlendOp = AC_SRC_OVER;
        blend.SourceConstantAlpha = 255;
        blend.AlphaFormat = AC_SRC_ALPHA;
        ok = AlphaBlend(hdc, x, y, width, height, source.Select(icon->image), 0, 0, w, h, blend);
    } else {
        // The order matters: AND first blackens the pixels to be replaced, then XOR puts the
        // colours in. Where the mask keeps a destination of 0x123456, XOR 0 leaves it and XOR
        // 0xFFFFFF turns it into 0xEDCBA9. If the first step fails, the second is skipped.
        ok = StretchBlt(hdc, x, y, width, height, source.Select(icon->mask), 0, 0, w, h, SRCAND) &&
             StretchBlt(hdc, x, y, width, height, source.Select(icon->image), 0, 0, w, h, SRCINVERT);
    }
    // The caller's DC gets its mode and colours back whether or not the drawing succeeded.
    SetStretchBltMode(hdc, oldMode);
    SetBkColor(hdc, oldBack);
    SetTextColor(hdc, oldText);
    return ok ? TRUE : FALSE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
    return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}
