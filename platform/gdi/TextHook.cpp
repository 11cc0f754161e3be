#include "platform/gdi/TextHook.h"

#include <algorithm>
#include <mutex>

#include <cwchar>
#include <string_view>
#include <vector>

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/Painter.h"
#include "platform/gdi/TextRender.h"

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

namespace gdi {
namespace {

// The DC's font, paint target and clip rectangles in surface coordinates, for one text call.
struct DcText {
    std::shared_ptr<DcObject> dc;
    std::shared_ptr<const FontInstance> font;
    PaintTarget t;
    bool visible = false;
    std::vector<RECT> clip;

    explicit DcText(HDC hdc) : dc(FindDc(hdc)) {
        if (!dc) return;
        const DcState& s = dc->State();
        font = GetFont(s.font ? s.font->logFont : LOGFONTW{});
        visible = PaintTarget::From(*dc, t);
        if (!visible) return;
        for (RECT r : t.clip->Rects()) {
            r.left += t.ox, r.right += t.ox, r.top += t.oy, r.bottom += t.oy;
            clip.push_back(r);
        }
    }
    // Logical to surface coordinates.
    POINT ToSurface(int x, int y) const {
        const POINT d = ToDevice(dc->State(), x, y);
        return POINT{d.x + t.ox, d.y + t.oy};
    }
    TextRunStyle Style() const {
        const DcState& s = dc->State();
        TextRunStyle style;
        style.textColor = s.textColor;
        style.opaque = s.bkMode == OPAQUE;
        style.backColor = s.bkColor;
        style.clipRects = clip.data();
        style.clipCount = clip.size();
        return style;
    }
};

std::wstring_view TextOf(LPCWSTR text, int count) {
    if (text == nullptr) return {};
    return count < 0 ? std::wstring_view(text) : std::wstring_view(text, static_cast<std::size_t>(count));
}

BOOL BuiltInTextOut(HDC hdc, int x, int y, LPCWSTR text, int count) {
    DcText d(hdc);
    if (!d.dc || !d.font) return FALSE;
    if (!d.visible || count <= 0 || text == nullptr) return TRUE;
    TextRunStyle style = d.Style();
    style.origin = d.ToSurface(x, y);
    DrawTextRun(d.t.view, *d.font, TextOf(text, count), style);
    return TRUE;
}

int BuiltInDrawText(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    DcText d(hdc);
    if (!d.dc || !d.font || text == nullptr || rect == nullptr) return 0;
    const TextLayout layout = LayoutText(TextOf(text, count), *rect, format, *d.font);
    if (format & DT_CALCRECT) {
        *rect = layout.bounds;
        return layout.height;
    }
    if (!d.visible) return layout.height;
    // The layout is in logical coordinates; draw it shifted onto the surface.
    const POINT shift = d.ToSurface(0, 0);
    TextLayout placed = layout;
    for (LayoutLine& line : placed.lines) line.x += shift.x, line.y += shift.y;
    placed.clipRect.left += shift.x, placed.clipRect.right += shift.x;
    placed.clipRect.top += shift.y, placed.clipRect.bottom += shift.y;
    placed.bounds.left += shift.x, placed.bounds.right += shift.x;
    placed.bounds.top += shift.y, placed.bounds.bottom += shift.y;
    DrawTextLayout(d.t.view, *d.font, placed, d.Style());
    return layout.height;
}

BOOL BuiltInTextExtent(HDC hdc, LPCWSTR text, int count, SIZE* size) {
    DcText d(hdc);
    if (!d.dc || !d.font || size == nullptr || count < 0) return FALSE;
    *size = d.font->MeasureText(TextOf(text, count));
    return TRUE;
}

}  // namespace
}  // namespace gdi

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
    const TextEngine e = Engine();
    return e.textOut != nullptr ? e.textOut(hdc, x, y, text, count) : BuiltInTextOut(hdc, x, y, text, count);
}

int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    const TextEngine e = Engine();
    return e.drawText != nullptr ? e.drawText(hdc, text, count, rect, format)
                                 : BuiltInDrawText(hdc, text, count, rect, format);
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size) {
    const TextEngine e = Engine();
    return e.textExtent != nullptr ? e.textExtent(hdc, text, count, size)
                                   : BuiltInTextExtent(hdc, text, count, size);
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics) {
    if (metrics == nullptr) return FALSE;
    auto dc = FindDc(hdc);
    if (!dc) return FALSE;
    const DcState& s = dc->State();
    const auto font = GetFont(s.font ? s.font->logFont : LOGFONTW{});
    if (!font) return FALSE;
    *metrics = font->Metrics();
    return TRUE;
}
