// Shared pieces of the login tests: an in-memory secret store whose contents the tests read, and a window
// that records the messages reaching it.
#pragma once

#include <map>
#include <optional>
#include <string>

#include <vector>

#include "platform/secrets/SecretStore.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"

namespace login_test {

class MemorySecretStore : public secrets::ISecretStore {
public:
    bool Persistent() const override { return true; }
    secrets::SecretResult Store(std::string_view account, std::string_view secret,
                                std::string_view) override {
        secrets[std::string(account)] = std::string(secret);
        return secrets::SecretResult::Ok;
    }
    std::optional<std::string> Lookup(std::string_view account, secrets::SecretResult* result) override {
        const auto it = secrets.find(std::string(account));
        if (result)
            *result = it == secrets.end() ? secrets::SecretResult::NotFound : secrets::SecretResult::Ok;
        if (it == secrets.end()) return std::nullopt;
        return it->second;
    }
    secrets::SecretResult Clear(std::string_view account) override {
        return secrets.erase(std::string(account)) ? secrets::SecretResult::Ok
                                                   : secrets::SecretResult::NotFound;
    }

    std::map<std::string, std::string> secrets;
};

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A window on the test thread that records every WM_USER message reaching it.
class Recorder {
public:
    Recorder() {
        s_current = this;
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = L"LoginTestOwner";
        RegisterClass(&wc);
        hwnd = CreateWindowEx(0, L"LoginTestOwner", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
    }
    ~Recorder() {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
        s_current = nullptr;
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

private:
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message >= WM_USER && s_current) {
            s_current->received.push_back({message, wParam, lParam});
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    static inline Recorder* s_current = nullptr;
};

inline void DispatchWaiting() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

}  // namespace login_test
