/*
 * Keeps the notification icons in one list under a mutex and passes changes on to an optional
 * backend that shows them. Shell_NotifyIcon edits the list first and calls the backend after
 * releasing the lock; NotifyTrayIcon goes the other way and posts a mouse event to the icon's
 * window. A window and an id together name an icon. Callers copy the backend's shared pointer
 * under the lock, so a call in progress keeps the backend alive while SetTrayBackend replaces it.
 */
#include "platform/ui/TrayIcon.h"

#include <algorithm>
#include <cwchar>
#include <mutex>
#include <utility>

#include "platform/base/LastError.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icons.h"
#include "platform/gdi/ScopedGdi.h"
#include "platform/gdi/Surface.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiError.h"
#include "platform/ui/Window.h"

namespace {

// The mutex guards both members. A null backend is a valid state: icons are then recorded without
// being shown.
struct TrayRegistry {
    std::mutex mutex;
    std::vector<ui::TrayIconState> icons;
    std::shared_ptr<ui::TrayBackend> backend;
};

TrayRegistry& Registry() {
    static TrayRegistry registry;
    return registry;
}

template <std::size_t N>
std::wstring TextOf(const wchar_t (&field)[N]) {
    // The length is bounded by the array, so a field filled to the last character without a
    // terminator is taken whole and not read past its end.
    return std::wstring(field, wcsnlen(field, N));
}

// Overwrites only what uFlags names, so NIM_MODIFY with NIF_TIP alone keeps the icon, the callback
// message and the rest.
void Apply(ui::TrayIconState& icon, const NOTIFYICONDATA& data) {
    if (data.uFlags & NIF_MESSAGE) icon.callbackMessage = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON) icon.icon = data.hIcon;
    if (data.uFlags & NIF_TIP) icon.tip = TextOf(data.szTip);
    if (data.uFlags & NIF_STATE) {
        // The mask says whether the bit is meant at all: dwState without NIS_HIDDEN shows the icon
        // only if dwStateMask contains it.
        if (data.dwStateMask & NIS_HIDDEN) icon.hidden = (data.dwState & NIS_HIDDEN) != 0;
    }
    if (data.uFlags & NIF_INFO) {
        icon.balloonTitle = TextOf(data.szInfoTitle);
        icon.balloonText = TextOf(data.szInfo);
        icon.balloonFlags = data.dwInfoFlags;
        icon.balloonTimeout = data.uTimeout;
    }
}

}  // namespace

