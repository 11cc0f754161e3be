// Reading skin files: defaults for missing files, sections and keys, colour triples, and the two anchor
// codes.
#include <gtest/gtest.h>

#include "platform/base/TextConv.h"
#include "skin/SkinFile.h"
#include "tests/common/TestSupport.h"

using namespace testing_support;

namespace {

class SkinFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ini = (m_dir / "skin.ini").wstring();
        WriteFileBytes(m_dir / "skin.ini",
                       "[Colours]\n"
                       "Red=255 0 0\n"
                       "TwoBlanks=255  128 64\n"
                       "Wide=511 256 -1\n"
                       "Empty=\n"
                       "[BTN]\n"
                       "x=12\n"
                       "Align=rb\n");
    }
    TempDir m_dir;
    std::wstring m_ini;
};

TEST_F(SkinFileTest, ColourTriples) {
    struct Case {
        const wchar_t* key;
        COLORREF expected;
    };
    const COLORREF fallback = RGB(1, 2, 3);
    const Case cases[] = {
        {L"Red", RGB(255, 0, 0)},
        {L"TwoBlanks", RGB(255, 0, 128)},  // the empty middle number reads 0; the last is not read
        {L"Wide", RGB(255, 0, 255)},       // each number's low eight bits
        {L"Empty", fallback},
        {L"Missing", fallback},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkinReadColor(L"Colours", c.key, m_ini.c_str(), fallback), c.expected)
            << text::WideToUtf8(c.key);
}

TEST_F(SkinFileTest, MissingFileSectionOrKeyGivesTheDefault) {
    const std::wstring missing = (m_dir / "none.ini").wstring();
    EXPECT_EQ(SkinReadInt(m_ini.c_str(), L"BTN", L"x", 0), 12);
    EXPECT_EQ(SkinReadInt(m_ini.c_str(), L"BTN", L"y", 7), 7);
    EXPECT_EQ(SkinReadInt(m_ini.c_str(), L"NoSection", L"x", 5), 5);
    EXPECT_EQ(SkinReadInt(missing.c_str(), L"BTN", L"x", 3), 3);
    EXPECT_EQ(SkinReadString(missing.c_str(), L"BTN", L"Align"), CString());
    EXPECT_EQ(SkinReadColor(L"Colours", L"Red", missing.c_str(), 42), 42u);
}

TEST(SkinAlignTest, ButtonAnchors) {
    struct Case {
        const wchar_t* text;
        int code;
    };
    const Case cases[] = {{L"LT", 17}, {L"rb", 68}, {L"Rt", 20}, {L"LC", 33}, {L"LB", 65}, {L"CB", 66},
                          {L"CT", 18}, {L"CC", 34}, {L"RC", 36}, {L"", 17},   {L"XY", 17}, {L"RBX", 17}};
    for (const Case& c : cases) EXPECT_EQ(ParseButtonAlign(c.text), c.code) << text::WideToUtf8(c.text);
}

TEST(SkinAlignTest, LayoutFlags) {
    struct Case {
        const wchar_t* text;
        int flags;
    };
    const Case cases[] = {{L"LT", 17},  {L"RB", 68}, {L"LTA", 785}, {L"lbx", 321}, {L" RTY ", 532},
                          {L"LTZ", 17}, {L"", 0},    {L"R", 4},     {L"CC", 34},   {L"QQ", 17}};
    for (const Case& c : cases) EXPECT_EQ(ParseLayoutAlign(c.text), c.flags) << text::WideToUtf8(c.text);
}

}  // namespace
