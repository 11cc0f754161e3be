#include "modules/GradeView/GradeView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include "modules/common/ModuleExport.h"
#include "platform/gdiplus/Gdiplus.h"

using namespace Gdiplus;

namespace gradeview {

namespace {

// Texts longer than this are cut: no lyric line comes near it, and it bounds the work of a bad pointer's
// text.
constexpr std::size_t kMaxTextUnits = 1024;
// Ink may spill this far past the outlined path's bounds (anti-aliasing); the copied box allows for it.
constexpr int kBoxMargin = 2;
constexpr REAL kOutlineWidth = 3.0f;

std::wstring FromUtf16(const char16_t* text) {
    std::wstring out;
    if (!text) return out;
    for (std::size_t i = 0; i < kMaxTextUnits && text[i]; ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < kMaxTextUnits && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        out.push_back(static_cast<wchar_t>(c));
    }
    return out;
}

std::wstring RoleLabel(int part) {
    switch (part) {
        case 1:
            return L"男：";
        case 2:
            return L"女：";
        case 3:
            return L"合：";
        default:
            return {};
    }
}

bool SameSize(const GradeImage* a, const GradeImage* b) {
    return a->width == b->width && a->height == b->height;
}

// Copies the source into the target; both were checked.
void CopySource(const GradeImage* source, GradeImage* target) {
    if (source->pixels != target->pixels)
        std::memmove(target->pixels, source->pixels, static_cast<std::size_t>(target->byteSize));
}

// One text row, laid out in top-down picture coordinates: its outline path and where the ink lies.
struct TextRow {
    GraphicsPath path;
    RectF ink;  // the glyphs' bounds
};

// Draws into a box of a bottom-up 24-bit picture: the box's pixels go into a scratch bitmap, are drawn over
// in picture coordinates and come back. Pixels outside the box are never written.
class BoxPainter {
public:
    BoxPainter(GradeImage* image, const Rect& box) : m_image(image), m_box(box) {}

    // False when the box misses the picture.
    template <typename Draw>
    bool Paint(Draw&& draw) {
        const int left = std::max(0, m_box.X);
        const int top = std::max(0, m_box.Y);
        const int right = std::min(m_image->width, m_box.X + m_box.Width);
        const int bottom = std::min(m_image->height, m_box.Y + m_box.Height);
        if (left >= right || top >= bottom) return false;
        const int w = right - left;
        const int h = bottom - top;
        Bitmap bitmap(w, h, PixelFormat32bppRGB);
        BitmapData data;
        const Rect whole(0, 0, w, h);
        if (bitmap.LockBits(&whole, ImageLockModeWrite, PixelFormat32bppRGB, &data) != Ok) return false;
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* from = Row(top + y) + static_cast<std::size_t>(left) * 3;
            auto* to = static_cast<std::uint8_t*>(data.Scan0) + static_cast<std::size_t>(y) * data.Stride;
            for (int x = 0; x < w; ++x) {
                to[x * 4 + 0] = from[x * 3 + 0];
                to[x * 4 + 1] = from[x * 3 + 1];
                to[x * 4 + 2] = from[x * 3 + 2];
                to[x * 4 + 3] = 0xFF;
            }
        }
        bitmap.UnlockBits(&data);
        {
            Graphics g(&bitmap);
            g.SetSmoothingMode(SmoothingModeAntiAlias);
            g.TranslateTransform(static_cast<REAL>(-left), static_cast<REAL>(-top));
            draw(g);
        }
        if (bitmap.LockBits(&whole, ImageLockModeRead, PixelFormat32bppRGB, &data) != Ok) return false;
        for (int y = 0; y < h; ++y) {
            std::uint8_t* to = Row(top + y) + static_cast<std::size_t>(left) * 3;
            const auto* from =
                static_cast<const std::uint8_t*>(data.Scan0) + static_cast<std::size_t>(y) * data.Stride;
            for (int x = 0; x < w; ++x) {
                to[x * 3 + 0] = from[x * 4 + 0];
                to[x * 3 + 1] = from[x * 4 + 1];
                to[x * 3 + 2] = from[x * 4 + 2];
            }
        }
        bitmap.UnlockBits(&data);
        return true;
    }

private:
    // Row y counted from the top; the picture's rows are stored bottom-up.
    std::uint8_t* Row(int y) const {
        return m_image->pixels + static_cast<std::size_t>(m_image->height - 1 - y) * m_image->width * 3;
    }

