#include "login/SavedAccounts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "core/Logger.h"
#include "core/Paths.h"
#include "platform/base/TextConv.h"

namespace {

constexpr std::uint32_t kScrambleSeed = 0x5A17C3E9u;
constexpr wchar_t kScrambleKey[] = L"VexaStudio.SavedAccounts.v01";
constexpr wchar_t kMarker[] = L"VexaAccounts1";
static_assert(sizeof(kScrambleKey) / sizeof(wchar_t) == 29, "the key text has 28 characters");
static_assert(sizeof(kMarker) / sizeof(wchar_t) == kAccountsMarkerUnits, "the marker has 13 characters");

std::uint16_t ScrambleUnit() {
    return static_cast<std::uint16_t>(AccountsScrambleValue() & 0xFFFFu);
}

void PutUnit(std::string& out, std::uint16_t unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
}

std::uint16_t GetUnit(std::string_view bytes, std::size_t index) {
    const auto low = static_cast<unsigned char>(bytes[2 * index]);
    const auto high = static_cast<unsigned char>(bytes[2 * index + 1]);
    return static_cast<std::uint16_t>(low | (high << 8));
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::uint32_t AccountsScrambleValue() {
    std::uint32_t value = kScrambleSeed;
    for (const wchar_t* p = kScrambleKey; *p; ++p) value ^= static_cast<std::uint32_t>(*p) | 0x80u;
    return value;
}

const wchar_t* AccountsFileMarker() {
    return kMarker;
}

CString GetSavedAccountsPath() {
    return GetRootPath() + L"Users/DeFault/Information.dat";
}

std::string EncodeSavedAccounts(const CString& records) {
    const std::u16string units = text::WideToUtf16(records.view());
    const std::uint16_t v = ScrambleUnit();
    const auto l = static_cast<std::uint16_t>(units.size() & 0xFFFFu);
    std::string out;
    out.reserve(2 * units.size() + kAccountsMarkerBytes);
    for (char16_t u : units) PutUnit(out, static_cast<std::uint16_t>(u ^ v ^ l));
    for (int i = 0; i < kAccountsMarkerUnits; ++i) PutUnit(out, static_cast<std::uint16_t>(kMarker[i] ^ v));
    return out;
}

bool DecodeSavedAccounts(std::string_view bytes, CString& records) {
    records.Empty();
    if (bytes.size() < kAccountsMarkerBytes || bytes.size() % 2 != 0) return false;
    const std::uint16_t v = ScrambleUnit();
    const std::size_t n = (bytes.size() - kAccountsMarkerBytes) / 2;
    for (int i = 0; i < kAccountsMarkerUnits; ++i) {
        if (static_cast<std::uint16_t>(GetUnit(bytes, n + i) ^ v) != static_cast<std::uint16_t>(kMarker[i]))
            return false;
    }
    const auto l = static_cast<std::uint16_t>(n & 0xFFFFu);
    std::u16string units;
    units.reserve(n);
    for (std::size_t i = 0; i < n; ++i) units.push_back(static_cast<char16_t>(GetUnit(bytes, i) ^ v ^ l));
    records = CString(text::Utf16ToWide(units));
    return true;
}

CString ReadSavedAccounts(const CString& path) {
    const std::string file = path.ToUtf8();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return CString();
    CString records;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return records;
    }
    // Another user's file, or one others may read or replace, is not ours to trust.
    if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        WriteLog(LOG_WARNING, "Saved accounts %s ignored: not private to this user (mode %03o).",
                 file.c_str(), static_cast<unsigned>(st.st_mode & 0777));
        ::close(fd);
        return records;
    }
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    DecodeSavedAccounts(bytes, records);
    return records;
}

bool WriteSavedAccounts(const CString& path, const CString& records) {
    const CString folder = GetParentFolder(path);
    if (!folder.IsEmpty() && !CreateFolderTree(folder)) return false;
    const std::string file = path.ToUtf8();
    std::string temp = file + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        WriteLog(LOG_ERROR, "Saved accounts %s: no temporary file (%s).", file.c_str(), std::strerror(errno));
        return false;
    }
    ::fchmod(fd, 0600);
    const bool written = WriteAll(fd, EncodeSavedAccounts(records)) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temp.c_str(), file.c_str()) != 0) {
        WriteLog(LOG_ERROR, "Saved accounts %s could not be written (%s).", file.c_str(),
                 std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool IsStorableAccountName(const CString& user) {
    if (user.IsEmpty()) return false;
    return user.view().find_first_of(L",|;") == std::wstring_view::npos;
}

std::vector<SavedAccount> ParseAccountRecords(const CString& text) {
    std::vector<SavedAccount> out;
    const std::wstring_view all = text.view();
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = all.find(L';', start);
        if (end == std::wstring_view::npos) break;
        const std::wstring_view record = all.substr(start, end - start);
        start = end + 1;
        const std::size_t bar = record.find(L'|');
        if (bar == std::wstring_view::npos) break;
        const std::wstring flags(record.substr(bar + 1));
        int remember = 0;
        int autoLogin = 0;
        if (std::swscanf(flags.c_str(), L"%d,%d", &remember, &autoLogin) != 2) break;
        const std::wstring_view head = record.substr(0, bar);
        const std::size_t comma = head.find(L',');
        if (comma == std::wstring_view::npos) break;
        SavedAccount account;
        account.user = CString(head.substr(0, comma));
        account.password = CString(head.substr(comma + 1));
        account.remember = remember;
        account.autoLogin = autoLogin;
        out.push_back(account);
    }
    return out;
}

CString FormatAccountRecord(const SavedAccount& account) {
    CString record;
    record.Format(L"%s,%s|%d,%d;", account.user.GetString(), account.password.GetString(), account.remember,
                  account.autoLogin);
    return record;
}

CString BuildAccountsText(const std::vector<SavedAccount>& saved, const SavedAccount& current) {
    CString others;
    bool matched = false;
    for (const SavedAccount& account : saved) {
        if (!matched && account.user == current.user) {
            matched = true;
            continue;
        }
        others += FormatAccountRecord(account);
    }
    return FormatAccountRecord(current) + others;
}

const SavedAccount* FindSavedAccount(const std::vector<SavedAccount>& saved, const CString& name) {
    for (const SavedAccount& account : saved) {
        if (text::EqualsNoCase(account.user.view(), name.view())) return &account;
    }
    return nullptr;
}
