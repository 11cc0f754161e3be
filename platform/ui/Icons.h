// Loading icons, cursors and bitmaps: the standard shapes (LoadCursor and LoadIcon with a null instance and
// an IDC_ or IDI_ number), the program's resources (ICON, CURSOR and BITMAP in the resource registry) and
// files
// (.ico, .cur and .bmp with LR_LOADFROMFILE). The icons themselves are drawing objects
// (platform/gdi/Icons.h). Any thread.
#pragma once

#include <cstdint>

#include "platform/base/WinTypes.h"
#include "platform/gdi/Icons.h"

// A resource number in place of a name, as every Load call takes it.
#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEW
#define IS_INTRESOURCE(p) ((reinterpret_cast<std::uintptr_t>(p) >> 16) == 0)

#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_UPARROW MAKEINTRESOURCEW(32516)
#define IDC_SIZENWSE MAKEINTRESOURCEW(32642)
#define IDC_SIZENESW MAKEINTRESOURCEW(32643)
#define IDC_SIZEWE MAKEINTRESOURCEW(32644)
#define IDC_SIZENS MAKEINTRESOURCEW(32645)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)
#define IDC_NO MAKEINTRESOURCEW(32648)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)
#define IDC_HELP MAKEINTRESOURCEW(32651)

#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
#define IDI_HAND MAKEINTRESOURCEW(32513)
#define IDI_QUESTION MAKEINTRESOURCEW(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEW(32515)
#define IDI_ASTERISK MAKEINTRESOURCEW(32516)
#define IDI_WINLOGO MAKEINTRESOURCEW(32517)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;

constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_MONOCHROME = 0x0001;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_LOADTRANSPARENT = 0x0020;
constexpr UINT LR_DEFAULTSIZE = 0x0040;
constexpr UINT LR_LOADMAP3DCOLORS = 0x1000;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
constexpr UINT LR_SHARED = 0x8000;

// A null instance with a standard number gives the shared standard shape; otherwise the ICON or CURSOR
// resource of that number. Loaded icons are shared: DestroyIcon leaves them.
// Plain names, not W names behind macros: classes of the program have members called LoadImage.
HICON LoadIcon(HINSTANCE instance, LPCWSTR name);
HCURSOR LoadCursor(HINSTANCE instance, LPCWSTR name);

// A BITMAP resource or .bmp file as a DIB section of its own depth; an ICON or CURSOR resource or .ico/.cur
// file as an icon, taking the image nearest to cx by cy (0: the first image, or the system size with
// LR_DEFAULTSIZE). LR_LOADMAP3DCOLORS turns the greys 128, 192 and 223 into the 3D shadow, face and light
// colours (in the colour table, or in the pixels of deeper bitmaps); LR_LOADTRANSPARENT turns the colour of
// the first pixel into the window colour. Null, with an Error line, when the source is missing or malformed.
HANDLE LoadImage(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
