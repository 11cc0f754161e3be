// Internal to the vector drawing layer: cairo font faces for family requests. A family name goes through the
// GDI side's resolver (so "宋体", "黑体" or "Arial" land on the same installed fonts as GDI text), the chosen
// file is opened with FreeType and wrapped for cairo, with bold or italic synthesised when the file lacks
// them. Faces are kept for the life of the process; the cache notices private fonts added later. Any thread:
// the cache is guarded by one lock, and FreeType faces are only touched through cairo's face locking once
// they are shared.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <cairo.h>

namespace Gdiplus::detail {

// Design metrics in font units, as the family metric calls report them.
struct FaceMetrics {
    int unitsPerEm = 2048;
    int cellAscent = 0;
    int cellDescent = 0;
    int lineSpacing = 0;
};

class FaceEntry {
public:
    FaceEntry(cairo_font_face_t* face, const FaceMetrics& metrics, std::wstring family);
    ~FaceEntry();
    FaceEntry(const FaceEntry&) = delete;
    FaceEntry& operator=(const FaceEntry&) = delete;

    cairo_font_face_t* Face() const { return m_face; }
    const FaceMetrics& Metrics() const { return m_metrics; }
    // The installed family drawing the text.
    const std::wstring& Family() const { return m_family; }

private:
    cairo_font_face_t* m_face;
    FaceMetrics m_metrics;
    std::wstring m_family;
};

// style: the FontStyle bits (bold 1, italic 2; the others do not choose a face). Null when no font at all
// could be opened.
std::shared_ptr<const FaceEntry> GetFace(std::wstring_view family, int style);
// The face that draws characters the requested family lacks (the CJK family).
std::shared_ptr<const FaceEntry> GetFallbackFace(int style);
// True when the name, after the resolver's mapping, is an installed family.
bool FamilyAvailable(std::wstring_view family);

}  // namespace Gdiplus::detail
