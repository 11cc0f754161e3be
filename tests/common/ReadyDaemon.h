// A daemon started for a test as a direct child of the test process, which writes one line on a descriptor
// of its own once it serves (a bus its address, an X server its display number): the start waits for that
// line, so nothing polls a socket or sleeps. Test thread only.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// The descriptor the daemon writes its line on; its arguments tell it so.
inline constexpr int kReadyDescriptor = 3;

struct ReadyDaemon {
    pid_t pid = -1;    // -1 when it could not be started
    std::string line;  // what it wrote, without the line's end; empty when no whole line came in time
};

// Starts args[0] (a path) with args, its input and output on /dev/null and its standard error in errorLog
// (/dev/null when empty), and waits up to timeout for its line. A daemon that started but wrote no line is
// still running: the caller stops it.
[[nodiscard]] ReadyDaemon StartReadyDaemon(std::vector<std::string> args,
                                           const std::filesystem::path& errorLog,
                                           std::chrono::milliseconds timeout);

// Ends the daemon (SIGTERM) and waits for it; pid is -1 afterwards. Nothing happens when pid is not above 0.
void StopDaemon(pid_t& pid);

}  // namespace testing_support
