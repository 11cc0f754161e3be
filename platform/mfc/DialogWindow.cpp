#include "platform/mfc/DialogWindow.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/controls/CommonControls.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ScopedGdi.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/WorkArea.h"

namespace {

// A dialog's own state, kept behind a slot of its extra bytes from WM_NCCREATE to WM_NCDESTROY.
struct DialogInfo {
    HFONT font = nullptr;
    HFONT ownedFont = nullptr;  // made from the template; deleted with the dialog
    SIZE baseUnits{};
    WORD defaultId = IDOK;
    HWND savedFocus = nullptr;
};

constexpr int kInfoSlot = 24;

thread_local DialogInfo* t_pendingInfo = nullptr;

DialogInfo* InfoOf(HWND hwnd) {
    return reinterpret_cast<DialogInfo*>(GetWindowLongPtr(hwnd, kInfoSlot));
}

bool IsDialogWindow(HWND hwnd) {
    WNDCLASS wc;
    wchar_t name[64];
    if (GetClassName(hwnd, name, 64) == 0 || !GetClassInfo(nullptr, name, &wc)) return false;
    return wc.lpfnWndProc == &DefDlgProc || InfoOf(hwnd) != nullptr;
}

HFONT MakeTemplateFont(const DialogTemplate& t) {
    if ((t.style & DS_SETFONT) == 0 || t.pointSize <= 0) return nullptr;
    const HDC screen = CreateCompatibleDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr) DeleteDC(screen);
    LOGFONTW lf{};
    lf.lfHeight = -MulDiv(t.pointSize, dpi > 0 ? dpi : 96, 72);
    lf.lfWeight = t.weight;
    lf.lfItalic = t.italic ? 1 : 0;
    lf.lfCharSet = t.charSet;
    const std::wstring face = t.faceName.substr(0, LF_FACESIZE - 1);
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

LRESULT CtlColorBrush(UINT message) {
    const bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    return reinterpret_cast<LRESULT>(GetSysColorBrush(field ? COLOR_WINDOW : COLOR_BTNFACE));
}

std::vector<HWND> Children(HWND dialog) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

bool IsTabStop(HWND hwnd) {
    const auto style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    return (style & WS_TABSTOP) != 0 && (style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0;
}

// The direct child of dialog that holds hwnd (hwnd itself or one of its ancestors); null when none.
HWND ControlOf(HWND dialog, HWND hwnd) {
    while (hwnd != nullptr && GetParent(hwnd) != dialog) {
        if ((GetWindowLong(hwnd, GWL_STYLE) & static_cast<LONG>(WS_CHILD)) == 0) return nullptr;
        hwnd = GetParent(hwnd);
    }
    return hwnd;
}

void SendCommand(HWND dialog, int id) {
    const HWND control = GetDlgItem(dialog, id);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(control));
}

}  // namespace

LRESULT DefDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE: {
            DialogInfo* info = t_pendingInfo != nullptr ? t_pendingInfo : new DialogInfo;
            t_pendingInfo = nullptr;
            SetWindowLongPtr(hwnd, kInfoSlot, reinterpret_cast<LONG_PTR>(info));
            if (info->baseUnits.cx == 0) {
                const LONG units = GetDialogBaseUnits();
                info->baseUnits = SIZE{LOWORD(units), HIWORD(units)};
            }
            return DefWindowProc(hwnd, message, wParam, lParam);
        }
        case WM_NCDESTROY: {
            DialogInfo* info = InfoOf(hwnd);
            SetWindowLongPtr(hwnd, kInfoSlot, 0);
            if (info != nullptr) {
                if (info->ownedFont != nullptr) DeleteObject(info->ownedFont);
                delete info;
            }
            return DefWindowProc(hwnd, message, wParam, lParam);
        }
        default:
            break;
    }
    DialogInfo* info = InfoOf(hwnd);
    if (info == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_SETFONT:
            info->font = reinterpret_cast<HFONT>(wParam);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(info->font);
        case DM_GETDEFID:
            return MAKELONG(info->defaultId, DC_HASDEFID);
        case DM_SETDEFID:
            info->defaultId = static_cast<WORD>(wParam);
            return TRUE;
        case WM_CLOSE:
            SendCommand(hwnd, IDCANCEL);
            return 0;
        case WM_ERASEBKGND: {
            auto brush = reinterpret_cast<HBRUSH>(
                SendMessage(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
            if (brush == nullptr) brush = GetSysColorBrush(COLOR_BTNFACE);
            RECT client;
            GetClientRect(hwnd, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            return 1;
        }
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            return CtlColorBrush(message);
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus != nullptr && IsChild(hwnd, focus)) info->savedFocus = focus;
                return 0;
            } else {
                // A control of the dialog that has the focus already keeps it.
                const HWND focus = GetFocus();
                if (focus != nullptr && IsChild(hwnd, focus)) return 0;
                HWND target = info->savedFocus;
                if (target == nullptr || !IsChild(hwnd, target))
                    target = GetNextDlgTabItem(hwnd, nullptr, FALSE);
                if (target == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);
                SetFocus(target);
                return 0;
            }
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

BOOL RegisterDialogClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASS existing;
        if (GetClassInfo(nullptr, kDialogClassName, &existing)) return;
        WNDCLASS wc;
        wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
        wc.lpfnWndProc = &DefDlgProc;
        wc.cbWndExtra = DLGWINDOWEXTRA;
        wc.lpszClassName = kDialogClassName;
        (void)RegisterClass(&wc);
    });
    WNDCLASS wc;
    return GetClassInfo(nullptr, kDialogClassName, &wc);
}

