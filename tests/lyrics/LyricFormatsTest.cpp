// The four lyric formats: LRC files in every encoding the reader detects (also through the public load for
// the owner window), KSC statements, scripts and buffers, timed text with its roles, RsLyric XML with its
// limits and its refusal of DTDs, the lookup reply, enciphered files made with the made-up key file, and the
// file-name helper that keeps outside names inside their folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/StringTable.h"
#include "lyrics/LyricFileName.h"
#include "lyrics/LyricNeighbours.h"
#include "lyrics/SongInfo.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"
#include "tests/common/AllocatedBytes.h"
#include "tests/common/FakeService.h"
#include "tests/common/NullLyricNeighbours.h"
#include "tests/lyrics/LyricTestSupport.h"

using lyric_test::LyricFixture;
using lyric_test::Utf8;
namespace fs = std::filesystem;

namespace {

// Takes the place of the neighbours the lyric code calls, so a message box becomes an entry in
// texts instead of a window that would wait for a click. The caption is dropped; the tests look at
// how many boxes were asked for.
struct BoxRecorder : testing_support::NullLyricNeighbours {
    std::vector<std::wstring> texts;
    void ShowMessageBox(HWND, const CString& text, const CString&) override {
        texts.push_back(text.GetString());
    }
};

// Builds the bytes of a UTF-16 file by hand, mark first, so the result does not depend on the byte
// order of the machine. U+4F60 becomes 60 4F in little-endian and 4F 60 in big-endian order.
std::string Utf16(const std::wstring& text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text::WideToUtf16(text)) {
        const char lo = static_cast<char>(unit & 0xFF);
        const char hi = static_cast<char>(unit >> 8);
        // The brace form makes a string of exactly two chars, so the zero high byte of an ASCII
        // letter stays in: 'o' gives 6F 00. Appending it as a C string would end at that zero.
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

// Copies the line texts into std::wstring, so a whole lyric can be compared by content with one
// EXPECT_EQ, which also checks the number of lines and their order.
std::vector<std::wstring> Texts(const std::vector<LyricLine>& lines) {
    std::vector<std::wstring> out;
    for (const LyricLine& line : lines) out.push_back(line.text);
    return out;
}

}  // namespace

class LyricFormatsTest : public LyricFixture {
protected:
    void SetUp() override {
        LyricFixture::SetUp();
        // Install gets a plain pointer to a member of the fixture, so the recorder must be taken
        // out again before the fixture dies. TearDown does that first, before the base class takes
        // down the rest.
        LyricNeighbours::Install(&m_boxes);
    }
    void TearDown() override {
        LyricNeighbours::Install(nullptr);
        LyricFixture::TearDown();
    }
    // Runs the bytes through a real file, because detecting the encoding is part of what is
    // tested. The same file name is written over on each call, and each parse replaces the lines
    // of the one before, so the tests can call this in a loop without clearing. The returned
    // vector is a copy that a later parse does not change.
    std::vector<LyricLine> Lrc(const std::string& bytes) {
        m_mgr->ParseLrcFile(Path(Write("song.lrc", bytes)));
        return m_mgr->GetLines();
    }
    BoxRecorder m_boxes;
};

TEST_F(LyricFormatsTest, LrcTagsKeptSortedAndTextDefaults) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<double> starts;
        std::vector<std::wstring> texts;
    };
    // Starts are in seconds, so [01:30.00] gives 90. A tag at zero with no text makes no line,
    // while a later tag with no text makes one with the default text. Lines come out by time, and
    // those at the same time stay in file order: b, a, c at 2, 1, 2 gives a, b, c.
    const Case cases[] = {
        {"two tags share one text", "[00:12.50][01:30.00]Hello\n", {12.5, 90}, {L"Hello", L"Hello"}},
        {"zero without text dropped", "[00:00.00]\n[00:01.00]a\n", {1}, {L"a"}},
        {"zero with text kept", "[00:00.00]Intro\n[00:01.00]a\n", {0, 1}, {L"Intro", L"a"}},
        {"empty text after zero shows Music", "[00:05.00]\n[00:07.00]\n", {5, 7}, {L"Music~~", L"Music~~"}},
        {"other tags ignored", "[ti:Name]\n[ar:Who]\n[offset:500]\n[00:01.00]a\n", {1}, {L"a"}},
        {"equal times keep file order", "[00:02]b\n[00:01]a\n[00:02]c\n", {1, 2, 2}, {L"a", L"b", L"c"}},
        {"lines without brackets skipped", "plain\n  \n[00:03]x\n", {3}, {L"x"}},
        {"CR LF and blanks trimmed", "  [00:03.5]x  \r\n", {3.5}, {L"x"}},
        {"negative and unreadable tags", "[-1:00]a\n[xx]b\n[00:04]c\n", {4}, {L"c"}},
    };
    for (const Case& c : cases) {
        const auto lines = Lrc(c.file);
        // This has to be an ASSERT: the loop below indexes starts and texts by the number of
        // lines, and a surplus line would read past their ends.
        ASSERT_EQ(lines.size(), c.starts.size()) << c.name;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_DOUBLE_EQ(lines[i].start, c.starts[i]) << c.name << " line " << i;
            EXPECT_EQ(std::wstring(lines[i].text), c.texts[i]) << c.name << " line " << i;
            EXPECT_EQ(lines[i].part, LYRIC_PART_NONE) << c.name;
        }
        // The time value stays 0 for LRC even when the first line starts at 12.5. The script,
        // timed text and XML readers set it to the start of their first line, as their tests show.
        EXPECT_EQ(m_mgr->GetTimeValue(), 0) << c.name;
    }
}

TEST_F(LyricFormatsTest, LrcEndsAndEvenWords) {
    // Each line ends where the next starts; the last at the song length, or 6 s on.
    struct Case {
        const wchar_t* length;
        double lastEnd;
    };
    // The last line starts at 3. A length of 03:00 ends it at 180. 00:02 lies before that start
    // and x cannot be read, so both fall back to 3 + 6 = 9, as an empty length does.
    for (const Case& c : {Case{L"", 9}, Case{L"03:00", 180}, Case{L"00:02", 9}, Case{L"x", 9}}) {
        m_mgr->SetSongLengthText(c.length);
        // An LRC line has no word times of its own, so its span is shared evenly among its
        // characters: ab from 1 to 3 gives a from 1 to 2 and b from 2 to 3. The two lines at 3
        // make a line of zero length.
        const auto lines = Lrc("[00:01]ab\n[00:03]cde\n[00:03]f\n");
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_DOUBLE_EQ(lines[0].end, 3);
        ASSERT_EQ(lines[0].words.size(), 2u);
        EXPECT_DOUBLE_EQ(lines[0].words[1].start, 2);
        EXPECT_DOUBLE_EQ(lines[0].words[1].end, 3);
        EXPECT_DOUBLE_EQ(lines[0].words[1].duration, 1);
        EXPECT_EQ(std::wstring(lines[0].words[1].text), L"b");
        // A line that starts with the next one has words of no duration.
        EXPECT_DOUBLE_EQ(lines[1].end, 3);
        EXPECT_EQ(lines[1].words[0].duration, 0);
        EXPECT_DOUBLE_EQ(lines[2].end, c.lastEnd) << Utf8(c.length);
        EXPECT_DOUBLE_EQ(lines[2].words[0].duration, c.lastEnd - 3) << Utf8(c.length);
    }
}

