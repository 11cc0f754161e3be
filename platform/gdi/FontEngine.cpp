/*
 * Turns a font description into a sized FreeType face, derives its pixel metrics from the font's
 * design units, and rasterises characters on demand. GetFont looks the description up in a
 * process-wide cache and on a miss runs FontInstance::Create, whose Open resolves the file, sizes
 * the face and fills in the metrics. Measuring and placing text both go through Glyph, which
 * renders a character once and then serves it from the instance's own cache. The FreeType library
 * lock is the innermost one: it is taken while an instance lock or the font cache lock may already
 * be held.
 */
#include "platform/gdi/FontEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/base/TextConv.h"
#include "platform/gdi/FontResolver.h"

namespace gdi {
namespace {

// Upper bound for both the em height and the horizontal size, so an extreme lfHeight or lfWidth
// cannot ask FreeType for enormous bitmaps.
constexpr int kMaxEmPixels = 2048;
constexpr int kDefaultEmPixels = 16;  // lfHeight 0: 12 points at 96 dots per inch
constexpr std::size_t kMaxCachedGlyphs = 8192;
constexpr std::size_t kMaxCachedFonts = 128;

// The one FreeType library. Faces keep it alive, so it outlives every face whatever the order of static
// destruction; its lock serialises opening and closing faces, which FreeType requires of a shared library.
class FtLibrary {
public:
    // A failed initialisation is not stored, so a later call tries again; callers must handle
    // null.
    static std::shared_ptr<FtLibrary> Get() {
        static std::mutex lock;
        static std::shared_ptr<FtLibrary> instance;
        std::lock_guard<std::mutex> guard(lock);
        if (!instance) {
            auto library = std::shared_ptr<FtLibrary>(new FtLibrary());
            if (library->m_library == nullptr) return nullptr;
            instance = std::move(library);
        }
        return instance;
    }
    ~FtLibrary() {
        if (m_library != nullptr) FT_Done_FreeType(m_library);
    }
    FT_Library Handle() const { return m_library; }
    std::mutex& Lock() { return m_lock; }

private:
    FtLibrary() {
        if (FT_Init_FreeType(&m_library) != 0) m_library = nullptr;
    }
    FT_Library m_library = nullptr;
    std::mutex m_lock;
};

// Converts font design units to pixels, rounding to the nearest: 1900 units at 16 pixels with 2048
// units per em is 14.84, giving 15. The sign is kept, and an em size of zero or less yields 0
// instead of a division by zero.
int ScaleUnits(long units, int pixels, int unitsPerEm) {
    if (unitsPerEm <= 0) return 0;
    return static_cast<int>(std::lround(static_cast<double>(units) * pixels / unitsPerEm));
}

}  // namespace

// An open FreeType face with the styles that must be imitated because the resolved file lacks
// them. It holds a reference to the library, so the library is still there when the destructor
// closes the face.
struct FontInstance::Face {
    std::shared_ptr<FtLibrary> library;
    FT_Face face = nullptr;
    bool syntheticBold = false;
    bool syntheticItalic = false;
    std::wstring family;

    // The guard ends before the library member is released, so the mutex is never destroyed while
    // locked.
    ~Face() {
        if (face != nullptr) {
            std::lock_guard<std::mutex> guard(library->Lock());
            FT_Done_Face(face);
        }
    }

