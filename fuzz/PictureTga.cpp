// TGA pictures of any content.
#include "fuzz/PictureChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::CheckPicture(data, size, image::ImageFormat::Tga);
    return 0;
}
