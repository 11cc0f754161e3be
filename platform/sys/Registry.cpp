#include "platform/sys/Registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/base/PlatformLog.h"
#include "platform/base/TextConv.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/FileContents.h"

HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u));
HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));
HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u));

namespace {

constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr const char kHeader[] =
    "; Registry store of VexaVirtualCamera. [key path], then one value per line: \"name\"=type:data\n"
    "; (@ is the key's default value; types sz, expand_sz, dword, hex, hex(type number)).\n";

struct Value {
    std::wstring name;  // as first written; empty for the default value
    DWORD type = REG_NONE;
    std::wstring text;       // REG_SZ and REG_EXPAND_SZ
    std::vector<BYTE> data;  // every other type
};

struct Key {
    std::wstring path;  // as first created; empty for the root itself
    std::vector<Value> values;
};

// One root's keys by lower-case path, so that parents come before their children in the file.
struct Store {
    std::map<std::wstring, Key> keys;
    // Lines of the file that were neither values, key headers, comments nor blank. A write would drop them,
    // so the file that held them is kept aside first.
    std::size_t unreadableLines = 0;
};

bool IsStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

bool IsPredefined(HKEY key) {
    return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE;
}

// ---- key paths ----

std::vector<std::wstring> SplitKeyPath(std::wstring_view path) {
    std::vector<std::wstring> elements;
    std::wstring current;
    for (const wchar_t c : path) {
        if (c == L'\\' || c == L'/') {
            if (!current.empty()) elements.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) elements.push_back(std::move(current));
    return elements;
}

std::wstring JoinKeyPath(std::wstring_view base, const wchar_t* sub) {
    std::wstring joined(base);
    for (const std::wstring& element : SplitKeyPath(sub ? sub : L"")) {
        if (!joined.empty()) joined += L'\\';
        joined += element;
    }
    return joined;
}

std::wstring Fold(std::wstring_view path) {
    return text::ToLower(path);
}

// ---- the file format ----

void AppendHex(unsigned value, int digits, std::string& out) {
    static const char kDigits[] = "0123456789abcdef";
    for (int i = digits - 1; i >= 0; --i) out.push_back(kDigits[(value >> (4 * i)) & 0xF]);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A quoted string: UTF-8, with C escapes for the quote, the backslash and control characters.
void AppendQuoted(std::wstring_view textValue, std::string& out) {
    out.push_back('"');
    for (const wchar_t c : textValue) {
        switch (c) {
            case L'"':
                out += "\\\"";
                break;
            case L'\\':
                out += "\\\\";
                break;
            case L'\n':
                out += "\\n";
                break;
            case L'\r':
                out += "\\r";
                break;
            case L'\t':
                out += "\\t";
                break;
            case L'\0':
                out += "\\0";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\x";
                    AppendHex(static_cast<unsigned>(c), 2, out);
                } else {
                    out += text::WideToUtf8(std::wstring_view(&c, 1));
                }
        }
    }
    out.push_back('"');
}

bool ParseQuoted(std::string_view line, std::size_t& pos, std::wstring& out) {
    if (pos >= line.size() || line[pos] != '"') return false;
    std::string bytes;
    for (++pos; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == '"') {
            ++pos;
            out = text::Utf8ToWide(bytes);
            return true;
        }
        if (c != '\\') {
            bytes.push_back(c);
            continue;
        }
        if (++pos >= line.size()) return false;
        switch (line[pos]) {
            case '"':
                bytes.push_back('"');
                break;
            case '\\':
                bytes.push_back('\\');
                break;
            case 'n':
                bytes.push_back('\n');
                break;
            case 'r':
                bytes.push_back('\r');
                break;
            case 't':
                bytes.push_back('\t');
                break;
            case '0':
                bytes.push_back('\0');
                break;
            case 'x': {
                if (pos + 2 >= line.size()) return false;
                const int hi = HexDigit(line[pos + 1]), lo = HexDigit(line[pos + 2]);
                if (hi < 0 || lo < 0 || hi > 7) return false;
                bytes.push_back(static_cast<char>(hi * 16 + lo));
                pos += 2;
                break;
            }
            default:
                return false;
        }
    }
    return false;
}

// A key path in a section header: "%", "[", "]" and control characters as %XX, the rest as UTF-8.
std::string EncodeKeyPath(std::wstring_view path) {
    std::string out;
    for (const wchar_t c : path) {
        if (c < 0x20 || c == 0x7F || c == L'%' || c == L'[' || c == L']') {
            out.push_back('%');
            AppendHex(static_cast<unsigned>(c), 2, out);
        } else {
            out += text::WideToUtf8(std::wstring_view(&c, 1));
        }
    }
    return out;
}

bool DecodeKeyPath(std::string_view encoded, std::wstring& path) {
    std::string bytes;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            bytes.push_back(encoded[i]);
            continue;
        }
        if (i + 2 >= encoded.size()) return false;
        const int hi = HexDigit(encoded[i + 1]), lo = HexDigit(encoded[i + 2]);
        if (hi < 0 || lo < 0 || hi > 7) return false;
        bytes.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    path = JoinKeyPath(L"", text::Utf8ToWide(bytes).c_str());
    return true;
}

