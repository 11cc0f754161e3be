// The MD5 helpers: RFC 1321's test suite through MD5String, and MD5File's size, empty file and refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/Logger.h"
#include "online/Md5Helpers.h"
#include "platform/base/CString.h"
#include "tests/common/TestSupport.h"

namespace {

// The workers log from several threads: the log exists before any of them starts (its first use is not meant
// to race) and goes when the test program ends.
class ReleaseLogger : public ::testing::Environment {
public:
    void SetUp() override { CLogger::Instance(); }
    void TearDown() override { CLogger::Release(); }
};
[[maybe_unused]] const ::testing::Environment* const g_releaseLogger =
    ::testing::AddGlobalTestEnvironment(new ReleaseLogger);

TEST(Md5HelpersTest, StringDigestsMatchTheRfcSuite) {
    const struct {
        const char* text;
        const char* digest;
    } suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : suite) {
        char out[40];
        std::memset(out, 'x', sizeof out);
        EXPECT_EQ(MD5String(c.text, out), 32);
        EXPECT_STREQ(out, c.digest) << '"' << c.text << '"';
    }
}

TEST(Md5HelpersTest, FileDigestSizeAndRefusals) {
    testing_support::TempDir dir;
    const auto empty = dir / "empty.bin";
    const auto abc = dir / "abc.bin";
    std::ofstream(empty, std::ios::binary).flush();
    std::ofstream(abc, std::ios::binary) << "abc";

    char value[40] = {};
    int size = -1;
    ASSERT_TRUE(MD5File(CString(empty.string().c_str()).GetString(), value, &size));
    EXPECT_STREQ(value, "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(size, 0);
    std::memset(value, 0, sizeof value);
    ASSERT_TRUE(MD5File(CString(abc.string().c_str()).GetString(), value, &size));
    EXPECT_STREQ(value, "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(size, 3);
    // Several of the reader's blocks and a tail: the same digest as the text of the same bytes.
    const auto big = dir / "big.bin";
    std::string bytes(3 * 65536 + 17, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + (i * 7) % 26);
    std::ofstream(big, std::ios::binary) << bytes;
    char expected[40] = {};
    MD5String(bytes.c_str(), expected);
    ASSERT_TRUE(MD5File(CString(big.string().c_str()).GetString(), value, &size));
    EXPECT_STREQ(value, expected);
    EXPECT_EQ(size, static_cast<int>(bytes.size()));

    char untouched[40];
    std::memset(untouched, 'u', sizeof untouched);
    EXPECT_FALSE(MD5File(CString(abc.string().c_str()).GetString(), untouched, nullptr));
    EXPECT_EQ(untouched[0], 'u');
    EXPECT_FALSE(MD5File(nullptr, untouched, &size));
    EXPECT_FALSE(MD5File(CString((dir / "missing").string().c_str()).GetString(), untouched, &size));
    // A folder opens but cannot be read: no digest of nothing.
    EXPECT_FALSE(MD5File(CString(dir.path().string().c_str()).GetString(), untouched, &size));
    EXPECT_EQ(untouched[0], 'u');
}

}  // namespace
