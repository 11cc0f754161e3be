// Keys pressed anywhere on the display, for global hot keys. A source (the X11 bridge, X11GlobalKeys.h, or
// without it the headless driver's injected keys) reports every key going down or up with the modifiers held
// before it; the observer learns each one and whether it is a watched combination. Watched combinations are
// owned on the display while the hot keys are not suspended (the X11 bridge grabs them, so another program
// does not get them too); while suspended nothing is owned and no key counts as watched, so a hot-key field
// can capture the current keys. The keys other programs get are passed to the observer only: never logged,
// never kept beyond the key state that GetAsyncKeyState reports. Any thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/WinTypes.h"

// Modifier flags of a combination, with the values of the Windows API's hot-key calls.
constexpr UINT MOD_ALT = 0x0001;
constexpr UINT MOD_CONTROL = 0x0002;
constexpr UINT MOD_SHIFT = 0x0004;
constexpr UINT MOD_WIN = 0x0008;

namespace ui {

struct KeyCombination {
    int virtualKey = 0;
    UINT modifiers = 0;  // MOD_ flags; the lock keys (Caps, Num, Scroll) never count
    bool operator==(const KeyCombination&) const = default;
};

struct GlobalKeyEvent {
    int virtualKey = 0;
    UINT modifiers = 0;  // held before this key
    bool down = false;
    bool watched = false;  // a watched combination while the hot keys are not suspended
};

// Where global keys come from and where watched combinations are owned. Calls come from any thread, one at
// a time.
class GlobalKeySource {
public:
    virtual ~GlobalKeySource() = default;
    // Owns exactly these combinations from now on (an empty list: none); returns the ones that could not be
    // owned because another program holds them (after a Warning for each).
    virtual std::vector<KeyCombination> Own(const std::vector<KeyCombination>& combinations) = 0;
};

// The observer gets every key on the thread of the source (the X11 bridge's own thread, or the thread that
// injected the key): it must not block, and hands on what it needs by posting. Replacing or removing it
// (null) returns after any running call of the previous one has ended.
void SetGlobalKeyObserver(std::function<void(const GlobalKeyEvent&)> observer);

// The watched combinations, replacing the previous ones; owned at once unless suspended. Returns the ones
// another program holds.
std::vector<KeyCombination> WatchGlobalKeys(const std::vector<KeyCombination>& combinations);
// Owns the watched combinations afresh (after the caller changed its settings, or another program let one
// go); nothing while suspended.
std::vector<KeyCombination> RenewGlobalKeys();
// While suspended nothing is owned and no key is reported as watched; resuming owns the watched ones again.
void SuspendGlobalKeys(bool suspended);
bool GlobalKeysSuspended();

// Installs the source (null: the headless one, which owns nothing and is fed by the headless driver); the
// watched combinations are owned through the new source unless suspended.
void SetGlobalKeySource(std::unique_ptr<GlobalKeySource> source);

namespace detail {

// A source reports a key: the display's key state changes (GetAsyncKeyState) and the observer is told.
void ReportGlobalKey(int virtualKey, UINT modifiers, bool down);
// The headless driver injected a key: the observer is told (with the modifiers held before it) unless a
// display source is installed, which sees the key itself.
void ReportInjectedKey(int virtualKey, bool down);
// The modifiers held now by the display's key state and the window system's own.
UINT HeldModifiers();
// Whether the display reports the key down now (kept apart from the window system's own key state, which
// follows only the keys of its windows).
bool DisplayKeyDown(int virtualKey);
// Forgets the display's key state (the source went away).
void ClearDisplayKeys();

}  // namespace detail

}  // namespace ui
