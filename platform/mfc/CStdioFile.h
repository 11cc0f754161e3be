// The class library's text file: CFile with line reading and writing. In text mode a line ends at "\n" (a "\r"
// before it is dropped) and WriteString turns "\n" into "\r\n", as the Windows files the program shares expect.
// Narrow text is UTF-8; ReadString's wide form decodes it. One thread per object.
#pragma once

#include <string>

#include "platform/mfc/CFile.h"

class CStdioFile : public CFile {
public:
    CStdioFile() = default;

    BOOL Open(LPCWSTR path, UINT openFlags) override;
    UINT Read(void* buffer, UINT count) override;
    BOOL Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override;
    void Close() override;

    // Reads the next line without its end; FALSE at the end of the file with nothing read. The last line of a
    // file without a final newline is still delivered.
    BOOL ReadString(CString& line);
    BOOL ReadString(std::string& line);
    // Writes the text (UTF-8); "\n" becomes "\r\n" in text mode.
    BOOL WriteString(LPCWSTR text);

private:
    bool FillBuffer();
    bool m_text = true;
    std::string m_buffer;      // bytes read ahead of the caller
    std::size_t m_bufferPos = 0;
};
