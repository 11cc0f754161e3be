// The song pitch file: the writer tool's output loads with every field in place, and each broken or
// oversized file is refused with the line and the reason.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "modules/SoundModule/PitchFile.h"
#include "platform/base/PlatformLog.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/TestSupport.h"

namespace {

using soundmodule::ParsePitchText;
using soundmodule::PitchParseError;

// Filled by KeepLine, which has no object of its own to write to. It outlives each test, so a test
// that installs KeepLine clears it first. Storing std::string copies the text, so nothing depends
// on the logger's buffer after the call returns.
std::vector<std::string> g_errors;
void KeepLine(platform_log::Level level, const char* line) {
    if (level == platform_log::Level::Error) g_errors.push_back(line);
}

// Joins exact copies with nothing between them, so a repeated line must bring its own newline.
std::string Repeat(const std::string& line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += line;
    return out;
}

TEST(PitchFile, TheToolsFileLoadsWithEveryField) {
    testing_support::TempDir dir;
    // Each line gives start, end, pitch and an optional text, and the blank line closes a row. The
    // third note has no text on purpose: it must count as a note without producing a word. The
    // last text holds a space, so everything after the pitch has to stay one word.
    testing_support::WriteFileBytes(dir / "notes.txt",
                                    "# first row\n"
                                    "1000 1400 60 春\n"
                                    "1500 1900 64.5 天\n"
                                    "\n"
                                    "2500 3000 55\n"
                                    "3000 3200 72 la la\n");
    const std::string command = std::string(testing_support::BuildFile("MAKE_PITCH_FILE")) + " " +
                                (dir / "notes.txt").string() + " " + (dir / "song.dat").string();
    ASSERT_EQ(std::system(command.c_str()), 0);

    // The pitch data stays owned here until the test ends, because the rows, words and notes below
    // are read through pointers into it.
    std::unique_ptr<soundmodule::PitchData> data = soundmodule::LoadPitchFile((dir / "song.dat").c_str());
    ASSERT_TRUE(data);
    const SongGradeData& song = data->Data();
    // The range spans the notes of all rows, including the one without text: 55 comes from that
    // note and 72 from the last one.
    EXPECT_FLOAT_EQ(song.pitchMax, 72.0f);
    EXPECT_FLOAT_EQ(song.pitchMin, 55.0f);
    EXPECT_EQ(song.noteCount, 4);
    ASSERT_EQ(song.rowCount, 2);

    // Readers that take the handle as raw memory find the row table and count at their fields' places.
    const auto* bytes = reinterpret_cast<const unsigned char*>(data->Handle());
    // Copying the bytes out with memcpy reads each field without casting the raw handle to another
    // type.
    const GradeRow* rows = nullptr;
    std::int32_t count = 0;
    std::memcpy(&rows, bytes + offsetof(SongGradeData, rows), sizeof rows);
    std::memcpy(&count, bytes + offsetof(SongGradeData, rowCount), sizeof count);
    EXPECT_EQ(rows, song.rows);
    EXPECT_EQ(count, 2);

    // A row takes its start from its first note and its end from its last one, here 1000 and 1900.
    const GradeRow& first = song.rows[0];
    EXPECT_EQ(first.start, 1000u);
    EXPECT_EQ(first.end, 1900u);
    ASSERT_EQ(first.wordCount, 2);
    EXPECT_EQ(std::u16string(first.words[0].text), u"春");
    // Length counts UTF-16 units, not bytes: this character is three bytes in the file but one
    // unit here.
    EXPECT_EQ(first.words[0].length, 1);
    EXPECT_EQ(first.words[1].start, 1500u);
    ASSERT_EQ(first.noteCount, 2);
    EXPECT_FLOAT_EQ(first.notes[1].pitch, 64.5f);
    EXPECT_EQ(first.notes[1].end, 1900);

    const GradeRow& second = song.rows[1];
    EXPECT_EQ(second.start, 2500u);
    EXPECT_EQ(second.end, 3200u);
    // Two notes but one word, since the note from 2500 to 3000 carries no text.
    ASSERT_EQ(second.wordCount, 1);
    EXPECT_EQ(std::u16string(second.words[0].text), u"la la");
    EXPECT_EQ(second.noteCount, 2);
}

TEST(PitchFile, BrokenFilesAreRefusedWithTheirLine) {
    struct Case {
        const char* name;
        std::string text;
        int line;
        const char* reason;
    };
    const std::string head = "VEXAPITCH 1\n";
    const std::string row = "row 0 1000\n";
    const Case cases[] = {
        {"empty file", "", 1, "not a pitch file"},
        {"other version", "VEXAPITCH 2\nrow 0 1\n", 1, "not a pitch file"},
        {"word before any row", head + "word 0 10 la\n", 2, "word before any row"},
        {"note before any row", head + "\nnote 0 10 60\n", 3, "note before any row"},
        {"note ending before it starts", head + row + "note 500 499 60\n", 3, "ends before it starts"},
        {"row ending before it starts", head + "row 10 9\n", 2, "ends before it starts"},
        {"letters for a time", head + "row 0 1x\n", 2, "times"},
        {"negative time", head + "row -5 10\n", 2, "times"},
        {"missing time", head + "row 5\n", 2, "times"},
        {"time past 24 h", head + "row 0 86400001\n", 2, "times"},
        {"overflowing time", head + "row 0 99999999999999999999\n", 2, "times"},
        {"pitch above 127", head + row + "note 0 10 127.5\n", 3, "pitch"},
        {"negative pitch", head + row + "note 0 10 -1\n", 3, "pitch"},
        {"infinite pitch", head + row + "note 0 10 1e999\n", 3, "pitch"},
        {"pitch not a number", head + row + "note 0 10 nan\n", 3, "pitch"},
        {"pitch with trailing letters", head + row + "note 0 10 60x\n", 3, "pitch"},
        {"missing pitch", head + row + "note 0 10\n", 3, "pitch"},
        {"unknown line", head + row + "chord 0 10 60\n", 3, "unknown line"},
        {"word without text", head + row + "word 0 10 \n", 3, "without text"},
        {"word not UTF-8", head + row + "word 0 10 a\xC3(\n", 3, "UTF-8"},
        {"word with a surrogate", head + row + "word 0 10 \xED\xA0\x80\n", 3, "UTF-8"},
        {"word cut inside a character", head + row + "word 0 10 \xE6\x98\n", 3, "UTF-8"},
        {"word of 65 units", head + row + "word 0 10 " + std::string(65, 'a') + "\n", 3, "64 units"},
        {"word of 33 four-byte characters", head + row + "word 0 10 " + Repeat("\xF0\x9F\x8E\xA4", 33) + "\n",
         3, "64 units"},
        {"rows out of order", head + "row 100 200\nrow 50 300\n", 3, "row starts before"},
        {"notes out of order", head + row + "note 100 200 60\nnote 50 300 60\n", 4, "note starts before"},
        {"2001 rows", head + Repeat(row, 2001), 2002, "2000 rows"},
        {"201 words in a row", head + row + Repeat("word 0 10 a\n", 201), 203, "200 words"},
        {"501 notes in a row", head + row + Repeat("note 0 10 60\n", 501), 503, "500 notes"},
        {"larger than 4 MiB", head + std::string(4u << 20, '\n'), 0, "4 MiB"},
    };
    for (const Case& c : cases) {
        // A fresh error for each case keeps the line and reason of one refusal from passing for
        // the next.
        PitchParseError error;
        EXPECT_EQ(ParsePitchText(c.text, error), nullptr) << c.name;
        EXPECT_EQ(error.line, c.line) << c.name;
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << c.name << ": " << error.reason;
    }
}

TEST(PitchFile, FilesAtEveryLimitLoad) {
    const std::string head = "VEXAPITCH 1\n";
    // 86400000 ms is exactly 24 hours (24 * 3600 * 1000), the largest time accepted; one more is
    // refused in the test above.
    const std::string row = "row 0 86400000\n";
    // The accepted side of the limits above. The repeated rows, words and notes all share one
    // start, so the order check may refuse only an earlier start, not an equal one. A row or note
    // may also end at the moment it starts, and pitches 0 and 127 both belong to the range.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"2000 rows", head + Repeat(row, 2000)},
        {"200 words and 500 notes",
         head + row + Repeat("word 0 10 a\n", 200) + Repeat("note 0 10 127\n", 500)},
        {"word of 64 units", head + row + "word 0 10 " + std::string(64, 'a') + "\n"},
        {"32 four-byte characters", head + row + "word 0 10 " + Repeat("\xF0\x9F\x8E\xA4", 32) + "\n"},
        {"CRLF lines and a byte-order mark", "\xEF\xBB\xBFVEXAPITCH 1\r\nrow 0 5\r\nnote 0 5 0\r\n"},
        {"note without a word, zero-length note", head + "row 5 5\nnote 5 5 0.5\n"},
    };
    for (const auto& c : cases) {
        PitchParseError error;
        EXPECT_NE(ParsePitchText(c.text, error), nullptr)
            << c.name << ": line " << error.line << " " << error.reason;
    }
    PitchParseError error;
    // Each of these characters needs a surrogate pair, so 32 of them fill all 64 units. The
    // terminator then sits at index 64, which means the text's storage needs room for 65.
    auto words = ParsePitchText(head + row + "word 1 2 " + Repeat("\xF0\x9F\x8E\xA4", 32) + "\n", error);
    ASSERT_TRUE(words);
    EXPECT_EQ(words->Data().rows[0].words[0].length, 64);
    EXPECT_EQ(words->Data().rows[0].words[0].text[64], u'\0');
}

