// The light-and-fire module: a flame field rising along the bottom of the picture in the chosen colour (0
// yellow, 1 blue), added to the picture. The field is a heat map: the bottom row is seeded with random heat
// each frame, every cell above takes the cooled average of the cells below it. UI thread through its wrapper.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "modules/common/ExportCheck.h"
#include "modules/common/ModuleKit.h"

namespace {

struct FireState {
    int width = 0, height = 0;
    int fieldHeight = 0;
    std::vector<std::uint8_t> heat;  // top-down rows of the field
    std::uint32_t seed = 0x9E3779B9u;
    std::uint32_t Next() {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    }
};

FireState g_fire;

}  // namespace

VEXA_MODULE_EXPORT int Initialize(int width, int height) {
    g_fire.width = std::max(width, 0);
    g_fire.height = std::max(height, 0);
    g_fire.fieldHeight = g_fire.height / 3;
    g_fire.heat.assign(std::size_t(g_fire.width) * std::size_t(g_fire.fieldHeight), 0);
    return 0;
}

VEXA_MODULE_EXPORT void UnInitialize() {
    g_fire.heat.clear();
    g_fire.width = g_fire.height = g_fire.fieldHeight = 0;
}

VEXA_MODULE_EXPORT void Fire(unsigned char* pixels, int color) {
    FireState& f = g_fire;
    const int w = f.width, fh = f.fieldHeight;
    if (pixels == nullptr || w < 3 || fh < 2) return;
    std::uint8_t* bottom = &f.heat[std::size_t(fh - 1) * std::size_t(w)];
    for (int x = 0; x < w; ++x) bottom[x] = (f.Next() & 3) != 0 ? std::uint8_t(160 + f.Next() % 96) : 0;
    // Rows move up: each cell is the average of three cells below and one two rows below, minus cooling.
    const int cooling = std::max(1, 256 / fh + 1);
    for (int y = 0; y < fh - 1; ++y) {
        std::uint8_t* row = &f.heat[std::size_t(y) * std::size_t(w)];
        const std::uint8_t* below = row + w;
        const std::uint8_t* below2 = y + 2 < fh ? below + w : below;
        for (int x = 0; x < w; ++x) {
            const int l = x > 0 ? below[x - 1] : below[x];
            const int r = x + 1 < w ? below[x + 1] : below[x];
            const int v = (l + below[x] + r + below2[x]) / 4 - cooling;
            row[x] = std::uint8_t(std::max(v, 0));
        }
    }
    // The field's rows are the picture's bottom rows (memory rows 0 .. fh-1 from the bottom).
    const bool blue = color == 1;
    for (int y = 0; y < fh; ++y) {
        const std::uint8_t* row = &f.heat[std::size_t(y) * std::size_t(w)];
        std::uint8_t* p = pixels + std::size_t(fh - 1 - y) * std::size_t(w) * 3;
        for (int x = 0; x < w; ++x, p += 3) {
            const int v = row[x];
            if (v == 0) continue;
            // Heat to colour: the hot end goes white through the chosen hue.
            const int hot = std::min(255, v * 2), warm = std::min(255, v * 3 / 2),
                      low = std::max(0, v * 2 - 255);
            const int b = blue ? hot : low, g = warm, r = blue ? low : hot;
            p[0] = std::uint8_t(std::min(255, p[0] + b));
            p[1] = std::uint8_t(std::min(255, p[1] + g));
            p[2] = std::uint8_t(std::min(255, p[2] + r));
        }
    }
}

// Every export of the list is defined here with its listed type.
#define MODULE_EXPORT VEXA_CHECK_EXPORT
#include "interfaces/FireExports.def"
