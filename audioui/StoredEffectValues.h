// The voice-effect settings reached by their ini key names, as the conversion helper names them
// (soundfx::ReverbKey, soundfx::SettingKey): the page stores and reads a slider's value under the key of the
// current environment without a switch per key. UI thread, like the settings store's setters.
#pragma once

namespace storedfx {

// The integer value of a plain settings key; fallback for a name that is not an integer key.
int Get(const char* key, int fallback);
// False for a name that is not an integer key (nothing is stored).
bool Set(const char* key, int value);

}  // namespace storedfx