    static std::unique_ptr<Face> Open(const ResolvedFace& resolved) {
        auto library = FtLibrary::Get();
        if (!library) return nullptr;
        auto result = std::make_unique<Face>();
        result->library = library;
        {
            std::lock_guard<std::mutex> guard(library->Lock());
            if (FT_New_Face(library->Handle(), resolved.file.c_str(), resolved.index, &result->face) != 0) {
                // Keeps the destructor from closing a face that was never opened.
                result->face = nullptr;
                return nullptr;
            }
        }
        // Bitmap-only fonts are refused because the metrics are computed from design units per em.
        // Dropping the result here runs ~Face, which takes the library lock itself, so the lock
        // must be free by now.
        if (!FT_IS_SCALABLE(result->face)) return nullptr;
        result->syntheticBold = resolved.syntheticBold;
        result->syntheticItalic = resolved.syntheticItalic;
        result->family = resolved.family;
        return result;
    }
};

FontInstance::FontInstance(const LOGFONTW& logFont) : m_logFont(logFont) {
    // Guarantees a terminator, since ResolveFace receives the array as the face name and a caller
    // may have filled every element.
    m_logFont.lfFaceName[LF_FACESIZE - 1] = 0;
}

FontInstance::~FontInstance() = default;

std::shared_ptr<FontInstance> FontInstance::Create(const LOGFONTW& logFont) {
    std::shared_ptr<FontInstance> font(new FontInstance(logFont));
    if (!font->Open()) return nullptr;
    return font;
}

// Runs once, from Create, before the instance is shared, which is why it touches the face without
// m_mutex. The family and pixel sizes must be stored before the CharWidth call further down,
// because rendering a glyph may open the fallback face with them.
bool FontInstance::Open() {
    ResolvedFace resolved;
    if (!ResolveFace(m_logFont.lfFaceName, m_logFont.lfWeight, m_logFont.lfItalic != 0, resolved))
        return false;
    m_primary = Face::Open(resolved);
    if (!m_primary) return false;
    m_family = resolved.family;
    FT_Face face = m_primary->face;

    const int upem = face->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    // FreeType marks an absent OS/2 table with version 0xFFFF. Without usable Windows ascent and
    // descent the face's own values serve; its descender is negative below the baseline, hence the
    // sign change.
    const bool useWin =
        os2 != nullptr && os2->version != 0xFFFF && (os2->usWinAscent + os2->usWinDescent) > 0;
    const long winAscent = useWin ? os2->usWinAscent : face->ascender;
    const long winDescent = useWin ? os2->usWinDescent : -face->descender;
    const long cellUnits = std::max<long>(1, winAscent + winDescent);

    // A positive height asks for the cell (ascent + descent), a negative one for the em square.
    int em = kDefaultEmPixels;
    if (m_logFont.lfHeight < 0) {
        // Negating INT32_MIN would overflow, so it goes straight to the maximum.
        em = m_logFont.lfHeight == INT32_MIN ? kMaxEmPixels : -m_logFont.lfHeight;
    } else if (m_logFont.lfHeight > 0) {
        // With lfHeight 20, 2048 units per em and a cell of 2400 units, the em becomes 17 pixels
        // (17.07 rounded).
        em = static_cast<int>(std::lround(static_cast<double>(m_logFont.lfHeight) * upem / cellUnits));
    }
    em = std::clamp(em, 1, kMaxEmPixels);
    int widthPx = em;
    // A requested average width stretches the face horizontally only. If the average character is
    // 8 pixels wide at em 16 and lfWidth is 10, the horizontal size becomes 16 * 10 / 8 = 20.
    if (m_logFont.lfWidth > 0 && os2 != nullptr && os2->xAvgCharWidth > 0) {
        const double average = static_cast<double>(os2->xAvgCharWidth) * em / upem;
        widthPx =
            std::clamp(static_cast<int>(std::lround(em * m_logFont.lfWidth / average)), 1, kMaxEmPixels);
    }
    if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(widthPx), static_cast<FT_UInt>(em)) != 0) return false;
    m_emPixels = em;
    m_widthPixels = widthPx;

    TEXTMETRICW& tm = m_metrics;
    tm.tmAscent = ScaleUnits(winAscent, em, upem);
    tm.tmDescent = ScaleUnits(winDescent, em, upem);
    // Ascent and descent are rounded separately and may miss the requested cell by a pixel, so the
    // descent takes up the difference: for height 20 and ascent 16 it is 4.
    if (m_logFont.lfHeight > 0) tm.tmDescent = std::max<LONG>(0, m_logFont.lfHeight - tm.tmAscent);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - em);
    if (hhea != nullptr) {
        const long lineUnits = hhea->Ascender - hhea->Descender + hhea->Line_Gap;
        tm.tmExternalLeading = std::max(0, ScaleUnits(lineUnits - cellUnits, em, upem));
    }
    tm.tmAveCharWidth = os2 != nullptr ? ScaleUnits(os2->xAvgCharWidth, widthPx, upem) : 0;
    tm.tmMaxCharWidth = ScaleUnits(face->max_advance_width, widthPx, upem);
    tm.tmWeight = m_logFont.lfWeight <= 0 ? FW_NORMAL : m_logFont.lfWeight;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = m_logFont.lfItalic != 0 ? 1 : 0;
    tm.tmUnderlined = m_logFont.lfUnderline != 0 ? 1 : 0;
    tm.tmStruckOut = m_logFont.lfStrikeOut != 0 ? 1 : 0;
    // TMPF_FIXED_PITCH has an inverted meaning in the Windows API: the bit is set for
    // variable-pitch fonts. The family bits in the high nibble are echoed from the request.
    tm.tmPitchAndFamily = static_cast<BYTE>((FT_IS_FIXED_WIDTH(face) ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR |
                                            TMPF_TRUETYPE | (m_logFont.lfPitchAndFamily & 0xF0));
    const bool cjk = text::EqualsNoCase(m_family, CjkFamilyName());
    tm.tmCharSet =
        m_logFont.lfCharSet != DEFAULT_CHARSET ? m_logFont.lfCharSet : (cjk ? GB2312_CHARSET : ANSI_CHARSET);
    // Falls back to the measured width of 'x' when the font states no average. This goes through
    // Glyph and takes m_mutex, so Open must not hold that lock.
    if (tm.tmAveCharWidth <= 0) tm.tmAveCharWidth = std::max(1, CharWidth(L'x'));

    m_underlineThickness = std::max(1, ScaleUnits(face->underline_thickness, em, upem));
    // FreeType gives the centre of the underline, so half the thickness is taken off to reach its
    // top edge. It is then pulled up to fit inside the descent where there is room, but stays at
    // least one row below the baseline.
    int underline = ScaleUnits(-face->underline_position, em, upem) - m_underlineThickness / 2;
    if (tm.tmDescent > m_underlineThickness)
        underline = std::min<int>(underline, tm.tmDescent - m_underlineThickness);
    m_underlineOffset = std::max(1, underline);
    if (os2 != nullptr && os2->yStrikeoutSize > 0) {
        m_strikeOutThickness = std::max(1, ScaleUnits(os2->yStrikeoutSize, em, upem));
        m_strikeOutOffset = std::max(1, ScaleUnits(os2->yStrikeoutPosition, em, upem));
    } else {
        m_strikeOutThickness = m_underlineThickness;
        // Without OS/2 data the line sits at about three tenths of the ascent: ascent 20 and
        // thickness 1 give a top edge 7 rows up.
        m_strikeOutOffset = std::max(1, tm.tmAscent * 3 / 10 + m_strikeOutThickness);
    }
    return true;
}

