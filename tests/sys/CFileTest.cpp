/*
 * Checks the file classes against real files in temporary folders, going by return values, the
 * last error and the bytes left on disk. The CFile tests cover the raw layer: open flags, seeking,
 * resizing and calls on a closed file. The CStdioFile tests cover what is laid over it: splitting
 * lines, translating CR LF, decoding text and keeping the position right despite read-ahead. Table
 * cases each get a fresh folder, so no case sees another's file. Where written bytes are compared,
 * the file is closed first, so the result does not depend on when data reaches the disk.
 */
#include "platform/sys/CFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/base/TextConv.h"
#include "platform/sys/CStdioFile.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

CString PathOf(const fs::path& p) {
    return CString(p.string());
}

TEST(CFile, OpenModesTruncateOnlyWhenAsked) {
    // A case uses either length or error: length is compared when the open succeeds, error when it
    // fails. The existing file always holds the five bytes of "hello", so length 5 means kept and
    // 0 means truncated or new.
    struct Case {
        const char* name;
        UINT flags;
        bool exists;
        BOOL opens;
        DWORD error;
        ULONGLONG length;
    };
    const Case cases[] = {
        {"create truncates", CFile::modeCreate | CFile::modeWrite, true, TRUE, 0, 0},
        {"no-truncate keeps", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite, true, TRUE, 0,
         5},
        {"create makes a new file", CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite, false, TRUE,
         0, 0},
        {"read opens as is", CFile::modeRead | CFile::shareDenyNone, true, TRUE, 0, 5},
        {"read of a missing file", CFile::modeRead, false, FALSE, ERROR_FILE_NOT_FOUND, 0},
        {"write without create of a missing file", CFile::modeWrite, false, FALSE, ERROR_FILE_NOT_FOUND, 0},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (c.exists) WriteFileBytes(dir / "f.bin", "hello");
        CFile file;
        // Cleared so that an error code left by an earlier case cannot pass for the one this Open
        // sets.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(file.Open(PathOf(dir / "f.bin"), c.flags), c.opens) << c.name;
        EXPECT_EQ(file.IsOpen(), c.opens != FALSE) << c.name;
        if (c.opens) {
            EXPECT_EQ(file.GetLength(), c.length) << c.name;
            EXPECT_EQ(file.GetFileName(), L"f.bin") << c.name;
        } else {
            EXPECT_EQ(GetLastError(), c.error) << c.name;
        }
    }
    TempDir dir;
    CFile file;
    // A missing folder on the way is a different error from a missing file in an existing folder,
    // even with modeCreate. A folder opened as a file is refused as access denied.
    EXPECT_FALSE(file.Open(PathOf(dir / "missing" / "f.bin"), CFile::modeCreate | CFile::modeWrite));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(file.Open(PathOf(dir.path()), CFile::modeRead));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(CFile, ReadsWritesSeeksAndResizes) {
    TempDir dir;
    CFile file;
    ASSERT_TRUE(file.Open(PathOf(dir / "data.bin"), CFile::modeCreate | CFile::modeReadWrite));
    std::string big(1 << 20, '\0');
    // The bytes repeat only every 256 positions, since 7 is odd, so data read from a slightly
    // wrong offset does not match.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    ASSERT_TRUE(file.Write(big.data(), static_cast<UINT>(big.size())));
    EXPECT_EQ(file.GetLength(), big.size());
    EXPECT_EQ(file.GetPosition(), big.size());

    EXPECT_EQ(file.Seek(-10, CFile::end), big.size() - 10);
    char tail[32];
    EXPECT_EQ(file.Read(tail, sizeof tail), 10u);  // only what is left
    EXPECT_EQ(std::string(tail, 10), big.substr(big.size() - 10));
    EXPECT_EQ(file.Read(tail, sizeof tail), 0u);

    file.SeekToBegin();
    EXPECT_EQ(file.Seek(100, CFile::current), 100u);
    // 100 - 200 would be -100. The returned 0 is also a valid position, so only the last error and
    // the unchanged position of 100 tell a refusal from a move to the start.
    EXPECT_EQ(file.Seek(-200, CFile::current), 0u);  // before the start: refused
    EXPECT_EQ(GetLastError(), 131u);
    EXPECT_EQ(file.GetPosition(), 100u);

    // The position is still 100 here, past the new end; the length must come out as 50 all the
    // same, and the first 50 bytes must survive.
    EXPECT_TRUE(file.SetLength(50));
    EXPECT_EQ(file.GetLength(), 50u);
    EXPECT_TRUE(file.Flush());
    file.Close();
    EXPECT_EQ(ReadFileBytes(dir / "data.bin"), big.substr(0, 50));

    // A closed file fails every call with an invalid handle.
    EXPECT_EQ(file.Read(tail, 1), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_FALSE(file.SetLength(0));
}

// Reads the whole file line by line. A failed open gives a marker line instead of an empty list,
// so it cannot be mistaken for an empty file.
std::vector<std::string> ReadLines(const fs::path& path, UINT flags) {
    CStdioFile file;
    std::vector<std::string> lines;
    if (!file.Open(CString(path.string()), flags)) return {"<cannot open>"};
    std::string line;
    while (file.ReadString(line)) lines.push_back(line);
    return lines;
}

TEST(CStdioFile, ReadStringSplitsLinesAsTextModeDoes) {
    // The x's fill offsets 0 to 16382, the CR is at 16383 and the LF at 16384, the first byte of
    // the next 16 KiB block.
    const std::string longLine(16 * 1024 - 1, 'x');  // puts the CR LF across the read-ahead boundary
    struct Case {
        const char* name;
        std::string bytes;
        UINT flags;
        std::vector<std::string> lines;
    };
    // A CR is dropped only directly before an LF and only in text mode. A last line without an end
    // is still returned, while an end at the very end of the file adds no empty line after it.
    const Case cases[] = {
        {"CR LF, LF and a last line without end", "a\r\nb\nc", CFile::modeRead, {"a", "b", "c"}},
        {"empty lines", "a\r\n\r\n\nb\r\n", CFile::modeRead, {"a", "", "", "b"}},
        {"empty file", "", CFile::modeRead, {}},
        {"a lone CR stays", "a\rb\r\n", CFile::modeRead, {"a\rb"}},
        {"binary mode keeps CR", "a\r\nb", CFile::modeRead | CFile::typeBinary, {"a\r", "b"}},
        {"CR LF across the read-ahead", longLine + "\r\nnext", CFile::modeRead, {longLine, "next"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFileBytes(dir / "t.txt", c.bytes);
        EXPECT_EQ(ReadLines(dir / "t.txt", c.flags), c.lines) << c.name;
    }
}

TEST(CStdioFile, WideLinesDecodeUtf8AndGbk) {
    TempDir dir;
    // The same two characters are stored once in each encoding within one file, so the decoder has
    // to choose line by line, not once for the file.
    const std::wstring song = L"\u6b4c\u66f2";
    WriteFileBytes(dir / "t.txt", text::WideToUtf8(song) + "\r\n" + text::WideToGbk(song) + "\r\n");
    CStdioFile file;
    ASSERT_TRUE(file.Open(PathOf(dir / "t.txt"), CFile::modeRead));
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line.str(), song);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line.str(), song);
    // At the end of the file the string is emptied, so the previous line does not linger in it.
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());
}

TEST(CStdioFile, WriteStringEndsLinesTheWindowsWay) {
    struct Case {
        const char* name;
        UINT typeFlag;
        std::vector<const wchar_t*> writes;
        std::string bytes;
    };
    // Text mode puts a CR before an LF that lacks one and leaves an existing CR LF alone. In the
    // split case the LF opens the second write, so the CR that ended the first must be remembered,
    // or the file would hold two CRs.
    const Case cases[] = {
        {"text mode", 0, {L"a\nb\r\nc\n"}, "a\r\nb\r\nc\r\n"},
        {"CR LF split over two writes", 0, {L"a\r", L"\nb"}, "a\r\nb"},
        {"binary mode", CFile::typeBinary, {L"a\nb\r\n"}, "a\nb\r\n"},
        {"UTF-8", 0, {L"\u6b4c\n"}, "\xE6\xAD\x8C\r\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        CStdioFile file;
        ASSERT_TRUE(file.Open(PathOf(dir / "w.txt"), CFile::modeCreate | CFile::modeWrite | c.typeFlag))
            << c.name;
        for (const wchar_t* w : c.writes) EXPECT_TRUE(file.WriteString(w)) << c.name;
        file.Close();
        EXPECT_EQ(ReadFileBytes(dir / "w.txt"), c.bytes) << c.name;
    }
}

TEST(CStdioFile, PositionAccountsForReadAhead) {
    TempDir dir;
    WriteFileBytes(dir / "rw.txt", "first\r\nsecond\r\nthird\r\n");
    CStdioFile file;
    ASSERT_TRUE(file.Open(PathOf(dir / "rw.txt"), CFile::modeReadWrite));
    std::string line;
    ASSERT_TRUE(file.ReadString(line));
    // Positions count bytes on disk: five letters plus CR LF make 7, although the line returned
    // has only five characters.
    EXPECT_EQ(file.GetPosition(), 7u);
    // A write lands where the reader stands, not where the read-ahead left the descriptor.
    ASSERT_TRUE(file.Write("S", 1));
    // The write replaced the "s" at offset 7 and moved to 8, so reading goes on with "econd" and
    // ends at 8 + 5 + 2 = 15. Stepping back 8 from there gives 7 again.
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "econd");
    EXPECT_EQ(file.Seek(-8, CFile::current), 7u);
    char text[8] = {};
    EXPECT_EQ(file.Read(text, 7), 7u);  // text mode: the CR LF arrives as one LF
    EXPECT_EQ(std::string(text), "Second\n");
    // Seven characters were delivered but eight bytes consumed, 7 + 8 = 15, because the dropped CR
    // still counts.
    EXPECT_EQ(file.GetPosition(), 15u);
    file.Close();
    EXPECT_EQ(ReadFileBytes(dir / "rw.txt"), "first\r\nSecond\r\nthird\r\n");
}

}  // namespace
