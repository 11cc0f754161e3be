#include "shell/DialogLook.h"

#include "platform/ui/Window.h"
#include "skin/ColorStatic.h"
#include "skin/SkinBackgroundColour.h"
#include "skin/SkinCheckbox.h"

namespace shell {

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
