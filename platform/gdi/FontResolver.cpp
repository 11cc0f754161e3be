#include "platform/gdi/FontResolver.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/base/GdiTypes.h"
#include "platform/base/TextConv.h"

namespace gdi {
namespace {

constexpr std::wstring_view kCjkFamily = L"WenQuanYi Micro Hei";
constexpr std::wstring_view kSansFamily = L"Liberation Sans";
constexpr std::wstring_view kSerifFamily = L"Liberation Serif";
constexpr std::wstring_view kMonoFamily = L"Liberation Mono";

struct FamilyAlias {
    std::wstring_view windowsName;
    std::wstring_view family;
};

// "华文楷体" draws with the CJK family but is not listed as installed: it is an optional font that the
// program checks for and offers to install.
constexpr FamilyAlias kAliases[] = {
    {L"宋体", kCjkFamily},
    {L"新宋体", kCjkFamily},
    {L"SimSun", kCjkFamily},
    {L"NSimSun", kCjkFamily},
    {L"黑体", kCjkFamily},
    {L"SimHei", kCjkFamily},
    {L"微软雅黑", kCjkFamily},
    {L"Microsoft YaHei", kCjkFamily},
    {L"华文楷体", kCjkFamily},
    {L"Arial", kSansFamily},
    {L"Tahoma", kSansFamily},
    {L"Verdana", kSansFamily},
    {L"MS Sans Serif", kSansFamily},
    {L"MS Shell Dlg", kSansFamily},
    {L"MS Shell Dlg 2", kSansFamily},
    {L"System", kSansFamily},
    {L"Times New Roman", kSerifFamily},
    {L"Courier New", kMonoFamily},
};

bool IsListedAlias(std::wstring_view name) {
    return name != L"华文楷体";
}

std::mutex& FcLock() {
    static std::mutex lock;
    return lock;
}

std::atomic<std::uint32_t> g_generation{0};

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;
using ObjectSetPtr = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;

const FcChar8* Fc(const std::string& s) {
    return reinterpret_cast<const FcChar8*>(s.c_str());
}

std::wstring FromFc(const FcChar8* s) {
    return text::Utf8ToWide(reinterpret_cast<const char*>(s));
}

// Every family name of the fonts that match the pattern (null: all fonts). Caller holds FcLock().
FontSetPtr ListFamiliesLocked(FcPattern* pattern) {
    PatternPtr all;
    if (pattern == nullptr) {
        all.reset(FcPatternCreate());
        pattern = all.get();
    }
    ObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr)));
    if (pattern == nullptr || !objects) return nullptr;
    return FontSetPtr(FcFontList(nullptr, pattern, objects.get()));
}

}  // namespace

std::wstring_view CjkFamilyName() {
    return kCjkFamily;
}
std::wstring_view DefaultFamilyName() {
    return kSansFamily;
}

bool IsCjkChar(wchar_t ch) {
    const auto c = static_cast<std::uint32_t>(ch);
    return (c >= 0x2E80 && c <= 0x9FFF) ||  // radicals, CJK punctuation, kana, bopomofo, ext. A, ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||  // hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||  // vertical and compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width and half-width forms
           (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

std::wstring MapFamilyName(std::wstring_view requested) {
    if (requested.empty()) return std::wstring(kSansFamily);
    for (const FamilyAlias& alias : kAliases) {
        if (text::EqualsNoCase(requested, alias.windowsName)) return std::wstring(alias.family);
    }
    if (std::any_of(requested.begin(), requested.end(), IsCjkChar)) return std::wstring(kCjkFamily);
    return std::wstring(requested);
}

bool ResolveFace(std::wstring_view family, LONG weight, bool italic, ResolvedFace& out) {
    const std::string name = text::WideToUtf8(MapFamilyName(family));
    const int requestedWeight = weight <= 0 ? FW_NORMAL : std::clamp<int>(weight, 1, 1000);

    std::lock_guard<std::mutex> guard(FcLock());
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) return false;
    FcPatternAddString(pattern.get(), FC_FAMILY, Fc(name));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(requestedWeight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match) return false;

    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr) return false;
    int index = 0;
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    FcChar8* matchedFamily = nullptr;
    FcPatternGetString(match.get(), FC_FAMILY, 0, &matchedFamily);
    int matchedWeight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &matchedWeight);
    int matchedSlant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match.get(), FC_SLANT, 0, &matchedSlant);

    out.file = reinterpret_cast<const char*>(file);
    out.index = index;
    out.family = matchedFamily != nullptr ? FromFc(matchedFamily) : std::wstring();
    // The usual configuration asks for synthesis itself (embolden, a shear matrix) and then reports the
    // requested weight and slant; without it the matched weight and slant are the file's own.
    FcBool embolden = FcFalse;
    FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &embolden);
    FcMatrix* matrix = nullptr;
    const bool sheared = FcPatternGetMatrix(match.get(), FC_MATRIX, 0, &matrix) == FcResultMatch &&
                         matrix != nullptr && matrix->xy != 0.0;
    out.syntheticBold = requestedWeight >= FW_SEMIBOLD && (embolden || matchedWeight < FC_WEIGHT_DEMIBOLD);
    out.syntheticItalic = italic && (sheared || matchedSlant == FC_SLANT_ROMAN);
    return true;
}

