#include "platform/mfc/CWnd.h"

#include <cerrno>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/mfc/CDC.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CMenu.h"
#include "platform/mfc/MainWindow.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "platform/ui/ScrollWindow.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/WorkArea.h"

namespace {

// A font wrapper that only borrows the handle (GetFont's result).
class BorrowedFont : public CFont {
public:
    explicit BorrowedFont(HFONT font) {
        m_hObject = font;
        m_borrowed = true;
    }
};

// Set once the thread's state is gone (objects with static storage are destroyed after it): their
// destructors then find no maps to update.
thread_local bool t_stateGone = false;

struct ThreadState {
    std::unordered_map<HWND, CWnd*> permanent;
    std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary;
    std::unordered_map<HFONT, std::unique_ptr<CFont>> fonts;
    std::unordered_map<HDC, std::unique_ptr<CDC>> dcs;
    MSG lastSent{};
    CWnd* creating = nullptr;
    ui::WindowCreateHookEntry previousHook;

    ThreadState() = default;
    ThreadState(const ThreadState&) = delete;
    ThreadState& operator=(const ThreadState&) = delete;
    ~ThreadState() {
        DropTemporaries();
        t_stateGone = true;
    }

    void DropTemporaries() {
        // Temporary objects never own their windows.
        for (auto& [hwnd, wnd] : temporary) wnd->m_hWnd = nullptr;
        temporary.clear();
        fonts.clear();
    }
};

thread_local ThreadState t_state;

CWnd* Wrap(HWND hwnd) {
    return hwnd != nullptr ? CWnd::FromHandle(hwnd) : nullptr;
}

// A CDC over a DC that a message lends for the call.
class LentDc {
public:
    explicit LentDc(HDC hdc) { m_dc.Attach(hdc); }
    ~LentDc() { m_dc.Detach(); }
    LentDc(const LentDc&) = delete;
    LentDc& operator=(const LentDc&) = delete;
    CDC* get() { return m_dc.m_hDC != nullptr ? &m_dc : nullptr; }

private:
    CDC m_dc;
};

CPoint PointOf(LPARAM lParam) {
    return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

}  // namespace

struct CWndAccess {
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        return CWnd::StandardProc(hwnd, message, wParam, lParam);
    }
    static void Hook(HWND hwnd, CREATESTRUCT* create, void* context) {
        CWnd::CreationHook(hwnd, create, context);
    }
};

namespace mfc {

MSG& LastSentMessage() {
    return t_state.lastSent;
}

WNDPROC StandardWindowProc() {
    return &CWndAccess::Proc;
}

void BeginCreationHook(CWnd* obj) {
    EndCreationHook();
    t_state.creating = obj;
    t_state.previousHook = ui::SetWindowCreateHook({&CWndAccess::Hook, nullptr});
}

void EndCreationHook() {
    if (t_state.creating == nullptr) return;
    t_state.creating = nullptr;
    ui::SetWindowCreateHook(t_state.previousHook);
    t_state.previousHook = {};
}

namespace detail {
UINT RegisteredMessageNumber(LPCWSTR name) {
    return name != nullptr && *name != 0 ? ::RegisterWindowMessage(name) : 0;
}
}  // namespace detail

}  // namespace mfc

// ---- Objects and handles ----

const CMessageTable& CWnd::MessageTable() {
    static const CMessageTable table;
    return table;
}

