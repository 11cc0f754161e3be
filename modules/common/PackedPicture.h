// A picture in the video pipeline's layout (24-bit BGR rows, bottom-up, packed) as our source modules keep
// and deliver it: loaded from any picture file the picture layer reads, and scaled to a slot's size. Any
// thread; a value type.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace modules {

struct PackedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width x height x 3

    bool Empty() const { return pixels.empty(); }
};

// The first frame of the file at path (UTF-8); false when it cannot be read as a picture.
[[nodiscard]] bool LoadPackedPicture(const std::string& path, PackedPicture& out);
// The picture at width x height into out (exactly width x height x 3 bytes; a plain copy at its own size).
// False for an empty picture or a size below 1.
[[nodiscard]] bool ScalePackedPicture(const PackedPicture& picture, int width, int height, std::uint8_t* out);
// A wide path as the program passes it ("\" or "/" separators) as a UTF-8 path with "/".
std::string ModulePathText(const wchar_t* path);

}  // namespace modules