    GradeImage* m_image;
    Rect m_box;
};

class LyricPainter {
public:
    LyricPainter(const Style& style, GradeImage* target)
        : m_style(style),
          m_target(target),
          m_family(style.face.c_str()),
          m_fontStyle(style.bold ? FontStyleBold : FontStyleRegular) {}

    // Row heights and positions: the lower row ends style.top pixels above the bottom, the upper one sits on
    // it.
    REAL RowHeight() const { return std::round(static_cast<REAL>(m_style.size) * 1.4f); }
    REAL LowerTop() const { return static_cast<REAL>(m_target->height - m_style.top) - RowHeight(); }
    REAL UpperTop() const { return LowerTop() - RowHeight(); }

    // The vector layer's text paths lose glyphs that lie far from the origin, so each character is outlined
    // at the origin on its own and moved to where the whole line's layout puts it.
    std::unique_ptr<TextRow> Layout(const std::wstring& text, REAL rowTop) const {
        auto row = std::make_unique<TextRow>();
        const FontFamily* family = m_family.IsAvailable() ? &m_family : FontFamily::GenericSansSerif();
        const REAL size = static_cast<REAL>(m_style.size);
        const Font font(family, size, m_fontStyle, UnitPixel);
        StringFormat format(*StringFormat::GenericTypographic());
        format.SetFormatFlags(format.GetFormatFlags() | StringFormatFlagsMeasureTrailingSpaces);
        Bitmap scratch(1, 1, PixelFormat32bppRGB);
        Graphics measure(&scratch);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == L' ') continue;
            RectF before;
            if (i > 0)
                measure.MeasureString(text.c_str(), static_cast<INT>(i), &font, PointF(0, 0), &format,
                                      &before);
            GraphicsPath glyph;
            glyph.AddString(text.c_str() + i, 1, family, m_fontStyle, size, PointF(0, 0), &format);
            Matrix place;
            place.Translate(before.Width, rowTop);
            glyph.Transform(&place);
            row->path.AddPath(&glyph, FALSE);
        }
        row->path.GetBounds(&row->ink);
        return row;
    }

    // Moves a row sideways so that its ink starts at x.
    static void MoveTo(TextRow& row, REAL x) {
        Matrix shift;
        shift.Translate(x - row.ink.X, 0);
        row.path.Transform(&shift);
        row.ink.X = x;
    }

    // The row in the sung colours left of ink.X + progress x ink.Width and in the text colours right of it.
    void Draw(const TextRow& row, double progress) const {
        if (row.ink.Width <= 0 || row.ink.Height <= 0) return;
        // The split falls on a pixel edge, since clipping is pixel-exact; a whole line sung (or not yet sung)
        // takes the box's edge, so no edge pixel of the other colour is left.
        const REAL splitAt = std::round(row.ink.X + static_cast<REAL>(progress) * row.ink.Width);
        const int pad = static_cast<int>(std::ceil(kOutlineWidth)) + kBoxMargin;
        const Rect box(static_cast<int>(std::floor(row.ink.X)) - pad,
                       static_cast<int>(std::floor(row.ink.Y)) - pad,
                       static_cast<int>(std::ceil(row.ink.Width)) + 2 * pad + 1,
                       static_cast<int>(std::ceil(row.ink.Height)) + 2 * pad + 1);
        BoxPainter(m_target, box).Paint([&](Graphics& g) {
            const RectF all(static_cast<REAL>(box.X), static_cast<REAL>(box.Y), static_cast<REAL>(box.Width),
                            static_cast<REAL>(box.Height));
            const REAL split = progress >= 1 ? all.X + all.Width : (progress <= 0 ? all.X : splitAt);
            if (split > all.X) {
                g.SetClip(RectF(all.X, all.Y, split - all.X, all.Height));
                Fill(g, row.path, m_style.sungColor, m_style.sungBorderColor);
            }
            if (split < all.X + all.Width) {
                g.SetClip(RectF(split, all.Y, all.X + all.Width - split, all.Height));
                Fill(g, row.path, m_style.textColor, m_style.borderColor);
            }
        });
    }

    int Width() const { return m_target->width; }

