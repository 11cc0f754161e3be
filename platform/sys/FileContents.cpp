/*
 * Reads and replaces whole files through descriptors, reporting failures as errno values. Once a
 * file is open, its size, identity and bytes are taken from the descriptor, so they belong to one
 * file even if the path is renamed over meanwhile. A replacement runs in a fixed order: resolve
 * the link, check the target, create a temporary file beside it, set permissions, write, sync if
 * asked, take the stamp, close, rename.
 */
#include "platform/sys/FileContents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/sys/OsHandles.h"

namespace sys {
namespace {

FileStamp StampOf(const struct stat& st) {
    FileStamp s;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    s.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

int WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write that makes no progress would otherwise repeat forever.
        if (n == 0) return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// The file that a write to path really replaces: a symbolic link is followed so that the link survives.
std::string ResolveTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
}

}  // namespace

int StatFile(const std::string& path, FileStamp& stamp) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno;
    stamp = StampOf(st);
    return 0;
}

// The result must be checked before the outputs are used: a read that fails half-way leaves stamp
// set and bytes partly filled.
int ReadFileContents(const std::string& path, std::string& bytes, FileStamp& stamp, std::size_t maxBytes) {
    bytes.clear();
    sys::detail::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) return errno;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) return errno;
    // Opening a folder read-only succeeds, so it has to be refused here.
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > maxBytes) return EFBIG;
    stamp = StampOf(st);
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    // Read to the end rather than to the size seen, in case the file grew; the cap still holds.
    for (;;) {
        // A 100-byte file fills the buffer at the first read, so it grows to 4196; the next read
        // returns 0 and the final resize cuts it back to 100.
        if (done == bytes.size()) {
            if (bytes.size() >= maxBytes) break;
            bytes.resize(std::min(maxBytes, bytes.size() + 4096));
        }
        const ssize_t n = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return 0;
}

int ReplaceFileContents(const std::string& path, std::string_view bytes, mode_t newFileMode, bool durable,
                        FileStamp& stamp) {
    const std::string target = ResolveTarget(path);
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);

    mode_t keepMode = 0;
    bool exists = false;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return EISDIR;
        // Replacing by rename needs only the folder's permission; a file we may not write stays untouched.
        if (::access(target.c_str(), W_OK) != 0) return errno;
        exists = true;
        keepMode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return errno;
    }

    static std::atomic<unsigned> counter{0};
    std::string temp;
    int rawFd = -1;
    for (int attempt = 0; attempt < 100 && rawFd < 0; ++attempt) {
        temp = (slash == std::string::npos ? std::string() : folder) + "." + base + ".tmp" +
               std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
        // O_EXCL refuses a name already in use, and the loop tries the next counter value. When a
        // target exists, the new file starts private to its owner until fchmod copies the old
        // permission bits, which the umask does not reduce.
        rawFd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : newFileMode);
        if (rawFd < 0 && errno != EEXIST) return errno;
    }
    if (rawFd < 0) return EEXIST;
    sys::detail::UniqueFd fd(rawFd);

    auto fail = [&](int err) {
        ::unlink(temp.c_str());
        return err;
    };
    if (exists && ::fchmod(fd.Get(), keepMode) != 0) return fail(errno);
    if (const int err = WriteAll(fd.Get(), bytes)) return fail(err);
    // Syncing after the rename would let a crash leave the target's name on data not yet on disk.
    if (durable && ::fdatasync(fd.Get()) != 0) return fail(errno);
    struct stat written {};
    if (::fstat(fd.Get(), &written) != 0) return fail(errno);
    // Close can report a late write error, so it comes while the target is still untouched.
    if (fd.Close() != 0) return fail(errno);
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail(errno);
    // Renaming keeps inode, size and modification time, so a later StatFile gives an equal stamp
    // until the file changes.
    stamp = StampOf(written);
    return 0;
}

}  // namespace sys
