// CTextEffectRenderer: the text effect's drawing. One line of text on a half-transparent band near the bottom
// edge of a 24-bit picture, standing still or scrolling left or right. Every setting is held twice, as the
// new value the page edits and the applied value the drawing uses; the font and the text's extent are rebuilt
// from the new values only when one differs (the dirty flag) or the picture size changes, so a frame costs
// one copy into a GDI bitmap, one band blend, one text draw and one copy back. The caller owns the text's
// horizontal position and passes it in, so the video and the page's preview scroll independently. One thread
// (the UI thread, which also runs the frame tick).
#pragma once

#include "platform/base/CString.h"
#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"

constexpr int TEXT_MODE_STILL = 0;
constexpr int TEXT_MODE_LEFT = 1;
constexpr int TEXT_MODE_RIGHT = 2;

class CTextEffectRenderer {
public:
    CTextEffectRenderer() = default;
    ~CTextEffectRenderer();
    CTextEffectRenderer(const CTextEffectRenderer&) = delete;
    CTextEffectRenderer& operator=(const CTextEffectRenderer&) = delete;

    // The new values; each marks the renderer dirty when it differs from the applied one.
    void SetText(const CString& text);
    void SetFace(const CString& face);
    void SetSize(int points);
    void SetTextColour(COLORREF colour);
    void SetBandColour(COLORREF colour);
    void SetMode(int mode);
    void SetSpeed(int speed);
    void SetDistance(int pixels);
    // The font whose description the text's font starts from (the page's own); the stock interface font
    // while none is given. Borrowed, not deleted.
    void SetBaseFont(HFONT font) { m_baseFont = font; }

    // Draws into pixels (rows of width x 3 bytes, bottom-up when bottomUp) and moves *position by elapsed
    // milliseconds. Nothing is drawn for an empty text or a picture it cannot take. Returns how far above
    // the picture's bottom edge the band reaches, 0 when nothing was drawn.
    int Render(BYTE* pixels, int width, int height, bool bottomUp, DWORD elapsed, double* position);
    // Builds the font and extent from the new values (what a dirty render does first).
    void ApplyTextSettings();

    bool IsDirty() const { return m_dirty != 0; }
    float GetFontScale() const { return m_fontScale; }
    int GetTextWidth() const { return m_textWidth; }
    int GetTextHeight() const { return m_textHeight; }
    // Pixels per millisecond, negative to the left.
    double GetScrollStep() const { return m_scrollStep; }
    int GetDistance() const { return m_distance; }
    const CString& GetAppliedText() const { return m_text; }
    const CString& GetAppliedFace() const { return m_face; }
    int GetAppliedSize() const { return m_size; }
    HFONT GetFont() const { return m_font; }

private:
    bool EnsureCanvas(int width, int height);
    void FreeCanvas();

    // Applied values, then the new ones.
    CString m_text, m_face;
    int m_size = 24, m_mode = TEXT_MODE_STILL, m_speed = 0;
    COLORREF m_textColour = RGB(255, 255, 255), m_bandColour = RGB(0, 0, 0);
    CString m_newText, m_newFace;
    int m_newSize = 24, m_newMode = TEXT_MODE_STILL, m_newSpeed = 30;
    COLORREF m_newTextColour = RGB(255, 255, 255), m_newBandColour = RGB(0, 0, 0);
    int m_distance = 0;
    int m_dirty = 0;

    HFONT m_baseFont = nullptr;
    HFONT m_font = nullptr;
    int m_textWidth = 0, m_textHeight = 0;
    double m_scrollStep = 0.0;
    int m_lastWidth = 480, m_lastHeight = 360;
    float m_fontScale = 1.0f;

    // The picture's GDI copy and the band, made when the picture or band size changes.
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    BYTE* m_bits = nullptr;
    int m_canvasWidth = 0, m_canvasHeight = 0;
    HDC m_bandDc = nullptr;
    HBITMAP m_band = nullptr;
    HGDIOBJ m_oldBand = nullptr;
    int m_bandWidth = 0, m_bandHeight = 0;
    COLORREF m_bandFill = CLR_INVALID;
};
