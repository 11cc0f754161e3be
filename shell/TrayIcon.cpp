/*
 * Keeps one NOTIFYICONDATAW as the state of a notification-area icon and hands it to the shell on
 * each change. Its hIcon doubles as the record of whether the icon is shown, and so decides
 * between adding, modifying and deleting. The window and callback message have to be set before
 * SetIcon, which passes them to the shell; mouse messages then come back through
 * OnTrayNotification.
 */
#include "shell/TrayIcon.h"

#include <cwchar>

#include "core/StringTable.h"
#include "platform/mfc/CWinApp.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/WindowMessages.h"

namespace {

// Copies text into a fixed field, cut to fit and always terminated.
template <std::size_t N>
void CopyField(wchar_t (&field)[N], const wchar_t* text) {
    // With N = 4, "abcdef" is stored as "abc" and the terminator; null text gives an empty field.
    std::size_t i = 0;
    if (text != nullptr)
        for (; i + 1 < N && text[i] != L'\0'; ++i) field[i] = text[i];
    field[i] = L'\0';
}

}  // namespace

CTrayIcon::CTrayIcon(UINT id) {
    m_iconData = NOTIFYICONDATAW{};
    m_iconData.cbSize = sizeof(NOTIFYICONDATAW);
    m_iconData.uID = id;
    CopyField(m_iconData.szTip, LoadResString(id).GetString());
}

CTrayIcon::~CTrayIcon() {
    (void)SetIcon(0u);
}

void CTrayIcon::SetNotificationWnd(CWnd* window, UINT message) {
    m_notificationWnd = window;
    m_iconData.hWnd = window != nullptr ? window->GetSafeHwnd() : nullptr;
    m_iconData.uCallbackMessage = message;
}

BOOL CTrayIcon::SetMenu(CMenu* menu) {
    if (menu == nullptr) return FALSE;
    m_menu = menu;
    return TRUE;
}

BOOL CTrayIcon::SetIcon(UINT id) {
    // Id 0 leaves this null, and so does an id whose icon cannot be loaded: both end in the
    // removal branch of the other overload.
    HICON icon = nullptr;
    if (id != 0) {
        CopyField(m_iconData.szTip, LoadResString(id).GetString());
        CWinApp* app = AfxGetApp();
        icon = ::LoadIcon(app != nullptr ? app->m_hInstance : nullptr, MAKEINTRESOURCEW(id));
    }
    return SetIcon(icon, nullptr);
}

BOOL CTrayIcon::SetIcon(HICON icon, const wchar_t* tip) {
    DWORD operation = NIM_ADD;
    m_iconData.uFlags = 0;
    if (icon != nullptr) {
        operation = m_iconData.hIcon != nullptr ? NIM_MODIFY : NIM_ADD;
        m_iconData.hIcon = icon;
        m_iconData.uFlags = NIF_ICON;
    } else {
        if (m_iconData.hIcon == nullptr) return TRUE;
        operation = NIM_DELETE;
    }
    if (tip != nullptr) CopyField(m_iconData.szTip, tip);
    if (m_iconData.szTip[0] != L'\0') m_iconData.uFlags |= NIF_TIP;
    if (m_iconData.uCallbackMessage != 0 && m_iconData.hWnd != nullptr) m_iconData.uFlags |= NIF_MESSAGE;
    // An empty balloon with NIF_INFO takes away any balloon that is showing.
    m_iconData.uFlags |= NIF_INFO;
    m_iconData.uTimeout = 3;
    m_iconData.szInfoTitle[0] = L'\0';
    m_iconData.szInfo[0] = L'\0';
    const BOOL result = Shell_NotifyIconW(operation, &m_iconData);
    // After a failed call the icon counts as not shown, so the next SetIcon adds it afresh instead
    // of modifying it.
    if (operation == NIM_DELETE || !result) m_iconData.hIcon = nullptr;
    return result;
}

BOOL CTrayIcon::ShowBalloon(const CString& title, const CString& text, BOOL info) {
    m_iconData.uFlags |= NIF_INFO;
    m_iconData.dwInfoFlags = info ? NIIF_INFO : NIIF_WARNING;
    CopyField(m_iconData.szInfoTitle, title.GetString());
    CopyField(m_iconData.szInfo, text.GetString());
    // NIM_MODIFY needs an icon already added; without one the shell refuses and the result is
    // FALSE.
    return Shell_NotifyIconW(NIM_MODIFY, &m_iconData);
}

LRESULT CTrayIcon::OnTrayNotification(WPARAM id, LPARAM mouseMessage) {
    if (id != m_iconData.uID || m_menu == nullptr) return 0;
    if (mouseMessage != WM_RBUTTONUP && mouseMessage != WM_LBUTTONDBLCLK) return 0;
    if (mouseMessage == WM_RBUTTONUP) {
        // Position 0 is also the command that a double click sends, so the highlighted entry shows
        // what a double click does.
        m_menu->SetDefaultItem(0, TRUE);
        POINT cursor{};
        ::GetCursorPos(&cursor);
        ::SetForegroundWindow(m_iconData.hWnd);
        // The owner window has to be in the foreground first, or the menu would stay open when the
        // user clicks elsewhere.
        m_menu->TrackPopupMenu(TPM_RIGHTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, m_iconData.hWnd);
    } else {
        ::SendMessage(m_iconData.hWnd, WM_COMMAND, m_menu->GetMenuItemID(0), 0);
    }
    return 1;
}