TEST_F(LyricFormatsTest, LrcSourceNoteGoesBeforeTheFirstKeptEntryOfTheFile) {
    m_mgr->SetSourceNote(L"N~ ");
    // The tag at zero has no text and is dropped, so late is the first entry kept in file order.
    // Sorting then puts early in front of it, and the note stays with late. Adding the note after
    // sorting would put it on the wrong line.
    const auto lines = Lrc("[00:00]\n[00:05]late\n[00:01]early\n");
    EXPECT_EQ(Texts(lines), (std::vector<std::wstring>{L"early", L"N~ late"}));
}

TEST_F(LyricFormatsTest, LrcFilesFarPastAnyRealLyricAreCutAtTheBounds) {
    std::string oneLineOfTags;
    // Each of these tags asks for its own line with a copy of the text, so a file of about 100 KB
    // asks for 20000 lines of 42 characters. The cost comes from the product of tags and text,
    // which a limit on file size alone would not hold down.
    for (int i = 0; i < 20000; ++i) oneLineOfTags += "[1:0]";
    oneLineOfTags += "a line of text with forty characters in it\n";
    std::string longLines;
    // The opposite shape: one tag per line but 600 characters of text. Even with each text cut to
    // 511 characters, 2000 lines would come to 1,022,000 characters, each with a word of its own.
    for (int i = 0; i < 2000; ++i)
        longLines += "[00:0" + std::to_string(i % 10) + "]" + std::string(600, 'w') + "\n";
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"one line of repeated tags", oneLineOfTags},
        {"lines longer than a line shows", longLines},
    };
    for (const auto& c : cases) {
        const auto lines = Lrc(c.file);
        std::size_t words = 0;
        for (const LyricLine& line : lines) words += line.words.size();
        EXPECT_FALSE(lines.empty()) << c.name;
        EXPECT_LE(lines.size(), LYRIC_MAX_LINES) << c.name;
        EXPECT_LE(words, LYRIC_MAX_WORDS) << c.name;
        // The cut drops whole lines or the tail of a long text but leaves a short text whole, so
        // the first line still has its 42 characters. A text of 600 is held to 511.
        EXPECT_EQ(std::wstring(lines.front().text).size(), c.file == longLines ? 511u : 42u) << c.name;
    }
    // After a cut lyric, the next one loads whole.
    EXPECT_EQ(Texts(Lrc("[00:01]a\n[00:02]b\n")), (std::vector<std::wstring>{L"a", L"b"}));
}

TEST_F(LyricFormatsTest, TimesPastADayOrBeyondAnIntAreRefused) {
    const struct {
        const char* name;
        std::string tag;
        bool kept;
    } lrcCases[] = {
        {"minutes past an int", "[99999999999:00]", false},
        {"minutes whose seconds pass an int", "[99999999:00]", false},
        {"infinite seconds", "[00:inf]", false},
        {"seconds past a double", "[00:1e400]", false},
        {"not a number", "[00:nan]", false},
        {"past a day", "[1441:00]", false},
        {"just under a day", "[1439:59.5]", true},
    };
    for (const auto& c : lrcCases) {
        // The good line in front shows that a refused tag costs its own line and not the file. The
        // limit is 86400 seconds: 1441:00 is 86460 and is refused, 1439:59.5 is 86399.5 and is
        // kept.
        const auto lines = Lrc("[00:01]ok\n" + c.tag + "late\n");
        ASSERT_EQ(lines.size(), c.kept ? 2u : 1u) << c.name;
        EXPECT_EQ(std::wstring(lines[0].text), L"ok") << c.name;
        for (const LyricLine& line : lines) {
            // The end needs its own check because it is derived from another value, the next start
            // or the song length, and could be infinite while the start is fine.
            EXPECT_TRUE(std::isfinite(line.start) && std::isfinite(line.end)) << c.name;
            EXPECT_LE(line.start, 86400) << c.name;
        }
    }
    // The song length that ends the last line reads the same way.
    m_mgr->SetSongLengthText(L"99999999999:00");
    const auto lines = Lrc("[00:01]a\n");
    ASSERT_EQ(lines.size(), 1u);
    // The length cannot be read, so it counts as none and the line ends at 1 + 6 = 7.
    EXPECT_DOUBLE_EQ(lines[0].end, 7);
    m_mgr->SetSongLengthText(L"");

    const struct {
        const char* name;
        std::wstring times;
        bool read;
    } timedCases[] = {
        {"minutes past an int", L"0:01.0 99999999999:00", false},
        {"minutes whose seconds pass an int", L"99999999:00 99999999:01", false},
        {"seconds past a day", L"0:01.0 0:999999999999999999999999", false},
        {"good", L"0:01.0 0:02.0", true},
    };
    for (const auto& c : timedCases) {
        // The same pair of times goes to the block and to its word. When the pair is refused the
        // block still makes a line, but one with an end of 0, and the word is left out.
        m_mgr->ParseTimedText(L"[l:" + c.times + L"][t:" + c.times + L"]w[/t][/l]", nullptr);
        const auto timed = m_mgr->GetLines();
        ASSERT_EQ(timed.size(), 1u) << c.name;
        EXPECT_EQ(timed[0].words.size(), c.read ? 1u : 0u) << c.name;
        EXPECT_DOUBLE_EQ(timed[0].end, c.read ? 2 : 0) << c.name;
    }

    // The script and RsLyric readers refuse the same times: a script line with one is dropped, an RsLyric
    // word left out.
    const struct {
        const char* name;
        std::wstring start;
        std::wstring end;
        std::wstring durations;
        bool kept;
    } kscCases[] = {
        {"a start that is no number", L"nan", L"2", L"1", false},
        {"an infinite end", L"1", L"inf", L"1", false},
        {"minutes past a double", L"1", L"1e400:00", L"1", false},
        {"hours past a day", L"25:00:00", L"25:00:01", L"1", false},
        {"a duration that is no number", L"1", L"2", L"nan,1", false},
        {"an infinite duration", L"1", L"2", L"1,inf", false},
        {"durations whose sum is infinite", L"1", L"2", L"1e308,1e308", false},
        {"good", L"1", L"2", L"1,1", true},
    };
    // The durations are checked one by one and as a sum: 1e308 is a finite double, but twice that
    // passes the largest double, about 1.8e308, and becomes infinite. Dividing the line's time by
    // such a sum would give no usable word times.
    for (const auto& c : kscCases) {
        LyricLine line;
        const std::wstring statement =
            L"karaoke.add('" + c.start + L"', '" + c.end + L"', 'ab', '" + c.durations + L"');";
        EXPECT_EQ(m_mgr->ParseKscLine(statement.c_str(), line), c.kept ? 1 : 0) << c.name;
    }
    for (const wchar_t* time : {L"nan", L"-nan", L"inf", L"-inf", L"1e400", L"86401"}) {
        for (const bool onEnd : {false, true}) {
            // The XML reader adds to the lines already there, so without this the count of one
            // line would fail from the second round on.
            m_mgr->ClearLyric();
            const std::wstring bad = std::wstring(L"\"") + time + L"\"";
            // Puts the bad time in one attribute and a good one in the other, so each end of the
            // word is shown to be checked by itself. 86401 is one second past the limit.
            const std::wstring word = onEnd ? L"b=\"2\" e=" + bad : L"b=" + bad + L" e=\"3\"";
            ASSERT_EQ(m_mgr->ParseRsLyricXml(
                          L"<RsLyric><lyric><line><word ly=\"a\" b=\"1\" e=\"2\"/><word ly=\"x\" " + word +
                          L"/></line></lyric></RsLyric>"),
                      1)
                << Utf8(time);
            const auto lines = m_mgr->GetLines();
            ASSERT_EQ(lines.size(), 1u) << Utf8(time);
            ASSERT_EQ(lines[0].words.size(), 1u) << Utf8(time);
            EXPECT_EQ(std::wstring(lines[0].text), L"a") << Utf8(time);
            // The refused word leaves no trace in the line: its end comes from the word that was
            // kept, and the text is a alone.
            EXPECT_DOUBLE_EQ(lines[0].end, 2) << Utf8(time);
        }
    }
}

