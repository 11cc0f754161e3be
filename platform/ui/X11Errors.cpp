#include "platform/ui/X11Errors.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace ui::detail {

namespace {

std::mutex g_mutex;
std::vector<Display*> g_quiet;
XErrorHandler g_previous = nullptr;
bool g_installed = false;

int OnError(Display* display, XErrorEvent* error) {
    XErrorHandler previous = nullptr;
    {
        std::lock_guard lock(g_mutex);
        if (std::find(g_quiet.begin(), g_quiet.end(), display) != g_quiet.end()) return 0;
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
}

}  // namespace ui::detail
