// The sound test's files as the build writes them into the program folder: every sound decodes as MP3 for
// about as long as it was made, and the test lyric is plain RsLyric text that parses into the lines the
// accompaniment carries, all of them inside the song.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/TextFunctions.h"
#include "lyrics/LyricMgr.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/MediaReadBack.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;

fs::path TestSongFolder() {
    return fs::path(testing_support::BuildAppDir()) / "bin" / "TestSong";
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
    // Plain RsLyric text: the manager reads it as it stands, whatever key table the installation holds (the
    // service's own table replaces the made-up one the build ships).
    testing_support::AppFolder app;
    std::ifstream file(app.bin() / "TestSong/SoftMixWave.rar", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.rfind("<RsLyric", 0), 0u) << "the test lyric is not plain RsLyric text";
    // Its first four bytes read as a length field are out of the deciphered range, as the manager requires of
    // a file it reads as it stands.
    const DWORD stated = DWORD(BYTE(bytes[0])) | DWORD(BYTE(bytes[1])) << 8 | DWORD(BYTE(bytes[2])) << 16 |
                         DWORD(BYTE(bytes[3])) << 24;
    EXPECT_GT(stated, kLyricMaxPlainLength);

    CLyricMgr* manager = CLyricMgr::Instance();
    const CString xml = L"<?xml version=\"1.0\" encoding=\"GB2312\"?>" +
                        Utf8ToCString(bytes.data(), static_cast<int>(bytes.size()));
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