TEST_F(LyricFormatsTest, LrcReadInEveryEncoding) {
    // Two Chinese characters tell the encodings apart, which plain ASCII would not do between
    // UTF-8 and GBK. In GBK they are the bytes C4 E3 BA C3, which are not valid UTF-8, and that
    // file carries no mark to go by.
    const std::wstring text = L"[00:01.00]\x4F60\x597D\n[00:02.00]ok\n";
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-8", Utf8(text)},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + Utf8(text)},
        {"UTF-16LE", Utf16(text, false)},
        {"UTF-16BE", Utf16(text, true)},
        {"GBK", text::WideToGbk(text)},
    };
    for (const auto& c : cases) {
        const auto lines = Lrc(c.bytes);
        ASSERT_EQ(lines.size(), 2u) << c.name;
        EXPECT_EQ(std::wstring(lines[0].text), L"\x4F60\x597D") << c.name;
        // One word per character is a second check of the decoding: bytes read as separate
        // characters would give more than two words.
        EXPECT_EQ(lines[0].words.size(), 2u) << c.name;
        EXPECT_EQ(std::wstring(lines[1].text), L"ok") << c.name;
    }
}

// The public LRC load as the lyric toolbar uses it after a lyric was loaded for a window: it reads the file
// in any of the encodings, drops the previous song's length, and measures the words; without an owner, or
// with no path, it loads nothing and forgets the owner.
TEST_F(LyricFormatsTest, LoadLrcFileForTheOwnerInEveryEncoding) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = L"LrcLoadOwner";
    RegisterClass(&wc);
    // The window is made without WS_VISIBLE, so nothing appears on screen. The test needs its
    // handle as the owner to pass in and to compare with afterwards.
    const HWND owner = CreateWindowEx(0, L"LrcLoadOwner", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr);
    ASSERT_NE(owner, nullptr);

    // The last line has its tags in falling order, so the expected starts 1, 2, 4 also show that
    // this load sorts. The title tag makes no line.
    const std::wstring text = L"[ti:\x6B4C]\r\n[00:01.00]\x4F60\x597D\r\n[00:04.00][00:02.00]ok\r\n";
    const fs::path utf8 = Write("plain.lrc", Utf8(text));
    m_mgr->LoadLrcFile(Path(utf8));
    EXPECT_TRUE(m_mgr->GetLines().empty()) << "no owner is known yet";
    EXPECT_EQ(m_mgr->GetOwner(), nullptr);

    // A lyric file loaded for the window makes it the owner; its lines are replaced by the LRC's.
    const std::string script = "karaoke.add('0:01', '0:02', 'ab', '1');\r\n";
    m_mgr->LoadLyricFile(Path(Write("first.ksc", Encipher(script))), owner, LYRIC_FORMAT_KSC);
    ASSERT_EQ(m_mgr->GetOwner(), owner);
    // Makes sure there is a lyric to replace. The loop below then shows that ab is gone after the
    // first load.
    ASSERT_EQ(Texts(m_mgr->GetLines()), std::vector<std::wstring>{L"ab"});

    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-8", Utf8(text)},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + Utf8(text)},
        {"UTF-16LE", Utf16(text, false)},
        {"UTF-16BE", Utf16(text, true)},
        {"GBK", text::WideToGbk(text)},
    };
    int made = 0;
    for (const auto& c : cases) {
        // The length of the song played before; this load has no current song, so the last line ends 6 s on.
        m_mgr->SetSongLengthText(L"03:00");
        // A new file name for each round, so a result cannot come from the file of the round
        // before.
        m_mgr->LoadLrcFile(Path(Write("song-" + std::to_string(made++) + ".lrc", c.bytes)));
        const auto lines = m_mgr->GetLines();
        ASSERT_EQ(Texts(lines), (std::vector<std::wstring>{L"\x4F60\x597D", L"ok", L"ok"})) << c.name;
        EXPECT_DOUBLE_EQ(lines[0].start, 1) << c.name;
        EXPECT_DOUBLE_EQ(lines[1].start, 2) << c.name;
        EXPECT_DOUBLE_EQ(lines[2].start, 4) << c.name;
        // 4 + 6 = 10. If the length set above were still in force, this line would end at 180.
        EXPECT_DOUBLE_EQ(lines[2].end, 10) << c.name;
        for (const LyricLine& line : lines) {
            EXPECT_EQ(line.words.size(), 2u) << c.name;
            EXPECT_GT(line.width, 0) << c.name << ": the load measures the words";
        }
        EXPECT_EQ(m_mgr->GetOwner(), owner) << c.name;
    }

    // The empty path leaves the three lines of the last case in place and drops the owner. That is
    // why the load of a good file after it changes nothing either.
    m_mgr->LoadLrcFile(CString());
    EXPECT_EQ(m_mgr->GetOwner(), nullptr) << "an empty path forgets the owner";
    EXPECT_EQ(m_mgr->GetLines().size(), 3u) << "and loads nothing";
    m_mgr->LoadLrcFile(Path(utf8));
    EXPECT_EQ(m_mgr->GetLines().size(), 3u) << "nor does a later load without an owner";
    // Covers the whole test: the loads that do nothing are silent too and do not report an error
    // to the user.
    EXPECT_TRUE(m_boxes.texts.empty());
    DestroyWindow(owner);
    // The queue of this thread is released last, once the test's window is gone, so that nothing
    // queued here reaches a later test on the same thread.
    ui::DestroyThreadMessageQueue();
}

