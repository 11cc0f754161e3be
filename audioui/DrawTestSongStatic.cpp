#include "audioui/DrawTestSongStatic.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CPaintDC.h"

using namespace Gdiplus;

namespace {

// The idle display shows the slogan over both lines, split after its comma as the two karaoke lines are
// (its first ten characters alone ended in the middle of a word).
constexpr wchar_t kSloganUpper[] = L"美声美色，";
constexpr wchar_t kSloganLower[] = L"畅享视听新体验！";
constexpr REAL kFontSize = 24;
// Text that does not fit at kFontSize is made smaller, down to this size.
constexpr REAL kSmallestFontSize = 8;
constexpr REAL kPenWidth = 2;
// The upper line and the slogan's first copy start this far from the left edge.
constexpr REAL kLead = 10;
// Ink, its outline included, keeps this far inside the control's edges, so that no line is cut. Pixels are
// centred on whole coordinates: ink that ends at w - 1 still covers half of the last column.
constexpr REAL kEdge = 2;
const Color kUnsung(255, 0, 0, 255);
const Color kSung(255, 255, 255, 0);
const Color kOutline(128, 0, 0, 0);
const Color kSungOutline(128, 255, 0, 0);

// A line of text as a path, with the box its layout measures and the area its ink covers once outlined.
struct TextPath {
    GraphicsPath path;
    RectF box;
    RectF ink;
};

const FontFamily* LyricFamily() {
    static const FontFamily heiti(L"黑体");
    return heiti.IsAvailable() ? &heiti : FontFamily::GenericSansSerif();
}

// The path's text layer loses glyphs far from the origin, so every character is outlined at the origin and
// moved to where the whole line's layout puts it.
std::unique_ptr<TextPath> MakeTextPath(const CString& text, REAL x, REAL y, REAL size) {
    auto out = std::make_unique<TextPath>();
    const FontFamily* family = LyricFamily();
    const Font font(family, size, FontStyleBold, UnitPixel);
    StringFormat format(*StringFormat::GenericTypographic());
    format.SetFormatFlags(format.GetFormatFlags() | StringFormatFlagsMeasureTrailingSpaces);
    Bitmap scratch(1, 1, PixelFormat32bppRGB);
    Graphics measure(&scratch);
    const int length = text.GetLength();
    const wchar_t* chars = text.GetString();
    RectF whole;
    measure.MeasureString(chars, length, &font, PointF(0, 0), &format, &whole);
    if (whole.Height <= 0) {
        RectF probe;
        measure.MeasureString(L"A", 1, &font, PointF(0, 0), &format, &probe);
        whole.Height = probe.Height;
    }
    for (int i = 0; i < length; ++i) {
        if (chars[i] == L' ') continue;
        RectF before;
        if (i > 0) measure.MeasureString(chars, i, &font, PointF(0, 0), &format, &before);
        GraphicsPath glyph;
        glyph.AddString(chars + i, 1, family, FontStyleBold, size, PointF(0, 0), &format);
        Matrix place;
        place.Translate(x + before.Width, y);
        glyph.Transform(&place);
        out->path.AddPath(&glyph, FALSE);
    }
    out->box = RectF(x, y, whole.Width, whole.Height);
    out->path.GetBounds(&out->ink);
    if (out->ink.IsEmptyArea()) {
        out->ink = RectF(x, y, 0, 0);
    } else {
        // The pen's stroke lies half outside the outline.
        out->ink.Inflate(kPenWidth / 2, kPenWidth / 2);
    }
    return out;
}

// The text at kFontSize, or as much smaller as it takes for its ink to be at most room wide and high: a
// long lyric line or the slogan in a narrow display is shown whole rather than cut at the edge.
std::unique_ptr<TextPath> MakeFittedPath(const CString& text, REAL x, REAL y, const SizeF& room) {
    auto out = MakeTextPath(text, x, y, kFontSize);
    if (out->ink.Width <= room.Width && out->ink.Height <= room.Height) return out;
    REAL scale = 1;
    if (out->ink.Width > 0) scale = std::min(scale, room.Width / out->ink.Width);
    if (out->ink.Height > 0) scale = std::min(scale, room.Height / out->ink.Height);
    // The ink does not shrink in exact proportion (the outline keeps its width): step down until it fits.
    for (REAL size = std::floor(kFontSize * scale); size >= kSmallestFontSize; size -= 1) {
        out = MakeTextPath(text, x, y, size);
        if (out->ink.Width <= room.Width && out->ink.Height <= room.Height) break;
    }
    return out;
}

void Move(TextPath& text, REAL dx, REAL dy) {
    Matrix shift;
    shift.Translate(dx, dy);
    text.path.Transform(&shift);
    text.box.Offset(dx, dy);
    text.ink.Offset(dx, dy);
}

// The smallest rectangle that holds both.
RectF Union(const RectF& a, const RectF& b) {
    const REAL left = std::min(a.X, b.X), top = std::min(a.Y, b.Y);
    return RectF(left, top, std::max(a.GetRight(), b.GetRight()) - left,
                 std::max(a.GetBottom(), b.GetBottom()) - top);
}

// Strokes and fills the path inside the clip rectangle only.
void DrawClipped(Graphics& g, const GraphicsPath& path, const RectF& clip, const Pen& pen,
                 const Brush& brush) {
    if (clip.Width <= 0 || clip.Height <= 0) return;
    g.SetClip(clip);
    g.DrawPath(&pen, &path);
    g.FillPath(&brush, &path);
    g.ResetClip();
}

}  // namespace