std::string Serialize(const Store& store) {
    std::string out = kHeader;
    for (const auto& [folded, key] : store.keys) {
        out += "\n[" + EncodeKeyPath(key.path) + "]\n";
        for (const Value& v : key.values) {
            if (v.name.empty()) {
                out.push_back('@');
            } else {
                AppendQuoted(v.name, out);
            }
            out.push_back('=');
            if (IsStringType(v.type)) {
                out += v.type == REG_SZ ? "sz:" : "expand_sz:";
                AppendQuoted(v.text, out);
            } else if (v.type == REG_DWORD && v.data.size() == 4) {
                DWORD n = 0;
                std::memcpy(&n, v.data.data(), 4);
                out += "dword:";
                AppendHex(n, 8, out);
            } else {
                out += v.type == REG_BINARY ? std::string("hex:") : "hex(" + std::to_string(v.type) + "):";
                for (std::size_t i = 0; i < v.data.size(); ++i) {
                    if (i) out.push_back(',');
                    AppendHex(v.data[i], 2, out);
                }
            }
            out.push_back('\n');
        }
    }
    return out;
}

bool ParseHexBytes(std::string_view s, std::vector<BYTE>& data) {
    data.clear();
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ',' || s[i] == ' ' || s[i] == '\t') {
            ++i;
            continue;
        }
        if (i + 1 >= s.size()) return false;
        const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        data.push_back(static_cast<BYTE>(hi * 16 + lo));
        i += 2;
    }
    return true;
}

bool ParseValue(std::string_view line, Value& v) {
    std::size_t pos = 0;
    if (line.front() == '@') {
        pos = 1;
    } else if (!ParseQuoted(line, pos, v.name)) {
        return false;
    }
    if (pos >= line.size() || line[pos] != '=') return false;
    const std::string_view rest = line.substr(pos + 1);
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view tag = rest.substr(0, colon);
    const std::string_view data = rest.substr(colon + 1);
    if (tag == "sz" || tag == "expand_sz") {
        v.type = tag == "sz" ? REG_SZ : REG_EXPAND_SZ;
        std::size_t p = 0;
        return ParseQuoted(data, p, v.text) && p == data.size();
    }
    if (tag == "dword") {
        if (data.empty() || data.size() > 8) return false;
        DWORD n = 0;
        for (const char c : data) {
            const int d = HexDigit(c);
            if (d < 0) return false;
            n = n * 16 + static_cast<DWORD>(d);
        }
        v.type = REG_DWORD;
        v.data.resize(4);
        std::memcpy(v.data.data(), &n, 4);
        return true;
    }
    if (tag == "hex") {
        v.type = REG_BINARY;
        return ParseHexBytes(data, v.data);
    }
    if (tag.size() > 5 && tag.substr(0, 4) == "hex(" && tag.back() == ')') {
        const std::string number(tag.substr(4, tag.size() - 5));
        char* end = nullptr;
        const unsigned long type = std::strtoul(number.c_str(), &end, 10);
        if (number.empty() || *end || type > 0xFFFFFFFFul) return false;
        v.type = static_cast<DWORD>(type);
        return !IsStringType(v.type) && ParseHexBytes(data, v.data);
    }
    return false;
}

