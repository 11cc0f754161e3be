// The drawing of the desktop-lyrics window: two 32-bit premultiplied back buffers, the main and small fonts,
// the nine colour templates, outlined text and the three views (a still text, the song-information page shown
// before the first line, and the karaoke line with its sung part, scrolling and two-row alternation). Back
// buffer 2 is the window's picture; buffer 1 holds the same text in the sung colours and the sung part is
// copied from it onto buffer 2 on every tick. UI thread only.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/IPartGrade.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/Gdiplus.h"

namespace desklyrics {

constexpr int kColourTemplateCount = 9;
// The lock icon's states: none drawn, the first image (locked, cursor away), the second (cursor on the icon).
constexpr int kLockIconNone = 9;
constexpr int kLockIconIdle = 6;
constexpr int kLockIconHot = 7;

// The colours of a template: each row brush runs from `from` at the text's top to `to` at its bottom; with a
// blend, `mid` stands half way.
struct GradientColours {
    Gdiplus::Color from;
    Gdiplus::Color to;
    bool blend = false;
    Gdiplus::Color mid;
};
struct ColourTemplate {
    GradientColours sung;
    GradientColours unsung;
};
// The template table; an index outside 0..8 reads template 0.
const ColourTemplate& GetColourTemplate(int index);

// A scoring word's text (empty for a null text or a length of 0 or less).
std::wstring WordText(const GradeWord& word);

// A capsule (a bar with round ends) added to the path: radius h / 2, at least as wide as it is high.
void AddCapsule(Gdiplus::GraphicsPath& path, float x, float y, float w, float h);

// A text's box: the measured left offset and width, the ink top and height.
struct TextBox {
    float measuredLeft = 0;
    float inkTop = 0;
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
};

// A 32-bit premultiplied bottom-up DIB section selected into its own memory DC, with an anti-aliased GDI+
// Graphics on it. Made cleared to transparent white.
class CDeskBuffer {
public:
    CDeskBuffer() = default;
    ~CDeskBuffer() { Free(); }
    CDeskBuffer(const CDeskBuffer&) = delete;
    CDeskBuffer& operator=(const CDeskBuffer&) = delete;

    // Frees the buffer and makes it anew; false (and nothing held) when the size is empty or the DC or the
    // bitmap could not be made.
    bool Reset(int width, int height);
    void Free();
    HDC Dc() const { return m_dc; }
    Gdiplus::Graphics* Graphics() const { return m_graphics.get(); }
    // Premultiplied 0xAARRGGBB with y counted from the top; 0 outside.
    std::uint32_t Pixel(int x, int y) const;

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    std::uint32_t* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<Gdiplus::Graphics> m_graphics;
};

class CDeskLyricPainter {
public:
    CDeskLyricPainter();
    ~CDeskLyricPainter();
    CDeskLyricPainter(const CDeskLyricPainter&) = delete;
    CDeskLyricPainter& operator=(const CDeskLyricPainter&) = delete;

    // Style; a change takes effect through the brush cache at the next draw (fonts through CreateFonts).
    void SetColourTemplate(int index) {
        m_template = (index >= 0 && index < kColourTemplateCount) ? index : 0;
    }
    int ColourTemplateIndex() const { return m_template; }
    void SetAlpha(int alpha) { m_alpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha); }
    void SetDoubleLine(bool doubleLine) { m_doubleLine = doubleLine; }
    bool IsDoubleLine() const { return m_doubleLine; }
    void SetHover(bool hover) { m_hover = hover; }
    void SetLocked(bool locked) { m_locked = locked; }
    void SetLockIconState(int state) { m_lockIconState = state; }
    // Borrowed lock images (states 6 and 7); null draws nothing.
    void SetLockImages(Gdiplus::Image* idle, Gdiplus::Image* hot);