const CWnd CWnd::wndTop(SpecialPlace{}, HWND_TOP);
const CWnd CWnd::wndBottom(SpecialPlace{}, HWND_BOTTOM);
const CWnd CWnd::wndTopMost(SpecialPlace{}, HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(SpecialPlace{}, HWND_NOTOPMOST);

CWnd::~CWnd() {
    if (this == &wndTop || this == &wndBottom || this == &wndTopMost || this == &wndNoTopMost) return;
    if (m_hWnd == nullptr) return;
    if (::IsWindow(m_hWnd)) {
        const HWND hwnd = m_hWnd;
        const bool receivesMessages = m_subclassed;
        ::DestroyWindow(hwnd);
        // A subclassed window unbound itself in WM_NCDESTROY.
        if (!receivesMessages && m_hWnd == hwnd) Unbind();
    }
    if (m_hWnd != nullptr) Unbind();
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    if (t_stateGone) return nullptr;
    const auto it = t_state.permanent.find(hwnd);
    return it != t_state.permanent.end() ? it->second : nullptr;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    if (CWnd* wnd = FromHandlePermanent(hwnd)) return wnd;
    auto& slot = t_state.temporary[hwnd];
    if (!slot || slot->m_hWnd != hwnd) {
        slot = std::make_unique<CWnd>();
        slot->m_hWnd = hwnd;
    }
    return slot.get();
}

void CWnd::DeleteTempMap() {
    t_state.DropTemporaries();
}

BOOL CWnd::Attach(HWND hwnd) {
    if (hwnd == nullptr || m_hWnd != nullptr || !::IsWindow(hwnd) || FromHandlePermanent(hwnd) != nullptr)
        return FALSE;
    t_state.permanent[hwnd] = this;
    m_hWnd = hwnd;
    return TRUE;
}

HWND CWnd::Detach() {
    const HWND hwnd = m_hWnd;
    if (hwnd != nullptr) Unbind();
    return hwnd;
}

void CWnd::Unbind() {
    if (!t_stateGone) {
        const auto it = t_state.permanent.find(m_hWnd);
        if (it != t_state.permanent.end() && it->second == this) t_state.permanent.erase(it);
    }
    m_hWnd = nullptr;
    m_subclassed = false;
    m_pfnSuper = nullptr;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    if (!Attach(hwnd)) return FALSE;
    PreSubclassWindow();
    const auto previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWndAccess::Proc)));
    m_pfnSuper = previous == &CWndAccess::Proc ? nullptr : previous;
    m_subclassed = true;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (parent == nullptr) return FALSE;
    const HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return control != nullptr && SubclassWindow(control);
}

HWND CWnd::UnsubclassWindow() {
    if (m_hWnd == nullptr) return nullptr;
    if (m_subclassed) {
        // A hook put on the window after this object would be cut out of the chain: refuse instead.
        const auto current = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC));
        if (current != &CWndAccess::Proc) return nullptr;
        if (m_pfnSuper != nullptr)
            ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    }
    return Detach();
}

void CWnd::CreationHook(HWND hwnd, CREATESTRUCT* create, void* context) {
    CWnd* wnd = t_state.creating;
    const ui::WindowCreateHookEntry previous = t_state.previousHook;
    // Only the window being created is bound; windows its handlers create are not.
    mfc::EndCreationHook();
    if (wnd != nullptr && wnd->m_hWnd == nullptr && FromHandlePermanent(hwnd) == nullptr) {
        t_state.permanent[hwnd] = wnd;
        wnd->m_hWnd = hwnd;
        const auto before = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWndAccess::Proc)));
        wnd->m_pfnSuper = before == &CWndAccess::Proc ? nullptr : before;
        wnd->m_subclassed = true;
    }
    (void)context;
    if (previous.hook != nullptr) previous.hook(hwnd, create, previous.context);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) {
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, LPVOID param) {
    if (m_hWnd != nullptr) return FALSE;
    CREATESTRUCT cs;
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = static_cast<LONG>(style);
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = menuOrId;
    cs.lpCreateParams = param;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    mfc::BeginCreationHook(this);
    const HWND hwnd =
        ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                         cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    mfc::EndCreationHook();
    return hwnd != nullptr ? TRUE : FALSE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param) {
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent != nullptr ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  LPVOID param) {
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, param);
}

BOOL CWnd::DestroyWindow() {
    if (m_hWnd == nullptr) return FALSE;
    const HWND hwnd = m_hWnd;
    const bool isTemporary = FromHandlePermanent(hwnd) != this;
    const bool receivesMessages = m_subclassed;
    const BOOL ok = ::DestroyWindow(hwnd);
    // After the call a subclassed object may have deleted itself (PostNcDestroy): touch it only otherwise.
    if (!receivesMessages && m_hWnd == hwnd) {
        if (isTemporary)
            m_hWnd = nullptr;
        else
            Unbind();
    }
    return ok;
}

// ---- Message dispatch ----

LRESULT CWnd::StandardProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = FromHandlePermanent(hwnd);
    if (wnd == nullptr || !wnd->m_subclassed) return ::DefWindowProc(hwnd, message, wParam, lParam);
    MSG& record = t_state.lastSent;
    const MSG saved = record;
    record.hwnd = hwnd;
    record.message = message;
    record.wParam = wParam;
    record.lParam = lParam;
    const LRESULT result = wnd->WindowProc(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // A class whose WindowProc kept WM_NCDESTROY from OnNcDestroy is unbound here all the same.
        CWnd* still = FromHandlePermanent(hwnd);
        if (still == wnd) {
            wnd->Unbind();
            wnd->PostNcDestroy();
        }
    }
    t_state.lastSent = saved;
    return result;
}

