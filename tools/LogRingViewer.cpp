// LogRingViewer: prints the lines held in the program's log ring, oldest first, one per line, the way an
// outside viewer reads it: the shared-memory object "/" + $VEXA_NS + "GlobalZAQOVI.mem.u" + the user id
// mapped read-only and read by its layout alone (a 12-byte header whose second u32 is the index of the next
// record, then 127 records of a u32 level and 1,016 bytes of NUL-terminated text). Exit status 0 when the
// ring was read, 1 when there is none.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kMappingSize = 0x20000;
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kRecordSize = 1020;
constexpr std::uint32_t kRecordCount = 127;
constexpr std::size_t kTextSize = 1016;

std::uint32_t LoadU32(const unsigned char* at) {
    std::uint32_t value = 0;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

}  // namespace

int main() {
    const char* ns = std::getenv("VEXA_NS");
    std::string name(1, '/');
    if (ns != nullptr) name += ns;
    // The program's shared-memory names end with the user's id: users of one machine never meet.
    name += "GlobalZAQOVI.mem.u" + std::to_string(::geteuid());
    const int fd = shm_open(name.c_str(), O_RDONLY, 0);
    if (fd < 0) {
        std::fprintf(stderr, "LogRingViewer: no log ring %s\n", name.c_str());
        return 1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || static_cast<std::uint64_t>(info.st_size) < kMappingSize) {
        std::fprintf(stderr, "LogRingViewer: %s is not a log ring\n", name.c_str());
        close(fd);
        return 1;
    }
    void* view = mmap(nullptr, kMappingSize, PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (view == MAP_FAILED) {
        std::fprintf(stderr, "LogRingViewer: cannot map %s\n", name.c_str());
        return 1;
    }
    const auto* ring = static_cast<const unsigned char*>(view);

    // The writer may be running: the index is only a hint of where the oldest record is.
    std::uint32_t next = LoadU32(ring + 4);
    if (next >= kRecordCount) next = 0;
    for (std::uint32_t n = 0; n < kRecordCount; ++n) {
        const unsigned char* record = ring + kHeaderSize + kRecordSize * ((next + n) % kRecordCount);
        const char* text = reinterpret_cast<const char*>(record + 4);
        const std::size_t length = strnlen(text, kTextSize);
        if (LoadU32(record) == 0 && length == 0) continue;
        std::fwrite(text, 1, length, stdout);
        if (length == 0 || text[length - 1] != '\n') std::fputc('\n', stdout);
    }
    munmap(view, kMappingSize);
    return std::fflush(stdout) == 0 ? 0 : 2;
}
