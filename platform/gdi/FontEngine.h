// The font engine: a LOGFONT becomes a FontInstance, a sized FreeType face (with the CJK face as a
// per-character fallback) that measures text, renders glyphs into 8-bit coverage masks (grey antialiasing)
// and reports TEXTMETRIC-style metrics. Instances are shared and cached by description (GetFont).
//
// Threads: any thread. FreeType faces are not thread-safe, so each instance serialises its own face and glyph
// cache with a lock; opening and closing faces is serialised on the one FreeType library. Glyph masks, once
// made, are immutable and may be read without a lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/TextMeasurer.h"
#include "platform/gdi/TextMetric.h"

namespace gdi {

// One rendered character: coverage rows top-down, placed relative to the pen position on the baseline.
struct GlyphMask {
    int left = 0;  // pen x to the first column
    int top = 0;   // baseline up to the first row
    int width = 0;
    int height = 0;
    int advance = 0;                     // pixels to the next pen position
    std::vector<std::uint8_t> coverage;  // width * height, 0 = none, 255 = full
};

// A character of a run with its pen position relative to the run's start.
struct PlacedGlyph {
    std::shared_ptr<const GlyphMask> mask;
    int x = 0;
};

class FontInstance : public ITextMeasurer {
public:
    ~FontInstance() override;
    FontInstance(const FontInstance&) = delete;
    FontInstance& operator=(const FontInstance&) = delete;

    const LOGFONTW& LogFont() const { return m_logFont; }
    const TEXTMETRICW& Metrics() const { return m_metrics; }
    // The installed family drawing the text (not the requested name).
    const std::wstring& FamilyName() const { return m_family; }
    int EmPixels() const { return m_emPixels; }

    // Rows below the baseline to the top of the underline, and its thickness (at least 1).
    int UnderlineOffset() const { return m_underlineOffset; }
    int UnderlineThickness() const { return m_underlineThickness; }
    // Rows above the baseline to the top of the strike-out line, and its thickness.
    int StrikeOutOffset() const { return m_strikeOutOffset; }
    int StrikeOutThickness() const { return m_strikeOutThickness; }

    // The glyph for a character: from the primary face, else from the CJK fallback face when the primary has
    // none, else the primary face's missing-glyph box. Control characters give an empty glyph with no
    // advance.
    std::shared_ptr<const GlyphMask> Glyph(wchar_t ch) const;

    // Pen positions for a run; returns its advance width. tabWidth > 0 moves a tab to the next multiple of
    // it.
    int PlaceRun(std::wstring_view text, int tabWidth, std::vector<PlacedGlyph>* out) const;
    // The run's extent as GetTextExtentPoint32 reports it: summed advances by the cell height.
    SIZE MeasureText(std::wstring_view text) const;

    // ITextMeasurer
    int CharWidth(wchar_t ch) const override;
    int LineHeight() const override { return m_metrics.tmHeight; }
    int ExternalLeading() const override { return m_metrics.tmExternalLeading; }
    int AverageCharWidth() const override { return m_metrics.tmAveCharWidth; }

    // Opens and sizes the faces for a description; null when no font could be opened.
    static std::shared_ptr<FontInstance> Create(const LOGFONTW& logFont);

private:
    struct Face;
    explicit FontInstance(const LOGFONTW& logFont);
    bool Open();
    std::shared_ptr<const GlyphMask> RenderLocked(wchar_t ch) const;

    LOGFONTW m_logFont;
    TEXTMETRICW m_metrics;
    std::wstring m_family;
    int m_emPixels = 0;
    int m_widthPixels = 0;
    int m_underlineOffset = 1;
    int m_underlineThickness = 1;
    int m_strikeOutOffset = 1;
    int m_strikeOutThickness = 1;

    mutable std::mutex m_mutex;  // guards the faces and the glyph cache
    std::unique_ptr<Face> m_primary;
    mutable std::unique_ptr<Face> m_fallback;
    mutable bool m_fallbackTried = false;
    mutable std::unordered_map<wchar_t, std::shared_ptr<const GlyphMask>> m_glyphs;
};

// A shared instance for the description, from the cache when an equal one (height, width, weight, slant,
// underline, strike-out, character set, face name without case) exists and the font set has not changed
// since. Null when no font could be opened.
std::shared_ptr<const FontInstance> GetFont(const LOGFONTW& logFont);

// A LOGFONT with the face name copied in (truncated to LF_FACESIZE - 1 characters).
LOGFONTW MakeLogFont(std::wstring_view faceName, LONG height, LONG weight = FW_NORMAL, bool italic = false,
                     bool underline = false, bool strikeOut = false);

}  // namespace gdi