const MSG* CWnd::GetCurrentMessage() {
    return &t_state.lastSent;
}

LRESULT CWnd::Default() {
    const MSG& m = t_state.lastSent;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper != nullptr) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::ReflectChildNotify(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    CWnd* control = child != nullptr ? FromHandlePermanent(child) : nullptr;
    LRESULT r = 0;
    if (control == nullptr || !control->OnChildNotify(message, wParam, lParam, &r)) return FALSE;
    if (result != nullptr) *result = r;
    return TRUE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const CMessageTable& table = GetMessageTable();
    const CMessageTable::Entry* entry = nullptr;
    if (message == WM_COMMAND) {
        entry = table.FindReflectCommand(HIWORD(wParam));
    } else if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header != nullptr) entry = table.FindReflectNotify(header->code);
    } else {
        entry = table.FindMessage(kReflectedMessageBase + message);
    }
    if (entry == nullptr) return FALSE;
    *result = entry->invoke(*this, wParam, lParam);
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const HWND control = reinterpret_cast<HWND>(lParam);
    if (control != nullptr && ReflectChildNotify(control, WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
    const CMessageTable::Entry* entry =
        GetMessageTable().FindCommand(id, control != nullptr ? HIWORD(wParam) : 0, control != nullptr);
    if (entry == nullptr) return FALSE;
    entry->invoke(*this, wParam, lParam);
    return TRUE;
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr) return FALSE;
    if (header->hwndFrom != nullptr &&
        ReflectChildNotify(header->hwndFrom, WM_NOTIFY, wParam, lParam, result))
        return TRUE;
    const CMessageTable::Entry* entry =
        GetMessageTable().FindNotify(static_cast<UINT>(header->idFrom), header->code);
    if (entry == nullptr) return FALSE;
    *result = entry->invoke(*this, wParam, lParam);
    return TRUE;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        *result = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        LRESULT r = 0;
        if (!OnNotify(wParam, lParam, &r)) return FALSE;
        *result = r;
        return TRUE;
    }
    // Notifications a control may handle itself before its parent sees them.
    switch (message) {
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
            if (wParam != 0 && ReflectChildNotify(::GetDlgItem(m_hWnd, static_cast<int>(wParam)), message,
                                                  wParam, lParam, result))
                return TRUE;
            break;
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_HSCROLL:
        case WM_VSCROLL:
            if (lParam != 0 &&
                ReflectChildNotify(reinterpret_cast<HWND>(lParam), message, wParam, lParam, result))
                return TRUE;
            break;
        default:
            break;
    }
    if (const CMessageTable::Entry* entry = GetMessageTable().FindMessage(message)) {
        *result = entry->invoke(*this, wParam, lParam);
        return TRUE;
    }
    return DispatchStandard(message, wParam, lParam, result);
}

