// Encoding pictures as JPEG, PNG and BMP, into memory or into a file. The input is any ImageView (a decoded
// frame, a pipeline buffer, a DIB). Any thread; no state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/ImageStatus.h"
#include "platform/image/ImageView.h"

namespace image {

// quality 0-100 (values outside are clamped); alpha is dropped.
ImageStatus EncodeJpeg(const ImageView& view, int quality, std::vector<std::uint8_t>& out);
// withAlpha: 8-bit RGBA (3-byte input gets alpha 255); otherwise 8-bit RGB.
ImageStatus EncodePng(const ImageView& view, bool withAlpha, std::vector<std::uint8_t>& out);
// bitsPerPixel 24 (BGR) or 32 (BGRA, alpha kept); always bottom-up rows padded to 4 bytes, no compression.
ImageStatus EncodeBmp(const ImageView& view, int bitsPerPixel, std::vector<std::uint8_t>& out);

// The same, written to path (created or truncated). A failed write leaves no partial file behind.
ImageStatus SaveJpeg(const std::string& path, const ImageView& view, int quality);
ImageStatus SavePng(const std::string& path, const ImageView& view, bool withAlpha);
ImageStatus SaveBmp(const std::string& path, const ImageView& view, int bitsPerPixel);

ImageStatus WriteBytesToFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace image
