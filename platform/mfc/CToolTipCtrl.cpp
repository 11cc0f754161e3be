#include "platform/mfc/CToolTipCtrl.h"

#include "platform/ui/WindowStyles.h"

namespace {

TOOLINFO ToolOf(CWnd* wnd, UINT_PTR toolId) {
    TOOLINFO info;
    info.hwnd = wnd != nullptr ? wnd->m_hWnd : nullptr;
    if (toolId == 0 && wnd != nullptr) {
        info.uFlags = TTF_IDISHWND;
        info.uId = reinterpret_cast<UINT_PTR>(wnd->m_hWnd);
    } else {
        info.uId = toolId;
    }
    return info;
}

}  // namespace

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    return CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, 0, 0, 0, 0,
                    parent != nullptr ? parent->m_hWnd : nullptr, nullptr);
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCTSTR text, LPCRECT rect, UINT_PTR toolId) {
    if (wnd == nullptr) return FALSE;
    TOOLINFO info = ToolOf(wnd, toolId);
    if (rect != nullptr)
        info.rect = *rect;
    else if (toolId != 0)
        wnd->GetClientRect(&info.rect);
    info.uFlags |= TTF_SUBCLASS;
    info.lpszText = const_cast<LPTSTR>(text);
    return AddTool(&info);
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR toolId) {
    TOOLINFO info = ToolOf(wnd, toolId);
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
}

BOOL CToolTipCtrl::GetToolInfo(TOOLINFO& info, CWnd* wnd, UINT_PTR toolId) const {
    info = ToolOf(wnd, toolId);
    return SendMessage(TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(&info)) != 0;
}

void CToolTipCtrl::UpdateTipText(LPCTSTR text, CWnd* wnd, UINT_PTR toolId) {
    TOOLINFO info = ToolOf(wnd, toolId);
    info.lpszText = const_cast<LPTSTR>(text);
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::SetToolRect(CWnd* wnd, UINT_PTR toolId, LPCRECT rect) {
    if (rect == nullptr) return;
    TOOLINFO info = ToolOf(wnd, toolId);
    info.rect = *rect;
    SendMessage(TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&info));
}