Key& EnsureKey(Store& store, const std::wstring& path) {
    std::wstring display;
    Key* key = nullptr;
    const std::vector<std::wstring> elements = SplitKeyPath(path);
    if (elements.empty()) {
        auto [it, inserted] = store.keys.try_emplace(std::wstring());
        return it->second;
    }
    for (const std::wstring& element : elements) {
        const std::wstring candidate = display.empty() ? element : display + L"\\" + element;
        auto [it, inserted] = store.keys.try_emplace(Fold(candidate));
        if (inserted) it->second.path = candidate;
        display = it->second.path;  // an existing key keeps its spelling
        key = &it->second;
    }
    return *key;
}

// Lines that do not parse are skipped and counted; a hand-edited file loses only what it got wrong.
std::shared_ptr<Store> Parse(const std::string& bytes) {
    auto store = std::make_shared<Store>();
    Key* current = nullptr;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t nl = bytes.find('\n', pos);
        if (nl == std::string::npos) nl = bytes.size();
        std::string_view line(bytes.data() + pos, nl - pos);
        pos = nl + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
            line.remove_suffix(1);
        }
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            std::wstring path;
            current = line.back() == ']' && DecodeKeyPath(line.substr(1, line.size() - 2), path)
                          ? &EnsureKey(*store, path)
                          : nullptr;
            if (!current) ++store->unreadableLines;
            continue;
        }
        Value v;
        if (!current || !ParseValue(line, v)) {
            ++store->unreadableLines;
            continue;
        }
        bool duplicate = false;
        for (const Value& existing : current->values) duplicate |= text::EqualsNoCase(existing.name, v.name);
        if (!duplicate) current->values.push_back(std::move(v));
    }
    return store;
}

template <typename K>
auto FindValue(K& key, std::wstring_view name) -> decltype(&key.values.front()) {
    for (auto& v : key.values) {
        if (text::EqualsNoCase(v.name, name)) return &v;
    }
    return nullptr;
}

// ---- where the stores live ----

std::string ConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config";
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return std::string(pw->pw_dir) + "/.config";
    return "/tmp";
}

std::string ParentFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The folders up to the store's are made as needed; a path blocked by a file fails here.
int MakeFolders(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT) return errno;
    if (folder != "/" && folder != ".") {
        if (const int err = MakeFolders(ParentFolder(folder))) return err;
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    return 0;
}

// Whether a write to the store could succeed: the file, or the nearest folder that exists, may be written.
bool StoreWritable(const std::string& path) {
    if (::access(path.c_str(), F_OK) == 0) {
        return ::access(path.c_str(), W_OK) == 0 && ::access(ParentFolder(path).c_str(), W_OK) == 0;
    }
    std::string folder = ParentFolder(path);
    for (;;) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) == 0)
            return S_ISDIR(st.st_mode) && ::access(folder.c_str(), W_OK) == 0;
        if (errno != ENOENT || folder == "/" || folder == ".") return false;
        folder = ParentFolder(folder);
    }
}

