/*
 * Describes raw pixel buffers as views and moves pixels between views and owned pictures. The
 * factories only pair a pointer with its layout, and Valid decides whether the result can be read.
 * PictureFromView copies a valid view into a one-frame BGRA picture. Picture::View goes the other
 * way without copying, so its result lasts only as long as the frame's buffer stays in place.
 */
#include "platform/image/Picture.h"

#include "platform/image/PixelConvert.h"

namespace image {

bool ImageView::Valid() const {
    if (pixels == nullptr || width <= 0 || height <= 0) return false;
    if (bytesPerPixel != 3 && bytesPerPixel != 4) return false;
    // A longer stride is accepted, since rows may carry padding; a shorter one would make rows
    // overlap.
    return stride >= static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerPixel);
}

ImageView ImageView::Bgra(const std::uint8_t* pixels, int width, int height) {
    return {pixels, width, height, 4, static_cast<std::size_t>(width > 0 ? width : 0) * 4, false};
}

ImageView ImageView::Bgr24BottomUp(const std::uint8_t* pixels, int width, int height) {
    return {pixels, width, height, 3, static_cast<std::size_t>(width > 0 ? width : 0) * 3, true};
}

ImageView ImageView::Dib(const std::uint8_t* pixels, int width, int height, int bitsPerPixel) {
    const std::size_t w = static_cast<std::size_t>(width > 0 ? width : 0);
    // Rows are padded to whole 32-bit units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 * 4
    // = 16 bytes for 15 used.
    const std::size_t stride = (w * static_cast<std::size_t>(bitsPerPixel) + 31) / 32 * 4;
    return {pixels, width, height, bitsPerPixel / 8, stride, true};
}

ImageView Picture::View(int frame) const {
    if (Empty()) return {};
    if (frame < 0 || frame >= FrameCount()) frame = 0;
    const auto& f = frames[static_cast<std::size_t>(frame)];
    // A buffer that does not match the canvas gives an empty view, because the view's rows would
    // otherwise run past its end.
    if (f.pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return {};
    return ImageView::Bgra(f.pixels.data(), width, height);
}

Picture PictureFromView(const ImageView& view) {
    Picture p;
    if (!view.Valid()) return p;
    p.width = view.width;
    p.height = view.height;
    p.sourceBitsPerPixel = view.bytesPerPixel * 8;
    PictureFrame frame;
    frame.width = view.width;
    frame.height = view.height;
    frame.pixels.resize(static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height) * 4);
    std::uint8_t* out = frame.pixels.data();
    for (int y = 0; y < view.height; ++y) {
        const std::uint8_t* in = view.Row(y);
        if (view.bytesPerPixel == 4) {
            for (int x = 0; x < view.width; ++x, in += 4, out += 4) {
                out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = in[3];
                if (in[3] != 255) p.hasAlpha = true;
            }
        } else {
            for (int x = 0; x < view.width; ++x, in += 3, out += 4)
                out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = 255;
        }
    }
    p.frames.push_back(std::move(frame));
    return p;
}

}  // namespace image
