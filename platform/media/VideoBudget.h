// The largest picture the program decodes from a media file, and the size a picture is handed out at when it
// must fit a box. A media file's header states its picture size, but a few hundred kilobytes of a file can
// hold a picture of gigabytes once decoded (a flat colour compresses a thousandfold), so the size is checked
// before a decoder opens and the decoders are bound to it as well, in case the pictures themselves are larger
// than the header says. Any thread; no state.
#pragma once

#include <cstdint>

struct AVFormatContext;

namespace media {

// 8K UHD, the largest picture a camera or a film delivers today. Decoded, such a picture takes about 50 MB
// in the decoder's own format and 100 MB as a 24-bit picture; a picture with more pixels is refused.
constexpr int kMaxVideoWidth = 7680;
constexpr int kMaxVideoHeight = 4320;
constexpr std::int64_t kMaxVideoPixels = std::int64_t{kMaxVideoWidth} * kMaxVideoHeight;

// True when a picture of width x height may be decoded: both sides above 0 and at most kMaxVideoPixels in
// all, whatever its shape.
bool FitsVideoBudget(int width, int height);

// avformat_find_stream_info with every decoder it opens bound to the budget: it decodes a picture of each
// video stream to learn its format. A stream whose picture is refused is left without a size.
[[nodiscard]] int FindBoundedStreamInfo(AVFormatContext* format);

// The largest size within maxWidth x maxHeight that keeps the shape of width x height, never larger than the
// picture itself; a box side of 0 or less leaves the size as it is.
void FitInBox(int width, int height, int maxWidth, int maxHeight, int& outWidth, int& outHeight);

}  // namespace media
