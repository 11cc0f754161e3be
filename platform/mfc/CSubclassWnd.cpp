#include "platform/mfc/CSubclassWnd.h"

#include "platform/mfc/CWnd.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"

namespace {

// Windows whose last hook went while another procedure sat above the chain: the chain's procedure stays on
// them and passes everything to the procedure they had before the first hook.
std::unordered_map<HWND, WNDPROC>& Orphans() {
    // Never destroyed: hooks held by objects with static storage unhook at exit, after function-local
    // statics may be gone.
    static auto* orphans = new std::unordered_map<HWND, WNDPROC>;
    return *orphans;
}

}  // namespace

std::unordered_map<HWND, CSubclassWnd*>& CSubclassWnd::GetHookMap() {
    // Never destroyed, as Orphans.
    static auto* map = new std::unordered_map<HWND, CSubclassWnd*>;
    return *map;
}

CSubclassWnd::~CSubclassWnd() {
    if (m_hWnd != nullptr) HookWindowHandle(nullptr);
}

BOOL CSubclassWnd::HookWindow(CWnd* wnd) {
    return HookWindowHandle(wnd != nullptr ? wnd->m_hWnd : nullptr);
}

BOOL CSubclassWnd::HookWindowHandle(HWND hwnd) {
    if (hwnd != nullptr) {
        // Hooked twice, the object would sit in two chains (or twice in one) and a later unhook would
        // leave a dangling entry; it leaves its old place first.
        if (m_hWnd != nullptr) HookWindowHandle(nullptr);
        auto& map = GetHookMap();
        const auto it = map.find(hwnd);
        m_pNext = it != map.end() ? it->second : nullptr;
        map[hwnd] = this;
        if (m_pNext != nullptr) {
            m_pOldWndProc = m_pNext->m_pOldWndProc;
        } else {
            const auto orphan = Orphans().find(hwnd);
            if (orphan != Orphans().end()) {
                // The chain's procedure is still on the window, below whatever came later.
                m_pOldWndProc = orphan->second;
                Orphans().erase(orphan);
            } else {
                m_pOldWndProc = reinterpret_cast<WNDPROC>(
                    SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassWndProc)));
            }
        }
    } else if (m_hWnd != nullptr) {
        Unhook();
        m_pOldWndProc = nullptr;
    }
    m_hWnd = hwnd;
    return TRUE;
}

BOOL CSubclassWnd::IsHooked() {
    return m_hWnd != nullptr;
}

void CSubclassWnd::Unhook() {
    auto& map = GetHookMap();
    const auto it = map.find(m_hWnd);
    if (it == map.end()) return;
    CSubclassWnd* head = it->second;
    if (head != this) {
        for (CSubclassWnd* hook = head; hook != nullptr; hook = hook->m_pNext) {
            if (hook->m_pNext == this) {
                hook->m_pNext = m_pNext;
                break;
            }
        }
    } else if (m_pNext != nullptr) {
        it->second = m_pNext;
    } else {
        map.erase(it);
        const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtr(m_hWnd, GWLP_WNDPROC));
        if (current == &SubclassWndProc) {
            SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pOldWndProc));
        } else if (IsWindow(m_hWnd)) {
            // Putting the old procedure back would cut out what was installed above the chain.
            Orphans()[m_hWnd] = m_pOldWndProc;
        }
    }
    m_pNext = nullptr;
}

LRESULT CSubclassWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pNext != nullptr) return m_pNext->WindowProc(message, wParam, lParam);
    return CallWindowProc(m_pOldWndProc, m_hWnd, message, wParam, lParam);
}

LRESULT CSubclassWnd::Default() {
    const MSG& current = mfc::LastSentMessage();
    return CSubclassWnd::WindowProc(current.message, current.wParam, current.lParam);
}

LRESULT CSubclassWnd::SubclassWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG& record = mfc::LastSentMessage();
    const MSG saved = record;
    record.hwnd = hwnd;
    record.message = message;
    record.wParam = wParam;
    record.lParam = lParam;

    LRESULT result = 0;
    auto& map = GetHookMap();
    const auto it = map.find(hwnd);
    if (it == map.end()) {
        const auto orphan = Orphans().find(hwnd);
        const WNDPROC next = orphan != Orphans().end() ? orphan->second : nullptr;
        if (message == WM_NCDESTROY && orphan != Orphans().end()) Orphans().erase(orphan);
        result = next != nullptr ? CallWindowProc(next, hwnd, message, wParam, lParam)
                                 : DefWindowProc(hwnd, message, wParam, lParam);
    } else if (message == WM_NCDESTROY) {
        const WNDPROC original = it->second->m_pOldWndProc;
        for (auto head = map.find(hwnd); head != map.end(); head = map.find(hwnd))
            head->second->HookWindowHandle(nullptr);
        Orphans().erase(hwnd);
        result = CallWindowProc(original, hwnd, message, wParam, lParam);
    } else {
        result = it->second->WindowProc(message, wParam, lParam);
    }
    mfc::LastSentMessage() = saved;
    return result;
}
