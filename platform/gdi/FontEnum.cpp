#include "platform/gdi/FontEnum.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/TextConv.h"
#include "platform/gdi/FontResolver.h"

namespace {

// A character set is covered when a face of the family covers the language that stands for it.
struct Charset {
    const char* language;  // fontconfig's tag
    BYTE charset;
    const wchar_t* script;  // the name ENUMLOGFONTEX gives it
};

constexpr Charset kCharsets[] = {
    {"en", ANSI_CHARSET, L"Western"},
    {"pl", EASTEUROPE_CHARSET, L"Central European"},
    {"ru", RUSSIAN_CHARSET, L"Cyrillic"},
    {"el", GREEK_CHARSET, L"Greek"},
    {"tr", TURKISH_CHARSET, L"Turkish"},
    {"he", HEBREW_CHARSET, L"Hebrew"},
    {"ar", ARABIC_CHARSET, L"Arabic"},
    {"lt", BALTIC_CHARSET, L"Baltic"},
    {"vi", VIETNAMESE_CHARSET, L"Vietnamese"},
    {"th", THAI_CHARSET, L"Thai"},
    {"ja", SHIFTJIS_CHARSET, L"Japanese"},
    {"ko", HANGUL_CHARSET, L"Hangul"},
    {"zh-cn", GB2312_CHARSET, L"CHINESE_GB2312"},
    {"zh-tw", CHINESEBIG5_CHARSET, L"CHINESE_BIG5"},
};

struct Family {
    std::wstring name;
    std::uint32_t languages = 0;  // bits of kCharsets
    bool fixedPitch = false;
};

// The families to list, sorted, with their coverage; a Windows name takes its target family's.
std::vector<Family> Families() {
    std::vector<std::string> tags;
    for (const Charset& c : kCharsets) tags.emplace_back(c.language);
    const std::vector<gdi::FamilyCoverage> coverage = gdi::ListFamilyCoverage(tags);
    auto find = [&coverage](std::wstring_view name) -> const gdi::FamilyCoverage* {
        for (const gdi::FamilyCoverage& f : coverage) {
            if (text::EqualsNoCase(f.family, name)) return &f;
        }
        return nullptr;
    };
    std::vector<Family> out;
    for (std::wstring& name : gdi::ListFontFamilies()) {
        // Vertical-writing faces are not offered: a caller picks horizontal text faces.
        if (name.empty() || name.front() == L'@') continue;
        const gdi::FamilyCoverage* f = find(name);
        if (f == nullptr) f = find(gdi::MapFamilyName(name));
        Family family{std::move(name)};
        if (f != nullptr) {
            family.languages = f->languages;
            family.fixedPitch = f->fixedPitch;
        }
        out.push_back(std::move(family));
    }
    return out;
}

void CopyName(WCHAR* to, std::size_t size, std::wstring_view from) {
    const std::size_t n = std::min(from.size(), size - 1);
    std::copy_n(from.data(), n, to);
    to[n] = L'\0';
}

// One callback for a family in one character set (script null: EnumFontFamilies' form).
int Report(const Family& family, BYTE charset, const wchar_t* script, FONTENUMPROCW proc, LPARAM lParam) {
    ENUMLOGFONTEXW logFont;
    LOGFONTW& lf = logFont.elfLogFont;
    lf.lfHeight = 16;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = charset;
    lf.lfOutPrecision = 3;  // OUT_STROKE_PRECIS, as for every scalable face
    lf.lfClipPrecision = 2;
    lf.lfQuality = 1;
    lf.lfPitchAndFamily = family.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH;
    CopyName(lf.lfFaceName, LF_FACESIZE, family.name);
    CopyName(logFont.elfFullName, LF_FULLFACESIZE, family.name);
    CopyName(logFont.elfStyle, LF_FACESIZE, L"Regular");
    if (script != nullptr) CopyName(logFont.elfScript, LF_FACESIZE, script);

    NEWTEXTMETRICEXW metrics;
    NEWTEXTMETRICW& tm = metrics.ntmTm;
    tm.tmHeight = 16;
    tm.tmAscent = 13;
    tm.tmDescent = 3;
    tm.tmWeight = FW_NORMAL;
    tm.tmCharSet = charset;
    // The pitch bit is set for variable-pitch faces, as GetTextMetrics reports it.
    tm.tmPitchAndFamily =
        static_cast<BYTE>(TMPF_TRUETYPE | TMPF_VECTOR | (family.fixedPitch ? 0 : TMPF_FIXED_PITCH));
    tm.ntmFlags = NTM_REGULAR;
    tm.ntmSizeEM = 2048;
    tm.ntmCellHeight = 16;
    return proc(&lf, &tm, TRUETYPE_FONTTYPE, lParam);
}

bool Matches(const Family& family, const wchar_t* wanted) {
    return wanted == nullptr || wanted[0] == L'\0' || text::EqualsNoCase(family.name, wanted);
}

}  // namespace

int EnumFontFamiliesW(HDC, LPCWSTR family, FONTENUMPROCW proc, LPARAM lParam) {
    if (proc == nullptr) return 0;
    int result = 1;
    for (const Family& f : Families()) {
        if (!Matches(f, family)) continue;
        // The family's first covered set, as the plain listing reports one set per family.
        const Charset* first = nullptr;
        for (std::size_t i = 0; i < std::size(kCharsets) && first == nullptr; ++i) {
            if (f.languages & (1u << i)) first = &kCharsets[i];
        }
        result = Report(f, first != nullptr ? first->charset : DEFAULT_CHARSET, nullptr, proc, lParam);
        if (result == 0) break;
    }
    return result;
}

int EnumFontFamiliesExW(HDC, const LOGFONTW* logFont, FONTENUMPROCW proc, LPARAM lParam, DWORD flags) {
    if (proc == nullptr || logFont == nullptr || flags != 0) return 0;
    const BYTE wanted = logFont->lfCharSet;
    // The face name may fill the whole array without a terminating zero.
    const std::wstring face(logFont->lfFaceName,
                            std::find(logFont->lfFaceName, logFont->lfFaceName + LF_FACESIZE, L'\0'));
    int result = 1;
    for (const Family& f : Families()) {
        if (!Matches(f, face.c_str())) continue;
        // A family that covers none of the known sets (symbols, other scripts) is listed once when every set
        // is asked for.
        if (f.languages == 0) {
            if (wanted == DEFAULT_CHARSET) {
                result = Report(f, DEFAULT_CHARSET, L"", proc, lParam);
                if (result == 0) return result;
            }
            continue;
        }
        for (std::size_t i = 0; i < std::size(kCharsets); ++i) {
            const Charset& c = kCharsets[i];
            if (!(f.languages & (1u << i)) || (wanted != DEFAULT_CHARSET && wanted != c.charset)) continue;
            result = Report(f, c.charset, c.script, proc, lParam);
            if (result == 0) return result;
        }
    }
    return result;
}
