#include "shell/SingleInstance.h"

#include "platform/base/LastError.h"
#include "platform/base/TextConv.h"
#include "platform/sys/Sync.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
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

CString TextForRunningInstance(const CString& commandLine) {
    if (commandLine.GetLength() <= 10 || commandLine.Find(L'#') < 0) return CString();
    return commandLine;
}

bool HandToRunningInstance(const CString& propertyName, const CString& text) {
    HWND window = FindRunningInstanceWindow(propertyName);
    if (window == nullptr) return false;
    const std::string bytes = text.ToUtf8();
    COPYDATASTRUCT block{};
    block.dwData = 0;
    block.cbData = static_cast<DWORD>(bytes.size());
    block.lpData = const_cast<char*>(bytes.data());
    DWORD_PTR result = 0;
    // A copy busy in a modal loop still answers; one that hangs must not hold this start for good.
    return SendMessageTimeout(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&block), SMTO_ABORTIFHUNG,
                              5000, &result) != 0;
}

bool UpdaterRunning() {
    return FindWindow(kUpdaterWindowClass, nullptr) != nullptr;
}