BOOL CWnd::DispatchStandard(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    switch (message) {
        case WM_CREATE:
            *result = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
            return TRUE;
        case WM_DESTROY:
            OnDestroy();
            return TRUE;
        case WM_NCDESTROY:
            OnNcDestroy();
            return TRUE;
        case WM_CLOSE:
            OnClose();
            return TRUE;
        case WM_PAINT:
            OnPaint();
            return TRUE;
        case WM_ERASEBKGND: {
            LentDc dc(reinterpret_cast<HDC>(wParam));
            *result = OnEraseBkgnd(dc.get());
            return TRUE;
        }
        case WM_LBUTTONDOWN:
            OnLButtonDown(static_cast<UINT>(wParam), PointOf(lParam));
            return TRUE;
        case WM_LBUTTONUP:
            OnLButtonUp(static_cast<UINT>(wParam), PointOf(lParam));
            return TRUE;
        case WM_LBUTTONDBLCLK:
            OnLButtonDblClk(static_cast<UINT>(wParam), PointOf(lParam));
            return TRUE;
        case WM_RBUTTONDOWN:
            OnRButtonDown(static_cast<UINT>(wParam), PointOf(lParam));
            return TRUE;
        case WM_RBUTTONUP:
            OnRButtonUp(static_cast<UINT>(wParam), PointOf(lParam));
            return TRUE;
        case WM_RBUTTONDBLCLK:
            OnRButtonDblClk(static_cast<UINT>(wParam), PointOf(lParam));
            return TRUE;
        case WM_MBUTTONDOWN:
            OnMButtonDown(static_cast<UINT>(wParam), PointOf(lParam));
            return TRUE;
        case WM_MBUTTONUP:
            OnMButtonUp(static_cast<UINT>(wParam), PointOf(lParam));
            return TRUE;
        case WM_MOUSEMOVE:
            OnMouseMove(static_cast<UINT>(wParam), PointOf(lParam));
            return TRUE;
        case WM_MOUSELEAVE:
            OnMouseLeave();
            return TRUE;
        case WM_MOUSEHOVER:
            OnMouseHover(static_cast<UINT>(wParam), PointOf(lParam));
            return TRUE;
        case WM_MOUSEWHEEL:
            *result = OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), PointOf(lParam));
            return TRUE;
        case WM_MOUSEACTIVATE:
            *result = OnMouseActivate(Wrap(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
            return TRUE;
        case WM_SETCURSOR:
            *result = OnSetCursor(Wrap(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
            return TRUE;
        case WM_TIMER:
            OnTimer(static_cast<UINT_PTR>(wParam));
            return TRUE;
        case WM_SIZE:
            OnSize(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)),
                   static_cast<short>(HIWORD(lParam)));
            return TRUE;
        case WM_SIZING:
            OnSizing(static_cast<UINT>(wParam), reinterpret_cast<LPRECT>(lParam));
            *result = TRUE;
            return TRUE;
        case WM_MOVE:
            OnMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            return TRUE;
        case WM_MOVING:
            OnMoving(static_cast<UINT>(wParam), reinterpret_cast<LPRECT>(lParam));
            *result = TRUE;
            return TRUE;
        case WM_ENTERSIZEMOVE:
            OnEnterSizeMove();
            return TRUE;
        case WM_EXITSIZEMOVE:
            OnExitSizeMove();
            return TRUE;
        case WM_GETMINMAXINFO:
            OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
            return TRUE;
        case WM_WINDOWPOSCHANGING:
            OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
            return TRUE;
        case WM_WINDOWPOSCHANGED:
            OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam));
            return TRUE;
        case WM_SHOWWINDOW:
            OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
            return TRUE;
        case WM_ENABLE:
            OnEnable(static_cast<BOOL>(wParam));
            return TRUE;
        case WM_SETFOCUS:
            OnSetFocus(Wrap(reinterpret_cast<HWND>(wParam)));
            return TRUE;
        case WM_KILLFOCUS:
            OnKillFocus(Wrap(reinterpret_cast<HWND>(wParam)));
            return TRUE;
        case WM_KEYDOWN:
            OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            return TRUE;
        case WM_KEYUP:
            OnKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            return TRUE;
        case WM_CHAR:
            OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            return TRUE;
        case WM_SYSKEYDOWN:
            OnSysKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            return TRUE;
        case WM_SYSKEYUP:
            OnSysKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            return TRUE;
        case WM_GETDLGCODE:
            *result = OnGetDlgCode();
            return TRUE;
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: {
            LentDc dc(reinterpret_cast<HDC>(wParam));
            *result = reinterpret_cast<LRESULT>(
                OnCtlColor(dc.get(), Wrap(reinterpret_cast<HWND>(lParam)), message - WM_CTLCOLORMSGBOX));
            return TRUE;
        }
        case WM_DRAWITEM:
            OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
            *result = TRUE;
            return TRUE;
        case WM_MEASUREITEM:
            OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
            *result = TRUE;
            return TRUE;
        case WM_HSCROLL:
            OnHScroll(LOWORD(wParam), HIWORD(wParam), Wrap(reinterpret_cast<HWND>(lParam)));
            return TRUE;
        case WM_VSCROLL:
            OnVScroll(LOWORD(wParam), HIWORD(wParam), Wrap(reinterpret_cast<HWND>(lParam)));
            return TRUE;
        case WM_ACTIVATE:
            OnActivate(LOWORD(wParam), Wrap(reinterpret_cast<HWND>(lParam)), HIWORD(wParam) != 0);
            return TRUE;
        case WM_ACTIVATEAPP:
            OnActivateApp(static_cast<BOOL>(wParam), static_cast<DWORD>(lParam));
            return TRUE;
        case WM_CAPTURECHANGED:
            OnCaptureChanged(Wrap(reinterpret_cast<HWND>(lParam)));
            return TRUE;
        case WM_CANCELMODE:
            OnCancelMode();
            return TRUE;
        case WM_CONTEXTMENU:
            OnContextMenu(Wrap(reinterpret_cast<HWND>(wParam)), PointOf(lParam));
            return TRUE;
        case WM_COPYDATA:
            *result =
                OnCopyData(Wrap(reinterpret_cast<HWND>(wParam)), reinterpret_cast<COPYDATASTRUCT*>(lParam));
            return TRUE;
        case WM_DROPFILES:
            OnDropFiles(reinterpret_cast<HANDLE>(wParam));
            return TRUE;
        case WM_SYSCOMMAND:
            OnSysCommand(static_cast<UINT>(wParam), lParam);
            return TRUE;
        case WM_QUERYDRAGICON:
            *result = reinterpret_cast<LRESULT>(OnQueryDragIcon());
            return TRUE;
        case WM_NCHITTEST:
            *result = OnNcHitTest(PointOf(lParam));
            return TRUE;
        case WM_NCPAINT:
            OnNcPaint();
            return TRUE;
        case WM_NCCALCSIZE:
            OnNcCalcSize(static_cast<BOOL>(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
            return TRUE;
        case WM_NCACTIVATE:
            *result = OnNcActivate(static_cast<BOOL>(wParam));
            return TRUE;
        case WM_NCMOUSEMOVE:
            OnNcMouseMove(static_cast<UINT>(wParam), PointOf(lParam));
            return TRUE;
        case WM_NCLBUTTONDOWN:
            OnNcLButtonDown(static_cast<UINT>(wParam), PointOf(lParam));
            return TRUE;
        case WM_NCLBUTTONUP:
            OnNcLButtonUp(static_cast<UINT>(wParam), PointOf(lParam));
            return TRUE;
        case WM_NCLBUTTONDBLCLK:
            OnNcLButtonDblClk(static_cast<UINT>(wParam), PointOf(lParam));
            return TRUE;
        case WM_NCRBUTTONDOWN:
            OnNcRButtonDown(static_cast<UINT>(wParam), PointOf(lParam));
            return TRUE;
        case WM_NCRBUTTONUP:
            OnNcRButtonUp(static_cast<UINT>(wParam), PointOf(lParam));
            return TRUE;
        default:
            return FALSE;
    }
}

