// RsLyric XML lyrics of any content, prepared as a downloaded lyric's text is.
#include "fuzz/LyricChecks.h"
#include "platform/base/TextConv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CLyricMgr& manager = fuzz::FreshLyricManager();
    CString xml(text::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size)).c_str());
    xml.Replace(L"<RsLyric Version=\"1.0\">", L"<RsLyric>");
    (void)manager.ParseRsLyricXml(L"<?xml version=\"1.0\" encoding=\"GB2312\"?>" + xml);
    fuzz::CheckLyric(manager);
    return 0;
}