TEST_F(LyricFormatsTest, KscTimes) {
    const struct {
        const wchar_t* text;
        double seconds;
    } cases[] = {
        {L"5.5", 5.5}, {L"1:02.5", 62.5}, {L"1:01:01.5", 3661.5}, {L"  2:00", 120}, {L"00:01.000", 1}};
    // The fields count from the right in steps of sixty, and a time may have one, two or three:
    // 1:01:01.5 is 3600 + 60 + 1.5 = 3661.5. Blanks in front are skipped.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(CLyricMgr::ParseKscTime(c.text), c.seconds) << Utf8(c.text);
}

TEST_F(LyricFormatsTest, KscStatements) {
    struct Word {
        std::wstring text;
        double start;
        double end;
    };
    struct Case {
        const wchar_t* line;
        bool accepted;
        std::wstring text;
        std::vector<Word> words;
    };
    // The durations are shares of the line's time and not times themselves. With 500,1500 on a
    // line from 1 to 3, the first word gets 500 / 2000 of 2 seconds and ends at 1.5. Shares that
    // add up to zero cannot be used, so that statement is refused. Square brackets hold several
    // words together as one and are left out of the text.
    const Case cases[] = {
        {L"karaoke.add('00:01.000', '00:03.000', '\x4F60\x597D', '500,1500');",
         true,
         L"\x4F60\x597D",
         {{L"\x4F60", 1, 1.5}, {L"\x597D", 1.5, 3}}},
        {L"karaoke.add('0:01.0', '0:02.0', 'I love (you)', '1,1');",
         true,
         L"I love (you)",
         {{L"I", 1, 1.5}, {L"love", 1.5, 2}, {L"(you)", 2, 2}}},
        // Only the line text and a word that ends the text have a doubled apostrophe made single.
        {L"karaoke.add('1', '3', 'It''s [in the] end''', '1,2,1');",
         true,
         L"It's in the end'",
         {{L"It''s", 1, 1.5}, {L"in the", 1.5, 2.5}, {L"end'", 2.5, 3}}},
        {L"karaoke.add('1', '2', 'a b c', '1');", true, L"a b c", {{L"a", 1, 2}, {L"b", 0, 0}, {L"c", 0, 0}}},
        {L"  karaoke.add('1','2','x','1') ; trailing", true, L"x", {{L"x", 1, 2}}},
        {L"karaoke.add('1', '2', 'ab', '0,0');", false, L"", {}},
        {L"karaoke.add('1', '2', '', '1');", false, L"", {}},
        {L"karaoke.add('1', '2', 'ab', '');", false, L"", {}},
        {L"karaoke.add('1', '2', 'ab'", false, L"", {}},
        {L"karaoke.add(1, 2, 'ab', '1');", false, L"", {}},
        {L"karaoke.songname := 'x';", false, L"", {}},
    };
    for (const Case& c : cases) {
        LyricLine line;
        ASSERT_EQ(m_mgr->ParseKscLine(c.line, line), c.accepted ? 1 : 0) << Utf8(c.line);
        // For a refused statement the return value is what counts; what may be left in line is not
        // looked at.
        if (!c.accepted) continue;
        EXPECT_EQ(std::wstring(line.text), c.text) << Utf8(c.line);
        ASSERT_EQ(line.words.size(), c.words.size()) << Utf8(c.line);
        for (std::size_t i = 0; i < c.words.size(); ++i) {
            EXPECT_EQ(std::wstring(line.words[i].text), c.words[i].text) << Utf8(c.line) << " word " << i;
            // The word times come from dividing and adding shares, so they are compared with a
            // small tolerance and not for an exact double.
            EXPECT_NEAR(line.words[i].start, c.words[i].start, 1e-9) << Utf8(c.line) << " word " << i;
            EXPECT_NEAR(line.words[i].end, c.words[i].end, 1e-9) << Utf8(c.line) << " word " << i;
        }
    }
}

TEST_F(LyricFormatsTest, KscBufferAndFile) {
    // The buffer holds narrow GBK bytes, as the character put in through WideToGbk shows. The
    // statement from 0:00 to 0:00 is left out of the lyric without stopping the reader, which goes
    // on to the line after it. The rem line is skipped as well.
    const std::string script =
        "karaoke.songname := 'Song';\r\nkaraoke.singer := 'Who';\r\nrem\r\n"
        "karaoke.add('0:02.0', '0:03.0', 'ab', '1');\r\nkaraoke.add('0:00', '0:00', 'zero', '0');\r\n"
        "karaoke.add('0:04.0', '0:05.0', '" +
        text::WideToGbk(L"\x4F60") + "', '1');\r\n";
    ASSERT_EQ(m_mgr->ParseKscBuffer(script.data(), int(script.size()), nullptr), 1);
    EXPECT_EQ(std::wstring(m_mgr->GetTitle()), L"Song");
    EXPECT_EQ(std::wstring(m_mgr->GetSinger()), L"Who");
    EXPECT_EQ(Texts(m_mgr->GetLines()), (std::vector<std::wstring>{L"ab", L"\x4F60"}));
    EXPECT_DOUBLE_EQ(m_mgr->GetTimeValue(), 2);

    const std::string header = "karaoke.songname := 'Song';\r\n";
    // Header statements alone are not a lyric: the result is 0 unless at least one line was read.
    EXPECT_EQ(m_mgr->ParseKscBuffer(header.data(), int(header.size()), nullptr), 0);
    EXPECT_EQ(m_mgr->ParseKscBuffer(nullptr, 0, nullptr), 0);

    // A script file takes its title from the file name and ignores its header statements.
    ASSERT_EQ(m_mgr->ParseKscFile(Path(Write("My Song.ksc", script)), nullptr), 1);
    EXPECT_EQ(std::wstring(m_mgr->GetTitle()), L"My Song");
    // The singer is empty although the script names one and the buffer read earlier had set Who,
    // so the file reader also clears what an earlier lyric left.
    EXPECT_EQ(std::wstring(m_mgr->GetSinger()), L"");
    EXPECT_EQ(m_mgr->GetLines().size(), 2u);
    EXPECT_GT(m_mgr->GetLines()[0].width, 0) << "the script reader measures its words";
    EXPECT_EQ(m_mgr->ParseKscFile(Path(Write("none.ksc", header)), nullptr), 0);
    EXPECT_EQ(m_mgr->ParseKscFile(Path(m_temp.path() / "missing.ksc"), nullptr), 0);
}

