#include "platform/gdi/TextHook.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/gdi/Painter.h"

namespace gdi {

namespace {
std::mutex g_engineMutex;
TextEngine g_engine;

TextEngine Engine() {
    std::lock_guard lock(g_engineMutex);
    return g_engine;
}
}  // namespace

void SetTextEngine(const TextEngine& engine) {
    std::lock_guard lock(g_engineMutex);
    g_engine = engine;
}

void BlendCoverage(HDC hdc, int x, int y, const std::uint8_t* coverage, int width, int height, int stride,
                   COLORREF color) {
    auto dc = FindDc(hdc);
    PaintTarget t;
    if (!dc || coverage == nullptr || width <= 0 || height <= 0 || !PaintTarget::From(*dc, t)) return;
    const POINT d = ToDevice(dc->State(), x, y);
    const std::uint32_t ink = t.mono ? MonoOf(ColorToPixel(color)) : ColorToPixel(color & 0xFFFFFF);
    std::uint32_t* row = Scratch(0, static_cast<std::size_t>(width));
    for (const RECT& c : t.clip->Rects()) {
        const int x0 = std::max<int>(c.left, d.x), x1 = std::min<int>(c.right, d.x + width);
        const int y0 = std::max<int>(c.top, d.y), y1 = std::min<int>(c.bottom, d.y + height);
        if (x0 >= x1 || y0 >= y1) continue;
        const int n = x1 - x0;
        for (int yy = y0; yy < y1; ++yy) {
            const std::uint8_t* cov = coverage + static_cast<std::ptrdiff_t>(yy - d.y) * stride + (x0 - d.x);
            LoadRow(t.view, x0 + t.ox, yy + t.oy, n, row);
            for (int i = 0; i < n; ++i) {
                const std::uint32_t a = cov[i];
                if (a == 0) continue;
                std::uint32_t out = 0;
                for (int sh = 0; sh < 24; sh += 8) {
                    const std::uint32_t s = (ink >> sh) & 0xFF, dd = (row[i] >> sh) & 0xFF;
                    out |= ((s * a + dd * (255 - a) + 127) / 255) << sh;
                }
                row[i] = t.mono ? MonoOf(out) : out;
            }
            StoreRow(t.view, x0 + t.ox, yy + t.oy, n, row);
        }
    }
}

}  // namespace gdi

using namespace gdi;

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
    const TextEngine e = Engine();
    // FIXME: without a registered font engine text is not drawn; the engine registers at start-up.
    if (e.textOut == nullptr) return FindDc(hdc) ? TRUE : FALSE;
    return e.textOut(hdc, x, y, text, count);
}

int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    const TextEngine e = Engine();
    if (e.drawText == nullptr) {
        if (rect != nullptr && (format & DT_CALCRECT)) rect->right = rect->left, rect->bottom = rect->top;
        return 0;
    }
    return e.drawText(hdc, text, count, rect, format);
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size) {
    const TextEngine e = Engine();
    if (e.textExtent == nullptr) {
        if (size == nullptr || !FindDc(hdc)) return FALSE;
        *size = SIZE{};
        return TRUE;
    }
    return e.textExtent(hdc, text, count, size);
}
