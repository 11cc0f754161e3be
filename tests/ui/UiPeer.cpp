// The other process of the cross-process window tests. It makes a top-level window (class "VexaPeerMain",
// title "Peer Main") and a message-only window (class "VexaPeerChannel", title "Peer Channel"), publishes
// them, prints "ready" and runs its message loop. What its windows receive is printed on standard output, one
// line per message, for the test to read:
//   WM_COPYDATA       "copydata <wParam is a remote window 0/1> <dwData> <bytes in hex>", returns cbData +
//   1000 WM_USER+106       "post <wParam> <lParam>" WM_USER+100       "register <wParam is a remote window
//   0/1>"; posts WM_USER+103 (0, 13824) to the window
//                     in wParam and returns whether it is a window
//   WM_USER+52        sends WM_USER+53 to the window in wParam and returns its result + 1
//   WM_USER+54        destroys the window and returns whether it did
//   WM_USER+50        ends the process at once, in the middle of the send
//   WM_USER+51        blocks until standard input ends (a hung peer)
//   WM_USER+55        "private 55" (neither class takes it from outside: never expected)
//   WM_USER+108       makes a hidden top-level window (class "VexaPeerGuide", title "Peer Guide"), as a
//                     window the user closed, and returns whether it did; "guide shown" when it shows
//   pointer messages  "reached <message>" (never expected: they are refused before they arrive)
//   WM_SIZE           "restored" when the main window comes back from minimised
//   WM_ACTIVATE       "activated" when the main window becomes the active window
//   WM_CLOSE          ends the loop
// Each class takes from outside exactly the messages listed above for the window that gets them (the channel
// neither WM_GETTEXTLENGTH nor WM_CLOSE). The
// main window starts minimised without being activated and carries the property "VexaPeerApp" = 1. Other
// programs may show the main window and bring it forward; the guide's class does not let them.
//
// "UiPeer idle <socket> <count> [ask]" plays a peer that holds connections and says nothing: it opens count
// connections to the socket and greets on each (with "ask", also asks one find on each), prints "holding <n>"
// with the number it holds, then "closed" once the other side has closed every one of them (or ends with its
// standard input).
//
// "UiPeer silent <socket> <class> <message> [message-only]" plays a peer whose own window socket never
// greets: it listens at its window socket, connects to the socket given, greets, posts the message to the
// first top-level (or message-only) window of the class there with wParam naming a window of its own, and
// prints "asked". Then it takes every connection to its own socket without a word, printing "accepted" for
// each and "closed" when the other side closes one, until its standard input ends.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/RemoteWindows.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "tests/common/RawWindowConnection.h"

