// Cursors and window icons on X11: the standard cursors become the display's cursor theme's shapes (the
// cursor font's where the theme has none), made cursors ARGB cursors where the display can show them and
// two-colour pixmap cursors elsewhere, and a window's icons its _NET_WM_ICON (width, height, then ARGB words
// for each size).
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/gdi/Icons.h"
#include "platform/ui/X11Internals.h"
// After X11Internals.h, for the same reason.
#include <X11/Xcursor/Xcursor.h>
#include <X11/cursorfont.h>

namespace ui::x11 {
namespace {

// The cursor font's shape for a standard cursor number, or -1.
int FontShapeOf(UINT standardId) {
    switch (standardId) {
        case 32512:
            return XC_left_ptr;
        case 32513:
            return XC_xterm;
        case 32514:
            return XC_watch;
        case 32515:
            return XC_crosshair;
        case 32516:
            return XC_sb_up_arrow;
        case 32642:
            return XC_bottom_right_corner;
        case 32643:
            return XC_bottom_left_corner;
        case 32644:
            return XC_sb_h_double_arrow;
        case 32645:
            return XC_sb_v_double_arrow;
        case 32646:
            return XC_fleur;
        case 32648:
            return XC_circle;
        case 32649:
            return XC_hand2;
        case 32650:
            return XC_watch;
        case 32651:
            return XC_question_arrow;
        default:
            return -1;
    }
}

// A standard cursor's names in a cursor theme: the name current themes use first (none for the up arrow),
// then the cursor font glyph's name that older themes (and Xlib's own theme lookup) know it by.
struct ThemeNames {
    UINT standardId;
    const char* current;
    const char* legacy;
};
constexpr ThemeNames kThemeNames[] = {
    {32512, "default", "left_ptr"},
    {32513, "text", "xterm"},
    {32514, "wait", "watch"},
    {32515, "crosshair", "cross"},
    {32516, nullptr, "sb_up_arrow"},
    {32642, "nwse-resize", "bottom_right_corner"},
    {32643, "nesw-resize", "bottom_left_corner"},
    {32644, "ew-resize", "sb_h_double_arrow"},
    {32645, "ns-resize", "sb_v_double_arrow"},
    {32646, "move", "fleur"},
    {32648, "not-allowed", "circle"},
    {32649, "pointer", "hand2"},
    {32650, "progress", "left_ptr_watch"},
    {32651, "help", "question_arrow"},
};

Cursor StandardCursor(X11Backend::Impl& m, UINT standardId, int fontShape) {
    // Only theme files are taken here: asked by name, Xcursor would make the font cursor itself, and the font
    // cursor below is the one fallback.
    const char* theme = XcursorGetTheme(m.display);
    const int size = XcursorGetDefaultSize(m.display);
    for (const ThemeNames& names : kThemeNames) {
        if (names.standardId != standardId) continue;
        for (const char* name : {names.current, names.legacy}) {
            XcursorImages* images = name ? XcursorLibraryLoadImages(name, theme, size) : nullptr;
            if (!images) continue;
            const Cursor cursor = XcursorImagesLoadCursor(m.display, images);
            XcursorImagesDestroy(images);
            if (cursor != None) return cursor;
        }
    }
    return XCreateFontCursor(m.display, static_cast<unsigned>(fontShape));
}

// A cursor of the picture's own colours and alpha, or None when the display shows only two-colour cursors.
Cursor ArgbCursor(X11Backend::Impl& m, const gdi::IconPicture& picture) {
    if (!XcursorSupportsARGB(m.display)) return None;
    XcursorImage* image = XcursorImageCreate(picture.width, picture.height);
    if (!image) return None;
    image->xhot = static_cast<XcursorDim>(std::clamp<LONG>(picture.hotSpot.x, 0, picture.width - 1));
    image->yhot = static_cast<XcursorDim>(std::clamp<LONG>(picture.hotSpot.y, 0, picture.height - 1));
    // The server takes premultiplied pixels; the picture's are straight.
    const std::size_t n = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t p = picture.pixels[i];
        const std::uint32_t a = p >> 24;
        const auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        image->pixels[i] =
            (a << 24) | (scale((p >> 16) & 0xFF) << 16) | (scale((p >> 8) & 0xFF) << 8) | scale(p & 0xFF);
    }
    const Cursor cursor = XcursorImageLoadCursor(m.display, image);
    XcursorImageDestroy(image);
    return cursor;
}

// A two-colour cursor: dark pixels black, light ones white, pixels of less than half alpha not shown.
Cursor PixmapCursor(X11Backend::Impl& m, const gdi::IconPicture& picture) {
    const int w = picture.width;
    const int h = picture.height;
    const int stride = (w + 7) / 8;
    std::vector<char> source(static_cast<std::size_t>(stride) * h, 0);
    std::vector<char> mask(source.size(), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = picture.pixels[static_cast<std::size_t>(y) * w + x];
            if ((p >> 24) < 128) continue;
            const unsigned sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
            // X bitmaps keep the leftmost pixel in the lowest bit.
            const std::size_t byte = static_cast<std::size_t>(y) * stride + x / 8;
            const char bit = static_cast<char>(1 << (x % 8));
            mask[byte] = static_cast<char>(mask[byte] | bit);
            if (sum < 3 * 128) source[byte] = static_cast<char>(source[byte] | bit);
        }
    }
    Pixmap sourceMap = XCreateBitmapFromData(m.display, m.root, source.data(), static_cast<unsigned>(w),
                                             static_cast<unsigned>(h));
    Pixmap maskMap = XCreateBitmapFromData(m.display, m.root, mask.data(), static_cast<unsigned>(w),
                                           static_cast<unsigned>(h));
    XColor black{};
    XColor white{};
    white.red = white.green = white.blue = 0xFFFF;
    const unsigned hotX = static_cast<unsigned>(std::clamp<LONG>(picture.hotSpot.x, 0, w - 1));
    const unsigned hotY = static_cast<unsigned>(std::clamp<LONG>(picture.hotSpot.y, 0, h - 1));
    const Cursor cursor = XCreatePixmapCursor(m.display, sourceMap, maskMap, &black, &white, hotX, hotY);
    XFreePixmap(m.display, sourceMap);
    XFreePixmap(m.display, maskMap);
    return cursor;
}

