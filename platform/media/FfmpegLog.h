// FFmpeg's own messages (a damaged frame, a guessed duration, a deprecated format) go to the platform's log
// instead of the standard error stream: its errors and worse as Warning lines (whoever called FFmpeg reports
// the failure itself), everything quieter nowhere. FFmpeg's log is one per process, so this covers every
// user of FFmpeg in it, modules included. Any thread; the media layer calls it before it opens a file.
#pragma once

namespace media {

// Installs the routing once; later calls do nothing.
void RouteFfmpegLog();

}  // namespace media
