/*
 * Turns raw ini text into the numbers, colours and flags the skin classes use. String and integer
 * reads go straight to the profile functions, and SkinReadColor builds on SkinReadString. The two
 * Align parsers work on copies of text already read, so neither touches the file nor changes its
 * argument.
 */
#include "skin/SkinFile.h"

#include <cstdlib>
#include <string>

#include "platform/base/GdiTypes.h"
#include "platform/base/TextConv.h"
#include "platform/sys/Profile.h"
#include "skin/SkinText.h"

CString SkinReadString(const wchar_t* iniFile, const wchar_t* section, const wchar_t* key,
                       const wchar_t* defaultValue) {
    CString value;
    if (iniFile && section && key && profile::ReadString(iniFile, section, key, value)) return value;
    return CString(defaultValue ? defaultValue : L"");
}

int SkinReadInt(const wchar_t* iniFile, const wchar_t* section, const wchar_t* key, int defaultValue) {
    if (!iniFile || !section || !key) return defaultValue;
    // The profile call returns UINT; the cast brings a negative default back unchanged.
    return static_cast<int>(GetPrivateProfileInt(section, key, defaultValue, iniFile));
}

COLORREF SkinReadColor(const wchar_t* section, const wchar_t* key, const wchar_t* iniFile,
                       COLORREF defaultValue) {
    const CString value = SkinReadString(iniFile, section, key);
    if (value.IsEmpty()) return defaultValue;
    const std::string ansi = text::WideToUtf8(value.GetString());
    int channel[3] = {0, 0, 0};
    const char* position = ansi.c_str();
    std::string token;
    // NextToken hands back where the next call goes on, so the three passes walk the text once:
    // "255 128 0" gives RGB(255,128,0), and "10 20" leaves blue at 0.
    for (int& c : channel) {
        position = NextToken(position, token);
        // The mask wraps instead of clamping: 256 becomes 0 and 300 becomes 44.
        c = std::atoi(token.c_str()) & 0xFF;
    }
    return RGB(channel[0], channel[1], channel[2]);
}

int ParseButtonAlign(const CString& align) {
    CString upper = align;
    upper.MakeUpper();
    static const struct {
        const wchar_t* name;
        int code;
    } kCodes[] = {{L"LT", SKIN_ALIGN_LT}, {L"LC", SKIN_ALIGN_LC}, {L"LB", SKIN_ALIGN_LB},
                  {L"RT", SKIN_ALIGN_RT}, {L"RC", SKIN_ALIGN_RC}, {L"RB", SKIN_ALIGN_RB},
                  {L"CT", SKIN_ALIGN_CT}, {L"CC", SKIN_ALIGN_CC}, {L"CB", SKIN_ALIGN_CB}};
    for (const auto& entry : kCodes)
        if (upper == entry.name) return entry.code;
    return SKIN_ALIGN_LT;
}

int ParseLayoutAlign(const CString& align) {
    CString text = align;
    text.Trim();
    text.MakeUpper();
    if (text.IsEmpty()) return 0;
    int flags = 0;
    const wchar_t first = text[0];
    // A first letter other than R or C means left. "RBX" yields 4 | 64 | 256 = 324, while "R"
    // alone sets no vertical flag.
    flags |= first == L'R' ? LAYOUT_RIGHT : first == L'C' ? LAYOUT_HCENTER : LAYOUT_LEFT;
    if (text.GetLength() > 1) {
        const wchar_t second = text[1];
        flags |= second == L'B' ? LAYOUT_BOTTOM : second == L'C' ? LAYOUT_VCENTER : LAYOUT_TOP;
    }
    if (text.GetLength() > 2) {
        const wchar_t third = text[2];
        if (third == L'X') flags |= LAYOUT_STRETCH_X;
        if (third == L'Y') flags |= LAYOUT_STRETCH_Y;
        if (third == L'A') flags |= LAYOUT_STRETCH_X | LAYOUT_STRETCH_Y;
    }
    return flags;
}

CString SkinIniFolder(const wchar_t* iniFile) {
    CString folder = GetFileFolder(iniFile);
    // GetFileFolder's result ends in the separator, so one character is dropped.
    if (!folder.IsEmpty()) folder = folder.Left(folder.GetLength() - 1);
    return folder;
}
