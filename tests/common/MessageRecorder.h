// An owner window on the test thread that records the messages reaching it, and a pump for what is queued:
// the tests of the parts that tell their owner window by message (login, online, self-check) share them.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"

namespace testing_support {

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
        wc.lpszClassName = L"TestMessageOwner";
        RegisterClass(&wc);
        hwnd = CreateWindowEx(0, L"TestMessageOwner", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
    }
    ~Recorder() {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
        s_current = nullptr;
    }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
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

}  // namespace testing_support
