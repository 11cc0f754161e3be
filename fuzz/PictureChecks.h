// What every picture target asks of the decoders: bytes claimed to be of one format decode or are refused,
// and a decoded picture is what it says (each frame exactly width x height BGRA pixels, within the limits),
// for the whole picture and for its first frame alone.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "platform/image/ImageLoader.h"

namespace fuzz {

inline void CheckPicture(const std::uint8_t* data, std::size_t size, image::ImageFormat format) {
    Scratch();
    for (const bool firstFrameOnly : {false, true}) {
        image::LoadOptions options;
        options.onlyFormat = format;
        options.firstFrameOnly = firstFrameOnly;
        image::Picture picture;
        if (!image::LoadFromMemory(data, size, picture, options)) continue;
        if (picture.width <= 0 || picture.height <= 0 || picture.width > options.maxDimension ||
            picture.height > options.maxDimension || picture.frames.empty() ||
            (firstFrameOnly && picture.frames.size() != 1)) {
            std::abort();
        }
        const std::uint64_t bytes = std::uint64_t(picture.width) * std::uint64_t(picture.height) * 4;
        for (const image::PictureFrame& frame : picture.frames) {
            if (frame.pixels.size() != bytes) std::abort();
        }
        (void)picture.View(0);
    }
}

}  // namespace fuzz
