#include "core/TextFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> Pieces(const CStringArray& list) {
    std::vector<std::wstring> out;
    for (const CString& s : list) out.push_back(s.str());
    return out;
}

}  // namespace

TEST(TextFunctionsTest, SplitStringKeepsEmptyPiecesAndNeverSplitsAtTheFirstCharacter) {
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> pieces;
    };
    const Case cases[] = {
        {L"a,,b", {L"a", L"", L"b"}},
        {L"a,", {L"a", L""}},
        {L",a", {L",a"}},
        {L",,", {L",", L""}},
        {L"x", {L"x"}},
        {L"", {}},
        {L"1,22,333", {L"1", L"22", L"333"}},
    };
    for (const Case& c : cases) {
        CStringArray list;
        list.Add(L"kept");  // pieces are appended after what the list holds
        const int count = SplitString(c.text, L',', list);
        std::vector<std::wstring> expected{L"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(count, static_cast<int>(expected.size())) << c.text;
        EXPECT_EQ(Pieces(list), expected) << c.text;
    }
}

TEST(TextFunctionsTest, CutTextByWidthCountsDisplayWidths) {
    struct Case {
        const wchar_t* text;
        int limit;
        const wchar_t* cut;
        const wchar_t* withEllipsis;
    };
    const Case cases[] = {
        {L"ab\u4E2D\u6587", 4, L"ab\u4E2D", L"ab\u4E2D..."},
        {L"ab\u4E2D\u6587", 5, L"ab\u4E2D", L"ab\u4E2D..."},
        {L"ab\u4E2D\u6587", 6, L"ab\u4E2D\u6587", L"ab\u4E2D\u6587"},
        {L"          ", 0, L"          ", L"          "},            // blanks cost nothing
        {L"\uFF0C\u3002\u201Dx", 3, L"\uFF0C", L"\uFF0C..."},        // full-width signs count 2
        {L"\u3042\u00E9a", 0, L"\u3042\u00E9", L"\u3042\u00E9..."},  // other characters count 0
        {L"abc", 0, L"", L"..."},
        {L"", 3, L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CutTextByWidth(c.text, c.limit).str(), c.cut) << c.text << " / " << c.limit;
        EXPECT_EQ(CutTextByWidthEllipsis(c.text, c.limit).str(), c.withEllipsis)
            << c.text << " / " << c.limit;
    }
}

TEST(TextFunctionsTest, Utf8ToCStringDecodesEverySequenceLength) {
    struct Case {
        std::string bytes;
        int count;
        std::wstring text;
    };
    const Case cases[] = {
        {"A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z", 11, L"A\u00E9\u4E2D\U0001F600z"},
        {"abcdef", 3, L"abc"},                 // only count bytes are read
        {std::string("ab\0cd", 5), 5, L"ab"},  // a zero byte ends the text
        {"\xFFx", 2, L"\uFFFDx"},              // a byte that starts nothing
        {"abc", 0, L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToCString(c.bytes.data(), c.count).str(), c.text) << c.bytes;
    }
    EXPECT_TRUE(Utf8ToCString(nullptr, 5).IsEmpty());

    // A sequence cut by the end of the input gives replacement characters, not a character made up of zeros.
    const std::wstring cut = Utf8ToCString("ok\xE4\xB8", 4).str();
    EXPECT_EQ(cut.substr(0, 3), L"ok\uFFFD");
    EXPECT_EQ(cut.find_first_not_of(L'\uFFFD', 2), std::wstring::npos);
}

TEST(TextFunctionsTest, CStringEqualsAnsiComparesDecodedText) {
    EXPECT_TRUE(CStringEqualsAnsi(L"\u4E2D\u6587 ok", "\xE4\xB8\xAD\xE6\x96\x87 ok"));
    EXPECT_FALSE(CStringEqualsAnsi(L"\u4E2D\u6587", "\xE4\xB8\xAD"));
    EXPECT_FALSE(CStringEqualsAnsi(L"Abc", "abc"));
    EXPECT_TRUE(CStringEqualsAnsi(L"", nullptr));
}

TEST(TextFunctionsTest, FormatPlayTimeShowsHoursFromOneHourAndNothingBelowZero) {
    const struct {
        double seconds;
        const wchar_t* text;
    } cases[] = {
        {0.0, L"00:00"},
        {59.999, L"00:59"},
        {60.0, L"01:00"},
        {3599.5, L"59:59"},
        {3600.0, L"01:00:00"},
        {3725.9, L"01:02:05"},
        {36000.0 * 3 + 59, L"30:00:59"},
        {-3.0, L"00:00"},
        {NAN, L"00:00"},
        {1e12, L"596523:14:07"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatPlayTime(c.seconds), CString(c.text)) << c.seconds;
}
