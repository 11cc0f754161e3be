// File and folder operations with the Windows names the program uses. Paths are "/"-separated; names are
// compared with case where the file system has it, and FindFirstFile-style patterns ("*", "?") match without
// case. Any thread.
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

// INVALID_FILE_ATTRIBUTES when the path does not exist. Read-only means the owner may not write; a file
// without other attributes is FILE_ATTRIBUTE_NORMAL.
DWORD GetFileAttributes(LPCWSTR path);
// Only FILE_ATTRIBUTE_READONLY changes anything here (set: nobody may write; clear: the owner may); the other
// bits are accepted.
BOOL SetFileAttributes(LPCWSTR path, DWORD attributes);
// One level; fails with ERROR_ALREADY_EXISTS when it exists, ERROR_PATH_NOT_FOUND when the parent is missing.
BOOL CreateDirectory(LPCWSTR path, void* security);
// Only an empty folder (ERROR_DIR_NOT_EMPTY otherwise).
BOOL RemoveDirectory(LPCWSTR path);
// A folder is refused (ERROR_ACCESS_DENIED). A read-only file is deleted like any other, as the folder's
// permission decides here.
BOOL DeleteFile(LPCWSTR path);
// Copies data and the permission bits; failIfExists refuses an existing target (ERROR_FILE_EXISTS). A copy
// that fails half-way is removed.
BOOL CopyFile(LPCWSTR from, LPCWSTR to, BOOL failIfExists);
// Renames a file or folder; an existing target is refused (ERROR_ALREADY_EXISTS). Files move between file
// systems by copy and delete; folders do not (ERROR_NOT_SAME_DEVICE).
BOOL MoveFile(LPCWSTR from, LPCWSTR to);
// _waccess: mode 0 existence, 2 write, 4 read, 6 both; 0 when allowed, -1 otherwise.
int _waccess(LPCWSTR path, int mode);
bool PathFileExists(LPCWSTR path);
bool PathIsDirectory(LPCWSTR path);

namespace sys {

// Matches a file name against a FindFirstFile pattern ("*" any run, "?" one character), without case; "*.*"
// matches every name, with or without a dot, and a final ".*" also matches a name without extension.
bool MatchPatternNoCase(const CString& pattern, const CString& name);

// When path does not exist under its exact name, looks for each missing element without case (for skins,
// modules and resources made on Windows). Returns the path that exists, or the path unchanged. When several
// names differ only in case, the first in byte order is taken.
CString ResolvePathNoCase(const CString& path);

}  // namespace sys

// The class library's file finder over "folder/pattern": FindFile starts a search, FindNextFile steps to the
// next match and returns FALSE on the last one (whose data is still readable), as the class library does. The
// folder is read once, when FindFile is called; matches come sorted by name without case, "." and ".." among
// them when the pattern matches them (callers skip them with IsDots). A pattern without folder searches the
// current one; GetRoot is always absolute.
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
