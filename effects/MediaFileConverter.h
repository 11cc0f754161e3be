// The converter that the thumbnail loader runs on downloaded media, in place of the sound module's: the
// picture one second into a video file (or its last picture, for a shorter one), fitted into 320 x 240, saved
// as JPEG, PNG or BMP by the destination's extension (JPEG for any other). Installed as the media converter
// factory at start. A converter object is used on one thread.
#pragma once

#include <memory>

#include "effects/MediaConverter.h"

class CMediaFileConverter : public IMediaConverter {
public:
    // 0 on success; 1 when the source has no picture, 2 when the destination cannot be written.
    int Convert(const std::string& source, const std::string& destination, int mode) override;
};

std::unique_ptr<IMediaConverter> MakeMediaFileConverter();
