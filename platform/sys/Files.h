// File and folder operations with the Windows names the program uses. Paths are "/"-separated; names are
// compared with case where the file system has it, and FindFirstFile-style patterns ("*", "?") match without case.
// Any thread.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

// INVALID_FILE_ATTRIBUTES when the path does not exist. Read-only means the owner may not write.
DWORD GetFileAttributes(LPCWSTR path);
// Only FILE_ATTRIBUTE_READONLY changes anything here; the other bits are accepted.
BOOL SetFileAttributes(LPCWSTR path, DWORD attributes);
// One level; fails with ERROR_ALREADY_EXISTS when it exists, ERROR_PATH_NOT_FOUND when the parent is missing.
BOOL CreateDirectory(LPCWSTR path, void* security);
BOOL RemoveDirectory(LPCWSTR path);
BOOL DeleteFile(LPCWSTR path);
// Copies data and the permission bits; failIfExists refuses an existing target.
BOOL CopyFile(LPCWSTR from, LPCWSTR to, BOOL failIfExists);
BOOL MoveFile(LPCWSTR from, LPCWSTR to);
// _waccess with mode 0: 0 when the path exists, -1 otherwise.
int _waccess(LPCWSTR path, int mode);
bool PathFileExists(LPCWSTR path);
bool PathIsDirectory(LPCWSTR path);

namespace sys {

// Matches a file name against a FindFirstFile pattern ("*" any run, "?" one character), without case; "*.*"
// matches every name, with or without a dot.
bool MatchPatternNoCase(const CString& pattern, const CString& name);

// When path does not exist under its exact name, looks for each missing element without case (for skins,
// modules and resources made on Windows). Returns the path that exists, or the path unchanged.
CString ResolvePathNoCase(const CString& path);

}  // namespace sys

// The class library's file finder over "folder/pattern": FindFile starts a search, FindNextFile steps to the next
// match and returns FALSE on the last one (whose data is still readable), as the class library does.
class CFileFind {
public:
    CFileFind() = default;
    ~CFileFind() { Close(); }
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    BOOL FindFile(LPCWSTR pathPattern = L"*.*");
    BOOL FindNextFile();
    void Close();

    CString GetFileName() const;
    CString GetFilePath() const;
    CString GetFileTitle() const;  // the name without its extension
    CString GetRoot() const { return m_folder; }
    ULONGLONG GetLength() const;
    BOOL IsDots() const;
    BOOL IsDirectory() const;
    BOOL IsReadOnly() const;

private:
    CString m_folder;
    struct Entry {
        CString name;
        bool directory = false;
        bool readOnly = false;
        ULONGLONG length = 0;
    };
    std::unique_ptr<std::vector<Entry>> m_entries;
    std::size_t m_next = 0;
    const Entry* m_current = nullptr;
};
