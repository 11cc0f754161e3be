// Media tags: files built here byte by byte (MPEG audio frames with ID3v2 and ID3v1 tags, a Xing header, an
// ASF header) give the title, artist and length the lyric manager expects: the length from the frame count or
// from the bitrate over the audio bytes, ID3v1 fields that stop at their 30 bytes and are trimmed, every
// ID3v2 version, GBK in "Latin-1" fields, texts cut on a character boundary, and files that are not media at
// all.
#include "lyrics/MediaTag.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/common/TestSupport.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteFileBytes;

void PutBigEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += char(value >> (8 * i));
}

void PutLittleEndian(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char(value >> (8 * i));
}

std::string SyncSafe(std::uint32_t value) {
    std::string out;
    for (int shift = 21; shift >= 0; shift -= 7) out += char((value >> shift) & 0x7F);
    return out;
}

std::string Utf16Le(const std::u16string& text) {
    std::string out;
    for (char16_t unit : text) PutLittleEndian(out, unit, 2);
    return out;
}

// An ID3v2 text frame of the tag's major version (2: three-letter ids and 24-bit sizes; 3: 32-bit sizes;
// 4: sync-safe sizes). content is the encoding byte followed by the text.
std::string Id3v2Frame(int version, const std::string& id, const std::string& content) {
    std::string frame = id;
    if (version == 2) {
        PutBigEndian(frame, std::uint32_t(content.size()), 3);
    } else {
        frame += version == 4 ? SyncSafe(std::uint32_t(content.size())) : [&] {
            std::string size;
            PutBigEndian(size, std::uint32_t(content.size()), 4);
            return size;
        }();
        frame += std::string(2, '\0');
    }
    return frame + content;
}

std::string Id3v2Tag(int version, const std::string& frames) {
    return std::string("ID3") + char(version) + '\0' + '\0' + SyncSafe(std::uint32_t(frames.size())) + frames;
}

// Title and artist frames of a tag of that version; encoding 0 is "Latin-1", 1 UTF-16 with a byte-order
// mark, 3 UTF-8.
std::string TitleArtist(int version, char encoding, const std::string& title, const std::string& artist) {
    const bool v2 = version == 2;
    return Id3v2Frame(version, v2 ? "TT2" : "TIT2", encoding + title) +
           Id3v2Frame(version, v2 ? "TP1" : "TPE1", encoding + artist);
}

std::string Field(const std::string& text, std::size_t size) {
    std::string field = text.substr(0, size);
    field.resize(size, '\0');
    return field;
}

std::string Id3v1Tag(const std::string& title, const std::string& artist) {
    return "TAG" + Field(title, 30) + Field(artist, 30) + Field("Album", 30) + "2009" + Field("", 30) +
           '\x0C';
}

// One MPEG-1 Layer III frame at 128 kbit/s and 44100 Hz, stereo: 417 bytes, 418 with the padding bit. The
// body is zero apart from what the caller places after the four header bytes.
std::string MpegFrame(bool padding, const std::string& body = "") {
    std::string frame = {'\xFF', '\xFB', char(0x90 | (padding ? 0x02 : 0)), '\x00'};
    frame += body;
    frame.resize(padding ? 418 : 417, '\0');
    return frame;
}

// 4,000,000 bytes of audio: 9456 frames of 417 bytes and 136 padded ones, 250 s at 128 kbit/s.
std::string FourMillionAudioBytes() {
    std::string audio;
    audio.reserve(4000000);
    for (int i = 0; i < 9592; ++i) audio += MpegFrame(i % 70 == 0 && i / 70 < 136);
    return audio;
}

// A variable-bitrate header in the first frame: "Xing" or "Info" after the 32 bytes of a stereo MPEG-1
// frame's side information, with its flags (frame count and byte count present) and the two counts; or
// "VBRI" at the same place, with the byte count 10 and the frame count 14 bytes after its start.
std::string VbrFrame(const std::string& kind, std::uint32_t frames, std::uint32_t bytes) {
    std::string body(32, '\0');
    body += kind;
    if (kind == "VBRI") {
        body += std::string(6, '\0');  // version, delay, quality
        PutBigEndian(body, bytes, 4);
        PutBigEndian(body, frames, 4);
    } else {
        PutBigEndian(body, 3, 4);
        PutBigEndian(body, frames, 4);
        PutBigEndian(body, bytes, 4);
    }
    return MpegFrame(false, body);
}

