// Conversions between decoded pictures (32-bit BGRA, top-down) and the video pipeline's layout (24-bit BGR,
// bottom-up, width x height x 3 bytes with no row padding, for any width). Any thread; no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/image/ImageView.h"

namespace image {

inline std::size_t Bgr24PackedSize(int width, int height) {
    return width > 0 && height > 0 ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3
                                   : 0;
}

// Writes exactly Bgr24PackedSize(view.width, view.height) bytes to out. With a background (0x00BBGGRR),
// pixels are composed over it by their alpha; without, alpha is ignored. False for an invalid view or a null
// out.
[[nodiscard]] bool ToBgr24BottomUp(const ImageView& view, std::uint8_t* out,
                                   std::optional<COLORREF> background = std::nullopt);
[[nodiscard]] bool ToBgr24BottomUp(const ImageView& view, std::vector<std::uint8_t>& out,
                                   std::optional<COLORREF> background = std::nullopt);

// 32-bit BGRA, top-down, alpha 255: width x height x 4 bytes; empty for a null source or a size not above 0.
std::vector<std::uint8_t> Bgr24BottomUpToBgra(const std::uint8_t* pixels, int width, int height);

}  // namespace image