    // Deletes both fonts and makes them anew: main size = (2 - double line) x height x 0.35, small size 0.4
    // of that, in pixels.
    void CreateFonts(float height, const std::wstring& face, int style);
    float FontSize() const { return m_fontSize; }
    float BarHeight() const { return m_barHeight; }
    const Gdiplus::Font* MainFont() const { return m_mainFont.get(); }
    const Gdiplus::Font* SmallFont() const { return m_smallFont.get(); }

    // Makes both buffers anew at the size, cleared to transparent white. False when a buffer could not be
    // made.
    bool ResetBackBuffers(int width, int height);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Buffer 2's DC, the layered window's source.
    HDC PictureDC() const { return m_buffers[1].Dc(); }
    // A pixel of buffer 1 or 2 (index 0 or 1), premultiplied 0xAARRGGBB; 0 outside.
    std::uint32_t Pixel(int buffer, int x, int y) const;

    // Rebuilds the five brushes when the cache says so and raises the dirty flag; returns the dirty flag.
    int BuildBrushes(float y1, float y2, float h1, float h2);
    bool Dirty() const { return m_dirty; }
    void SetDirty(bool dirty) { m_dirty = dirty; }
    // The brushes in order sung 1, unsung 1, sung 2, unsung 2, outline; the colour of a solid brush or the
    // first colour of a gradient. False for an index out of range.
    static constexpr int kBrushCount = 5;
    static constexpr int kOutlineBrush = 4;
    bool BrushColour(int brush, Gdiplus::Color* colour) const;
    // How often the brushes were built, for tests of the cache.
    int BrushBuilds() const { return m_brushBuilds; }

    TextBox MeasureText(const std::wstring& text, const Gdiplus::Font* font) const;
    // The main font, or the same face made as much smaller as it takes for text to fit between the clip's
    // edges; box is text measured in the font returned. For the lines that do not scroll as they are sung.
    const Gdiplus::Font* FittedFont(const std::wstring& text, TextBox& box);

    // The views; repaint is in-out: set when the view reset the buffers and painted anew.
    void DrawPlainText(const std::wstring& text, bool& repaint);
    void DrawSongInfo(float time, float firstLineTime, float countdownUnit, int source,
                      const std::wstring& title, const std::wstring& singer, const std::wstring& firstLine,
                      bool& repaint);
    void DrawKaraokeLine(const wchar_t* line, const wchar_t* next, float progress, int lineIndex,
                         bool hasNext, bool& repaint);
    // The scoring view on buffer 2: the note bars as capsules outlined in the outline and unsung 1 colours,
    // and the sung bars with the ball filled with sung 1 (only bars wider than their height show as sung).
    // The sung bars and the ball move every tick, so a caller keeps buffer 2 clean by drawing them on a copy.
    void DrawPitchBars(const std::vector<Gdiplus::RectF>& bars);
    void DrawSungBars(const std::vector<Gdiplus::RectF>& sung, float ballX, float ballY, float ballSize);
    void DrawSungBars(Gdiplus::Graphics& g, const std::vector<Gdiplus::RectF>& sung, float ballX, float ballY,
                      float ballSize);
    // The ball that runs in before a row: a circle of the given diameter filled with sung 1.
    void DrawLeadInBall(Gdiplus::Graphics& g, float x, float y, float diameter);
    // The finished row's score on buffer 2, fading with the counter (alpha 255 - counter mod 255): outlined
    // with round joins and filled with a yellow to orange gradient, ending 50 pixels left of x (at least at
    // 5), its top at y. Returns the text's left edge.
    float DrawRowScore(int score, int counter, float x, float y);
    float DrawRowScore(Gdiplus::Graphics& g, int score, int counter, float x, float y);

