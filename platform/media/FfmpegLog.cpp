#include "platform/media/FfmpegLog.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <cstring>
#include <mutex>

#include "platform/base/PlatformLog.h"

namespace media {
namespace {

void OnFfmpegLine(void* context, int level, const char* format, va_list args) {
    if (level > AV_LOG_ERROR) return;
    // FFmpeg may hand one line over in pieces; each thread keeps whether its next piece starts a line, so
    // that the "[decoder @ address]" prefix is written only there.
    thread_local int printPrefix = 1;
    char line[1024];
    va_list copy;
    va_copy(copy, args);
    const int length = av_log_format_line2(context, level, format, copy, line, sizeof line, &printPrefix);
    va_end(copy);
    if (length <= 0) return;
    std::size_t used = std::strlen(line);
    while (used > 0 && (line[used - 1] == '\n' || line[used - 1] == '\r')) line[--used] = '\0';
    if (used == 0) return;
    platform_log::Write(platform_log::Level::Warning, "FFmpeg: %s", line);
}

}  // namespace

void RouteFfmpegLog() {
    static std::once_flag routed;
    std::call_once(routed, [] { av_log_set_callback(&OnFfmpegLine); });
}

}  // namespace media
