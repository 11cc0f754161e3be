#include "shell/DialogLook.h"

#include "platform/mfc/CDC.h"
#include "platform/ui/Window.h"
#include "skin/ColorStatic.h"
#include "skin/MyBitmap.h"
#include "skin/SkinCheckbox.h"
#include "skin/SkinFile.h"

namespace shell {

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

void MatchLabelsToBackground(CWnd& dialog, const wchar_t* skinIni) {
    const COLORREF colour = SkinBackgroundColour(skinIni);
    if (colour == CLR_INVALID) return;
    for (HWND child = ::GetWindow(dialog.m_hWnd, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        CWnd* object = CWnd::FromHandlePermanent(child);
        if (auto* label = dynamic_cast<CColorStatic*>(object)) {
            label->SetBkColor(colour);
        } else if (auto* box = dynamic_cast<CSkinCheckbox*>(object)) {
            box->SetBkColor(colour);
        }
    }
}

}  // namespace shell
