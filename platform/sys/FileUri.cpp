#include "platform/sys/FileUri.h"

#include <unistd.h>

#include <climits>

namespace sys {

namespace {

int HexValue(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char ch = text[i];
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        if (ch != prefix[i]) return false;
    }
    return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

std::optional<std::string> PercentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded.push_back(text[i]);
            continue;
        }
        // Both digits must be present: "%4" has size 2 and is refused, "%41" has size 3 and gives
        // 4 * 16 + 1 = 65, 'A'.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        const char byte = static_cast<char>(high * 16 + low);
        // A NUL would end the path early in C calls, which would then reach another file than the
        // text names.
        if (byte == '\0') return std::nullopt;
        decoded.push_back(byte);
        i += 2;
    }
    return decoded;
}

}  // namespace

std::string ThisHostName() {
    // The zeroed last byte is never offered to gethostname, so even a cut name stays terminated.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::optional<std::string> FileUriToPath(std::string_view uri) {
    constexpr std::string_view kScheme = "file://";
    if (!StartsWithNoCase(uri, kScheme)) return std::nullopt;
    std::string_view rest = uri.substr(kScheme.size());
    const size_t slash = rest.find('/');
    // Without a slash there is no path; with one, the result starts with '/' and is absolute.
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !EqualsNoCase(host, "localhost") && !EqualsNoCase(host, ThisHostName()))
        return std::nullopt;
    std::string_view path = rest.substr(slash);
    // A query or fragment has no meaning for a local file; a '#' or '?' in a name arrives encoded.
    if (path.find_first_of("?#") != std::string_view::npos) return std::nullopt;
    return PercentDecode(path);
}

std::string PathToFileUri(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char ch : path) {
        // Unsigned, so that bytes from 0x80 up shift to a valid index: 0xC3 gives "%C3".
        const auto byte = static_cast<unsigned char>(ch);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                           byte == '~' || byte == '/';
        if (plain) {
            uri.push_back(ch);
        } else {
            uri.push_back('%');
            uri.push_back(kHex[byte >> 4]);
            uri.push_back(kHex[byte & 15]);
        }
    }
    return uri;
}

}  // namespace sys
