// What a process keeps in memory: as the system counts it (VmRSS), for bounds on what a user keeps after an
// attack or a long run, and the heap this process holds live, which a sanitizer's quarantine of freed blocks
// does not inflate. Any thread.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace testing_support {

// The resident set of the process in kB; this process when pid is 0. -1 when the process is gone.
long ResidentKb(pid_t pid = 0);
// The largest resident set the process has had since it started (VmHWM) in kB, so that a short peak is seen
// without sampling; -1 when the process is gone.
long PeakResidentKb(pid_t pid = 0);
// The bytes this process has allocated from the heap and not freed.
std::size_t LiveHeapBytes();

}  // namespace testing_support
