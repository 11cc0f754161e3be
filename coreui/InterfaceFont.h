// The interface font: the one font every dialog shows its controls in. The application makes it at start from
// the installed family "宋体" at 12 pixels, or, when that family is missing, from the program's own font file
// (<exe folder>/xFont/simsun.ttc), which is added to this process's fonts. The font is kept as a description
// (family, style, size in pixels); InterfaceLogFont turns it into the LOGFONT the controls' GDI font is made
// from. UI thread only.
#pragma once

#include <memory>

#include "platform/base/CString.h"
#include "platform/base/GdiTypes.h"

// Style bits of a font description, as the interface font's callers pass them.
constexpr int kInterfaceFontRegular = 0;
constexpr int kInterfaceFontBold = 1;
constexpr int kInterfaceFontItalic = 2;
constexpr int kInterfaceFontUnderline = 4;
constexpr int kInterfaceFontStrikeout = 8;

struct InterfaceFontDesc {
    CString family;
    int style = kInterfaceFontRegular;
    float size = 0;  // em height in pixels
};

// When the family is installed (compared without case; vertical "@" faces skipped), makes the interface font
// from it and returns 1; otherwise 0 and the interface font is unchanged.
int CreateFontIfInstalled(const CString& family, int style, float size);

// Adds the font file to this process's fonts, takes its first family and replaces the interface font by a
// font of that family, style and size; 1 on success, 0 when the file yields no family or no font.
int AddPrivateFontFile(const CString& file, int style, float size);

// As AddPrivateFontFile, but the new font goes to the caller and the interface font stays as it is. Null on
// failure.
std::unique_ptr<InterfaceFontDesc> LoadPrivateFont(const CString& file, int style, float size);

// TRUE only when "华文楷体" is asked for and is installed; FALSE for every other family, installed or not.
BOOL IsFontFamilyInstalled(const CString& family);

// The interface font, or null when none was made.
const InterfaceFontDesc* GetInterfaceFont();

// The LOGFONT of the controls' GDI font for a description: height = -size, weight and slant, underline and
// strike-out from the style; ClearType quality, TrueType-only output precision, character clip precision,
// default character set and pitch. False (and *out untouched) for a null pointer.
bool InterfaceLogFont(const InterfaceFontDesc* font, LOGFONTW* out);

// The GDI font for a description on a window's device (the caller owns it and deletes it with DeleteObject);
// null when the window or the font is missing.
HFONT CreateHFontFromGdiplusFont(HWND window, const InterfaceFontDesc* font);

// The window-enumeration procedure that gives a dialog's controls the interface font; lParam is the dialog's
// window object (CWnd*). The first call makes the shared GDI font from the interface font on that window's
// device; when both fonts exist the child gets it (WM_SETFONT with redraw). Then the child's own children
// are enumerated with this procedure. Always TRUE (continue). A dialog calls
// EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this)) once its controls exist.
BOOL ApplyFontToChildren(HWND child, LPARAM parent);

// The shared GDI font of the controls; null until ApplyFontToChildren made it.
HFONT GetInterfaceGdiFont();