std::shared_ptr<const GlyphMask> FontInstance::Glyph(wchar_t ch) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    auto found = m_glyphs.find(ch);
    if (found != m_glyphs.end()) return found->second;
    // The whole cache is dropped when full. Masks already handed out stay valid because callers
    // share ownership of them.
    if (m_glyphs.size() >= kMaxCachedGlyphs) m_glyphs.clear();
    auto glyph = RenderLocked(ch);
    m_glyphs.emplace(ch, glyph);
    return glyph;
}

// Must be called with m_mutex held, since it uses the face's single glyph slot and may create the
// fallback. It never returns null: a failure gives an empty mask, which Glyph caches like any
// other, so the character is not tried again until the cache is cleared.
std::shared_ptr<const GlyphMask> FontInstance::RenderLocked(wchar_t ch) const {
    auto glyph = std::make_shared<GlyphMask>();
    const auto code = static_cast<std::uint32_t>(ch);
    if (code < 0x20 || code == 0x7F) return glyph;

    const Face* use = m_primary.get();
    FT_UInt index = FT_Get_Char_Index(use->face, code);
    if (index == 0) {
        if (!m_fallbackTried) {
            // Set before the attempt, so a fallback that cannot be opened is not searched for
            // again at every missing character.
            m_fallbackTried = true;
            ResolvedFace resolved;
            if (!text::EqualsNoCase(m_family, CjkFamilyName()) &&
                ResolveFace(CjkFamilyName(), m_logFont.lfWeight, m_logFont.lfItalic != 0, resolved)) {
                m_fallback = Face::Open(resolved);
                if (m_fallback && FT_Set_Pixel_Sizes(m_fallback->face, static_cast<FT_UInt>(m_widthPixels),
                                                     static_cast<FT_UInt>(m_emPixels)) != 0) {
                    m_fallback.reset();
                }
            }
        }
        // When the fallback lacks the character too, index stays 0 and the primary face draws its
        // missing-glyph box.
        if (m_fallback) {
            const FT_UInt fallbackIndex = FT_Get_Char_Index(m_fallback->face, code);
            if (fallbackIndex != 0) {
                use = m_fallback.get();
                index = fallbackIndex;
            }
        }
    }

    FT_Face face = use->face;
    const bool synthesise = use->syntheticBold || use->syntheticItalic;
    // Slanting and emboldening work on outlines, so embedded bitmaps are refused when either style
    // has to be imitated.
    if (FT_Load_Glyph(face, index, synthesise ? FT_LOAD_NO_BITMAP : FT_LOAD_DEFAULT) != 0) return glyph;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (use->syntheticItalic) FT_GlyphSlot_Oblique(slot);
        if (use->syntheticBold) FT_GlyphSlot_Embolden(slot);
    }
    // The advance is in 1/64 pixel, so adding 32 rounds to the nearest: 522 becomes 8. It is read
    // after emboldening, which can widen it, and before rendering, so a glyph that fails to render
    // still moves the pen.
    glyph->advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return glyph;

    const FT_Bitmap& bitmap = slot->bitmap;
    glyph->left = slot->bitmap_left;
    glyph->top = slot->bitmap_top;
    glyph->width = static_cast<int>(bitmap.width);
    glyph->height = static_cast<int>(bitmap.rows);
    glyph->coverage.assign(static_cast<std::size_t>(glyph->width) * glyph->height, 0);
    for (int y = 0; y < glyph->height; ++y) {
        // Rows are found by pitch, not width, because a FreeType row may carry padding bytes.
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        std::uint8_t* out = glyph->coverage.data() + static_cast<std::size_t>(y) * glyph->width;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            // Scales to 0..255 whatever the number of grey levels; 256 levels leave values
            // unchanged. The minimum of 2 prevents a division by zero.
            const int levels = std::max(2, static_cast<int>(bitmap.num_grays)) - 1;
            for (int x = 0; x < glyph->width; ++x) out[x] = static_cast<std::uint8_t>(row[x] * 255 / levels);
        } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            // One bit per pixel, highest bit first: column 10 is bit 0x20 of byte 1.
            for (int x = 0; x < glyph->width; ++x) out[x] = (row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0;
        }
    }
    return glyph;
}

