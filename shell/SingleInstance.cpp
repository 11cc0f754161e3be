#include "shell/SingleInstance.h"

#include "platform/base/LastError.h"
#include "platform/sys/Sync.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"

HANDLE CreateInstanceMutex(bool* alreadyExisted) {
    SetLastError(ERROR_SUCCESS);
    HANDLE mutex = CreateMutex(nullptr, FALSE, kInstanceMutexName);
    if (alreadyExisted) *alreadyExisted = mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
    return mutex;
}

HWND FindRunningInstanceWindow(const CString& propertyName) {
    HWND window = FindWindowEx(nullptr, nullptr, nullptr, nullptr);
    while (window != nullptr) {
        if (GetProp(window, propertyName) != nullptr) return window;
        window = FindWindowEx(nullptr, window, nullptr, nullptr);
    }
    return nullptr;
}

bool RestoreRunningInstance(const CString& propertyName) {
    HWND window = FindRunningInstanceWindow(propertyName);
    if (window == nullptr) return false;
    ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
    return true;
}

bool UpdaterRunning() {
    return FindWindow(kUpdaterWindowClass, nullptr) != nullptr;
}
