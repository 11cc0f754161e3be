// The plain types of the vector drawing layer: REAL, the status codes every call returns, the enumerations
// the program passes (units, font styles, quality modes, alignments) and the point, size and rectangle
// structures in integer and REAL flavours. Value types; any thread.
#pragma once

#include <algorithm>

#include "platform/base/WinTypes.h"

namespace Gdiplus {

using REAL = float;
using ARGB = DWORD;
using GraphicsState = UINT;

// Ok is the only zero code, so a bare truth test on a Status is true on failure. Callers compare
// with Ok, as Graphics does when a path refuses its points.
enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

enum Unit { UnitWorld, UnitDisplay, UnitPixel, UnitPoint, UnitInch, UnitDocument, UnitMillimeter };

// The values are bits to be joined: bold (1) and italic (2) give FontStyleBoldItalic (3), and bold
// with underline is 1 | 4 = 5. Joining two of these yields an int, so a style that has passed
// through | fits an INT parameter but needs a cast to become a FontStyle again.
enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};

enum SmoothingMode {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
    // Shares the value 4 with SmoothingModeAntiAlias, so one switch cannot list both as cases.
    SmoothingModeAntiAlias8x4 = SmoothingModeAntiAlias,
    SmoothingModeAntiAlias8x8 = 5,
};

// Two independent choices are folded into one value: whether glyph edges are smoothed and whether
// glyphs are fitted to the pixel grid. Graphics::DrawString takes them apart again.
enum TextRenderingHint {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit,
    TextRenderingHintSingleBitPerPixel,
    TextRenderingHintAntiAliasGridFit,
    TextRenderingHintAntiAlias,
    TextRenderingHintClearTypeGridFit,
};

enum InterpolationMode {
    InterpolationModeInvalid = -1,
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality,
    InterpolationModeHighQuality,
    InterpolationModeBilinear,
    InterpolationModeBicubic,
    InterpolationModeNearestNeighbor,
    InterpolationModeHighQualityBilinear,
    InterpolationModeHighQualityBicubic,
};

// Where pixel centres lie: at integer coordinates (None, the default) or half a pixel further (Half).
enum PixelOffsetMode {
    // Graphics::SetPixelOffsetMode refuses this value and keeps the mode it had.
    PixelOffsetModeInvalid = -1,
    PixelOffsetModeDefault = 0,
    PixelOffsetModeHighSpeed,
    PixelOffsetModeHighQuality,
    PixelOffsetModeNone,
    PixelOffsetModeHalf,
};

enum CompositingMode { CompositingModeSourceOver, CompositingModeSourceCopy };

enum CompositingQuality {
    CompositingQualityInvalid = -1,
    CompositingQualityDefault = 0,
    CompositingQualityHighSpeed,
    CompositingQualityHighQuality,
    CompositingQualityGammaCorrected,
    CompositingQualityAssumeLinear,
};

// Only Replace and Intersect have an effect on the clip in Graphics; the other four come back as
// NotImplemented.
enum CombineMode {
    CombineModeReplace,
    CombineModeIntersect,
    CombineModeUnion,
    CombineModeXor,
    CombineModeExclude,
    CombineModeComplement,
};

// Decides what counts as inside where outlines overlap. With one rectangle nested in another and
// both running the same way round, Alternate leaves the inner one as a hole, while Winding fills
// it.
enum FillMode { FillModeAlternate, FillModeWinding };

enum LineJoin { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2, LineJoinMiterClipped = 3 };

enum LineCap { LineCapFlat = 0, LineCapSquare = 1, LineCapRound = 2, LineCapTriangle = 3 };

enum WrapMode { WrapModeTile, WrapModeTileFlipX, WrapModeTileFlipY, WrapModeTileFlipXY, WrapModeClamp };

enum LinearGradientMode {
    LinearGradientModeHorizontal,
    LinearGradientModeVertical,
    LinearGradientModeForwardDiagonal,
    LinearGradientModeBackwardDiagonal,
};

enum BrushType {
    BrushTypeSolidColor = 0,
    BrushTypeHatchFill,
    BrushTypeTextureFill,
    BrushTypePathGradient,
    BrushTypeLinearGradient
};

enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

// Values run on from zero and exclude one another, unlike StringFormatFlags, whose values are
// bits.
enum StringTrimming {
    StringTrimmingNone = 0,
    StringTrimmingCharacter,
    StringTrimmingWord,
    StringTrimmingEllipsisCharacter,
    StringTrimmingEllipsisWord,
    StringTrimmingEllipsisPath,
};

// Bits to be joined with | and tested with &. Graphics::DrawString looks at NoClip this way before
// it limits drawing to the layout rectangle.
enum StringFormatFlags {
    StringFormatFlagsDirectionRightToLeft = 0x0001,
    StringFormatFlagsDirectionVertical = 0x0002,
    StringFormatFlagsNoFitBlackBox = 0x0004,
    StringFormatFlagsDisplayFormatControl = 0x0020,
    StringFormatFlagsNoFontFallback = 0x0400,
    StringFormatFlagsMeasureTrailingSpaces = 0x0800,
    StringFormatFlagsNoWrap = 0x1000,
    StringFormatFlagsLineLimit = 0x2000,
    StringFormatFlagsNoClip = 0x4000,
};

