// The song search apart from any window: which songs a text finds in the suggestions and with search-next
// (the two-word match), the suggestion texts grouped by playlist and read back, and the text encoded into the
// library's search address.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "karaoke/SongRecord.h"
#include "karaoke/SongSearch.h"
#include "platform/base/TextConv.h"

namespace {

std::string Utf8(const CString& text) {
    return text::WideToUtf8(text.view());
}

SongInfo Song(const wchar_t* name, const wchar_t* singer, const wchar_t* list = L"L") {
    SongInfo song = MakeBlankSong();
    song.name = name;
    song.singer = singer;
    song.list = list;
    return song;
}

TEST(SongSearchTest, TheSuggestionsFindWholeTextsAndSearchNextAlsoTwoWords) {
    const SongInfo song = Song(L"Blue Moon", L"Anna Lee");
    struct Case {
        const wchar_t* text;
        bool whole;  // the suggestions' match
        bool next;   // the search-next match
    };
    const Case cases[] = {
        {L"Moon", true, true},
        {L"Anna", true, true},
        {L"moon", false, false},  // case counts
        {L"Blue Moon", true, true},
        {L"Moon Anna", false, true},  // name, then singer
        {L"Lee Blue", false, true},   // singer, then name
        {L"Blue  Lee", false, true},  // blanks before the last space are dropped from the first word
        {L"Moon Bob", false, false},
        {L"Anna Lee Blue", false,
         true},  // the last space splits: "Anna Lee" in the singer, "Blue" in the name
        {L"Blue Anna Lee", false, false},
        {L"Zed", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SongMatchesText(song, c.text), c.whole) << Utf8(c.text);
        EXPECT_EQ(SongMatchesSearchNext(song, c.text), c.next) << Utf8(c.text);
    }
}

TEST(SongSearchTest, SuggestionsComeInPlaylistRowOrderAndReadBack) {
    std::map<int, std::unique_ptr<SongInfo>> songs;
    const SongInfo stored[] = {
        Song(L"Rain B1", L"S", L"Second"), Song(L"Rain A1", L"S", L"First"),
        Song(L"Sun", L"S", L"First"),      Song(L"Rain B2", L"S", L"Second"),
        Song(L"Rain X", L"S", L"Nowhere"), Song(L"Rain A2", L"S", L"first"),
    };
    int key = 0;
    for (const SongInfo& song : stored) songs.emplace(key++, std::make_unique<SongInfo>(song));
    const std::vector<CString> rows = {L"First", L"Second"};
    std::vector<std::string> got;
    for (const CString& text : BuildSuggestions(songs, rows, L"Rain")) got.push_back(Utf8(text));
    // The rows' names compare exactly: "first" and "Nowhere" have no row.
    const std::vector<std::string> expected = {"Rain A1^^^^^S^^^^^First", "Rain B1^^^^^S^^^^^Second",
                                               "Rain B2^^^^^S^^^^^Second"};
    EXPECT_EQ(got, expected);

    struct Case {
        const wchar_t* text;
        const wchar_t *name, *singer, *playlist;
    };
    const Case cases[] = {
        {L"Rain A1^^^^^S^^^^^First", L"Rain A1", L"S", L"First"},
        {L"a^b^^^c", L"a", L"b", L"c"},
        {L"^^^^^^^^^^L", L"", L"", L"L"},
        {L"only", L"", L"", L"only"},
    };
    for (const Case& c : cases) {
        const SuggestionParts parts = ParseSuggestion(c.text);
        EXPECT_EQ(parts.name, CString(c.name)) << Utf8(c.text);
        EXPECT_EQ(parts.singer, CString(c.singer)) << Utf8(c.text);
        EXPECT_EQ(parts.playlist, CString(c.playlist)) << Utf8(c.text);
    }
}

TEST(SongSearchTest, TheLibrarySearchTextIsOneEncodedQueryValue) {
    struct Case {
        const wchar_t* text;
        const char* encoded;
    };
    const Case cases[] = {
        {L"a&b c", "a%26b%20c"},
        {L"AZaz09-_.~", "AZaz09-_.~"},
        {L"\x6708\x4EAE", "%E6%9C%88%E4%BA%AE"},  // 月亮 as UTF-8
        {L"x/../y?z=1#f%", "x%2F..%2Fy%3Fz%3D1%23f%25"},
        {L"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8(PercentEncodeUtf8(c.text)), c.encoded) << Utf8(c.text);
}

}  // namespace
