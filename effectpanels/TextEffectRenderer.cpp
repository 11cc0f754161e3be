/*
 * Draws one line of text over a half-transparent band into a caller's 24-bit picture. The setters
 * store new values and raise the dirty flag; the next Render applies them, which rebuilds the
 * font, measures the text and works out the scroll step. Render then moves the caller's position,
 * copies the picture into a GDI bitmap, blends the band, writes the text and copies the rows back.
 * The bitmaps stay between calls and are remade when their size changes, so two pictures of
 * different sizes drawn in turn remake them each time.
 */
#include "effectpanels/TextEffectRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/TextHook.h"

namespace {

constexpr int kMinimumSide = 100;
constexpr int kMinimumSpeed = 15;
constexpr BYTE kBandAlpha = 128;

// The negative height makes the rows run top-down. The section owns the memory behind bits, so
// that pointer dies with the bitmap.
HBITMAP MakeDib(HDC dc, int width, int height, BYTE** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* raw = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
    if (bits != nullptr) *bits = static_cast<BYTE*>(raw);
    return raw != nullptr ? bitmap : nullptr;
}

// DIB rows are padded to four bytes: a width of 101 has 303 bytes of pixels and a stride of 304.
std::size_t DibStride(int width) {
    return (std::size_t(width) * 3 + 3) & ~std::size_t(3);
}

}  // namespace

CTextEffectRenderer::~CTextEffectRenderer() {
    FreeCanvas();
    if (m_font != nullptr) DeleteObject(m_font);
}

// The comparison is with the applied text. Setting the old text back does not lower a flag that is
// already raised; that costs one rebuild and nothing else.
void CTextEffectRenderer::SetText(const CString& text) {
    m_newText = text;
    if (m_newText != m_text) m_dirty = 1;
}
void CTextEffectRenderer::SetFace(const CString& face) {
    m_newFace = face;
    if (m_newFace != m_face) m_dirty = 1;
}
void CTextEffectRenderer::SetSize(int points) {
    m_newSize = points;
    if (m_newSize != m_size) m_dirty = 1;
}
void CTextEffectRenderer::SetTextColour(COLORREF colour) {
    m_newTextColour = colour;
    if (m_newTextColour != m_textColour) m_dirty = 1;
}
void CTextEffectRenderer::SetBandColour(COLORREF colour) {
    m_newBandColour = colour;
    if (m_newBandColour != m_bandColour) m_dirty = 1;
}
void CTextEffectRenderer::SetMode(int mode) {
    m_newMode = mode;
    if (m_newMode != m_mode) m_dirty = 1;
}
void CTextEffectRenderer::SetSpeed(int speed) {
    m_newSpeed = speed;
    if (m_newSpeed != m_speed) m_dirty = 1;
}
// The distance has no separate new value: it counts from this call on, and Render reads it
// directly.
void CTextEffectRenderer::SetDistance(int pixels) {
    if (pixels == m_distance) return;
    m_distance = pixels;
    m_dirty = 1;
}

void CTextEffectRenderer::ApplyTextSettings() {
    m_face = m_newFace;
    m_size = m_newSize;
    if (m_font != nullptr) {
        DeleteObject(m_font);
        m_font = nullptr;
    }
    LOGFONTW description{};
    HGDIOBJ base = m_baseFont;
    if (base == nullptr) base = GetStockObject(DEFAULT_GUI_FONT);
    (void)GetObjectW(base, sizeof(description), &description);
    HDC screen = CreateCompatibleDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    description.lfCharSet = DEFAULT_CHARSET;
    // A negative height asks for the character height without internal leading. At 96 dpi, 24
    // points and scale 1 this gives -32; at scale 2 it gives -64.
    description.lfHeight = -static_cast<int>(std::fabs(dpi * m_size / 72.0) * m_fontScale + 0.5);
    description.lfWidth = 0;
    description.lfWeight = 400;
    std::wcsncpy(description.lfFaceName, m_face.GetString(), LF_FACESIZE - 1);
    // wcsncpy writes no terminator when the name fills the field, so it is set here.
    description.lfFaceName[LF_FACESIZE - 1] = 0;
    m_font = CreateFontIndirectW(&description);
    m_text = m_newText;
    SIZE extent{0, 0};
    if (screen != nullptr && m_font != nullptr) {
        HGDIOBJ old = SelectObject(screen, m_font);
        (void)GetTextExtentPoint32W(screen, m_text.GetString(), m_text.GetLength(), &extent);
        SelectObject(screen, old);
    }
    if (screen != nullptr) DeleteDC(screen);
    m_textWidth = extent.cx;
    m_textHeight = extent.cy;
    // The applied speed starts at 0 and the new one at 30, so the first call with the defaults
    // enters here. Speed is in pixels per second: 30 to the left becomes -0.03 per millisecond, or
    // -1.2 pixels for a 40 ms frame. Speeds under 15 are raised to 15.
    if (m_newSpeed != m_speed || m_newMode != m_mode) {
        m_speed = std::max(m_newSpeed, kMinimumSpeed);
        m_mode = m_newMode;
        const double sign = m_mode == TEXT_MODE_LEFT ? -1.0 : m_mode == TEXT_MODE_RIGHT ? 1.0 : 0.0;
        m_scrollStep = sign * m_speed / 1000.0;
    }
    m_textColour = m_newTextColour;
    m_bandColour = m_newBandColour;
}

