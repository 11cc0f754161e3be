/*
 * Carries out Windows-style file calls with POSIX ones: wide paths become UTF-8, and errno values
 * become the codes callers expect from GetLastError. CopyFile and a MoveFile between devices share
 * CopyRegularFile, which reports errno values that SetCopyError translates. CFileFind takes a
 * sorted snapshot of one folder in FindFile, and FindNextFile then steps through it; the getters
 * describe the entry reached last, so they need a FindNextFile first. Name matching lowers both
 * sides before the glob comparison.
 */
#include "platform/sys/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/base/LastError.h"
#include "platform/base/TextConv.h"
#include "platform/sys/OsHandles.h"

namespace {

// Codes of the system that only the file functions give.
constexpr DWORD ERROR_NOT_SAME_DEVICE = 17;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
constexpr DWORD ERROR_DIRECTORY = 267;

// Null becomes empty text, so callers that must tell the two apart test the pointer themselves.
std::string Narrow(LPCWSTR path) {
    return path ? text::WideToUtf8(path) : std::string();
}

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};
using DirPtr = std::unique_ptr<DIR, DirCloser>;

// Copies a regular file's bytes and permission bits; errno value or 0. A copy that fails half-way is removed.
int CopyRegularFile(const std::string& from, const std::string& to, bool failIfExists) {
    sys::detail::UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) return errno;
    struct stat src {};
    if (::fstat(in.Get(), &src) != 0) return errno;
    // A folder can be opened for reading, so it is turned away before the target is touched.
    if (S_ISDIR(src.st_mode)) return EACCES;
    struct stat dst {};
    // Must come before the open below, whose O_TRUNC would empty the source. Device and inode also
    // catch a hard or symbolic link to the same file.
    if (::stat(to.c_str(), &dst) == 0 && dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) return EBUSY;
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : O_TRUNC);
    sys::detail::UniqueFd out(::open(to.c_str(), flags, src.st_mode & 0777));
    if (out.Get() < 0) return errno;
    // Defined only once the target is open: earlier errors return directly, so a file that made
    // O_EXCL fail is not deleted.
    auto fail = [&](int err) {
        ::unlink(to.c_str());
        return err;
    };
    std::unique_ptr<char[]> buffer(new char[1 << 16]);
    for (;;) {
        const ssize_t n = ::read(in.Get(), buffer.get(), 1 << 16);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        if (n == 0) break;
        ssize_t done = 0;
        // A write may take fewer bytes than asked, so the rest of the block is offered again.
        while (done < n) {
            const ssize_t w = ::write(out.Get(), buffer.get() + done, static_cast<std::size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return fail(errno);
            }
            done += w;
        }
    }
    // The mode given to open is reduced by the umask and has no effect on an existing target, so
    // the source's bits are set explicitly.
    if (::fchmod(out.Get(), src.st_mode & 07777) != 0) return fail(errno);
    // An error reported only at close still counts as a failed copy; MoveFile relies on this
    // before it deletes the source.
    if (out.Close() != 0) return fail(errno);
    return 0;
}

// Stores errno's code, with the code the caller's function gives for a missing path element.
void SetErrnoError(int err, DWORD missingCode) {
    if (err == ENOENT || err == ENOTDIR) {
        SetLastError(missingCode);
    } else {
        SetLastErrorFromErrno(err);
    }
}

// EBUSY is how CopyRegularFile says that source and target are one file.
void SetCopyError(int err) {
    switch (err) {
        case EEXIST:
            SetLastError(ERROR_FILE_EXISTS);
            break;
        case EBUSY:
            SetLastError(ERROR_SHARING_VIOLATION);
            break;
        default:
            SetLastErrorFromErrno(err);
            break;
    }
}

// Compares characters exactly, so the caller lowers both texts first. The pattern must cover the
// whole name. On a mismatch the last star takes one more character and matching resumes behind it:
// for "*.txt" and "a.b.txt" the try at the first dot fails at 'b', the star grows to "a.b", and
// ".txt" then fits the end.
bool MatchGlob(std::wstring_view pattern, std::wstring_view name) {
    std::size_t p = 0, n = 0;
    std::size_t starP = std::wstring_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
            ++p, ++n;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::wstring_view::npos) {
            // Only the latest star needs to be retried, since a longer run for an earlier one
            // could not match more.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    return p == pattern.size();
}

}  // namespace

