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

void RunDisplayLostHook() {
    if (const DisplayLostHook hook = g_hook.load()) hook();
}

}  // namespace detail

}  // namespace ui
