/*
 * Builds a class name out of the four attributes, so equal arguments lead to the same registered
 * class, and keeps each name that succeeded in a process-wide set guarded by a mutex.
 */
#include "platform/mfc/AfxWndClass.h"

#include <cstdint>
#include <cwchar>
#include <mutex>
#include <set>
#include <string>

#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"

LPCWSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
    wchar_t name[96] = {};
    // Handles are printed as numbers, so the name identifies the handle itself, not the cursor,
    // brush or icon behind it.
    std::swprintf(name, 96, L"Afx:%x:%llx:%llx:%llx", classStyle,
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(cursor)),
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(background)),
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(icon)));
    // The names live in a set, whose elements never move, so that the pointers handed out stay valid.
    static std::mutex mutex;
    static std::set<std::wstring> names;
    std::lock_guard lock(mutex);
    const auto known = names.find(name);
    if (known != names.end()) return known->c_str();
    WNDCLASS windowClass;
    // A class already registered under this name is taken as it is, and just its name is recorded.
    if (!GetClassInfo(nullptr, name, &windowClass)) {
        windowClass = WNDCLASS{};
        windowClass.style = classStyle;
        windowClass.lpfnWndProc = DefWindowProc;
        windowClass.hCursor = cursor;
        windowClass.hbrBackground = background;
        windowClass.hIcon = icon;
        windowClass.lpszClassName = name;
        if (!RegisterClass(&windowClass)) return nullptr;
    }
    // Reached only with a usable class, so a failed registration is tried again on the next call.
    return names.insert(name).first->c_str();
}
