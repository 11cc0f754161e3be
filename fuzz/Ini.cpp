// The ini engine over any file: every section and key reads without fault, and a write of one key leaves the
// value of every other key as it read before. The same file read as 8-bit text (no BOM, no NUL byte) is fed
// once more with a stray NUL byte in a key of a section of its own: its keys still read as they did without
// it, and still after a write (a write the engine refuses leaves the file as it was).
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "fuzz/FuzzSupport.h"
#include "platform/base/TextConv.h"
#include "platform/sys/Profile.h"

namespace {

constexpr wchar_t kWrittenSection[] = L"FuzzWritten";
constexpr wchar_t kStraySection[] = L"FuzzStray";

using Values = std::map<std::pair<std::wstring, std::wstring>, std::wstring>;

Values ReadAll(const CString& path) {
    Values values;
    for (const CString& section : profile::ReadSectionNames(path)) {
        if (text::EqualsNoCase(section.GetString(), kWrittenSection) ||
            text::EqualsNoCase(section.GetString(), kStraySection))
            continue;
        for (const CString& key : profile::ReadKeys(path, section)) {
            CString value;
            if (!profile::ReadString(path, section, key, value)) std::abort();  // a listed key must read
            values[{text::ToLower(section.GetString()), text::ToLower(key.GetString())}] = value.GetString();
        }
    }
    return values;
}

std::string FileBytes(const CString& path) {
    std::ifstream in(path.ToUtf8(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes a key in a section of its own; when the write is taken, the key reads back and every other value
// reads as before; when it is refused, the file is as it was.
void WriteAndCheck(const CString& path, const Values& before) {
    const std::string bytes = FileBytes(path);
    if (!profile::WriteString(path, kWrittenSection, L"Key", L"value")) {
        if (FileBytes(path) != bytes) std::abort();
        return;
    }
    profile::FlushCache();
    CString written;
    if (!profile::ReadString(path, kWrittenSection, L"Key", written) || written != L"value") std::abort();
    if (ReadAll(path) != before) std::abort();
}

// The file with a stray NUL byte in a key of a section of its own, added with the file's own line ends.
void CheckStrayNul(const std::uint8_t* data, std::size_t size, const Values& clean) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.find('\0') != std::string::npos) return;
    if (bytes.size() >= 2 &&
        ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF')))
        return;
    const std::string end =
        bytes.find('\n') == std::string::npos && bytes.find('\r') != std::string::npos ? "\r" : "\n";
    // Both parities of the length: an even one is what a UTF-16 file has.
    for (const char* value : {"1", "12"}) {
        const std::string stray = bytes + end + "[FuzzStray]" + end + std::string("Ke\0y=", 5) + value + end;
        const CString path(
            fuzz::WriteScratch("stray.ini", reinterpret_cast<const std::uint8_t*>(stray.data()), stray.size())
                .c_str());
        profile::FlushCache();
        if (ReadAll(path) != clean) std::abort();
        WriteAndCheck(path, clean);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CString path(fuzz::WriteScratch("fuzz.ini", data, size).c_str());
    profile::FlushCache();
    const Values before = ReadAll(path);
    wchar_t buffer[64];
    (void)GetPrivateProfileString(nullptr, nullptr, L"", buffer, 64, path.GetString());
    (void)GetPrivateProfileInt(L"General", L"Number", 3, path.GetString());
    WriteAndCheck(path, before);
    CheckStrayNul(data, size, before);
    return 0;
}