Cursor MakeCursor(X11Backend::Impl& m, HCURSOR handle) {
    gdi::IconPicture picture;
    if (handle == nullptr) {
        // SetCursor(nullptr) hides the pointer: one pixel that never shows.
        picture.width = picture.height = 1;
        picture.pixels.assign(1, 0u);
    } else if (!gdi::GetIconPicture(handle, &picture)) {
        return None;
    }
    const int shape = FontShapeOf(picture.standardId);
    if (shape >= 0) return StandardCursor(m, picture.standardId, shape);
    if (const Cursor argb = ArgbCursor(m, picture); argb != None) return argb;
    return PixmapCursor(m, picture);
}

void AppendIcon(std::vector<long>& data, HICON icon) {
    gdi::IconPicture picture;
    if (!icon || !gdi::GetIconPicture(icon, &picture)) return;
    data.push_back(picture.width);
    data.push_back(picture.height);
    // Format-32 properties travel as longs on the client side, whatever their size.
    for (std::uint32_t p : picture.pixels) data.push_back(static_cast<long>(p));
}

// The picture as a pixmap of the screen's depth (transparent pixels black) and a bitmap of its pixels of at
// least half alpha; None for both where the screen is not 24-bit true colour.
std::pair<Pixmap, Pixmap> HintPixmaps(X11Backend::Impl& m, const gdi::IconPicture& picture) {
    Visual* visual = DefaultVisual(m.display, m.screen);
    const int depth = DefaultDepth(m.display, m.screen);
    if (depth < 24 || visual->red_mask != 0xFF0000 || visual->green_mask != 0x00FF00 ||
        visual->blue_mask != 0x0000FF)
        return {None, None};
    const int w = picture.width;
    const int h = picture.height;
    XImage* image = XCreateImage(m.display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
    if (image == nullptr) return {None, None};
    image->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(image->bytes_per_line), h));
    if (image->data == nullptr) {
        XDestroyImage(image);
        return {None, None};
    }
    const int stride = (w + 7) / 8;
    std::vector<char> mask(static_cast<std::size_t>(stride) * h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = picture.pixels[static_cast<std::size_t>(y) * w + x];
            if ((p >> 24) < 128) continue;
            XPutPixel(image, x, y, p & 0xFFFFFFu);
            const std::size_t byte = static_cast<std::size_t>(y) * stride + x / 8;
            mask[byte] = static_cast<char>(mask[byte] | (1 << (x % 8)));
        }
    }
    const Pixmap pixmap = XCreatePixmap(m.display, m.root, static_cast<unsigned>(w), static_cast<unsigned>(h),
                                        static_cast<unsigned>(depth));
    GC gc = XCreateGC(m.display, pixmap, 0, nullptr);
    XPutImage(m.display, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XFreeGC(m.display, gc);
    XDestroyImage(image);
    const Pixmap maskMap = XCreateBitmapFromData(m.display, m.root, mask.data(), static_cast<unsigned>(w),
                                                 static_cast<unsigned>(h));
    return {pixmap, maskMap};
}

