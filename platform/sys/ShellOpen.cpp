/*
 * Turns a request to show something into one checked argument for xdg-open and starts that
 * program. ShellExecute translates the Windows calling forms (a plain file, iexplore, explorer
 * with options) into a target and a kind, then hands both to sys::ShellOpen. There the target
 * takes one of two paths: a web address is checked character by character, while anything else
 * must resolve to an existing file or folder and is turned into a file URI. Both paths end in the
 * same search for the opener and the same process start, and each refusal is logged with its
 * reason.
 */
#include "platform/sys/ShellOpen.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/LastError.h"
#include "platform/base/PlatformLog.h"
#include "platform/sys/FileUri.h"
#include "platform/sys/Process.h"
#include "platform/sys/Sync.h"

namespace {

using platform_log::Level;

// Only text is lowered, so prefix must be given in lower case; an upper-case letter in it would
// never match.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// The log shows what was refused, cut so that a long or hostile string cannot flood it.
std::string Shown(std::string_view target) {
    // At most 200 bytes are kept, and control bytes become '?', so a line break inside the target
    // cannot start a new log line.
    std::string shown;
    for (const char ch : target.substr(0, 200))
        shown.push_back(static_cast<unsigned char>(ch) < 0x20 ? '?' : ch);
    return shown;
}

// Returns false in every case, so a caller can log and fail in one return statement.
bool Refuse(std::string_view target, const char* reason) {
    platform_log::Write(Level::Error, "ShellOpen: refused \"%s\": %s", Shown(target).c_str(), reason);
    return false;
}

// The characters an address may carry as they are. Characters a shell reads specially ('$', ';', '\'', '!',
// the back quote, '|', '<', '>', quotes, blanks) are refused even though the opener is started without a
// shell: the opener is itself a script, and no real address needs them unencoded.
bool IsAddressCharacter(unsigned char ch) {
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) return true;
    return std::string_view("-._~:/?#[]@&()*+,=%").find(static_cast<char>(ch)) != std::string_view::npos;
}

// The address as the opener gets it (characters beyond ASCII percent-encoded as UTF-8), or nothing.
std::optional<std::string> CheckedAddress(std::string_view address) {
    const size_t schemeEnd = address.find("://");
    const std::string_view rest = address.substr(schemeEnd + 3);
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') {
        Refuse(address, "the address has no host");
        return std::nullopt;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string checked;
    for (const char ch : address) {
        const auto byte = static_cast<unsigned char>(ch);
        // Each byte of a UTF-8 sequence is encoded on its own: 0xC3 0xA9 becomes "%C3%A9", the
        // high four bits picking the first digit and the low four the second. A '%' already in the
        // address passes unchanged, so existing escapes are not encoded twice.
        if (byte >= 0x80) {
            checked.push_back('%');
            checked.push_back(kHex[byte >> 4]);
            checked.push_back(kHex[byte & 15]);
        } else if (IsAddressCharacter(byte)) {
            checked.push_back(ch);
        } else {
            Refuse(address, "the address holds a character a shell would read");
            return std::nullopt;
        }
    }
    return checked;
}

// True when text starts with a URI scheme ("javascript:", "mailto:"), which is not a path.
bool HasScheme(std::string_view text) {
    const size_t colon = text.find(':');
    // A colon at index 0 or 1 does not make a scheme, so "C:" with its single letter counts as a
    // path.
    if (colon == std::string_view::npos || colon < 2) return false;
    for (size_t i = 0; i < colon; ++i) {
        const char ch = text[i];
        const bool schemeChar =
            std::isalnum(static_cast<unsigned char>(ch)) || ch == '+' || ch == '-' || ch == '.';
        // A slash before the colon also ends the test: "docs/a:b" is a path, while "notes:1"
        // counts as a scheme and is refused by ShellOpen. A full path avoids that, since it starts
        // with a slash.
        if (!schemeChar || (i == 0 && !std::isalpha(static_cast<unsigned char>(ch)))) return false;
    }
    return true;
}

// Walks PATH from left to right and returns the first executable candidate. With "/usr/bin:bin" it
// tries /usr/bin/xdg-open and skips "bin". An unset PATH acts as an empty one and gives no result.
std::optional<std::string> FindOpener() {
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "";
    while (!folders.empty()) {
        const size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        // The remainder is advanced before the checks below, so that their continue cannot loop on
        // the same entry.
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
        // An empty or relative entry would run a program from the current folder.
        if (folder.empty() || folder.front() != '/') continue;
        std::string candidate = std::string(folder) + "/xdg-open";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// Strips blanks and tabs from both ends before converting; text made only of them gives an empty
// string, which ShellOpen refuses.
std::string Trimmed(std::wstring_view text) {
    while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\t')) text.remove_suffix(1);
    return CString(text).ToUtf8();
}

// Compares only the part after the last slash of either kind, with or without ".exe" and ignoring
// case: both "C:\\Apps\\IEXPLORE.EXE" and "iexplore" match the name iexplore.
bool IsProgram(std::wstring_view file, const wchar_t* name) {
    const size_t slash = file.find_last_of(L"\\/");
    if (slash != std::wstring_view::npos) file.remove_prefix(slash + 1);
    CString base(file);
    const CString withExe = CString(name) + L".exe";
    return base.CompareNoCase(name) == 0 || base.CompareNoCase(withExe) == 0;
}

// The result is a number carried in a handle type, to be compared and never used as a handle.
HINSTANCE ShellResult(int value) {
    return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(value));
}

}  // namespace

