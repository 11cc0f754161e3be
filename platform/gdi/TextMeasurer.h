// What text layout needs to know of a font: the advance of each character and the height of a line. The font
// engine's fonts implement it; layout tests use a fixed-width stand-in. Callers follow the implementation's
// threading rule (the engine's fonts: any thread).
#pragma once

namespace gdi {

class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;
    // Advance of one character in pixels (0 for control characters).
    virtual int CharWidth(wchar_t ch) const = 0;
    // Distance between the tops of two lines (the cell height).
    virtual int LineHeight() const = 0;
    // Extra space between lines that a caller may ask to add (DT_EXTERNALLEADING).
    virtual int ExternalLeading() const { return 0; }
    // Average character width; tab stops are eight of these apart.
    virtual int AverageCharWidth() const = 0;
};

}  // namespace gdi