enum ImageLockMode { ImageLockModeRead = 1, ImageLockModeWrite = 2, ImageLockModeUserInputBuf = 4 };

// Pixel layouts of bitmaps. Only the 32-bit ones and 24-bit RGB are understood.
enum PixelFormat : INT {
    PixelFormatUndefined = 0,
    PixelFormat24bppRGB = 0x21808,
    PixelFormat32bppRGB = 0x22009,
    PixelFormat32bppARGB = 0x26200A,
    // The colour channels are already multiplied by alpha here, whereas PixelFormat32bppARGB keeps
    // them straight. The same bytes therefore mean different colours in the two layouts wherever
    // alpha is below 255.
    PixelFormat32bppPARGB = 0xE200B,
};

struct SizeF {
    REAL Width = 0;
    REAL Height = 0;
    SizeF() = default;
    SizeF(REAL w, REAL h) : Width(w), Height(h) {}
    // Both sides must be zero: a size of 0 by 5 is not Empty, although a RectF of that size has an
    // empty area.
    bool Empty() const { return Width == 0 && Height == 0; }
};

struct Size {
    INT Width = 0;
    INT Height = 0;
    Size() = default;
    Size(INT w, INT h) : Width(w), Height(h) {}
};

struct PointF {
    REAL X = 0;
    REAL Y = 0;
    PointF() = default;
    PointF(REAL x, REAL y) : X(x), Y(y) {}
    // Exact comparison without tolerance, so points that were computed along different routes can
    // differ in the last bit and compare unequal.
    bool Equals(const PointF& p) const { return X == p.X && Y == p.Y; }
};

struct Point {
    INT X = 0;
    INT Y = 0;
    Point() = default;
    Point(INT x, INT y) : X(x), Y(y) {}
};

struct RectF {
    REAL X = 0;
    REAL Y = 0;
    REAL Width = 0;
    REAL Height = 0;
    RectF() = default;
    RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
    RectF(const PointF& p, const SizeF& s) : X(p.X), Y(p.Y), Width(s.Width), Height(s.Height) {}
    REAL GetLeft() const { return X; }
    REAL GetTop() const { return Y; }
    REAL GetRight() const { return X + Width; }
    REAL GetBottom() const { return Y + Height; }
    void GetLocation(PointF* p) const { *p = PointF(X, Y); }
    void GetSize(SizeF* s) const { *s = SizeF(Width, Height); }
    // Negative sides count as empty too. Intersect relies on this, because rectangles that do not
    // meet leave it with a negative width or height.
    bool IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    // Left and top edges are inside, right and bottom are outside. For (0, 0, 10, 10) x = 0 is
    // contained and x = 10 is not, so two rectangles that share an edge never both hold a point on
    // it.
    bool Contains(REAL x, REAL y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
    void Offset(REAL dx, REAL dy) {
        X += dx;
        Y += dy;
    }
    // Moves every edge outwards by the given amount: (10, 10, 20, 20) inflated by 2 becomes (8, 8,
    // 24, 24). Negative amounts shrink the rectangle and can drive its sides below zero.
    void Inflate(REAL dx, REAL dy) {
        X -= dx;
        Y -= dy;
        Width += 2 * dx;
        Height += 2 * dy;
    }
    // Replaces this rectangle by the overlap and tells whether there is any. It is overwritten
    // even when the answer is false: (0, 0, 10, 10) with (20, 0, 5, 10) gives left 20 and right
    // 10, hence a width of -10. A caller that goes on using it must handle such sides.
    bool Intersect(const RectF& r) {
        const REAL l = std::max(X, r.X), t = std::max(Y, r.Y);
        // Right and bottom depend on X, Y, Width and Height, so they have to be read before the
        // assignments below change those.
        const REAL rt = std::min(GetRight(), r.GetRight()), b = std::min(GetBottom(), r.GetBottom());
        X = l;
        Y = t;
        Width = rt - l;
        Height = b - t;
        return !IsEmptyArea();
    }
    bool Equals(const RectF& r) const {
        return X == r.X && Y == r.Y && Width == r.Width && Height == r.Height;
    }
};

struct Rect {
    INT X = 0;
    INT Y = 0;
    INT Width = 0;
    INT Height = 0;
    Rect() = default;
    Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
    INT GetLeft() const { return X; }
    INT GetTop() const { return Y; }
    INT GetRight() const { return X + Width; }
    INT GetBottom() const { return Y + Height; }
    bool IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    bool Contains(INT x, INT y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
    // Implicit, so a Rect can be passed where a RectF is expected. A float holds whole numbers
    // exactly only up to 16777216; larger coordinates may be rounded.
    operator RectF() const {
        return RectF(static_cast<REAL>(X), static_cast<REAL>(Y), static_cast<REAL>(Width),
                     static_cast<REAL>(Height));
    }
};

}  // namespace Gdiplus