namespace {

bool g_minimized = false;

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Short blocks in hex; long ones by length and byte sum, so that a line never fills the pipe while the test
// waits for the send to return.
std::string Describe(const unsigned char* bytes, DWORD size) {
    std::string text;
    if (size > 64) {
        unsigned long long sum = 0;
        for (DWORD i = 0; i < size; ++i) sum += bytes[i];
        return "length " + std::to_string(size) + " sum " + std::to_string(sum);
    }
    for (DWORD i = 0; i < size; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

LRESULT PeerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COPYDATA: {
            const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            const std::string hex = Describe(static_cast<const unsigned char*>(cds->lpData), cds->cbData);
            Say("copydata " + std::to_string(ui::IsRemoteWindow(reinterpret_cast<HWND>(wParam)) ? 1 : 0) +
                " " + std::to_string(cds->dwData) + " " + hex);
            return static_cast<LRESULT>(cds->cbData) + 1000;
        }
        case WM_USER + 106:
            Say("post " + std::to_string(wParam) + " " + std::to_string(lParam));
            return 0;
        case WM_USER + 100: {
            const HWND client = reinterpret_cast<HWND>(wParam);
            Say("register " + std::to_string(ui::IsRemoteWindow(client) ? 1 : 0));
            (void)PostMessage(client, WM_USER + 103, 0, 13824);
            return IsWindow(client);
        }
        case WM_USER + 52:
            // Sends back to the sender while the sender waits for this send.
            return SendMessage(reinterpret_cast<HWND>(wParam), WM_USER + 53, 0, 0) + 1;
        case WM_USER + 54:
            return DestroyWindow(hwnd);
        case WM_USER + 50:
            _exit(7);
        case WM_USER + 51: {
            char buffer[64];
            while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
            }
            return 0;
        }
        case WM_USER + 55:
            Say("private 55");
            return 0;
        case WM_USER + 108:
            return CreateWindowEx(0, L"VexaPeerGuide", L"Peer Guide", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                                  nullptr, nullptr, nullptr) != nullptr;
        case WM_SHOWWINDOW:
            if (wParam != 0 && GetProp(hwnd, L"VexaPeerApp") == nullptr) Say("guide shown");
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_SIZE:
            if (wParam == SIZE_MINIMIZED) {
                g_minimized = true;
            } else if (wParam == SIZE_RESTORED && g_minimized) {
                g_minimized = false;
                Say("restored");
            }
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) Say("activated");
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_SETTEXT:
        case WM_GETTEXT:
        case WM_NOTIFY:
        case WM_DRAWITEM:
            Say("reached " + std::to_string(message));
            return 0;
        case WM_CLOSE:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

bool Register(const wchar_t* name) {
    WNDCLASS wc{};
    wc.lpfnWndProc = PeerProc;
    wc.lpszClassName = name;
    return RegisterClass(&wc) != 0;
}

int HoldIdleConnections(const std::string& path, int count, bool ask) {
    std::vector<std::unique_ptr<testing_support::RawWindowConnection>> held;
    for (int i = 0; i < count; ++i) {
        auto connection = std::make_unique<testing_support::RawWindowConnection>(path);
        if (!connection->Greet()) continue;
        // The window is not there: the answer is 0.
        if (ask && connection->Find("NoSuchClass") != 0) continue;
        held.push_back(std::move(connection));
    }
    Say("holding " + std::to_string(held.size()));
    std::vector<pollfd> waiting;
    for (const auto& connection : held) waiting.push_back({connection->Fd(), POLLIN, 0});
    waiting.push_back({STDIN_FILENO, POLLIN, 0});
    std::size_t open = held.size();
    while (open > 0) {
        if (::poll(waiting.data(), waiting.size(), -1) < 0) return 4;
        if (waiting.back().revents != 0) return 0;
        for (std::size_t i = 0; i + 1 < waiting.size(); ++i) {
            if (waiting[i].fd < 0 || waiting[i].revents == 0) continue;
            char byte;
            if (::read(waiting[i].fd, &byte, 1) <= 0) {
                waiting[i].fd = -1;
                --open;
            }
        }
    }
    Say("closed");
    return 0;
}

int AskWithoutGreeting(const std::string& path, const char* className, UINT message, bool messageOnly) {
    sys::UnixSocket listener = sys::UnixSocket::Listen(testing_support::WindowSocketPath(::getpid()));
    testing_support::RawWindowConnection asking(path);
    if (!listener.IsValid() || !asking.Greet()) return 4;
    ui::wire::Post post;
    post.message.window = asking.Find(className, messageOnly);
    post.message.message = message;
    post.message.wParam = 0x51E470;
    post.message.wKind = ui::wire::ParamKind::SenderWindow;
    if (post.message.window == 0 || !asking.Write(ui::wire::Encode(post))) return 4;
    Say("asked");
    std::vector<sys::UnixSocket> taken;
    std::vector<pollfd> waiting{{STDIN_FILENO, POLLIN, 0}, {listener.Fd(), POLLIN, 0}};
    for (;;) {
        if (::poll(waiting.data(), waiting.size(), -1) < 0) return 4;
        if (waiting[0].revents != 0) return 0;
        if (waiting[1].revents != 0) {
            taken.push_back(listener.Accept());
            waiting.push_back({taken.back().Fd(), POLLIN, 0});
            Say("accepted");
        }
        for (std::size_t i = 2; i < waiting.size(); ++i) {
            if (waiting[i].fd < 0 || waiting[i].revents == 0) continue;
            char byte;
            if (::read(waiting[i].fd, &byte, 1) <= 0) {
                waiting[i].fd = -1;
                Say("closed");
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::string(argv[1]) == "silent")
        return AskWithoutGreeting(argv[2], argv[3], static_cast<UINT>(std::strtoul(argv[4], nullptr, 0)),
                                  argc >= 6 && std::string(argv[5]) == "message-only");
    if (argc >= 4 && std::string(argv[1]) == "idle")
        return HoldIdleConnections(argv[2], std::atoi(argv[3]), argc >= 5 && std::string(argv[4]) == "ask");
    if (!Register(L"VexaPeerMain") || !Register(L"VexaPeerChannel") || !Register(L"VexaPeerGuide")) return 2;
    HWND main = CreateWindowEx(0, L"VexaPeerMain", L"Peer Main", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
    HWND channel = CreateWindowEx(0, L"VexaPeerChannel", L"Peer Channel", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, nullptr, nullptr);
    if (!main || !channel) return 3;
    const UINT mainTakes[] = {WM_COPYDATA,  WM_GETTEXTLENGTH, WM_CLOSE,     WM_USER + 106, WM_USER + 107,
                              WM_USER + 52, WM_USER + 50,     WM_USER + 51, WM_USER + 108};
    const UINT channelTakes[] = {WM_COPYDATA, WM_USER + 106, WM_USER + 100, WM_USER + 54};
    if (!ui::AcceptMessagesFromOutside(L"VexaPeerMain", mainTakes, std::size(mainTakes)) ||
        !ui::AcceptMessagesFromOutside(L"VexaPeerChannel", channelTakes, std::size(channelTakes)) ||
        !ui::LetOtherProgramsShow(L"VexaPeerMain", TRUE) ||
        !SetProp(main, L"VexaPeerApp", reinterpret_cast<HANDLE>(1))) {
        return 3;
    }
    ShowWindow(main, SW_SHOWMINNOACTIVE);
    if (!ui::PublishWindows()) return 3;
    Say("ready");
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    ui::StopPublishingWindows();
    return 0;
}
