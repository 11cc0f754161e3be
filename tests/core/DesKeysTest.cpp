#include "core/DesKeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/DesCipher.h"
#include "platform/sys/ExePath.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixture = fs::path(testing_support::SourceDir()) / "tests/fixtures/DesKeys.ini";

// A program folder whose executable path points at a temporary bin folder.
class DesKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_temp.path() / "bin");
        sys::SetExecutablePathOverride(CString((m_temp.path() / "bin" / "VexaVirtualCamera").c_str()));
    }
    void TearDown() override { sys::SetExecutablePathOverride(CString()); }
    fs::path KeyFile() const { return m_temp.path() / "bin" / "DesKeys.ini"; }

    testing_support::TempDir m_temp;
};

}  // namespace

TEST_F(DesKeysTest, IndexIsTheSignedByteSumModuloTen) {
    struct Case {
        std::string selector;
        int index;
    };
    const Case cases[] = {
        {"", 0},           {"abc", 4},  // 294
        {"\x80", 8},                    // -128 taken as an unsigned 32-bit sum: 4294967168
        {"\xFF\x0B", 0},                // -1 + 11
        {"0123456789", 5},              // 525
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesKeyIndex(c.selector.data(), static_cast<int>(c.selector.size())), c.index) << c.selector;
    }
}

TEST_F(DesKeysTest, PicksTheKeyFromTheFileBesideTheExecutable) {
    fs::copy_file(kFixture, KeyFile());
    EXPECT_EQ(PickDesKey("abc", 3), "E5y&uJ4w");
    EXPECT_EQ(PickDesKey("", 0), "Ax0!pQ7m");
    EXPECT_EQ(PickDesKey("\x80", 1), "I4nB-S2u");
    EXPECT_EQ(PickDesKey("0123456789", 10), " f6Gi*0z");  // quoted in the file to keep its blank
}

TEST_F(DesKeysTest, MissingFileOrBadKeyGivesNoKeyAndDecipheringFails) {
    EXPECT_EQ(PickDesKey("abc", 3), "");

    testing_support::WriteFileBytes(KeyFile(),
                                    "[DesKeys]\nKey0=short\nKey1=\xE4\xB8\xAD\xE6\x96\x87"
                                    "abcdef\n");
    EXPECT_EQ(PickDesKey("", 0), "");                                          // too short
    EXPECT_EQ(PickDesKey("1", 1), "");                                         // '1' is 49: key 9 is missing
    EXPECT_EQ(PickDesKeyFromFile(CString(KeyFile().c_str()), "\x0B", 1), "");  // eight characters, not ASCII

    const BYTE sealed[12] = {8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<char> plain;
    DWORD length = 0;
    EXPECT_FALSE(DesDecryptBuffer(sealed, sizeof sealed, PickDesKey("abc", 3), plain, length));
    EXPECT_EQ(length, 0u);
}
