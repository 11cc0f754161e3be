// Reading skin files: every skinned window is drawn from an ini file in the skin folder and the pictures it
// names. Values are read through the private-profile functions, so a missing file, section or key gives the
// default. This header holds what several skin classes share: strings and integers, colour triples, the two
// anchor codes, and the folder rule that turns a picture name into a path. UI thread (the ini engine itself
// may be called from any thread).
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// Button anchors (Align of button sections): first letter horizontal, second vertical.
constexpr int SKIN_ALIGN_LT = 17;
constexpr int SKIN_ALIGN_CT = 18;
constexpr int SKIN_ALIGN_RT = 20;
constexpr int SKIN_ALIGN_LC = 33;
constexpr int SKIN_ALIGN_CC = 34;
constexpr int SKIN_ALIGN_RC = 36;
constexpr int SKIN_ALIGN_LB = 65;
constexpr int SKIN_ALIGN_CB = 66;
constexpr int SKIN_ALIGN_RB = 68;

// Layout flags (Align of layout sections).
constexpr int LAYOUT_LEFT = 1;
constexpr int LAYOUT_HCENTER = 2;
constexpr int LAYOUT_RIGHT = 4;
constexpr int LAYOUT_TOP = 16;
constexpr int LAYOUT_VCENTER = 32;
constexpr int LAYOUT_BOTTOM = 64;
constexpr int LAYOUT_STRETCH_X = 256;
constexpr int LAYOUT_STRETCH_Y = 512;

// The value of the key (whole, however long), or defaultValue when the file, section or key is missing.
CString SkinReadString(const wchar_t* iniFile, const wchar_t* section, const wchar_t* key,
                       const wchar_t* defaultValue = L"");
int SkinReadInt(const wchar_t* iniFile, const wchar_t* section, const wchar_t* key, int defaultValue);
// A colour triple "R G B" (each number's low eight bits, separated by exactly one blank, tab or line feed;
// an empty number reads 0); defaultValue when the value is empty or missing.
COLORREF SkinReadColor(const wchar_t* section, const wchar_t* key, const wchar_t* iniFile,
                       COLORREF defaultValue);
// The anchor code of a button Align, without regard to case; anything else is LT.
int ParseButtonAlign(const CString& align);
// The flags of a layout Align (blanks ignored, upper-cased); 0 for an empty text.
int ParseLayoutAlign(const CString& align);
// The folder of an ini path without its last separator ("\" or "/"); empty when it has none.
CString SkinIniFolder(const wchar_t* iniFile);
