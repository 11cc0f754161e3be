// Error and warning lines from the platform layer. The platform sits below the program's logger, so it writes
// through a sink that the program installs at start-up (the logger's WriteLog); until then lines go to the
// standard error stream. Any thread.
#pragma once

namespace platform_log {

enum class Level { Warning, Error };

using Sink = void (*)(Level level, const char* line);

// Installs the sink (null: back to the standard error stream); returns the previous one.
Sink SetSink(Sink sink);

// printf-style; the line is cut at 1 KiB.
void Write(Level level, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace platform_log