// ---- Default handlers: pass the message on ----

int CWnd::OnCreate(LPCREATESTRUCT) {
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnNcDestroy() {
    // The program ends with its main window.
    if (mfc::ForgetMainWindow(this)) ::PostQuitMessage(0);
    Default();
    Unbind();
    PostNcDestroy();
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseLeave() {
    Default();
}
void CWnd::OnMouseHover(UINT, CPoint) {
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
    return static_cast<BOOL>(Default());
}
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) {
    return static_cast<int>(Default());
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnSizing(UINT, LPRECT) {
    Default();
}
void CWnd::OnMove(int, int) {
    Default();
}
void CWnd::OnMoving(UINT, LPRECT) {
    Default();
}
void CWnd::OnEnterSizeMove() {
    Default();
}
void CWnd::OnExitSizeMove() {
    Default();
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) {
    Default();
}
void CWnd::OnWindowPosChanging(WINDOWPOS*) {
    Default();
}
void CWnd::OnWindowPosChanged(WINDOWPOS*) {
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}
void CWnd::OnEnable(BOOL) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysKeyUp(UINT, UINT, UINT) {
    Default();
}
UINT CWnd::OnGetDlgCode() {
    return static_cast<UINT>(Default());
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) {
    return reinterpret_cast<HBRUSH>(Default());
}
// Items of owner-drawn menus go to the menu object that owns them.
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT drawItem) {
    if (drawItem != nullptr && drawItem->CtlType == ODT_MENU && CMenu::DispatchDrawItem(drawItem)) return;
    Default();
}
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT measureItem) {
    if (measureItem != nullptr && measureItem->CtlType == ODT_MENU && CMenu::DispatchMeasureItem(measureItem))
        return;
    Default();
}
void CWnd::OnHScroll(UINT, UINT, CWnd*) {
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CWnd*) {
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
    Default();
}
void CWnd::OnActivateApp(BOOL, DWORD) {
    Default();
}
void CWnd::OnCaptureChanged(CWnd*) {
    Default();
}
void CWnd::OnCancelMode() {
    Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint) {
    Default();
}
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnDropFiles(HANDLE) {
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
HCURSOR CWnd::OnQueryDragIcon() {
    return reinterpret_cast<HCURSOR>(Default());
}
LRESULT CWnd::OnNcHitTest(CPoint) {
    return Default();
}
void CWnd::OnNcPaint() {
    Default();
}
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {
    Default();
}
BOOL CWnd::OnNcActivate(BOOL) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnNcMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnNcLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnNcLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnNcLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnNcRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnNcRButtonUp(UINT, CPoint) {
    Default();
}

// ---- Pre-translation ----

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
    for (HWND hwnd = msg->hwnd; hwnd != nullptr; hwnd = ::GetParent(hwnd)) {
        CWnd* wnd = FromHandlePermanent(hwnd);
        if (wnd != nullptr && wnd->PreTranslateMessage(msg)) return TRUE;
        if (hwnd == stop) break;
    }
    return FALSE;
}