class FdGuard {
public:
    explicit FdGuard(int fd) : m_fd(fd) {}
    ~FdGuard() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Keeps the store's file under a new name beside it ("<name>.unreadable", then ".unreadable.2", ...) and
// returns that name, or an empty one when it cannot. The file is linked rather than renamed, so that the
// store stays in place until its replacement is written.
std::string KeepAside(const std::string& path) {
    for (int n = 1; n < 1000; ++n) {
        std::string aside = path + ".unreadable";
        if (n > 1) aside.append(".").append(std::to_string(n));
        if (::link(path.c_str(), aside.c_str()) == 0) return aside;
        if (errno == EEXIST) continue;
        // File systems without hard links: a rename, when the name is free.
        if (::access(aside.c_str(), F_OK) == 0) continue;
        if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
        platform_log::Write(platform_log::Level::Error, "registry store %s cannot be kept as %s: %s",
                            path.c_str(), aside.c_str(), std::strerror(errno));
        return {};
    }
    return {};
}

LSTATUS StatusFromWriteError(int err) {
    return err == ENOSPC || err == EIO || err == EDQUOT ? static_cast<LSTATUS>(ERROR_WRITE_FAULT)
                                                        : static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
}

// ---- the registry of this process: open handles and parsed stores ----

struct OpenKey {
    HKEY root = nullptr;
    std::wstring path;
    REGSAM access = 0;
};

class Registry {
public:
    using Change = std::function<LSTATUS(Store&, bool& changed)>;

    std::mutex& Lock() { return m_lock; }

    bool Resolve(HKEY key, OpenKey& out) const {
        if (IsPredefined(key)) {
            out = OpenKey{key, L"", KEY_ALL_ACCESS};
            return true;
        }
        const auto it = m_handles.find(reinterpret_cast<std::uintptr_t>(key));
        if (it == m_handles.end()) return false;
        out = it->second;
        return true;
    }

    HKEY Add(OpenKey key) {
        m_nextHandle += 4;
        m_handles.emplace(m_nextHandle, std::move(key));
        return reinterpret_cast<HKEY>(m_nextHandle);
    }

    bool Remove(HKEY key) { return m_handles.erase(reinterpret_cast<std::uintptr_t>(key)) > 0; }

    // The store as it is on disk now (a parsed copy is reused while the file is unchanged). Null on a read
    // error.
    std::shared_ptr<const Store> Load(const std::string& path, LSTATUS& status) {
        status = ERROR_SUCCESS;
        sys::FileStamp stamp;
        int err = sys::StatFile(path, stamp);
        if (err == 0) {
            if (const auto it = m_stores.find(path); it != m_stores.end() && it->second.stamp == stamp) {
                return it->second.store;
            }
            std::string bytes;
            err = sys::ReadFileContents(path, bytes, stamp);
            if (err == 0) {
                std::shared_ptr<const Store> store = Parse(bytes);
                m_stores[path] = Cached{stamp, store};
                return store;
            }
        }
        m_stores.erase(path);
        if (err == ENOENT || err == ENOTDIR) return std::make_shared<Store>();
        status = ERROR_ACCESS_DENIED;
        return nullptr;
    }

