#include "platform/ui/GlobalKeys.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

#include "platform/ui/Keyboard.h"
#include "platform/ui/VirtualKeys.h"

namespace ui {

namespace {

// Calls that change what is owned run one at a time and may wait for the source's thread; the source's
// thread takes only the state mutex, briefly, so it never waits for them.
std::mutex g_configMutex;
std::unique_ptr<GlobalKeySource> g_source;
std::atomic<bool> g_hasSource{false};

std::mutex g_stateMutex;
std::vector<KeyCombination> g_watched;
bool g_suspended = false;

std::mutex g_observerMutex;
std::function<void(const GlobalKeyEvent&)> g_observer;

std::array<std::atomic<unsigned char>, 256> g_displayKeys{};

constexpr UINT kModifierMask = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;

// With the configuration mutex held.
std::vector<KeyCombination> OwnCurrent() {
    std::vector<KeyCombination> wanted;
    {
        std::lock_guard lock(g_stateMutex);
        if (!g_suspended) wanted = g_watched;
    }
    return g_source ? g_source->Own(wanted) : std::vector<KeyCombination>{};
}

bool IsWatched(int virtualKey, UINT modifiers) {
    std::lock_guard lock(g_stateMutex);
    if (g_suspended) return false;
    const KeyCombination pressed{virtualKey, modifiers & kModifierMask};
    return std::find(g_watched.begin(), g_watched.end(), pressed) != g_watched.end();
}

}  // namespace

void SetGlobalKeyObserver(std::function<void(const GlobalKeyEvent&)> observer) {
    std::lock_guard lock(g_observerMutex);
    g_observer = std::move(observer);
}

std::vector<KeyCombination> WatchGlobalKeys(const std::vector<KeyCombination>& combinations) {
    std::lock_guard config(g_configMutex);
    {
        std::lock_guard lock(g_stateMutex);
        g_watched.clear();
        for (KeyCombination combination : combinations) {
            combination.modifiers &= kModifierMask;
            if (combination.virtualKey > 0 && combination.virtualKey < 256 &&
                std::find(g_watched.begin(), g_watched.end(), combination) == g_watched.end())
                g_watched.push_back(combination);
        }
    }
    return OwnCurrent();
}

std::vector<KeyCombination> RenewGlobalKeys() {
    std::lock_guard config(g_configMutex);
    return OwnCurrent();
}

void SuspendGlobalKeys(bool suspended) {
    std::lock_guard config(g_configMutex);
    {
        std::lock_guard lock(g_stateMutex);
        if (g_suspended == suspended) return;
        g_suspended = suspended;
    }
    OwnCurrent();
}

bool GlobalKeysSuspended() {
    std::lock_guard lock(g_stateMutex);
    return g_suspended;
}

void SetGlobalKeySource(std::unique_ptr<GlobalKeySource> source) {
    std::unique_ptr<GlobalKeySource> old;
    {
        std::lock_guard config(g_configMutex);
        if (g_source) g_source->Own({});
        old = std::move(g_source);
        g_source = std::move(source);
        g_hasSource = g_source != nullptr;
        OwnCurrent();
    }
    // The old source's thread may still report while it ends; it is not waited for under the mutex.
    old.reset();
    if (!g_source) detail::ClearDisplayKeys();
}

namespace {

void Notify(int virtualKey, UINT modifiers, bool down) {
    GlobalKeyEvent event;
    event.virtualKey = virtualKey;
    event.modifiers = modifiers & kModifierMask;
    event.down = down;
    event.watched = IsWatched(virtualKey, modifiers);
    std::lock_guard lock(g_observerMutex);
    if (g_observer) g_observer(event);
}

}  // namespace

namespace detail {

void ReportGlobalKey(int virtualKey, UINT modifiers, bool down) {
    if (virtualKey <= 0 || virtualKey > 255) return;
    g_displayKeys[static_cast<size_t>(virtualKey)].store(down ? 1 : 0, std::memory_order_relaxed);
    Notify(virtualKey, modifiers, down);
}

void ReportInjectedKey(int virtualKey, bool down) {
    // A display source sees injected keys itself when they reach the display.
    if (g_hasSource || virtualKey <= 0 || virtualKey > 255) return;
    Notify(virtualKey, HeldModifiers(), down);
}

bool DisplayKeyDown(int virtualKey) {
    if (virtualKey <= 0 || virtualKey > 255) return false;
    return g_displayKeys[static_cast<size_t>(virtualKey)].load(std::memory_order_relaxed) != 0;
}

UINT HeldModifiers() {
    UINT modifiers = 0;
    if (GetAsyncKeyState(VK_MENU) < 0) modifiers |= MOD_ALT;
    if (GetAsyncKeyState(VK_CONTROL) < 0) modifiers |= MOD_CONTROL;
    if (GetAsyncKeyState(VK_SHIFT) < 0) modifiers |= MOD_SHIFT;
    if (GetAsyncKeyState(VK_LWIN) < 0 || GetAsyncKeyState(VK_RWIN) < 0) modifiers |= MOD_WIN;
    return modifiers;
}

void ClearDisplayKeys() {
    for (auto& key : g_displayKeys) key.store(0, std::memory_order_relaxed);
}

}  // namespace detail

}  // namespace ui