bool IsFamilyInstalled(std::wstring_view family) {
    if (family.empty()) return false;
    const std::string name = text::WideToUtf8(family);
    std::lock_guard<std::mutex> guard(FcLock());
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) return false;
    FcPatternAddString(pattern.get(), FC_FAMILY, Fc(name));
    FontSetPtr set = ListFamiliesLocked(pattern.get());
    if (!set) return false;
    // fontconfig also ignores blanks when it compares families; the program compares whole names without
    // case.
    for (int i = 0; i < set->nfont; ++i) {
        FcChar8* value = nullptr;
        for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &value) == FcResultMatch; ++n) {
            if (text::EqualsNoCase(FromFc(value), family)) return true;
        }
    }
    return false;
}

std::vector<std::wstring> ListFontFamilies() {
    std::vector<std::wstring> names;
    {
        std::lock_guard<std::mutex> guard(FcLock());
        FontSetPtr set = ListFamiliesLocked(nullptr);
        if (set) {
            for (int i = 0; i < set->nfont; ++i) {
                FcChar8* value = nullptr;
                for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &value) == FcResultMatch;
                     ++n) {
                    names.push_back(FromFc(value));
                }
            }
        }
    }
    auto contains = [&names](std::wstring_view name) {
        return std::any_of(names.begin(), names.end(),
                           [name](const std::wstring& n) { return text::EqualsNoCase(n, name); });
    };
    std::vector<std::wstring> aliases;
    for (const FamilyAlias& alias : kAliases) {
        if (IsListedAlias(alias.windowsName) && contains(alias.family))
            aliases.emplace_back(alias.windowsName);
    }
    for (std::wstring& alias : aliases) {
        if (!contains(alias)) names.push_back(std::move(alias));
    }
    std::sort(names.begin(), names.end(),
              [](const std::wstring& a, const std::wstring& b) { return text::CompareNoCase(a, b) < 0; });
    names.erase(
        std::unique(names.begin(), names.end(),
                    [](const std::wstring& a, const std::wstring& b) { return text::EqualsNoCase(a, b); }),
        names.end());
    return names;
}

std::vector<FamilyCoverage> ListFamilyCoverage(const std::vector<std::string>& languageTags) {
    std::vector<FamilyCoverage> out;
    std::lock_guard<std::mutex> guard(FcLock());
    PatternPtr all(FcPatternCreate());
    ObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, FC_LANG, FC_SPACING, static_cast<char*>(nullptr)));
    if (!all || !objects) return out;
    FontSetPtr set(FcFontList(nullptr, all.get(), objects.get()));
    if (!set) return out;
    for (int i = 0; i < set->nfont; ++i) {
        const FcPattern* font = set->fonts[i];
        std::uint32_t languages = 0;
        FcLangSet* langs = nullptr;
        if (FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch && langs != nullptr) {
            for (std::size_t t = 0; t < languageTags.size() && t < 32; ++t) {
                if (FcLangSetHasLang(langs, Fc(languageTags[t])) == FcLangEqual) languages |= 1u << t;
            }
        }
        int spacing = FC_PROPORTIONAL;
        FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
        FcChar8* value = nullptr;
        for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &value) == FcResultMatch; ++n) {
            std::wstring name = FromFc(value);
            auto known = std::find_if(out.begin(), out.end(), [&name](const FamilyCoverage& f) {
                return text::EqualsNoCase(f.family, name);
            });
            if (known == out.end()) {
                out.push_back(FamilyCoverage{std::move(name), languages, spacing >= FC_MONO});
            } else {
                known->languages |= languages;
                known->fixedPitch = known->fixedPitch && spacing >= FC_MONO;
            }
        }
    }
    return out;
}

bool AddPrivateFontFile(const std::string& path, std::wstring* firstFamily) {
    if (path.empty()) return false;
    std::lock_guard<std::mutex> guard(FcLock());
    int count = 0;
    PatternPtr query(FcFreeTypeQuery(Fc(path), 0, nullptr, &count));
    if (!query) return false;
    FcChar8* family = nullptr;
    if (FcPatternGetString(query.get(), FC_FAMILY, 0, &family) != FcResultMatch || family == nullptr)
        return false;
    if (!FcConfigAppFontAddFile(nullptr, Fc(path))) return false;
    if (firstFamily != nullptr) *firstFamily = FromFc(family);
    g_generation.fetch_add(1, std::memory_order_release);
    return true;
}

bool RefreshFontFolderCache(const std::string& folder) {
    std::lock_guard<std::mutex> guard(FcLock());
    // Forced: the folder is scanned again and the new cache written, whatever cache was there before.
    FcCache* cache = FcDirCacheRead(Fc(folder), FcTrue, nullptr);
    if (cache == nullptr) return false;
    FcDirCacheUnload(cache);
    return true;
}

std::uint32_t FontSetGeneration() {
    return g_generation.load(std::memory_order_acquire);
}

}  // namespace gdi

// gcc says AddressSanitizer is on with __SANITIZE_ADDRESS__, clang (the libFuzzer build) through
// __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEXA_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VEXA_ADDRESS_SANITIZER)
// fontconfig 2.14 loses 288 bytes once, while FcInitLoadConfigAndFonts parses its configuration files;
// nothing of ours can free them. The leak checker would otherwise fail every sanitised program that resolves
// a font. The library is named rather than the function: fontconfig keeps no frame pointers, so the stack the
// checker records at the allocation ends inside it. FIXME: move into one shared suppression list when a
// second library needs one (this hook can be defined only once per program).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
