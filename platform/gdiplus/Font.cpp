/*
 * Implements font families, font collections and fonts on top of the face cache. A family records
 * its name and whether it was found; a font copies the family, size, style and unit, and Init
 * fetches the face that goes with them. Problems are kept as a status rather than thrown, so a
 * constructed object may be unusable until its status has been checked. Design metrics come from
 * the face in font units and are scaled to pixels through EmPixelsAt.
 */
#include "platform/gdiplus/Font.h"

#include <algorithm>
#include <cmath>

#include "platform/base/TextConv.h"
#include "platform/gdi/FontResolver.h"
#include "platform/gdiplus/FaceCache.h"

namespace Gdiplus {
namespace {

std::uint16_t Clamp16(int v) {
    return static_cast<std::uint16_t>(std::clamp(v, 0, 0xFFFF));
}

detail::FaceMetrics MetricsOf(const std::wstring& name, INT style) {
    auto face = detail::GetFace(name, style);
    // Without a face the defaults give 2048 units per em and zero heights, so divisions by the em
    // stay valid.
    return face ? face->Metrics() : detail::FaceMetrics{};
}

}  // namespace

// ---- FontFamily

FontFamily::FontFamily(const WCHAR* name, const FontCollection* collection) {
    if (name == nullptr || *name == 0) {
        m_status = InvalidParameter;
        return;
    }
    m_name = name;
    // The collection only decides whether the name counts as available; faces are later looked up
    // by name through GetFace, which knows nothing of collections.
    const bool found = collection != nullptr ? collection->Holds(m_name) : detail::FamilyAvailable(m_name);
    m_status = found ? Ok : FontFamilyNotFound;
}

const FontFamily* FontFamily::GenericSansSerif() {
    static const FontFamily family(L"Arial");
    return &family;
}

const FontFamily* FontFamily::GenericSerif() {
    static const FontFamily family(L"Times New Roman");
    return &family;
}

const FontFamily* FontFamily::GenericMonospace() {
    static const FontFamily family(L"Courier New");
    return &family;
}

// The buffer must hold LF_FACESIZE characters; longer names are cut to leave room for the
// terminator. For a family that was not found, the name is still written and the failure status
// returned.
Status FontFamily::GetFamilyName(WCHAR name[LF_FACESIZE], WORD) const {
    if (name == nullptr) return InvalidParameter;
    const std::size_t n = std::min<std::size_t>(m_name.size(), LF_FACESIZE - 1);
    std::copy_n(m_name.data(), n, name);
    name[n] = 0;
    return m_status;
}

std::uint16_t FontFamily::GetEmHeight(INT style) const {
    return Clamp16(MetricsOf(m_name, style).unitsPerEm);
}
std::uint16_t FontFamily::GetCellAscent(INT style) const {
    return Clamp16(MetricsOf(m_name, style).cellAscent);
}
std::uint16_t FontFamily::GetCellDescent(INT style) const {
    return Clamp16(MetricsOf(m_name, style).cellDescent);
}
std::uint16_t FontFamily::GetLineSpacing(INT style) const {
    return Clamp16(MetricsOf(m_name, style).lineSpacing);
}

// ---- Collections

Status FontCollection::GetFamilies(INT numSought, FontFamily* families, INT* numFound) const {
    if (numSought < 0 || families == nullptr || numFound == nullptr) return InvalidParameter;
    const INT n = std::min(numSought, GetFamilyCount());
    for (INT i = 0; i < n; ++i)
        families[i] = FontFamily(m_families[static_cast<std::size_t>(i)].c_str(), this);
    *numFound = n;
    return Ok;
}

bool FontCollection::Holds(const std::wstring& name) const {
    return std::any_of(m_families.begin(), m_families.end(),
                       [&](const std::wstring& f) { return text::EqualsNoCase(f, name); });
}

InstalledFontCollection::InstalledFontCollection() {
    m_families = gdi::ListFontFamilies();
}

Status PrivateFontCollection::AddFontFile(const WCHAR* filename) {
    if (filename == nullptr) return m_lastStatus = InvalidParameter;
    std::wstring family;
    if (!gdi::AddPrivateFontFile(text::WideToUtf8(filename), &family) || family.empty())
        return m_lastStatus = FileNotFound;
    // Files that share a family, such as its regular and bold cuts, add one name between them.
    if (!Holds(family)) m_families.push_back(family);
    return Ok;
}

// ---- Font

Font::Font(const WCHAR* familyName, REAL emSize, INT style, Unit unit, const FontCollection* collection) {
    FontFamily family(familyName, collection);
    Init(family.IsAvailable() ? family : *FontFamily::GenericSansSerif(), emSize, style, unit);
}

// Unlike construction by name, this does not fall back to the generic family: an unavailable
// family is kept and the font has no face.
Font::Font(const FontFamily* family, REAL emSize, INT style, Unit unit) {
    if (family == nullptr) {
        m_status = InvalidParameter;
        return;
    }
    if (!family->IsAvailable()) {
        m_family = *family;
        m_status = FontFamilyNotFound;
        return;
    }
    Init(*family, emSize, style, unit);
}

Font::Font(HDC, const LOGFONTW* logFont) {
    if (logFont == nullptr) {
        m_status = InvalidParameter;
        return;
    }
    // The face name may fill the whole array without a terminator, so its length is bounded.
    const std::wstring face(logFont->lfFaceName, wcsnlen(logFont->lfFaceName, LF_FACESIZE));
    FontFamily family(face.empty() ? std::wstring(gdi::DefaultFamilyName()).c_str() : face.c_str());
    const FontFamily& use = family.IsAvailable() ? family : *FontFamily::GenericSansSerif();
    INT style = 0;
    // The threshold is 600, so semibold weights also become bold. The style must be complete
    // before the metrics are read below, as it selects the face.
    if (logFont->lfWeight >= FW_BOLD - 100) style |= FontStyleBold;
    if (logFont->lfItalic) style |= FontStyleItalic;
    if (logFont->lfUnderline) style |= FontStyleUnderline;
    if (logFont->lfStrikeOut) style |= FontStyleStrikeout;
    // This size stays when lfHeight is 0.
    REAL em = 16;
    if (logFont->lfHeight < 0) {
        em = static_cast<REAL>(-logFont->lfHeight);
    } else if (logFont->lfHeight > 0) {
        const detail::FaceMetrics m = MetricsOf(use.Name(), style);
        // Converts cell height to em size: 20 pixels with 2048 units per em and a cell of 2300
        // units give about 17.8. The max avoids a division by zero when the metrics are empty.
        em = static_cast<REAL>(logFont->lfHeight) * m.unitsPerEm / std::max(1, m.cellAscent + m.cellDescent);
    }
    Init(use, em, style, UnitPixel);
}

Font::~Font() = default;

void Font::Init(const FontFamily& family, REAL emSize, INT style, Unit unit) {
    m_family = family;
    m_size = emSize;
    m_style = style;
    m_unit = unit;
    // Written as a negation so that NaN is rejected along with zero and negative sizes. The fields
    // above are already set, so the getters report the request even when it fails.
    if (!(emSize > 0) || unit == UnitDisplay) {
        m_status = InvalidParameter;
        return;
    }
    m_face = detail::GetFace(family.Name(), style);
    m_status = m_face ? Ok : FontFamilyNotFound;
}

std::shared_ptr<const detail::FaceEntry> Font::FallbackFace() const {
    return detail::GetFallbackFace(m_style);
}

// At 96 dpi, 12 points are 16 pixels, half an inch is 48 and 75 document units are 24. World and
// pixel sizes ignore the resolution.
REAL Font::EmPixelsAt(REAL dpi) const {
    switch (m_unit) {
        case UnitWorld:
        case UnitDisplay:
        case UnitPixel:
            return m_size;
        case UnitPoint:
            return m_size * dpi / 72.0f;
        case UnitInch:
            return m_size * dpi;
        case UnitDocument:
            return m_size * dpi / 300.0f;
        case UnitMillimeter:
            return m_size * dpi / 25.4f;
    }
    return m_size;
}

Status Font::GetFamily(FontFamily* family) const {
    if (family == nullptr) return InvalidParameter;
    *family = m_family;
    return m_status;
}

REAL Font::GetHeight(REAL dpi) const {
    if (!m_face) return 0;
    const detail::FaceMetrics& m = m_face->Metrics();
    // A 16-pixel em with a line spacing of 2400 on 2048 units gives 18.75 pixels.
    return EmPixelsAt(dpi) * static_cast<REAL>(m.lineSpacing) / static_cast<REAL>(m.unitsPerEm);
}

REAL Font::GetHeight(const Graphics*) const {
    // The Graphics argument is not consulted; the height is for 96 dpi.
    return GetHeight(96.0f);
}

Status Font::GetLogFontW(const Graphics*, LOGFONTW* logFont) const {
    if (logFont == nullptr) return InvalidParameter;
    *logFont = LOGFONTW{};
    // A negative height denotes the em size, which the LOGFONTW constructor reads back the same
    // way. Rounding makes 10 points, 13.33 pixels, into -13.
    logFont->lfHeight = -static_cast<LONG>(std::lround(EmPixels()));
    logFont->lfWeight = (m_style & FontStyleBold) != 0 ? FW_BOLD : FW_NORMAL;
    logFont->lfItalic = (m_style & FontStyleItalic) != 0 ? 1 : 0;
    logFont->lfUnderline = (m_style & FontStyleUnderline) != 0 ? 1 : 0;
    logFont->lfStrikeOut = (m_style & FontStyleStrikeout) != 0 ? 1 : 0;
    logFont->lfCharSet = DEFAULT_CHARSET;
    // Writes the family name the font was built with, which can differ from the installed family
    // that FaceEntry reports.
    const std::wstring& name = m_family.Name();
    const std::size_t n = std::min<std::size_t>(name.size(), LF_FACESIZE - 1);
    std::copy_n(name.data(), n, logFont->lfFaceName);
    logFont->lfFaceName[n] = 0;
    return m_status;
}

}  // namespace Gdiplus
