// The built sound module, loaded from the assembled program folder for tests that start it through
// CInitModules. LoadSoundModule keeps the module loaded for the rest of the process. NullSoundServer points
// the module at a server that does not exist, so the test runs on the null backend and never reaches a real
// device. Test thread only.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "audio/CInitModules.h"
#include "interfaces/IConvertObject.h"
#include "platform/base/CString.h"
#include "platform/sys/Module.h"
#include "tests/common/BuildPaths.h"

namespace testing_support {

inline HMODULE SoundModuleHandle() {
    static HMODULE handle = [] {
        const std::string path =
            (std::filesystem::path(testing_support::BuildAppDir()) / "bin" / "VexaSoundModule.so").string();
        return LoadLibrary(CString(path).GetString());
    }();
    return handle;
}

inline CreateConvertObjectFunc LoadConvertCreator() {
    HMODULE module = SoundModuleHandle();
    return module ? reinterpret_cast<CreateConvertObjectFunc>(GetProcAddress(module, "CreateConvertObject"))
                  : nullptr;
}

// The module's exports; null entries when it cannot be loaded.
inline SoundModuleEntries LoadSoundModule() {
    SoundModuleEntries entries;
    if (HMODULE module = SoundModuleHandle())
        entries.createManager = reinterpret_cast<CreateSoundModuleManagerObjectFunc>(
            GetProcAddress(module, "CreateSoundModuleManagerObject"));
    entries.createConverter = LoadConvertCreator();
    return entries;
}

inline void NullSoundServer() {
    setenv("PULSE_SERVER", "unix:/nonexistent/vexa-test/native", 1);
}

}  // namespace testing_support

namespace testing_support {

// Starts the built module on the null backend through CInitModules; true when Init answered 0.
inline bool StartSoundModule() {
    NullSoundServer();
    return CInitModules::Instance()->Init(LoadSoundModule()) == 0;
}

inline void StopSoundModule() {
    CInitModules::Release();
}

}  // namespace testing_support
