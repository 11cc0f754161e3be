#include "tests/common/ResidentMemory.h"

#include <malloc.h>

#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VEXA_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VEXA_SANITIZER_HEAP 1
#endif
#endif

#ifdef VEXA_SANITIZER_HEAP
// The sanitizers' runtime counts the heap itself (not every compiler ships the header that declares it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace testing_support {

namespace {

long StatusKb(pid_t pid, const std::string& field) {
    std::ifstream status(pid == 0 ? std::string("/proc/self/status")
                                  : "/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    }
    return -1;
}

}  // namespace

long ResidentKb(pid_t pid) {
    return StatusKb(pid, "VmRSS:");
}

long PeakResidentKb(pid_t pid) {
    return StatusKb(pid, "VmHWM:");
}

std::size_t LiveHeapBytes() {
#ifdef VEXA_SANITIZER_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

}  // namespace testing_support
