#include "shell/SingleInstance.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "karaoke/SongAdding.h"
#include "platform/base/LastError.h"
#include "platform/base/TextConv.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Sync.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowState.h"

namespace {

// Whether the wait's result means that this thread owns the mutex now (an owner that died abandons it).
bool Owned(DWORD waited) {
    return waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

}  // namespace

HANDLE TakeInstanceMutex(bool* anotherRunning) {
    HANDLE mutex = CreateMutex(nullptr, FALSE, kInstanceMutexName);
    // Several starts at once may all open it; the one that owns it is the running copy.
    if (anotherRunning) *anotherRunning = mutex != nullptr && !Owned(WaitForSingleObject(mutex, 0));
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

HWND AwaitRunningInstanceWindow(HANDLE mutex, const CString& propertyName, bool* tookOver) {
    *tookOver = false;
    const std::uint64_t deadline = sys::Clock::NowMs() + kRunningCopyWaitMs;
    // Looked for at once, then less and less often: each look asks every program of the user that publishes
    // windows.
    DWORD pause = 50;
    for (bool first = true;; first = false) {
        if (HWND window = FindRunningInstanceWindow(propertyName)) return window;
        if (first) {
            std::printf(
                "VexaVirtualCamera: another copy holds the program; waiting for its window (up to %u s)\n",
                static_cast<unsigned>(kRunningCopyWaitMs / 1000));
            std::fflush(stdout);
        }
        const std::uint64_t now = sys::Clock::NowMs();
        if (now >= deadline) return nullptr;
        // The pause is a wait for the mutex: a copy that ends before its window is up hands the stage over.
        if (mutex != nullptr && Owned(WaitForSingleObject(mutex, static_cast<DWORD>(std::min<std::uint64_t>(
                                                                     pause, deadline - now))))) {
            *tookOver = true;
            return nullptr;
        }
        if (mutex == nullptr) Sleep(pause);
        pause = std::min<DWORD>(pause * 2, 500);
    }
}

void RestoreRunningInstance(HWND window) {
    ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
}

CString TextForRunningInstance(const CString& commandLine) {
    if (commandLine.GetLength() <= 10 || commandLine.Find(L'#') < 0) return CString();
    return commandLine;
}

CString NameOfHandedText(const CString& text) {
    const int tag = text.Find(L'#');
    const std::optional<SongInfo> song = tag >= 0 ? ParseTaggedSong(text.Mid(tag), CString()) : std::nullopt;
    if (!song || song->name.IsEmpty()) return text;
    return song->singer.IsEmpty() ? song->name : song->name + L" - " + song->singer;
}

bool HandToRunningInstance(HWND window, const CString& text) {
    const std::string bytes = text.ToUtf8();
    COPYDATASTRUCT block{};
    block.dwData = 0;
    block.cbData = static_cast<DWORD>(bytes.size());
    block.lpData = const_cast<char*>(bytes.data());
    DWORD_PTR result = 0;
    // A copy still starting or busy in a modal loop takes it when it next runs its messages; one that hangs
    // must not hold this start for good.
    return SendMessageTimeout(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&block), SMTO_ABORTIFHUNG,
                              kRunningCopyWaitMs, &result) != 0;
}

bool UpdaterRunning() {
    return FindWindow(kUpdaterWindowClass, nullptr) != nullptr;
}
