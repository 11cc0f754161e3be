/*
 * Turns a family name and style into a shared cairo font face, opening each font file variant
 * once. GetFace looks in the request map first, then resolves the name to a file with the lock
 * released, and then takes the lock again for OpenLocked, which reuses or opens the face. The
 * request map is emptied when the font set generation changes, while the file map keeps its
 * entries. One mutex guards the maps and the opening and closing of FreeType faces.
 */
#include "platform/gdiplus/FaceCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cairo-ft.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/base/GdiTypes.h"
#include "platform/base/TextConv.h"
#include "platform/gdi/FontResolver.h"

namespace Gdiplus::detail {
namespace {

// The synthesis flags are part of the key because they are set on the cairo face itself: a plain
// and a synthesised bold use of one file need separate faces.
struct FaceKey {
    std::string file;
    int index = 0;
    bool bold = false;
    bool italic = false;
    bool operator<(const FaceKey& o) const {
        return std::tie(file, index, bold, italic) < std::tie(o.file, o.index, o.bold, o.italic);
    }
};

// The mutex is declared first and so destroyed last; entries released with the maps can reach
// DoneFace, which locks it.
struct Cache {
    std::mutex mutex;
    FT_Library library = nullptr;
    bool libraryTried = false;
    std::uint32_t generation = 0;
    std::map<FaceKey, std::shared_ptr<const FaceEntry>> byFile;
    std::map<std::pair<std::wstring, int>, std::shared_ptr<const FaceEntry>> byRequest;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// cairo identifies user data by the key's address, so its contents do not matter.
const cairo_user_data_key_t kFtFaceKey{};

void DoneFace(void* face) {
    // cairo destroys font faces from whichever thread drops the last reference; FreeType's face list is
    // per library, so the release takes the cache lock like the open did.
    std::lock_guard lock(TheCache().mutex);
    FT_Done_Face(static_cast<FT_Face>(face));
}

FaceMetrics ReadMetrics(FT_Face face) {
    FaceMetrics m;
    // Keeps the value above zero, since callers divide by it.
    m.unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    int hheaSpacing = face->ascender - face->descender;
    if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA)))
        hheaSpacing = hhea->Ascender - hhea->Descender + hhea->Line_Gap;
    // FreeType reports version 0xFFFF for a missing OS/2 table. The face's own ascender and
    // descender then serve, the latter negated because it is negative below the baseline.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        m.cellAscent = os2->usWinAscent;
        m.cellDescent = os2->usWinDescent;
    } else {
        m.cellAscent = face->ascender;
        m.cellDescent = -face->descender;
    }
    if (m.cellAscent + m.cellDescent <= 0) {
        // Last resort for a font without usable heights: 2048 units give an ascent of 1843 and a
        // descent of 205.
        m.cellAscent = m.unitsPerEm * 9 / 10;
        m.cellDescent = m.unitsPerEm - m.cellAscent;
    }
    // With an ascent of 1800, a descent of 500 and an hhea line gap of 100 on the same heights,
    // this is max(2300, 2400) = 2400.
    m.lineSpacing = std::max(m.cellAscent + m.cellDescent, hheaSpacing);
    return m;
}

// Caller holds the cache lock.
std::shared_ptr<const FaceEntry> OpenLocked(Cache& c, const gdi::ResolvedFace& resolved) {
    const FaceKey key{resolved.file, resolved.index, resolved.syntheticBold, resolved.syntheticItalic};
    if (auto it = c.byFile.find(key); it != c.byFile.end()) return it->second;
    if (!c.libraryTried) {
        // FreeType is initialised at most once; a failure is remembered and every later open
        // returns null.
        c.libraryTried = true;
        if (FT_Init_FreeType(&c.library) != 0) c.library = nullptr;
    }
    if (c.library == nullptr) return nullptr;
    FT_Face ft = nullptr;
    if (FT_New_Face(c.library, resolved.file.c_str(), resolved.index, &ft) != 0 || ft == nullptr)
        return nullptr;
    const FaceMetrics metrics = ReadMetrics(ft);
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft, 0);
    // From here on the cairo face owns the FreeType face and closes it through DoneFace when its
    // last reference goes.
    if (cairo_font_face_set_user_data(face, &kFtFaceKey, ft, DoneFace) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face);
        // Calls FreeType directly, because DoneFace would lock the mutex that the caller already
        // holds.
        FT_Done_Face(ft);
        return nullptr;
    }
    unsigned synth = 0;
    if (resolved.syntheticBold) synth |= CAIRO_FT_SYNTHESIZE_BOLD;
    if (resolved.syntheticItalic) synth |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
    if (synth != 0) cairo_ft_font_face_set_synthesize(face, synth);
    auto entry = std::make_shared<const FaceEntry>(face, metrics, resolved.family);
    c.byFile.emplace(key, entry);
    return entry;
}

}  // namespace

FaceEntry::FaceEntry(cairo_font_face_t* face, const FaceMetrics& metrics, std::wstring family)
    : m_face(face), m_metrics(metrics), m_family(std::move(family)) {}

FaceEntry::~FaceEntry() {
    // The user-data destructor takes the cache lock, so the face must not be dropped while holding it;
    // entries die only at process exit, after the cache's maps.
    cairo_font_face_destroy(m_face);
}

std::shared_ptr<const FaceEntry> GetFace(std::wstring_view family, int style) {
    const bool bold = (style & 1) != 0, italic = (style & 2) != 0;
    Cache& c = TheCache();
    const std::uint32_t generation = gdi::FontSetGeneration();
    // Only bold and italic count, so style 5 (bold and underline) shares the entry of style 1.
    std::pair<std::wstring, int> requestKey{text::ToLower(family), style & 3};
    {
        std::lock_guard lock(c.mutex);
        if (c.generation != generation) {
            c.generation = generation;
            c.byRequest.clear();
        }
        if (auto it = c.byRequest.find(requestKey); it != c.byRequest.end()) return it->second;
    }
    gdi::ResolvedFace resolved;
    if (!gdi::ResolveFace(family, bold ? FW_BOLD : 0, italic, resolved)) return nullptr;
    std::lock_guard lock(c.mutex);
    // Another thread may have opened the same file while the lock was free; OpenLocked then finds
    // it in byFile. A null result is not stored, so the next request tries again.
    auto entry = OpenLocked(c, resolved);
    if (entry) c.byRequest[requestKey] = entry;
    return entry;
}

std::shared_ptr<const FaceEntry> GetFallbackFace(int style) {
    return GetFace(gdi::CjkFamilyName(), style);
}

bool FamilyAvailable(std::wstring_view family) {
    return !family.empty() && gdi::IsFamilyInstalled(gdi::MapFamilyName(family));
}

}  // namespace Gdiplus::detail
