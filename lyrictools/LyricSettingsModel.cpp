#include "lyrictools/LyricSettingsModel.h"

#include <algorithm>
#include <cwchar>

#include "core/UserSettings.h"
#include "platform/gdi/FontEnum.h"

namespace lyrictools {

namespace {

constexpr const wchar_t* kDefaultFace = L"黑体";

// A number with leading blanks skipped; whatever is not a number counts 0.
int ReadNumber(const std::wstring& text) {
    return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
}

CString Number(int value) {
    CString text;
    text.Format(L"%d", value);
    return text;
}

}  // namespace

int DeskFontSizeForHeight(int height, int doubleLine) {
    const int size = static_cast<int>((2 - doubleLine) * height * 0.35 + 0.5);
    return std::min(size, kDeskMaxFontSize);
}

int DeskHeightForFontSize(int size, int doubleLine) {
    const int lines = 2 - doubleLine;
    if (lines <= 0)
        return kDeskMaxHeight;  // a stored double-line flag other than 0 or 1 must not divide by 0
    const int height = static_cast<int>(size / (lines * 0.35) + 0.5);
    return std::min(height, kDeskMaxHeight);
}

DeskLyricStyle DeskDefaultStyle(int workAreaBottom) {
    DeskLyricStyle style;
    style.height = static_cast<int>(workAreaBottom * 0.14);
    style.face = kDefaultFace;
    return style;
}

std::vector<CString> FontListEntries(const std::vector<FontFamily>& families) {
    std::vector<CString> names;
    for (const FontFamily& family : families) {
        if ((family.fontType & RASTER_FONTTYPE) != 0) continue;
        if (family.name.Find(L'@') >= 0 || family.name.IsEmpty()) continue;
        names.push_back(family.name);
    }
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return b < a; });
    return names;
}

std::vector<FontFamily> EnumerateFontFamilies(HDC dc) {
    std::vector<FontFamily> families;
    EnumFontFamiliesW(
        dc, nullptr,
        [](const LOGFONTW* logFont, const TEXTMETRICW*, DWORD fontType, LPARAM lParam) {
            auto* out = reinterpret_cast<std::vector<FontFamily>*>(lParam);
            out->push_back(FontFamily{CString(logFont->lfFaceName), fontType});
            return 1;
        },
        reinterpret_cast<LPARAM>(&families));
    return families;
}

std::vector<CString> SplitTerminatedNames(const CString& text) {
    std::vector<CString> names;
    int start = 0;
    for (;;) {
        const int end = text.Find(L';', start);
        if (end <= start) break;  // no ";" left, or one stands first
        names.push_back(text.Mid(start, end - start));
        start = end + 1;
    }
    return names;
}

DeskPageState LoadDeskPageState(IDeskLyricStyleHost& host) {
    DeskPageState state;
    UserSettings& settings = *UserSettings::Instance();
    if (host.WindowExists()) {
        state.style = host.WindowStyle();
    } else if (settings.GetDeskInit() == 0) {
        state.style.height = settings.GetDeskWndHeight();
        state.style.locked = settings.GetDeskLocked();
        state.style.colourTemplate = settings.GetDeskColorStyle();
        state.style.fontStyle = settings.GetDeskFontStyle();
        state.style.doubleLine = settings.GetDeskIsDoubleLine();
        state.style.alpha = settings.GetDeskAlpha();
        state.style.face = settings.GetDeskFamilyName().str();
    } else {
        state.style = DeskDefaultStyle(host.WorkArea().bottom);
    }
    state.fontSize = DeskFontSizeForHeight(state.style.height, state.style.doubleLine);
    state.selectedFace = state.style.face;
    state.show = host.WindowExists() ? 1 : 0;
    return state;
}

bool ApplyDeskPage(DeskPageState& state, IDeskLyricStyleHost& host) {
    if (!state.changed) return false;
    state.style.height = DeskHeightForFontSize(state.fontSize, state.style.doubleLine);
    if (host.WindowExists()) {
        host.ApplyStyle(state.style);
        if (state.show == 1) {
            host.SetWindowDirty();
        } else {
            host.PostDesktopLyrics(0);
        }
    } else if (state.show == 1) {
        host.PostDesktopLyrics(1);
    }
    UserSettings& settings = *UserSettings::Instance();
    settings.SetDeskLocked(state.style.locked);
    settings.SetDeskFamilyName(state.selectedFace);
    settings.SetDeskAlpha(state.style.alpha);
    settings.SetDeskWndHeight(state.style.height);
    settings.SetDeskColorStyle(state.style.colourTemplate);
    settings.SetDeskIsDoubleLine(state.style.doubleLine);
    if (settings.GetDeskInit() != 0) {
        const RECT area = host.WorkArea();
        const int width = static_cast<int>(area.right * 0.5);
        settings.SetDeskWndWidth(width);
        settings.SetDeskWndPosX((area.right - width) / 2);
        settings.SetDeskWndPosY(area.bottom - state.style.height);
    }
    settings.SaveDeskLyricSettings();
    return true;
}

LyricStyle LyricDefaultStyle() {
    LyricStyle style;
    style.face = kDefaultFace;
    return style;
}

