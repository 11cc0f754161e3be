/*
 * Formats each message into a fixed stack buffer, then hands it to the installed sink or, without
 * one, prints it to standard error.
 */
#include "platform/base/PlatformLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace platform_log {

namespace {
std::atomic<Sink> g_sink{nullptr};
}  // namespace

Sink SetSink(Sink sink) {
    return g_sink.exchange(sink);
}

void Write(Level level, const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // Loaded once into a local, so a concurrent SetSink(nullptr) cannot clear the pointer between
    // the test and the call.
    if (Sink sink = g_sink.load()) {
        sink(level, line);
    } else {
        std::fprintf(stderr, "%s: %s\n", level == Level::Error ? "Error" : "Warning", line);
    }
}

}  // namespace platform_log