TEST_F(LyricFormatsTest, TimedTextRolesPartsAndLabels) {
    // Roles are a name and a colon after the times, with either the full-width or the ASCII colon.
    // Text outside a block is ignored, and the last block, which has no closing tag, makes no
    // line, so eleven openings give ten lines.
    const std::wstring text =
        L"junk [l:0:01.5 0:04.0;\x7537\xFF1A][t:0:01.5 0:02.0]\x4F60[/t][t:0:02.0 0:04.0]\x597D[/t][/l]"
        L"[l:0:04.0 0:06.0;\x7537\xFF1A][t:0:04.0 0:06.0]a[/t][/l]"
        L"[l:0:06.0 0:07.0;\x5973:][t:0:06.0 0:07.0]b[/t][/l]"
        L"[l:0:07.0 0:08.0;\x5973\xFF1A][t:0:07.0 0:08.0]c[/t][/l]"
        L"[l:0:08.0 0:09.0;\x5408\xFF1A][/l]"
        L"[l:0:09.0 0:10.0;\x544A\xFF1A][/l][l:0:10.0 0:11.0;\x544A\xFF1A][/l]"
        L"[l:0:11.0 0:12.0][t:0:11.0 0:12.0]d[/t][/l]"
        L"[l:0:12.0 0:13.0;Ann\xFF1A][/l][l:0:13.0 0:14.0;ann\xFF1A][/l]"
        L"[l:1:00.0 1:01.0][t:1:00.0 1:01.0]no end";
    m_mgr->ParseTimedText(text, nullptr);
    const auto lines = m_mgr->GetLines();
    // A role has a base number, and a line that goes on with the role of the line before gets 3
    // more: 1 then 4, 2 then 5, and 10 then 13 for a custom name, compared without regard to case.
    // The value -2 does not change on repeat, and -1 stands for a line without a role.
    const std::vector<int> parts = {1, 4, 2, 5, 0, -2, -2, -1, 10, 13};
    ASSERT_EQ(lines.size(), parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(lines[i].part, parts[i]) << "line " << i;
    EXPECT_EQ(std::wstring(lines[0].text), L"\x4F60\x597D");
    // The stored label ends in an ASCII colon whichever colon the text had, so the two spellings
    // of a role show alike.
    EXPECT_EQ(std::wstring(lines[0].label), L"\x7537:");
    EXPECT_EQ(std::wstring(lines[2].label), L"\x5973:");
    EXPECT_EQ(std::wstring(lines[7].label), L"");
    ASSERT_EQ(lines[0].words.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[0].words[1].start, 2);
    EXPECT_DOUBLE_EQ(lines[0].words[1].duration, 2);
    EXPECT_DOUBLE_EQ(lines[1].start, 4);
    EXPECT_DOUBLE_EQ(lines[1].end, 6);
    EXPECT_DOUBLE_EQ(m_mgr->GetTimeValue(), 1.5);
    EXPECT_EQ(m_mgr->HasOverlappingLines(), 0);
}

TEST_F(LyricFormatsTest, TimedTextOverlap) {
    const struct {
        const char* name;
        std::wstring text;
        int overlap;
    } cases[] = {
        {"roles sung over each other",
         L"[l:0:01.0 0:05.0;\x7537\xFF1A][/l][l:0:04.0 0:06.0;\x5973\xFF1A][/l]", 1},
        {"overlap without a role", L"[l:0:01.0 0:05.0][/l][l:0:04.0 0:06.0][/l]", 0},
        {"one after the other", L"[l:0:01.0 0:04.0;\x7537\xFF1A][/l][l:0:04.0 0:06.0;\x5973\xFF1A][/l]", 0},
        {"a second custom name", L"[l:0:01.0 0:02.0;A\xFF1A][/l][l:0:03.0 0:04.0;B\xFF1A][/l]", 1},
    };
    // Lines from 1 to 5 and 4 to 6 overlap between 4 and 5, but this counts only when they have
    // roles. Lines that meet at 4 do not overlap. A second custom name sets the flag by itself,
    // although 1 to 2 and 3 to 4 never meet.
    for (const auto& c : cases) {
        m_mgr->ParseTimedText(c.text, nullptr);
        EXPECT_EQ(m_mgr->HasOverlappingLines(), c.overlap) << c.name;
    }
    m_mgr->ClearLyric();
    // The last case left the flag set, so this shows that clearing the lyric resets it.
    EXPECT_EQ(m_mgr->HasOverlappingLines(), 0);
}

TEST_F(LyricFormatsTest, TimedTextCostsMemoryInProportionToItsLength) {
    // About 60 KB each: words whose text runs to a later word's end, and many short blocks.
    std::wstring unendedWords = L"[l:0:01.0 0:09.0]";
    // None of these words has a closing tag of its own, so each one's text reaches to the single
    // one at the end. Copying that rest for each of 3000 words, in a text of about 54000
    // characters, would move about 81 million characters; the bound below allows about 5.4 million
    // and 8 MiB.
    for (int i = 0; i < 3000; ++i) unendedWords += L"[t:0:01.0 0:02.0]w";
    unendedWords += L"[/t][/l]";
    std::wstring shortBlocks;
    for (int i = 0; i < 3000; ++i) shortBlocks += L"[l:0:01.0 0:02.0][/l]";
    const struct {
        const char* name;
        std::wstring text;
        std::size_t lines;
    } cases[] = {
        {"words without their own end", unendedWords, 1},
        {"many blocks", shortBlocks, 3000},
    };
    for (const auto& c : cases) {
        // Only the parse runs inside the measured call. GetLines makes a copy of the lines, which
        // must not count towards the cost.
        const std::size_t bytes =
            testing_support::AllocatedBytesDuring([&] { m_mgr->ParseTimedText(c.text, nullptr); });
        const auto lines = m_mgr->GetLines();
        ASSERT_EQ(lines.size(), c.lines) << c.name;
        // What the lines hold plus a few copies of the text; a cost per word that grows with the text
        // (each word copying the rest of its block) is hundreds of times more.
        EXPECT_LT(bytes,
                  lines.size() * sizeof(LyricLine) + 100 * c.text.size() * sizeof(wchar_t) + (8u << 20))
            << c.name;
    }
    // The lines here are those of the last case, the empty blocks. The long block is parsed again
    // below to look at its words.
    EXPECT_EQ(m_mgr->GetLines()[0].words.size(), 0u);
    m_mgr->ParseTimedText(unendedWords, nullptr);
    const auto lines = m_mgr->GetLines();
    ASSERT_EQ(lines[0].words.size(), 3000u);
    EXPECT_EQ(std::wstring(lines[0].words[2999].text), L"w");
    // The first word's text would run on through the whole block and is held to 31 characters.
    // Timed text cuts where the XML reader refuses the lyric for the same length.
    EXPECT_EQ(std::wstring(lines[0].words[0].text).size(), 31u);
    EXPECT_EQ(std::wstring(lines[0].text).size(), 511u);
}

TEST_F(LyricFormatsTest, RsLyricXml) {
    const std::wstring xml =
        L"<?xml version=\"1.0\" encoding=\"GB2312\"?><RsLyric><SongInfo><name va=\"\x6B4C\"/><singer "
        L"va=\"S\"/>"
        L"</SongInfo><lyric>"
        L"<line><word ly=\"a\" b=\"1.0\" e=\"2.0\"/><word ly=\"b\" b=\"3.0\" e=\"2.5\"/></line>"
        L"<line at=\" 2 \"><word ly=\"c\" b=\"-1\" e=\"0.05\"/></line>"
        L"<line><word ly=\"d\" b=\"5\" e=\"6\"/></line>"
        L"<line at=\"7\"><word ly=\"51mike.com\" b=\"6\" e=\"7\"/></line>"
        L"<line/></lyric></RsLyric>";
    // The XML comes in as wide text, so the GB2312 named in its declaration must not make the
    // parser decode it again; the title below would come out wrong if it did.
    ASSERT_EQ(m_mgr->ParseRsLyricXml(xml), 1);
    EXPECT_EQ(std::wstring(m_mgr->GetTitle()), L"\x6B4C");
    EXPECT_EQ(std::wstring(m_mgr->GetSinger()), L"S");
    // The first line in document order decides, not the earliest: the second line starts at 0.1,
    // yet the value is 1. The lines are not sorted by time here.
    EXPECT_DOUBLE_EQ(m_mgr->GetTimeValue(), 1);
    const auto lines = m_mgr->GetLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(std::wstring(lines[0].text), L"ab");
    // A word that ends before it starts gets a tenth of a second: 3.0 to 2.5 becomes 3.0 to 3.1,
    // and the end of the line follows it.
    EXPECT_DOUBLE_EQ(lines[0].words[1].end, 3.1);
    EXPECT_DOUBLE_EQ(lines[0].end, 3.1);
    // A start below zero becomes 0.1. The given end of 0.05 now lies before it, so the end becomes
    // 0.1 + 0.1 = 0.2.
    EXPECT_DOUBLE_EQ(lines[1].words[0].start, 0.1);
    EXPECT_DOUBLE_EQ(lines[1].words[0].end, 0.2);
    // The at value is the part, with blanks around it ignored. The third line has none and carries
    // on the 2 before it as 2 + 3 = 5. A line without at and with no part to carry on gets -1, as
    // does the empty line at the end.
    EXPECT_EQ((std::vector<int>{lines[0].part, lines[1].part, lines[2].part, lines[3].part, lines[4].part}),
              (std::vector<int>{-1, 2, 5, 7, -1}));
    EXPECT_EQ(std::wstring(lines[3].text), L" ");
    EXPECT_EQ(lines[4].start, 0);
    EXPECT_EQ(lines[4].end, 0);

    // The parser adds to the lines present.
    ASSERT_EQ(m_mgr->ParseRsLyricXml(xml), 1);
    EXPECT_EQ(m_mgr->GetLines().size(), 10u);
}

TEST_F(LyricFormatsTest, RsLyricRejectsTheWholeLyric) {
    const std::wstring longWord(32, L'w');
    const std::wstring word31(31, L'w');
    std::wstring longLine = L"<line>";
    // Each word of 31 characters fits by itself; it is the line that grows too long. Sixteen words
    // make 496 characters, and the seventeenth brings it to 527, past the 511 a line can hold.
    for (int i = 0; i < 17; ++i) longLine += L"<word ly=\"" + word31 + L"\" b=\"1\" e=\"2\"/>";
    longLine += L"</line>";
    const struct {
        const char* name;
        std::wstring lyric;
        int result;
    } cases[] = {
        {"31 characters fit", L"<line><word ly=\"" + word31 + L"\" b=\"1\" e=\"2\"/></line>", 1},
        {"a word of 32", L"<line><word ly=\"" + longWord + L"\" b=\"1\" e=\"2\"/></line>", 0},
        {"a line of 527", longLine, 0},
    };
    for (const auto& c : cases) {
        m_mgr->ClearLyric();
        ASSERT_EQ(m_mgr->ParseRsLyricXml(L"<RsLyric><lyric><line><word ly=\"x\" b=\"0\" e=\"1\"/></line>" +
                                         c.lyric + L"</lyric></RsLyric>"),
                  c.result)
            << c.name;
        // A refusal also takes back the good line read before the bad one, so a caller never sees
        // half a lyric. An accepted lyric has that line and its own, which makes two.
        EXPECT_EQ(m_mgr->GetLines().size(), c.result ? 2u : 0u) << c.name;
    }
    EXPECT_EQ(m_mgr->ParseRsLyricXml(L"<RsLyric><lyric>"), 0);
}

TEST_F(LyricFormatsTest, RsLyricRefusesDoctypesWithoutFetchingAnything) {
    testing_support::FakeService service;
    service.On("/evil.dtd", testing_support::FakeService::Reply::Ok("<!ENTITY x \"boom\">"));
    const std::wstring url = CString(service.Url("/evil.dtd")).GetString();
    // Three kinds of document type: an outside DTD, an outside entity used in the title, and inner
    // entities that expand one another. The last would need no request, so it is the return value
    // that shows it was refused.
    const std::wstring cases[] = {
        L"<!DOCTYPE RsLyric SYSTEM \"" + url + L"\"><RsLyric><lyric/></RsLyric>",
        L"<!DOCTYPE RsLyric [<!ENTITY e SYSTEM \"" + url +
            L"\">]><RsLyric><SongInfo><name va=\"&e;\"/></SongInfo></RsLyric>",
        L"<!DOCTYPE RsLyric [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]><RsLyric/>",
    };
    for (const std::wstring& xml : cases) {
        EXPECT_EQ(m_mgr->ParseRsLyricXml(L"<?xml version=\"1.0\"?>" + xml), 0) << Utf8(xml);
        EXPECT_TRUE(m_mgr->GetLines().empty());
        EXPECT_EQ(std::wstring(m_mgr->GetTitle()), L"");
    }
    // Both outside addresses point at the local service, which counts what it is asked for. Zero
    // shows that the refusal comes before any fetch and not after a failed one.
    EXPECT_EQ(service.RequestCount(), 0u);
}

TEST_F(LyricFormatsTest, LrcPathReply) {
    // An entry counts only when a semicolon ends it, and the prefix must match in case. The first
    // yxlrc or rar entry wins at once: y.yxlrc before z.rar, but q.rar before y.yxlrc. Without
    // one, the last ksc entry wins, and the last lrc entry counts only if there is no ksc. When
    // nothing fits, the address is left empty.
    const struct {
        const wchar_t* reply;
        int kind;
        const wchar_t* url;
    } cases[] = {
        {L"LrcPath=a.lrc;b.ksc;c.lrc;", LYRIC_KIND_KSC, L"b.ksc"},
        {L"LrcPath=x.ksc;y.yxlrc;z.rar;", LYRIC_KIND_TIMED_TEXT, L"y.yxlrc"},
        {L"LrcPath=x.ksc;w.ksc;", LYRIC_KIND_KSC, L"w.ksc"},
        {L"LrcPath=a.lrc;b.lrc;", LYRIC_KIND_LRC, L"b.lrc"},
        {L"LrcPath=q.rar;y.yxlrc;", LYRIC_KIND_RSLYRIC, L"q.rar"},
        {L"LrcPath=a.lrc", LYRIC_KIND_OTHER, L""},
        {L"LrcPath=  ", LYRIC_KIND_OTHER, L""},
        {L"lrcpath=a.lrc;", LYRIC_KIND_OTHER, L""},
        {L"LrcPath=a.txt;", LYRIC_KIND_OTHER, L""},
        {L"", LYRIC_KIND_OTHER, L""},
    };
    for (const auto& c : cases) {
        CString url;
        EXPECT_EQ(CLyricMgr::ParseLrcPathReply(c.reply, url), c.kind) << Utf8(c.reply);
        EXPECT_EQ(std::wstring(url.GetString()), c.url) << Utf8(c.reply);
    }
}

TEST_F(LyricFormatsTest, EncipheredFilesByFormat) {
    const std::string ksc = "karaoke.singer := 'Who';\r\nkaraoke.add('0:01', '0:02', 'ab', '1');\r\n";
    const std::string timed = Utf8(L"[l:0:01.0 0:02.0;\x5973\xFF1A][t:0:01.0 0:02.0]\x4F60[/t][/l]");
    const std::string xml = Utf8(
        L"<RsLyric Version=\"1.0\"><lyric><line><word ly=\"\x4F60\" b=\"1\" "
        L"e=\"2\"/></line></lyric></RsLyric>");
    std::string overLong = Encipher(ksc);
    // The first four bytes of an enciphered file are its stated length, low byte first: A0 86 01
    // 00 is 0x186A0, which is 100000. The explicit size of 4 keeps the zero byte at the end, which
    // a plain C string would lose.
    overLong.replace(0, 4, std::string("\xA0\x86\x01\x00", 4));  // states 100000 bytes
    std::string atLimit = Encipher(ksc);
    atLimit.replace(0, 4, std::string("\x9F\x86\x01\x00", 4));  // states 99999: taken, cut to what deciphers

    const struct {
        const char* name;
        std::string bytes;
        int format;
        std::vector<std::wstring> texts;
        int boxes;
    } cases[] = {
        {"enciphered script", Encipher(ksc), LYRIC_FORMAT_KSC, {L"ab"}, 0},
        {"enciphered timed text", Encipher(timed), LYRIC_FORMAT_TIMED_TEXT, {L"\x4F60"}, 0},
        {"enciphered XML", Encipher(xml), 11, {L"\x4F60"}, 0},
        {"stated length at the limit", atLimit, LYRIC_FORMAT_KSC, {L"ab"}, 0},
        {"plain script", "karaoke.add('0:01', '0:02', 'cd', '1');\r\n", LYRIC_FORMAT_KSC, {L"cd"}, 0},
        {"over the limit and not a script", overLong, LYRIC_FORMAT_KSC, {}, 1},
        {"plain timed text", timed, LYRIC_FORMAT_TIMED_TEXT, {}, 1},
        {"short file", "abc", 11, {}, 1},
        {"broken XML", Encipher("<RsLyric><lyric>"), 11, {}, 0},
    };
    // For the script format, a file that does not decipher is tried again as a plain script, so
    // the plain one loads without a box. Timed text has no such second try. XML that deciphers but
    // does not parse gives no lines and no box, so an empty lyric does not always come with a
    // message.
    for (const auto& c : cases) {
        m_mgr->ClearLyric();
        m_boxes.texts.clear();
        m_mgr->LoadLyricFile(Path(Write("picked.bin", c.bytes)), nullptr, c.format);
        EXPECT_EQ(Texts(m_mgr->GetLines()), c.texts) << c.name;
        EXPECT_EQ(int(m_boxes.texts.size()), c.boxes) << c.name;
        // Loading a picked file must leave it on disk, also when the load fails.
        EXPECT_TRUE(fs::exists(m_temp.path() / "picked.bin")) << c.name;
    }
}

TEST(LyricFileNameTest, ComponentsExtensionsKindsAndFolders) {
    // Separators become their full-width forms, so a name keeps its look but cannot name a folder.
    // Control characters are dropped, and the two dot names become empty. Some literals are split
    // in two because a hex escape takes in any hex digit after it, and the letter B would be read
    // as part of the number.
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } components[] = {
        {L"A/B",
         L"A\xFF0F"
         L"B"},
        {L"a\\b",
         L"a\xFF3C"
         L"b"},
        {L"../x", L"..\xFF0Fx"},
        {L"..", L""},
        {L".", L""},
        {L"", L""},
        {L"c\x01t\x1F\x7Fl", L"ctl"},
        {L"\n", L""},
    };
    for (const auto& c : components)
        EXPECT_EQ(std::wstring(MakeFileNameComponent(c.in)), c.out) << Utf8(c.in);

    // The extension comes from the last part of the path, after the query and the fragment are cut
    // off, so dots in the host, in a folder or in v=1.2 do not count. An empty one, one with other
    // characters such as a%2f, and the nine letters of abcdefghi give way to the fallback.
    const struct {
        const wchar_t* url;
        const wchar_t* ext;
    } extensions[] = {
        {L"http://h/a/b.ksc", L"ksc"},     {L"http://h/a.b/c", L"rar"},
        {L"http://h/x.KSC?v=1.2", L"KSC"}, {L"http://h/x.lrc#f.y", L"lrc"},
        {L"http://h/x.abcdefghi", L"rar"}, {L"http://h/x.a%2f", L"rar"},
        {L"http://h.example.com", L"rar"}, {L"http://h/x.", L"rar"},
        {L"http://h/x.yxlrc", L"yxlrc"},
    };
    for (const auto& c : extensions)
        EXPECT_EQ(std::wstring(ExtensionFromUrl(c.url, L"rar")), c.ext) << Utf8(c.url);

    EXPECT_EQ(LyricKindFromPath(L"/a/b.KSC"), LYRIC_KIND_KSC);
    EXPECT_EQ(LyricKindFromPath(L"/a/b.yxLRC"), LYRIC_KIND_TIMED_TEXT);
    EXPECT_EQ(LyricKindFromPath(L"/a/b.lrc"), LYRIC_KIND_LRC);
    EXPECT_EQ(LyricKindFromPath(L"/a/b.rar"), LYRIC_KIND_OTHER);
    // With no dot in the path, the whole text is taken as the extension.
    EXPECT_EQ(LyricKindFromPath(L"lrc"), LYRIC_KIND_LRC);

    EXPECT_TRUE(IsFetchableUrl(L"HTTP://h/x"));
    EXPECT_TRUE(IsFetchableUrl(L"https://h/x"));
    for (const wchar_t* url : {L"file:///etc/passwd", L"ftp://h/x", L"http://", L"/local/x.ksc", L""}) {
        EXPECT_FALSE(IsFetchableUrl(url)) << Utf8(url);
    }

    EXPECT_TRUE(IsPathInsideFolder(L"/d/l/x", L"/d/l"));
    // The dots are resolved before the comparison: /d/l/../x is /d/x, outside the folder, although
    // the text starts with /d/l/.
    EXPECT_FALSE(IsPathInsideFolder(L"/d/l/../x", L"/d/l"));
    EXPECT_FALSE(IsPathInsideFolder(L"/d/l", L"/d/l"));
    // The folder has to match up to a separator; a plain comparison of the first characters would
    // take /d/lx for a part of /d/l.
    EXPECT_FALSE(IsPathInsideFolder(L"/d/lx/y", L"/d/l"));
    // The name becomes empty as a file name component, and joining it would give the folder
    // itself, so the result is empty. In the next case the slash becomes a full-width one, which
    // leaves a single odd file name inside the folder.
    EXPECT_EQ(std::wstring(JoinInsideFolder(L"/d/l", L"..")), L"");
    EXPECT_EQ(std::wstring(JoinInsideFolder(L"/d/l/", L"../x")), L"/d/l/..\xFF0Fx");
}