    // Applies change to the newest store under the store's lock file, and writes the result when it changed.
    LSTATUS Modify(const std::string& path, bool userPrivate, const Change& change) {
        if (MakeFolders(ParentFolder(path)) != 0) return ERROR_ACCESS_DENIED;
        const mode_t mode = userPrivate ? 0600 : 0644;
        FdGuard lock(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode));
        if (lock.get() < 0) return ERROR_ACCESS_DENIED;
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        while (::fcntl(lock.get(), F_OFD_SETLKW, &fl) != 0) {
            if (errno != EINTR) return ERROR_ACCESS_DENIED;
        }
        LSTATUS status = ERROR_SUCCESS;
        const auto current = Load(path, status);
        if (!current) return status;
        auto store = std::make_shared<Store>(*current);
        bool changed = false;
        status = change(*store, changed);
        if (status != ERROR_SUCCESS || !changed) return status;
        if (store->unreadableLines > 0) {
            // The rewrite would silently drop what could not be read: the old file stays beside the new one.
            const std::string aside = KeepAside(path);
            if (aside.empty()) return ERROR_ACCESS_DENIED;
            platform_log::Write(platform_log::Level::Error,
                                "registry store %s had %zu unreadable line(s): kept it as %s and wrote its "
                                "readable values to a new %s",
                                path.c_str(), store->unreadableLines, aside.c_str(), path.c_str());
            store->unreadableLines = 0;
        }
        sys::FileStamp stamp;
        if (const int err = sys::ReplaceFileContents(path, Serialize(*store), mode, true, stamp)) {
            m_stores.erase(path);
            return StatusFromWriteError(err);
        }
        m_stores[path] = Cached{stamp, std::move(store)};
        return ERROR_SUCCESS;
    }

private:
    struct Cached {
        sys::FileStamp stamp;
        std::shared_ptr<const Store> store;
    };
    std::mutex m_lock;
    std::uintptr_t m_nextHandle = 0x1000;
    std::unordered_map<std::uintptr_t, OpenKey> m_handles;
    std::unordered_map<std::string, Cached> m_stores;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

std::string StoreOf(HKEY root) {
    return sys::RegistryStorePath(root).ToUtf8();
}

bool NeedsWrite(REGSAM access) {
    return (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != 0;
}

bool KeyExists(const Store& store, const std::wstring& path) {
    return path.empty() || store.keys.count(Fold(path)) > 0;
}

LSTATUS Finish(LSTATUS status) {
    SetLastError(static_cast<DWORD>(status));
    return status;
}

LSTATUS CreateOrOpen(HKEY root, const wchar_t* subKey, REGSAM access, bool create, HKEY* result,
                     DWORD* disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.Lock());
    OpenKey base;
    if (!registry.Resolve(root, base)) return ERROR_INVALID_HANDLE;
    const std::string store = StoreOf(base.root);
    if (store.empty()) return ERROR_FILE_NOT_FOUND;
    const std::wstring path = JoinKeyPath(base.path, subKey);

    LSTATUS status = ERROR_SUCCESS;
    const auto current = registry.Load(store, status);
    if (!current) return status;
    bool existed = KeyExists(*current, path);
    if (!existed) {
        if (!create) return ERROR_FILE_NOT_FOUND;
        status = registry.Modify(store, base.root == HKEY_CURRENT_USER, [&](Store& s, bool& changed) {
            existed = KeyExists(s, path);  // another process may have made it meanwhile
            if (!existed) {
                EnsureKey(s, path);
                changed = true;
            }
            return static_cast<LSTATUS>(ERROR_SUCCESS);
        });
        if (status != ERROR_SUCCESS) return status;
    } else if (NeedsWrite(access) && !StoreWritable(store)) {
        return ERROR_ACCESS_DENIED;
    }
    if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = registry.Add(OpenKey{base.root, path, access});
    return ERROR_SUCCESS;
}

}  // namespace

namespace sys {

CString RegistryStorePath(HKEY root) {
    if (root == HKEY_CURRENT_USER) {
        return CString(text::Utf8ToWide(ConfigHome() + "/VexaVirtualCamera/registry.ini"));
    }
    if (root != HKEY_LOCAL_MACHINE && root != HKEY_CLASSES_ROOT) return CString();
    // The program root: the parent of the executable's "bin" folder, or the executable's folder itself.
    std::wstring folder = GetExecutablePath().str();
    const std::size_t slash = folder.rfind(L'/');
    folder = slash == std::wstring::npos ? L"." : folder.substr(0, slash);
    const std::size_t parent = folder.rfind(L'/');
    if (parent != std::wstring::npos &&
        text::EqualsNoCase(std::wstring_view(folder).substr(parent + 1), L"bin")) {
        folder = parent == 0 ? L"/" : folder.substr(0, parent);
    }
    if (folder.empty() || folder.back() != L'/') folder += L'/';
    return CString(folder + (root == HKEY_LOCAL_MACHINE ? L"registry-hklm.ini" : L"registry-hkcr.ini"));
}

}  // namespace sys

