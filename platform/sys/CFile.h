// The class library's binary file (CFile) over a POSIX descriptor: open modes, read, write (short writes are
// retried until done or failed), seek, length. modeCreate truncates unless modeNoTruncate is given. The share
// flags are accepted and ignored: POSIX has no share modes, and no caller relies on being refused.
// Descriptors are never inherited by child processes. Failures return FALSE / 0 and set the last error;
// nothing throws. One thread per object.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual BOOL Open(LPCWSTR path, UINT openFlags);
    virtual void Close();
    // Reads up to count bytes; returns the number read (0 at the end or on failure, see GetLastError).
    virtual UINT Read(void* buffer, UINT count);
    // Writes all count bytes; FALSE when the file could not take them all.
    virtual BOOL Write(const void* buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    void SeekToBegin() { Seek(0, begin); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual BOOL SetLength(ULONGLONG length);
    virtual BOOL Flush();
    bool IsOpen() const { return m_fd >= 0; }
    CString GetFilePath() const { return m_path; }
    CString GetFileName() const;

protected:
    int m_fd = -1;
    CString m_path;
};
