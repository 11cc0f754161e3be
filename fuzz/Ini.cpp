// The ini engine over any file: every section and key reads without fault, and a write of one key leaves the
// value of every other key as it read before.
#include <cstdlib>
#include <map>
#include <utility>

#include "fuzz/FuzzSupport.h"
#include "platform/base/TextConv.h"
#include "platform/sys/Profile.h"

namespace {

constexpr wchar_t kWrittenSection[] = L"FuzzWritten";

using Values = std::map<std::pair<std::wstring, std::wstring>, std::wstring>;

Values ReadAll(const CString& path) {
    Values values;
    for (const CString& section : profile::ReadSectionNames(path)) {
        if (text::EqualsNoCase(section.GetString(), kWrittenSection)) continue;
        for (const CString& key : profile::ReadKeys(path, section)) {
            CString value;
            if (!profile::ReadString(path, section, key, value)) std::abort();  // a listed key must read
            values[{text::ToLower(section.GetString()), text::ToLower(key.GetString())}] = value.GetString();
        }
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CString path(fuzz::WriteScratch("fuzz.ini", data, size).c_str());
    profile::FlushCache();
    const Values before = ReadAll(path);
    wchar_t buffer[64];
    (void)GetPrivateProfileString(nullptr, nullptr, L"", buffer, 64, path.GetString());
    (void)GetPrivateProfileInt(L"General", L"Number", 3, path.GetString());

    if (!profile::WriteString(path, kWrittenSection, L"Key", L"value")) return 0;
    profile::FlushCache();
    CString written;
    if (!profile::ReadString(path, kWrittenSection, L"Key", written) || written != L"value") std::abort();
    if (ReadAll(path) != before) std::abort();
    return 0;
}
