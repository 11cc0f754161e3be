// The song search of the my-songs page, apart from any window: which songs a search text finds, the
// suggestion texts the drop-down shows and how a picked one is read back, and the song library's search
// address for a text that matched nothing. Any thread.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "lyrics/SongInfo.h"
#include "platform/base/CString.h"

// The run of '^' that separates the fields of a suggestion.
inline constexpr wchar_t kSuggestionSeparator[] = L"^^^^^";
// The path and query of the partner portal's song search page; the encoded text follows.
inline constexpr wchar_t kLibrarySearchPath[] = L"/qovi/SearchResult.aspx?pageIndex=0&key=";

// The song's singer or name contains the text (a plain, case-sensitive substring).
bool SongMatchesText(const SongInfo& song, const CString& text);
// The two-word match of the search-next button: with a space in the text, A is the part before its last
// space (trailing blanks removed) and B the part after it; the song matches when its singer holds B and
// its name A, or its singer A and its name B. False for a text without a space.
bool SongMatchesSplit(const SongInfo& song, const CString& text);
// What the search-next button finds: either match.
inline bool SongMatchesSearchNext(const SongInfo& song, const CString& text) {
    return SongMatchesText(song, text) || SongMatchesSplit(song, text);
}

// name, five '^', singer, five '^', playlist.
CString MakeSuggestion(const SongInfo& song);
struct SuggestionParts {
    CString name, singer, playlist;
};
// The playlist is the part after the last '^'; of the rest, without its trailing '^', the singer is the part
// after the last '^' and the name the part before it, again without trailing '^'.
SuggestionParts ParseSuggestion(const CString& text);

// The suggestions of every song the text finds (SongMatchesText), grouped by playlist in the order of the
// playlist rows (exact names), each group in store order. A song whose playlist has no row gives none.
std::vector<CString> BuildSuggestions(const std::map<int, std::unique_ptr<SongInfo>>& songs,
                                      const std::vector<CString>& playlistRows, const CString& text);

// The text as UTF-8 with every byte other than the unreserved characters (letters and digits of ASCII,
// '-', '_', '.', '~') written as %XX, so that it stays one query value.
CString PercentEncodeUtf8(const CString& text);
// The partner portal's search page for the text; empty while no portal is configured.
CString LibrarySearchUrl(const CString& text);
