#include "lyrics/LyricFileName.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/Logger.h"
#include "core/StringTable.h"
#include "lyrics/SongInfo.h"
#include "platform/base/TextConv.h"

namespace {

constexpr std::size_t kMaxFileNameBytes = 255;
// The longest extension ExtensionFromUrl gives.
constexpr std::size_t kMaxExtensionBytes = 8;
// "~" and eight hexadecimal digits.
constexpr std::size_t kNameMarkBytes = 9;

bool EndsWithNoCase(const CString& text, const wchar_t* tail) {
    const std::wstring_view t(tail);
    const std::wstring_view s(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    return s.size() >= t.size() && text::EqualsNoCase(s.substr(s.size() - t.size()), t);
}

bool IsAsciiAlnum(wchar_t ch) {
    return (ch >= L'0' && ch <= L'9') || (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z');
}

std::filesystem::path ToPath(const CString& text) {
    return std::filesystem::path(text.ToUtf8());
}

std::filesystem::path GetParentOf(const CString& path) {
    return ToPath(path).lexically_normal().parent_path();
}

}  // namespace

int LyricKindFromPath(const CString& path) {
    if (EndsWithNoCase(path, L"ksc")) return LYRIC_KIND_KSC;
    if (EndsWithNoCase(path, L"yxlrc")) return LYRIC_KIND_TIMED_TEXT;
    if (EndsWithNoCase(path, L"lrc")) return LYRIC_KIND_LRC;
    return LYRIC_KIND_OTHER;
}

const wchar_t* LyricKindExtension(int kind) {
    switch (kind) {
        case LYRIC_KIND_LRC:
            return L"lrc";
        case LYRIC_KIND_TIMED_TEXT:
            return L"yxlrc";
        case LYRIC_KIND_KSC:
            return L"ksc";
        default:
            return L"rar";
    }
}

namespace {

// The text with "/" and "\" made full-width and control characters dropped; nothing refused.
CString CleanComponent(const CString& text) {
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t ch = text[i];
        if (ch == L'/') {
            out.AppendChar(L'\xFF0F');
        } else if (ch == L'\\') {
            out.AppendChar(L'\xFF3C');
        } else if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) {
            continue;
        } else {
            out.AppendChar(ch);
        }
    }
    return out;
}

// A name or singer as a part of a song's file name: a part of dots alone is written in full-width dots, so
// that ".", ".." and "" name three files, none of them a folder.
CString SongNamePart(const CString& text) {
    CString out = CleanComponent(text);
    if (out == L"." || out == L"..") out.Replace(L'.', L'\xFF0E');
    return out;
}

// 32-bit FNV-1a: a short, stable mark of a name that had to be cut.
std::uint32_t NameMark(const std::string& bytes) {
    std::uint32_t hash = 2166136261u;
    for (const char byte : bytes) hash = (hash ^ static_cast<unsigned char>(byte)) * 16777619u;
    return hash;
}

// The longest start of text whose UTF-8 takes at most limit bytes; a character is never split.
CString Utf8Prefix(const CString& text, std::size_t limit) {
    std::size_t bytes = 0;
    int keep = 0;
    for (; keep < text.GetLength(); ++keep) {
        const std::size_t size = text::WideToUtf8(std::wstring_view(text.GetString() + keep, 1)).size();
        if (bytes + size > limit) break;
        bytes += size;
    }
    return text.Left(keep);
}

}  // namespace

CString MakeFileNameComponent(const CString& text) {
    CString out = CleanComponent(text);
    if (out == L"." || out == L"..") return CString();
    return out;
}

