// One picture of a media file: the picture shown at a given time, as a pipeline frame (24-bit blue-green-red,
// bottom-up rows packed as width x height x 3 bytes). Used where a still of a video is wanted (thumbnails of
// downloaded media). It plays the file unpaced on the media player and takes the first picture at or after
// the time, so it costs one seek and a few decodes. Any thread; blocks until the picture is there, the file
// ends or fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace media {

struct GrabbedPicture {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
};

// The picture at seconds into path (UTF-8, a local file), at most maxWidth x maxHeight with the video's
// aspect kept (0 x 0: the video's own size). A time beyond the end gives the last picture. False, with the
// reason in *error when given, when the file has no picture that can be decoded.
[[nodiscard]] bool GrabPicture(const std::string& path, double seconds, int maxWidth, int maxHeight,
                               GrabbedPicture& picture, std::string* error = nullptr);

}  // namespace media
