// Sizes in bytes as people read them: the unit boundaries, three significant digits cut (never rounded up),
// and a buffer too small for the text.
#include "platform/base/ByteSizeText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ByteSizeTextTest, ThreeSignificantDigitsCutNotRounded) {
    constexpr LONGLONG KB = 1024;
    constexpr LONGLONG MB = KB * KB;
    constexpr LONGLONG GB = MB * KB;
    const struct {
        LONGLONG bytes;
        const wchar_t* text;
    } cases[] = {
        {0, L"0 bytes"},
        {532, L"532 bytes"},
        {1023, L"1023 bytes"},
        {1024, L"1.00 KB"},
        {1536, L"1.50 KB"},
        {2047, L"1.99 KB"},  // 1.999: cut, not rounded to 2.00
        {10 * KB - 1, L"9.99 KB"},
        {10 * KB, L"10.0 KB"},
        {100 * KB - 1, L"99.9 KB"},
        {100 * KB, L"100 KB"},
        {1000 * KB - 1, L"999 KB"},
        {1000 * KB, L"0.97 MB"},
        {MB, L"1.00 MB"},
        {3 * MB + MB / 2, L"3.50 MB"},
        {123 * MB, L"123 MB"},
        {GB + GB / 4, L"1.25 GB"},
        {5000 * GB, L"4.88 TB"},
        {0x7FFFFFFFFFFFFFFFLL, L"7.99 EB"},
        {-5, L"-5 bytes"},
    };
    for (const auto& c : cases) {
        wchar_t buffer[32] = {};
        EXPECT_EQ(StrFormatByteSize(c.bytes, buffer, 32), buffer);
        EXPECT_EQ(std::wstring(buffer), c.text) << c.bytes;
    }
}

TEST(ByteSizeTextTest, TheTextIsCutToTheBuffer) {
    wchar_t buffer[5] = {L'x', L'x', L'x', L'x', L'x'};
    EXPECT_EQ(StrFormatByteSize(1536, buffer, 5), buffer);
    EXPECT_EQ(std::wstring(buffer), L"1.50");
    EXPECT_EQ(StrFormatByteSize(1536, buffer, 0), nullptr);
    EXPECT_EQ(StrFormatByteSize(1536, nullptr, 5), nullptr);
}

}  // namespace