void SetHintIcon(X11Backend::Impl& m, XWin& w, HICON icon) {
    FreeWindowIcons(m, w);
    XWMHints* hints = XGetWMHints(m.display, w.id);
    XWMHints fresh{};
    XWMHints& h = hints != nullptr ? *hints : fresh;
    h.flags &= ~(IconPixmapHint | IconMaskHint);
    gdi::IconPicture picture;
    if (icon != nullptr && gdi::GetIconPicture(icon, &picture) && picture.width > 0 && picture.height > 0) {
        const auto [pixmap, maskMap] = HintPixmaps(m, picture);
        if (pixmap != None && maskMap != None) {
            w.hintIcon = pixmap;
            w.hintIconMask = maskMap;
            h.icon_pixmap = pixmap;
            h.icon_mask = maskMap;
            h.flags |= IconPixmapHint | IconMaskHint;
        } else {
            if (pixmap != None) XFreePixmap(m.display, pixmap);
            if (maskMap != None) XFreePixmap(m.display, maskMap);
        }
    }
    XSetWMHints(m.display, w.id, &h);
    if (hints != nullptr) XFree(hints);
}

}  // namespace

void FreeWindowIcons(X11Backend::Impl& m, XWin& w) {
    if (w.hintIcon != None) XFreePixmap(m.display, w.hintIcon);
    if (w.hintIconMask != None) XFreePixmap(m.display, w.hintIconMask);
    w.hintIcon = None;
    w.hintIconMask = None;
}

void SetWindowIcons(X11Backend::Impl& m, XWin& w, HICON bigIcon, HICON smallIcon) {
    w.bigIcon = bigIcon;
    w.smallIcon = smallIcon;
    SetHintIcon(m, w, bigIcon != nullptr ? bigIcon : smallIcon);
    std::vector<long> data;
    AppendIcon(data, bigIcon);
    if (smallIcon != bigIcon) AppendIcon(data, smallIcon);
    if (data.empty()) {
        XDeleteProperty(m.display, w.id, m.atoms.netWmIcon);
        return;
    }
    XChangeProperty(m.display, w.id, m.atoms.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
}

Cursor CursorOf(X11Backend::Impl& m, HCURSOR cursor) {
    if (const auto it = m.cursors.find(cursor); it != m.cursors.end()) return it->second;
    const Cursor made = MakeCursor(m, cursor);
    if (made != None) m.cursors.emplace(cursor, made);
    return made;
}

void FreeCursors(X11Backend::Impl& m) {
    for (const auto& [handle, cursor] : m.cursors) XFreeCursor(m.display, cursor);
    m.cursors.clear();
}

}  // namespace ui::x11
