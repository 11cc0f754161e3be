// Archives of any content unpacked the safe way: a refused archive leaves nothing behind (no target folder,
// no half-unpacked folder), and an accepted one holds only files and folders inside its target.
#include <cstdlib>
#include <filesystem>

#include "fuzz/FuzzSupport.h"
#include "platform/archives/SafeExtract.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::EmptyFolder(fuzz::Scratch());
    const fs::path archive = fuzz::WriteScratch("pack.bin", data, size);
    const fs::path target = fuzz::Scratch() / "target";
    archives::ExtractLimits limits;
    limits.maxTotalBytes = 16u << 20;
    limits.maxEntries = 2000;
    std::string failure;
    const archives::ExtractResult result =
        archives::SafeExtract(archive.string(), target.string(), limits, &failure);
    // Nothing lands beside the target.
    for (const auto& entry : fs::directory_iterator(fuzz::Scratch())) {
        if (entry.path() != archive && entry.path() != target) std::abort();
    }
    if (result != archives::ExtractResult::Ok) {
        if (fs::exists(target) || failure.empty()) std::abort();
        return 0;
    }
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(target, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::file_status status = it->symlink_status();
        if (!fs::is_regular_file(status) && !fs::is_directory(status)) std::abort();
    }
    return 0;
}
