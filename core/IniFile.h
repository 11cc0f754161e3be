// Typed access to one ini file: strings, integers and flags in sections, read and written at once through the
// platform's ini engine (nothing cached here), or written together in a batch. One object per file path; any
// thread.
#pragma once

#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/sys/Profile.h"

class CIniFile {
public:
    CIniFile() = default;
    explicit CIniFile(const CString& path) : m_path(path) {}
    void SetPath(const CString& path) { m_path = path; }
    const CString& GetPath() const { return m_path; }

    // Nonzero when a non-empty value was read.
    BOOL ReadString(const wchar_t* section, const wchar_t* key, CString& out) const;
    // 0 when missing or empty.
    void ReadInt(const wchar_t* section, const wchar_t* key, int& out) const;
    void ReadIntDefault(const wchar_t* section, const wchar_t* key, int& out, int defaultValue) const;
    int ReadIntOr(const wchar_t* section, const wchar_t* key, int& out, int defaultValue) const;
    void ReadShort(const wchar_t* section, const wchar_t* key, short& out) const;
    // 1 when the stored number is above 0, 0 when it is 0 or below (or no number), the default when missing.
    void ReadBool(const wchar_t* section, const wchar_t* key, int& out, int defaultValue) const;
    // Writes report failure (for example a missing folder) with an Error log line and FALSE; quiet writes
    // only count their failures, for a caller that writes many values and reports once.
    void SetQuietWrites(bool quiet) { m_quietWrites = quiet; }
    int GetWriteFailures() const { return m_writeFailures; }
    // The last error of the first failed write (ERROR_SUCCESS while none failed).
    DWORD GetFirstWriteError() const { return m_firstWriteError; }
    BOOL WriteString(const wchar_t* section, const wchar_t* key, const wchar_t* value) const;
    BOOL WriteInt(const wchar_t* section, const wchar_t* key, int value) const;
    BOOL WriteBool(const wchar_t* section, const wchar_t* key, int flag) const;
    // Between BeginBatch and CommitBatch writes are only collected (and succeed); CommitBatch writes them to
    // the file in one replace, so that the file holds either all of them or none, and counts the values not
    // written as failed writes (reported as SetQuietWrites says). Reads see the file, not the batch.
    void BeginBatch() { m_batching = true; }
    [[nodiscard]] BOOL CommitBatch();
    void ReadSectionKeys(const wchar_t* section, std::vector<CString>& out) const;
    void ReadSectionValues(const wchar_t* section, std::vector<CString>& out) const;

private:
    CString m_path;
    bool m_quietWrites = false;
    mutable int m_writeFailures = 0;
    mutable DWORD m_firstWriteError = 0;
    bool m_batching = false;
    mutable std::vector<profile::Edit> m_batch;
};
