#include "platform/ui/X11Errors.h"

#include <fcntl.h>
#include <unistd.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/ui/DisplayLost.h"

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
    // A handler someone else installed gets the errors of other connections; Xlib's own, which would end the
    // process, never does.
    return previous ? previous(display, error) : 0;
}

std::atomic<bool> g_lost{false};
std::atomic<pthread_t> g_losingThread{};

// Never returns into Xlib: the connection is unusable, and every other thread that touches it comes here too
// (or waits for its lock, which the first one holds).
[[noreturn]] void EndOnLostDisplay() {
    if (g_lost.exchange(true)) {
        // The hook itself touched a display: it is over at once. Another thread: the first one ends the
        // process.
        if (pthread_equal(g_losingThread.load(), pthread_self())) _exit(0);
        for (;;) pause();
    }
    g_losingThread.store(pthread_self());
    std::fprintf(stderr, "%s: the X display is gone; saving the settings and ending\n",
                 program_invocation_short_name);
    std::fflush(stderr);
    const bool saved = RunDisplayLostHook();
    std::fflush(nullptr);
    _exit(saved ? 0 : 1);
}

int OnIOError(Display* /*display*/) {
    EndOnLostDisplay();
}

}  // namespace

bool DisplayIsLost() {
    return g_lost.load();
}

void EndProcessWhenDisplayLost() {
    static std::once_flag installed;
    std::call_once(installed, [] { XSetIOErrorHandler(&OnIOError); });
}

void IgnoreX11ErrorsOn(Display* display) {
    std::lock_guard lock(g_mutex);
    g_quiet.push_back(display);
    if (!g_installed) {
        // Chained to the handler installed before, unless that is Xlib's default (the one null restores).
        const XErrorHandler current = XSetErrorHandler(nullptr);
        const XErrorHandler standard = XSetErrorHandler(&OnError);
        g_previous = current != standard ? current : nullptr;
        g_installed = true;
    }
}

bool OpenBridgeConnection(const char* displayName, Display** display, int wake[2]) {
    *display = XOpenDisplay(displayName);
    if (*display == nullptr) return false;
    EndProcessWhenDisplayLost();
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
