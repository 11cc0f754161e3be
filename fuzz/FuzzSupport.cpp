/*
 * Gives the fuzz targets a folder of their own per process and a fixed locale, time zone and
 * display setting. The first Scratch call builds all this through MakeSetting, and WriteScratch
 * goes through Scratch, so either may come first. The folder is removed at normal exit.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "platform/base/PlatformLog.h"

namespace fuzz {
namespace {

void DropLine(platform_log::Level, const char*) {}

std::filesystem::path& Root() {
    static std::filesystem::path root;
    return root;
}

void RemoveRoot() {
    std::error_code ec;
    std::filesystem::remove_all(Root(), ec);
}

std::filesystem::path MakeSetting() {
    std::setlocale(LC_ALL, "C.UTF-8");
    const std::string ns = "vf" + std::to_string(::getpid()) + "_";
    ::setenv("VEXA_NS", ns.c_str(), 1);
    // No reader here needs a display: windows are made by the headless backend.
    ::unsetenv("DISPLAY");
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // Memory rather than disk where there is such a folder: readers that save sync their files.
    std::error_code ec;
    const std::filesystem::path memory("/dev/shm");
    const std::filesystem::path base =
        std::filesystem::is_directory(memory, ec) && ::access(memory.c_str(), W_OK) == 0
            ? memory
            : std::filesystem::temp_directory_path();
    Root() = base / ("vexa-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Root() / "config");
    std::filesystem::create_directories(Root() / "scratch");
    ::setenv("XDG_CONFIG_HOME", (Root() / "config").c_str(), 1);
    // Root's static was constructed above, so this handler runs before its destructor and still
    // finds the path. Registered before the first Root call, it would run after it.
    std::atexit(RemoveRoot);
    // Setting VEXA_FUZZ_LOG to any value, even an empty one, keeps the platform log.
    if (!std::getenv("VEXA_FUZZ_LOG")) platform_log::SetSink(&DropLine);
    return Root() / "scratch";
}

}  // namespace

const std::filesystem::path& Scratch() {
    static const std::filesystem::path scratch = MakeSetting();
    return scratch;
}

std::filesystem::path WriteScratch(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = Scratch() / name;
    // The stream closes on return, so the caller can open the file at once.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

// The folder itself stays; one that cannot be opened counts as empty.
void EmptyFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::filesystem::remove_all(entry.path(), ec);
    }
}

}  // namespace fuzz
