#include "platform/ui/X11Errors.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace ui::detail {

namespace {

std::mutex g_mutex;
std::vector<Display*> g_quiet;
std::vector<std::pair<Display*, unsigned char>> g_lastError;
XErrorHandler g_previous = nullptr;
bool g_installed = false;

int OnError(Display* display, XErrorEvent* error) {
    XErrorHandler previous = nullptr;
    {
        std::lock_guard lock(g_mutex);
        if (std::find(g_quiet.begin(), g_quiet.end(), display) != g_quiet.end()) {
            for (auto& [erring, code] : g_lastError) {
                if (erring == display) {
                    code = error->error_code;
                    return 0;
                }
            }
            g_lastError.emplace_back(display, error->error_code);
            return 0;
        }
        previous = g_previous;
    }
    return previous ? previous(display, error) : 0;
}

}  // namespace

void IgnoreX11ErrorsOn(Display* display) {
    std::lock_guard lock(g_mutex);
    g_quiet.push_back(display);
    if (!g_installed) {
        g_previous = XSetErrorHandler(&OnError);
        g_installed = true;
    }
}

bool OpenBridgeConnection(const char* displayName, Display** display, int wake[2]) {
    *display = XOpenDisplay(displayName);
    if (*display == nullptr) return false;
    IgnoreX11ErrorsOn(*display);
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        ForgetX11Display(*display);
        XCloseDisplay(*display);
        *display = nullptr;
        return false;
    }
    return true;
}

void ForgetX11Display(Display* display) {
    std::lock_guard lock(g_mutex);
    g_quiet.erase(std::remove(g_quiet.begin(), g_quiet.end(), display), g_quiet.end());
    std::erase_if(g_lastError, [display](const auto& entry) { return entry.first == display; });
}

unsigned char TakeX11Error(Display* display) {
    std::lock_guard lock(g_mutex);
    for (auto it = g_lastError.begin(); it != g_lastError.end(); ++it) {
        if (it->first == display) {
            const unsigned char code = it->second;
            g_lastError.erase(it);
            return code;
        }
    }
    return 0;
}

}  // namespace ui::detail
