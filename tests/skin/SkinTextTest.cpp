// The skin's text helpers: folder and file-name parts of paths of any length, and tokens split only at whole
// characters.
#include <gtest/gtest.h>

#include <string>

#include "skin/SkinText.h"

namespace {

TEST(SkinTextTest, FolderAndFileNameParts) {
    struct Case {
        const wchar_t* path;
        const wchar_t* folder;
        const wchar_t* titleWithExt;
        const wchar_t* title;
    };
    const Case cases[] = {
        {L"/skin/GeneralRes\\skin.ini", L"/skin/GeneralRes\\", L"skin.ini", L"skin"},
        {L"C:\\a/b\\c.d.bmp", L"C:\\a/b\\", L"c.d.bmp", L"c"},
        {L"plain.bmp", L"", L"plain.bmp", L"plain"},
        {L"folder/", L"folder/", L"", L""},
        {L"", L"", L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFileFolder(c.path), CString(c.folder)) << c.path;
        EXPECT_EQ(GetFileTitlePart(c.path, TRUE), CString(c.titleWithExt)) << c.path;
        EXPECT_EQ(GetFileTitlePart(c.path, FALSE), CString(c.title)) << c.path;
    }
}

TEST(SkinTextTest, PathsLongerThanAFixedBufferAreTakenWhole) {
    const std::wstring folder = L"/" + std::wstring(600, L'f') + L"/";
    const std::wstring path = folder + std::wstring(300, L'n') + L".bmp";
    EXPECT_EQ(GetFileFolder(path.c_str()), CString(folder.c_str()));
    EXPECT_EQ(GetFileTitlePart(path.c_str(), FALSE).GetLength(), 300);
}

std::vector<std::string> Tokens(const char* text, int count, const char* delimiters = " \t\n") {
    std::vector<std::string> out;
    std::string token;
    const char* position = text;
    for (int i = 0; i < count; ++i) {
        position = NextToken(position, token, delimiters);
        out.push_back(token);
    }
    return out;
}

TEST(SkinTextTest, TokensSplitAtEachDelimiter) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Tokens("255 128 64", 3), (V{"255", "128", "64"}));
    // Two blanks in a row give an empty token.
    EXPECT_EQ(Tokens("255  128 64", 3), (V{"255", "", "128"}));
    EXPECT_EQ(Tokens("1\t2\n3", 3), (V{"1", "2", "3"}));
    // Past the end every call gives an empty token and stays at the terminating zero.
    EXPECT_EQ(Tokens("7", 3), (V{"7", "", ""}));
}

TEST(SkinTextTest, DelimitersMatchWholeCharactersOnly) {
    using V = std::vector<std::string>;
    // "＠" (EF BC A0) and the delimiter "，" (EF BC 8C) share their leading bytes; only the whole character
    // ends a token, and no byte of a longer character is taken for an ASCII delimiter.
    EXPECT_EQ(Tokens("a＠b，c", 2, "，"), (V{"a＠b", "c"}));
    EXPECT_EQ(Tokens("红 绿", 2), (V{"红", "绿"}));
    // A byte that starts no character passes through unchanged.
    EXPECT_EQ(Tokens("\xB5x y", 2), (V{"\xB5x", "y"}));
}

TEST(SkinTextTest, LongTokensAreKeptWhole) {
    const std::string big(5000, '9');
    std::string token;
    const std::string text = big + " 1";
    const char* rest = NextToken(text.c_str(), token);
    EXPECT_EQ(token, big);
    EXPECT_STREQ(rest, "1");
}

TEST(SkinTextTest, CharactersRoundTrip) {
    for (int ch : {0x41, 0xE9, 0x7EA2, 0x1F600}) {
        char buffer[8] = {};
        char* write = buffer;
        const int length = PutChar(&write, ch);
        EXPECT_EQ(write - buffer, length) << ch;
        const char* read = buffer;
        EXPECT_EQ(NextChar(&read), ch) << ch;
        EXPECT_EQ(read, write) << ch;
    }
    const char* end = "";
    EXPECT_EQ(NextChar(&end), 0);
}

TEST(SkinTextTest, TrimCopyRemovesBlanksTabsAndLineFeeds) {
    std::string out;
    TrimCopy(" \t x y \n", out);
    EXPECT_EQ(out, "x y");
    TrimCopy(" \t\n", out);
    EXPECT_EQ(out, "");
}

}  // namespace
