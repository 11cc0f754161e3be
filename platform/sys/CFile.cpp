/*
 * Wraps one POSIX descriptor and reports failures through the last-error value. Open translates
 * the flag bits, refuses folders and stores the descriptor only after these checks; until then
 * m_fd is -1, which every I/O operation tests first. Reads, writes and seeks share the kernel's
 * file offset and nothing is buffered here, so a derived class that reads ahead must correct that
 * offset itself.
 */
#include "platform/sys/CFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/LastError.h"
#include "platform/base/TextConv.h"

namespace {

constexpr DWORD ERROR_NEGATIVE_SEEK = 131;

void SetOpenError(int err, bool creating) {
    if (err == ENOENT) {
        // With modeCreate only a missing folder can be at fault.
        SetLastError(creating ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
    } else if (err == EISDIR) {
        SetLastError(ERROR_ACCESS_DENIED);
    } else {
        SetLastErrorFromErrno(err);
    }
}

}  // namespace

// An override of Close is no longer reached from here, so a derived class has to let go of its own
// state.
CFile::~CFile() {
    CFile::Close();
}

BOOL CFile::Open(LPCWSTR path, UINT openFlags) {
    Close();
    if (!path || !*path) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    int flags = O_CLOEXEC;
    // The two low bits pick the access: modeCreate | modeWrite is 0x1001, which gives 1 and so
    // O_WRONLY, with O_CREAT and O_TRUNC added below. The unassigned value 3 falls to read-only.
    switch (openFlags & 0x3) {
        case modeWrite:
            flags |= O_WRONLY;
            break;
        case modeReadWrite:
            flags |= O_RDWR;
            break;
        default:
            flags |= O_RDONLY;
            break;
    }
    const bool creating = (openFlags & modeCreate) != 0;
    if (creating) {
        flags |= O_CREAT;
        if (!(openFlags & modeNoTruncate)) flags |= O_TRUNC;
    }
    int fd;
    do {
        fd = ::open(text::WideToUtf8(path).c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        SetOpenError(errno, creating);
        return FALSE;
    }
    struct stat st {};
    // Opening a folder just for reading succeeds in POSIX, so the type is checked on the
    // descriptor; a folder opened for writing has already failed with EISDIR and gets the same
    // code.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    m_fd = fd;
    m_path = path;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

void CFile::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_path.Empty();
}

UINT CFile::Read(void* buffer, UINT count) {
    if (m_fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    auto* out = static_cast<char*>(buffer);
    UINT done = 0;
    // A single read may deliver less than asked before the end of the file, so the loop runs until
    // count is reached or a read gives 0. After an error the bytes already stored still count in
    // the result.
    while (done < count) {
        const ssize_t n = ::read(m_fd, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetLastErrorFromErrno(errno);
            return done;
        }
        if (n == 0) break;
        done += static_cast<UINT>(n);
    }
    SetLastError(ERROR_SUCCESS);
    return done;
}

BOOL CFile::Write(const void* buffer, UINT count) {
    if (m_fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const auto* in = static_cast<const char*>(buffer);
    UINT done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_fd, in + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetLastErrorFromErrno(errno);
            return FALSE;
        }
        // Without this exit a write that takes nothing and reports no error would be repeated for
        // ever.
        if (n == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return FALSE;
        }
        done += static_cast<UINT>(n);
    }
    return TRUE;
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    if (m_fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    const off_t pos = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (pos < 0) {
        // A target before the start of the file, such as -10 from position 4, fails with EINVAL
        // and leaves the position where it was.
        if (errno == EINVAL) {
            SetLastError(ERROR_NEGATIVE_SEEK);
        } else {
            SetLastErrorFromErrno(errno);
        }
        return 0;
    }
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetPosition() const {
    if (m_fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
    if (pos < 0) {
        SetLastErrorFromErrno(errno);
        return 0;
    }
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const {
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) {
        SetLastError(m_fd < 0 ? ERROR_INVALID_HANDLE : ERROR_ACCESS_DENIED);
        return 0;
    }
    return static_cast<ULONGLONG>(st.st_size);
}

BOOL CFile::SetLength(ULONGLONG length) {
    if (m_fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    int rc;
    do {
        rc = ::ftruncate(m_fd, static_cast<off_t>(length));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // The descriptor is open at this point, so EBADF means that it does not allow writing; it
        // is passed on as a permission failure, not as a bad handle.
        SetLastErrorFromErrno(errno == EBADF ? EACCES : errno);
        return FALSE;
    }
    return TRUE;
}

BOOL CFile::Flush() {
    if (m_fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // EINVAL means that this kind of descriptor cannot be synced, and counts as success.
    if (::fsync(m_fd) != 0 && errno != EINVAL) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

CString CFile::GetFileName() const {
    const int slash = m_path.ReverseFind(L'/');
    return slash < 0 ? m_path : m_path.Mid(slash + 1);
}