int FontInstance::CharWidth(wchar_t ch) const {
    return Glyph(ch)->advance;
}

// Pass null for out to measure without collecting glyphs. Positions are whole pixels, summed from
// rounded advances with no kerning.
int FontInstance::PlaceRun(std::wstring_view text, int tabWidth, std::vector<PlacedGlyph>* out) const {
    int x = 0;
    if (out != nullptr) out->clear();
    for (wchar_t ch : text) {
        if (ch == L'\t' && tabWidth > 0) {
            // A tab always advances, even from an exact stop: with tabWidth 32, x = 40 and x = 32
            // both go to 64. Tabs add no entry to out; with tabWidth 0 they fall through to Glyph
            // and get an empty mask with no advance.
            x = (x / tabWidth + 1) * tabWidth;
            continue;
        }
        auto glyph = Glyph(ch);
        const int advance = glyph->advance;
        if (out != nullptr) out->push_back(PlacedGlyph{std::move(glyph), x});
        x += advance;
    }
    return x;
}

SIZE FontInstance::MeasureText(std::wstring_view text) const {
    SIZE size;
    size.cx = PlaceRun(text, 0, nullptr);
    size.cy = m_metrics.tmHeight;
    return size;
}

namespace {

using FontKey = std::tuple<LONG, LONG, LONG, BYTE, BYTE, BYTE, BYTE, std::wstring>;

struct FontCache {
    std::mutex lock;
    // The font set generation the entries were made under; a different one makes GetFont empty the
    // map.
    std::uint32_t generation = 0;
    std::map<FontKey, std::shared_ptr<FontInstance>> fonts;
};

FontCache& Cache() {
    static FontCache cache;
    return cache;
}

}  // namespace