BOOL RegisterDialogClassAs(LPCWSTR className) {
    if (className == nullptr || !RegisterDialogClass()) return FALSE;
    WNDCLASS wc;
    if (GetClassInfo(nullptr, className, &wc)) return TRUE;
    if (!GetClassInfo(nullptr, kDialogClassName, &wc)) return FALSE;
    wc.lpszClassName = className;
    if (RegisterClass(&wc) != 0) return TRUE;
    return GetClassInfo(nullptr, className, &wc);
}

SIZE GetFontBaseUnits(HFONT font) {
    if (font == nullptr) return SIZE{};
    const HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return SIZE{};
    const HGDIOBJ old = SelectObject(dc, font);
    static constexpr wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{};
    TEXTMETRICW metrics{};
    const bool measured = GetTextExtentPoint32W(dc, kLetters, 52, &extent) && GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    DeleteDC(dc);
    if (!measured) return SIZE{};
    return SIZE{(extent.cx / 26 + 1) / 2, metrics.tmHeight};
}

LONG GetDialogBaseUnits() {
    static const SIZE units = GetFontBaseUnits(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    return MAKELONG(units.cx, units.cy);
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    DialogInfo* info = dialog != nullptr ? InfoOf(dialog) : nullptr;
    if (info == nullptr || rect == nullptr || !IsDialogWindow(dialog)) return FALSE;
    const LONG bx = info->baseUnits.cx;
    const LONG by = info->baseUnits.cy;
    rect->left = MulDiv(rect->left, bx, 4);
    rect->right = MulDiv(rect->right, bx, 4);
    rect->top = MulDiv(rect->top, by, 8);
    rect->bottom = MulDiv(rect->bottom, by, 8);
    return TRUE;
}

HWND CreateDialogFromTemplate(const DialogTemplate& t, HWND owner, LPARAM initParam, bool show) {
    const std::wstring className = t.className.empty() ? std::wstring(kDialogClassName) : t.className;
    if (!RegisterDialogClass()) return nullptr;
    (void)ui::RegisterStandardControls();  // the controls a template names

    auto info = std::make_unique<DialogInfo>();
    info->ownedFont = MakeTemplateFont(t);
    info->font = info->ownedFont;
    info->baseUnits = GetFontBaseUnits(info->ownedFont);
    if (info->baseUnits.cx == 0 || info->baseUnits.cy == 0) {
        const LONG units = GetDialogBaseUnits();
        info->baseUnits = SIZE{LOWORD(units), HIWORD(units)};
    }
    const SIZE units = info->baseUnits;
    RECT rect{t.x, t.y, t.x + t.cx, t.y + t.cy};
    rect.left = MulDiv(rect.left, units.cx, 4);
    rect.right = MulDiv(rect.right, units.cx, 4);
    rect.top = MulDiv(rect.top, units.cy, 8);
    rect.bottom = MulDiv(rect.bottom, units.cy, 8);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    POINT place{rect.left, rect.top};
    if ((t.style & WS_CHILD) == 0 && owner != nullptr && (t.style & DS_ABSALIGN) == 0)
        ClientToScreen(owner, &place);

    // The info reaches the window at WM_NCCREATE; if the window never gets there it is still ours.
    DialogInfo* raw = info.get();
    t_pendingInfo = raw;
    const HMENU menu = nullptr;
    const HWND dialog = CreateWindowEx(t.exStyle, className.c_str(), t.caption.c_str(), t.style & ~WS_VISIBLE,
                                       place.x, place.y, width, height, owner, menu, nullptr, nullptr);
    const bool adopted = t_pendingInfo == nullptr;
    t_pendingInfo = nullptr;
    if (adopted) info.release();
    if (dialog == nullptr) return nullptr;
    if (!adopted || InfoOf(dialog) != raw) {
        // A class that is not a dialog class: its windows cannot hold dialog state.
        DestroyWindow(dialog);
        return nullptr;
    }

    // The client area gets the template's size, whatever frame the window has.
    RECT client;
    GetClientRect(dialog, &client);
    if (client.right != width || client.bottom != height) {
        RECT window;
        GetWindowRect(dialog, &window);
        SetWindowPos(dialog, nullptr, 0, 0, (window.right - window.left) + width - client.right,
                     (window.bottom - window.top) + height - client.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if ((t.style & DS_CENTER) != 0 && (t.style & WS_CHILD) == 0) {
        RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (owner != nullptr && IsWindowVisible(owner)) GetWindowRect(owner, &area);
        RECT window;
        GetWindowRect(dialog, &window);
        const SIZE size{window.right - window.left, window.bottom - window.top};
        // Over an owner near the screen's edge the dialog still lies whole on the work area.
        const POINT at = ui::KeepOnWorkArea(dialog,
                                            POINT{area.left + (area.right - area.left - size.cx) / 2,
                                                  area.top + (area.bottom - area.top - size.cy) / 2},
                                            size);
        SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const HFONT font = raw->font;
    if (font != nullptr) SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    for (const DialogControlTemplate& c : t.controls) {
        RECT r{c.x, c.y, c.x + c.cx, c.y + c.cy};
        MapDialogRect(dialog, &r);
        const HWND control =
            CreateWindowEx(c.exStyle | WS_EX_NOPARENTNOTIFY, c.className.c_str(), c.text.c_str(),
                           c.style | WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), nullptr, nullptr);
        if (!IsWindow(dialog)) return nullptr;
        if (control == nullptr) {
            if ((t.style & DS_NOFAILCREATE) != 0) continue;
            DestroyWindow(dialog);
            return nullptr;
        }
        if (font != nullptr) SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }

    const HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    const LRESULT focusDefault =
        SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
    if (!IsWindow(dialog)) return nullptr;
    if (focusDefault != 0 && first != nullptr && IsWindow(first)) SetFocus(first);
    if (show && (t.style & WS_VISIBLE) != 0) ShowWindow(dialog, SW_SHOWNORMAL);
    return IsWindow(dialog) ? dialog : nullptr;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> children = Children(dialog);
    if (children.empty()) return nullptr;
    if (previous) std::reverse(children.begin(), children.end());
    std::size_t start = 0;
    const HWND from = control != nullptr ? ControlOf(dialog, control) : nullptr;
    if (from != nullptr) {
        for (std::size_t i = 0; i < children.size(); ++i)
            if (children[i] == from) start = i + 1;
    }
    for (std::size_t n = 0; n < children.size(); ++n) {
        const HWND candidate = children[(start + n) % children.size()];
        if (IsTabStop(candidate)) return candidate;
    }
    return nullptr;
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (msg == nullptr || dialog == nullptr || msg->message != WM_KEYDOWN) return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    const LRESULT wants = msg->hwnd != dialog ? SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam,
                                                            reinterpret_cast<LPARAM>(msg))
                                              : 0;
    if ((wants & DLGC_WANTALLKEYS) != 0) return FALSE;
    switch (msg->wParam) {
        case VK_RETURN: {
            int id = IDOK;
            const HWND focus = GetFocus();
            const LRESULT focusCode =
                focus != nullptr && IsChild(dialog, focus) ? SendMessage(focus, WM_GETDLGCODE, 0, 0) : 0;
            if ((focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
                id = GetDlgCtrlID(focus);
            } else {
                const auto def = static_cast<DWORD>(SendMessage(dialog, DM_GETDEFID, 0, 0));
                if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
            }
            const HWND button = GetDlgItem(dialog, id);
            if (button != nullptr && !IsWindowEnabled(button)) return TRUE;
            SendCommand(dialog, id);
            return TRUE;
        }
        case VK_ESCAPE:
            SendCommand(dialog, IDCANCEL);
            return TRUE;
        case VK_TAB: {
            if ((wants & DLGC_WANTTAB) != 0) return FALSE;
            const bool back = GetKeyState(VK_SHIFT) < 0;
            const HWND next = GetNextDlgTabItem(dialog, GetFocus(), back ? TRUE : FALSE);
            if (next != nullptr) SetFocus(next);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

BOOL SetDlgItemText(HWND dialog, int id, LPCWSTR text) {
    const HWND item = GetDlgItem(dialog, id);
    return item != nullptr && SetWindowText(item, text);
}

UINT GetDlgItemText(HWND dialog, int id, LPWSTR text, int maxCount) {
    const HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) {
        if (text != nullptr && maxCount > 0) text[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowText(item, text, maxCount));
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? SendMessage(item, message, wParam, lParam) : 0;
}
