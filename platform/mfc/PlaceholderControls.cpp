#include "platform/mfc/PlaceholderControls.h"

#include <mutex>

#include "platform/mfc/DialogDefs.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"

namespace {

constexpr int kCheckSlot = 0;
constexpr int kFontSlot = 8;
constexpr int kExtraBytes = 16;

void NotifyParent(HWND hwnd, WORD code) {
    const HWND parent = GetParent(hwnd);
    if (parent == nullptr) return;
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
                reinterpret_cast<LPARAM>(hwnd));
}

LRESULT CommonMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT dlgCode) {
    switch (message) {
        case WM_SETFONT:
            SetWindowLongPtr(hwnd, kFontSlot, static_cast<LONG_PTR>(wParam));
            return 0;
        case WM_GETFONT:
            return GetWindowLongPtr(hwnd, kFontSlot);
        case WM_GETDLGCODE:
            return dlgCode;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const DWORD type = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & BS_TYPEMASK;
    switch (message) {
        case BM_GETCHECK:
            return GetWindowLongPtr(hwnd, kCheckSlot);
        case BM_SETCHECK:
            if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && type != BS_GROUPBOX)
                SetWindowLongPtr(hwnd, kCheckSlot, static_cast<LONG_PTR>(wParam));
            return 0;
        case WM_LBUTTONUP:
        case BM_CLICK:
            if (type == BS_AUTOCHECKBOX) {
                SetWindowLongPtr(hwnd, kCheckSlot, GetWindowLongPtr(hwnd, kCheckSlot) == BST_CHECKED ? 0 : 1);
            } else if (type == BS_AUTORADIOBUTTON) {
                SetWindowLongPtr(hwnd, kCheckSlot, BST_CHECKED);
            }
            if (type != BS_GROUPBOX) NotifyParent(hwnd, BN_CLICKED);
            return 0;
        default: {
            LRESULT code = DLGC_BUTTON;
            if (type == BS_DEFPUSHBUTTON)
                code |= DLGC_DEFPUSHBUTTON;
            else if (type == BS_PUSHBUTTON)
                code |= DLGC_UNDEFPUSHBUTTON;
            else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
                code |= DLGC_RADIOBUTTON;
            else if (type == BS_GROUPBOX)
                code = DLGC_STATIC;
            return CommonMessage(hwnd, message, wParam, lParam, code);
        }
    }
}

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return CommonMessage(hwnd, message, wParam, lParam, DLGC_STATIC);
}

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if ((style & ES_MULTILINE) != 0 && (style & ES_WANTRETURN) != 0) code |= DLGC_WANTALLKEYS;
    return CommonMessage(hwnd, message, wParam, lParam, code);
}

LRESULT OtherProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return CommonMessage(hwnd, message, wParam, lParam, DLGC_WANTARROWS);
}

void RegisterIfMissing(const wchar_t* name, WNDPROC proc) {
    WNDCLASS existing;
    if (GetClassInfo(nullptr, name, &existing)) return;
    WNDCLASS wc;
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = kExtraBytes;
    wc.lpszClassName = name;
    (void)RegisterClass(&wc);  // a racing registration of the same name is as good
}

}  // namespace

void RegisterPlaceholderControlClasses() {
    RegisterIfMissing(L"Button", ButtonProc);
    RegisterIfMissing(L"Static", StaticProc);
    RegisterIfMissing(L"Edit", EditProc);
    RegisterIfMissing(L"RICHEDIT", EditProc);
    RegisterIfMissing(L"RichEdit20W", EditProc);
    for (const wchar_t* name :
         {L"ComboBox", L"ListBox", L"ScrollBar", L"SysListView32", L"SysHeader32", L"SysTreeView32",
          L"msctls_trackbar32", L"msctls_progress32", L"msctls_updown32"})
        RegisterIfMissing(name, OtherProc);
}