// A song's file name fits a file system's 255 bytes, with room for its side file, however long the song's
// name: it is cut on a character, keeps its quality word and extension, and stays apart from the file of
// another name with the same start. Names of dots alone name files of their own.
TEST(LyricFileNameTest, SongFileNamesFitTheFileSystemAndStayApart) {
    testing_support::TempDir dir;
    const CString folder(dir.path().c_str());
    const std::wstring hd = LoadResString(868).GetString();
    // Each of these characters takes 3 bytes in UTF-8, so 120 of them make 360 bytes, past 255
    // although the count of characters is well below it. The limit has to be kept in bytes.
    const std::wstring cjk120(120, L'\u6b4c');
    // "_S(高清)" takes 11 bytes: a name of 231 bytes of ASCII fits 242 exactly.
    const std::wstring fits(231, L'n');
    struct Case {
        const char* what;
        std::wstring name;
        std::wstring file;  // empty: cut, checked by its shape
    };
    const Case cases[] = {
        {"a short name", L"N", L"N_S(" + hd + L").mp3"},
        {"a name that just fits", fits, fits + L"_S(" + hd + L").mp3"},
        {"one byte more", fits + L"n", L""},
        {"120 CJK characters", cjk120, L""},
        {"120 others with the same start", cjk120.substr(0, 119) + L"\u66f2", L""},
        {"a lone surrogate at the cut",
         std::wstring(78, L'\u6b4c') + std::wstring(1, wchar_t(0xD800)) + cjk120, L""},
        {"one dot", L".", L"\uff0e_S(" + hd + L").mp3"},
        {"two dots", L"..", L"\uff0e\uff0e_S(" + hd + L").mp3"},
        {"no name", L"", L"_S(" + hd + L").mp3"},
    };
    std::vector<std::string> files;
    for (const Case& c : cases) {
        // Adds the case's name to the message of each check in this round, so the checks below do
        // not have to.
        SCOPED_TRACE(c.what);
        const CString path = MakeSongFileName(folder, c.name.c_str(), L"S", SONG_QUALITY_HD, L"mp3");
        ASSERT_FALSE(path.IsEmpty());
        const fs::path file(path.ToUtf8());
        EXPECT_EQ(file.parent_path(), dir.path());
        const std::string name = file.filename().string();
        files.push_back(name);
        if (!c.file.empty()) {
            EXPECT_EQ(name, text::WideToUtf8(c.file));
            continue;
        }
        // The side file adds the 4 bytes of .cfg, so 251 is the most that still fits 255. The
        // lower bound shows that no more is cut than needed.
        EXPECT_LE(name.size(), 251u) << name;
        EXPECT_GE(name.size(), 245u) << name;
        // Fails if the cut splits a 3-byte character, and also if the lone surrogate is written
        // out as it stands, since a surrogate has no valid UTF-8 form.
        EXPECT_TRUE(text::IsValidUtf8(name)) << name;
        const std::string tail = "(" + text::WideToUtf8(hd) + ").mp3";
        EXPECT_EQ(name.substr(name.size() - tail.size()), tail);
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the file name begins with the first two characters of the song's name.
        EXPECT_EQ(name.rfind(text::WideToUtf8(c.name.substr(0, 2)), 0), 0u) << name;
        // The file and its side file can be made.
        testing_support::WriteFileBytes(file, "song");
        testing_support::WriteFileBytes(fs::path(file.string() + ".cfg"), "4");
        EXPECT_TRUE(fs::exists(file));
    }
    std::vector<std::string> distinct = files;
    std::sort(distinct.begin(), distinct.end());
    // unique removes only equal neighbours, which is why the copy is sorted first. The two names
    // of 120 characters differ in their last one, which the cut takes away, so they would be equal
    // here if nothing else kept them apart.
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_EQ(distinct.size(), files.size()) << "every song has a file of its own";
}
