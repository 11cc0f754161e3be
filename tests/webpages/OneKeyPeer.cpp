// The downloader's stand-in for the one-key setup tests: a published top-level window titled as the
// downloader's ("Vexa视频客户端更新"). It prints "ready", then one line per WM_COPYDATA it receives,
// "copydata <data id> <size> <bytes in hex>", and ends when its standard input closes.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "platform/ui/MessageLoop.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/RemoteWindows.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"

namespace {

LRESULT PeerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        std::string line =
            "copydata " + std::to_string(block->dwData) + " " + std::to_string(block->cbData) + " ";
        const auto* bytes = static_cast<const unsigned char*>(block->lpData);
        for (DWORD i = 0; i < block->cbData; ++i) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
            line += pair;
        }
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        return 1;
    }
    if (message == WM_CLOSE) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

int main() {
    WNDCLASS wc{};
    wc.lpfnWndProc = PeerProc;
    wc.lpszClassName = L"VexaOneKeyPeer";
    if (RegisterClass(&wc) == 0) return 2;
    // Like every window of ours, it takes from other programs only what its class names.
    const UINT fromOutside[] = {WM_COPYDATA};
    if (!ui::AcceptMessagesFromOutside(L"VexaOneKeyPeer", fromOutside, 1)) return 2;
    HWND main = CreateWindowEx(0, L"VexaOneKeyPeer", L"Vexa视频客户端更新", WS_OVERLAPPED, 0, 0, 100, 100,
                               nullptr, nullptr, nullptr, nullptr);
    if (main == nullptr || !ui::PublishWindows()) return 3;
    // The end of standard input closes the window.
    std::thread watcher([main] {
        char buffer[64];
        while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
        }
        PostMessage(main, WM_CLOSE, 0, 0);
    });
    std::printf("ready\n");
    std::fflush(stdout);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    watcher.join();
    DestroyWindow(main);
    ui::StopPublishingWindows();
    return 0;
}
