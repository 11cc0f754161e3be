// The double-mirror module: the left half of the picture is reflected onto the right half, so that column x
// equals column width-1-x. Any source; UI thread through its wrapper.
#include <cstdint>
#include <cstring>

#include "modules/common/ExportCheck.h"
#include "modules/common/ModuleKit.h"

VEXA_MODULE_EXPORT void MirrorGetFrame(unsigned char* pixels, int width, int height) {
    if (pixels == nullptr || width < 2 || height < 1) return;
    const std::size_t stride = std::size_t(width) * 3;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = pixels + std::size_t(y) * stride;
        for (int x = 0; x < width / 2; ++x)
            std::memcpy(row + std::size_t(width - 1 - x) * 3, row + std::size_t(x) * 3, 3);
    }
}

// Every export of the list is defined here with its listed type.
#define MODULE_EXPORT VEXA_CHECK_EXPORT
#include "interfaces/MirrorExports.def"