std::shared_ptr<const FontInstance> GetFont(const LOGFONTW& logFont) {
    // The search is bounded by the array size, so a name without a terminator is not read past its
    // end.
    std::wstring face(logFont.lfFaceName, std::find(logFont.lfFaceName, logFont.lfFaceName + LF_FACESIZE, 0));
    // Weights of zero or less share the key of FW_NORMAL, matching the weight Open reports in the
    // metrics.
    const LONG weight = logFont.lfWeight <= 0 ? FW_NORMAL : logFont.lfWeight;
    FontKey key(logFont.lfHeight, logFont.lfWidth, weight, logFont.lfItalic != 0, logFont.lfUnderline != 0,
                logFont.lfStrikeOut != 0, logFont.lfCharSet, text::ToLower(face));
    FontCache& cache = Cache();
    const std::uint32_t generation = FontSetGeneration();
    {
        std::lock_guard<std::mutex> guard(cache.lock);
        if (cache.generation != generation) {
            cache.fonts.clear();
            cache.generation = generation;
        }
        auto found = cache.fonts.find(key);
        if (found != cache.fonts.end()) return found->second;
    }
    // Created without the cache lock, so opening a font file does not hold up other lookups. Two
    // threads may therefore build the same font at once.
    std::shared_ptr<FontInstance> created = FontInstance::Create(logFont);
    if (!created) return nullptr;
    std::lock_guard<std::mutex> guard(cache.lock);
    // The font set changed while the font was being opened, so the caller gets it but it is not
    // cached under the newer generation.
    if (cache.generation != generation) return created;
    if (cache.fonts.size() >= kMaxCachedFonts) {
        // A use count of 1 means that only the cache holds the font. If every entry is in use the
        // map is emptied anyway, and the holders keep their instances alive.
        std::erase_if(cache.fonts, [](const auto& entry) { return entry.second.use_count() == 1; });
        if (cache.fonts.size() >= kMaxCachedFonts) cache.fonts.clear();
    }
    // If another thread stored an equal font first, emplace keeps that one and it is returned, so
    // the callers share one glyph cache.
    auto [it, inserted] = cache.fonts.emplace(std::move(key), created);
    return it->second;
}

LOGFONTW MakeLogFont(std::wstring_view faceName, LONG height, LONG weight, bool italic, bool underline,
                     bool strikeOut) {
    LOGFONTW logFont;
    logFont.lfHeight = height;
    logFont.lfWeight = weight;
    logFont.lfItalic = italic ? 1 : 0;
    logFont.lfUnderline = underline ? 1 : 0;
    logFont.lfStrikeOut = strikeOut ? 1 : 0;
    logFont.lfCharSet = DEFAULT_CHARSET;
    // Copies at most LF_FACESIZE - 1 characters, leaving the last element for the terminator.
    const std::size_t count = std::min<std::size_t>(faceName.size(), LF_FACESIZE - 1);
    std::copy_n(faceName.begin(), count, logFont.lfFaceName);
    return logFont;
}

}  // namespace gdi