    // The strip of note bars above a row text that is centred in the window: 0.9 of the text's width,
    // centred, font size x 0.3 high, centred in the space above the text.
    Gdiplus::RectF LayoutPitchArea(const std::wstring& rowText) const;
    // The sung fraction of a row by the widths of its words: words ended by the time count whole, the word
    // being sung in proportion to its time.
    float ScoringProgress(const GradeRow& row, float time) const;
    // The scoring row: its text centred with its sung part, the next row in small print below it, and on
    // repaint the note bars. The sung part is copied from buffer 1 on every call.
    void DrawScoringRow(const GradeRow& row, const std::wstring& rowText, const std::wstring& nextText,
                        float time, const std::vector<Gdiplus::RectF>& bars, bool repaint);
    // Before the first scoring row: the title centred on the upper row and the singer on the lower one.
    void DrawScoringInfo(const std::wstring& title, const std::wstring& singer, bool repaint);
    // Makes the copy at the painter's size and copies buffer 2 onto it; false when it could not be made.
    bool CopyPicture(CDeskBuffer& copy) const;
    // Forgets the scrolling of the current line (a new song).
    void ResetScroll();
    int ScrollOffset() const { return m_scroll; }
    // How many countdown dots the last song-information draw put up.
    int LastDotCount() const { return m_lastDots; }

    // The clip every view draws in: (5, 0, width - 10, height).
    Gdiplus::RectF Clip() const;

    // The note of the lyric source for the song-information page.
    static std::wstring SourceNote(int source);

private:
    struct BrushKey {
        bool built = false;
        float h1 = 0;
        float h2 = 0;
        int colourTemplate = 0;
        int height = 0;
        int alpha = 0;
    };

    void DrawOutlinedText(Gdiplus::Graphics& g, const TextBox& box, const std::wstring& text,
                          const Gdiplus::Font* font, const Gdiplus::Brush* fill,
                          const Gdiplus::Brush* outline);
    void DrawHoverBackground(Gdiplus::Graphics& g);
    void DrawLockIcon(Gdiplus::Graphics& g);
    void HoverPanel(bool bothBuffers);
    void ResetForRepaint(bool& repaint);
    std::unique_ptr<Gdiplus::Brush> MakeBrush(const GradientColours& colours, float y, float h) const;
    Gdiplus::Color WithAlpha(const Gdiplus::Color& c) const;
    float UpperRowY(float h) const;
    float LowerRowY(float h) const;
    float CentredX(float w) const;
    float RightX(float w) const;
    float MiddleY(float h) const;

    std::array<CDeskBuffer, 2> m_buffers;
    int m_width = 0;
    int m_height = 0;
    int m_template = 0;
    int m_alpha = 255;
    bool m_doubleLine = true;
    bool m_hover = false;
    bool m_locked = false;
    bool m_dirty = false;
    int m_lockIconState = kLockIconNone;
    Gdiplus::Image* m_lockIdle = nullptr;
    Gdiplus::Image* m_lockHot = nullptr;

    std::wstring m_face;
    int m_fontStyle = 0;
    float m_fontSize = 0;
    float m_barHeight = 0;
    std::unique_ptr<Gdiplus::Font> m_mainFont;
    std::unique_ptr<Gdiplus::Font> m_smallFont;
    // The smaller fonts lines too wide for the window were fitted with, by whole pixel size.
    std::map<int, std::unique_ptr<Gdiplus::Font>> m_fittedFonts;

    std::unique_ptr<Gdiplus::Brush> m_sung1;
    std::unique_ptr<Gdiplus::Brush> m_unsung1;
    std::unique_ptr<Gdiplus::Brush> m_sung2;
    std::unique_ptr<Gdiplus::Brush> m_unsung2;
    std::unique_ptr<Gdiplus::Brush> m_outline;
    Gdiplus::Pen m_framePen;
    BrushKey m_brushKey;
    int m_brushBuilds = 0;

    // The scrolling of the line being sung.
    int m_scrollIndex = -1;
    int m_scroll = 0;
    float m_lastProgress = 0;
    int m_lastWidth = 0;
    int m_lastDots = 0;
};

}  // namespace desklyrics
