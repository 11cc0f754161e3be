// Draws the colour page's template pictures c0.bmp to c14.bmp into the folder given (the program folder's
// SetColor): one small landscape, shown as each template leaves it. The module's looks come from the same
// code the image-effects module runs; "自定义" carries three slider marks and "自动变色" bands of turned hue.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "effectpanels/ColorTemplates.h"
#include "modules/ImageEffects/ColorLooks.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageView.h"

namespace {

constexpr int kW = 80;
constexpr int kH = 60;

struct Picture {
    std::vector<std::uint8_t> bgr = std::vector<std::uint8_t>(std::size_t(kW) * kH * 3);
    void Set(int x, int y, int r, int g, int b) {
        if (x < 0 || y < 0 || x >= kW || y >= kH) return;
        std::uint8_t* p = &bgr[(std::size_t(y) * kW + x) * 3];
        p[0] = std::uint8_t(b);
        p[1] = std::uint8_t(g);
        p[2] = std::uint8_t(r);
    }
};

// Sky, sun, two hills and a small house.
Picture Landscape() {
    Picture p;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const double t = double(y) / kH;
            p.Set(x, y, int(120 + 100 * t), int(170 + 60 * t), 235);
            if (std::hypot(x - 62.0, y - 14.0) < 8.0) p.Set(x, y, 250, 205, 60);
            const double far = 38 + 6 * std::sin(x * 0.09);
            const double near = 46 + 5 * std::sin(x * 0.07 + 2.0);
            if (y > far) p.Set(x, y, 70, 140, 80);
            if (y > near) p.Set(x, y, 95, 175, 70);
            if (x >= 14 && x < 30 && y >= 36 && y < 48) p.Set(x, y, 215, 90, 60);
            if (y >= 28 && y < 36 && std::abs(x - 22) <= (y - 28)) p.Set(x, y, 120, 60, 50);
            if (x >= 20 && x < 24 && y >= 41 && y < 48) p.Set(x, y, 80, 50, 40);
        }
    }
    return p;
}

void TurnHue(std::uint8_t* pixel, double degrees) {
    const double a = degrees * 3.14159265 / 180.0, c = std::cos(a), s = std::sin(a), t = (1.0 - c) / 3.0,
                 r3 = std::sqrt(1.0 / 3.0) * s;
    const double m0 = c + t, m1 = t - r3, m2 = t + r3;
    const double r = pixel[2], g = pixel[1], b = pixel[0];
    pixel[2] = std::uint8_t(std::clamp(int(m0 * r + m1 * g + m2 * b), 0, 255));
    pixel[1] = std::uint8_t(std::clamp(int(m2 * r + m0 * g + m1 * b), 0, 255));
    pixel[0] = std::uint8_t(std::clamp(int(m1 * r + m2 * g + m0 * b), 0, 255));
}

Picture TemplatePicture(int index) {
    Picture p = Landscape();
    if (index == 1) {
        for (int row = 0; row < 3; ++row) {
            const int y = 8 + row * 7, knob = 10 + row * 9;
            for (int x = 6; x < 34; ++x) p.Set(x, y, 255, 255, 255);
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -1; dx <= 1; ++dx) p.Set(knob + dx, y + dy, 60, 60, 70);
        }
    } else if (index == 2) {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) TurnHue(&p.bgr[(std::size_t(y) * kW + x) * 3], (x / 16) * 72.0);
    } else {
        CColorLook look;
        look.Set(ColorTemplateFor(index, 0.0));
        look.Apply(p.bgr.data(), p.bgr.data(), std::size_t(kW) * kH);
    }
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeColorTemplatePictures <folder>\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (int index = 0; index < 15; ++index) {
        const Picture p = TemplatePicture(index);
        const image::ImageView view{p.bgr.data(), kW, kH, 3, std::size_t(kW) * 3, false};
        char name[16];
        std::snprintf(name, sizeof name, "c%d.bmp", index);
        const std::string path = (folder / name).string();
        if (!image::SaveBmp(path, view, 24).ok()) {
            std::fprintf(stderr, "MakeColorTemplatePictures: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
