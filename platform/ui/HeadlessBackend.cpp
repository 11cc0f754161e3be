#include "platform/ui/HeadlessBackend.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/image/ImageEncoder.h"
#include "platform/ui/WindowInternals.h"

using ui::detail::UiLock;

namespace ui {

namespace {

constexpr int kPanelHeight = 40;

std::mutex g_screenMutex;
SIZE g_screen{1920, 1080};

}  // namespace

SIZE HeadlessBackend::ScreenSize() const {
    std::lock_guard lock(g_screenMutex);
    return g_screen;
}

RECT HeadlessBackend::WorkArea() const {
    const SIZE screen = ScreenSize();
    return RECT{0, 0, screen.cx, std::max<LONG>(0, screen.cy - kPanelHeight)};
}

std::shared_ptr<gdi::Surface> HeadlessBackend::CreateWindowSurface(HWND /*hwnd*/, int width, int height) {
    return gdi::Surface::Create(width, height, 32, true);
}

void HeadlessBackend::Present(HWND /*hwnd*/, const RECT& /*rect*/) {}

bool HeadlessBackend::ReadScreen(const RECT& rect, std::uint32_t* pixels) {
    const int width = rect.right - rect.left;
    std::fill(pixels, pixels + static_cast<std::ptrdiff_t>(width) * (rect.bottom - rect.top), 0u);  // black
    UiLock lock;
    detail::UiState& state = lock.State();
    detail::WindowRecord* desktop = state.Find(state.Desktop());
    if (!desktop) return true;
    std::vector<std::uint32_t> line(static_cast<std::size_t>(width));
    // Siblings are kept top first: blend from the bottom up.
    for (auto it = desktop->children.rbegin(); it != desktop->children.rend(); ++it) {
        detail::WindowRecord* record = state.FindWindowRecord(*it);
        if (!record || !detail::IsShown(state, *record)) continue;
        const RECT& r = record->rect;
        const int left = std::max(r.left, rect.left), right = std::min(r.right, rect.right);
        const int top = std::max(r.top, rect.top), bottom = std::min(r.bottom, rect.bottom);
        if (left >= right || top >= bottom) continue;
        const int n = right - left;
        for (int y = top; y < bottom; ++y) {
            detail::ComposeRow(*record, left - r.left, y - r.top, n, line.data());
            std::uint32_t* out =
                pixels + static_cast<std::ptrdiff_t>(y - rect.top) * width + (left - rect.left);
            for (int i = 0; i < n; ++i) {
                const std::uint32_t pixel = line[static_cast<std::size_t>(i)];
                const unsigned keep = 255u - (pixel >> 24);
                std::uint32_t blended = 0;
                for (int shift = 0; shift <= 16; shift += 8) {
                    const unsigned channel =
                        ((pixel >> shift) & 0xFFu) + (((out[i] >> shift) & 0xFFu) * keep + 127u) / 255u;
                    blended |= std::min(channel, 255u) << shift;
                }
                out[i] = blended;
            }
        }
    }
    return true;
}

namespace headless {

void SetScreenSize(int width, int height) {
    {
        std::lock_guard lock(g_screenMutex);
        g_screen = SIZE{width, height};
    }
    gdi::SetDisplaySize(width, height);
}

namespace {

// The window's surface and its client rectangle on it; null when it was never drawn.
std::shared_ptr<gdi::Surface> WindowArea(HWND hwnd, RECT* area) {
    UiLock lock(hwnd);
    detail::UiState& state = lock.State();
    detail::WindowRecord* record = lock.Window();
    if (!record) return nullptr;
    detail::WindowRecord* top = detail::TopLevelRecord(state, record);
    if (!top || !top->surface) return nullptr;
    POINT origin{};
    std::shared_ptr<gdi::Surface> surface = detail::SurfaceFor(state, *record, &origin);
    *area = detail::ClientRectOf(*record);
    detail::ShiftRect(*area, origin.x, origin.y);
    area->left = std::max<LONG>(area->left, 0);
    area->top = std::max<LONG>(area->top, 0);
    area->right = std::min<LONG>(area->right, surface->Width());
    area->bottom = std::min<LONG>(area->bottom, surface->Height());
    return surface;
}

}  // namespace

BOOL SaveWindowPng(HWND hwnd, const std::string& path) {
    RECT area{};
    std::shared_ptr<gdi::Surface> surface = WindowArea(hwnd, &area);
    if (!surface || area.right <= area.left || area.bottom <= area.top) return FALSE;
    image::ImageView view;
    view.pixels = surface->View().Row(area.top) + static_cast<std::size_t>(area.left) * 4;
    view.width = area.right - area.left;
    view.height = area.bottom - area.top;
    view.bytesPerPixel = 4;
    view.stride = static_cast<std::size_t>(surface->Stride());
    view.bottomUp = false;
    return image::SavePng(path, view, false).ok() ? TRUE : FALSE;
}

COLORREF WindowPixel(HWND hwnd, int x, int y) {
    RECT area{};
    std::shared_ptr<gdi::Surface> surface = WindowArea(hwnd, &area);
    if (!surface) return CLR_INVALID;
    POINT origin{};
    {
        UiLock lock(hwnd);
        detail::UiState& state = lock.State();
        detail::WindowRecord* record = lock.Window();
        if (!record) return CLR_INVALID;
        detail::SurfaceFor(state, *record, &origin);
    }
    const int sx = origin.x + x;
    const int sy = origin.y + y;
    if (sx < area.left || sx >= area.right || sy < area.top || sy >= area.bottom) return CLR_INVALID;
    std::uint32_t pixel = 0;
    gdi::LoadRow(surface->View(), sx, sy, 1, &pixel);
    return gdi::PixelToColor(pixel & 0xFFFFFFu);
}

std::uint32_t ShownPixel(HWND hwnd, int x, int y) {
    UiLock lock(hwnd);
    detail::UiState& state = lock.State();
    detail::WindowRecord* record = lock.Window();
    if (!record || !detail::IsTopLevel(state, *record)) return 0;
    std::uint32_t pixel = 0;
    detail::ComposeRow(*record, x, y, 1, &pixel);
    return pixel;
}

COLORREF ScreenPixel(int x, int y) {
    std::uint32_t pixel = 0;
    HeadlessBackend().ReadScreen(RECT{x, y, x + 1, y + 1}, &pixel);
    return gdi::PixelToColor(pixel);
}

}  // namespace headless
}  // namespace ui