std::string Guid(const char* text) {
    // "75B22630-668E-11CF-A6D9-00AA0062CE6C": the first three groups little-endian, the rest as written.
    auto hex = [&](int at, int digits) {
        return std::uint32_t(std::stoul(std::string(text + at, digits), nullptr, 16));
    };
    std::string out;
    PutLittleEndian(out, hex(0, 8), 4);
    PutLittleEndian(out, hex(9, 4), 2);
    PutLittleEndian(out, hex(14, 4), 2);
    for (int at : {19, 21, 24, 26, 28, 30, 32, 34}) out += char(hex(at, 2));
    return out;
}

std::string AsfObject(const char* guid, const std::string& body) {
    std::string object = Guid(guid);
    PutLittleEndian(object, 24 + body.size(), 8);
    return object + body;
}

// An ASF header with File Properties (play duration in 100-ns units, preroll in ms), an audio stream and a
// Content Description with title and author.
std::string AsfHeader(std::uint64_t duration, std::uint64_t preroll, const std::u16string& title,
                      const std::u16string& author) {
    std::string file;
    file += Guid("8CABDCA1-A947-11CF-8EE4-00C00C205365");  // file id: any 16 bytes
    PutLittleEndian(file, 0, 8);                           // file size
    PutLittleEndian(file, 0, 8);                           // creation date
    PutLittleEndian(file, 0, 8);                           // data packets
    PutLittleEndian(file, duration, 8);
    PutLittleEndian(file, duration, 8);  // send duration
    PutLittleEndian(file, preroll, 8);
    PutLittleEndian(file, 2, 4);  // flags: seekable
    PutLittleEndian(file, 3200, 4);
    PutLittleEndian(file, 3200, 4);
    PutLittleEndian(file, 128000, 4);

    std::string format;  // WAVEFORMATEX of a WMA 2 stream
    PutLittleEndian(format, 0x161, 2);
    PutLittleEndian(format, 2, 2);
    PutLittleEndian(format, 44100, 4);
    PutLittleEndian(format, 16000, 4);
    PutLittleEndian(format, 3200, 2);
    PutLittleEndian(format, 16, 2);
    PutLittleEndian(format, 0, 2);
    std::string stream = Guid("F8699E40-5B4D-11CF-A8FD-00805F5C442B");  // audio
    stream += Guid("20FB5700-5B55-11CF-A8FD-00805F5C442B");             // no error correction
    PutLittleEndian(stream, 0, 8);
    PutLittleEndian(stream, format.size(), 4);
    PutLittleEndian(stream, 0, 4);
    PutLittleEndian(stream, 1, 2);  // stream number 1
    PutLittleEndian(stream, 0, 4);
    stream += format;

    const std::string texts[5] = {Utf16Le(title + u'\0'), Utf16Le(author + u'\0'),
                                  Utf16Le(u"(c)" + std::u16string(1, u'\0')), "", ""};
    std::string description;
    for (const std::string& t : texts) PutLittleEndian(description, t.size(), 2);
    for (const std::string& t : texts) description += t;

    const std::string objects = AsfObject("8CABDCA1-A947-11CF-8EE4-00C00C205365", file) +
                                AsfObject("B7DC0791-A9B7-11CF-8EE6-00C00C205365", stream) +
                                AsfObject("75B22633-668E-11CF-A6D9-00AA0062CE6C", description);
    std::string header = Guid("75B22630-668E-11CF-A6D9-00AA0062CE6C");
    PutLittleEndian(header, 30 + objects.size(), 8);
    PutLittleEndian(header, 3, 4);
    header += "\x01\x02";
    return header + objects;
}

