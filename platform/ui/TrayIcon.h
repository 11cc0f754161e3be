// The notification-area (tray) icons: Shell_NotifyIcon adds, changes and removes an icon identified by its
// window and id, with a tool tip and a balloon; mouse events on the icon reach the window as its callback
// message (wParam the icon's id, lParam the mouse message). The icons live in a registry of the process that
// the display backend shows (TrayBackend) and tests read and click (the headless backend shows none). Any
// thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/ui/UiTypes.h"

constexpr DWORD NIM_ADD = 0x00000000;
constexpr DWORD NIM_MODIFY = 0x00000001;
constexpr DWORD NIM_DELETE = 0x00000002;
constexpr DWORD NIM_SETFOCUS = 0x00000003;
constexpr DWORD NIM_SETVERSION = 0x00000004;

constexpr UINT NIF_MESSAGE = 0x00000001;
constexpr UINT NIF_ICON = 0x00000002;
constexpr UINT NIF_TIP = 0x00000004;
constexpr UINT NIF_STATE = 0x00000008;
constexpr UINT NIF_INFO = 0x00000010;

constexpr DWORD NIIF_NONE = 0x00000000;
constexpr DWORD NIIF_INFO = 0x00000001;
constexpr DWORD NIIF_WARNING = 0x00000002;
constexpr DWORD NIIF_ERROR = 0x00000003;

constexpr DWORD NIS_HIDDEN = 0x00000001;

// The record with the balloon fields (no GUID, no balloon icon). Texts are cut to their arrays and always
// terminated.
struct NOTIFYICONDATA {
    DWORD cbSize = sizeof(NOTIFYICONDATA);
    HWND hWnd = nullptr;
    UINT uID = 0;
    UINT uFlags = 0;
    UINT uCallbackMessage = 0;
    HICON hIcon = nullptr;
    wchar_t szTip[128] = {};
    DWORD dwState = 0;
    DWORD dwStateMask = 0;
    wchar_t szInfo[256] = {};
    UINT uTimeout = 0;  // also the version for NIM_SETVERSION
    wchar_t szInfoTitle[64] = {};
    DWORD dwInfoFlags = 0;
};
using NOTIFYICONDATAW = NOTIFYICONDATA;
using PNOTIFYICONDATA = NOTIFYICONDATA*;

// NIM_ADD fails for an icon that exists, NIM_MODIFY and NIM_DELETE for one that does not, all of them for a
// window that does not exist. NIF_ flags say which fields are taken; an empty szInfo with NIF_INFO removes
// the balloon.
BOOL Shell_NotifyIcon(DWORD message, PNOTIFYICONDATA data);
#define Shell_NotifyIconW Shell_NotifyIcon

namespace ui {

struct TrayIconState {
    HWND window = nullptr;
    UINT id = 0;
    UINT callbackMessage = 0;  // 0 without NIF_MESSAGE
    HICON icon = nullptr;
    std::wstring tip;
    bool hidden = false;
    std::wstring balloonTitle;
    std::wstring balloonText;  // empty: no balloon
    DWORD balloonFlags = 0;
    UINT balloonTimeout = 0;
};

// The icons of live windows, in the order they were added.
std::vector<TrayIconState> TrayIcons();
// A mouse message on the icon, as the user's click would make it: posts the callback message. FALSE when the
// icon does not exist or has no callback message.
[[nodiscard]] BOOL NotifyTrayIcon(HWND window, UINT id, UINT mouseMessage);

// The picture the notification area shows for an icon: size x size opaque 0x00RRGGBB pixels, top row
// first; the icon drawn scaled to the size over the panel colour (COLOR_3DFACE), which alone shows when there
// is no icon. Draws the icon: call on the thread that uses it.
std::vector<std::uint32_t> TrayIconPicture(HICON icon, int size);

// Shows the icons on a desktop (the system-tray protocol of X11). Calls come after the registry changed,
// without its lock.
class TrayBackend {
public:
    virtual ~TrayBackend() = default;
    // The icon was added or changed; false when it cannot be shown (Shell_NotifyIcon then fails and the
    // icon is not kept).
    virtual bool Show(const TrayIconState& icon) = 0;
    virtual void Remove(HWND window, UINT id) = 0;
    // Whether the desktop has a notification area now (its icons can be seen and clicked).
    virtual bool AreaPresent() { return true; }
};
void SetTrayBackend(std::unique_ptr<TrayBackend> backend);
// Whether a window hidden to the notification area can be brought back by its icon: the desktop has a
// notification area, or no desktop shows the icons (the registry's icons are clicked directly).
bool TrayAreaPresent();

}  // namespace ui
