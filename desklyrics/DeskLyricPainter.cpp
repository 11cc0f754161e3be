/*
 * Paints lyrics, song details and scoring graphics into two off-screen bitmaps of equal size.
 * Buffer 1 is the picture that CopyPicture hands out, with text in the unsung colours; buffer 0
 * holds the same line in the sung colours, and singing progress is shown by copying a growing
 * strip of buffer 0 over buffer 1. A draw method measures its text, places it in rows, has
 * BuildBrushes fit the gradients to those rows and then paints if the repaint flag is set.
 * CreateFonts and ResetBackBuffers have to run first, because measuring needs both a font and
 * buffer 1.
 */
#include "desklyrics/DeskLyricPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/base/TextConv.h"

namespace desklyrics {

using Gdiplus::Color;

namespace {

// Equal end colours with blend off are what MakeBrush looks for to choose a plain solid brush.
GradientColours Solid(Color c) {
    return {c, c, false, c};
}
GradientColours Ramp(Color a, Color b) {
    return {a, b, false, a};
}
// The middle colour is reached at half the text's height; a Ramp fills that field too, but with
// blend off it is not read.
GradientColours Blend(Color a, Color mid, Color b) {
    return {a, b, true, mid};
}

const std::array<ColourTemplate, kColourTemplateCount> kTemplates = {{
    {Solid({255, 255, 0}), Solid({255, 255, 255})},
    {Blend({124, 233, 241}, {255, 255, 255}, {0, 255, 255}), Ramp({56, 137, 252}, {203, 250, 250})},
    {Ramp({255, 128, 0}, {200, 0, 0}), Ramp({255, 255, 64}, {255, 128, 0})},
    {Blend({214, 126, 0}, {255, 255, 20}, {214, 126, 0}),
     Blend({0, 189, 189}, {128, 255, 255}, {0, 189, 189})},
    {Blend({255, 102, 179}, {255, 255, 128}, {255, 102, 179}),
     Blend({85, 9, 117}, {255, 150, 255}, {85, 9, 117})},
    {Blend({255, 255, 255}, {0, 255, 255}, {230, 230, 230}), Ramp({210, 210, 210}, {0, 0, 0})},
    {Blend({255, 255, 255}, {128, 255, 0}, {255, 255, 0}), Ramp({128, 255, 0}, {0, 80, 0})},
    {Blend({255, 255, 185}, {255, 255, 50}, {174, 174, 0}),
     Blend({255, 155, 205}, {255, 40, 148}, {191, 0, 96})},
    {Ramp({100, 210, 255}, {30, 113, 225}), Ramp({255, 255, 255}, {150, 150, 150})},
}};

const Color kOutline(64, 64, 64);

}  // namespace

// The word's text is taken by its length and need not end in a null; a null pointer or a length of
// 0 or less gives an empty string.
std::wstring WordText(const GradeWord& word) {
    if (word.text == nullptr || word.length <= 0) return std::wstring();
    return text::Utf16ToWide(std::u16string_view(word.text, static_cast<std::size_t>(word.length)));
}

// Runs clockwise: top edge, right half circle, bottom edge, left half circle. The half circles
// need a width of at least h, so a narrower bar is widened: w = 4 and h = 10 gives a full circle
// 10 across, reaching past the width asked for.
void AddCapsule(Gdiplus::GraphicsPath& path, float x, float y, float w, float h) {
    const float wide = std::max(w, h);
    path.AddLine(x + h / 2, y, x + wide - h / 2, y);
    path.AddArc(Gdiplus::RectF(x + wide - h, y, h, h), 270, 180);
    path.AddLine(x + wide - h / 2, y + h, x + h / 2, y + h);
    path.AddArc(Gdiplus::RectF(x, y, h, h), 90, 180);
    path.CloseFigure();
}

// An index outside the table, such as -1, gives template 0, so the returned reference is valid for
// every input.
const ColourTemplate& GetColourTemplate(int index) {
    return kTemplates[(index >= 0 && index < kColourTemplateCount) ? index : 0];
}

CDeskLyricPainter::CDeskLyricPainter() : m_framePen(Color(155, 100, 100, 100), 1.0f) {
    // Until the first draw the brushes hold template 0's solid colours.
    const ColourTemplate& t = kTemplates[0];
    m_sung1 = std::make_unique<Gdiplus::SolidBrush>(t.sung.from);
    m_sung2 = std::make_unique<Gdiplus::SolidBrush>(t.sung.from);
    m_unsung1 = std::make_unique<Gdiplus::SolidBrush>(t.unsung.from);
    m_unsung2 = std::make_unique<Gdiplus::SolidBrush>(t.unsung.from);
    m_outline = std::make_unique<Gdiplus::SolidBrush>(kOutline);
}

CDeskLyricPainter::~CDeskLyricPainter() = default;

// Only the pointers are kept and the painter does not delete the images, so they must stay alive
// while it may draw them. A null image simply draws no icon.
void CDeskLyricPainter::SetLockImages(Gdiplus::Image* idle, Gdiplus::Image* hot) {
    m_lockIdle = idle;
    m_lockHot = hot;
}

void CDeskLyricPainter::CreateFonts(float height, const std::wstring& face, int style) {
    m_mainFont.reset();
    m_smallFont.reset();
    // The fitted fonts are stored by size alone, so those made for the old face or style must go.
    m_fittedFonts.clear();
    m_fontStyle = style;
    m_face = face;
    m_fontSize = (2.0f - (m_doubleLine ? 1.0f : 0.0f)) * height * 0.35f;
    m_barHeight = m_fontSize * 0.15f;
    m_mainFont = std::make_unique<Gdiplus::Font>(m_face.c_str(), m_fontSize, style, Gdiplus::UnitPixel);
    m_smallFont =
        std::make_unique<Gdiplus::Font>(m_face.c_str(), m_fontSize * 0.4f, style, Gdiplus::UnitPixel);
}

// The order matters: the Graphics object draws on the DC and goes first, and the bitmap has to be
// selected out before it can be deleted. Clearing the fields makes a second call harmless and lets
// Reset use this to undo a half-made buffer.
void CDeskBuffer::Free() {
    m_graphics.reset();
    if (m_dc != nullptr) {
        SelectObject(m_dc, m_oldBitmap);
        DeleteDC(m_dc);
    }
    if (m_bitmap != nullptr) DeleteObject(m_bitmap);
    m_dc = nullptr;
    m_bitmap = nullptr;
    m_oldBitmap = nullptr;
    m_bits = nullptr;
    m_width = 0;
    m_height = 0;
}

// Drops the old picture before anything else, so a failure leaves the buffer empty with a null
// Graphics, not with its former content. A width or height of 0 or less counts as a failure.
bool CDeskBuffer::Reset(int width, int height) {
    Free();
    if (width <= 0 || height <= 0) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up
    info.bmiHeader.biPlanes = 1;
    // With 32 bits a pixel the rows have no padding, which lets Pixel step from row to row by the
    // width alone.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_dc = CreateCompatibleDC(nullptr);
    m_bitmap = m_dc != nullptr ? CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (m_dc == nullptr || m_bitmap == nullptr) {
        Free();
        return false;
    }
    m_bits = static_cast<std::uint32_t*>(bits);
    m_width = width;
    m_height = height;
    m_oldBitmap = SelectObject(m_dc, m_bitmap);
    m_graphics = std::make_unique<Gdiplus::Graphics>(m_dc);
    m_graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    m_graphics->SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    // Starts fully transparent: alpha is 0 everywhere until something is painted.
    m_graphics->Clear(Color(0, 255, 255, 255));
    return true;
}

// Takes y from the top, while the bitmap's first row in memory is the bottom one: at height 100, y
// = 0 reads row 99. Outside the picture, or without a bitmap, the result is 0.
std::uint32_t CDeskBuffer::Pixel(int x, int y) const {
    if (m_bits == nullptr || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    return m_bits[static_cast<std::size_t>(m_height - 1 - y) * static_cast<std::size_t>(m_width) +
                  static_cast<std::size_t>(x)];
}

// Makes both buffers anew, so their pictures are lost and the text has to be painted again.
// Negative sizes become 0, which makes Reset fail. The second buffer is still tried after the
// first fails, and both get the same size because strips are copied between them at equal
// coordinates.
bool CDeskLyricPainter::ResetBackBuffers(int width, int height) {
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    bool ok = true;
    for (CDeskBuffer& b : m_buffers)
        if (!b.Reset(m_width, m_height)) ok = false;
    return ok;
}

std::uint32_t CDeskLyricPainter::Pixel(int buffer, int x, int y) const {
    if (buffer < 0 || buffer > 1) return 0;
    return m_buffers[static_cast<std::size_t>(buffer)].Pixel(x, y);
}

// Replaces the colour's own alpha with the painter's, so the whole text fades together; the value
// is cut to eight bits.
Color CDeskLyricPainter::WithAlpha(const Color& c) const {
    return Color(static_cast<BYTE>(m_alpha), c.GetR(), c.GetG(), c.GetB());
}

// The gradient runs straight down from y to y + h, the top and bottom of the visible text. It is
// tied to window coordinates, not to the text, which is why a row with another height needs a new
// brush.
std::unique_ptr<Gdiplus::Brush> CDeskLyricPainter::MakeBrush(const GradientColours& colours, float y,
                                                             float h) const {
    if (colours.from == colours.to && !colours.blend)
        return std::make_unique<Gdiplus::SolidBrush>(WithAlpha(colours.from));
    auto brush = std::make_unique<Gdiplus::LinearGradientBrush>(
        Gdiplus::PointF(0, y), Gdiplus::PointF(0, y + h), WithAlpha(colours.from), WithAlpha(colours.to));
    // These three stops take the place of the two end colours given above; GDI+ requires the first
    // position to be 0 and the last to be 1.
    if (colours.blend) {
        const Color stops[3] = {WithAlpha(colours.from), WithAlpha(colours.mid), WithAlpha(colours.to)};
        const Gdiplus::REAL positions[3] = {0.0f, 0.5f, 1.0f};
        brush->SetInterpolationColors(stops, positions, 3);
    }
    return brush;
}

// Brushes 1 belong to the first row given and brushes 2 to the second. Callers with a single row
// pass 0 for the second and draw with brushes 1 only. The result is 1 while m_dirty is set, which
// may come from a rebuild in an earlier draw.
int CDeskLyricPainter::BuildBrushes(float y1, float y2, float h1, float h2) {
    const BrushKey& k = m_brushKey;
    // Heights are compared with those of the last build, so 30.0 to 30.8 keeps the brushes and
    // 31.5 replaces them. The y values are not compared; the rows' places follow from m_height and
    // the text heights, which are.
    const bool stale = !k.built || std::fabs(k.h1 - h1) > 1.0f || std::fabs(k.h2 - h2) > 1.0f ||
                       k.colourTemplate != m_template || k.height != m_height || k.alpha != m_alpha;
    if (stale) {
        const ColourTemplate& t = GetColourTemplate(m_template);
        m_sung1 = MakeBrush(t.sung, y1, h1);
        m_unsung1 = MakeBrush(t.unsung, y1, h1);
        m_sung2 = MakeBrush(t.sung, y2, h2);
        m_unsung2 = MakeBrush(t.unsung, y2, h2);
        m_outline = std::make_unique<Gdiplus::SolidBrush>(WithAlpha(kOutline));
        m_brushKey = BrushKey{true, h1, h2, m_template, m_height, m_alpha};
        ++m_brushBuilds;
        m_dirty = true;
    }
    return m_dirty ? 1 : 0;
}

// The index follows the array: sung and unsung of row 1, sung and unsung of row 2, then the
// outline. A gradient is reported by the first of its end colours. False leaves the caller's
// colour untouched.
bool CDeskLyricPainter::BrushColour(int brush, Gdiplus::Color* colour) const {
    const Gdiplus::Brush* brushes[kBrushCount] = {m_sung1.get(), m_unsung1.get(), m_sung2.get(),
                                                  m_unsung2.get(), m_outline.get()};
    if (brush < 0 || brush >= kBrushCount || brushes[brush] == nullptr || colour == nullptr) return false;
    if (const auto* solid = dynamic_cast<const Gdiplus::SolidBrush*>(brushes[brush])) {
        *colour = solid->Value();
        return true;
    }
    if (const auto* ramp = dynamic_cast<const Gdiplus::LinearGradientBrush*>(brushes[brush])) {
        Gdiplus::Color ends[2];
        if (ramp->GetLinearColors(ends) != Gdiplus::Ok) return false;
        *colour = ends[0];
        return true;
    }
    return false;
}

// Combines two measurements: left and width come from the text layout, top and height from the
// bounds of the glyph outlines. Rows are thus centred on the visible ink and not on the font's
// line box. Without a font or buffer 1 the default box is returned.
TextBox CDeskLyricPainter::MeasureText(const std::wstring& text, const Gdiplus::Font* font) const {
    TextBox box;
    if (font == nullptr || m_buffers[1].Graphics() == nullptr) return box;
    const INT length = static_cast<INT>(text.size());
    Gdiplus::RectF measured;
    m_buffers[1].Graphics()->MeasureString(text.c_str(), length, font, Gdiplus::PointF(0, 0), &measured);
    Gdiplus::GraphicsPath path;
    const Gdiplus::FontFamily family(m_face.c_str());
    // GetSize is in pixels because the fonts are made with UnitPixel, so the path has the same
    // scale as the drawn text.
    path.AddString(text.c_str(), length, &family, m_fontStyle, font->GetSize(), Gdiplus::PointF(0, 0),
                   nullptr);
    Gdiplus::RectF ink;
    path.GetBounds(&ink);
    box.measuredLeft = measured.X;
    box.w = measured.Width;
    box.inkTop = ink.Y;
    box.h = ink.Height;
    return box;
}

// Returns the main font when the text fits, otherwise a smaller one, with box measured for the
// font returned. The painter owns the font, and the pointer holds only until CreateFonts runs
// again.
const Gdiplus::Font* CDeskLyricPainter::FittedFont(const std::wstring& text, TextBox& box) {
    const Gdiplus::Font* font = m_mainFont.get();
    box = MeasureText(text, font);
    const float room = Clip().Width;
    if (font == nullptr || box.w <= room || box.w <= 0 || room <= 0) return font;
    // The measured width does not shrink in exact proportion: step down until it fits.
    constexpr int kSmallestSize = 6;
    // Starts from the proportional size: 60 pixels with room 578 and width 1156 starts at 30. Each
    // size tried stays in m_fittedFonts, so later draws of long text need not create it again.
    for (int size = static_cast<int>(m_fontSize * room / box.w); size >= kSmallestSize; --size) {
        std::unique_ptr<Gdiplus::Font>& fitted = m_fittedFonts[size];
        if (!fitted)
            fitted = std::make_unique<Gdiplus::Font>(m_face.c_str(), static_cast<float>(size), m_fontStyle,
                                                     Gdiplus::UnitPixel);
        font = fitted.get();
        box = MeasureText(text, font);
        if (box.w <= room) break;
    }
    return font;
}

// Leaves 5 pixels free on the left and right: a width of 588 gives 578 starting at x = 5.
Gdiplus::RectF CDeskLyricPainter::Clip() const {
    return Gdiplus::RectF(5.0f, 0.0f, static_cast<float>(m_width - 10), static_cast<float>(m_height));
}

// With 578 pixels of room, text 178 wide starts at 205. Text wider than the room starts at the
// left margin, so its beginning stays visible and only the end is cut; RightX does the same.
float CDeskLyricPainter::CentredX(float w) const {
    const Gdiplus::RectF c = Clip();
    return std::max(c.X, c.X + (c.Width - w) / 2);
}
float CDeskLyricPainter::RightX(float w) const {
    const Gdiplus::RectF c = Clip();
    return std::max(c.X, c.X + c.Width - w);
}
float CDeskLyricPainter::MiddleY(float h) const {
    const Gdiplus::RectF c = Clip();
    return c.Y + std::max(0.0f, (c.Height - h) / 2);
}
// The factors 1.2 here and 0.8 in LowerRowY move the two rows towards each other. At height 100
// with text 30 high, the upper row starts at 12 instead of 10 and the lower at 58 instead of 60.
float CDeskLyricPainter::UpperRowY(float h) const {
    const Gdiplus::RectF c = Clip();
    const float half = c.Height * 0.5f;
    return c.Y + std::max(0.0f, (half - h) * 0.5f) * 1.2f;
}
float CDeskLyricPainter::LowerRowY(float h) const {
    const Gdiplus::RectF c = Clip();
    const float half = c.Height * 0.5f;
    return c.Y + half + std::max(0.0f, (half - h) * 0.5f) * 0.8f;
}

void CDeskLyricPainter::DrawOutlinedText(Gdiplus::Graphics& g, const TextBox& box, const std::wstring& text,
                                         const Gdiplus::Font* font, const Gdiplus::Brush* fill,
                                         const Gdiplus::Brush* outline) {
    if (font == nullptr) return;
    g.SetClip(Clip());
    // DrawString places the layout box, so its offsets are taken off to bring the ink's top to
    // box.y: with inkTop 8 and y 12 the origin is at 4.
    const Gdiplus::PointF origin(box.x - box.measuredLeft, box.y - box.inkTop);
    static constexpr float kOffsets[8][2] = {{1, 0},   {-1, 0}, {0, 1},  {0, -1},
                                             {-1, -1}, {1, 1},  {1, -1}, {-1, 1}};
    const INT length = static_cast<INT>(text.size());
    // The outline is the text drawn eight times, one pixel off in each direction; the fill must
    // come last or these copies would cover it.
    for (const auto& o : kOffsets)
        g.DrawString(text.c_str(), length, font, Gdiplus::PointF(origin.X + o[0], origin.Y + o[1]), outline);
    g.DrawString(text.c_str(), length, font, origin, fill);
    g.ResetClip();
}

// Draws nothing in states other than idle and hot. The icon sits 5 pixels from the right edge and
// 1 from the top: at width 588, one 20 wide starts at x = 563.
void CDeskLyricPainter::DrawLockIcon(Gdiplus::Graphics& g) {
    Gdiplus::Image* image = m_lockIconState == kLockIconIdle  ? m_lockIdle
                            : m_lockIconState == kLockIconHot ? m_lockHot
                                                              : nullptr;
    if (image == nullptr) return;
    const INT w = static_cast<INT>(image->GetWidth());
    const INT h = static_cast<INT>(image->GetHeight());
    g.DrawImage(image, m_width - w - 5, 1, w, h);
}

// Clear overwrites the pixels, alpha included, instead of blending, so this has to run before the
// text or it would wipe it out. A locked window gets no visible panel, just the icon.
void CDeskLyricPainter::DrawHoverBackground(Gdiplus::Graphics& g) {
    g.SetClip(Gdiplus::Rect(0, 0, m_width - 1, m_height - 1));
    if (!m_locked) {
        // The panel keeps its own faint alpha whatever the text's alpha.
        g.Clear(Color(50, 28, 28, 28));
        g.DrawRectangle(&m_framePen, 0, 0, m_width - 2, m_height - 2);
    } else {
        g.Clear(Color(0, 28, 28, 28));
        DrawLockIcon(g);
    }
    g.ResetClip();
}

// Buffer 0 needs the panel too when a strip of it will be copied into buffer 1; otherwise the sung
// part would show a hole in the panel.
void CDeskLyricPainter::HoverPanel(bool bothBuffers) {
    if (!m_hover) return;
    if (bothBuffers && m_buffers[0].Graphics()) DrawHoverBackground(*m_buffers[0].Graphics());
    if (m_buffers[1].Graphics()) DrawHoverBackground(*m_buffers[1].Graphics());
}

void CDeskLyricPainter::ResetForRepaint(bool& repaint) {
    repaint = true;
    ResetBackBuffers(m_width, m_height);
}

std::wstring CDeskLyricPainter::SourceNote(int source) {
    switch (source) {
        case 0:
            return L"该歌词来自于QOVI乐库";
        case 1:
            return L"该歌词来自于互联网";
        // Any other value is treated as a local lyric: the callers only pass 0, 1 and 2.
        default:
            return L"该歌词来自于本地添加";
    }
}

// Paints buffer 1 only, as plain text has no sung part. repaint goes both ways: new brushes clear
// the buffers and set it for the caller, because antialiased text drawn over its older copy would
// grow heavier.
void CDeskLyricPainter::DrawPlainText(const std::wstring& text, bool& repaint) {
    TextBox box;
    const Gdiplus::Font* font = FittedFont(text, box);
    box.x = CentredX(box.w);
    box.y = MiddleY(box.h);
    if (BuildBrushes(box.y, 0, box.h, 0) != 0) {
        m_dirty = false;
        ResetForRepaint(repaint);
    }
    // Checked after the possible reset, since making the buffers again can fail.
    if (!repaint || !m_buffers[1].Graphics()) return;
    HoverPanel(false);
    DrawOutlinedText(*m_buffers[1].Graphics(), box, text, font, m_unsung1.get(), m_outline.get());
}

// The picture depends on the time left before the first line. With firstLineTime 20, title and
// singer show until 13 and then the first line; in two-line mode the source note stands above it
// until 16, when up to three countdown dots take its place.
void CDeskLyricPainter::DrawSongInfo(float time, float firstLineTime, float countdownUnit, int source,
                                     const std::wstring& title, const std::wstring& singer,
                                     const std::wstring& firstLine, bool& repaint) {
    // Cleared at the start, so the phases without dots leave 0 behind.
    m_lastDots = 0;
    if (!m_buffers[0].Graphics() || !m_buffers[1].Graphics()) return;
    Gdiplus::Graphics& g1 = *m_buffers[0].Graphics();
    Gdiplus::Graphics& g2 = *m_buffers[1].Graphics();
    const Gdiplus::RectF clip = Clip();
    const float f = firstLineTime;
    if (f <= time + 7) {
        if (time + 7 < f + 0.1f) ResetForRepaint(repaint);
        TextBox line;
        const Gdiplus::Font* lineFont = FittedFont(firstLine, line);
        if (!m_doubleLine) {
            line.x = CentredX(line.w);
            line.y = MiddleY(line.h);
            BuildBrushes(line.y, 0, line.h, 0);
            if (repaint) {
                HoverPanel(true);
                DrawOutlinedText(g1, line, firstLine, lineFont, m_sung1.get(), m_outline.get());
                DrawOutlinedText(g2, line, firstLine, lineFont, m_unsung1.get(), m_outline.get());
            }
            return;
        }
        const std::wstring note = SourceNote(source);
        TextBox noteBox;
        const Gdiplus::Font* noteFont = FittedFont(note, noteBox);
        noteBox.x = clip.X;
        noteBox.y = UpperRowY(noteBox.h);
        line.x = RightX(line.w);
        line.y = LowerRowY(line.h);
        // The note's row takes brushes 1 and the first line's row brushes 2; the dots later reuse
        // brushes 1 because they stand where the note was.
        BuildBrushes(noteBox.y, line.y, noteBox.h, line.h);
        if (f <= time + 4) {
            if (time + 4 < f + 0.1f) ResetForRepaint(repaint);
            if (repaint) {
                HoverPanel(true);
                DrawOutlinedText(g1, line, firstLine, lineFont, m_sung2.get(), m_outline.get());
                DrawOutlinedText(g2, line, firstLine, lineFont, m_unsung2.get(), m_outline.get());
            }
            // The note gives way to the countdown: a strip of the same row is stretched over its left part.
            const int w = m_width;
            // This runs on each call, even without a repaint, and so also wipes the dots of the
            // call before; that lets their number go down.
            StretchBlt(m_buffers[1].Dc(), 5, 0, static_cast<int>(w * 0.75), m_height / 2, m_buffers[1].Dc(),
                       static_cast<int>(w * 0.75), 0, static_cast<int>(w * 0.2), m_height / 2, SRCCOPY);
            // One dot for each full unit left: 2.5 seconds with a unit of 1 gives 2. A unit of 0
            // or less gives none, and the max below covers a time already past the first line.
            const int count =
                countdownUnit > 0 ? std::min(3, static_cast<int>((f - time) / countdownUnit)) : 0;
            m_lastDots = std::max(0, count);
            const float h = noteBox.h;
            // A dot is three quarters of the row height with an eighth left above it: a height of
            // 40 gives dots 30 across, 5 down and 33 apart.
            const int d = static_cast<int>(h * 0.75f);
            int x = static_cast<int>(noteBox.x + h * 0.2f);
            const int y = static_cast<int>(noteBox.y + h * 0.125f);
            Gdiplus::Pen pen(m_outline.get(), 1.0f);
            for (int i = 0; i < m_lastDots; ++i) {
                g2.FillEllipse(m_unsung1.get(), x, y, d, d);
                g2.DrawEllipse(&pen, x, y, d, d);
                x += static_cast<int>(d * 1.1);
            }
        } else if (repaint) {
            HoverPanel(true);
            DrawOutlinedText(g2, noteBox, note, noteFont, m_unsung1.get(), m_outline.get());
            DrawOutlinedText(g1, line, firstLine, lineFont, m_sung2.get(), m_outline.get());
            DrawOutlinedText(g2, line, firstLine, lineFont, m_unsung2.get(), m_outline.get());
        }
        return;
    }
    TextBox t;
    TextBox s;
    const Gdiplus::Font* titleFont = FittedFont(title, t);
    const Gdiplus::Font* singerFont = FittedFont(singer, s);
    if (!m_doubleLine) {
        // Title and singer stand side by side as one centred group, with a fifth of the title's
        // width between them. With 578 pixels of room and widths 200 and 98, the title starts at
        // 125 and the singer at 365.
        t.x = std::max(clip.X, clip.X + (clip.Width - 1.2f * t.w - s.w) / 2);
        s.x = std::trunc(t.x + 1.2f * t.w);
        t.y = MiddleY(t.h);
        s.y = MiddleY(s.h);
    } else {
        t.x = CentredX(t.w);
        t.y = UpperRowY(t.h);
        s.x = CentredX(s.w);
        s.y = LowerRowY(s.h);
    }
    BuildBrushes(t.y, s.y, t.h, s.h);
    if (!repaint) return;
    HoverPanel(false);
    DrawOutlinedText(g2, t, title, titleFont, m_unsung1.get(), m_outline.get());
    DrawOutlinedText(g2, s, singer, singerFont, m_unsung2.get(), m_outline.get());
}

// Draws only the empty shapes, each as a dark line with a lighter one a pixel further out;
// DrawSungBars fills in what was sung. The pens borrow the current brushes, so BuildBrushes should
// have run for this layout.
void CDeskLyricPainter::DrawPitchBars(const std::vector<Gdiplus::RectF>& bars) {
    if (!m_buffers[1].Graphics()) return;
    Gdiplus::Graphics& g = *m_buffers[1].Graphics();
    g.SetClip(Clip());
    const Gdiplus::Pen outline(m_outline.get(), 1.5f);
    const Gdiplus::Pen edge(m_unsung1.get(), 2.0f);
    for (const Gdiplus::RectF& b : bars) {
        Gdiplus::GraphicsPath inner;
        AddCapsule(inner, b.X, b.Y, b.Width, b.Height);
        g.DrawPath(&outline, &inner);
        Gdiplus::GraphicsPath outer;
        AddCapsule(outer, b.X - 1, b.Y - 1, b.Width + 2, b.Height + 2);
        g.DrawPath(&edge, &outer);
    }
    g.ResetClip();
}

void CDeskLyricPainter::DrawSungBars(const std::vector<Gdiplus::RectF>& sung, float ballX, float ballY,
                                     float ballSize) {
    if (m_buffers[1].Graphics() != nullptr)
        DrawSungBars(*m_buffers[1].Graphics(), sung, ballX, ballY, ballSize);
}

// Works on whatever surface the caller passes, so moving parts can go on a copy from CopyPicture
// while buffer 1 stays as it is.
void CDeskLyricPainter::DrawSungBars(Gdiplus::Graphics& g, const std::vector<Gdiplus::RectF>& sung,
                                     float ballX, float ballY, float ballSize) {
    g.SetClip(Clip());
    const Gdiplus::Pen outline(m_outline.get(), 1.0f);
    for (const Gdiplus::RectF& b : sung) {
        // AddCapsule would widen such a short piece to a full circle and show more than was sung,
        // so it waits until it is wider than it is high.
        if (b.Width <= b.Height) continue;
        Gdiplus::GraphicsPath path;
        AddCapsule(path, b.X, b.Y, b.Width, b.Height);
        g.FillPath(m_sung1.get(), &path);
        g.DrawPath(&outline, &path);
    }
    // The ball comes after the bars to lie on top of them; ballX and ballY are its top left
    // corner, not its centre.
    g.FillEllipse(m_sung1.get(), ballX, ballY, ballSize, ballSize);
    g.DrawEllipse(&outline, ballX, ballY, ballSize, ballSize);
    g.ResetClip();
}

void CDeskLyricPainter::DrawLeadInBall(Gdiplus::Graphics& g, float x, float y, float diameter) {
    const Gdiplus::Pen outline(m_outline.get(), 1.0f);
    g.FillEllipse(m_sung1.get(), x, y, diameter, diameter);
    g.DrawEllipse(&outline, x, y, diameter, diameter);
}

float CDeskLyricPainter::DrawRowScore(int score, int counter, float x, float y) {
    if (m_buffers[1].Graphics() == nullptr) return 0;
    return DrawRowScore(*m_buffers[1].Graphics(), score, counter, x, y);
}

// Returns the left edge used. The score ends 50 pixels before x, but starts no further left than
// 5: x = 200 with a score 40 wide gives 110. Its colours are fixed and do not follow the template
// or m_alpha.
float CDeskLyricPainter::DrawRowScore(Gdiplus::Graphics& g, int score, int counter, float x, float y) {
    const std::wstring text = std::to_wstring(score);
    // Fades as the counter rises: 0 gives 255, 100 gives 155, 254 gives 1 and 255 starts again at
    // 255. Adding 255 before the second remainder keeps negative counters in range.
    const BYTE alpha = static_cast<BYTE>(255 - ((counter % 255) + 255) % 255);
    const float size = m_fontSize * 0.6f;
    const Gdiplus::FontFamily family(m_face.c_str());
    Gdiplus::GraphicsPath measure;
    measure.AddString(text.c_str(), static_cast<INT>(text.size()), &family, m_fontStyle, size,
                      Gdiplus::PointF(0, 0), nullptr);
    Gdiplus::RectF box;
    measure.GetBounds(&box);
    const float left = std::max(5.0f, x - 50 - box.Width);
    Gdiplus::GraphicsPath path;
    path.AddString(text.c_str(), static_cast<INT>(text.size()), &family, m_fontStyle, size,
                   Gdiplus::PointF(left, y), nullptr);
    Gdiplus::Pen pen(Color(alpha, 64, 64, 64), 2.0f);
    pen.SetLineJoin(Gdiplus::LineJoinRound);
    // The fill follows the stroke and covers its inner half, leaving about one pixel of outline
    // around the digits.
    g.DrawPath(&pen, &path);
    Gdiplus::LinearGradientBrush fill(Gdiplus::PointF(0, y), Gdiplus::PointF(0, y + box.Height),
                                      Color(alpha, 255, 255, 64), Color(alpha, 255, 128, 0));
    g.FillPath(&fill, &path);
    return left;
}

// Centres the bar area over the row, at 90 % of its width, in the space above the text. With
// height 100, text 40 high, font size 50 and bars 7.5, the text starts at 30, the area is 15 high
// and its top is at 3.75. It measures with the main font, as DrawScoringRow does, so bars and text
// line up.
Gdiplus::RectF CDeskLyricPainter::LayoutPitchArea(const std::wstring& rowText) const {
    const TextBox box = MeasureText(rowText, m_mainFont.get());
    const Gdiplus::RectF clip = Clip();
    Gdiplus::RectF area;
    area.Width = box.w * 0.9f;
    area.X = std::max(clip.X, clip.X + (clip.Width - area.Width) / 2);
    const float textTop = clip.Y + std::max(0.0f, (clip.Height - box.h) / 2);
    area.Height = m_fontSize * 0.3f;
    area.Y = clip.Y + std::max(0.0f, (textTop - area.Height - m_barHeight) / 2);
    return area;
}

// Gives the sung share of the row from 0 to 1, weighted by word width because it is later
// multiplied by the row's pixel width. With words 100 and 300 wide, the first finished and the
// second half sung, it is 250 / 400 = 0.625. Word times are in milliseconds, time in seconds.
float CDeskLyricPainter::ScoringProgress(const GradeRow& row, float time) const {
    if (row.words == nullptr || row.wordCount <= 0) return 0;
    const float now = time * 1000.0f;
    float total = 0;
    float sung = 0;
    for (int i = 0; i < row.wordCount; ++i) {
        const GradeWord& word = row.words[i];
        const std::wstring text = WordText(word);
        const float w = MeasureText(text, m_mainFont.get()).w;
        total += w;
        if (static_cast<float>(word.start) >= now) continue;
        // A word whose end is not after its start counts as sung once it has begun, which also
        // keeps the division below from meeting zero.
        if (static_cast<float>(word.end) <= now || word.end <= word.start)
            sung += w;
        else
            sung += w * (now - static_cast<float>(word.start)) / static_cast<float>(word.end - word.start);
    }
    return total > 0 ? sung / total : 0.0f;
}

// The row goes into both buffers, but the next row and the pitch bars only into buffer 1, since
// they are not coloured by progress. Without repaint just the sung strip is brought up to date.
void CDeskLyricPainter::DrawScoringRow(const GradeRow& row, const std::wstring& rowText,
                                       const std::wstring& nextText, float time,
                                       const std::vector<Gdiplus::RectF>& bars, bool repaint) {
    if (!m_buffers[0].Graphics() || !m_buffers[1].Graphics()) return;
    const float progress = ScoringProgress(row, time);
    const Gdiplus::RectF clip = Clip();
    TextBox a = MeasureText(rowText, m_mainFont.get());
    TextBox b = MeasureText(nextText, m_smallFont.get());
    a.x = CentredX(a.w);
    a.y = MiddleY(a.h);
    b.x = CentredX(b.w);
    const float aBottom = a.y + a.h;
    // Centres the next row in the space left below the current one: with height 100, a bottom at
    // 70 and text 10 high, it starts at 80.
    b.y = aBottom + ((clip.Height - aBottom) - b.h) / 2;
    BuildBrushes(a.y, 0, a.h, 0);
    if (repaint) {
        HoverPanel(true);
        DrawOutlinedText(*m_buffers[0].Graphics(), a, rowText, m_mainFont.get(), m_sung1.get(),
                         m_outline.get());
        DrawOutlinedText(*m_buffers[1].Graphics(), a, rowText, m_mainFont.get(), m_unsung1.get(),
                         m_outline.get());
        if (!nextText.empty())
            DrawOutlinedText(*m_buffers[1].Graphics(), b, nextText, m_smallFont.get(), m_unsung1.get(),
                             m_outline.get());
        DrawPitchBars(bars);
    }
    const int x = static_cast<int>(a.x);
    const int y = static_cast<int>(a.y);
    const int w = static_cast<int>(a.w * progress + 0.5f);
    const int h = static_cast<int>(a.h);
    // Copies panel and text together, at the same place and size in both buffers. A progress that
    // goes back does not uncolour anything; that takes a repaint.
    StretchBlt(m_buffers[1].Dc(), x, y, w, h, m_buffers[0].Dc(), x, y, w, h, SRCCOPY);
}

// Uses two rows whatever the line mode, and the main font without fitting, so a long title starts
// at the left margin and is cut on the right.
void CDeskLyricPainter::DrawScoringInfo(const std::wstring& title, const std::wstring& singer, bool repaint) {
    if (!m_buffers[1].Graphics()) return;
    TextBox t = MeasureText(title, m_mainFont.get());
    TextBox s = MeasureText(singer, m_mainFont.get());
    t.x = CentredX(t.w);
    t.y = UpperRowY(t.h);
    s.x = CentredX(s.w);
    s.y = LowerRowY(s.h);
    BuildBrushes(t.y, s.y, t.h, s.h);
    if (!repaint) return;
    HoverPanel(false);
    DrawOutlinedText(*m_buffers[1].Graphics(), t, title, m_mainFont.get(), m_unsung1.get(), m_outline.get());
    DrawOutlinedText(*m_buffers[1].Graphics(), s, singer, m_mainFont.get(), m_unsung2.get(), m_outline.get());
}

// Resizes the caller's buffer to the painter's size and leaves buffer 1 unchanged. On false the
// copy may be empty or blank and should not be shown.
bool CDeskLyricPainter::CopyPicture(CDeskBuffer& copy) const {
    if (!copy.Reset(m_width, m_height) || m_buffers[1].Dc() == nullptr) return false;
    return StretchBlt(copy.Dc(), 0, 0, m_width, m_height, m_buffers[1].Dc(), 0, 0, m_width, m_height,
                      SRCCOPY) != FALSE;
}

// Needed when the same line index can come up again with other text, as at the start of another
// song: DrawKaraokeLine resets the scroll only when the index changes, and -1 matches no real
// line.
void CDeskLyricPainter::ResetScroll() {
    m_scrollIndex = -1;
    m_scroll = 0;
    m_lastProgress = 0;
}

void CDeskLyricPainter::DrawKaraokeLine(const wchar_t* line, const wchar_t* next, float progress,
                                        int lineIndex, bool hasNext, bool& repaint) {
    if (line == nullptr || next == nullptr || !m_buffers[0].Graphics() || !m_buffers[1].Graphics()) return;
    const std::wstring lineText(line);
    const std::wstring nextText(next);
    TextBox a = MeasureText(lineText, m_mainFont.get());
    // The line being sung scrolls when it is wider than the window; the one waiting is made to fit.
    TextBox b;
    const Gdiplus::Font* nextFont = FittedFont(nextText, b);
    const Gdiplus::RectF clip = Clip();

    if (lineIndex != m_scrollIndex) {
        m_scroll = 0;
        m_lastProgress = 0;
        m_scrollIndex = lineIndex;
    }
    // Width lost by a narrower window is added to the step so that the sung edge keeps its place.
    const int shrink = m_width < m_lastWidth ? m_lastWidth - m_width : 0;
    m_lastWidth = m_width;
    // Worked out on each call, even when nothing scrolls, so that m_lastProgress stays current and
    // the first scroll step covers just the latest progress.
    const int step = static_cast<int>((progress - m_lastProgress) * a.w) + shrink;
    m_lastProgress = progress;
    if (clip.Width < a.w && std::trunc(clip.Width * 0.8f) < a.w * progress - static_cast<float>(m_scroll) &&
        clip.Width < a.w - static_cast<float>(m_scroll)) {
        m_scroll += step;
        ResetForRepaint(repaint);
    }

    const Gdiplus::Brush* sung = nullptr;
    const Gdiplus::Brush* unsung = nullptr;
    const Gdiplus::Brush* nextBrush = nullptr;
    const float scroll = static_cast<float>(m_scroll);
    if (!m_doubleLine) {
        a.y = MiddleY(a.h);
        // Before scrolling starts, CentredX already puts a line that is too wide at the left
        // margin, so the first step moves on from there without a jump.
        a.x = m_scroll > 0 ? clip.X - scroll : CentredX(a.w);
        BuildBrushes(a.y, 0, a.h, 0);
        sung = m_sung1.get();
        unsung = m_unsung1.get();
        // With a single row there is no place for the waiting line, so the drawing below must
        // leave it out.
        hasNext = false;
    } else if ((lineIndex & 1) != 0 && hasNext) {
        a.x = clip.X - scroll;
        a.y = UpperRowY(a.h);
        b.x = RightX(b.w);
        b.y = LowerRowY(b.h);
        BuildBrushes(a.y, b.y, a.h, b.h);
        sung = m_sung1.get();
        unsung = m_unsung1.get();
        nextBrush = m_unsung2.get();
    } else {
        // Taken by even lines and by an odd line with nothing after it. The brushes go with the
        // row, not with the line: the sung line is below here, so it uses brushes 2 and the
        // waiting one brushes 1.
        b.x = clip.X;
        b.y = UpperRowY(b.h);
        a.x = m_scroll > 0 ? clip.X - scroll : RightX(a.w);
        a.y = LowerRowY(a.h);
        BuildBrushes(b.y, a.y, b.h, a.h);
        sung = m_sung2.get();
        unsung = m_unsung2.get();
        nextBrush = m_unsung1.get();
    }

    if (repaint) {
        HoverPanel(true);
        DrawOutlinedText(*m_buffers[0].Graphics(), a, lineText, m_mainFont.get(), sung, m_outline.get());
        DrawOutlinedText(*m_buffers[1].Graphics(), a, lineText, m_mainFont.get(), unsung, m_outline.get());
        if (hasNext)
            DrawOutlinedText(*m_buffers[1].Graphics(), b, nextText, nextFont, nextBrush, m_outline.get());
    }
    const int x = static_cast<int>(a.x);
    const int y = static_cast<int>(a.y);
    const int w = static_cast<int>(a.w * progress + 0.5f);
    const int h = static_cast<int>(a.h);
    StretchBlt(m_buffers[1].Dc(), x, y, w, h, m_buffers[0].Dc(), x, y, w, h, SRCCOPY);
}

}  // namespace desklyrics
