// Timed-text lyrics of any content, decoded as a downloaded lyric's text is.
#include "fuzz/LyricChecks.h"
#include "platform/base/TextConv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CLyricMgr& manager = fuzz::FreshLyricManager();
    manager.ParseTimedText(
        CString(text::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size)).c_str()),
        nullptr);
    fuzz::CheckLyric(manager);
    return 0;
}
