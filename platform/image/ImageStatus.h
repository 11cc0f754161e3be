// The outcome of a picture operation: an error code a caller can branch on and plain words for the log. Codec
// failures (libpng, libjpeg, malformed files) all end up here; nothing is thrown across the library's
// boundary. A value type; any thread.
#pragma once

#include <string>
#include <utility>

namespace image {

enum class ImageError {
    None = 0,
    OpenFailed,       // the file could not be opened or read
    UnknownFormat,    // the content is none of the formats read here
    Truncated,        // the data ends before the picture does
    Corrupt,          // the data contradicts itself or the format
    TooLarge,         // a size read from the data is over the limits
    Unsupported,      // a valid variant of the format that is not handled
    InvalidArgument,  // the caller's sizes, pointers or options are wrong
    WriteFailed,      // encoding or writing the output failed
};

struct [[nodiscard]] ImageStatus {
    ImageError error = ImageError::None;
    std::string message;

    bool ok() const { return error == ImageError::None; }
    explicit operator bool() const { return ok(); }

    static ImageStatus Ok() { return {}; }
    static ImageStatus Fail(ImageError e, std::string text) { return {e, std::move(text)}; }
};

}  // namespace image
