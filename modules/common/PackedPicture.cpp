/*
 * Loads a picture file into packed bottom-up pixels and scales such a picture into a caller's
 * buffer. The result of LoadPackedPicture feeds ScalePackedPicture, which allocates nothing for
 * the caller: out must already hold width x height x 3 bytes.
 */
#include "modules/common/PackedPicture.h"

#include <cstring>

#include "platform/base/TextConv.h"
#include "platform/gdi/Scaler.h"
#include "platform/image/ImageLoader.h"
#include "platform/image/PixelConvert.h"

namespace modules {

bool LoadPackedPicture(const std::string& path, PackedPicture& out) {
    image::LoadOptions options;
    options.firstFrameOnly = true;
    image::Picture picture;
    if (!image::Load(path, picture, options) || picture.Empty()) return false;
    // Filled on the side and moved to out at the end, so a failed load leaves the caller's earlier
    // picture as it was.
    PackedPicture loaded;
    // Transparent parts show black, as on the camera's picture.
    if (!image::ToBgr24BottomUp(picture.View(), loaded.pixels, RGB(0, 0, 0))) return false;
    loaded.width = picture.width;
    loaded.height = picture.height;
    out = std::move(loaded);
    return true;
}

bool ScalePackedPicture(const PackedPicture& picture, int width, int height, std::uint8_t* out) {
    if (picture.Empty() || width < 1 || height < 1 || out == nullptr) return false;
    // The copy length comes from the pixel vector, so its size has to agree with width and height.
    if (picture.width == width && picture.height == height) {
        std::memcpy(out, picture.pixels.data(), picture.pixels.size());
        return true;
    }
    return gdi::ScalePackedBgr24(picture.pixels.data(), picture.width, picture.height, out, width, height,
                                 gdi::PackedScale::Smooth);
}

std::string ModulePathText(const wchar_t* path) {
    if (path == nullptr) return {};
    std::string text = text::WideToUtf8(path);
    for (char& c : text) {
        if (c == '\\') c = '/';
    }
    return text;
}

}  // namespace modules
