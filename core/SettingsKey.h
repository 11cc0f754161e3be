// The names of the settings store's integer keys, as a listener of the store's change hook
// (UserSettings::SetChangeHook) names the keys it observes: every integer key of core/SettingsKeys.def, and
// the keys with their own handling that a listener follows. A plain enumeration: any thread.
#pragma once

#include <cstddef>

enum class SettingsKey : int {
#define SETTINGS_FLAG(key, def) key,
#define SETTINGS_INT(key, def) key,
#define DESK_FLAG(key, def) key,
#define DESK_INT(key) key,
#include "core/SettingsKeys.def"

    // Keys with their own handling.
    FlipHorizontal,
    FlipVertical,
    SetColorMode,

    Count
};

inline constexpr std::size_t kSettingsKeyCount = static_cast<std::size_t>(SettingsKey::Count);
