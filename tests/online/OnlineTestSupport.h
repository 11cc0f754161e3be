// Shared pieces of the online tests: an owner window on the test thread that records what reaches it, a
// pump that runs until a worker thread has ended (so that messages sent from the worker are answered), and
// neighbours with temporary folders and events the test controls.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "online/OnlineNeighbours.h"
#include "platform/sys/Sync.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"

namespace online_test {

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Records every WM_USER message; the answer to a message comes from answer (0 when unset).
class Recorder {
public:
    Recorder() {
        s_current = this;
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = L"OnlineTestOwner";
        RegisterClass(&wc);
        hwnd = CreateWindowEx(0, L"OnlineTestOwner", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
    }
    ~Recorder() {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
        s_current = nullptr;
    }
    std::vector<UINT> Messages() const {
        std::vector<UINT> out;
        for (const Received& r : received) out.push_back(r.message);
        return out;
    }
    std::vector<Received> Of(UINT message) const {
        std::vector<Received> out;
        for (const Received& r : received) {
            if (r.message == message) out.push_back(r);
        }
        return out;
    }

    HWND hwnd = nullptr;
    std::vector<Received> received;
    std::function<LRESULT(UINT, WPARAM)> answer;

private:
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message >= WM_USER && s_current) {
            s_current->received.push_back({message, wParam, lParam});
            return s_current->answer ? s_current->answer(message, wParam) : 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    static inline Recorder* s_current = nullptr;
};

inline void DispatchWaiting() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// Pumps until the thread has ended, then dispatches what is still queued and closes the handle.
inline void PumpUntilEnded(HANDLE thread) {
    for (;;) {
        const DWORD woke = MsgWaitForMultipleObjects(1, &thread, FALSE, 30000, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) break;
        ASSERT_EQ(woke, WAIT_OBJECT_0 + 1) << "the worker did not end";
        DispatchWaiting();
    }
    DispatchWaiting();
    CloseHandle(thread);
}

class TestNeighbours : public IOnlineNeighbours {
public:
    TestNeighbours()
        : quit(CreateEvent(nullptr, TRUE, FALSE, nullptr)), stop(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {
        OnlineNeighbours::Install(this);
    }
    ~TestNeighbours() override {
        OnlineNeighbours::Install(nullptr);
        CloseHandle(quit);
        CloseHandle(stop);
    }
    HWND GetRightPanelWnd() override { return panel; }
    HANDLE GetQuitEvent() override { return quit; }
    HANDLE GetDownloadStopEvent() override { return stop; }
    std::vector<CString> GetEffectDownloadFolders() override { return effectFolders; }
    CString GetSongFolder() override { return songFolder; }

    HWND panel = nullptr;
    HANDLE quit;
    HANDLE stop;
    std::vector<CString> effectFolders;
    CString songFolder;
};

}  // namespace online_test
