/*
 * Paints text by reducing glyphs, background and underlines to rectangles, cutting each to a clip
 * area and blending a colour into it. DrawTextLayout narrows the clip list and calls DrawTextRun
 * for each line, which places the glyphs and drives a Painter. The Painter does no bounds checks:
 * ClipAreas keeps the clip areas inside the surface, and each area is intersected with one of them
 * before it is blended. Within a clip area the order is background, glyphs, then lines, since
 * later paint covers earlier.
 */
#include "platform/gdi/TextRender.h"

#include <algorithm>
#include <vector>

namespace gdi {
namespace {

// Half-open: right and bottom are the first column and row outside. Intersecting two areas that do
// not meet gives right <= left or bottom <= top, which Empty reports.
struct Area {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};

Area Intersect(const Area& a, const Area& b) {
    return Area{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

Area FromRect(const RECT& r) {
    return Area{r.left, r.top, r.right, r.bottom};
}

// Adding 127 before the division rounds to the nearest value: dst 200, src 100, alpha 64 gives
// 44727 / 255 = 175. Alpha 0 returns dst and 255 returns src exactly; alpha must not exceed 255,
// or the unsigned subtraction wraps.
inline std::uint8_t Mix(std::uint8_t dst, std::uint8_t src, unsigned alpha) {
    return static_cast<std::uint8_t>((dst * (255u - alpha) + src * alpha + 127u) / 255u);
}

// Blends the text colour into one area of the target, weighted by a coverage mask whose top-left pixel lies
// at (maskX, maskY) in surface coordinates; a null mask means full coverage (fills and lines).
class Painter {
public:
    Painter(const PixelView& target, COLORREF colour) : m_target(target) { SetColour(colour); }

    void SetColour(COLORREF colour) {
        m_blue = GetBValue(colour);
        m_green = GetGValue(colour);
        m_red = GetRValue(colour);
    }

    // The area must already lie inside the surface and, when there is a mask, inside the mask's
    // rectangle, because the row pointers are computed from it unchecked.
    void Blend(const Area& area, const std::uint8_t* mask, int maskStride, int maskX, int maskY) {
        if (area.Empty()) return;
        switch (m_target.bpp) {
            case 32:
                BlendDirect<4>(area, mask, maskStride, maskX, maskY);
                break;
            case 24:
                BlendDirect<3>(area, mask, maskStride, maskX, maskY);
                break;
            default:
                BlendConverted(area, mask, maskStride, maskX, maskY);
                break;
        }
    }

private:
    // Pixels are stored blue, green, red. Only these three bytes are written, so with a 4-byte
    // step the fourth keeps its value.
    template <int Bytes>
    void BlendDirect(const Area& area, const std::uint8_t* mask, int maskStride, int maskX, int maskY) {
        const int count = area.right - area.left;
        for (int y = area.top; y < area.bottom; ++y) {
            std::uint8_t* p = m_target.Row(y) + static_cast<std::ptrdiff_t>(area.left) * Bytes;
            if (mask == nullptr) {
                for (int i = 0; i < count; ++i, p += Bytes) {
                    p[0] = m_blue, p[1] = m_green, p[2] = m_red;
                }
                continue;
            }
            // Finds the mask byte for the row's first pixel, as clipping may have cut off the
            // mask's left or top. For a mask at (10, 20) with stride 8, pixel (12, 23) is byte 3 *
            // 8 + 2 = 26.
            const std::uint8_t* cover =
                mask + static_cast<std::ptrdiff_t>(y - maskY) * maskStride + (area.left - maskX);
            for (int i = 0; i < count; ++i, p += Bytes) {
                const unsigned a = cover[i];
                if (a == 0) continue;
                if (a == 255) {
                    p[0] = m_blue, p[1] = m_green, p[2] = m_red;
                } else {
                    p[0] = Mix(p[0], m_blue, a), p[1] = Mix(p[1], m_green, a), p[2] = Mix(p[2], m_red, a);
                }
            }
        }
    }

    // Each row is loaded as 32-bit pixels, mixed and stored back, so this code needs no knowledge
    // of the target's pixel format. The top byte of each loaded pixel is passed through unchanged.
    void BlendConverted(const Area& area, const std::uint8_t* mask, int maskStride, int maskX, int maskY) {
        const int count = area.right - area.left;
        m_scratch.resize(static_cast<std::size_t>(count));
        for (int y = area.top; y < area.bottom; ++y) {
            LoadRow(m_target, area.left, y, count, m_scratch.data());
            const std::uint8_t* cover =
                mask == nullptr
                    ? nullptr
                    : mask + static_cast<std::ptrdiff_t>(y - maskY) * maskStride + (area.left - maskX);
            for (int i = 0; i < count; ++i) {
                const unsigned a = cover == nullptr ? 255u : cover[i];
                const std::uint32_t px = m_scratch[static_cast<std::size_t>(i)];
                const std::uint32_t blue = Mix(static_cast<std::uint8_t>(px), m_blue, a);
                const std::uint32_t green = Mix(static_cast<std::uint8_t>(px >> 8), m_green, a);
                const std::uint32_t red = Mix(static_cast<std::uint8_t>(px >> 16), m_red, a);
                m_scratch[static_cast<std::size_t>(i)] =
                    (px & 0xFF000000u) | (red << 16) | (green << 8) | blue;
            }
            StoreRow(m_target, area.left, y, count, m_scratch.data());
        }
    }

    // Held by reference, so the view must outlive the painter.
    const PixelView& m_target;
    std::uint8_t m_blue = 0;
    std::uint8_t m_green = 0;
    std::uint8_t m_red = 0;
    // One row of converted pixels, kept between calls so that the glyphs of a run reuse its
    // memory.
    std::vector<std::uint32_t> m_scratch;
};

// Cuts the rectangles to the surface and drops the empty ones, which keeps later writes inside the
// pixel memory. An empty result means there is nothing to draw.
std::vector<Area> ClipAreas(const PixelView& target, const RECT* rects, std::size_t count) {
    const Area bounds{0, 0, target.width, target.height};
    std::vector<Area> areas;
    if (target.Empty()) return areas;
    if (rects == nullptr) {
        areas.push_back(bounds);
        return areas;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Area area = Intersect(FromRect(rects[i]), bounds);
        if (!area.Empty()) areas.push_back(area);
    }
    return areas;
}

}  // namespace

int DrawTextRun(const PixelView& target, const FontInstance& font, std::wstring_view text,
                const TextRunStyle& style) {
    std::vector<PlacedGlyph> glyphs;
    const int width = font.PlaceRun(text, style.tabWidth, &glyphs);
    const std::vector<Area> clips = ClipAreas(target, style.clipRects, style.clipCount);
    // The advance width is returned even when everything is clipped away, so glyphs are placed
    // before this test.
    if (clips.empty()) return width;

    const TEXTMETRICW& metrics = font.Metrics();
    const int x0 = style.origin.x;
    const int baseline = style.origin.y + metrics.tmAscent;
    const Area cell{x0, style.origin.y, x0 + width, style.origin.y + metrics.tmHeight};

    // Lines under or through the text: the font's own, and the prefix character's underline.
    std::vector<Area> lines;
    // Only top and bottom matter here; the font's underline and the prefix underline supply their
    // own left and right.
    const Area underline{0, baseline + font.UnderlineOffset(), 0,
                         baseline + font.UnderlineOffset() + font.UnderlineThickness()};
    if (metrics.tmUnderlined != 0)
        lines.push_back(Area{cell.left, underline.top, cell.right, underline.bottom});
    if (metrics.tmStruckOut != 0) {
        // The strike-out offset counts upwards from the baseline, the underline offset downwards.
        const int top = baseline - font.StrikeOutOffset();
        lines.push_back(Area{cell.left, top, cell.right, top + font.StrikeOutThickness()});
    }
    // The index refers to the text but is used on the glyph list, hence the range check; it also
    // rejects -1.
    if (style.prefixIndex >= 0 && static_cast<std::size_t>(style.prefixIndex) < glyphs.size()) {
        const PlacedGlyph& g = glyphs[static_cast<std::size_t>(style.prefixIndex)];
        lines.push_back(Area{x0 + g.x, underline.top, x0 + g.x + g.mask->advance, underline.bottom});
    }

    Painter painter(target, style.backColor);
    for (const Area& clip : clips) {
        // The background covers the cell only, while glyphs are limited by the clip alone, so
        // parts reaching outside the cell are still drawn. Clip areas must not overlap: a partly
        // covered edge pixel would be blended twice and come out too strong.
        if (style.opaque) {
            painter.SetColour(style.backColor);
            painter.Blend(Intersect(cell, clip), nullptr, 0, 0, 0);
        }
        painter.SetColour(style.textColor);
        for (const PlacedGlyph& g : glyphs) {
            const GlyphMask& mask = *g.mask;
            if (mask.width == 0 || mask.height == 0) continue;
            const int left = x0 + g.x + mask.left;
            // mask.top is the distance from the baseline up to the mask's first row: origin y 10,
            // ascent 12 and mask.top 9 put that row at 10 + 12 - 9 = 13.
            const int top = baseline - mask.top;
            const Area area = Intersect(Area{left, top, left + mask.width, top + mask.height}, clip);
            painter.Blend(area, mask.coverage.data(), mask.width, left, top);
        }
        for (const Area& line : lines) painter.Blend(Intersect(line, clip), nullptr, 0, 0, 0);
    }
    return width;
}

void DrawTextLayout(const PixelView& target, const FontInstance& font, const TextLayout& layout,
                    const TextRunStyle& style) {
    if (!layout.draw) return;
    std::vector<RECT> clips;
    const RECT* clipRects = style.clipRects;
    std::size_t clipCount = style.clipCount;
    if (layout.clip) {
        // A null clip list means the whole surface, so one rectangle stands in for it and can be
        // intersected with the layout's.
        const RECT surface{0, 0, target.width, target.height};
        const RECT* from = style.clipRects != nullptr ? style.clipRects : &surface;
        const std::size_t count = style.clipRects != nullptr ? style.clipCount : 1;
        for (std::size_t i = 0; i < count; ++i) {
            const Area area = Intersect(FromRect(from[i]), FromRect(layout.clipRect));
            if (!area.Empty()) clips.push_back(RECT{area.left, area.top, area.right, area.bottom});
        }
        clipRects = clips.data();
        clipCount = clips.size();
        // Needed because data() of an empty vector may be null, which DrawTextRun would take as
        // permission to draw on the whole surface.
        if (clips.empty()) return;
    }
    for (const LayoutLine& line : layout.lines) {
        TextRunStyle lineStyle = style;
        lineStyle.origin = POINT{line.x, line.y};
        lineStyle.clipRects = clipRects;
        lineStyle.clipCount = clipCount;
        lineStyle.tabWidth = layout.tabWidth;
        lineStyle.prefixIndex = line.prefixIndex;
        DrawTextRun(target, font, line.text, lineStyle);
    }
}

}  // namespace gdi
