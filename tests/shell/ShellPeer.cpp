// Another program of the same user talking to a published window of the program, as client programs do: it
// finds the window of the class it is given. At the main window (class "ZAQOVI") it first asks for the
// software-mixing state with WM_USER+2013 and its own window's handle, waits for the answer, then asks again
// naming the main window itself as the window to answer. Then it sends the window each message it is given,
// with made-up addresses as parameters, or with the wParam written after a colon ("1041:1"). What happens is
// printed on standard output, one line each, for the test to read:
//   "ready" | "no window"                 the window was found, or not (then it ends with 1)
//   "query <result> <error>"              the send of WM_USER+2013 and the last error after it
//   "softmix <wParam> <lParam>"           the main window's WM_USER+555 to this program's window
//   "query-receiver <result> <error>"     WM_USER+2013 naming the main window as the one to answer
//   "sent <number> <result> <error>"      each further message, in the order given
//   "done"
// Usage: shell_peer <class> <number>[:<wParam>]...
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

    const std::string className = argv[1];
    const HWND target = FindWindow(std::wstring(className.begin(), className.end()).c_str(), nullptr);
    if (target == nullptr) {
        Say("no window");
        return 1;
    }
    Say("ready");
    if (className == "ZAQOVI") {
        SetLastError(0);
        const LRESULT result = SendMessage(target, kQuerySoftMixing, reinterpret_cast<WPARAM>(asker), 0);
        Say("query " + std::to_string(result) + " " + std::to_string(GetLastError()));
        MSG msg{};
        while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
        // The answer would go to a window of the main window's own process.
        SetLastError(0);
        const LRESULT again = SendMessage(target, kQuerySoftMixing, reinterpret_cast<WPARAM>(target), 0);
        Say("query-receiver " + std::to_string(again) + " " + std::to_string(GetLastError()));
    }

    // Addresses that mean nothing in the receiver's process: a receiver that took them would follow them.
    const LPARAM madeUpL = 0x6543210;
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        const auto message = static_cast<UINT>(std::strtoul(argv[i], &end, 10));
        const WPARAM wParam = *end == ':' ? std::strtoul(end + 1, nullptr, 10) : 0x1234560;
        SendAndSay(target, message, wParam, madeUpL);
    }
    Say("done");
    ui::StopPublishingWindows();
    return 0;
}
