// The settings store (the file-backed registry) over any store file: reading a value never faults, and a
// value written to another key comes back from the rewritten file, beside the values that read before.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/base/LastError.h"
#include "platform/base/TextConv.h"
#include "platform/sys/Registry.h"

namespace fs = std::filesystem;

namespace {

struct Read {
    LSTATUS status = ERROR_FILE_NOT_FOUND;
    DWORD type = 0;
    std::vector<BYTE> data;
    bool operator==(const Read&) const = default;
};

Read Query(const std::wstring& keyPath, const std::wstring& name) {
    Read read;
    HKEY key = nullptr;
    read.status = RegOpenKeyEx(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key);
    if (read.status != ERROR_SUCCESS) return read;
    DWORD bytes = 0;
    read.status = RegQueryValueEx(key, name.c_str(), nullptr, &read.type, nullptr, &bytes);
    if (read.status == ERROR_SUCCESS && bytes > 0) {
        read.data.resize(bytes);
        read.status = RegQueryValueEx(key, name.c_str(), nullptr, &read.type, read.data.data(), &bytes);
        read.data.resize(bytes);
    }
    RegCloseKey(key);
    return read;
}

// The first key path and the first quoted value name of the store, as a reader would ask for them.
void FirstNames(const std::string& bytes, std::wstring& keyPath, std::wstring& name) {
    keyPath = L"Software\\Fuzz";
    name = L"Value";
    const std::size_t open = bytes.find('[');
    if (open == std::string::npos) return;
    const std::size_t close = bytes.find(']', open);
    if (close == std::string::npos) return;
    keyPath = text::Utf8ToWide(std::string_view(bytes).substr(open + 1, close - open - 1));
    const std::size_t quote = bytes.find('"', close);
    if (quote == std::string::npos) return;
    const std::size_t end = bytes.find('"', quote + 1);
    if (end == std::string::npos) return;
    name = text::Utf8ToWide(std::string_view(bytes).substr(quote + 1, end - quote - 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Scratch();
    const fs::path store(sys::RegistryStorePath(HKEY_CURRENT_USER).GetString());
    fuzz::EmptyFolder(store.parent_path());
    fs::create_directories(store.parent_path());
    // A read while the file is missing drops the parsed copy of the last run.
    (void)Query(L"Software", L"");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzz::WriteScratch("store", data, size);
    fs::rename(fuzz::Scratch() / "store", store);

    std::wstring keyPath, name;
    FirstNames(bytes, keyPath, name);
    const Read before = Query(keyPath, name);
    // The value written below may be the one read first.
    const bool sameName = text::EqualsNoCase(name, L"Number");

    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, L"Software\\FuzzWritten", 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return 0;
    }
    const DWORD number = 0x12345678;
    const LSTATUS set =
        RegSetValueEx(key, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
    RegCloseKey(key);
    if (set != ERROR_SUCCESS) return 0;

    // Read the rewritten file afresh: moved away (a read drops the parsed copy) and back.
    const fs::path moved = fuzz::Scratch() / "rewritten";
    fs::rename(store, moved);
    (void)Query(L"Software", L"");
    fs::rename(moved, store);
    Read written;
    written.status = ERROR_SUCCESS;
    written.type = REG_DWORD;
    written.data.assign(reinterpret_cast<const BYTE*>(&number), reinterpret_cast<const BYTE*>(&number) + 4);
    if (Query(L"Software\\FuzzWritten", L"Number") != written) std::abort();
    if (!sameName && Query(keyPath, name) != before) std::abort();
    return 0;
}
