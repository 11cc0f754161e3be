#include "tests/common/BuildPaths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace testing_support {

const char* BuildAppDir() {
    return VEXA_BUILD_APP_DIR;
}

const char* ProgramFilesList() {
    return VEXA_PROGRAM_FILES_LIST;
}

const char* BuildBinDir() {
    return VEXA_BUILD_APP_DIR "/bin";
}

const char* SourceDir() {
    return VEXA_SOURCE_DIR;
}

const char* SkinRenderDir() {
    return VEXA_BUILD_DIR "/skin-renders";
}

const char* BuildOutputDir(const char* name) {
    // The strings live as long as the process, as the others' literals do.
    static std::mutex lock;
    static std::map<std::string, std::string> made;
    const std::lock_guard<std::mutex> guard(lock);
    auto [it, added] = made.try_emplace(name);
    if (added) it->second = std::string(VEXA_BUILD_DIR) + "/" + name;
    return it->second.c_str();
}

const char* BuildFile(const char* name) {
    struct Entry {
        const char* name;
        const char* path;
    };
    static const Entry kFiles[] = {
#include VEXA_BUILD_FILES
        {nullptr, nullptr},
    };
    for (const Entry& entry : kFiles) {
        if (entry.name && std::strcmp(entry.name, name) == 0) return entry.path;
    }
    std::fprintf(stderr, "BuildFile: the build names no file '%s' (vexa_test_build_file)\n", name);
    std::abort();
}

}  // namespace testing_support
