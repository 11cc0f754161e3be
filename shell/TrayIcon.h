// CTrayIcon: one icon of the program in the notification area. It adds, changes and removes the icon with its
// tool tip, shows balloon tips on it, and turns a right click on it into the tray menu and a left double
// click into the menu's first command. The main window owns the one instance, hands it its window, callback
// message and menu, and forwards the callback messages to OnTrayNotification. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/mfc/CMenu.h"
#include "platform/mfc/CWnd.h"
#include "platform/ui/TrayIcon.h"

class CTrayIcon {
public:
    // The tool tip starts as the string-table text of id; no icon is shown yet.
    explicit CTrayIcon(UINT id);
    // Removes the icon when one is shown.
    virtual ~CTrayIcon();
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;

    // The window that receives the callback message and the menu's commands; borrowed, it must outlive
    // the icon's use of it.
    void SetNotificationWnd(CWnd* window, UINT message);
    // FALSE for null; the menu is borrowed.
    BOOL SetMenu(CMenu* menu);
    // With id not 0: the string-table text and the application's icon of that id; 0 removes the icon.
    BOOL SetIcon(UINT id);
    // Adds the icon, changes it when one is shown, or removes it for a null icon (TRUE when none was shown).
    // A tip, when given, replaces the tool tip. Clears any balloon. The shell's result.
    BOOL SetIcon(HICON icon, const wchar_t* tip);
    // An information balloon when info is TRUE, else a warning; empty texts take a balloon away.
    BOOL ShowBalloon(const CString& title, const CString& text, BOOL info);
    // 1 when the message was this icon's right button up or left double click and a menu is set.
    virtual LRESULT OnTrayNotification(WPARAM id, LPARAM mouseMessage);

    BOOL HasIcon() const { return m_iconData.hIcon != nullptr; }
    const NOTIFYICONDATAW& GetIconData() const { return m_iconData; }
    CMenu* GetMenu() const { return m_menu; }
    CWnd* GetNotificationWnd() const { return m_notificationWnd; }

private:
    NOTIFYICONDATAW m_iconData{};
    CMenu* m_menu = nullptr;
    CWnd* m_notificationWnd = nullptr;
};
