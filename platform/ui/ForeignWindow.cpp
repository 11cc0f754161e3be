#include "platform/ui/ForeignWindow.h"

#include <cstdint>
#include <mutex>
#include <string_view>

#include "platform/base/PlatformLog.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"

namespace ui {

namespace {

constexpr wchar_t kEmbeddedProp[] = L"VexaForeignWindow";

LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            if (EmbeddedForeignWindow(hwnd) != 0) CurrentBackend().ForeignFocus(hwnd, message == WM_SETFOCUS);
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the foreign window covers the host
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(hwnd, &paint);
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_DESTROY:
            if (EmbeddedForeignWindow(hwnd) != 0) {
                CurrentBackend().ForeignReleased(hwnd);
                RemoveProp(hwnd, kEmbeddedProp);
            }
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

bool RegisterHostClass() {
    static std::once_flag once;
    static bool registered = false;
    std::call_once(once, [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = kForeignHostClass;
        registered = RegisterClass(&wc) != 0;
    });
    return registered;
}

bool IsHost(HWND hwnd) {
    wchar_t name[64] = {};
    return GetClassName(hwnd, name, 64) > 0 && std::wstring_view(name) == kForeignHostClass;
}

}  // namespace

HWND CreateForeignHost(HWND parent, int x, int y, int width, int height, int id) {
    if (!RegisterHostClass()) return nullptr;
    return CreateWindowEx(0, kForeignHostClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, x, y, width,
                          height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                          nullptr);
}

bool EmbedForeignWindow(HWND host, unsigned long foreignWindow) {
    if (!IsWindow(host) || !IsHost(host)) {
        platform_log::Write(platform_log::Level::Error, "EmbedForeignWindow: %p is not a host window",
                            static_cast<void*>(host));
        return false;
    }
    if (EmbeddedForeignWindow(host) != 0) {
        platform_log::Write(platform_log::Level::Error,
                            "EmbedForeignWindow: the host already holds a window");
        return false;
    }
    if (foreignWindow == 0 || !CurrentBackend().EmbedForeign(host, foreignWindow)) {
        platform_log::Write(
            platform_log::Level::Error,
            "EmbedForeignWindow: window 0x%lx cannot be embedded (no display, or no such window)",
            foreignWindow);
        return false;
    }
    SetProp(host, kEmbeddedProp, reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(foreignWindow)));
    // The focus may already be in the host: the foreign window learns it now.
    if (GetFocus() == host) CurrentBackend().ForeignFocus(host, true);
    return true;
}

unsigned long EmbeddedForeignWindow(HWND host) {
    return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(GetProp(host, kEmbeddedProp)));
}

}  // namespace ui
