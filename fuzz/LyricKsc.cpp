// KSC lyric scripts of any content, as the deciphered text of a downloaded lyric.
#include "fuzz/FuzzSupport.h"
#include "fuzz/LyricChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CLyricMgr& manager = fuzz::FreshLyricManager();
    (void)manager.ParseKscBuffer(reinterpret_cast<const char*>(data), static_cast<int>(size), nullptr);
    fuzz::CheckLyric(manager);
    return 0;
}
