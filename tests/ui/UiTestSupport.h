// Test support for the window and message tests: a window class whose procedure records every message it gets
// (window, message, parameters, thread) and runs the behaviour a test attached to a window and message, and a
// fixture that registers the class and ends the test thread's queue afterwards. Any thread may record.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/sys/Thread.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"

namespace uitest {

struct Call {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD threadId;
};

using Handler = std::function<LRESULT(HWND, WPARAM, LPARAM)>;

class Recorder {
public:
    static Recorder& Get() {
        static Recorder recorder;
        return recorder;
    }

    // Behaviour for one window's message; a null window applies to every window without its own.
    void On(HWND hwnd, UINT message, Handler handler) {
        std::lock_guard lock(m_mutex);
        m_handlers[{hwnd, message}] = std::move(handler);
    }

    void Clear() {
        std::lock_guard lock(m_mutex);
        m_calls.clear();
        m_handlers.clear();
    }

    std::vector<Call> Calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

    // The recorded messages among the given ones, as (window, message) in arrival order.
    std::vector<std::pair<HWND, UINT>> Only(std::initializer_list<UINT> messages) const {
        std::vector<std::pair<HWND, UINT>> out;
        for (const Call& call : Calls()) {
            for (UINT m : messages) {
                if (call.message == m) out.emplace_back(call.hwnd, call.message);
            }
        }
        return out;
    }

    int Count(HWND hwnd, UINT message) const {
        int count = 0;
        for (const Call& call : Calls()) count += (call.hwnd == hwnd && call.message == message) ? 1 : 0;
        return count;
    }

    LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        std::optional<Handler> handler;
        {
            std::lock_guard lock(m_mutex);
            m_calls.push_back({hwnd, message, wParam, lParam, GetCurrentThreadId()});
            auto it = m_handlers.find({hwnd, message});
            if (it == m_handlers.end()) it = m_handlers.find({nullptr, message});
            if (it != m_handlers.end()) handler = it->second;
        }
        if (handler) return (*handler)(hwnd, wParam, lParam);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
    std::map<std::pair<HWND, UINT>, Handler> m_handlers;
};

inline LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return Recorder::Get().Handle(hwnd, message, wParam, lParam);
}

inline constexpr const wchar_t* kClassName = L"RecordingWindow";
inline constexpr int kWindowExtra = 16;

inline void RegisterRecordingClass() {
    WNDCLASS wc;
    if (GetClassInfo(nullptr, kClassName, &wc)) return;
    wc = WNDCLASS{};
    wc.lpfnWndProc = RecordingProc;
    wc.cbWndExtra = kWindowExtra;
    wc.lpszClassName = kClassName;
    ASSERT_NE(RegisterClass(&wc), 0);
}

inline HWND MakeWindow(HWND parent = nullptr, DWORD style = WS_OVERLAPPED, int id = 0,
                       const wchar_t* text = L"") {
    return CreateWindowEx(0, kClassName, text, style, 0, 0, 100, 100, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

inline HWND MakeChild(HWND parent, int id = 0, const wchar_t* text = L"") {
    return MakeWindow(parent, WS_CHILD | WS_VISIBLE, id, text);
}

// Retrieves and dispatches every message that waits now; the number handled.
inline int Pump() {
    MSG msg;
    int count = 0;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) break;
        DispatchMessage(&msg);
        ++count;
    }
    return count;
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Recorder::Get().Clear();
        RegisterRecordingClass();
    }
    void TearDown() override {
        ui::DestroyThreadMessageQueue();
        Recorder::Get().Clear();
    }
};

}  // namespace uitest