// GBK bytes of "中文歌曲" and "歌手".
const std::string kGbkTitle = "\xD6\xD0\xCE\xC4\xB8\xE8\xC7\xFA";
const std::string kGbkArtist = "\xB8\xE8\xCA\xD6";

class MediaTagTest : public testing::Test {
protected:
    // Writes the bytes to a file of that name and reads its tag with the reader given.
    int Read(const std::string& name, const std::string& bytes,
             int (*reader)(const CString&, MediaTagInfo*) = ReadMediaTag) {
        WriteFileBytes(m_dir / name, bytes);
        m_info = MediaTagInfo{};
        return reader(CString((m_dir / name).string()), &m_info);
    }

    TempDir m_dir;
    MediaTagInfo m_info{};
};

TEST_F(MediaTagTest, ConstantBitrateLengthIsTheAudioBytesOverTheBitrate) {
    const std::string bytes = Id3v2Tag(3, TitleArtist(3, '\0', "Title", "Artist")) + FourMillionAudioBytes() +
                              Id3v1Tag("Other", "Tag");
    EXPECT_EQ(Read("cbr.mp3", bytes, ReadMp3Tag), 1);
    EXPECT_STREQ(m_info.length, "04:10");
    EXPECT_STREQ(m_info.title, "Title") << "the ID3v2 tag comes before the ID3v1 tag";
    EXPECT_STREQ(m_info.artist, "Artist");
}

TEST_F(MediaTagTest, VariableBitrateHeaderFrameCountGivesTheLength) {
    // 10000 frames of 1152 samples at 44100 Hz. The frame count wins over the bitrate, which would make the
    // 21 frames in the file last less than a second.
    for (const char* kind : {"Xing", "Info", "VBRI"}) {
        SCOPED_TRACE(kind);
        std::string audio = VbrFrame(kind, 10000, 5000000);
        for (int i = 0; i < 20; ++i) audio += MpegFrame(false);
        EXPECT_EQ(Read("vbr.mp3", audio + Id3v1Tag("V", "B"), ReadMp3Tag), 1);
        EXPECT_STREQ(m_info.length, "04:21");
        EXPECT_STREQ(m_info.title, "V");
    }
}

TEST_F(MediaTagTest, AsfHeaderGivesLengthTitleAndAuthor) {
    const std::string bytes = AsfHeader(2400000000ULL, 3000, u"冬天里的一把火", u"Singer");
    EXPECT_EQ(Read("song.wma", bytes, ReadMp3Tag), 0) << "no ID3 tag";
    EXPECT_EQ(Read("song.wma", bytes, ReadWmaTag), 1);
    EXPECT_STREQ(m_info.length, "03:57");
    EXPECT_STREQ(m_info.title, "冬天里的一把火");
    EXPECT_STREQ(m_info.artist, "Singer");
    // The MP3 reader finds no tag, so the ASF reader answers.
    EXPECT_EQ(Read("song.wma", bytes), 1);
    EXPECT_STREQ(m_info.length, "03:57");
    EXPECT_STREQ(m_info.artist, "Singer");

    // Minutes are not held to two digits.
    EXPECT_EQ(Read("long.wma", AsfHeader(60030000000ULL, 3000, u"", u""), ReadWmaTag), 1);
    EXPECT_STREQ(m_info.length, "100:00");
}

TEST_F(MediaTagTest, Id3v1FieldsStopAtThirtyBytesAndAreTrimmed) {
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
    struct Case {
        const char* what;
        std::string title, artist;
        const char* expectedTitle;
        const char* expectedArtist;
    };
    const Case cases[] = {
        {"a title of exactly 30 characters", thirty, "Singer", "abcdefghijklmnopqrstuvwxyz0123", "Singer"},
        {"trailing blanks and CR", "Song  \r", "Singer\t \n", "Song", "Singer"},
        {"leading blanks", " \tSong", "  A B ", "Song", "A B"},
        {"only blanks", "    ", "", "", ""},
        {"GBK text", kGbkTitle, kGbkArtist, "中文歌曲", "歌手"},
        {"UTF-8 text stays UTF-8", "Caf\xC3\xA9", "", "Café", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read("v1.mp3", MpegFrame(false) + MpegFrame(false) + Id3v1Tag(c.title, c.artist)), 1);
        EXPECT_STREQ(m_info.title, c.expectedTitle);
        EXPECT_STREQ(m_info.artist, c.expectedArtist);
    }
}

