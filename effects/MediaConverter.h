// The media converter the thumbnail loader runs on downloaded media (a picture of a video file saved as the
// item's thumbnail). The converter itself belongs to the media layer; it is reached through a factory that
// the part owning it installs. Without one, creating a converter fails and a conversion counts as failed. The
// factory is installed at start, before the thumbnail worker runs; a converter is used on one thread.
#pragma once

#include <memory>
#include <string>

class IMediaConverter {
public:
    virtual ~IMediaConverter() = default;
    // Converts source into destination (paths in the system code page); 0 on success.
    virtual int Convert(const std::string& source, const std::string& destination, int mode) = 0;
};

using MediaConverterFactory = std::unique_ptr<IMediaConverter> (*)();

// Makes a converter with the installed factory; null when none is installed or it failed.
std::unique_ptr<IMediaConverter> CreateConvertObject();
// Null restores the stand-in that always fails.
void InstallMediaConverterFactory(MediaConverterFactory factory);
