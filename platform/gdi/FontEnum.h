// Listing the installed font families the way the font pickers of the settings pages ask for them:
// EnumFontFamilies (one call per family) and EnumFontFamiliesEx (one call per family and character set, all
// sets for DEFAULT_CHARSET), over fontconfig. Names starting with '@' (vertical-writing faces) are never
// listed. The Windows names the font resolver maps to installed families are listed as well. The callback
// runs on the caller's thread, without any lock held; any thread.
#pragma once

#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/TextMetric.h"

constexpr int LF_FULLFACESIZE = 64;
constexpr DWORD RASTER_FONTTYPE = 0x0001;
constexpr DWORD DEVICE_FONTTYPE = 0x0002;
constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;
constexpr DWORD NTM_REGULAR = 0x00000040;

constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr BYTE HANGUL_CHARSET = 129;
constexpr BYTE CHINESEBIG5_CHARSET = 136;
constexpr BYTE GREEK_CHARSET = 161;
constexpr BYTE TURKISH_CHARSET = 162;
constexpr BYTE VIETNAMESE_CHARSET = 163;
constexpr BYTE HEBREW_CHARSET = 177;
constexpr BYTE ARABIC_CHARSET = 178;
constexpr BYTE BALTIC_CHARSET = 186;
constexpr BYTE RUSSIAN_CHARSET = 204;
constexpr BYTE THAI_CHARSET = 222;
constexpr BYTE EASTEUROPE_CHARSET = 238;

// What the callback's LOGFONT pointer points at: EnumFontFamilies passes an ENUMLOGFONTW, EnumFontFamiliesEx
// an ENUMLOGFONTEXW; the TEXTMETRIC pointer is a NEWTEXTMETRICW, or the ntmTm of a NEWTEXTMETRICEXW.
struct ENUMLOGFONTW {
    LOGFONTW elfLogFont;
    WCHAR elfFullName[LF_FULLFACESIZE] = {};
    WCHAR elfStyle[LF_FACESIZE] = {};
};
struct ENUMLOGFONTEXW {
    LOGFONTW elfLogFont;
    WCHAR elfFullName[LF_FULLFACESIZE] = {};
    WCHAR elfStyle[LF_FACESIZE] = {};
    WCHAR elfScript[LF_FACESIZE] = {};
};
struct NEWTEXTMETRICW : TEXTMETRICW {
    DWORD ntmFlags = 0;
    UINT ntmSizeEM = 0;
    UINT ntmCellHeight = 0;
    UINT ntmAvgWidth = 0;
};
struct FONTSIGNATURE {
    DWORD fsUsb[4] = {};
    DWORD fsCsb[2] = {};
};
struct NEWTEXTMETRICEXW {
    NEWTEXTMETRICW ntmTm;
    FONTSIGNATURE ntmFontSig;
};
using ENUMLOGFONT = ENUMLOGFONTW;
using ENUMLOGFONTEX = ENUMLOGFONTEXW;
using NEWTEXTMETRIC = NEWTEXTMETRICW;
using NEWTEXTMETRICEX = NEWTEXTMETRICEXW;

// Returning 0 stops the listing.
using FONTENUMPROCW = int (*)(const LOGFONTW* logFont, const TEXTMETRICW* metrics, DWORD fontType,
                              LPARAM lParam);
using FONTENUMPROC = FONTENUMPROCW;

// family null or empty: every family once; otherwise that family only (compared without case), when
// installed. The last value the callback returned; 1 when it was never called; 0 without a callback.
int EnumFontFamiliesW(HDC hdc, LPCWSTR family, FONTENUMPROCW proc, LPARAM lParam);
// logFont->lfFaceName empty: every family, else that one; logFont->lfCharSet DEFAULT_CHARSET: every character
// set each family covers, else that set only. flags must be 0. Returns as EnumFontFamiliesW does.
int EnumFontFamiliesExW(HDC hdc, const LOGFONTW* logFont, FONTENUMPROCW proc, LPARAM lParam, DWORD flags);
#define EnumFontFamilies EnumFontFamiliesW
#define EnumFontFamiliesEx EnumFontFamiliesExW
