// The song texts' cut to the window's 63-unit buffers.
#include <gtest/gtest.h>

#include <string>

#include "desklyrics/SongText.h"

using desklyrics::CutToUtf16Units;

TEST(DeskLyricSongText, CutsAtACharacterBoundaryCountingUtf16Units) {
    const std::wstring ascii63(63, L'a');
    const std::wstring pair = L"\U0001F3A4";  // two UTF-16 units
    struct Case {
        const char* name;
        std::wstring text;
        std::wstring expected;
    } cases[] = {
        {"short", L"歌名", L"歌名"},
        {"exactly 63", ascii63, ascii63},
        {"64 cut to 63", ascii63 + L"b", ascii63},
        {"pair would straddle the end", std::wstring(62, L'a') + pair, std::wstring(62, L'a')},
        {"pair ends exactly at 63", std::wstring(61, L'a') + pair + L"z", std::wstring(61, L'a') + pair},
        {"pairs only", std::wstring(40, pair[0]), std::wstring(31, pair[0])},
        {"empty", L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(CutToUtf16Units(c.text.c_str()), c.expected) << c.name;
    EXPECT_EQ(CutToUtf16Units(nullptr), L"");
}
