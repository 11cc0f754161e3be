// A font family by name. Names resolve like GDI face names: the Chinese Windows names and the common Latin
// ones map to the installed fonts that stand in for them. A family that is not installed (or not in the
// given collection) reports FontFamilyNotFound and is not available. Value type; one thread at a time.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"
#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class FontCollection;

class FontFamily {
public:
    FontFamily() = default;
    explicit FontFamily(const WCHAR* name, const FontCollection* collection = nullptr);

    // Families that are always there: sans-serif (what an unknown face falls back to), serif and monospace.
    static const FontFamily* GenericSansSerif();
    static const FontFamily* GenericSerif();
    static const FontFamily* GenericMonospace();

    // The name the family was asked for, cut to LF_FACESIZE - 1 characters.
    Status GetFamilyName(WCHAR name[LF_FACESIZE], WORD language = 0) const;
    BOOL IsAvailable() const { return m_status == Ok && !m_name.empty(); }
    BOOL IsStyleAvailable(INT) const { return IsAvailable(); }
    Status GetLastStatus() const { return m_status; }
    FontFamily* Clone() const { return new FontFamily(*this); }

    // Design metrics in font units of the face drawing this family in the style.
    std::uint16_t GetEmHeight(INT style) const;
    std::uint16_t GetCellAscent(INT style) const;
    std::uint16_t GetCellDescent(INT style) const;
    std::uint16_t GetLineSpacing(INT style) const;

    const std::wstring& Name() const { return m_name; }

private:
    std::wstring m_name;
    Status m_status = FontFamilyNotFound;
};

}  // namespace Gdiplus