BOOL Shell_NotifyIcon(DWORD message, PNOTIFYICONDATA data) {
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (message == NIM_SETFOCUS || message == NIM_SETVERSION) return TRUE;
    if (message != NIM_ADD && message != NIM_MODIFY && message != NIM_DELETE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IsWindow(data->hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    TrayRegistry& registry = Registry();
    ui::TrayIconState shown;
    std::shared_ptr<ui::TrayBackend> backend;
    {
        std::lock_guard lock(registry.mutex);
        auto& icons = registry.icons;
        const auto it = std::find_if(icons.begin(), icons.end(), [&](const ui::TrayIconState& icon) {
            return icon.window == data->hWnd && icon.id == data->uID;
        });
        const bool exists = it != icons.end();
        // One test for both rules: NIM_ADD needs an unused pair of window and id, NIM_MODIFY and
        // NIM_DELETE an existing one. Past it, the iterator is valid for the erase and the update
        // below.
        if (exists == (message == NIM_ADD)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        backend = registry.backend;
        if (message == NIM_DELETE) {
            icons.erase(it);
        } else {
            ui::TrayIconState icon;
            if (exists) {
                icon = *it;
            } else {
                icon.window = data->hWnd;
                icon.id = data->uID;
            }
            Apply(icon, *data);
            // The backend is given this copy, because the list may change once the lock is
            // released.
            shown = icon;
            if (exists) {
                *it = icon;
            } else {
                icons.push_back(icon);
            }
        }
    }
    // With no backend, the change to the list alone counts as success.
    if (!backend) return TRUE;
    if (message == NIM_DELETE) {
        backend->Remove(data->hWnd, data->uID);
        return TRUE;
    }
    if (backend->Show(shown)) return TRUE;
    // What cannot be shown is not kept.
    std::lock_guard lock(registry.mutex);
    // Searched anew, since other calls may have changed the list while it was unlocked. A failed
    // NIM_MODIFY ends here too and drops the icon that was there before.
    auto& icons = registry.icons;
    icons.erase(std::remove_if(icons.begin(), icons.end(),
                               [&](const ui::TrayIconState& icon) {
                                   return icon.window == data->hWnd && icon.id == data->uID;
                               }),
                icons.end());
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
}

namespace ui {

// Draws the icon over the panel colour in a 32-bit bitmap and copies the pixels out, top row
// first. If there is no icon, or the bitmap or its DC cannot be made, the result is a plain square
// of the panel colour; a size of 0 or less gives an empty vector.
std::vector<std::uint32_t> TrayIconPicture(HICON icon, int size) {
    const COLORREF panel = GetSysColor(COLOR_3DFACE);
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(std::max(size, 0)) * std::max(size, 0),
                                       gdi::ColorToPixel(panel));
    if (size <= 0 || icon == nullptr) return picture;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    gdi::ScopedObject<HBITMAP> bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (bitmap.Get() == nullptr || bits == nullptr) return picture;
    {
        // Declared after the bitmap and in its own block, so the DC is gone before the pixels are
        // read and before the bitmap is deleted.
        gdi::ScopedBitmapDC dc(bitmap.Get());
        if (dc.Get() == nullptr) return picture;
        const RECT all{0, 0, size, size};
        gdi::FillSolidRect(dc.Get(), all, panel);
        DrawIconEx(dc.Get(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    }
    const auto* drawn = static_cast<const std::uint32_t*>(bits);
    // Rows of 32-bit pixels have no padding, so one index runs through the whole square. The top
    // byte carries no colour and is cleared: 0xFF102030 becomes 0x00102030.
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = drawn[i] & 0xFFFFFFu;
    return picture;
}

std::vector<TrayIconState> TrayIcons() {
    TrayRegistry& registry = Registry();
    std::vector<TrayIconState> icons;
    {
        std::lock_guard lock(registry.mutex);
        icons = registry.icons;
    }
    // An icon whose window died is a ghost the desktop drops when it notices.
    std::vector<TrayIconState> live;
    for (const TrayIconState& icon : icons) {
        if (IsWindow(icon.window)) live.push_back(icon);
    }
    if (live.size() != icons.size()) {
        // The list was unlocked during the checks, so the windows are tested again on its present
        // contents instead of replacing it with the live copy, which would lose icons added
        // meanwhile.
        std::lock_guard lock(registry.mutex);
        auto& kept = registry.icons;
        kept.erase(std::remove_if(kept.begin(), kept.end(),
                                  [](const TrayIconState& icon) { return !IsWindow(icon.window); }),
                   kept.end());
    }
    return live;
}

BOOL NotifyTrayIcon(HWND window, UINT id, UINT mouseMessage) {
    UINT callback = 0;
    {
        TrayRegistry& registry = Registry();
        std::lock_guard lock(registry.mutex);
        for (const TrayIconState& icon : registry.icons) {
            if (icon.window == window && icon.id == id) callback = icon.callbackMessage;
        }
    }
    // Zero covers both an unknown icon and one added without NIF_MESSAGE; in either case there is
    // nothing to post.
    if (callback == 0) return FALSE;
    return PostMessage(window, callback, static_cast<WPARAM>(id), static_cast<LPARAM>(mouseMessage));
}

bool TrayAreaPresent() {
    std::shared_ptr<TrayBackend> backend;
    {
        TrayRegistry& registry = Registry();
        std::lock_guard lock(registry.mutex);
        backend = registry.backend;
    }
    // No backend counts as present, in line with Shell_NotifyIcon, which succeeds without one.
    return backend == nullptr || backend->AreaPresent();
}

// Takes ownership; null removes the backend. Icons already in the list are not shown again on the
// new one.
void SetTrayBackend(std::unique_ptr<TrayBackend> backend) {
    TrayRegistry& registry = Registry();
    std::shared_ptr<TrayBackend> previous;
    {
        std::lock_guard lock(registry.mutex);
        previous = std::exchange(registry.backend, std::shared_ptr<TrayBackend>(std::move(backend)));
    }
    // The old backend ends here, without the lock: its thread may be waiting for it.
}

}  // namespace ui