// ---- Window members ----

CWnd* CWnd::GetParent() const {
    return Wrap(::GetParent(m_hWnd));
}

CWnd* CWnd::GetOwner() const {
    const HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    return Wrap(owner != nullptr ? owner : ::GetParent(m_hWnd));
}

CWnd* CWnd::GetTopLevelParent() const {
    if (m_hWnd == nullptr) return nullptr;
    HWND top = m_hWnd;
    for (HWND up = ::GetParent(top); up != nullptr; up = ::GetParent(top)) top = up;
    return Wrap(top);
}

CWnd* CWnd::GetDlgItem(int id) const {
    return Wrap(::GetDlgItem(m_hWnd, id));
}

HWND CWnd::GetDlgItem(int id, HWND* out) const {
    const HWND hwnd = ::GetDlgItem(m_hWnd, id);
    if (out != nullptr) *out = hwnd;
    return hwnd;
}

int CWnd::GetDlgCtrlID() const {
    return ::GetDlgCtrlID(m_hWnd);
}

int CWnd::SetDlgCtrlID(int id) {
    return static_cast<int>(::SetWindowLongPtr(m_hWnd, GWLP_ID, id));
}

CWnd* CWnd::GetWindow(UINT command) const {
    return Wrap(::GetWindow(m_hWnd, command));
}

CWnd* CWnd::SetParent(CWnd* parent) {
    return Wrap(::SetParent(m_hWnd, parent != nullptr ? parent->m_hWnd : nullptr));
}

BOOL CWnd::IsWindow() const {
    return ::IsWindow(m_hWnd);
}

BOOL CWnd::IsChild(const CWnd* wnd) const {
    return wnd != nullptr && ::IsChild(m_hWnd, wnd->m_hWnd);
}

void CWnd::GetClientRect(LPRECT rect) const {
    ::GetClientRect(m_hWnd, rect);
}
void CWnd::GetWindowRect(LPRECT rect) const {
    ::GetWindowRect(m_hWnd, rect);
}
void CWnd::ClientToScreen(LPPOINT point) const {
    ::ClientToScreen(m_hWnd, point);
}
void CWnd::ScreenToClient(LPPOINT point) const {
    ::ScreenToClient(m_hWnd, point);
}

void CWnd::ClientToScreen(LPRECT rect) const {
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::ScreenToClient(LPRECT rect) const {
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::MapWindowPoints(CWnd* to, LPRECT rect) const {
    ::MapWindowPoints(m_hWnd, to != nullptr ? to->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const {
    ::MapWindowPoints(m_hWnd, to != nullptr ? to->m_hWnd : nullptr, points, count);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
    ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, insertAfter != nullptr ? insertAfter->m_hWnd : nullptr, x, y, cx, cy,
                          flags);
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
    const DWORD style = GetStyle();
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    RECT area{};
    HWND center = alternateOwner != nullptr ? alternateOwner->m_hWnd : nullptr;
    if ((style & WS_CHILD) != 0) {
        const HWND parent = ::GetParent(m_hWnd);
        ::GetClientRect(parent, &area);
        if (center != nullptr) {
            ::GetWindowRect(center, &area);
            ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&area), 2);
        }
    } else {
        if (center == nullptr) center = ::GetWindow(m_hWnd, GW_OWNER);
        if (center != nullptr && ::IsWindowVisible(center) && !::IsIconic(center)) {
            ::GetWindowRect(center, &area);
        } else {
            area = RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
        }
    }
    POINT at{area.left + (area.right - area.left - width) / 2,
             area.top + (area.bottom - area.top - height) / 2};
    // A top-level window stays whole on the work area, whatever it is centred over.
    if ((style & WS_CHILD) == 0) at = ui::KeepOnWorkArea(m_hWnd, at, SIZE{width, height});
    ::SetWindowPos(m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::ShowWindow(int command) {
    return ::ShowWindow(m_hWnd, command);
}
BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}
BOOL CWnd::IsIconic() const {
    return ::IsIconic(m_hWnd);
}
BOOL CWnd::IsZoomed() const {
    return ::IsZoomed(m_hWnd);
}
BOOL CWnd::EnableWindow(BOOL enable) {
    return ::EnableWindow(m_hWnd, enable);
}
BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}
void CWnd::Invalidate(BOOL erase) {
    ::InvalidateRect(m_hWnd, nullptr, erase);
}
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) {
    ::InvalidateRect(m_hWnd, rect, erase);
}
void CWnd::InvalidateRgn(HRGN region, BOOL erase) {
    ::InvalidateRgn(m_hWnd, region, erase);
}
void CWnd::ValidateRect(LPCRECT rect) {
    ::ValidateRect(m_hWnd, rect);
}
void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}
BOOL CWnd::RedrawWindow(LPCRECT rect, HRGN region, UINT flags) {
    return ::RedrawWindow(m_hWnd, rect, region, flags);
}