TEST(PitchFile, ARefusedFileIsLoggedWithFileLineAndReason) {
    testing_support::TempDir dir;
    testing_support::WriteFileBytes(dir / "bad.dat", "VEXAPITCH 1\nrow 0 10\nnote 20 10 60\n");
    g_errors.clear();
    // The previous sink is put back before the first ASSERT, which could leave the test early and
    // keep KeepLine installed for later tests.
    const platform_log::Sink previous = platform_log::SetSink(KeepLine);
    EXPECT_EQ(soundmodule::LoadPitchFile((dir / "bad.dat").c_str()), nullptr);
    EXPECT_EQ(soundmodule::LoadPitchFile((dir / "missing.dat").c_str()), nullptr);
    platform_log::SetSink(previous);
    // One error line for each refused load, in call order. The check is fatal because the lines
    // below index both entries.
    ASSERT_EQ(g_errors.size(), 2u);
    EXPECT_NE(g_errors[0].find("bad.dat"), std::string::npos) << g_errors[0];
    EXPECT_NE(g_errors[0].find("line 3"), std::string::npos) << g_errors[0];
    EXPECT_NE(g_errors[0].find("ends before it starts"), std::string::npos) << g_errors[0];
    EXPECT_NE(g_errors[1].find("missing.dat"), std::string::npos) << g_errors[1];
}

}  // namespace
