/*
 * Copies pixels between top-down BGRA and packed bottom-up BGR, flipping rows where the two orders
 * differ. Both ToBgr24BottomUp overloads share one conversion loop: the vector form sizes the
 * buffer, then calls the pointer form. Bgr24BottomUpToBgra is the way back and fills alpha with
 * 255, so transparency does not survive a round trip.
 */
#include "platform/image/PixelConvert.h"

namespace image {

namespace {

// Adding 127 rounds to the nearest value: src 200 over dst 101 at alpha 128 is 150.69 and gives
// 151. Alpha 255 returns src exactly and alpha 0 returns dst.
inline std::uint8_t Blend(unsigned src, unsigned dst, unsigned alpha) {
    return static_cast<std::uint8_t>((src * alpha + dst * (255 - alpha) + 127) / 255);
}

}  // namespace

bool ToBgr24BottomUp(const ImageView& view, std::uint8_t* out, std::optional<COLORREF> background) {
    if (!view.Valid() || out == nullptr) return false;
    const unsigned bgB = background ? (*background >> 16) & 0xFF : 0;
    const unsigned bgG = background ? (*background >> 8) & 0xFF : 0;
    const unsigned bgR = background ? *background & 0xFF : 0;
    const bool compose = background.has_value() && view.bytesPerPixel == 4;
    const std::size_t rowBytes = static_cast<std::size_t>(view.width) * 3;
    for (int y = 0; y < view.height; ++y) {
        const std::uint8_t* in = view.Row(y);
        // Row 0 of the view lands in the last output row: with height 3, y = 0 writes row 2.
        std::uint8_t* o = out + static_cast<std::size_t>(view.height - 1 - y) * rowBytes;
        if (view.bytesPerPixel == 3) {
            for (std::size_t i = 0; i < rowBytes; ++i) o[i] = in[i];
        } else if (!compose) {
            for (int x = 0; x < view.width; ++x, in += 4, o += 3) o[0] = in[0], o[1] = in[1], o[2] = in[2];
        } else {
            for (int x = 0; x < view.width; ++x, in += 4, o += 3) {
                const unsigned a = in[3];
                o[0] = Blend(in[0], bgB, a);
                o[1] = Blend(in[1], bgG, a);
                o[2] = Blend(in[2], bgR, a);
            }
        }
    }
    return true;
}

bool ToBgr24BottomUp(const ImageView& view, std::vector<std::uint8_t>& out,
                     std::optional<COLORREF> background) {
    if (!view.Valid()) return false;
    // The pointer overload does not know the buffer's length, so the size must be set first. An
    // invalid view returns earlier and leaves out as it was.
    out.resize(Bgr24PackedSize(view.width, view.height));
    return ToBgr24BottomUp(view, out.data(), background);
}

std::vector<std::uint8_t> Bgr24BottomUpToBgra(const std::uint8_t* pixels, int width, int height) {
    std::vector<std::uint8_t> out;
    if (pixels == nullptr || width <= 0 || height <= 0) return out;
    out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const std::size_t inRow = static_cast<std::size_t>(width) * 3;
    std::uint8_t* o = out.data();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = pixels + static_cast<std::size_t>(height - 1 - y) * inRow;
        for (int x = 0; x < width; ++x, in += 3, o += 4) o[0] = in[0], o[1] = in[1], o[2] = in[2], o[3] = 255;
    }
    return out;
}

}  // namespace image
