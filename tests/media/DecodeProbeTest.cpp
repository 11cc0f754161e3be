// The decoding probe: codecs by name and files by trying to decode them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/DecodeProbe.h"
#include "tests/common/TestClip.h"
#include "tests/common/TestSupport.h"

using testing_support::TempDir;

namespace {

TEST(DecodeProbeTest, CodecsByName) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"mpeg4", true}, {"mp3", true}, {"wmav2", true},       {"pcm_s16le", true},
        {"h264", true},  {"", false},   {"vexa-codec", false}, {"notacodec", false},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(media::CanDecodeCodec(name), expected) << name;
}

TEST(DecodeProbeTest, FilesAreTriedNotJustNamed) {
    TempDir temp;
    const std::string clip = (temp / "clip.avi").string();
    testing_support::ClipSpec clipSpec;
    clipSpec.frames = 4;
    std::string error;
    ASSERT_TRUE(testing_support::WriteTestClip(clip, clipSpec, &error)) << error;
    std::string reason;
    EXPECT_TRUE(media::CanDecodeFile(clip, &reason)) << reason;

    // Sound alone: a PCM WAV file written here, one tenth of a second of a ramp.
    std::string wav = "RIFF----WAVEfmt ";
    const auto put = [&wav](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) wav += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(16, 4), put(1, 2), put(1, 2), put(8000, 4), put(16000, 4), put(2, 2), put(16, 2);
    wav += "data";
    put(1600, 4);
    for (int i = 0; i < 800; ++i) put(static_cast<std::uint32_t>(i * 40), 2);
    wav.replace(
        4, 4, std::string{static_cast<char>(wav.size() - 8), static_cast<char>((wav.size() - 8) >> 8), 0, 0});
    testing_support::WriteFileBytes(temp / "tone.wav", wav);
    EXPECT_TRUE(media::CanDecodeFile((temp / "tone.wav").string(), &reason)) << reason;

    struct Case {
        const char* name;
        std::string path;
    };
    testing_support::WriteFileBytes(temp / "lyrics.txt", "[00:01.00]a line of words\n[00:02.00]another\n");
    testing_support::WriteFileBytes(temp / "song.mp3", "not really an mp3, only named like one\n");
    const std::string truncated = testing_support::ReadFileBytes(clip).substr(0, 64);
    testing_support::WriteFileBytes(temp / "cut.avi", truncated);
    const std::vector<Case> cases = {
        {"text file", (temp / "lyrics.txt").string()},
        {"text named as sound", (temp / "song.mp3").string()},
        {"first bytes of a clip", (temp / "cut.avi").string()},
        {"missing file", (temp / "missing.avi").string()},
        {"folder", temp.path().string()},
    };
    for (const Case& c : cases) {
        reason.clear();
        EXPECT_FALSE(media::CanDecodeFile(c.path, &reason)) << c.name;
        EXPECT_FALSE(reason.empty()) << c.name;
    }
}

}  // namespace