TEST_F(MediaTagTest, EveryId3v2VersionIsRead) {
    // ID3v2.4 and ID3v2.2 tags are read as well as ID3v2.3 ones; the ID3v1 tag beside them is not used.
    for (int version : {2, 3, 4}) {
        SCOPED_TRACE(version);
        const std::string bytes = Id3v2Tag(version, TitleArtist(version, '\x03', "Ti\xC3\xA9", "Art")) +
                                  MpegFrame(false) + MpegFrame(false) + Id3v1Tag("Old", "Tag");
        EXPECT_EQ(Read("v2.mp3", bytes), 1);
        EXPECT_STREQ(m_info.title, "Tié");
        EXPECT_STREQ(m_info.artist, "Art");
    }
}

TEST_F(MediaTagTest, Id3v2TextsDecodeAndAreCutOnACharacterBoundary) {
    const std::u16string forty(40, u'歌');
    auto repeated = [](int n) {
        std::string utf8;
        for (int i = 0; i < n; ++i) utf8 += "歌";
        return utf8;
    };
    struct Case {
        const char* what;
        std::string frames;
        std::string expectedTitle;
        const char* expectedArtist;
    };
    const Case cases[] = {
        {"GBK in a Latin-1 frame", TitleArtist(3, '\0', kGbkTitle, kGbkArtist), "中文歌曲", "歌手"},
        {"40 CJK characters in UTF-16: ten whole ones fit 30 bytes",
         TitleArtist(3, '\x01', "\xFF\xFE" + Utf16Le(forty), "\xFF\xFE" + Utf16Le(u"歌手")), repeated(10),
         "歌手"},
        {"one letter first: nine CJK characters fit after it, 28 bytes",
         TitleArtist(3, '\x01', "\xFF\xFE" + Utf16Le(u"a" + forty), "\xFF\xFE" + Utf16Le(u"x")),
         "a" + repeated(9), "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read("t.mp3", Id3v2Tag(3, c.frames) + MpegFrame(false) + MpegFrame(false)), 1);
        EXPECT_EQ(std::string(m_info.title), c.expectedTitle);
        EXPECT_STREQ(m_info.artist, c.expectedArtist);
    }
}

TEST_F(MediaTagTest, FilesThatAreNotMediaGiveZero) {
    struct Case {
        const char* what;
        const char* name;
        std::string bytes;   // unused for the missing file
        const char* length;  // what the MP3 reader leaves in the length
    };
    const Case cases[] = {
        {"missing file", "missing.mp3", "", ""},
        {"empty file", "empty.mp3", "", "00:00"},
        {"text file", "notes.txt", "These are the words of a song,\r\nnot its sound.\r\n", "00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.name) != "missing.mp3") WriteFileBytes(m_dir / c.name, c.bytes);
        const CString path((m_dir / c.name).string());
        MediaTagInfo info{};
        EXPECT_EQ(ReadMediaTag(path, &info), 0);
        EXPECT_STREQ(info.title, "");
        EXPECT_STREQ(info.artist, "");
        EXPECT_EQ(ReadWmaTag(path, &info), 0);
        info = MediaTagInfo{};
        EXPECT_EQ(ReadMp3Tag(path, &info), 0);
        EXPECT_STREQ(info.length, c.length);
    }
}

TEST(TrimTagTextTest, RemovesBlanksAtBothEndsOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},           {" \t\r\n", ""},          {"a", "a"},
        {"  a b  ", "a b"}, {"\r\nx\ty\r\n", "x\ty"}, {"\xE6\xAD\x8C ", "歌"},
    };
    for (const auto& [input, expected] : cases) {
        std::string text = input;
        TrimTagText(text.data());
        EXPECT_STREQ(text.c_str(), expected) << "input \"" << input << "\"";
    }
}

}  // namespace
