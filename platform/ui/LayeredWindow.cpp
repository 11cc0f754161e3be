/*
 * Decides what a window shows on the screen and where it takes the mouse, and keeps the layering
 * state in its WindowRecord. SetLayeredWindowAttributes stores an alpha and a colour key to apply
 * over the window's surface, while UpdateLayeredWindow builds a finished premultiplied picture and
 * stores that instead. Bits in layeredFlags record which of the two applies, and ComposeRow reads
 * them to choose its source. TakesPoint composes a single pixel the same way, so hit testing
 * agrees with the display. Both setters change the record under UiLock, then notify the backend
 * and ask it to present after the lock is released.
 */
#include "platform/ui/LayeredWindow.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/gdi/DcObject.h"
#include "platform/ui/Backend.h"
#include "platform/ui/UiError.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowStyles.h"

using ui::detail::UiLock;
using ui::detail::UiState;
using ui::detail::WindowRecord;

namespace {

// The flag UpdateLayeredWindow leaves in layeredFlags, beside the LWA_ ones of SetLayeredWindowAttributes.
constexpr DWORD kPictureGiven = 0x80000000u;

// Multiplies each colour channel by alpha / 255, rounding to nearest through the added 127, and
// puts alpha in the top byte; the top byte of rgb is ignored. A channel of 200 at alpha 128 gives
// (25600 + 127) / 255 = 100.
std::uint32_t Premultiply(std::uint32_t rgb, unsigned alpha) {
    auto channel = [&](int shift) { return (((rgb >> shift) & 0xFFu) * alpha + 127u) / 255u << shift; };
    return (alpha << 24) | channel(16) | channel(8) | channel(0);
}

// Scales a premultiplied pixel by alpha.
std::uint32_t Scale(std::uint32_t pixel, unsigned alpha) {
    // Alpha is scaled along with the colours, so no colour rises above its alpha: 0x80402010 at
    // 128 becomes 0x40201008.
    if (alpha == 255) return pixel;
    auto channel = [&](int shift) { return (((pixel >> shift) & 0xFFu) * alpha + 127u) / 255u << shift; };
    return channel(24) | channel(16) | channel(8) | channel(0);
}

}  // namespace

