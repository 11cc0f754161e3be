// The display DC's pixels on X11: read back from the root window, so they hold what every program shows.
#include "platform/ui/X11Internals.h"

namespace ui {

namespace {

// The shift that brings a channel mask down to its low byte (masks of 8 bits or fewer are widened).
struct Channel {
    int shift = 0;
    int bits = 8;
};

Channel ChannelOf(unsigned long mask) {
    Channel c;
    if (mask == 0) return c;
    c.shift = __builtin_ctzl(mask);
    c.bits = __builtin_popcountl(mask);
    return c;
}

std::uint32_t Scale(unsigned long pixel, Channel c, unsigned long mask) {
    const unsigned long value = (pixel & mask) >> c.shift;
    if (c.bits >= 8) return static_cast<std::uint32_t>(value >> (c.bits - 8));
    const unsigned long top = (1ul << c.bits) - 1;
    return top == 0 ? 0u : static_cast<std::uint32_t>((value * 255 + top / 2) / top);
}

}  // namespace

bool X11Backend::ReadScreen(const RECT& rect, std::uint32_t* pixels) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return false;
    std::lock_guard lock(m->mutex);
    if (m->Gone()) return false;
    // Outside the root window XGetImage fails with a protocol error, which would end the process.
    if (rect.left < 0 || rect.top < 0 || rect.right > DisplayWidth(m->display, m->screen) ||
        rect.bottom > DisplayHeight(m->display, m->screen))
        return false;
    XImage* image = XGetImage(m->display, m->root, rect.left, rect.top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    // Events that came in with the reply now wait in Xlib's queue, where the event thread's poll() cannot
    // see them.
    m->Wake();
    if (image == nullptr) return false;
    const bool plain = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                       image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                       image->byte_order == LSBFirst;
    if (plain) {
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
            std::uint32_t* out = pixels + static_cast<std::ptrdiff_t>(y) * width;
            for (int x = 0; x < width; ++x) out[x] = row[x] & 0xFFFFFFu;
        }
    } else {
        const Channel r = ChannelOf(image->red_mask), g = ChannelOf(image->green_mask),
                      b = ChannelOf(image->blue_mask);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                pixels[static_cast<std::ptrdiff_t>(y) * width + x] = (Scale(p, r, image->red_mask) << 16) |
                                                                     (Scale(p, g, image->green_mask) << 8) |
                                                                     Scale(p, b, image->blue_mask);
            }
        }
    }
    XDestroyImage(image);
    return true;
}

}  // namespace ui
