/*
 * Checks how INI files are read and edited, through the profile functions and through the
 * Windows-style calls. The tests put exact bytes into a temporary folder, read or write values by
 * section and key, and then compare the values and, after most writes, the bytes on disk. Small
 * helpers build those bytes, so a test decides the encoding, byte order, BOM and NUL bytes itself.
 * Parsed files are cached between calls: some tests flush that cache so the next read starts from
 * the disk, and one changes the file behind it to see that the change is noticed.
 */
#include "platform/sys/Profile.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/base/TextConv.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

CString PathOf(const fs::path& p) {
    return CString(p.string());
}

// The two bytes FF FE are the little-endian BOM, and the text follows in the same byte order.
std::string Utf16File(const std::wstring& text) {
    std::string bytes("\xFF\xFE");
    text::AppendWideAsUtf16LE(text, bytes);
    return bytes;
}

// The bytes of a literal, NUL bytes included.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
    // N counts the NUL that ends the literal, hence N - 1. The length has to be passed: built from
    // the pointer alone, the string would stop at the first NUL. Bytes("K\0ey") has N = 5 and
    // gives the four bytes K, NUL, e, y.
    return std::string(literal, N - 1);
}

// UTF-16 bytes in either order, with or without a BOM.
std::string Utf16Bytes(const std::u16string& units, bool bigEndian, bool bom) {
    std::string bytes;
    // The BOM is added as a unit like the others, so its bytes follow the chosen order: FE FF for
    // big-endian, FF FE for little-endian. In the same way U+5C0F becomes 5C 0F or 0F 5C. Units
    // are split without any conversion, which lets an unpaired surrogate through.
    for (const char16_t unit : bom ? u"\uFEFF" + units : units) {
        const char lo = static_cast<char>(unit & 0xFF);
        const char hi = static_cast<char>(unit >> 8);
        bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return bytes;
}

TEST(Profile, ReadsValuesAsTheSystemDoes) {
    TempDir dir;
    const fs::path file = dir / "settings.ini";
    WriteFileBytes(file,
                   "; leading comment\r\n"
                   "top=before any section\r\n"
                   "[General]\r\n"
                   "Name = Zaqovi Studio \r\n"
                   "Quoted=\"  spaced  \"\r\n"
                   "OneQuote=\"open\r\n"
                   "Empty=\r\n"
                   "Dup=first\r\n"
                   "dup=second\r\n"
                   "Eq=a=b\r\n"
                   "Tabs=\tvalue\t\r\n"
                   "NoEquals\r\n"
                   ";Commented=1\r\n"
                   "[ Spaced Section ]\r\n"
                   "k=v\r\n"
                   "[general]\r\n"
                   "Later=in the second copy\r\n"
                   "Name=second copy\r\n"
                   "[Last]\r\n"
                   "NoNewline=end");
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        // With nullopt the read must return false and leave the output empty. An empty string
        // instead means that the key exists without a value.
        std::optional<std::wstring> value;
    };
    const Case cases[] = {
        {L"general", L"NAME", L"Zaqovi Studio"},  // names without case, value trimmed
        {L"General", L"Quoted", L"  spaced  "},   // one pair of quotes removed after trimming
        {L"General", L"OneQuote", L"\"open"},     // a lone quote stays
        {L"General", L"Empty", L""},              // an empty value exists
        {L"General", L"DUP", L"first"},           // of two equal keys the first wins
        {L"General", L"Eq", L"a=b"},
        {L"General", L"Tabs", L"value"},
        {L"General", L"NoEquals", std::nullopt},
        {L"General", L";Commented", std::nullopt},
        {L"General", L"Later", std::nullopt},  // of two equal sections the first wins
        {L"", L"top", std::nullopt},
        {L"Spaced Section", L"k", L"v"},
        {L"Last", L"NoNewline", L"end"},
        {L"Missing", L"Name", std::nullopt},
    };
    for (const Case& c : cases) {
        // The output starts with other text, so a missing key passes only if the read clears it.
        CString value(L"stale");
        const bool found = profile::ReadString(PathOf(file), c.section, c.key, value);
        EXPECT_EQ(found, c.value.has_value())
            << "[" << CString(c.section).ToUtf8() << "] " << CString(c.key).ToUtf8();
        EXPECT_EQ(value.str(), c.value.value_or(L"")) << CString(c.key).ToUtf8();
    }
    // Keys come in file order and in the spelling of the file. "dup" is left out as a repeat of
    // "Dup", the line without an equals sign and the comment are no keys, and "Later" from the
    // second copy of the section is not listed.
    const std::vector<CString> keys = profile::ReadKeys(PathOf(file), L"GENERAL");
    EXPECT_EQ(keys,
              (std::vector<CString>{L"Name", L"Quoted", L"OneQuote", L"Empty", L"Dup", L"Eq", L"Tabs"}));
    // The second [general] adds no name of its own, the blanks inside "[ Spaced Section ]" are
    // trimmed, and the line above the first header belongs to no section.
    EXPECT_EQ(profile::ReadSectionNames(PathOf(file)),
              (std::vector<CString>{L"General", L"Spaced Section", L"Last"}));

    CString value;
    // A file that does not exist reads like an empty one: no value and no keys.
    EXPECT_FALSE(profile::ReadString(PathOf(dir / "absent.ini"), L"General", L"Name", value));
    EXPECT_TRUE(profile::ReadKeys(PathOf(dir / "absent.ini"), L"General").empty());
}