CDrawTestSongStatic::CDrawTestSongStatic() : m_data(kDataSize, 0) {}

CDrawTestSongStatic::~CDrawTestSongStatic() {
    if (m_hWnd != nullptr) DestroyWindow();
}

void CDrawTestSongStatic::SetLines(const CString& current, const CString& next, int index, int nextLine,
                                   float progress) {
    m_lineIndex = index;
    m_nextLine = nextLine;
    m_progress = progress > 1.0f ? 1.0f : progress;
    if (index % 2 != 0) {
        m_upperText = next;
        m_lowerText = current;
    } else {
        m_upperText = current;
        m_lowerText = next;
    }
    if (m_hWnd != nullptr) Invalidate(FALSE);
}

void CDrawTestSongStatic::SetIdle(bool idle) {
    m_idle = idle;
    if (m_hWnd != nullptr) Invalidate(FALSE);
}

void CDrawTestSongStatic::SetData(const BYTE* data) {
    if (data != nullptr) std::copy(data, data + kDataSize, m_data.begin());
}

BOOL CDrawTestSongStatic::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CDrawTestSongStatic::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    if (w <= 0 || h <= 0) return;

    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, w, h);
    CBitmap* oldBitmap = mem.SelectObject(&bitmap);
    m_lastSplitX = -1;
    m_lastActiveRect.SetRectEmpty();
    // The anti-aliased fill below covers the edge pixels by half only; the plain fill under it keeps them
    // white.
    mem.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    {
        Graphics g(mem.m_hDC);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.SetTextRenderingHint(TextRenderingHintAntiAlias);
        const RectF all(0, 0, static_cast<REAL>(w), static_cast<REAL>(h));
        LinearGradientBrush background(all, Color(255, 255, 255, 255), Color(255, 255, 255, 255),
                                       LinearGradientModeVertical);
        g.FillRectangle(&background, all);

        const SolidBrush unsung(kUnsung);
        const SolidBrush sung(kSung);
        Pen outline(kOutline, kPenWidth);
        Pen sungOutline(kSungOutline, kPenWidth);
        outline.SetLineJoin(LineJoinRound);
        sungOutline.SetLineJoin(LineJoinRound);
        const REAL middle = static_cast<REAL>(h / 2);

        const REAL width = static_cast<REAL>(w), height = static_cast<REAL>(h);
        // Each line has half of the display, less the edge.
        const SizeF half(width - 2 * kEdge, std::max<REAL>(1, middle - kEdge));
        if (m_idle || m_data.empty()) {
            auto first = MakeFittedPath(kSloganUpper, kLead, 0, SizeF(width - kLead - kEdge, half.Height));
            // Its bottom at the middle, and its top no higher than the edge.
            Move(*first, 0, std::max(middle - first->box.Height, kEdge - first->ink.Y));
            const RectF bounds = first->ink;
            // The sung share of the slogan is always 0: all of it is drawn in the unsung colours.
            const REAL sungWidth = std::floor(bounds.Width * m_sloganFill);
            DrawClipped(g, first->path, RectF(bounds.X, bounds.Y, sungWidth, bounds.Height), sungOutline,
                        sung);
            DrawClipped(g, first->path,
                        RectF(bounds.X + sungWidth, bounds.Y, bounds.Width - sungWidth, bounds.Height),
                        outline, unsung);
            // The rest ends at the right edge and lies in the lower half, inside the control.
            auto second = MakeFittedPath(kSloganLower, 0, 0, half);
            Move(*second, std::floor(width - kEdge - second->ink.GetRight()),
                 std::min(middle + 2 - second->ink.Y + kEdge, height - kEdge - second->ink.GetBottom()));
            const REAL top = std::min(middle + 2, second->ink.Y);
            DrawClipped(g, second->path, RectF(second->ink.X, top, second->ink.Width, height - top), outline,
                        unsung);
        } else {
            auto upper = MakeFittedPath(m_upperText, kLead, 0, SizeF(width - kLead - kEdge, half.Height));
            Move(*upper, 0, std::max(middle - upper->box.Height, kEdge - upper->ink.Y));
            // The lower line is right-aligned, its top a little below the middle and its bottom inside the
            // control.
            auto lower = MakeFittedPath(m_lowerText, 0, 0, half);
            Move(*lower, width - kEdge - lower->ink.GetRight(),
                 std::min(middle + lower->box.Height / 2 - 10, height - kEdge - lower->ink.GetBottom()));

            const bool lowerActive = m_lineIndex % 2 != 0;
            TextPath& active = lowerActive ? *lower : *upper;
            TextPath& other = lowerActive ? *upper : *lower;
            const REAL lead = lowerActive ? 5.0f : 0.0f;
            const RectF activeArea = Union(active.box, active.ink);
            const RectF activeRect(activeArea.X - lead, activeArea.Y - lead, activeArea.Width + 5,
                                   activeArea.Height + 5);
            const REAL split = static_cast<REAL>(static_cast<int>(m_progress * activeRect.Width));
            DrawClipped(g, active.path, RectF(activeRect.X, activeRect.Y, split, activeRect.Height),
                        sungOutline, sung);
            DrawClipped(
                g, active.path,
                RectF(activeRect.X + split, activeRect.Y, activeRect.Width - split, activeRect.Height),
                outline, unsung);
            const REAL widen = lowerActive ? 10.0f : 0.0f;
            const RectF otherArea = Union(other.box, other.ink);
            const RectF otherRect(otherArea.X, otherArea.Y, otherArea.Width + 5 + widen,
                                  otherArea.Height + 5);
            DrawClipped(g, other.path, otherRect, outline, unsung);

            m_lastSplitX = static_cast<int>(std::floor(activeRect.X + split));
            m_lastActiveRect =
                CRect(static_cast<int>(std::floor(activeRect.X)), static_cast<int>(std::floor(activeRect.Y)),
                      static_cast<int>(std::ceil(activeRect.X + activeRect.Width)),
                      static_cast<int>(std::ceil(activeRect.Y + activeRect.Height)));
        }
    }
    dc.BitBlt(0, 0, w, h, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(oldBitmap);
}
