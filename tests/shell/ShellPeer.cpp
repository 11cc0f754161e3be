// Another program of the same user talking to the main window, as client programs do: it finds the published
// window of class "ZAQOVI", asks it for the software-mixing state with WM_USER+2013 and its own window's
// handle, and waits for the answer. Then it sends the main window, with made-up addresses as parameters, each
// message number it is given after the first, and the first one with wParam 1. What happens is printed on
// standard output, one line each, for the test to read:
//   "ready" | "no main window"            the main window was found, or not (then it ends with 1)
//   "query <result> <error>"              the send of WM_USER+2013 and the last error after it
//   "softmix <wParam> <lParam>"           the main window's WM_USER+555 to this program's window
//   "sent <number> <result> <error>"      each further message, in the order given
//   "done"
// Usage: shell_peer <accepted number> <number>...
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/LastError.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/RemoteWindows.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"

namespace {

constexpr UINT kQuerySoftMixing = WM_USER + 2013;
constexpr UINT kSoftMixingState = WM_USER + 555;

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

LRESULT AskerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kSoftMixingState) {
        Say("softmix " + std::to_string(wParam) + " " + std::to_string(lParam));
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Sends one message with the last error cleared first, and reports both.
void SendAndSay(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
    SetLastError(0);
    const LRESULT result = SendMessage(target, message, wParam, lParam);
    const DWORD error = GetLastError();
    Say("sent " + std::to_string(message) + " " + std::to_string(result) + " " + std::to_string(error));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    WNDCLASS wc{};
    wc.lpfnWndProc = AskerProc;
    wc.lpszClassName = L"ShellPeerAsker";
    if (RegisterClass(&wc) == 0) return 3;
    const HWND asker = CreateWindowEx(0, L"ShellPeerAsker", L"Asker", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                      nullptr, nullptr, nullptr);
    const UINT answers[] = {kSoftMixingState};
    if (asker == nullptr || !ui::AcceptMessagesFromOutside(L"ShellPeerAsker", answers, 1)) return 3;

    const HWND main = FindWindow(L"ZAQOVI", nullptr);
    if (main == nullptr) {
        Say("no main window");
        return 1;
    }
    Say("ready");
    SetLastError(0);
    const LRESULT result = SendMessage(main, kQuerySoftMixing, reinterpret_cast<WPARAM>(asker), 0);
    Say("query " + std::to_string(result) + " " + std::to_string(GetLastError()));
    MSG msg{};
    while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);

    // Addresses that mean nothing in the main window's process: a receiver that took them would follow them.
    const WPARAM madeUpW = 0x1234560;
    const LPARAM madeUpL = 0x6543210;
    for (int i = 2; i < argc; ++i)
        SendAndSay(main, static_cast<UINT>(std::strtoul(argv[i], nullptr, 10)), madeUpW, madeUpL);
    SendAndSay(main, static_cast<UINT>(std::strtoul(argv[1], nullptr, 10)), 1, 0);
    Say("done");
    ui::StopPublishingWindows();
    return 0;
}