// A new key goes directly after the last key of its section, so z=3 lands above the comment and
// the blank line that lead up to [B]. A new section is set off by a blank line, and a last line
// without an ending gets one first: "x=1" is followed by two line ends before "[B]".
TEST(Profile, WritesChangeOnlyWhatTheyTouch) {
    struct Case {
        const char* name;
        std::optional<std::string> before;  // nullopt: no file yet
        const wchar_t* section;
        const wchar_t* key;
        // Null removes the key. With a null key as well, the whole section goes.
        const wchar_t* value;
        std::optional<std::string> after;  // nullopt: still no file
    };
    // Replacing rewrites the line without blanks around the equals sign: "NAME = old" becomes
    // "NAME=new". In a value each CR or LF turns into one blank, so "a", CR LF, "[B]", LF, "b" is
    // stored as "a  [B] b", with two blanks and then one, and cannot open a section.
    const Case cases[] = {
        {"replacing keeps the key's spelling and every other line",
         "; c\r\n[General]\r\nNAME = old\r\nOther=1\r\n", L"general", L"name", L"new",
         "; c\r\n[General]\r\nNAME=new\r\nOther=1\r\n"},
        {"a new key goes after the last key of its section", "[A]\r\nx=1\r\n; about B\r\n\r\n[B]\r\ny=2\r\n",
         L"a", L"z", L"3", "[A]\r\nx=1\r\nz=3\r\n; about B\r\n\r\n[B]\r\ny=2\r\n"},
        {"a key in an empty section follows its header", "[A]\r\n[B]\r\n", L"A", L"x", L"1",
         "[A]\r\nx=1\r\n[B]\r\n"},
        {"a new section goes at the end", "[A]\r\nx=1", L"B", L"y", L"2", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
        {"added lines end like the file's lines", "[A]\nx=1\n", L"A", L"y", L"2", "[A]\nx=1\ny=2\n"},
        {"the first of two equal sections is written", "[A]\r\nx=1\r\n[a]\r\nx=2\r\n", L"A", L"x", L"3",
         "[A]\r\nx=3\r\n[a]\r\nx=2\r\n"},
        {"a null key removes every copy of the section", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n[a]\r\nz=3\r\n", L"A",
         nullptr, nullptr, "[B]\r\ny=2\r\n"},
        {"a null value removes the key and its duplicates", "[A]\r\nx=1\r\nX=2\r\ny=3\r\n", L"A", L"x",
         nullptr, "[A]\r\ny=3\r\n"},
        {"comments and unknown lines are kept", "[A]\r\n; note\r\ngarbage line\r\nx=1\r\n", L"A", L"x", L"2",
         "[A]\r\n; note\r\ngarbage line\r\nx=2\r\n"},
        {"line breaks in a value make no lines", "[A]\r\n", L"A", L"x", L"a\r\n[B]\nb",
         "[A]\r\nx=a  [B] b\r\n"},
        {"a new file is made", std::nullopt, L"General", L"Name", L"v", "[General]\r\nName=v\r\n"},
        {"removing a missing key leaves the file alone", "[A]\nx=1", L"A", L"y", nullptr, "[A]\nx=1"},
        {"removing from a missing file makes none", std::nullopt, L"A", nullptr, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path file = dir / "edit.ini";
        if (c.before) WriteFileBytes(file, *c.before);
        // Removing something that is not there counts as success, as the last two cases show.
        EXPECT_TRUE(profile::WriteString(PathOf(file), c.section, c.key, c.value)) << c.name;
        if (c.after) {
            // The comparison covers the whole file, so a changed line end or a lost comment fails
            // the case too.
            EXPECT_EQ(ReadFileBytes(file), *c.after) << c.name;
        } else {
            EXPECT_FALSE(fs::exists(file)) << c.name;
        }
    }
}

// A save keeps UTF-16 in its byte order, with or without a BOM as before. The 8-bit files come
// back as UTF-8 without a BOM: the UTF-8 file loses its BOM and the GBK file has its old value
// converted.
TEST(Profile, ReadsEveryEncodingAndWritesUtf16BackAsUtf16) {
    const std::wstring name = L"\u5c0f\u660e";  // the value: two CJK characters
    const std::wstring added = L"\u65b0";
    struct Case {
        const char* name;
        std::string bytes;
        std::string expectedAfterWrite;
    };
    // The added line takes over the line ends of the file, a single CR included, and goes into its
    // section before "[Other]". In the UTF-16BE case without a BOM the last line is unfinished, so
    // a line end is written before the new key as well.
    const Case cases[] = {
        {"UTF-16LE with BOM", Utf16File(L"[General]\r\nName=" + name + L"\r\n"),
         Utf16File(L"[General]\r\nName=" + name + L"\r\nAdded=" + added + L"\r\n")},
        {"UTF-8 with BOM", "\xEF\xBB\xBF[General]\r\nName=" + text::WideToUtf8(name) + "\r\n",
         "[General]\r\nName=" + text::WideToUtf8(name) + "\r\nAdded=" + text::WideToUtf8(added) + "\r\n"},
        {"UTF-8", "[General]\nName=" + text::WideToUtf8(name) + "\n",
         "[General]\nName=" + text::WideToUtf8(name) + "\nAdded=" + text::WideToUtf8(added) + "\n"},
        {"GBK", "[General]\r\nName=" + text::WideToGbk(name) + "\r\n",
         "[General]\r\nName=" + text::WideToUtf8(name) + "\r\nAdded=" + text::WideToUtf8(added) + "\r\n"},
        {"UTF-16BE with BOM", Utf16Bytes(u"[General]\r\nName=\u5c0f\u660e\r\n", true, true),
         Utf16Bytes(u"[General]\r\nName=\u5c0f\u660e\r\nAdded=\u65b0\r\n", true, true)},
        {"UTF-16LE without BOM", Utf16Bytes(u"[General]\r\nName=\u5c0f\u660e\r\n", false, false),
         Utf16Bytes(u"[General]\r\nName=\u5c0f\u660e\r\nAdded=\u65b0\r\n", false, false)},
        {"UTF-16BE without BOM", Utf16Bytes(u"[General]\nName=\u5c0f\u660e", true, false),
         Utf16Bytes(u"[General]\nName=\u5c0f\u660e\nAdded=\u65b0\n", true, false)},
        {"UTF-8 with CR line ends", "[General]\rName=" + text::WideToUtf8(name) + "\r[Other]\rKey=1\r",
         "[General]\rName=" + text::WideToUtf8(name) + "\rAdded=" + text::WideToUtf8(added) +
             "\r[Other]\rKey=1\r"},
        {"UTF-16LE with CR line ends", Utf16Bytes(u"[General]\rName=\u5c0f\u660e\r", false, true),
         Utf16Bytes(u"[General]\rName=\u5c0f\u660e\rAdded=\u65b0\r", false, true)},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path file = dir / "enc.ini";
        WriteFileBytes(file, c.bytes);
        CString value;
        EXPECT_TRUE(profile::ReadString(PathOf(file), L"General", L"Name", value)) << c.name;
        EXPECT_EQ(value.str(), name) << c.name;
        ASSERT_TRUE(profile::WriteString(PathOf(file), L"General", L"Added", added.c_str())) << c.name;
        EXPECT_EQ(ReadFileBytes(file), c.expectedAfterWrite) << c.name;
        // Reading again after the save checks that the encoding is still recognised from the bytes
        // just written.
        EXPECT_TRUE(profile::ReadString(PathOf(file), L"General", L"Added", value)) << c.name;
        EXPECT_EQ(value.str(), added) << c.name;
    }
}

// A UTF-16 file with an unpaired surrogate in one line: a write elsewhere keeps that line's units as they
// were.
TEST(Profile, AnUnpairedSurrogateInUtf16SurvivesAnUnrelatedWrite) {
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        TempDir dir;
        const fs::path file = dir / "odd.ini";
        const std::u16string odd = u"Odd=a" + std::u16string(1, char16_t(0xD800)) + u"b\r\n";
        WriteFileBytes(file, Utf16Bytes(u"[General]\r\n" + odd + u"Name=x\r\n", bigEndian, true));
        CString value;
        EXPECT_TRUE(profile::ReadString(PathOf(file), L"General", L"Name", value));
        EXPECT_EQ(value.str(), L"x");
        ASSERT_TRUE(profile::WriteString(PathOf(file), L"General", L"Name", L"y"));
        // D800 without a partner has no valid form in UTF-8 or UTF-32, so a save that converted
        // the line to text and back could change it. Here the units must come out unchanged in
        // both byte orders.
        EXPECT_EQ(ReadFileBytes(file), Utf16Bytes(u"[General]\r\n" + odd + u"Name=y\r\n", bigEndian, true));
    }
}

// A per-user file in UTF-8 that one program left a line of other bytes in: that line decides nothing about
// the rest, and a save writes back every line it does not set exactly as it was.
TEST(Profile, OneLineThatIsNotUtf8LeavesTheRestOfTheFileAlone) {
    // The byte FF cannot occur in UTF-8 and does not start a GBK character, so this line is valid
    // in neither encoding as a whole.
    const std::string stray =
        "Nick=" + text::WideToGbk(L"\u5c0f\u660e") + "\xFF";  // GBK, then a byte of neither
    const std::string before =
        "[User]\r\n"
        "Name=Jos\xC3\xA9\r\n" +
        stray +
        "\r\n"
        "City=\xE5\x8C\x97\xE4\xBA\xAC\r\n"
        "[Other]\r\n"
        "Note=caf\xC3\xA9";
    struct Case {
        const char* name;
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* value;
        std::string after;
    };
    // The stray line comes through byte for byte except in the last case, which sets that very key
    // and so replaces it with UTF-8. "Age" follows "City", the last key of [User]. The file ends
    // without a line end, so the new section is preceded by that missing one and a blank line.
    const Case cases[] = {
        {"a new key", L"User", L"Age", L"40",
         "[User]\r\nName=Jos\xC3\xA9\r\n" + stray +
             "\r\nCity=\xE5\x8C\x97\xE4\xBA\xAC\r\nAge=40\r\n[Other]\r\nNote=caf\xC3\xA9"},
        {"another key's value", L"Other", L"Note", L"th\u00e9",
         "[User]\r\nName=Jos\xC3\xA9\r\n" + stray +
             "\r\nCity=\xE5\x8C\x97\xE4\xBA\xAC\r\n[Other]\r\nNote=th\xC3\xA9"},
        {"a removed key", L"User", L"City", nullptr,
         "[User]\r\nName=Jos\xC3\xA9\r\n" + stray + "\r\n[Other]\r\nNote=caf\xC3\xA9"},
        {"a new section", L"New", L"k", L"\u00fc", before + "\r\n\r\n[New]\r\nk=\xC3\xBC\r\n"},
        {"the stray line itself, written as UTF-8", L"User", L"Nick", L"Ren\u00e9",
         "[User]\r\nName=Jos\xC3\xA9\r\nNick=Ren\xC3\xA9\r\nCity=\xE5\x8C\x97\xE4\xBA\xAC\r\n[Other]\r\nNote="
         "caf\xC3\xA9"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path file = dir / "user.ini";
        WriteFileBytes(file, before);
        CString value;
        EXPECT_TRUE(profile::ReadString(PathOf(file), L"User", L"Name", value)) << c.name;
        // The accented letter reads correctly, so the file was taken as UTF-8 in spite of the
        // stray line.
        EXPECT_EQ(value.str(), L"Jos\u00e9") << c.name;
        // The stray line still reads as the GBK it mostly is.
        EXPECT_TRUE(profile::ReadString(PathOf(file), L"User", L"Nick", value)) << c.name;
        // Just the two GBK characters are compared; what the final FF reads as is left open.
        EXPECT_EQ(value.str().substr(0, 2), L"\u5c0f\u660e") << c.name;
        ASSERT_TRUE(profile::WriteString(PathOf(file), c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(ReadFileBytes(file), c.after) << c.name;
        // A second save of an unrelated value changes nothing else either, and every value reads as written.
        ASSERT_TRUE(profile::WriteString(PathOf(file), L"Other", L"Note", L"caf\u00e9")) << c.name;
        EXPECT_TRUE(profile::ReadString(PathOf(file), L"User", L"Name", value)) << c.name;
        EXPECT_EQ(value.str(), L"Jos\u00e9") << c.name;
        // "City" is gone in the case that removed it and must be found in the others. The call
        // stays the same, and the expected result follows from the key of the case.
        EXPECT_EQ(profile::ReadString(PathOf(file), L"User", L"City", value), c.key != std::wstring(L"City"))
            << c.name;
        if (c.key != std::wstring(L"City")) {
            EXPECT_EQ(value.str(), L"\u5317\u4eac") << c.name;
        }
    }
}

// An 8-bit file with a stray NUL byte is still the 8-bit file it was (it once passed for UTF-16, so none of
// its values was used and a save appended a UTF-16 copy): the keys it has read, and a save adds only the
// new line.
TEST(Profile, AStrayNulInAn8BitFileDecidesNothingAboutItsEncoding) {
    const std::string gbk = text::WideToGbk(L"\u5c0f\u660e");
    struct Case {
        const char* name;
        std::string bytes;  // one section; every line ends in "\r\n"
        // Values that must be readable. Keys with a NUL in or next to them are left out here and
        // are covered by the comparison of the key lists before and after the save.
        std::vector<std::pair<std::wstring, std::wstring>> values;
        std::string saved =
            {};  // the bytes saved before the new line, when not the file's (GBK is saved as UTF-8)
    };
    // Each file has an even length, as a UTF-16 file has.
    const Case cases[] = {
        {"a NUL in a key",
         Bytes("[General]\r\nName=Ann\r\nVol\0ume=5\r\nSkin=blues\r\n"),
         {{L"Name", L"Ann"}, {L"Skin", L"blues"}}},
        {"a NUL in a value", Bytes("[General]\r\nName=An\0n\r\nSkin=blues\r\n"), {{L"Skin", L"blues"}}},
        {"a NUL on either side of a unit",
         Bytes("[General]\r\n\0Name=Ann\r\nSkin=blu\0e\r\nSize=123\r\n"),
         {{L"Skin", std::wstring(L"blu\0e", 5)}, {L"Size", L"123"}}},
        {"a small file", Bytes("[A]\r\nkk\0=1\r\n"), {}},
        {"a GBK file",
         "[General]\r\nName=" + gbk + Bytes("\r\nK\0ey=1\r\nSize=123\r\n"),
         {{L"Name", L"\u5c0f\u660e"}, {L"Size", L"123"}},
         "[General]\r\nName=\u5c0f\u660e" + Bytes("\r\nK\0ey=1\r\nSize=123\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "user.ini";
        // An odd length would rule out UTF-16 straight away, and the case would no longer test how
        // the NUL is judged. Keep the length even when changing a case.
        ASSERT_EQ(c.bytes.size() % 2, 0u);
        WriteFileBytes(file, c.bytes);
        // The section is taken from the first bytes: the small file starts with [A], the others
        // with [General].
        const std::wstring section = c.bytes.rfind("[A]", 0) == 0 ? L"A" : L"General";
        const std::vector<CString> keys = profile::ReadKeys(PathOf(file), section.c_str());
        CString value;
        for (const auto& [key, expected] : c.values) {
            EXPECT_TRUE(profile::ReadString(PathOf(file), section.c_str(), key.c_str(), value))
                << text::WideToUtf8(key);
            // The comparison includes NUL characters: "blu", NUL, "e" must come back with all
            // five.
            EXPECT_EQ(value.str(), expected) << text::WideToUtf8(key);
        }
        ASSERT_TRUE(profile::WriteString(PathOf(file), section.c_str(), L"Added", L"1"));
        // An empty "saved" stands for the original bytes. The GBK file differs because its name is
        // converted to UTF-8 by the save, while the NUL in its other key stays in place.
        EXPECT_EQ(ReadFileBytes(file), (c.saved.empty() ? c.bytes : c.saved) + "Added=1\r\n");
        // Without the flush the keys could come from the parsed copy in memory. Now the encoding
        // has to be worked out again from the saved bytes.
        profile::FlushCache();
        std::vector<CString> after = profile::ReadKeys(PathOf(file), section.c_str());
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(after.back(), CString(L"Added"));
        after.pop_back();
        // With the new key taken off the end, the list must equal the one read before the save: no
        // key was lost, added or spelled differently.
        EXPECT_EQ(after, keys);
    }
}

// What a save would turn into other text is never written so: bytes that are not GBK in a GBK file are kept
// as they were, and a file whose save would read back as something else (NUL bytes in an 8-bit file that
// would then pass for UTF-16) is left untouched.
TEST(Profile, ASaveNeverTurnsTheFileIntoOtherText) {
    const std::string gbkFile = "[A]\r\nk=" + text::WideToGbk(L"\u4f60\u597d") + "\r\nodd=\xFF\xFE\r\n";
    // Read as 8-bit text (its length is odd); saved with one more line, its bytes would make the clear
    // pattern of UTF-16.
    std::string nulFile = "[A]\nkk=";
    // The start has 7 bytes and the loop adds 20 pairs, 47 in all. Saving would add a line end and
    // "new=1" with its own, 7 more bytes, which makes an even 54.
    for (int i = 0; i < 20; ++i) nulFile += std::string("[\0", 2);
    struct Case {
        const char* name;
        std::string before;
        const wchar_t* section;
        bool written;
        std::string after;
    };
    const Case cases[] = {
        {"bytes of neither encoding in a GBK file", gbkFile, L"A", true,
         "[A]\r\nk=\xE4\xBD\xA0\xE5\xA5\xBD\r\nodd=\xFF\xFE\r\nnew=1\r\n"},
        {"NUL bytes in an 8-bit file", nulFile, L"A", false, nulFile},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path file = dir / "a.ini";
        WriteFileBytes(file, c.before);
        // What the odd bytes read as is not laid down. The text is noted before the save and must
        // be the same afterwards.
        CString oddBefore;
        const bool hadOdd = profile::ReadString(PathOf(file), L"A", L"odd", oddBefore);
        // Cleared so that ERROR_INVALID_DATA below can come only from the refused save.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(profile::WriteString(PathOf(file), c.section, L"new", L"1"), c.written) << c.name;
        EXPECT_EQ(ReadFileBytes(file), c.after) << c.name;
        if (!c.written) {
            EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA) << c.name;
            // The refused file is unchanged, so there is no new key to read back.
            continue;
        }
        // After the save the good GBK value is UTF-8 and the odd line is still raw bytes; the
        // reads below must cope with that mixture from the disk.
        profile::FlushCache();
        CString value;
        EXPECT_TRUE(profile::ReadString(PathOf(file), L"A", L"new", value)) << c.name;
        EXPECT_EQ(value.str(), L"1") << c.name;
        EXPECT_TRUE(profile::ReadString(PathOf(file), L"A", L"k", value)) << c.name;
        EXPECT_EQ(value.str(), L"\u4f60\u597d") << c.name;
        EXPECT_EQ(profile::ReadString(PathOf(file), L"A", L"odd", value), hadOdd) << c.name;
        EXPECT_EQ(value.str(), oddBefore.str()) << c.name;
    }
}

TEST(Profile, RefusesWhatItCannotWrite) {
    TempDir dir;
    const fs::path inMissingFolder = dir / "missing" / "a.ini";
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(profile::WriteString(PathOf(inMissingFolder), L"A", L"x", L"1"));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(fs::exists(dir / "missing"));  // the folder is never made

    // A plain file in the place of a folder gives the same error as a missing folder. It is also
    // the one entry that the count at the end expects.
    WriteFileBytes(dir / "plain", "x");
    EXPECT_FALSE(profile::WriteString(PathOf(dir / "plain" / "a.ini"), L"A", L"x", L"1"));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    const fs::path file = dir / "a.ini";
    // None of these would read back as the key given: an empty name is no key, "a=b" would be cut
    // at the equals sign, a line break makes two lines, ";x" is a comment and "[x" looks like a
    // section header.
    for (const wchar_t* key : {L"", L"a=b", L"a\nb", L";x", L"[x"}) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(profile::WriteString(PathOf(file), L"A", key, L"1")) << CString(key).ToUtf8();
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    // The keys are refused before anything is written, so the file does not even come into being.
    EXPECT_FALSE(fs::exists(file));
    // No temporary file is left behind by the failed writes.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(Profile, SeesChangesMadeByOtherWriters) {
    TempDir dir;
    const fs::path file = dir / "shared.ini";
    ASSERT_TRUE(profile::WriteString(PathOf(file), L"A", L"x", L"ours"));
    CString value;
    // This read comes first so that a parsed copy with "ours" may be in memory when the file is
    // changed from outside.
    ASSERT_TRUE(profile::ReadString(PathOf(file), L"A", L"x", value));

    // Rewritten in place (same file, other size), as an editor might.
    WriteFileBytes(file, "[A]\r\nx=theirs\r\n");
    // The file has grown from 13 to 15 bytes.
    ASSERT_TRUE(profile::ReadString(PathOf(file), L"A", L"x", value));
    EXPECT_EQ(value, L"theirs");

    // Replaced by another file of the very same size, as another writer that renames does.
    WriteFileBytes(dir / "next", "[A]\r\nx=THEIRS\r\n");
    // Both versions have 15 bytes, so the size gives nothing away and the change has to be noticed
    // by other means.
    fs::rename(dir / "next", file);
    ASSERT_TRUE(profile::ReadString(PathOf(file), L"A", L"x", value));
    EXPECT_EQ(value, L"THEIRS");

    // Our next write starts from what is on disk now, not from what we parsed before.
    ASSERT_TRUE(profile::WriteString(PathOf(file), L"A", L"y", L"2"));
    // A write based on the earlier parsed copy would have brought back an old value of x and lost
    // the other writer's change.
    EXPECT_EQ(ReadFileBytes(file), "[A]\r\nx=THEIRS\r\ny=2\r\n");
}

TEST(Profile, WindowsFunctionsGiveTheSystemsResults) {
    TempDir dir;
    const fs::path file = dir / "win.ini";
    WriteFileBytes(file,
                   "[N]\r\nlead=12ab\r\nletters=abc\r\nneg=-5\r\nplus=+7\r\nquoted=\"9\"\r\nempty=\r\n"
                   "huge=99999999999\r\nhugeNeg=-99999999999\r\n"
                   "[S]\r\nlong=abcdef\r\nkk=1\r\n");
    const CString path = PathOf(file);
    struct IntCase {
        const wchar_t* key;
        UINT expected;
    };
    // Digits count up to the first other character, so "12ab" is 12, and text without digits is 0.
    // The default 77 is for a missing key or an empty value. Numbers too large for an int stop at
    // its limits and do not wrap, and negative ones come back as the matching UINT.
    const IntCase ints[] = {
        {L"lead", 12u},    {L"letters", 0u},         {L"neg", static_cast<UINT>(-5)},
        {L"plus", 7u},     {L"quoted", 9u},          {L"empty", 77u},
        {L"missing", 77u}, {L"huge", UINT(INT_MAX)}, {L"hugeNeg", static_cast<UINT>(INT_MIN)},
    };
    for (const IntCase& c : ints) {
        EXPECT_EQ(GetPrivateProfileInt(L"N", c.key, 77, path), c.expected) << CString(c.key).ToUtf8();
    }

    wchar_t buffer[16];
    // The size includes the closing NUL but the result does not: a buffer of 4 takes "abc" and
    // returns 3.
    EXPECT_EQ(GetPrivateProfileString(L"S", L"long", L"", buffer, 4, path), 3u);
    EXPECT_STREQ(buffer, L"abc");
    // The default is trimmed at its end before it is copied, so four characters are returned for
    // "dflt" with two blanks after it.
    EXPECT_EQ(GetPrivateProfileString(L"S", L"none", L"dflt  ", buffer, 16, path), 4u);
    EXPECT_STREQ(buffer, L"dflt");
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // Lists: each name with its NUL and a final NUL; cut lists end in two NULs.
    EXPECT_EQ(GetPrivateProfileString(L"S", nullptr, L"", buffer, 16, path), 8u);
    // "long" and "kk" with a NUL each make 5 + 3 = 8. The final NUL is not counted in the result,
    // so nine characters are compared.
    EXPECT_EQ(std::wstring(buffer, 9), std::wstring(L"long\0kk\0\0", 9));
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, L"", buffer, 16, path), 4u);
    EXPECT_EQ(std::wstring(buffer, 5), std::wstring(L"N\0S\0\0", 5));
    // With room for 5, two places are kept for the closing NULs. The list is cut inside the first
    // name and the result is 5 - 2 = 3.
    EXPECT_EQ(GetPrivateProfileString(L"S", nullptr, L"", buffer, 5, path), 3u);
    EXPECT_EQ(std::wstring(buffer, 5), std::wstring(L"lon\0\0", 5));

    EXPECT_TRUE(WritePrivateProfileString(L"S", L"kk", L"2", path));
    EXPECT_EQ(GetPrivateProfileInt(L"S", L"kk", 0, path), 2u);
    // With section, key and value all null the call succeeds without a value to store, whereas a
    // key without a section is refused.
    EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, path));
    EXPECT_FALSE(WritePrivateProfileString(nullptr, L"kk", L"1", path));
}

TEST(Profile, ParallelWritersLoseNothing) {
    TempDir dir;
    const CString path = PathOf(dir / "parallel.ini");
    constexpr int kThreads = 4, kKeys = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, because the loop changes t while the threads are
        // already running.
        threads.emplace_back([&, t] {
            for (int k = 0; k < kKeys; ++k) {
                // The thread number is part of the key, so no two threads write the same one.
                // Threads 0 and 2 share section S0, 1 and 3 share S1, and all four edit one file.
                // A save that started from an outdated copy would drop keys of the others.
                const std::wstring key = L"k" + std::to_wstring(t) + L"_" + std::to_wstring(k);
                EXPECT_TRUE(
                    profile::WriteString(path, L"S" + std::to_wstring(t % 2), key.c_str(), key.c_str()));
                CString value;
                // A thread must find its own key directly after writing it, whatever the others
                // are saving meanwhile.
                EXPECT_TRUE(profile::ReadString(path, L"S" + std::to_wstring(t % 2), key, value));
            }
        });
    }
    for (auto& th : threads) th.join();
    // Two threads with 25 keys each make 50 per section and 100 in all; a lost write would show as
    // a smaller sum.
    EXPECT_EQ(profile::ReadKeys(path, L"S0").size() + profile::ReadKeys(path, L"S1").size(),
              std::size_t{kThreads * kKeys});
}

}  // namespace
