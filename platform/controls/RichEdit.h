// The rich edit window classes ("RICHEDIT", "RichEdit20W"), the part the program uses: text whose characters
// carry a format (colour, bold, italic, underline, strike-out, size in twips, face) and whose paragraphs
// carry a start indent; appending coloured text (select the end, replace the selection, format the new
// range), selections by position (EM_EXGETSEL / EM_EXSETSEL, EM_SETSEL), and streaming the content out as
// RTF or plain text (EM_STREAMOUT) and plain text in (EM_STREAMIN). Paragraphs end with "\r" inside and count
// as one position; WM_GETTEXT and WM_GETTEXTLENGTH give and count "\r\n" (EM_GETTEXTLENGTHEX gives the end
// position). Notifications follow the event mask (EM_SETEVENTMASK). Lines break only at paragraph ends.
// Constants and records; the window runs on its creating thread.
#pragma once

#include <cstdint>

#include "platform/base/WinTypes.h"
#include "platform/ui/WindowMessages.h"

inline constexpr const wchar_t* RICHEDIT_CLASS10A = L"RICHEDIT";
inline constexpr const wchar_t* RICHEDIT_CLASS = L"RichEdit20W";

struct CHARRANGE {
    LONG cpMin = 0;
    LONG cpMax = 0;
};

constexpr DWORD CFM_BOLD = 0x00000001;
constexpr DWORD CFM_ITALIC = 0x00000002;
constexpr DWORD CFM_UNDERLINE = 0x00000004;
constexpr DWORD CFM_STRIKEOUT = 0x00000008;
constexpr DWORD CFM_PROTECTED = 0x00000010;
constexpr DWORD CFM_LINK = 0x00000020;
constexpr DWORD CFM_SIZE = 0x80000000;
constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_FACE = 0x20000000;
constexpr DWORD CFM_OFFSET = 0x10000000;
constexpr DWORD CFM_CHARSET = 0x08000000;

constexpr DWORD CFE_BOLD = 0x0001;
constexpr DWORD CFE_ITALIC = 0x0002;
constexpr DWORD CFE_UNDERLINE = 0x0004;
constexpr DWORD CFE_STRIKEOUT = 0x0008;
constexpr DWORD CFE_PROTECTED = 0x0010;
constexpr DWORD CFE_LINK = 0x0020;
constexpr DWORD CFE_AUTOCOLOR = 0x40000000;

struct CHARFORMAT {
    UINT cbSize = sizeof(CHARFORMAT);
    DWORD dwMask = 0;
    DWORD dwEffects = 0;
    LONG yHeight = 0;
    LONG yOffset = 0;
    COLORREF crTextColor = 0;
    BYTE bCharSet = 0;
    BYTE bPitchAndFamily = 0;
    WCHAR szFaceName[32] = {};
};
using CHARFORMATW = CHARFORMAT;

constexpr DWORD PFM_STARTINDENT = 0x00000001;
constexpr DWORD PFM_RIGHTINDENT = 0x00000002;
constexpr DWORD PFM_OFFSET = 0x00000004;
constexpr DWORD PFM_ALIGNMENT = 0x00000008;
constexpr DWORD PFM_OFFSETINDENT = 0x80000000;

constexpr WORD PFA_LEFT = 1;
constexpr WORD PFA_RIGHT = 2;
constexpr WORD PFA_CENTER = 3;

struct PARAFORMAT {
    UINT cbSize = sizeof(PARAFORMAT);
    DWORD dwMask = 0;
    WORD wNumbering = 0;
    WORD wReserved = 0;
    LONG dxStartIndent = 0;
    LONG dxRightIndent = 0;
    LONG dxOffset = 0;
    WORD wAlignment = PFA_LEFT;
    SHORT cTabCount = 0;
    LONG rgxTabs[32] = {};
};

// The stream callback: hands over (out) or fills (in) up to cb bytes; *pcb the bytes done; non-zero stops.
using EDITSTREAMCALLBACK = DWORD (*)(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb);

struct EDITSTREAM {
    DWORD_PTR dwCookie = 0;
    DWORD dwError = 0;
    EDITSTREAMCALLBACK pfnCallback = nullptr;
};

constexpr WPARAM SF_TEXT = 0x0001;
constexpr WPARAM SF_RTF = 0x0002;
constexpr WPARAM SF_UNICODE = 0x0010;
constexpr WPARAM SFF_SELECTION = 0x8000;

constexpr WPARAM SCF_DEFAULT = 0x0000;
constexpr WPARAM SCF_SELECTION = 0x0001;
constexpr WPARAM SCF_ALL = 0x0004;

constexpr LPARAM ENM_NONE = 0x00000000;
constexpr LPARAM ENM_CHANGE = 0x00000001;
constexpr LPARAM ENM_UPDATE = 0x00000002;
constexpr LPARAM ENM_SCROLL = 0x00000004;
constexpr LPARAM ENM_SELCHANGE = 0x00080000;

struct TEXTRANGE {
    CHARRANGE chrg;
    LPWSTR lpstrText = nullptr;
};

// EM_GETTEXTLENGTHEX: positions count a paragraph end as one character unless GTL_USECRLF asks for two.
constexpr DWORD GTL_DEFAULT = 0;
constexpr DWORD GTL_USECRLF = 1;
constexpr DWORD GTL_PRECISE = 2;
constexpr DWORD GTL_NUMCHARS = 8;

struct GETTEXTLENGTHEX {
    DWORD flags = GTL_DEFAULT;
    UINT codepage = 1200;
};

constexpr UINT EM_CANPASTE = WM_USER + 50;
constexpr UINT EM_EXGETSEL = WM_USER + 52;
constexpr UINT EM_EXLIMITTEXT = WM_USER + 53;
constexpr UINT EM_EXLINEFROMCHAR = WM_USER + 54;
constexpr UINT EM_EXSETSEL = WM_USER + 55;
constexpr UINT EM_GETCHARFORMAT = WM_USER + 58;
constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
constexpr UINT EM_GETPARAFORMAT = WM_USER + 61;
constexpr UINT EM_HIDESELECTION = WM_USER + 63;
constexpr UINT EM_SETBKGNDCOLOR = WM_USER + 67;
constexpr UINT EM_SETCHARFORMAT = WM_USER + 68;
constexpr UINT EM_SETEVENTMASK = WM_USER + 69;
constexpr UINT EM_SETPARAFORMAT = WM_USER + 71;
constexpr UINT EM_STREAMIN = WM_USER + 73;
constexpr UINT EM_STREAMOUT = WM_USER + 74;
constexpr UINT EM_GETTEXTRANGE = WM_USER + 75;
constexpr UINT EM_GETTEXTLENGTHEX = WM_USER + 95;
