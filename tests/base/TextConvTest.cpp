#include "platform/base/TextConv.h"

#include <gtest/gtest.h>

namespace {

TEST(TextConv, Utf8DecodesEverySequenceLength) {
    struct Case {
        const char* name;
        std::string utf8;
        std::wstring wide;
    };
    const Case cases[] = {
        {"ascii", "abc", L"abc"},
        {"two bytes", "\xC3\xA9", L"\u00e9"},
        {"three bytes", "\xE4\xB8\xAD", L"\u4e2d"},
        {"four bytes", "\xF0\x9F\x8E\xA4", L"\U0001F3A4"},
        {"lone continuation", "a\x80z", L"a\ufffdz"},
        {"overlong", "\xC0\xAF", L"\ufffd\ufffd"},
        {"surrogate encoded", "\xED\xA0\x80", L"\ufffd\ufffd\ufffd"},
        {"truncated", "\xE4\xB8", L"\ufffd\ufffd"},
    };
    for (const auto& tc : cases) {
        EXPECT_EQ(text::Utf8ToWide(tc.utf8), tc.wide) << tc.name;
    }
    EXPECT_EQ(text::WideToUtf8(L"\U0001F3A4\u4e2d"), "\xF0\x9F\x8E\xA4\xE4\xB8\xAD");
    EXPECT_TRUE(text::IsValidUtf8("\xF0\x9F\x8E\xA4"));
    EXPECT_FALSE(text::IsValidUtf8("\xC0\xAF"));
}

TEST(TextConv, Utf16RoundTripsWithSurrogatesAndRejectsUnpaired) {
    const std::wstring wide = L"a\u4e2d\U0001F3A4";
    const std::u16string u16 = text::WideToUtf16(wide);
    EXPECT_EQ(u16.size(), 4u);
    EXPECT_EQ(text::Utf16ToWide(u16), wide);
    EXPECT_EQ(text::Utf16ToWide(u"\xD800x"), L"\ufffdx");

    std::string bytes;
    text::AppendWideAsUtf16LE(L"A\u4e2d", bytes);
    EXPECT_EQ(bytes, std::string("A\0\x2d\x4e", 4));
    EXPECT_EQ(text::Utf16LEBytesToWide(bytes.data(), bytes.size()), L"A\u4e2d");
    EXPECT_EQ(text::Utf16BEBytesToWide("\x4e\x2d\x00", 3), L"\u4e2d");
}

TEST(TextConv, GbkRoundTrip) {
    const std::string gbk = "\xD6\xD0\xCE\xC4";  // "中文"
    EXPECT_EQ(text::GbkToWide(gbk), L"\u4e2d\u6587");
    EXPECT_EQ(text::WideToGbk(L"\u4e2d\u6587"), gbk);
    EXPECT_EQ(text::MultiByteToWide(CP_GBK, gbk), L"\u4e2d\u6587");
    EXPECT_EQ(text::WideToGbk(L"a\U0001F3A4b"), "a?b");
}

TEST(TextConv, CaseInsensitiveComparison) {
    EXPECT_TRUE(text::EqualsNoCase(L"SkinFile", L"skinfile"));
    EXPECT_FALSE(text::EqualsNoCase(L"Skin", L"Skins"));
    EXPECT_LT(text::CompareNoCase(L"a", L"B"), 0);
}

}  // namespace
