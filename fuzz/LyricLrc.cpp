// LRC lyric files of any content.
#include "fuzz/FuzzSupport.h"
#include "fuzz/LyricChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CLyricMgr& manager = fuzz::FreshLyricManager();
    // This parser takes a path rather than bytes, so the input goes through a scratch file that
    // each run replaces.
    manager.ParseLrcFile(CString(fuzz::WriteScratch("song.lrc", data, size).c_str()));
    fuzz::CheckLyric(manager);
    return 0;
}