void CWnd::SetWindowText(LPCTSTR text) {
    ::SetWindowText(m_hWnd, text);
}
int CWnd::GetWindowText(LPTSTR text, int maxCount) const {
    return ::GetWindowText(m_hWnd, text, maxCount);
}
int CWnd::GetWindowTextLength() const {
    return ::GetWindowTextLength(m_hWnd);
}

void CWnd::GetWindowText(CString& text) const {
    const int length = ::GetWindowTextLength(m_hWnd);
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowText(m_hWnd, buffer.data(), length + 1);
    text = CString(buffer.c_str(), copied);
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    SetFont(font != nullptr ? static_cast<HFONT>(*font) : nullptr, redraw);
}

void CWnd::SetFont(HFONT font, BOOL redraw) {
    ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

CFont* CWnd::GetFont() const {
    const auto font = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    if (font == nullptr) return nullptr;
    auto& slot = t_state.fonts[font];
    if (!slot) slot = std::make_unique<BorrowedFont>(font);
    return slot.get();
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    return ::SetTimer(m_hWnd, id, elapseMs, proc);
}
BOOL CWnd::KillTimer(UINT_PTR id) {
    return ::KillTimer(m_hWnd, id);
}

int CWnd::GetScrollPos(int bar) const {
    return ::GetScrollPos(m_hWnd, bar);
}

int CWnd::SetScrollPos(int bar, int pos, BOOL redraw) {
    return ::SetScrollPos(m_hWnd, bar, pos, redraw);
}

void CWnd::GetScrollRange(int bar, int* minPos, int* maxPos) const {
    ::GetScrollRange(m_hWnd, bar, minPos, maxPos);
}

void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw) {
    ::SetScrollRange(m_hWnd, bar, minPos, maxPos, redraw);
}

BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask) {
    if (info == nullptr) return FALSE;
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, bar, info);
}

BOOL CWnd::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw) {
    if (info == nullptr) return FALSE;
    info->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, bar, info, redraw);
    return TRUE;
}

int CWnd::GetScrollLimit(int bar) {
    SCROLLINFO info;
    if (!GetScrollInfo(bar, &info, SIF_RANGE | SIF_PAGE)) return 0;
    // The page is unsigned: an empty page must not wrap round to a huge one.
    const int page = info.nPage > 0 ? static_cast<int>(info.nPage) - 1 : 0;
    return info.nMax - page;
}

void CWnd::ScrollWindow(int dx, int dy, LPCRECT scroll, LPCRECT clip) {
    ::ScrollWindow(m_hWnd, dx, dy, scroll, clip);
}

int CWnd::ScrollWindowEx(int dx, int dy, LPCRECT scroll, LPCRECT clip, CRgn* update, LPRECT updateRect,
                         UINT flags) {
    return ::ScrollWindowEx(m_hWnd, dx, dy, scroll, clip,
                            update != nullptr ? static_cast<HRGN>(update->GetSafeHandle()) : nullptr,
                            updateRect, flags);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) {
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children) {
        if (!::IsWindow(child)) continue;
        ::SendMessage(child, message, wParam, lParam);
        if (deep) {
            CWnd temporary;
            temporary.m_hWnd = child;
            temporary.SendMessageToDescendants(message, wParam, lParam, TRUE);
            temporary.m_hWnd = nullptr;
        }
    }
}

CWnd* CWnd::SetFocus() {
    return Wrap(::SetFocus(m_hWnd));
}
CWnd* CWnd::GetFocus() {
    return Wrap(::GetFocus());
}
CWnd* CWnd::SetActiveWindow() {
    return Wrap(::SetActiveWindow(m_hWnd));
}
BOOL CWnd::SetForegroundWindow() {
    return ::SetForegroundWindow(m_hWnd);
}
CWnd* CWnd::SetCapture() {
    return Wrap(::SetCapture(m_hWnd));
}
CWnd* CWnd::GetCapture() {
    return Wrap(::GetCapture());
}
BOOL CWnd::ReleaseCapture() {
    return ::ReleaseCapture();
}

