#include "platform/ui/DisplayLost.h"

#include <atomic>

namespace ui {

namespace {

std::atomic<DisplayLostHook> g_hook{nullptr};

}  // namespace

void SetDisplayLostHook(DisplayLostHook hook) {
    g_hook.store(hook);
}

namespace detail {

bool RunDisplayLostHook() {
    const DisplayLostHook hook = g_hook.load();
    if (!hook) return false;
    hook();
    return true;
}

}  // namespace detail

}  // namespace ui