private:
    static void Fill(Graphics& g, const GraphicsPath& path, std::uint32_t fill, std::uint32_t border) {
        if ((border >> 24) != 0) {
            Pen pen(Color(static_cast<ARGB>(border)), kOutlineWidth);
            pen.SetLineJoin(LineJoinRound);
            g.DrawPath(&pen, &path);
        }
        SolidBrush brush(Color(static_cast<ARGB>(fill)));
        g.FillPath(&brush, &path);
    }

    const Style& m_style;
    GradeImage* m_target;
    FontFamily m_family;
    INT m_fontStyle;
};

double ClampProgress(double progress) {
    if (!(progress > 0)) return 0;  // NaN too
    return std::min(progress, 1.0);
}

// A line with its role label before it, as one row.
std::wstring Labelled(const std::wstring& label, const char16_t* text) {
    return label + FromUtf16(text);
}

}  // namespace

bool ValidImage(const GradeImage* image) {
    if (!image || !image->pixels || image->width <= 0 || image->height <= 0) return false;
    const std::int64_t bytes = static_cast<std::int64_t>(image->width) * image->height * 3;
    return bytes == image->byteSize;
}

int GradeView::Init() {
    return 0;
}

int GradeView::SetPitchData(const SongGradeData* data) {
    m_pitchData = data;
    return 0;
}

int GradeView::DrawScoreView(const LineGradeRecord*, const GradeImage*, GradeImage*, int) {
    return -1;
}

int GradeView::DrawResult(const SongGradeRecord*, const GradeImage*, GradeImage*, int, double, int,
                          const char16_t*, int) {
    return -1;
}

int GradeView::DrawSongInfo(const char16_t*, const char16_t*, const char16_t*, const GradeImage*, GradeImage*,
                            int) {
    return -1;
}

int GradeView::DrawSingleLineLyric(const char16_t* line, const char16_t* next, int lineMode, int index,
                                   int hasNext, double progress, const GradeImage* source, GradeImage* target,
                                   int part, int nextPart) {
    if (!ValidImage(source) || !ValidImage(target) || !SameSize(source, target)) return -1;
    try {
        CopySource(source, target);
        LyricPainter painter(m_style, target);
        const REAL width = static_cast<REAL>(painter.Width());
        if (lineMode != 2) {
            auto row = painter.Layout(Labelled(RoleLabel(part), line), painter.LowerTop());
            LyricPainter::MoveTo(*row, std::round((width - row->ink.Width) / 2));
            painter.Draw(*row, ClampProgress(progress));
            return 0;
        }
        // The even-indexed line keeps the upper row at the left, the odd one the lower row at the right; the
        // next line waits in the other row, unsung.
        const bool currentAbove = index % 2 == 0;
        const REAL edge = std::round(width / 20);
        auto place = [&](const std::wstring& text, bool above, double share) {
            auto row = painter.Layout(text, above ? painter.UpperTop() : painter.LowerTop());
            LyricPainter::MoveTo(*row, above ? edge : std::round(width - edge - row->ink.Width));
            painter.Draw(*row, share);
        };
        place(Labelled(RoleLabel(part), line), currentAbove, ClampProgress(progress));
        if (hasNext && next) place(Labelled(RoleLabel(nextPart), next), !currentAbove, 0);
        return 0;
    } catch (...) {
        return -1;
    }
}

