/*
 * Copies the part of the screen inside a rectangle to a new 32-bit surface through the installed
 * reader, which is asked only for the portion on the screen and fills a temporary buffer that is
 * then copied to its offset.
 */
#include "platform/gdi/ScreenPixels.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/gdi/DeviceContext.h"

namespace gdi {

namespace {
std::atomic<ScreenReader> g_reader{nullptr};
}  // namespace

// The release store pairs with the acquire load in ReadScreen, so a thread that sees the reader
// also sees what was set up before it.
void SetScreenReader(ScreenReader reader) {
    g_reader.store(reader, std::memory_order_release);
}

std::shared_ptr<Surface> ReadScreen(const RECT& rect) {
    const ScreenReader reader = g_reader.load(std::memory_order_acquire);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (reader == nullptr || width <= 0 || height <= 0) return nullptr;
    std::shared_ptr<Surface> surface = Surface::Create(width, height, 32, true);
    if (!surface) return nullptr;
    const SIZE screen = DisplaySize();
    const RECT on{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0),
                  std::min<LONG>(rect.right, screen.cx), std::min<LONG>(rect.bottom, screen.cy)};
    if (on.left >= on.right || on.top >= on.bottom) return surface;
    const int w = on.right - on.left, h = on.bottom - on.top;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (!reader(on, pixels.data())) return nullptr;
    const PixelView view = surface->View();
    for (int y = 0; y < h; ++y) {
        // A rect starting at x = -10 is clipped to 0, so its pixels go to column 10 onwards.
        auto* row = reinterpret_cast<std::uint32_t*>(view.Row(on.top - rect.top + y)) + (on.left - rect.left);
        const std::uint32_t* from = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x) row[x] = from[x] & 0xFFFFFFu;
    }
    return surface;
}

}  // namespace gdi
