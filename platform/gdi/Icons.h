// Icons and cursors as drawing objects: a picture made of an AND plane (1 keeps the destination) and an XOR
// plane (colours, or a mono plane for cursors), or of 32-bit pixels with their own alpha, plus a hot spot.
// Made from planes (CreateIcon, CreateCursor, CreateIconIndirect), read back (GetIconInfo), drawn (DrawIcon,
// DrawIconEx) and destroyed (DestroyIcon, DestroyCursor). Loading them (standard shapes, resources, files)
// belongs to the window system (platform/ui/Icons.h). Any thread; an icon is used by one thread at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"

struct ICONINFO {
    BOOL fIcon = TRUE;
    DWORD xHotspot = 0;
    DWORD yHotspot = 0;
    // A mono bitmap: the AND plane, or with no colour bitmap the AND plane above the XOR plane (twice as
    // tall).
    HBITMAP hbmMask = nullptr;
    HBITMAP hbmColor = nullptr;
};
using PICONINFO = ICONINFO*;

constexpr UINT DI_MASK = 0x0001;
constexpr UINT DI_IMAGE = 0x0002;
constexpr UINT DI_NORMAL = 0x0003;
constexpr UINT DI_COMPAT = 0x0004;
constexpr UINT DI_DEFAULTSIZE = 0x0008;
constexpr UINT DI_NOMIRROR = 0x0010;

// Planes are word-aligned rows, top row first, as CreateBitmap takes them. CreateIcon accepts a mono XOR
// plane (1 plane, 1 bit) or a colour one of 32 bits per pixel.
HICON CreateIcon(HINSTANCE instance, int width, int height, BYTE planes, BYTE bitsPerPixel,
                 const BYTE* andBits, const BYTE* xorBits);
HCURSOR CreateCursor(HINSTANCE instance, int xHotSpot, int yHotSpot, int width, int height,
                     const void* andPlane, const void* xorPlane);
// Copies the bitmaps; the caller keeps and deletes its own. A 32-bit colour bitmap with any nonzero alpha
// draws by its alpha.
HICON CreateIconIndirect(const ICONINFO* info);
// Fills info with new bitmaps the caller deletes.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
HICON CopyIcon(HICON icon);
// Shared icons (the standard ones, LR_SHARED loads) are kept: destroying one succeeds and does nothing.
BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);
// Draws at (x, y) in logical units; the hot spot does not move the picture. A size of 0 takes the icon's
// own size. DI_MASK draws the AND plane alone, DI_IMAGE the XOR plane alone (copied), DI_NORMAL both.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flickerFree,
                UINT flags);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);

namespace gdi {

// What the window system needs to show an icon or cursor outside the drawing layer (an X cursor, a window
// icon): its straight 0xAARRGGBB pixels, top row first. Pixels the AND plane keeps are transparent; pixels
// it keeps but the XOR plane inverts (which other systems cannot show) become opaque black.
struct IconPicture {
    int width = 0;
    int height = 0;
    POINT hotSpot;
    bool isIcon = true;
    // Nonzero for the standard shapes (the IDC_ and IDI_ numbers), which a display may draw its own way.
    UINT standardId = 0;
    std::vector<std::uint32_t> pixels;
};
bool GetIconPicture(HICON icon, IconPicture* out);

// Makes an icon from straight 0xAARRGGBB pixels (top row first); alpha 0 is transparent. For loaders.
HICON CreateIconFromPixels(int width, int height, const std::uint32_t* pixels, bool isIcon, POINT hotSpot);
// Makes an icon from an AND plane (one byte per pixel, nonzero keeps the destination) and XOR colours
// (0x00RRGGBB words), top row first. For loaders.
HICON CreateIconFromPlanes(int width, int height, const std::uint8_t* andPlane,
                           const std::uint32_t* xorColors, bool isIcon, POINT hotSpot);
// Marks an icon shared (DestroyIcon keeps it) and, for the standard shapes, records which it is.
void MarkIconShared(HICON icon, UINT standardId);

}  // namespace gdi
