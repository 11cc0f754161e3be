#include "video/DefaultPicture.h"

#include <cstring>
#include <memory>
#include <vector>

#include "core/BitmapFunctions.h"

namespace {

constexpr std::size_t kDefaultLength = std::size_t{kDefaultPictureWidth} * kDefaultPictureHeight * 3;

std::vector<BYTE> LoadDefaultPicture() {
    std::vector<BYTE> picture(kDefaultLength);
    std::unique_ptr<BYTE[]> bits;
    int width = 0, height = 0, bitCount = 0;
    const std::size_t size = LoadBitmapResBits(IDB_DEFAULT_PICTURE, bits, width, height, bitCount);
    // 480 x 24 bits is a multiple of 4 bytes, so the resource's rows are already packed.
    if (size >= kDefaultLength && width == kDefaultPictureWidth && height == kDefaultPictureHeight &&
        bitCount == 24) {
        std::memcpy(picture.data(), bits.get(), kDefaultLength);
        return picture;
    }
    // A calm vertical gradient of dark blue, so a missing resource still gives a recognisable picture.
    for (int y = 0; y < kDefaultPictureHeight; ++y) {
        BYTE* row = picture.data() + std::size_t(y) * kDefaultPictureWidth * 3;
        const int shade = 40 + y * 60 / kDefaultPictureHeight;
        for (int x = 0; x < kDefaultPictureWidth; ++x) {
            row[x * 3 + 0] = static_cast<BYTE>(shade + 50);
            row[x * 3 + 1] = static_cast<BYTE>(shade / 2 + 20);
            row[x * 3 + 2] = static_cast<BYTE>(shade / 3 + 10);
        }
    }
    return picture;
}

}  // namespace

void GetDefaultPicture(BYTE* dst, int width, int height) {
    if (dst == nullptr || width <= 0 || height <= 0) return;
    static const std::vector<BYTE> picture = LoadDefaultPicture();
    if (width == kDefaultPictureWidth && height == kDefaultPictureHeight) {
        std::memcpy(dst, picture.data(), kDefaultLength);
        return;
    }
    StretchDib(dst, width, height, picture.data(), kDefaultPictureWidth, kDefaultPictureHeight);
}
