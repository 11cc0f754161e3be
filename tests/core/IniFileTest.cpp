#include "core/IniFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "platform/sys/Clock.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::AppFolder;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFileBytes(m_path,
                       "[Numbers]\n"
                       "negative=-5\n"
                       "seven=7\n"
                       "zero=0\n"
                       "trailing=12abc\n"
                       "letters=abc\n"
                       "empty=\n"
                       "plus=+42\n"
                       "huge=99999999999999999999\n"
                       "hugeNegative=-99999999999999999999\n"
                       "wide=70000\n"
                       "[Three]\n"
                       "first=one\n"
                       "second=\n"
                       "third=three\n");
        m_ini.SetPath(CString(m_path.string().c_str()));
    }
    void TearDown() override {
        CLogger::Release();
        sys::Clock::SetReal();
    }

    TempDir m_temp;
    fs::path m_path = m_temp / "settings.ini";
    CIniFile m_ini;
};

TEST_F(IniFileTest, IntegersParseTheLeadingNumber) {
    const struct {
        const wchar_t* key;
        int value;      // ReadInt; missing and empty read 0
        int orDefault;  // ReadIntDefault with default 99
        int flag;       // ReadBool with default 5
    } cases[] = {
        {L"negative", -5, -5, 0},
        {L"seven", 7, 7, 1},
        {L"zero", 0, 0, 0},
        {L"trailing", 12, 12, 1},
        {L"letters", 0, 0, 0},
        {L"empty", 0, 99, 5},
        {L"missing", 0, 99, 5},
        {L"plus", 42, 42, 1},
        {L"huge", INT_MAX, INT_MAX, 1},
        {L"hugeNegative", INT_MIN, INT_MIN, 0},
    };
    for (const auto& c : cases) {
        const std::string name = CString(c.key).ToUtf8();
        int value = -1;
        m_ini.ReadInt(L"Numbers", c.key, value);
        EXPECT_EQ(value, c.value) << name;
        int orDefault = -1;
        m_ini.ReadIntDefault(L"Numbers", c.key, orDefault, 99);
        EXPECT_EQ(orDefault, c.orDefault) << name;
        int returned = -1;
        EXPECT_EQ(m_ini.ReadIntOr(L"Numbers", c.key, returned, 99), c.orDefault) << name;
        EXPECT_EQ(returned, c.orDefault) << name;
        int flag = -1;
        m_ini.ReadBool(L"Numbers", c.key, flag, 5);
        EXPECT_EQ(flag, c.flag) << name;
    }
    short cut = 0;
    m_ini.ReadShort(L"Numbers", L"wide", cut);
    EXPECT_EQ(cut, static_cast<short>(70000));
}

TEST_F(IniFileTest, EmptyValueReadsAsMissing) {
    CString text = L"stale";
    EXPECT_FALSE(m_ini.ReadString(L"Numbers", L"empty", text));
    EXPECT_TRUE(text.IsEmpty()) << "the out text is emptied first";
    EXPECT_FALSE(m_ini.ReadString(L"Numbers", L"missing", text));
    EXPECT_FALSE(m_ini.ReadString(L"NoSection", L"seven", text));
    EXPECT_TRUE(m_ini.ReadString(L"Numbers", L"seven", text));
    EXPECT_EQ(text, CString(L"7"));

    CIniFile absent(CString((m_temp / "absent.ini").string().c_str()));
    int value = -1;
    absent.ReadIntDefault(L"Numbers", L"seven", value, 3);
    EXPECT_EQ(value, 3);
}

TEST_F(IniFileTest, SectionKeysAndNonEmptyValues) {
    std::vector<CString> keys;
    m_ini.ReadSectionKeys(L"Three", keys);
    EXPECT_EQ(keys, (std::vector<CString>{L"first", L"second", L"third"}));

    std::vector<CString> values = {L"kept"};
    m_ini.ReadSectionValues(L"Three", values);
    EXPECT_EQ(values, (std::vector<CString>{L"kept", L"one", L"three"})) << "appended, the empty one skipped";

    std::vector<CString> none;
    m_ini.ReadSectionValues(L"Missing", none);
    EXPECT_TRUE(none.empty());
}

TEST_F(IniFileTest, WritesRoundTrip) {
    const CIniFile fresh(CString((m_temp / "new.ini").string().c_str()));
    EXPECT_TRUE(fresh.WriteString(L"General", L"Name", L"中文 name"));
    EXPECT_TRUE(fresh.WriteInt(L"General", L"Count", -17));
    EXPECT_TRUE(fresh.WriteBool(L"General", L"On", 5));
    EXPECT_TRUE(fresh.WriteBool(L"General", L"Off", 0));

    CString text;
    EXPECT_TRUE(fresh.ReadString(L"general", L"name", text)) << "names compare without case";
    EXPECT_EQ(text, CString(L"中文 name"));
    int value = 0;
    fresh.ReadInt(L"General", L"Count", value);
    EXPECT_EQ(value, -17);
    EXPECT_TRUE(fresh.ReadString(L"General", L"On", text));
    EXPECT_EQ(text, CString(L"1"));
    EXPECT_TRUE(fresh.ReadString(L"General", L"Off", text));
    EXPECT_EQ(text, CString(L"0"));
}

TEST_F(IniFileTest, WriteIntoMissingFolderFailsWithAnErrorLine) {
    AppFolder app;
    SYSTEMTIME day;
    day.wYear = 2024;
    day.wMonth = 5;
    day.wDay = 17;
    sys::Clock::SetDriven(sys::SystemTimeToUnixMs(day));

    const fs::path path = m_temp / "no-such-folder" / "x.ini";
    const CIniFile ini(CString(path.string().c_str()));
    EXPECT_FALSE(ini.WriteString(L"General", L"Password", L"secret-value"));
    EXPECT_FALSE(ini.WriteInt(L"General", L"Count", 1));
    EXPECT_FALSE(fs::exists(path));

    const std::string log = ReadFileBytes(app.bin() / "Log" / "ZAQOVI20240517.log");
    EXPECT_NE(log.find("[Error]|Ini write error<" + path.string() + ">[General]<Password>"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("secret-value"), std::string::npos) << "values are never logged";
}

}  // namespace
