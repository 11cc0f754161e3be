#include "platform/ui/Backend.h"

#include <atomic>
#include <mutex>

#include "platform/ui/HeadlessBackend.h"

namespace ui {

namespace {

std::mutex g_backendMutex;
Backend* g_backend = nullptr;  // never destroyed: windows may outlive static destruction

}  // namespace

Backend& CurrentBackend() {
    std::lock_guard lock(g_backendMutex);
    if (!g_backend) g_backend = new HeadlessBackend();
    return *g_backend;
}

void SetBackend(std::unique_ptr<Backend> backend) {
    if (!backend) return;
    std::lock_guard lock(g_backendMutex);
    g_backend = backend.release();
}

}  // namespace ui
