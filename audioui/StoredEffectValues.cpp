/*
 * Looks a key name up in a table of UserSettings member pointers, so Get and Set reach the
 * singleton's typed accessors through one linear, case-sensitive search.
 */
#include "audioui/StoredEffectValues.h"

#include <cstring>

#include "core/UserSettings.h"

namespace {

struct IntKey {
    const char* name;
    int (UserSettings::*get)() const;
    void (UserSettings::*set)(int);
};

// Every integer key of the settings store, generated from the key list so that none is missed.
#define SETTINGS_FLAG(key, def) {#key, &UserSettings::Get##key, &UserSettings::Set##key},
// Flags and integers share one row shape, so a flag accessor using bool instead of int would not
// compile.
#define SETTINGS_INT(key, def) SETTINGS_FLAG(key, def)
const IntKey kIntKeys[] = {
#include "core/SettingsKeys.def"
};

const IntKey* Find(const char* key) {
    // strcmp must not receive null, so a null key counts as unknown.
    if (key == nullptr) return nullptr;
    for (const IntKey& entry : kIntKeys)
        if (std::strcmp(entry.name, key) == 0) return &entry;
    return nullptr;
}

}  // namespace

namespace storedfx {

int Get(const char* key, int fallback) {
    const IntKey* entry = Find(key);
    // The fallback covers unknown names only; a known key whose getter returns 0 yields 0.
    return entry != nullptr ? (UserSettings::Instance()->*entry->get)() : fallback;
}

bool Set(const char* key, int value) {
    const IntKey* entry = Find(key);
    if (entry == nullptr) return false;
    (UserSettings::Instance()->*entry->set)(value);
    return true;
}

}  // namespace storedfx
