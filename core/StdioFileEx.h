// A text file read line by line whatever its encoding: the encoding is found when the file is opened (a
// byte-order mark for UTF-8, UTF-16LE or UTF-16BE; UTF-16 without a mark by its zero bytes; otherwise narrow
// text, which is UTF-8 or, for files made on Chinese Windows, GBK) and every line is decoded to wide text.
// Local lyric files are read through it. One thread per object.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/sys/CStdioFile.h"

class CStdioFileEx : public CStdioFile {
public:
    // The encoding values, as the file reader has always numbered them.
    enum : DWORD {
        ENCODING_UTF8 = 10,
        ENCODING_UTF16LE = 11,
        ENCODING_UTF16BE = 12,
        ENCODING_ANSI = 13,        // no mark: narrow text
        ENCODING_UNREADABLE = 14,  // missing, or cannot be opened or read
    };

    CStdioFileEx() = default;

    static DWORD GetFileEncoding(LPCWSTR path);

    // Finds the encoding, then opens as CStdioFile does. UTF-8 and UTF-16 files are always read in binary
    // mode, so line ends and every byte reach the decoder as they are; narrow files opened for reading and
    // writing are read in text mode. Other processes are never denied access.
    BOOL Open(LPCWSTR path, UINT openFlags) override;

    // Reads the next line into line. FALSE at the end of the file (and for an unreadable file), and FALSE
    // with the last error set and an Error log line when reading fails; line is then left as it was. A UTF-8
    // or UTF-16 line ends after LF, CR LF or a lone CR and keeps those characters; a line longer than 1024
    // bytes (UTF-8) or characters (UTF-16) comes in pieces of at most that size, never splitting a character.
    // A narrow line comes without its line end. The last line of a file is delivered without a line end too.
    BOOL ReadString(CString& line);

    DWORD GetEncoding() const { return m_encoding; }

private:
    enum class NarrowDecoding { Undecided, Utf8, Gbk };

    BOOL ReadUnicodeLine(CString& line);
    BOOL ReadNarrowLine(CString& line);
    // Reads one code unit (1 byte for UTF-8, 2 for UTF-16). 1: read; 0: end of file; -1: read error.
    int ReadUnit(unsigned& unit);
    bool PushBack(UINT bytes);

    DWORD m_encoding = ENCODING_ANSI;
    UINT m_markSize = 0;
    NarrowDecoding m_narrowDecoding = NarrowDecoding::Undecided;
};