int GradeView::DrawDoubleLineLyric(const char16_t* text1, const char16_t* text2, int, double progress1,
                                   double progress2, const GradeImage* source, GradeImage* target,
                                   const char16_t* label1, const char16_t* label2, int part1, int part2) {
    if (!ValidImage(source) || !ValidImage(target) || !SameSize(source, target)) return -1;
    try {
        CopySource(source, target);
        LyricPainter painter(m_style, target);
        const REAL width = static_cast<REAL>(painter.Width());
        const REAL edge = std::round(width / 20);
        auto label = [](const char16_t* given, int part) {
            return given && given[0] ? FromUtf16(given) + L"：" : RoleLabel(part);
        };
        auto upper = painter.Layout(Labelled(label(label1, part1), text1), painter.UpperTop());
        LyricPainter::MoveTo(*upper, edge);
        painter.Draw(*upper, ClampProgress(progress1));
        auto lower = painter.Layout(Labelled(label(label2, part2), text2), painter.LowerTop());
        LyricPainter::MoveTo(*lower, std::round(width - edge - lower->ink.Width));
        painter.Draw(*lower, ClampProgress(progress2));
        return 0;
    } catch (...) {
        return -1;
    }
}

int GradeView::SetStyle(const char16_t* face, int size, std::uint32_t textColor, std::uint32_t sungColor,
                        int top, int bold, std::uint32_t borderColor, std::uint32_t sungBorderColor) {
    // Sizes and distances a frame cannot hold are refused; the style stays as it was.
    if (size < 6 || size > 400 || top < 0 || top > 8192) return -1;
    try {
        Style style;
        style.face = FromUtf16(face);
        if (style.face.empty()) style.face = m_style.face;
        style.size = size;
        style.textColor = textColor;
        style.sungColor = sungColor;
        style.top = top;
        style.bold = bold != 0;
        style.borderColor = borderColor;
        style.sungBorderColor = sungBorderColor;
        m_style = std::move(style);
        return 0;
    } catch (...) {
        return -1;
    }
}

int GradeView::DrawCountdown(int seconds, const GradeImage* source, GradeImage* target) {
    if (!ValidImage(source) || !ValidImage(target) || !SameSize(source, target)) return -1;
    try {
        CopySource(source, target);
        if (seconds <= 0) return 0;
        LyricPainter painter(m_style, target);
        auto row = painter.Layout(std::to_wstring(seconds), painter.UpperTop() - painter.RowHeight());
        LyricPainter::MoveTo(*row, std::round((static_cast<REAL>(painter.Width()) - row->ink.Width) / 2));
        painter.Draw(*row, 1.0);
        return 0;
    } catch (...) {
        return -1;
    }
}

void GradeView::SetScoreFactor(int owner, float score) {
    if (owner == 1 && std::isfinite(score)) m_ownerFactor.store(score);
}

int GradeView::GetScore(int* score) {
    if (!score) return -1;
    double mean = 0;
    {
        std::lock_guard<std::mutex> lock(m_scoreLock);
        if (m_rowsDrawn > 0) mean = m_rowScoreSum / m_rowsDrawn;
    }
    const double total = std::clamp(mean + m_ownerFactor.load(), 0.0, 100.0);
    *score = static_cast<int>(std::lround(total));
    return 0;
}

void GradeView::Release() {
    delete this;
}

}  // namespace gradeview

namespace {
ULONG_PTR g_gdiplusToken = 0;
}

VEXA_MODULE_EXPORT void InitGradeViewDll() {
    if (g_gdiplusToken) return;
    GdiplusStartupInput input;
    if (GdiplusStartup(&g_gdiplusToken, &input, nullptr) != Ok) g_gdiplusToken = 0;
}

VEXA_MODULE_EXPORT void UnInitGradeViewDll() {
    if (!g_gdiplusToken) return;
    GdiplusShutdown(g_gdiplusToken);
    g_gdiplusToken = 0;
}

VEXA_MODULE_EXPORT IGradeView* CreateGradeViewObject() {
    try {
        return new gradeview::GradeView();
    } catch (...) {
        return nullptr;
    }
}