namespace sys {

bool ShellOpen(const CString& target, OpenKind kind, HANDLE* process) {
    // Cleared before any check, so the caller finds null after every refusal.
    if (process) *process = nullptr;
    const std::string text = target.ToUtf8();
    if (text.empty()) return Refuse(text, "nothing to open");
    // The path calls below take C strings and would stop at an embedded NUL, so the checked path
    // could differ from the full target.
    if (text.find('\0') != std::string::npos) return Refuse(text, "the target holds a NUL");

    std::string argument;
    if (StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "https://")) {
        if (kind == OpenKind::ShowInFolder) return Refuse(text, "an address has no folder");
        std::optional<std::string> address = CheckedAddress(text);
        if (!address) return false;
        argument = std::move(*address);
    } else {
        std::string path;
        // The order matters: "file:" is itself a scheme, so it has to be handled before HasScheme
        // turns the remaining ones away.
        if (StartsWithNoCase(text, "file:")) {
            std::optional<std::string> local = FileUriToPath(text);
            if (!local) return Refuse(text, "not a file of this machine");
            path = std::move(*local);
        } else if (HasScheme(text)) {
            return Refuse(text, "only http and https addresses and local files are opened");
        } else {
            path = text;
        }
        char resolved[PATH_MAX];
        // Resolving follows links and removes "." and ".." parts, so the type check and the folder
        // cut below work on the real location. It fails for a path that does not exist.
        if (!::realpath(path.c_str(), resolved)) return Refuse(text, "no such file or folder");
        path = resolved;
        struct stat info {};
        // Sockets, pipes and devices exist too, but only regular files and folders are passed on.
        if (::stat(path.c_str(), &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
            return Refuse(text, "not a file or folder");
        }
        // realpath gives an absolute path: its folder ends before the last slash, or is the root itself.
        if (kind == OpenKind::ShowInFolder) {
            // "/home/u/a.txt" is cut at index 7 to "/home/u"; for "/a.txt" the slash is at index
            // 0, so one character is kept and "/" remains.
            const size_t slash = path.rfind('/');
            path.resize(slash == 0 ? 1 : slash);
        }
        // An encoded URI keeps every byte of the name away from the opener's own parsing.
        argument = PathToFileUri(path);
    }

    const std::optional<std::string> opener = FindOpener();
    if (!opener) return Refuse(text, "xdg-open was not found on PATH");
    ProcessStart start;
    start.program = CString(*opener);
    start.arguments.push_back(CString(argument));
    HANDLE started = StartProcess(start);
    if (!started) {
        platform_log::Write(Level::Error, "ShellOpen: could not start %s (error %u)", opener->c_str(),
                            static_cast<unsigned>(GetLastError()));
        return false;
    }
    // Exactly one side ends up owning the process handle: the caller if it asked for it, otherwise
    // it is closed here. Closing it does not stop the opener.
    if (process) {
        *process = started;
    } else {
        CloseHandle(started);
    }
    return true;
}

}  // namespace sys

HINSTANCE ShellExecute(HWND, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int) {
    const std::wstring_view verb = operation ? operation : L"";
    // A null verb was turned into an empty one above, and both mean "open".
    if (!verb.empty() && CString(verb).CompareNoCase(L"open") != 0) {
        platform_log::Write(Level::Error, "ShellExecute: the verb \"%s\" is not supported",
                            CString(verb).ToUtf8().c_str());
        return ShellResult(SE_ERR_NOASSOC);
    }
    const std::wstring_view program = file ? file : L"";
    const std::wstring_view given = parameters ? parameters : L"";
    sys::OpenKind kind = sys::OpenKind::Open;
    std::string target;
    if (IsProgram(program, L"iexplore")) {
        target = Trimmed(given);
    } else if (IsProgram(program, L"explorer")) {
        // The parameters are options ("/e", "/n", "/select") each ended by a comma, then the path, perhaps
        // quoted.
        std::wstring_view rest = given;
        // Reads one option per round. "/e,/select,/home/u/a.txt" skips "/e", switches to
        // ShowInFolder at "/select", then stops at "/home/u/a.txt".
        for (;;) {
            while (!rest.empty() && rest.front() == L' ') rest.remove_prefix(1);
            if (rest.empty() || rest.front() != L'/') break;
            const size_t comma = rest.find(L',');
            const CString option(rest.substr(0, comma));
            if (option.CompareNoCase(L"/select") == 0) {
                kind = sys::OpenKind::ShowInFolder;
            } else if (option.CompareNoCase(L"/e") != 0 && option.CompareNoCase(L"/n") != 0) {
                // A Unix path also starts with a slash, so an unknown option is taken as the start
                // of the path. The rest is left uncut, which keeps commas inside the path.
                break;
            }
            rest = comma == std::wstring_view::npos ? std::wstring_view() : rest.substr(comma + 1);
        }
        while (!rest.empty() && rest.front() == L' ') rest.remove_prefix(1);
        // At least two characters are needed, so that a lone quote is not taken as both the
        // opening and the closing one.
        if (rest.size() >= 2 && rest.front() == L'"' && rest.back() == L'"')
            rest = rest.substr(1, rest.size() - 2);
        target = Trimmed(rest);
    } else {
        if (!given.empty()) {
            platform_log::Write(Level::Error, "ShellExecute: programs are not started with parameters here");
            return ShellResult(SE_ERR_ACCESSDENIED);
        }
        target = CString(program).ToUtf8();
        const std::string folder = directory ? CString(directory).ToUtf8() : std::string();
        // Only a relative path is joined to the folder: "a.txt" with "/home/u" becomes
        // "/home/u/a.txt", while an address keeps its text because HasScheme recognises it.
        if (!target.empty() && target.front() != '/' && !folder.empty() && !HasScheme(target)) {
            target = folder + "/" + target;
        }
    }
    // Callers test for a value above 32, so 33 is the smallest that reports success.
    return sys::ShellOpen(CString(target), kind) ? ShellResult(33) : ShellResult(SE_ERR_ACCESSDENIED);
}
