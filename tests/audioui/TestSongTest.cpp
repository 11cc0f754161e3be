// The sound test's files as the build writes them into the program folder: every sound decodes as MP3 for
// about as long as it was made, and the test lyric deciphers with the key the lyric manager picks from the
// program folder's own key table and parses into the lines the accompaniment carries, all of them inside the
// song.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/DesCipher.h"
#include "core/TextFunctions.h"
#include "lyrics/LyricMgr.h"
#include "platform/sys/ExePath.h"
#include "tests/common/MediaReadBack.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;

fs::path TestSongFolder() {
    return fs::path(VEXA_BUILD_APP_DIR) / "bin" / "TestSong";
}

TEST(TestSongTest, EverySoundDecodesForAboutItsLength) {
    struct Case {
        const char* name;
        double seconds;
    };
    const Case cases[] = {
        {"Prompt1.mp3", 1.8}, {"Prompt2.mp3", 1.8}, {"Ring.mp3", 1.4}, {"SoftMixWave.mp3", 23.0}};
    for (const Case& c : cases) {
        const testing_support::MediaReadBack back =
            testing_support::ReadMediaBack((TestSongFolder() / c.name).string());
        ASSERT_TRUE(back.opened) << c.name;
        EXPECT_EQ(back.container, "mp3") << c.name;
        const testing_support::StreamReadBack* audio = back.First(AVMEDIA_TYPE_AUDIO);
        ASSERT_NE(audio, nullptr) << c.name;
        EXPECT_EQ(audio->codec, AV_CODEC_ID_MP3) << c.name;
        EXPECT_GT(audio->decodedFrames, 10) << c.name;
        ASSERT_FALSE(audio->packetMs.empty()) << c.name;
        EXPECT_NEAR(audio->packetMs.back() / 1000.0, c.seconds, 0.15) << c.name;
    }
}

TEST(TestSongTest, TheLyricIsWhatTheLyricManagerReadsAndFitsTheSong) {
    // The installed program reads it with the key table it ships, nothing the tests add.
    testing_support::AppFolder app;
    ASSERT_TRUE(fs::exists(app.bin() / "DesKeys.ini"));
    sys::SetExecutablePathOverride(CString(app.exe().c_str()));
    const std::string key = CLyricMgr::DecipherKey();
    sys::SetExecutablePathOverride(CString());
    ASSERT_FALSE(key.empty());

    std::ifstream file(app.bin() / "TestSong/SoftMixWave.rar", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 8u);
    std::vector<char> plain;
    DWORD length = 0;
    ASSERT_TRUE(DesDecryptBuffer(bytes.data(), bytes.size(), key, plain, length));
    // The manager takes a stated length inside its limits as a deciphered lyric.
    const DWORD stated = DWORD(BYTE(bytes[0])) | DWORD(BYTE(bytes[1])) << 8 | DWORD(BYTE(bytes[2])) << 16 |
                         DWORD(BYTE(bytes[3])) << 24;
    EXPECT_GE(stated, 1u);
    EXPECT_LE(stated, kLyricMaxPlainLength);

    CLyricMgr* manager = CLyricMgr::Instance();
    const CString xml = L"<?xml version=\"1.0\" encoding=\"GB2312\"?>" +
                        Utf8ToCString(plain.data(), static_cast<int>(length));
    ASSERT_EQ(manager->ParseRsLyricXml(xml), 1);
    const std::vector<LyricLine> lines = manager->GetLines();
    ASSERT_EQ(lines.size(), 8u);
    // The first line starts on the second bar (after the count-in): shown 4 s ahead it is never late.
    EXPECT_DOUBLE_EQ(manager->GetTimeValue(), 2.5);
    const testing_support::MediaReadBack song =
        testing_support::ReadMediaBack((TestSongFolder() / "SoftMixWave.mp3").string());
    ASSERT_NE(song.First(AVMEDIA_TYPE_AUDIO), nullptr);
    const double songSeconds = song.First(AVMEDIA_TYPE_AUDIO)->packetMs.back() / 1000.0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NE(lines[i].text[0], L'\0') << i;
        EXPECT_LT(lines[i].start, lines[i].end) << i;
        EXPECT_LE(lines[i].end, songSeconds) << i;
        if (i > 0) {
            EXPECT_GE(lines[i].start, lines[i - 1].end) << i;
        }
    }
    CLyricMgr::Release();
}

}  // namespace
