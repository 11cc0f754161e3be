/*
 * Keeps decoding within a pixel budget and scales picture sizes down to fit a box.
 */
#include "platform/media/VideoBudget.h"

#include <algorithm>
#include <vector>

#include "platform/media/FfmpegPtr.h"

namespace media {

bool FitsVideoBudget(int width, int height) {
    // Widening the first factor makes the product 64-bit, so two large sides can't overflow int.
    return width > 0 && height > 0 && std::int64_t{width} * height <= kMaxVideoPixels;
}

int FindBoundedStreamInfo(AVFormatContext* format) {
    // FFmpeg takes one dictionary per stream and may leave entries in them, so they are freed
    // after the call whatever its result.
    std::vector<AVDictionary*> options(format->nb_streams, nullptr);
    for (AVDictionary*& streamOptions : options)
        av_dict_set_int(&streamOptions, "max_pixels", kMaxVideoPixels, 0);
    const int result = avformat_find_stream_info(format, options.empty() ? nullptr : options.data());
    for (AVDictionary*& streamOptions : options) av_dict_free(&streamOptions);
    return result;
}

void FitInBox(int width, int height, int maxWidth, int maxHeight, int& outWidth, int& outHeight) {
    outWidth = width;
    outHeight = height;
    if (width <= 0 || height <= 0 || maxWidth <= 0 || maxHeight <= 0) return;
    if (width <= maxWidth && height <= maxHeight) return;
    // The tighter side decides: 1920x1080 in 640x640 scales by 1/3 to 640x360.
    const double scale = std::min(double(maxWidth) / width, double(maxHeight) / height);
    outWidth = std::clamp(int(width * scale + 0.5), 1, maxWidth);
    outHeight = std::clamp(int(height * scale + 0.5), 1, maxHeight);
}

}  // namespace media
