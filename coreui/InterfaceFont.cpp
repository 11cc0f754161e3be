/*
 * Finds a font family by name among the installed fonts or takes it from a font file, and keeps
 * the result as one shared description that stays null until a load succeeds. Both loaders build a
 * complete new description before replacing the shared one, so a failed load leaves the earlier
 * font in use. When a dialog walks its child windows, the description is turned into a LOGFONT and
 * then into a single GDI font, which all the controls share. The description and the GDI font live
 * in function-local statics without a lock.
 */
#include "coreui/InterfaceFont.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/base/TextConv.h"
#include "platform/gdi/FontResolver.h"
#include "platform/gdi/Objects.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CWnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"

namespace {

constexpr BYTE kTrueTypeOnlyPrecision = 7;   // OUT_TT_ONLY_PRECIS
constexpr BYTE kCharacterClipPrecision = 1;  // CLIP_CHARACTER_PRECIS
constexpr wchar_t kSpecialFamily[] = L"华文楷体";

struct InterfaceFontState {
    std::unique_ptr<InterfaceFontDesc> font;
    // The names the last family enumeration kept: the requested family, and the special family when that one
    // was asked for.
    CString requestedFamily;
    CString specialFamily;
};

InterfaceFontState& State() {
    static InterfaceFontState state;
    return state;
}

// Looks the family up among the installed ones and keeps the name it found.
void EnumerateFamily(const CString& family) {
    // Nothing is cleared first: when no installed name matches, the name kept by an earlier call
    // stays, so callers must compare it with what they asked for.
    InterfaceFontState& state = State();
    const bool special = family.view() == kSpecialFamily;
    for (const std::wstring& name : gdi::ListFontFamilies()) {
        if (name.find(L'@') != std::wstring::npos) continue;
        if (!text::EqualsNoCase(name, family.view())) continue;
        (special ? state.specialFamily : state.requestedFamily) = CString(name);
    }
}

std::unique_ptr<InterfaceFontDesc> MakeFont(const CString& family, int style, float size) {
    // Written as !(size > 0) so that NaN is refused along with zero and negative sizes; isfinite
    // then refuses infinity.
    if (family.GetLength() == 0 || !(size > 0) || !std::isfinite(size)) return nullptr;
    auto font = std::make_unique<InterfaceFontDesc>();
    font->family = family;
    font->style = style;
    font->size = size;
    return font;
}

std::unique_ptr<InterfaceFontDesc> FontFromFile(const CString& file, int style, float size) {
    std::wstring path = file.str();
    std::replace(path.begin(), path.end(), L'\\', L'/');
    std::wstring family;
    if (!gdi::AddPrivateFontFile(text::WideToUtf8(path), &family) || family.empty()) return nullptr;
    return MakeFont(CString(family), style, size);
}

}  // namespace

int CreateFontIfInstalled(const CString& family, int style, float size) {
    EnumerateFamily(family);
    InterfaceFontState& state = State();
    // The kept name may come from an earlier call. If "Arial" was found before and a missing
    // family is asked for now, the name is still "Arial", and this comparison makes the result 0.
    if (state.requestedFamily.GetLength() == 0 ||
        !text::EqualsNoCase(state.requestedFamily.view(), family.view())) {
        return 0;
    }
    auto font = MakeFont(family, style, size);
    if (!font) return 0;
    state.font = std::move(font);
    return 1;
}

int AddPrivateFontFile(const CString& file, int style, float size) {
    auto font = FontFromFile(file, style, size);
    if (!font) return 0;
    // The move deletes the previous description, so a pointer obtained earlier from
    // GetInterfaceFont must not be used after this.
    State().font = std::move(font);
    return 1;
}

std::unique_ptr<InterfaceFontDesc> LoadPrivateFont(const CString& file, int style, float size) {
    return FontFromFile(file, style, size);
}

BOOL IsFontFamilyInstalled(const CString& family) {
    EnumerateFamily(family);
    const CString& special = State().specialFamily;
    return special.GetLength() != 0 && family.view() == kSpecialFamily &&
                   text::EqualsNoCase(special.view(), family.view())
               ? TRUE
               : FALSE;
}

const InterfaceFontDesc* GetInterfaceFont() {
    return State().font.get();
}

bool InterfaceLogFont(const InterfaceFontDesc* font, LOGFONTW* out) {
    if (font == nullptr || out == nullptr) return false;
    LOGFONTW logFont;
    // A negative height asks GDI for the em height rather than the cell height. Size 12 gives -12;
    // size 0.4 rounds to 0 and is raised to 1, because height 0 would select a default size.
    logFont.lfHeight = -std::max(1L, std::lround(font->size));
    // The style is a set of bits: 5 is bold (1) plus underline (4).
    logFont.lfWeight = (font->style & kInterfaceFontBold) != 0 ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = (font->style & kInterfaceFontItalic) != 0 ? 1 : 0;
    logFont.lfUnderline = (font->style & kInterfaceFontUnderline) != 0 ? 1 : 0;
    logFont.lfStrikeOut = (font->style & kInterfaceFontStrikeout) != 0 ? 1 : 0;
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfOutPrecision = kTrueTypeOnlyPrecision;
    logFont.lfClipPrecision = kCharacterClipPrecision;
    logFont.lfQuality = CLEARTYPE_QUALITY;
    logFont.lfPitchAndFamily = DEFAULT_PITCH;
    // Longer family names are cut to LF_FACESIZE - 1 characters, which keeps the copy inside the
    // face-name array.
    const std::wstring_view family = font->family.view().substr(0, LF_FACESIZE - 1);
    std::copy(family.begin(), family.end(), logFont.lfFaceName);
    *out = logFont;
    return true;
}

HFONT CreateHFontFromGdiplusFont(HWND window, const InterfaceFontDesc* font) {
    LOGFONTW logFont;
    // The window is only tested for null. The size is already in pixels, so no device scaling
    // takes place.
    if (window == nullptr || !InterfaceLogFont(font, &logFont)) return nullptr;
    return CreateFontIndirectW(&logFont);
}

namespace {
// The controls' GDI font with its class-library wrapper, made once and kept for the rest of the run.
std::unique_ptr<CFont>& InterfaceGdiFont() {
    static std::unique_ptr<CFont> font;
    return font;
}
}  // namespace

BOOL ApplyFontToChildren(HWND child, LPARAM parent) {
    auto* parentWnd = reinterpret_cast<CWnd*>(parent);
    std::unique_ptr<CFont>& gdiFont = InterfaceGdiFont();
    const InterfaceFontDesc* font = GetInterfaceFont();
    // A failed attempt leaves the shared font null, so the next child enumerated tries again.
    if (gdiFont == nullptr && font != nullptr && parentWnd != nullptr) {
        const HFONT made = CreateHFontFromGdiplusFont(parentWnd->GetSafeHwnd(), font);
        if (made != nullptr) {
            gdiFont = std::make_unique<CFont>();
            gdiFont->Attach(made);
        }
    }
    // WM_SETFONT does not pass ownership: the control goes on using the handle, so the font must
    // outlive it.
    if (gdiFont != nullptr && font != nullptr)
        SendMessage(child, WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(*gdiFont)), TRUE);
    EnumChildWindows(child, &ApplyFontToChildren, parent);
    return TRUE;
}

HFONT GetInterfaceGdiFont() {
    const std::unique_ptr<CFont>& font = InterfaceGdiFont();
    // The handle stays owned by the shared wrapper; callers must not delete it.
    return font != nullptr ? static_cast<HFONT>(*font) : nullptr;
}
