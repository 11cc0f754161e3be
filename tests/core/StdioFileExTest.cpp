#include "core/StdioFileEx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/base/TextConv.h"
#include "tests/common/TestSupport.h"

namespace {

std::string Utf16(const std::wstring& text, bool bigEndian) {
    std::string le;
    text::AppendWideAsUtf16LE(text, le);
    if (bigEndian) {
        for (std::size_t i = 0; i + 1 < le.size(); i += 2) std::swap(le[i], le[i + 1]);
    }
    return le;
}

const std::string kUtf8Mark = "\xEF\xBB\xBF";
const std::string kLEMark = "\xFF\xFE";
const std::string kBEMark = "\xFE\xFF";

class StdioFileExTest : public ::testing::Test {
protected:
    CString Write(const std::string& bytes) {
        const auto path = m_temp / "lyric.lrc";
        testing_support::WriteFileBytes(path, bytes);
        return CString(path.c_str());
    }

    std::vector<std::wstring> ReadAll(const std::string& bytes, DWORD* encoding = nullptr) {
        CStdioFileEx file;
        EXPECT_TRUE(file.Open(Write(bytes), CFile::modeRead));
        if (encoding) *encoding = file.GetEncoding();
        std::vector<std::wstring> lines;
        CString line;
        while (file.ReadString(line) && lines.size() < 100) lines.push_back(line.str());
        return lines;
    }

    testing_support::TempDir m_temp;
};

}  // namespace

TEST_F(StdioFileExTest, EncodingFromMarkOrZeroBytes) {
    struct Case {
        const char* what;
        std::string bytes;
        DWORD encoding;
    };
    const Case cases[] = {
        {"UTF-8 with mark", kUtf8Mark + "[ti:x]\r\n", CStdioFileEx::ENCODING_UTF8},
        {"UTF-16LE with mark", kLEMark + Utf16(L"[ti:x]\r\n", false), CStdioFileEx::ENCODING_UTF16LE},
        {"UTF-16BE with mark", kBEMark + Utf16(L"[ti:x]\r\n", true), CStdioFileEx::ENCODING_UTF16BE},
        {"UTF-16LE without mark", Utf16(L"[ti:\u4E2D]\r\n", false), CStdioFileEx::ENCODING_UTF16LE},
        {"UTF-16BE without mark", Utf16(L"[ti:\u4E2D]\r\n", true), CStdioFileEx::ENCODING_UTF16BE},
        {"UTF-8 without mark", "[ti:\xE4\xB8\xAD]\r\n", CStdioFileEx::ENCODING_ANSI},
        {"GBK", "[ti:\xD6\xD0\xCE\xC4]\r\n", CStdioFileEx::ENCODING_ANSI},
        {"empty", "", CStdioFileEx::ENCODING_ANSI},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CStdioFileEx::GetFileEncoding(Write(c.bytes)), c.encoding) << c.what;
    }
    EXPECT_EQ(CStdioFileEx::GetFileEncoding(CString((m_temp / "missing.lrc").c_str())),
              CStdioFileEx::ENCODING_UNREADABLE);
}

TEST_F(StdioFileExTest, LinesOfEveryEncoding) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {"UTF-8 lines keep their ends; the last line has none",
         kUtf8Mark + "[00:01]\xE4\xB8\xAD\xE6\x96\x87\r\nabc\nlast",
         {L"[00:01]\u4E2D\u6587\r\n", L"abc\n", L"last"}},
        {"UTF-8 line end at an odd position and a lone CR",
         kUtf8Mark + "abc\r\nde\rf",
         {L"abc\r\n", L"de\r", L"f"}},
        {"UTF-8 byte 0x1A is a character",
         kUtf8Mark + "a\x1A"
                     "b\n",
         {L"a\x1A"
          L"b\n"}},
        {"UTF-16BE: two letters, CR and LF", kBEMark + Utf16(L"ab\r\n", true), {L"ab\r\n"}},
        {"UTF-16LE holding 0x1A bytes",
         kLEMark + Utf16(L"\u4E13\u4E1A\r\n\x1Az", false),
         {L"\u4E13\u4E1A\r\n", L"\x1Az"}},
        {"UTF-16LE without mark", Utf16(L"ab\r\ncd", false), {L"ab\r\n", L"cd"}},
        {"UTF-16 surrogate pair", kLEMark + Utf16(L"x\U0001F600\n", false), {L"x\U0001F600\n"}},
        {"UTF-16 odd last byte", kLEMark + Utf16(L"ab", false) + "q", {L"ab"}},
        {"GBK lines without their ends", "\xD6\xD0\xCE\xC4\r\nabc\r\n", {L"\u4E2D\u6587", L"abc"}},
        {"GBK after an ASCII line", "[ar:x]\n\xD6\xD0\xCE\xC4\n", {L"[ar:x]", L"\u4E2D\u6587"}},
        {"UTF-8 without mark", "\xE4\xB8\xAD\xE6\x96\x87\r\nx", {L"\u4E2D\u6587", L"x"}},
        {"empty UTF-8 file with mark", kUtf8Mark, {}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadAll(c.bytes), c.lines) << c.what;
    }
}

TEST_F(StdioFileExTest, LongLinesComeInPiecesWithoutSplittingACharacter) {
    const std::string a1023(1023, 'a');
    const std::wstring wa1023(1023, L'a');
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {"UTF-8 pieces of 1024 bytes",
         kUtf8Mark + std::string(2500, 'b') + "\n",
         {std::wstring(1024, L'b'), std::wstring(1024, L'b'), std::wstring(452, L'b') + L"\n"}},
        {"UTF-8 character across the limit", kUtf8Mark + a1023 + "\xE4\xB8\xAD\n", {wa1023, L"\u4E2D\n"}},
        {"UTF-16 pair across the limit",
         kLEMark + Utf16(wa1023 + L"\U0001F600\n", false),
         {wa1023, L"\U0001F600\n"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadAll(c.bytes), c.lines) << c.what;
    }
}

TEST_F(StdioFileExTest, MissingFileIsUnreadable) {
    CStdioFileEx file;
    EXPECT_FALSE(file.Open(CString((m_temp / "missing.lrc").c_str()), CFile::modeRead));
    EXPECT_EQ(file.GetEncoding(), CStdioFileEx::ENCODING_UNREADABLE);
    CString line = L"unchanged";
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_EQ(line.str(), L"unchanged");
}

namespace {

// Fails every read after the first few, as a file on a failing disk would.
class FailingFile : public CStdioFileEx {
public:
    explicit FailingFile(int goodReads) : m_goodReads(goodReads) {}
    UINT Read(void* buffer, UINT count) override {
        if (m_goodReads-- > 0) return CStdioFileEx::Read(buffer, count);
        SetLastError(ERROR_READ_FAULT);
        return 0;
    }

private:
    int m_goodReads;
};

}  // namespace

TEST_F(StdioFileExTest, ReadErrorIsReportedAndLeavesTheLineAlone) {
    const CString path = Write(kLEMark + Utf16(L"first\r\nsecond\r\n", false));
    FailingFile file(9);  // the mark, "first\r\n" and one more character
    ASSERT_TRUE(file.Open(path, CFile::modeRead));
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line.str(), L"first\r\n");
    line = L"unchanged";
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_EQ(GetLastError(), ERROR_READ_FAULT);
    EXPECT_EQ(line.str(), L"unchanged");
}