LSTATUS RegOpenKeyEx(HKEY root, LPCWSTR subKey, DWORD /*options*/, REGSAM access, HKEY* result) {
    return Finish(CreateOrOpen(root, subKey, access, false, result, nullptr));
}

LSTATUS RegCreateKeyEx(HKEY root, LPCWSTR subKey, DWORD /*reserved*/, LPWSTR /*className*/, DWORD /*options*/,
                       REGSAM access, void* /*security*/, HKEY* result, DWORD* disposition) {
    if (!subKey) return Finish(ERROR_INVALID_PARAMETER);
    return Finish(CreateOrOpen(root, subKey, access, true, result, disposition));
}

LSTATUS RegCreateKey(HKEY root, LPCWSTR subKey, HKEY* result) {
    return Finish(CreateOrOpen(root, subKey ? subKey : L"", KEY_ALL_ACCESS, true, result, nullptr));
}

LSTATUS RegCloseKey(HKEY key) {
    if (IsPredefined(key)) return Finish(ERROR_SUCCESS);
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.Lock());
    return Finish(registry.Remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE);
}

LSTATUS RegQueryValueEx(HKEY key, LPCWSTR valueName, DWORD* /*reserved*/, DWORD* type, BYTE* data,
                        DWORD* dataBytes) {
    if (data && !dataBytes) return Finish(ERROR_INVALID_PARAMETER);
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.Lock());
    OpenKey open;
    if (!registry.Resolve(key, open)) return Finish(ERROR_INVALID_HANDLE);
    if (!(open.access & KEY_QUERY_VALUE)) return Finish(ERROR_ACCESS_DENIED);
    LSTATUS status = ERROR_SUCCESS;
    const auto store = registry.Load(StoreOf(open.root), status);
    if (!store) return Finish(status);
    if (!KeyExists(*store, open.path)) return Finish(ERROR_KEY_DELETED);
    const auto it = store->keys.find(Fold(open.path));
    if (it == store->keys.end()) return Finish(ERROR_FILE_NOT_FOUND);
    const Value* value = FindValue(it->second, valueName ? valueName : L"");
    if (!value) return Finish(ERROR_FILE_NOT_FOUND);

    const bool isText = IsStringType(value->type);
    const std::size_t needed = isText ? (value->text.size() + 1) * sizeof(wchar_t) : value->data.size();
    if (type) *type = value->type;
    if (needed > 0xFFFFFFFFu) return Finish(ERROR_MORE_DATA);
    if (!data) {
        if (dataBytes) *dataBytes = static_cast<DWORD>(needed);
        return Finish(ERROR_SUCCESS);
    }
    if (*dataBytes < needed) {
        *dataBytes = static_cast<DWORD>(needed);
        return Finish(ERROR_MORE_DATA);
    }
    if (isText) {
        std::memcpy(data, value->text.c_str(), needed);  // the text and its NUL
    } else if (needed) {
        std::memcpy(data, value->data.data(), needed);
    }
    *dataBytes = static_cast<DWORD>(needed);
    return Finish(ERROR_SUCCESS);
}

