// Whole-file access for the small text stores that are read and rewritten as a whole (ini files, the
// registry): a read that also gives the file's identity, so a parsed copy can be reused while the file is
// unchanged, and a replacement through a temporary file renamed over the target, so that a crash never leaves
// half a file. Any thread; the functions keep no state.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace sys {

// What identifies one version of a file. Writers that replace a file by renaming give it a new inode; one
// that rewrites in place changes its size or modification time.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    std::int64_t mtimeNs = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the file at path (symbolic links followed). 0 or an errno value.
int StatFile(const std::string& path, FileStamp& stamp);

// Reads the whole file with the stamp of what was read. 0 or an errno value (EFBIG for files over maxBytes).
int ReadFileContents(const std::string& path, std::string& bytes, FileStamp& stamp,
                     std::size_t maxBytes = 64u << 20);

// Replaces the contents of the file at path (the file a symbolic link points to): the bytes go to a new file
// in the same folder, which is then renamed over the target. The folder must exist; it is never created. An
// existing target keeps its permission bits; a new file gets newFileMode less the umask. With durable the
// data reach the disk before the rename. stamp receives the identity of the new file. 0 or an errno value; on
// failure the target is left as it was.
int ReplaceFileContents(const std::string& path, std::string_view bytes, mode_t newFileMode, bool durable,
                        FileStamp& stamp);

}  // namespace sys
