/*
 * Loads the background picture the skin's ini names, selects it into a memory DC and reads its
 * pixel (0, 0). A missing folder, name or picture gives CLR_INVALID, which callers must test for
 * before painting with the result.
 */
#include "skin/SkinBackgroundColour.h"

#include "platform/mfc/CDC.h"
#include "skin/MyBitmap.h"
#include "skin/SkinFile.h"

COLORREF SkinBackgroundColour(const wchar_t* skinIni) {
    const CString folder = SkinIniFolder(skinIni);
    const CString name = SkinReadString(skinIni, L"BackGround", L"Background");
    if (folder.IsEmpty() || name.IsEmpty()) return CLR_INVALID;
    CMyBitmap picture;
    if (!picture.ReloadImage(folder + L"/" + name) || picture.Width() <= 0) return CLR_INVALID;
    CDC memory;
    if (!memory.CreateCompatibleDC(nullptr)) return CLR_INVALID;
    const HGDIOBJ old = memory.SelectObject(picture.GetSafeHandle());
    const COLORREF colour = memory.GetPixel(0, 0);
    memory.SelectObject(old);
    return colour;
}
