// The class library's text file: CFile with line reading and writing. Text mode is the default (typeBinary
// turns it off) and behaves as the C runtime's text streams on Windows: reads deliver a CR LF pair as one LF,
// and writes turn a bare LF into CR LF (a CR LF the caller wrote already is left alone, so it never becomes
// CR CR LF). The end-of-file byte 0x1A of those streams is not emulated: it is ordinary data here. Narrow
// text is UTF-8; ReadString's wide form decodes it, taking a line that is not valid UTF-8 for GBK. Reads are
// buffered; Seek, GetPosition and Write account for what was read ahead. One thread per object.
#pragma once

#include <string>

#include "platform/sys/CFile.h"

class CStdioFile : public CFile {
public:
    CStdioFile() = default;

    BOOL Open(LPCWSTR path, UINT openFlags) override;
    UINT Read(void* buffer, UINT count) override;
    BOOL Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override;
    BOOL SetLength(ULONGLONG length) override;
    void Close() override;

    // Reads the next line without its end ("\n", and in text mode a "\r" before it); FALSE at the end of the
    // file with nothing read. The last line of a file without a final newline is still delivered.
    BOOL ReadString(CString& line);
    BOOL ReadString(std::string& line);
    // Writes the text as UTF-8 (translated as Write does in text mode).
    BOOL WriteString(LPCWSTR text);

private:
    bool FillBuffer();
    void DropBuffer();
    void SyncPosition();

    bool m_text = true;
    bool m_lastWrittenCR = false;  // so that a CR LF split over two writes is not translated
    std::string m_buffer;          // bytes read ahead of the caller
    std::size_t m_bufferPos = 0;
};
