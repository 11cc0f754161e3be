/*
 * Grabs one picture from a media file and writes it as an image whose format follows the
 * destination's extension. Convert works in two stages, each with its own log line and return
 * code, and writes only after a picture was grabbed. MakeMediaFileConverter has the signature of a
 * MediaConverterFactory, so it can be installed as one.
 */
#include "effects/MediaFileConverter.h"

#include <algorithm>
#include <cctype>

#include "core/Logger.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageView.h"
#include "platform/media/FrameGrabber.h"

namespace {

constexpr double kPictureSeconds = 1.0;
constexpr int kMaxWidth = 320;
constexpr int kMaxHeight = 240;
constexpr int kJpegQuality = 85;

// A dot before the last slash belongs to a folder: "/a.b/clip" gives an empty text, while
// "/out/Pic.PNG" gives "png".
std::string LowerExtension(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    std::string extension = path.substr(dot + 1);
    // tolower needs a non-negative value, hence the unsigned char for bytes above 127.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

}  // namespace

int CMediaFileConverter::Convert(const std::string& source, const std::string& destination, int /*mode*/) {
    media::GrabbedPicture picture;
    std::string error;
    if (!media::GrabPicture(source, kPictureSeconds, kMaxWidth, kMaxHeight, picture, &error)) {
        LOG_AT(LOG_ERROR, "Media conversion of <%s> failed: %s.", source.c_str(), error.c_str());
        return 1;
    }
    const image::ImageView view =
        image::ImageView::Bgr24BottomUp(picture.pixels.data(), picture.width, picture.height);
    const std::string extension = LowerExtension(destination);
    image::ImageStatus status;
    if (extension == "png") {
        status = image::SavePng(destination, view, false);
    } else if (extension == "bmp") {
        status = image::SaveBmp(destination, view, 24);
    } else {
        status = image::SaveJpeg(destination, view, kJpegQuality);
    }
    if (!status.ok()) {
        LOG_AT(LOG_ERROR, "Media conversion could not write <%s>: %s.", destination.c_str(),
               status.message.c_str());
        return 2;
    }
    return 0;
}

std::unique_ptr<IMediaConverter> MakeMediaFileConverter() {
    return std::make_unique<CMediaFileConverter>();
}