LSTATUS RegSetValueEx(HKEY key, LPCWSTR valueName, DWORD /*reserved*/, DWORD type, const BYTE* data,
                      DWORD dataBytes) {
    if (!data && dataBytes) return Finish(ERROR_INVALID_PARAMETER);
    Value value;
    value.name = valueName ? valueName : L"";
    value.type = type;
    if (IsStringType(type)) {
        // The text runs to its first NUL or to the end of what was given.
        std::wstring given(dataBytes / sizeof(wchar_t), L'\0');
        if (!given.empty()) std::memcpy(given.data(), data, given.size() * sizeof(wchar_t));
        value.text = given.substr(0, given.find(L'\0'));
    } else if (type == REG_DWORD) {
        if (dataBytes != 4) return Finish(ERROR_INVALID_PARAMETER);
        value.data.assign(data, data + 4);
    } else {
        if (dataBytes) value.data.assign(data, data + dataBytes);
    }

    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.Lock());
    OpenKey open;
    if (!registry.Resolve(key, open)) return Finish(ERROR_INVALID_HANDLE);
    if (!(open.access & KEY_SET_VALUE)) return Finish(ERROR_ACCESS_DENIED);
    return Finish(
        registry.Modify(StoreOf(open.root), open.root == HKEY_CURRENT_USER, [&](Store& s, bool& changed) {
            if (!KeyExists(s, open.path)) return static_cast<LSTATUS>(ERROR_KEY_DELETED);
            Key& k = EnsureKey(s, open.path);
            if (Value* existing = FindValue(k, value.name)) {
                const std::wstring name = existing->name;  // the value keeps its first spelling
                *existing = value;
                existing->name = name;
            } else {
                k.values.push_back(value);
            }
            changed = true;
            return static_cast<LSTATUS>(ERROR_SUCCESS);
        }));
}

LSTATUS RegDeleteValue(HKEY key, LPCWSTR valueName) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.Lock());
    OpenKey open;
    if (!registry.Resolve(key, open)) return Finish(ERROR_INVALID_HANDLE);
    if (!(open.access & KEY_SET_VALUE)) return Finish(ERROR_ACCESS_DENIED);
    const std::wstring name = valueName ? valueName : L"";
    return Finish(
        registry.Modify(StoreOf(open.root), open.root == HKEY_CURRENT_USER, [&](Store& s, bool& changed) {
            const auto it = s.keys.find(Fold(open.path));
            if (it == s.keys.end())
                return static_cast<LSTATUS>(KeyExists(s, open.path) ? ERROR_FILE_NOT_FOUND
                                                                    : ERROR_KEY_DELETED);
            auto& values = it->second.values;
            for (auto v = values.begin(); v != values.end(); ++v) {
                if (text::EqualsNoCase(v->name, name)) {
                    values.erase(v);
                    changed = true;
                    return static_cast<LSTATUS>(ERROR_SUCCESS);
                }
            }
            return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
        }));
}

LSTATUS RegDeleteKey(HKEY root, LPCWSTR subKey) {
    if (!subKey) return Finish(ERROR_INVALID_PARAMETER);
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.Lock());
    OpenKey base;
    if (!registry.Resolve(root, base)) return Finish(ERROR_INVALID_HANDLE);
    const std::wstring path = JoinKeyPath(base.path, subKey);
    if (path.empty()) return Finish(ERROR_ACCESS_DENIED);  // a root is never deleted
    const std::wstring folded = Fold(path);
    const std::string store = StoreOf(base.root);
    // Look first, so that deleting a missing key needs no write access.
    LSTATUS status = ERROR_SUCCESS;
    const auto current = registry.Load(store, status);
    if (!current) return Finish(status);
    if (!current->keys.count(folded)) return Finish(ERROR_FILE_NOT_FOUND);
    return Finish(registry.Modify(store, base.root == HKEY_CURRENT_USER, [&](Store& s, bool& changed) {
        const auto it = s.keys.find(folded);
        if (it == s.keys.end()) return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
        // As on the system, a key with sub keys stays. Its sub keys sort together right from their prefix.
        const std::wstring prefix = folded + L"\\";
        const auto child = s.keys.lower_bound(prefix);
        if (child != s.keys.end() && child->first.compare(0, prefix.size(), prefix) == 0) {
            return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
        }
        s.keys.erase(it);
        changed = true;
        return static_cast<LSTATUS>(ERROR_SUCCESS);
    }));
}
