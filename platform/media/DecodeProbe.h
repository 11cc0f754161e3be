// Whether this machine's FFmpeg can decode a codec or a file: the check made before a media file or a pack's
// media is accepted, in place of asking whether a codec or a media player is installed. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace media {

// True when FFmpeg has a decoder for the codec, named as FFmpeg names decoders or codecs ("h264", "mp3",
// "wmav2", "mpeg4").
bool CanDecodeCodec(std::string_view codecName);

// True when the file opens as media and a picture or a piece of sound of it actually decodes. False for a
// missing file, a file that is not media, or one whose streams have no decoder here; *reason (when given)
// then says why.
bool CanDecodeFile(const std::string& path, std::string* reason = nullptr);

}  // namespace media
