#include "audioui/DrawTestSongStatic.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CPaintDC.h"

using namespace Gdiplus;

namespace {

constexpr wchar_t kSlogan[] = L"美声美色，畅享视听新体验！";
constexpr int kSloganLength = 10;
constexpr REAL kFontSize = 24;
constexpr REAL kPenWidth = 2;
const Color kUnsung(255, 0, 0, 255);
const Color kSung(255, 255, 255, 0);
const Color kOutline(128, 0, 0, 0);
const Color kSungOutline(128, 255, 0, 0);

// A line of text as a path, with the box its layout measures.
struct TextPath {
    GraphicsPath path;
    RectF box;
};

const FontFamily* LyricFamily() {
    static const FontFamily heiti(L"黑体");
    return heiti.IsAvailable() ? &heiti : FontFamily::GenericSansSerif();
}

// The path's text layer loses glyphs far from the origin, so every character is outlined at the origin and
// moved to where the whole line's layout puts it.
std::unique_ptr<TextPath> MakeTextPath(const CString& text, REAL x, REAL y) {
    auto out = std::make_unique<TextPath>();
    const FontFamily* family = LyricFamily();
    const Font font(family, kFontSize, FontStyleBold, UnitPixel);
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
        glyph.AddString(chars + i, 1, family, FontStyleBold, kFontSize, PointF(0, 0), &format);
        Matrix place;
        place.Translate(x + before.Width, y);
        glyph.Transform(&place);
        out->path.AddPath(&glyph, FALSE);
    }
    out->box = RectF(x, y, whole.Width, whole.Height);
    return out;
}

void Move(TextPath& text, REAL dx, REAL dy) {
    Matrix shift;
    shift.Translate(dx, dy);
    text.path.Transform(&shift);
    text.box.X += dx;
    text.box.Y += dy;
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

        if (m_idle || m_data.empty()) {
            const CString slogan = CString(kSlogan).Left(kSloganLength);
            auto first = MakeTextPath(slogan, 10, 0);
            Move(*first, 0, middle - first->box.Height);
            RectF bounds;
            first->path.GetBounds(&bounds);
            // The sung share of the slogan is always 0: all of it is drawn in the unsung colours.
            const REAL sungWidth = std::floor(bounds.Width * m_sloganFill);
            DrawClipped(g, first->path, RectF(bounds.X, bounds.Y, sungWidth, bounds.Height), sungOutline,
                        sung);
            DrawClipped(g, first->path,
                        RectF(bounds.X + sungWidth, bounds.Y, bounds.Width - sungWidth, bounds.Height),
                        outline, unsung);
            // The second copy ends at the right edge: the shift counts the copy's lead of 10 pixels and its
            // outline with its width, so that no part of it falls outside the control.
            const REAL layoutWidth = bounds.X + bounds.Width + kPenWidth;
            const REAL shiftX = static_cast<REAL>(std::max(0, static_cast<int>(w - layoutWidth)));
            const REAL shiftY = static_cast<REAL>(h / 2 + 2);
            Move(*first, shiftX, shiftY);
            DrawClipped(g, first->path,
                        RectF(shiftX, middle + 2, layoutWidth, static_cast<REAL>(h) - middle - 2), outline,
                        unsung);
        } else {
            auto upper = MakeTextPath(m_upperText, 10, 0);
            Move(*upper, 0, middle - upper->box.Height);
            auto lower = MakeTextPath(m_lowerText, 0, 0);
            Move(*lower, static_cast<REAL>(w) - lower->box.Width, middle + lower->box.Height / 2 - 10);

            const bool lowerActive = m_lineIndex % 2 != 0;
            TextPath& active = lowerActive ? *lower : *upper;
            TextPath& other = lowerActive ? *upper : *lower;
            const REAL lead = lowerActive ? 5.0f : 0.0f;
            const RectF activeRect(active.box.X - lead, active.box.Y - lead, active.box.Width + 5,
                                   active.box.Height + 5);
            const REAL split = static_cast<REAL>(static_cast<int>(m_progress * activeRect.Width));
            DrawClipped(g, active.path, RectF(activeRect.X, activeRect.Y, split, activeRect.Height),
                        sungOutline, sung);
            DrawClipped(
                g, active.path,
                RectF(activeRect.X + split, activeRect.Y, activeRect.Width - split, activeRect.Height),
                outline, unsung);
            const REAL widen = lowerActive ? 10.0f : 0.0f;
            const RectF otherRect(other.box.X, other.box.Y, other.box.Width + 5 + widen,
                                  other.box.Height + 5);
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
