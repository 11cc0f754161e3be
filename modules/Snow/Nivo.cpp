// The snow module: flakes drift down over the picture and settle for a while where they land on a part of the
// picture brighter than the threshold (shoulders, hair lit from above, a bright table). Called on the UI
// thread through its wrapper.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "modules/common/ExportCheck.h"
#include "modules/common/ModuleKit.h"

namespace {

struct Flake {
    int x = 0, y = 0;  // top-down
    int speed = 1;
    int size = 1;
    int settled = 0;  // frames left lying
};

struct SnowState {
    int width = 0, height = 0;
    int threshold = 80;
    std::uint32_t seed = 0x2545F491u;
    std::vector<Flake> flakes;

    std::uint32_t Next() {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    }
    void Respawn(Flake& f, bool anywhere) {
        f.x = int(Next() % std::uint32_t(width));
        f.y = anywhere ? int(Next() % std::uint32_t(height)) : 0;
        f.speed = 1 + int(Next() % 3);
        f.size = 1 + int(Next() % 2);
        f.settled = 0;
    }
};

SnowState g_snow;

inline int Brightness(const std::uint8_t* p) {
    return (p[0] * 29 + p[1] * 150 + p[2] * 77) >> 8;
}

}  // namespace

VEXA_MODULE_EXPORT void SnowingInit(int width, int height) {
    g_snow.width = std::max(width, 0);
    g_snow.height = std::max(height, 0);
    g_snow.flakes.clear();
    if (g_snow.width < 4 || g_snow.height < 4) return;
    g_snow.flakes.resize(std::size_t(g_snow.width) * std::size_t(g_snow.height) / 700 + 1);
    for (Flake& f : g_snow.flakes) g_snow.Respawn(f, true);
}

VEXA_MODULE_EXPORT void SnowingUnInit() {
    g_snow.flakes.clear();
    g_snow.width = g_snow.height = 0;
}

VEXA_MODULE_EXPORT void SnowingSetThreshold(int threshold) {
    g_snow.threshold = std::clamp(threshold, 0, 255);
}

VEXA_MODULE_EXPORT void SnowingGetFrame(unsigned char* pixels) {
    SnowState& s = g_snow;
    if (pixels == nullptr || s.flakes.empty()) return;
    const int w = s.width, h = s.height;
    for (Flake& f : s.flakes) {
        if (f.settled > 0) {
            if (--f.settled == 0) s.Respawn(f, false);
        } else {
            f.y += f.speed;
            f.x += int(s.Next() % 3) - 1;
            if (f.x < 0) f.x += w;
            if (f.x >= w) f.x -= w;
            if (f.y >= h) {
                s.Respawn(f, false);
            } else {
                const std::uint8_t* under =
                    pixels + (std::size_t(h - 1 - f.y) * std::size_t(w) + std::size_t(f.x)) * 3;
                if (f.y > h / 8 && Brightness(under) > s.threshold && s.Next() % 8 == 0) {
                    f.settled = 20 + int(s.Next() % 40);
                }
            }
        }
        for (int dy = 0; dy < f.size; ++dy) {
            const int y = f.y + dy;
            if (y >= h) break;
            for (int dx = 0; dx < f.size && f.x + dx < w; ++dx) {
                std::uint8_t* p =
                    pixels + (std::size_t(h - 1 - y) * std::size_t(w) + std::size_t(f.x + dx)) * 3;
                p[0] = std::uint8_t((p[0] + 3 * 255) / 4);
                p[1] = std::uint8_t((p[1] + 3 * 255) / 4);
                p[2] = std::uint8_t((p[2] + 3 * 255) / 4);
            }
        }
    }
}

// Every export of the list is defined here with its listed type.
#define MODULE_EXPORT VEXA_CHECK_EXPORT
#include "interfaces/SnowExports.def"
