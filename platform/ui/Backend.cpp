#include "platform/ui/Backend.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/gdi/ScreenPixels.h"
#include "platform/ui/HeadlessBackend.h"

namespace ui {

namespace {

std::mutex g_backendMutex;
Backend* g_backend = nullptr;  // never destroyed: windows may outlive static destruction

// A display DC reads the screen through whichever backend is current.
[[maybe_unused]] const bool g_screenReaderInstalled = [] {
    gdi::SetScreenReader(
        [](const RECT& rect, std::uint32_t* pixels) { return CurrentBackend().ReadScreen(rect, pixels); });
    return true;
}();

}  // namespace

Backend& CurrentBackend() {
    std::lock_guard lock(g_backendMutex);
    if (!g_backend) g_backend = new HeadlessBackend();
    return *g_backend;
}

void SetBackend(std::unique_ptr<Backend> backend) {
    if (!backend) return;
    std::lock_guard lock(g_backendMutex);
    // A replaced backend stays alive: a thread may still be inside one of its calls.
    static auto* s_retired = new std::vector<Backend*>();
    if (g_backend) s_retired->push_back(g_backend);
    g_backend = backend.release();
}

}  // namespace ui
