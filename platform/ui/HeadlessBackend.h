// The headless backend: top-level windows live in memory surfaces, the screen is a size only (1920x1080
// unless a test sets another), and any window can be saved as PNG for tests and debugging. Tests drive input
// with HeadlessInput.h and time with sys::Clock. Any thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/WinTypes.h"
#include "platform/ui/Backend.h"

namespace ui {

class HeadlessBackend : public Backend {
public:
    SIZE ScreenSize() const override;
    RECT WorkArea() const override;
    std::shared_ptr<gdi::Surface> CreateWindowSurface(HWND hwnd, int width, int height) override;
    void Present(HWND hwnd, const RECT& rect) override;
    // The visible top-level windows blended bottom to top over a black desktop.
    bool ReadScreen(const RECT& rect, std::uint32_t* pixels) override;
};

namespace headless {

// Sets the screen size of the headless backend; the work area is the screen less a 40-pixel panel at the
// bottom.
void SetScreenSize(int width, int height);
// Writes the window's pixels (its part of its top-level window's surface) as a PNG file. FALSE for a dead
// window, a window never drawn, or a write error.
BOOL SaveWindowPng(HWND hwnd, const std::string& path);
// The colour of a pixel of a window's client area as drawn so far (CLR_INVALID outside it or when the
// window was never drawn).
COLORREF WindowPixel(HWND hwnd, int x, int y);
// A pixel of a top-level window as it reaches the screen (window coordinates): premultiplied 0xAARRGGBB,
// after its window region, layered alpha, colour key or layered picture. 0 outside the window.
std::uint32_t ShownPixel(HWND hwnd, int x, int y);
// The screen at a point: the visible top-level windows blended bottom to top over a black desktop.
COLORREF ScreenPixel(int x, int y);

}  // namespace headless
}  // namespace ui