DWORD CWnd::GetStyle() const {
    return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE));
}
DWORD CWnd::GetExStyle() const {
    return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE));
}

namespace {
BOOL ModifyBits(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags) {
    const auto old = static_cast<DWORD>(::GetWindowLong(hwnd, index));
    const DWORD updated = (old & ~remove) | add;
    if (updated == old) return FALSE;
    ::SetWindowLong(hwnd, index, static_cast<LONG>(updated));
    if (flags != 0)
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                       flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}
}  // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    return ModifyBits(m_hWnd, GWL_STYLE, remove, add, flags);
}
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
    return ModifyBits(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}

CDC* CWnd::GetDC() {
    const HDC hdc = ::GetDC(m_hWnd);
    if (hdc == nullptr) return nullptr;
    auto dc = std::make_unique<CDC>();
    dc->Attach(hdc);
    CDC* raw = dc.get();
    t_state.dcs[hdc] = std::move(dc);
    return raw;
}

CDC* CWnd::GetWindowDC() {
    const HDC hdc = ::GetWindowDC(m_hWnd);
    if (hdc == nullptr) return nullptr;
    auto dc = std::make_unique<CDC>();
    dc->Attach(hdc);
    CDC* raw = dc.get();
    t_state.dcs[hdc] = std::move(dc);
    return raw;
}

int CWnd::ReleaseDC(CDC* dc) {
    if (dc == nullptr) return 0;
    const HDC hdc = dc->m_hDC;
    const auto it = t_state.dcs.find(hdc);
    // The window system releases the DC; the wrapper must not delete it.
    dc->Detach();
    const int released = ::ReleaseDC(m_hWnd, hdc);
    if (it != t_state.dcs.end()) t_state.dcs.erase(it);
    return released;
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
    return reinterpret_cast<HICON>(
        ::SendMessage(m_hWnd, WM_SETICON, bigIcon ? 1 : 0, reinterpret_cast<LPARAM>(icon)));
}

HICON CWnd::GetIcon(BOOL bigIcon) const {
    return reinterpret_cast<HICON>(::SendMessage(m_hWnd, WM_GETICON, bigIcon ? 1 : 0, 0));
}

int CWnd::GetDlgItemText(int id, LPTSTR text, int maxCount) const {
    return ::GetWindowText(::GetDlgItem(m_hWnd, id), text, maxCount);
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    const HWND item = ::GetDlgItem(m_hWnd, id);
    text.Empty();
    if (item == nullptr) return 0;
    const int length = ::GetWindowTextLength(item);
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowText(item, buffer.data(), length + 1);
    text = CString(buffer.c_str(), copied);
    return copied;
}

void CWnd::SetDlgItemText(int id, LPCTSTR text) {
    ::SetWindowText(::GetDlgItem(m_hWnd, id), text);
}

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
    CString text;
    GetDlgItemText(id, text);
    if (translated != nullptr) *translated = FALSE;
    const std::wstring trimmed(text.GetString());
    const wchar_t* begin = trimmed.c_str();
    while (*begin == L' ' || *begin == L'	') ++begin;
    if (*begin == 0) return 0;
    wchar_t* end = nullptr;
    errno = 0;
    const long long value = std::wcstoll(begin, &end, 10);
    while (end != nullptr && (*end == L' ' || *end == L'	')) ++end;
    if (end == begin || (end != nullptr && *end != 0) || errno == ERANGE) return 0;
    if (isSigned ? (value < INT32_MIN || value > INT32_MAX) : (value < 0 || value > UINT32_MAX)) return 0;
    if (translated != nullptr) *translated = TRUE;
    return static_cast<UINT>(value);
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
    const std::wstring text =
        isSigned ? std::to_wstring(static_cast<int>(value)) : std::to_wstring(static_cast<unsigned>(value));
    SetDlgItemText(id, text.c_str());
}

void CWnd::CheckDlgButton(int id, UINT check) {
    SendDlgItemMessage(id, BM_SETCHECK, check, 0);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
    return static_cast<UINT>(SendDlgItemMessage(id, BM_GETCHECK, 0, 0));
}

void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id)
        SendDlgItemMessage(id, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
    const HWND item = ::GetDlgItem(m_hWnd, id);
    return item != nullptr ? ::SendMessage(item, message, wParam, lParam) : 0;
}