// Links are followed. Read-only reflects the owner's write bit, whoever asks: a folder with mode
// 0555 gives both the directory and the read-only attribute. The normal attribute appears only
// when neither applies.
DWORD GetFileAttributes(LPCWSTR path) {
    struct stat st {};
    if (!path || ::stat(Narrow(path).c_str(), &st) != 0) {
        SetLastErrorFromErrno(path ? errno : EINVAL);
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

// Only the read-only attribute has an effect. Setting it removes all write bits, clearing it gives
// back just the owner's: 0664 becomes 0444 and then 0644. When the mode is already right chmod is
// skipped, so no ownership is needed.
BOOL SetFileAttributes(LPCWSTR path, DWORD attributes) {
    const std::string p = Narrow(path);
    struct stat st {};
    if (!path || ::stat(p.c_str(), &st) != 0) {
        SetLastErrorFromErrno(path ? errno : EINVAL);
        return FALSE;
    }
    const mode_t mode = st.st_mode & 07777;
    const mode_t wanted = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~mode_t{0222}) : (mode | S_IWUSR);
    if (wanted != mode && ::chmod(p.c_str(), wanted) != 0) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

// Makes the last path element only; a missing parent gives ERROR_PATH_NOT_FOUND. Permissions are
// 0777 less the umask.
BOOL CreateDirectory(LPCWSTR path, void* /*security*/) {
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (::mkdir(Narrow(path).c_str(), 0777) != 0) {
        SetErrnoError(errno, ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectory(LPCWSTR path) {
    if (!path || ::rmdir(Narrow(path).c_str()) != 0) {
        const int err = path ? errno : ENOENT;
        // POSIX lets rmdir report a folder with contents by either value.
        if (err == ENOTEMPTY || err == EEXIST) {
            SetLastError(ERROR_DIR_NOT_EMPTY);
        } else if (err == ENOTDIR) {
            // ENOTDIR has two causes. If stat succeeds, the path exists but is no folder; if it
            // fails, an element before the last is not a folder.
            struct stat st {};
            SetLastError(::stat(Narrow(path).c_str(), &st) == 0 ? ERROR_DIRECTORY : ERROR_PATH_NOT_FOUND);
        } else {
            SetLastErrorFromErrno(err);
        }
        return FALSE;
    }
    return TRUE;
}

// Uses lstat so that a symbolic link to a folder counts as a link and is removed itself. Real
// folders are refused beforehand with a fixed code, whatever errno unlink would choose for them.
BOOL DeleteFile(LPCWSTR path) {
    const std::string p = Narrow(path);
    struct stat st {};
    if (path && ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!path || ::unlink(p.c_str()) != 0) {
        SetLastErrorFromErrno(path ? errno : ENOENT);
        return FALSE;
    }
    return TRUE;
}

BOOL CopyFile(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
    if (!from || !to) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (const int err = CopyRegularFile(Narrow(from), Narrow(to), failIfExists != FALSE)) {
        SetCopyError(err);
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFile(LPCWSTR from, LPCWSTR to) {
    if (!from || !to) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string src = Narrow(from), dst = Narrow(to);
    // The flag makes the kernel check for the target and rename in one step, so another process
    // cannot slip a file in between.
    int rc = ::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && errno == EINVAL) {
        // A file system without the no-replace flag: check first, as well as one can.
        struct stat st {};
        if (::lstat(dst.c_str(), &st) == 0) {
            // rc stays nonzero, so this takes the same path as a refusal by the kernel.
            errno = EEXIST;
        } else {
            rc = ::rename(src.c_str(), dst.c_str());
        }
    }
    if (rc == 0) return TRUE;
    // Saved because the calls below overwrite errno.
    const int err = errno;
    if (err == EEXIST) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (err == EXDEV) {
        // Files move between devices by copy and delete; folders do not, as on the system.
        struct stat st {};
        if (::lstat(src.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            // Passing true keeps the rule that a move does not overwrite, even across devices.
            if (const int copyErr = CopyRegularFile(src, dst, true)) {
                SetCopyError(copyErr);
                return FALSE;
            }
            // The source goes only after the copy is complete and closed. If it cannot be removed,
            // the call fails and both files exist.
            if (::unlink(src.c_str()) != 0) {
                SetLastErrorFromErrno(errno);
                return FALSE;
            }
            return TRUE;
        }
        SetLastError(ERROR_NOT_SAME_DEVICE);
        return FALSE;
    }
    SetLastErrorFromErrno(err);
    return FALSE;
}

// Mode 0 asks for existence, 2 for writing, 4 for reading and 6 for both. Failures are reported
// through errno, not the last error.
int _waccess(LPCWSTR path, int mode) {
    if (!path) {
        errno = EINVAL;
        return -1;
    }
    int how = F_OK;
    if (mode & 2) how |= W_OK;
    if (mode & 4) how |= R_OK;
    return ::access(Narrow(path).c_str(), how) == 0 ? 0 : -1;
}

// Follows links, so a link whose target is missing counts as absent. The last error is left alone.
bool PathFileExists(LPCWSTR path) {
    struct stat st {};
    return path && ::stat(Narrow(path).c_str(), &st) == 0;
}

bool PathIsDirectory(LPCWSTR path) {
    struct stat st {};
    return path && ::stat(Narrow(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace sys {

// "*.*" matches every name, even one without a dot. With "readme.*" the first try uses "readme"
// and finds the bare name; the second uses the full pattern and finds "readme.txt".
bool MatchPatternNoCase(const CString& pattern, const CString& name) {
    const std::wstring p = text::ToLower(pattern.view());
    const std::wstring n = text::ToLower(name.view());
    if (p == L"*.*") return true;
    // A final ".*" also matches a name without extension ("readme.*" finds "readme"), as the system's does.
    if (p.size() >= 2 && p.compare(p.size() - 2, 2, L".*") == 0 &&
        MatchGlob(std::wstring_view(p).substr(0, p.size() - 2), n)) {
        return true;
    }
    return MatchGlob(p, n);
}

// Finds the spelling on disk for a path typed in another case, one element at a time. With
// "/data/Log.txt" on disk, "/DATA/log.TXT" grows through "/" and "/data/" to "/data/Log.txt". If
// an element has no match or its folder cannot be listed, the path comes back unchanged.
CString ResolvePathNoCase(const CString& path) {
    const std::string original = path.ToUtf8();
    struct stat st {};
    if (original.empty() || ::lstat(original.c_str(), &st) == 0) return path;

    std::string resolved = original.front() == '/' ? "/" : "";
    std::size_t pos = 0;
    while (pos < original.size()) {
        std::size_t slash = original.find('/', pos);
        if (slash == std::string::npos) slash = original.size();
        const std::string element = original.substr(pos, slash - pos);
        pos = slash + 1;
        // Leading and doubled slashes give empty elements, which add nothing.
        if (element.empty()) continue;
        const std::string exact = resolved + element;
        // An exact spelling wins over others that differ only in case, and needs no listing.
        if (element == "." || element == ".." || ::lstat(exact.c_str(), &st) == 0) {
            resolved = exact + "/";
            continue;
        }
        // Nothing resolved yet means a relative path, so the search starts in the current folder.
        DirPtr dir(::opendir(resolved.empty() ? "." : resolved.c_str()));
        if (!dir) return path;
        const std::wstring wanted = text::Utf8ToWide(element);
        std::string best;
        while (const dirent* entry = ::readdir(dir.get())) {
            const std::string name = entry->d_name;
            if (!text::EqualsNoCase(text::Utf8ToWide(name), wanted)) continue;
            // Several spellings of one name: take the first in byte order, so the answer never varies.
            if (best.empty() || name < best) best = name;
        }
        if (best.empty()) return path;
        resolved += best + "/";
    }
    // Each step appends a slash; the last one is dropped unless the caller wrote one or the result
    // is the root.
    if (!resolved.empty() && resolved.back() == '/' && original.back() != '/' && resolved != "/") {
        resolved.pop_back();
    }
    return CString(text::Utf8ToWide(resolved));
}

}  // namespace sys

// Fills the snapshot but selects no entry. The old search is closed first and the members are set
// only at the end, so a failed call leaves the finder empty.
BOOL CFileFind::FindFile(LPCWSTR pathPattern) {
    Close();
    const std::wstring full = pathPattern && *pathPattern ? pathPattern : L"*.*";
    const std::size_t slash = full.rfind(L'/');
    std::wstring folder = slash == std::wstring::npos ? std::wstring() : full.substr(0, slash);
    const std::wstring pattern = slash == std::wstring::npos ? full : full.substr(slash + 1);
    // For "/x" the part before the slash is empty and would pass for a relative folder.
    if (slash == 0) folder = L"/";
    if (folder.empty() || folder.front() != L'/') {
        // The root is absolute, as the class library makes it.
        char* cwd = ::getcwd(nullptr, 0);
        if (!cwd) {
            SetLastErrorFromErrno(errno);
            return FALSE;
        }
        const std::wstring base = text::Utf8ToWide(cwd);
        std::free(cwd);
        folder = folder.empty() ? base : (base == L"/" ? base : base + L"/") + folder;
    }
    while (folder.size() > 1 && folder.back() == L'/') folder.pop_back();
    const std::string narrowFolder = text::WideToUtf8(folder);
    DirPtr dir(::opendir(narrowFolder.c_str()));
    if (!dir) {
        SetErrnoError(errno, ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    auto entries = std::make_unique<std::vector<Entry>>();
    const bool isRoot = folder == L"/";
    while (const dirent* e = ::readdir(dir.get())) {
        const std::string name = e->d_name;
        // Elsewhere the dot entries stay in the list when the pattern matches them, and callers
        // skip them with IsDots.
        if (isRoot && (name == "." || name == "..")) continue;
        Entry entry;
        entry.name = CString(text::Utf8ToWide(name));
        if (!sys::MatchPatternNoCase(pattern, entry.name)) continue;
        struct stat st {};
        // The first call describes a link's target; the second describes the link itself, so one
        // with a missing target is still listed.
        if (::fstatat(::dirfd(dir.get()), name.c_str(), &st, 0) != 0 &&
            ::fstatat(::dirfd(dir.get()), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;  // gone since it was listed
        }
        entry.directory = S_ISDIR(st.st_mode);
        entry.readOnly = !(st.st_mode & S_IWUSR);
        entry.length = entry.directory ? 0 : static_cast<ULONGLONG>(st.st_size);
        entries->push_back(std::move(entry));
    }
    if (entries->empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // readdir gives no fixed order. Names equal but for case are ordered by exact comparison, so
    // the result is repeatable.
    std::sort(entries->begin(), entries->end(), [](const Entry& a, const Entry& b) {
        const int c = text::CompareNoCase(a.name.view(), b.name.view());
        return c != 0 ? c < 0 : a.name < b.name;
    });
    m_folder = CString(std::move(folder));
    m_entries = std::move(entries);
    m_next = 0;
    m_current = nullptr;
    return TRUE;
}

// The result tells whether more entries follow, not whether this call found one. With two entries
// the first call returns TRUE and the second FALSE, yet the second entry is then current and must
// still be handled. A third call clears the current entry and sets ERROR_NO_MORE_FILES.
BOOL CFileFind::FindNextFile() {
    if (!m_entries || m_next >= m_entries->size()) {
        m_current = nullptr;
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    // Points into the snapshot, which stays unchanged until Close or the next FindFile.
    m_current = &(*m_entries)[m_next++];
    return m_next < m_entries->size() ? TRUE : FALSE;
}

void CFileFind::Close() {
    m_entries.reset();
    m_next = 0;
    // The entry it pointed to went with the snapshot.
    m_current = nullptr;
    m_folder.Empty();
}

// Like the other getters, gives an empty, zero or false answer when no entry is current.
CString CFileFind::GetFileName() const {
    return m_current ? m_current->name : CString();
}

CString CFileFind::GetFilePath() const {
    if (!m_current) return CString();
    // The root already ends in a slash, so adding one would give "//name".
    return m_folder == L"/" ? m_folder + m_current->name : m_folder + L"/" + m_current->name;
}

CString CFileFind::GetFileTitle() const {
    if (!m_current) return CString();
    // Cuts at the last dot: "a.tar.gz" gives "a.tar", and ".profile" gives empty text.
    const int dot = m_current->name.ReverseFind(L'.');
    return dot < 0 ? m_current->name : m_current->name.Left(dot);
}

ULONGLONG CFileFind::GetLength() const {
    return m_current ? m_current->length : 0;
}

BOOL CFileFind::IsDots() const {
    return m_current && m_current->directory && (m_current->name == L"." || m_current->name == L"..");
}

BOOL CFileFind::IsDirectory() const {
    return m_current && m_current->directory;
}

BOOL CFileFind::IsReadOnly() const {
    return m_current && m_current->readOnly;
}