CString ExtensionFromUrl(const CString& url, const CString& fallback) {
    CString path = url;
    const int scheme = path.Find(L"://");
    if (scheme >= 0) {
        const int slash = path.Find(L'/', scheme + 3);
        path = slash >= 0 ? path.Mid(slash) : CString();
    }
    for (const wchar_t stop : {L'?', L'#'}) {
        const int at = path.Find(stop);
        if (at >= 0) path = path.Left(at);
    }
    const CString segment = path.Mid(path.ReverseFind(L'/') + 1);
    const int dot = segment.ReverseFind(L'.');
    if (dot < 0) return fallback;
    const CString ext = segment.Mid(dot + 1);
    if (ext.IsEmpty() || ext.GetLength() > 8) return fallback;
    for (int i = 0; i < ext.GetLength(); ++i) {
        if (!IsAsciiAlnum(ext[i])) return fallback;
    }
    return ext;
}

bool IsFetchableUrl(const CString& url) {
    const std::wstring lower = text::ToLower(url.GetString());
    for (const std::wstring_view scheme : {std::wstring_view(L"http://"), std::wstring_view(L"https://")}) {
        if (lower.size() > scheme.size() && lower.compare(0, scheme.size(), scheme) == 0) return true;
    }
    return false;
}

CString JoinInsideFolder(const CString& folder, const CString& component) {
    const CString name = MakeFileNameComponent(component);
    if (name.IsEmpty()) return CString();
    CString joined = folder;
    if (!joined.IsEmpty() && joined[joined.GetLength() - 1] != L'/') joined += L'/';
    joined += name;
    return IsPathInsideFolder(joined, folder) ? joined : CString();
}

CString SongQualityWord(int quality) {
    switch (quality) {
        case SONG_QUALITY_HD:
            return LoadResString(868);
        case SONG_QUALITY_SCORING:
            return LoadResString(937);
        case SONG_QUALITY_SUPER_A:
        case SONG_QUALITY_SUPER_B:
            return LoadResString(730);
        default:
            return CString();
    }
}

CString MakeSongFileName(const CString& folder, const CString& name, const CString& singer, int quality,
                         const CString& ext) {
    CString head = SongNamePart(name) + L"_" + SongNamePart(singer);
    const CString word = SongQualityWord(quality);
    const CString suffix = word.IsEmpty() ? CString() : L"(" + MakeFileNameComponent(word) + L")";
    const CString extension = MakeFileNameComponent(ext);
    const std::size_t headBytes = text::WideToUtf8(head.view()).size();
    const std::size_t suffixBytes = text::WideToUtf8(suffix.view()).size();
    const std::size_t extensionBytes = text::WideToUtf8(extension.view()).size();
    // Room in a file name for the extension (one a lyric may have in place of the song's) and the side
    // files' ".cfg" and ".tmp".
    const std::size_t maxBase =
        kMaxFileNameBytes - 4 - 1 - std::max<std::size_t>(kMaxExtensionBytes, extensionBytes);
    if (maxBase < suffixBytes + kNameMarkBytes + 1) return CString();
    if (headBytes + suffixBytes > maxBase) {
        // Cut on a character, marked with the whole head's hash so that names with one start stay apart.
        CString mark;
        mark.Format(L"~%08x", static_cast<unsigned>(NameMark(text::WideToUtf8(head.view()))));
        head = Utf8Prefix(head, maxBase - suffixBytes - kNameMarkBytes) + mark;
    }
    const CString file = head + suffix + L"." + extension;
    const CString joined = JoinInsideFolder(folder, file);
    // Inside the folder is not enough: the download, the deletion and the player all expect the file
    // directly in it.
    if (joined.IsEmpty() || GetParentOf(joined) != GetParentOf(folder + L"/x")) return CString();
    return joined;
}

bool WriteFileReplacing(const CString& path, const std::vector<BYTE>& bytes) {
    const std::string target = path.ToUtf8();
    const std::string temporary = target + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        LOG_AT(LOG_ERROR, "WriteFileReplacing cannot create %s", temporary.c_str());
        return false;
    }
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    std::error_code error;
    if (written && closed) std::filesystem::rename(temporary, target, error);
    if (!written || !closed || error) {
        LOG_AT(LOG_ERROR, "WriteFileReplacing cannot write %s", target.c_str());
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}