CString LyricPresetText(int templateIndex) {
    static const wchar_t* const kPresets[] = {
        L"1,微软雅黑, 24, 16777215, 14945678, 0, 2, 0, 255, 0, 16777215",
        L"1,黑体, 24, 16777215, 616645, 0, 2, 0, 255, 0, 16777215",
        L"1,微软雅黑, 24, 16777215, 1085198, 0, 2, 0, 255, 0, 16777215",
        L"1,黑体, 24, 16777215,255, 0, 2, 0, 255, 0, 16777215",
        L"1,微软雅黑, 24, 16777215, 0, 0, 2, 0, 255, 0, 16777215",
    };
    if (templateIndex < 1 || templateIndex > 5) return CString();
    return kPresets[templateIndex - 1];
}

bool ParseLyricPreset(const CString& text, LyricStyle& style) {
    std::vector<std::wstring> fields;
    std::wstring field;
    for (wchar_t ch : text.str()) {
        if (ch == L',') {
            fields.push_back(field);
            field.clear();
        } else {
            field.push_back(ch);
        }
    }
    fields.push_back(field);
    if (fields.size() < 11) return false;
    style.face = fields[1];
    style.size = ReadNumber(fields[2]);
    style.fontColour = ReadNumber(fields[3]);
    style.scrollColour = ReadNumber(fields[4]);
    style.textTop = ReadNumber(fields[5]);
    style.lines = ReadNumber(fields[6]);
    if (style.lines == -1) style.lines = 2;
    style.bold = ReadNumber(fields[7]);
    style.borderAlpha = ReadNumber(fields[8]);
    style.penBorder = ReadNumber(fields[9]);
    style.pastBorder = ReadNumber(fields[10]);
    return true;
}

int SpinTextTop(const CString& editText, int delta) {
    const long value = std::wcstol(editText.GetString(), nullptr, 10) - static_cast<long>(delta);
    return static_cast<int>(std::clamp<long>(value, 0, kLyricMaxTextTop));
}

int FontListIndex(const std::vector<CString>& fonts, const CString& face) {
    const auto it = std::find(fonts.begin(), fonts.end(), face);
    if (it != fonts.end()) return static_cast<int>(it - fonts.begin());
    const auto fallback = std::find(fonts.begin(), fonts.end(), CString(kDefaultFace));
    return fallback != fonts.end() ? static_cast<int>(fallback - fonts.begin()) : -1;
}

std::vector<std::pair<CString, CString>> LyricPageWrites(const LyricPageValues& values) {
    const LyricStyle& s = values.style;
    std::vector<std::pair<CString, CString>> writes = {
        {L"LyricDoubleLine", Number(s.lines)},
        {L"LyricFontType", Number(values.fontIndex)},
        {L"LyricStrFontType", s.face},
        {L"LyricFontSize", Number(s.size)},
        {L"LyricFontColor", Number(s.fontColour)},
        {L"LyricScrollColor", Number(s.scrollColour)},
        {L"LyricTextTop", Number(s.textTop)},
        {L"LyricDoubleLine", Number(s.lines)},
        {L"LyricIsBlod", Number(s.bold)},
        {L"TemplateBtn", Number(values.templateIndex)},
    };
    if (values.showTypeChanged) writes.emplace_back(L"LyricShowType", Number(values.showType));
    writes.emplace_back(L"LyricPenBorder", Number(s.penBorder));
    writes.emplace_back(L"LyricPastBorde", Number(s.pastBorder));
    writes.emplace_back(L"LyricBordeAlpha", Number(s.borderAlpha));
    return writes;
}

bool StoreLyricPage(const LyricPageValues& values, ILyricStyleTarget* target) {
    UserSettings& settings = *UserSettings::Instance();
    const LyricStyle& s = values.style;
    // The same writes, in the same order, as LyricPageWrites lists them.
    settings.SetLyricDoubleLine(s.lines);
    settings.SetLyricFontType(values.fontIndex);
    settings.SetLyricStrFontType(s.face);
    settings.SetLyricFontSize(s.size);
    settings.SetLyricFontColor(s.fontColour);
    settings.SetLyricScrollColor(s.scrollColour);
    settings.SetLyricTextTop(s.textTop);
    settings.SetLyricDoubleLine(s.lines);
    settings.SetLyricIsBlod(s.bold);
    settings.SetTemplateBtn(values.templateIndex);
    if (values.showTypeChanged) settings.SetLyricShowType(values.showType);
    settings.SetLyricPenBorder(s.penBorder);
    settings.SetLyricPastBorde(s.pastBorder);
    settings.SetLyricBordeAlpha(s.borderAlpha);
    if (target != nullptr) {
        target->ApplyLyricStyle(values.showType, s.face, s.size, s.scrollColour, s.fontColour, s.lines,
                                s.textTop, s.bold, s.borderAlpha, s.penBorder, s.pastBorder,
                                values.showTypeChanged ? 1 : 0);
    }
    settings.SetGradeviewType(values.scoringView);
    return settings.Save();
}

}  // namespace lyrictools
