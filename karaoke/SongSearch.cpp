#include "karaoke/SongSearch.h"

#include <string>

#include "core/TextFunctions.h"
#include "online/ServiceSettings.h"
#include "platform/base/TextConv.h"

bool SongMatchesText(const SongInfo& song, const CString& text) {
    return song.singer.Find(text) >= 0 || song.name.Find(text) >= 0;
}

bool SongMatchesSplit(const SongInfo& song, const CString& text) {
    const int space = text.ReverseFind(L' ');
    if (space < 0) return false;
    CString a = text.Left(space);
    a.TrimRight();
    const CString b = text.Mid(space + 1);
    return (song.singer.Find(b) >= 0 && song.name.Find(a) >= 0) ||
           (song.singer.Find(a) >= 0 && song.name.Find(b) >= 0);
}

CString MakeSuggestion(const SongInfo& song) {
    return song.name + kSuggestionSeparator + song.singer + kSuggestionSeparator + song.list;
}

SuggestionParts ParseSuggestion(const CString& text) {
    const CaretFields fields = SplitCaretFields(text);
    return SuggestionParts{fields.first, fields.second, fields.third};
}

std::vector<CString> BuildSuggestions(const std::map<int, std::unique_ptr<SongInfo>>& songs,
                                      const std::vector<CString>& playlistRows, const CString& text) {
    std::vector<std::vector<CString>> groups(playlistRows.size());
    for (const auto& [key, song] : songs) {
        if (!SongMatchesText(*song, text)) continue;
        for (std::size_t row = 0; row < playlistRows.size(); ++row) {
            if (playlistRows[row] != song->list) continue;
            groups[row].push_back(MakeSuggestion(*song));
            break;
        }
    }
    std::vector<CString> suggestions;
    for (const std::vector<CString>& group : groups)
        suggestions.insert(suggestions.end(), group.begin(), group.end());
    return suggestions;
}

CString PercentEncodeUtf8(const CString& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::string bytes = text::WideToUtf8(text.view());
    std::wstring encoded;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.' ||
                                byte == '~';
        if (unreserved) {
            encoded += static_cast<wchar_t>(byte);
        } else {
            encoded += L'%';
            encoded += static_cast<wchar_t>(kHex[byte >> 4]);
            encoded += static_cast<wchar_t>(kHex[byte & 0x0F]);
        }
    }
    return CString(encoded.c_str());
}

CString LibrarySearchUrl(const CString& text) {
    const CString page = GetServiceUrl(ServiceServer::PartnerPortal, kLibrarySearchPath);
    if (page.IsEmpty()) return CString();
    return page + PercentEncodeUtf8(text);
}