namespace ui::detail {

// The window region is kept relative to the window's own corner, so it is clipped to the window's
// size first and moved by the rectangle's corner afterwards. For a 100 by 50 window at (30, 40), a
// region (0, 0, 200, 10) becomes (30, 40, 130, 50).
gdi::Region ShapeInParent(const WindowRecord& record) {
    if (!record.windowRegion) return gdi::Region(record.rect);
    const RECT whole{0, 0, record.rect.right - record.rect.left, record.rect.bottom - record.rect.top};
    gdi::Region shape = record.windowRegion->Combine(gdi::Region(whole), gdi::RegionOp::And);
    shape.Offset(record.rect.left, record.rect.top);
    return shape;
}

bool IsLayered(const WindowRecord& record) {
    return (record.exStyle & WS_EX_LAYERED) != 0;
}

// Fills out with n premultiplied pixels of row y, starting at x, both relative to the window's
// corner. Whatever lies outside the window stays 0, so out must have room for n pixels even when
// few are visible. It takes no lock of its own and reads the record directly.
void ComposeRow(const WindowRecord& top, int x, int y, int n, std::uint32_t* out) {
    std::fill(out, out + n, 0u);
    // The whole window reaches the screen, the frame the program paints on its surface included.
    const int width = static_cast<int>(top.rect.right - top.rect.left);
    const int height = static_cast<int>(top.rect.bottom - top.rect.top);
    if (y < 0 || y >= height) return;
    const int from = std::max(x, 0);
    const int to = std::min<int>(x + n, width);
    if (from >= to) return;
    // Pixels left of the window are skipped in the output too: with x = -5, n = 20 and a width of
    // 10, from is 0, to is 10 and row starts at out + 5.
    std::uint32_t* row = out + (from - x);
    const int count = to - from;
    if (IsLayered(top) && (top.layeredFlags & kPictureGiven)) {
        const gdi::Surface* picture = top.layeredPicture.get();
        if (picture && y < picture->Height()) {
            // The picture keeps the size it was made with, so it can be narrower than the window
            // is now; m is then smaller than count, or negative, and the remainder stays
            // transparent.
            const int m = std::min(count, picture->Width() - from);
            if (m > 0) gdi::LoadRow(picture->View(), from, y, m, row);
        }
    } else if (IsLayered(top) && !(top.layeredFlags & (LWA_ALPHA | LWA_COLORKEY))) {
        return;  // layered, but given nothing to show yet
    } else {
        const gdi::Surface* surface = top.surface.get();
        if (surface && y < surface->Height()) {
            const int m = std::min(count, surface->Width() - from);
            if (m > 0) gdi::LoadRow(surface->View(), from, y, m, row);
        }
        const bool layered = IsLayered(top);
        // The key is converted to pixel order once, because the comparison below is against raw
        // surface pixels with their top byte masked off.
        const std::uint32_t key = gdi::ColorToPixel(top.layeredKey);
        // Without LWA_ALPHA the window counts as opaque, so for an ordinary window the loop only
        // sets the top byte to 255.
        const unsigned alpha = (layered && (top.layeredFlags & LWA_ALPHA)) ? top.layeredAlpha : 255u;
        for (int i = 0; i < count; ++i) {
            const std::uint32_t rgb = row[i] & 0xFFFFFFu;
            if (layered && (top.layeredFlags & LWA_COLORKEY) && rgb == key) {
                row[i] = 0;
            } else {
                row[i] = Premultiply(rgb, alpha);
            }
        }
    }
    if (top.windowRegion) {
        // Keep the spans of the region's band on this row, clear the rest.
        int kept = from;
        // kept is the end of what has been handled so far. With from 0, to 10 and spans 2..4 and
        // 6..8, the loop clears 0..2 and 4..6, and the fill after it clears 8..10. Clamping turns
        // spans outside the range into empty ones.
        for (const RECT& span : top.windowRegion->BandAt(y)) {
            const int left = std::clamp<int>(span.left, from, to);
            const int right = std::clamp<int>(span.right, from, to);
            std::fill(row + (kept - from), row + (std::max(kept, left) - from), 0u);
            kept = std::max(kept, right);
        }
        std::fill(row + (kept - from), row + count, 0u);
    }
}

// p is relative to the window's corner. A window that is not layered takes every point its region
// allows, without a bounds test here; a layered one takes a point only where its composed alpha is
// not 0.
bool TakesPoint(const WindowRecord& record, POINT p) {
    if (record.windowRegion && !record.windowRegion->Contains(p.x, p.y)) return false;
    if (!IsLayered(record)) return true;
    std::uint32_t pixel = 0;
    ComposeRow(record, p.x, p.y, 1, &pixel);
    return (pixel >> 24) != 0;
}

void NotifyBackend(HWND hwnd) {
    CurrentBackend().WindowChanged(hwnd);
}

}  // namespace ui::detail

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
    {
        UiLock lock(hwnd);
        WindowRecord* record = lock.Window();
        if (!record) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (!ui::detail::IsLayered(*record)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // Other bits are dropped, so kPictureGiven cannot come in from the caller and is cleared
        // if it was set. With neither LWA_ flag given, ComposeRow shows nothing.
        record->layeredFlags = flags & (LWA_ALPHA | LWA_COLORKEY);
        record->layeredAlpha = alpha;
        record->layeredKey = key & 0xFFFFFFu;
        record->layeredPicture.reset();
    }
    ui::detail::NotifyBackend(hwnd);
    // The rectangle is meant as the whole window, whatever its size, since alpha and key affect
    // every pixel.
    RECT all{0, 0, 0x7FFF, 0x7FFF};
    ui::CurrentBackend().Present(hwnd, all);
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
    UiLock lock(hwnd);
    WindowRecord* record = lock.Window();
    // Attributes exist only after SetLayeredWindowAttributes stored at least one LWA_ flag; a
    // window that has a picture fails here as well.
    if (!record || !ui::detail::IsLayered(*record) || (record->layeredFlags & kPictureGiven) ||
        !(record->layeredFlags & (LWA_ALPHA | LWA_COLORKEY))) {
        SetLastError(record ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (key) *key = record->layeredKey;
    if (alpha) *alpha = record->layeredAlpha;
    if (flags) *flags = record->layeredFlags;
    return TRUE;
}

BOOL UpdateLayeredWindow(HWND hwnd, HDC /*destination*/, const POINT* topLeft, const SIZE* size, HDC source,
                         const POINT* sourcePoint, COLORREF key, const BLENDFUNCTION* blend, DWORD flags) {
    {
        UiLock lock(hwnd);
        WindowRecord* record = lock.Window();
        if (!record) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (!ui::detail::IsLayered(*record) || (record->layeredFlags & (LWA_ALPHA | LWA_COLORKEY)) ||
            (size && (size->cx <= 0 || size->cy <= 0))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    // The move comes before the picture is made, because the picture takes its size from the
    // window afterwards. A missing position or size keeps the current value, and SetWindowPos is
    // skipped when nothing differs. A later failure does not undo the move.
    if (topLeft || size) {
        RECT rect{};
        GetWindowRect(hwnd, &rect);
        const int cx = size ? size->cx : rect.right - rect.left;
        const int cy = size ? size->cy : rect.bottom - rect.top;
        const int x = topLeft ? topLeft->x : rect.left;
        const int y = topLeft ? topLeft->y : rect.top;
        if (x != rect.left || y != rect.top || cx != rect.right - rect.left || cy != rect.bottom - rect.top) {
            SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
    }
    if (source) {
        std::shared_ptr<gdi::DcObject> dc = gdi::FindDc(source);
        gdi::Surface* bitmap = dc ? dc->Target() : nullptr;
        if (!bitmap) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        RECT rect{};
        GetWindowRect(hwnd, &rect);
        const int width = rect.right - rect.left;
        const int height = rect.bottom - rect.top;
        const POINT origin = dc->SurfaceOrigin();
        // sourcePoint counts from the DC's origin on its surface, so the origin is added to get
        // bitmap coordinates; a null sourcePoint means (0, 0).
        const int sx = origin.x + (sourcePoint ? sourcePoint->x : 0);
        const int sy = origin.y + (sourcePoint ? sourcePoint->y : 0);
        // The whole area must lie on the bitmap: nothing is read from outside it.
        if (width <= 0 || height <= 0 || sx < 0 || sy < 0 || sx + width > bitmap->Width() ||
            sy + height > bitmap->Height()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        std::shared_ptr<gdi::Surface> picture = gdi::Surface::Create(width, height, 32, true);
        if (!picture) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
        const bool alphaBlend = (flags & ULW_ALPHA) && blend;
        // Without ULW_ALPHA or without a blend the constant is 255, which leaves the colours as
        // they are and makes the pixels opaque.
        const unsigned constant = alphaBlend ? blend->SourceConstantAlpha : 255u;
        const bool perPixel = alphaBlend && (blend->AlphaFormat & AC_SRC_ALPHA);
        const std::uint32_t keyPixel = gdi::ColorToPixel(key & 0xFFFFFFu);
        std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
        for (int y = 0; y < height; ++y) {
            gdi::LoadRow(bitmap->View(), sx, sy + y, width, row.data());
            for (std::uint32_t& pixel : row) {
                // The key is tested first and wins over the other modes; the source's alpha byte
                // plays no part in the comparison.
                if ((flags & ULW_COLORKEY) && (pixel & 0xFFFFFFu) == keyPixel) {
                    pixel = 0;
                } else if (flags & ULW_OPAQUE) {
                    pixel |= 0xFF000000u;
                } else if (perPixel) {
                    // Premultiplied input: a colour above its alpha is cut to it, so blending cannot
                    // overflow.
                    const std::uint32_t a = pixel >> 24;
                    // For example 0x40FF2010 has alpha 0x40, so red is cut from 0xFF to 0x40 while
                    // green and blue stay.
                    const std::uint32_t r = std::min((pixel >> 16) & 0xFFu, a);
                    const std::uint32_t g = std::min((pixel >> 8) & 0xFFu, a);
                    const std::uint32_t b = std::min(pixel & 0xFFu, a);
                    pixel = Scale((a << 24) | (r << 16) | (g << 8) | b, constant);
                } else {
                    pixel = Premultiply(pixel & 0xFFFFFFu, constant);
                }
            }
            gdi::StoreRow(picture->View(), 0, y, width, row.data());
        }
        {
            // The lock was not held during the move and the pixel work, so the window may be gone
            // and the record has to be looked up again. The picture is complete before it is
            // stored.
            UiLock lock(hwnd);
            WindowRecord* record = lock.Window();
            if (!record) return FALSE;
            record->layeredPicture = std::move(picture);
            // This replaces the whole flag word: with no LWA_ bit left, a further
            // UpdateLayeredWindow call is still accepted.
            record->layeredFlags = kPictureGiven;
        }
    }
    ui::detail::NotifyBackend(hwnd);
    RECT all{0, 0, 0x7FFF, 0x7FFF};
    ui::CurrentBackend().Present(hwnd, all);
    return TRUE;
}
