// Font collections: the installed families, and a private collection of font files the program ships (added
// to this process's font set, so the families also resolve by name afterwards). One thread at a time.
#pragma once

#include <vector>

#include "platform/gdiplus/FontFamily.h"
#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class FontCollection {
public:
    virtual ~FontCollection() = default;
    INT GetFamilyCount() const { return static_cast<INT>(m_families.size()); }
    // Copies up to numSought families into families; the number copied goes to *numFound.
    Status GetFamilies(INT numSought, FontFamily* families, INT* numFound) const;
    Status GetLastStatus() const { return m_lastStatus; }
    // True when a family of this name (without case) belongs to the collection.
    bool Holds(const std::wstring& name) const;

protected:
    FontCollection() = default;
    std::vector<std::wstring> m_families;
    Status m_lastStatus = Ok;
};

class InstalledFontCollection : public FontCollection {
public:
    InstalledFontCollection();
};

class PrivateFontCollection : public FontCollection {
public:
    PrivateFontCollection() = default;
    // FileNotFound when the file is missing or holds no font; the file's first family joins the collection.
    Status AddFontFile(const WCHAR* filename);
};

}  // namespace Gdiplus