bool CTextEffectRenderer::EnsureCanvas(int width, int height) {
    if (m_dc != nullptr && m_canvasWidth == width && m_canvasHeight == height) return true;
    FreeCanvas();
    m_dc = CreateCompatibleDC(nullptr);
    if (m_dc == nullptr) return false;
    m_bitmap = MakeDib(m_dc, width, height, &m_bits);
    if (m_bitmap == nullptr) {
        FreeCanvas();
        return false;
    }
    m_oldBitmap = SelectObject(m_dc, m_bitmap);
    m_canvasWidth = width;
    m_canvasHeight = height;
    return true;
}

// Old bitmaps are selected back first because GDI does not delete a bitmap that is still selected
// into a context. It copes with a half-built canvas and with repeated calls, since each handle is
// checked and then cleared.
void CTextEffectRenderer::FreeCanvas() {
    if (m_dc != nullptr && m_oldBitmap != nullptr) SelectObject(m_dc, m_oldBitmap);
    if (m_bitmap != nullptr) DeleteObject(m_bitmap);
    if (m_dc != nullptr) DeleteDC(m_dc);
    if (m_bandDc != nullptr && m_oldBand != nullptr) SelectObject(m_bandDc, m_oldBand);
    if (m_band != nullptr) DeleteObject(m_band);
    if (m_bandDc != nullptr) DeleteDC(m_bandDc);
    m_dc = m_bandDc = nullptr;
    m_bitmap = m_band = nullptr;
    m_oldBitmap = m_oldBand = nullptr;
    m_bits = nullptr;
    m_canvasWidth = m_canvasHeight = m_bandWidth = m_bandHeight = 0;
    m_bandFill = CLR_INVALID;
}

int CTextEffectRenderer::Render(BYTE* pixels, int width, int height, bool bottomUp, DWORD elapsed,
                                double* position) {
    if (pixels == nullptr || position == nullptr || width <= 0 || height <= 0) return 0;
    if (m_dirty) {
        ApplyTextSettings();
        m_dirty = 0;
    }
    if (width > kMinimumSide && height > kMinimumSide && (width != m_lastWidth || height != m_lastHeight)) {
        m_lastWidth = width;
        m_lastHeight = height;
        // The division is between integers, so the scale moves in whole steps: 719 rows give 1,
        // 720 give 2 and 1080 give 3. Pictures with a side of 100 or less keep the previous scale.
        m_fontScale = std::max(1.0f, static_cast<float>(height / 360));
        ApplyTextSettings();
    }
    if (m_text.IsEmpty()) return 0;

    // Text that has left one side by more than 10 pixels re-enters at the other. With width 640
    // and text width 200, x below -210 jumps to 640, and x above 650 jumps to -200. Both landing
    // points lie within the limits, so the next call scrolls on.
    double& x = *position;
    if (x > width + 10)
        x = -m_textWidth;
    else if (x < -m_textWidth - 10)
        x = width;
    else
        x += elapsed * m_scrollStep;

    const int bandBottom = height - m_distance;
    // The 4 extra pixels leave 2 above and 2 below the text. Height 360, distance 20 and text
    // height 32 put the band at rows 304 to 340, and Render returns 56.
    const int bandTop = bandBottom - m_textHeight - 4;
    if (!EnsureCanvas(width, height)) return 0;

    // In: the picture's packed rows into the top-down, padded section.
    const std::size_t row = std::size_t(width) * 3, stride = DibStride(width);
    for (int y = 0; y < height; ++y)
        std::memcpy(m_bits + std::size_t(y) * stride,
                    pixels + std::size_t(bottomUp ? height - 1 - y : y) * row, row);

    const int bandHeight = bandBottom - bandTop;
    if (bandHeight > 0) {
        if (m_bandDc == nullptr || m_bandWidth != width || m_bandHeight != bandHeight) {
            if (m_bandDc != nullptr && m_oldBand != nullptr) SelectObject(m_bandDc, m_oldBand);
            if (m_band != nullptr) DeleteObject(m_band);
            if (m_bandDc == nullptr) m_bandDc = CreateCompatibleDC(nullptr);
            m_band = m_bandDc != nullptr ? MakeDib(m_bandDc, width, bandHeight, nullptr) : nullptr;
            m_oldBand = m_band != nullptr ? SelectObject(m_bandDc, m_band) : nullptr;
            m_bandWidth = width;
            m_bandHeight = bandHeight;
            m_bandFill = CLR_INVALID;
        }
        if (m_band != nullptr) {
            // The band keeps its fill between frames; CLR_INVALID marks a new bitmap as unfilled,
            // as it equals no RGB colour.
            if (m_bandFill != m_bandColour) {
                HBRUSH brush = CreateSolidBrush(m_bandColour);
                const RECT all{0, 0, width, bandHeight};
                FillRect(m_bandDc, &all, brush);
                DeleteObject(brush);
                m_bandFill = m_bandColour;
            }
            BLENDFUNCTION blend{};
            blend.BlendOp = AC_SRC_OVER;
            blend.SourceConstantAlpha = kBandAlpha;
            (void)AlphaBlend(m_dc, 0, bandTop, width, bandHeight, m_bandDc, 0, 0, width, bandHeight, blend);
        }
    }
    if (m_font != nullptr) {
        HGDIOBJ old = SelectObject(m_dc, m_font);
        SetTextColor(m_dc, m_textColour);
        SetBkMode(m_dc, TRANSPARENT);
        (void)TextOutW(m_dc, static_cast<int>(x), bandTop + 2, m_text.GetString(), m_text.GetLength());
        SelectObject(m_dc, old);
    }

    // Out: the section's rows back into the picture.
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels + std::size_t(bottomUp ? height - 1 - y : y) * row,
                    m_bits + std::size_t(y) * stride, row);
    return std::clamp(height - bandTop, 0, height);
}
