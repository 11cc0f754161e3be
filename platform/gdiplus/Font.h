// A font: a family, an em size in a unit (pixels for the program's text) and style bits. A family name that
// is not installed falls back to the generic sans-serif family, as font construction by name does. Text is
// drawn from the resolved face, and characters that face lacks from the CJK face. One thread at a time.
#pragma once

#include <memory>

#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"
#include "platform/gdiplus/FontCollection.h"
#include "platform/gdiplus/FontFamily.h"
#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class Graphics;
namespace detail {
class FaceEntry;
}

class Font {
public:
    Font(const WCHAR* familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint,
         const FontCollection* collection = nullptr);
    Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
    // From a GDI description: a negative height is the em size in pixels, a positive one the cell height.
    Font(HDC hdc, const LOGFONTW* logFont);
    Font(const Font&) = default;
    Font& operator=(const Font&) = default;
    ~Font();

    Font* Clone() const { return new Font(*this); }
    Status GetFamily(FontFamily* family) const;
    REAL GetSize() const { return m_size; }
    INT GetStyle() const { return m_style; }
    Unit GetUnit() const { return m_unit; }
    // Line spacing in pixels (the graphics' unit) or at the given resolution.
    REAL GetHeight(const Graphics* graphics) const;
    REAL GetHeight(REAL dpi) const;
    // The GDI font of the same face: em height in pixels (negative), weight, italic, underline, strike-out.
    Status GetLogFontW(const Graphics* graphics, LOGFONTW* logFont) const;
    BOOL IsAvailable() const { return m_status == Ok && m_face != nullptr; }
    Status GetLastStatus() const { return m_status; }

    // For the renderer: em size in pixels at 96 dpi, and the faces.
    REAL EmPixels() const { return EmPixelsAt(96.0f); }
    const std::shared_ptr<const detail::FaceEntry>& Face() const { return m_face; }
    std::shared_ptr<const detail::FaceEntry> FallbackFace() const;

private:
    void Init(const FontFamily& family, REAL emSize, INT style, Unit unit);
    REAL EmPixelsAt(REAL dpi) const;

    FontFamily m_family;
    REAL m_size = 0;
    INT m_style = FontStyleRegular;
    Unit m_unit = UnitPoint;
    Status m_status = Ok;
    std::shared_ptr<const detail::FaceEntry> m_face;
};

}  // namespace Gdiplus
