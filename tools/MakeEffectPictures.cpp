// Draws the pictures the effect pages and the effect modules name beside the program, into the program folder
// (run by the build):
//   bin/flash.bmp                  the thumbnail of an effect whose own picture cannot be shown
//   bin/MutliChannel/mask.jpg      the shape of each copy of the multi-channel effect (a soft oval)
//   bin/HostDoubleframe/mask.jpg   the shape of the inset picture of the host double frame (a rounded card)
//   bin/DoubleImage/DoubleImage/   the shapes the picture-in-picture page offers for its inset
//   bin/Snow, Mirror, Fire, ImageEffects/*.jpg
//                                  the pictures of the special page's six switches (snow, mirror, yellow and
//                                  blue light, horizontal and vertical flip)
//   waitvideo/蓝色乐章.jpg          the picture the media source shows while it waits for its video
//   MakeEffectPictures <program folder>
// Masks are grey: white is the picture, black the background, grey the soft edge between them. Exit status
// 0 when every file was written, 1 otherwise (named on stderr).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageView.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r, g, b;
};

Rgb Mix(const Rgb& a, const Rgb& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A picture of rows top-down, blue-green-red.
class Canvas {
public:
    Canvas(int width, int height)
        : m_width(width), m_height(height), m_bgr(std::size_t(width) * height * 3) {}

    int Width() const { return m_width; }
    Rgb At(int x, int y) const { return Get(std::clamp(x, 0, m_width - 1), std::clamp(y, 0, m_height - 1)); }
    int Height() const { return m_height; }

    // Fills every pixel with the colour shade(x, y) gives (pixel centres).
    void Shade(const std::function<Rgb(double, double)>& shade) {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) Put(x, y, shade(x + 0.5, y + 0.5));
    }
    // Lays colour over the pixels inside a shape, by the share of 4 x 4 samples of each pixel that lie in it,
    // so that edges are smooth.
    void Fill(const std::function<bool(double, double)>& inside, const Rgb& colour, double opacity = 1.0) {
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
                if (hits == 0) continue;
                Put(x, y, Mix(Get(x, y), colour, opacity * hits / 16.0));
            }
        }
    }
    image::ImageView View() const {
        return {m_bgr.data(), m_width, m_height, 3, std::size_t(m_width) * 3, false};
    }

private:
    Rgb Get(int x, int y) const {
        const std::uint8_t* p = &m_bgr[(std::size_t(y) * m_width + x) * 3];
        return {double(p[2]), double(p[1]), double(p[0])};
    }
    void Put(int x, int y, const Rgb& c) {
        std::uint8_t* p = &m_bgr[(std::size_t(y) * m_width + x) * 3];
        p[0] = std::uint8_t(std::lround(std::clamp(c.b, 0.0, 255.0)));
        p[1] = std::uint8_t(std::lround(std::clamp(c.g, 0.0, 255.0)));
        p[2] = std::uint8_t(std::lround(std::clamp(c.r, 0.0, 255.0)));
    }

    int m_width, m_height;
    std::vector<std::uint8_t> m_bgr;
};

double Smooth(double edge0, double edge1, double v) {
    const double t = std::clamp((v - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Distance outside a rounded rectangle centred at (cx, cy) (negative inside).
double RoundedBoxDistance(double x, double y, double cx, double cy, double halfW, double halfH,
                          double radius) {
    const double qx = std::abs(x - cx) - (halfW - radius);
    const double qy = std::abs(y - cy) - (halfH - radius);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

// True when (x, y) lies inside the polygon (corners in order), by counting crossings.
bool InPolygon(const std::vector<std::array<double, 2>>& corners, double x, double y) {
    bool inside = false;
    for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const double xi = corners[i][0], yi = corners[i][1], xj = corners[j][0], yj = corners[j][1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

// The corners of a star of points tips around (cx, cy), the first tip straight up.
std::vector<std::array<double, 2>> StarCorners(double cx, double cy, double outer, double inner, int points) {
    std::vector<std::array<double, 2>> corners;
    for (int i = 0; i < points * 2; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        const double a = -kPi / 2 + i * kPi / points;
        corners.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return corners;
}

// The flash thumbnail: a deep blue tile with a light frame and a white lightning bolt.
Canvas FlashThumb() {
    Canvas c(96, 80);
    const Rgb top{40, 92, 170}, bottom{18, 44, 96};
    c.Shade([&](double, double y) { return Mix(top, bottom, y / 80.0); });
    c.Fill(
        [](double x, double y) {
            return RoundedBoxDistance(x, y, 48, 40, 44, 36, 8) > -2.5 &&
                   RoundedBoxDistance(x, y, 48, 40, 44, 36, 8) < 0;
        },
        {170, 200, 240});
    // The bolt: one polygon, tested by crossings.
    auto bolt = [](double x, double y) {
        static const double kBolt[][2] = {{56, 10}, {34, 44}, {47, 44}, {38, 70},
                                          {63, 34}, {50, 34}, {62, 10}};
        constexpr int kCorners = 7;
        bool inside = false;
        for (int i = 0, j = kCorners - 1; i < kCorners; j = i++) {
            const double xi = kBolt[i][0], yi = kBolt[i][1], xj = kBolt[j][0], yj = kBolt[j][1];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        }
        return inside;
    };
    c.Fill(bolt, {255, 236, 120});
    return c;
}

// A grey mask: white inside the shape, falling to black over feather pixels at its edge.
Canvas Mask(int width, int height, const std::function<double(double, double)>& distance, double feather) {
    Canvas c(width, height);
    c.Shade([&](double x, double y) {
        const double v = 255.0 * (1.0 - Smooth(-feather, 0.0, distance(x, y)));
        return Rgb{v, v, v};
    });
    return c;
}

Canvas ChannelMask() {
    // An oval that leaves a margin, so that the copies of the picture stand apart.
    return Mask(
        480, 360,
        [](double x, double y) {
            const double nx = (x - 240) / 210, ny = (y - 180) / 160;
            return (std::hypot(nx, ny) - 1.0) * 160;
        },
        24);
}

Canvas InsetMask() {
    return Mask(
        480, 360, [](double x, double y) { return RoundedBoxDistance(x, y, 240, 180, 228, 168, 36); }, 10);
}

// The picture-in-picture page's inset shapes, grey like the other masks.
Canvas OvalInset() {
    return Mask(
        480, 360,
        [](double x, double y) {
            const double nx = (x - 240) / 220, ny = (y - 180) / 165;
            return (std::hypot(nx, ny) - 1.0) * 165;
        },
        16);
}

Canvas HeartInset() {
    // The classic heart curve (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0, scaled into the frame.
    Canvas c(480, 360);
    c.Shade([](double, double) { return Rgb{0, 0, 0}; });
    c.Fill(
        [](double x, double y) {
            const double nx = (x - 240) / 130, ny = -(y - 170) / 130;
            const double a = nx * nx + ny * ny - 1;
            return a * a * a - nx * nx * ny * ny * ny <= 0;
        },
        {255, 255, 255});
    return c;
}

Canvas StarInset() {
    Canvas c(480, 360);
    c.Shade([](double, double) { return Rgb{0, 0, 0}; });
    const std::vector<std::array<double, 2>> star = StarCorners(240, 190, 175, 75, 5);
    c.Fill([&](double x, double y) { return InPolygon(star, x, y); }, {255, 255, 255});
    return c;
}

Canvas RoundedInset() {
    return Mask(
        480, 360, [](double x, double y) { return RoundedBoxDistance(x, y, 240, 180, 200, 150, 48); }, 8);
}

// The switches' pictures: small tiles that say what the switch does to the picture.
constexpr int kSwitchW = 120;
constexpr int kSwitchH = 90;

// A plain scene the flips and the mirror act on: sky, a hill and a sun in the upper left, so that the way
// the picture turns shows.
Canvas Scene() {
    Canvas c(kSwitchW, kSwitchH);
    const Rgb top{110, 170, 235}, bottom{200, 228, 250};
    c.Shade([&](double, double y) { return Mix(top, bottom, y / kSwitchH); });
    c.Fill([](double x, double y) { return y > 62 + 10 * std::sin(x / 120 * kPi); }, {70, 150, 70});
    c.Fill([](double x, double y) { return std::hypot(x - 28, y - 24) < 12; }, {255, 214, 80});
    return c;
}

Canvas SnowSwitch() {
    Canvas c(kSwitchW, kSwitchH);
    const Rgb top{20, 40, 90}, bottom{70, 110, 170};
    c.Shade([&](double, double y) { return Mix(top, bottom, y / kSwitchH); });
    c.Fill([](double, double y) { return y > 74; }, {235, 240, 250});
    // Flakes on a fixed scatter, so every build draws the same picture.
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 16) & 0x7fff) / 32767.0;
    };
    for (int i = 0; i < 60; ++i) {
        const double fx = next() * kSwitchW, fy = next() * 76, r = 0.8 + next() * 1.8;
        c.Fill([=](double x, double y) { return std::hypot(x - fx, y - fy) < r; }, {255, 255, 255});
    }
    return c;
}

Canvas MirrorSwitch() {
    // The scene's left half, and its mirror image on the right.
    Canvas c(kSwitchW, kSwitchH);
    const Canvas scene = Scene();
    c.Shade([&](double x, double y) {
        const int sx = x < kSwitchW / 2 ? int(x) : kSwitchW - 1 - int(x);
        return scene.At(sx, int(y));
    });
    c.Fill([](double x, double) { return std::abs(x - kSwitchW / 2.0) < 0.8; }, {255, 255, 255}, 0.8);
    return c;
}

Canvas LightSwitch(const Rgb& light) {
    Canvas c(kSwitchW, kSwitchH);
    c.Shade([&](double x, double y) {
        const double d = std::hypot(x - kSwitchW / 2.0, y - kSwitchH / 2.0);
        const double angle = std::atan2(y - kSwitchH / 2.0, x - kSwitchW / 2.0);
        const double rays = 0.5 + 0.5 * std::cos(angle * 12);
        const double glow = std::exp(-d / 22) + 0.35 * rays * std::exp(-d / 45);
        return Mix(Rgb{10, 10, 24}, light, glow);
    });
    return c;
}

// The scene turned as the switch turns it, with an arrow that shows the direction.
Canvas FlipSwitch(bool horizontal) {
    Canvas c(kSwitchW, kSwitchH);
    const Canvas scene = Scene();
    c.Shade([&](double x, double y) {
        return horizontal ? scene.At(kSwitchW - 1 - int(x), int(y)) : scene.At(int(x), kSwitchH - 1 - int(y));
    });
    const double cx = kSwitchW / 2.0, cy = kSwitchH / 2.0;
    std::vector<std::array<double, 2>> arrow = {{-40, 0}, {-26, -12}, {-26, -5}, {26, -5}, {26, -12},
                                                {40, 0},  {26, 12},   {26, 5},   {-26, 5}, {-26, 12}};
    for (auto& corner : arrow) {
        if (!horizontal) corner = {corner[1] * 0.8, corner[0] * 0.8};
        corner = {corner[0] + cx, corner[1] + cy};
    }
    c.Fill([&](double x, double y) { return InPolygon(arrow, x, y); }, {255, 255, 255}, 0.9);
    return c;
}

// The waiting picture: a deep blue evening sky with a five-line staff swinging across it and a few notes.
Canvas WaitPicture() {
    Canvas c(480, 360);
    const Rgb top{12, 34, 84}, bottom{46, 110, 190};
    c.Shade([&](double x, double y) {
        const double glow = std::exp(-std::pow((x - 340) / 160, 2) - std::pow((y - 250) / 120, 2));
        return Mix(Mix(top, bottom, y / 360.0), Rgb{120, 180, 240}, 0.35 * glow);
    });
    auto staffY = [](double x, int line) {
        return 150 + 40 * std::sin(x / 480 * 2 * kPi * 0.8) + line * 12.0;
    };
    for (int line = 0; line < 5; ++line)
        c.Fill([&](double x, double y) { return std::abs(y - staffY(x, line)) < 1.1; }, {200, 225, 255}, 0.7);
    struct Note {
        double x;
        int step;
        bool pair;
    };
    const Note notes[] = {{90, 5, false}, {170, 2, true}, {290, 6, false}, {370, 3, true}};
    for (const Note& note : notes) {
        const double headY = staffY(note.x, 0) + note.step * 6.0;
        auto head = [&](double hx, double hy) {
            return [=](double x, double y) {
                const double dx = x - hx, dy = y - hy;
                const double rx = dx * std::cos(-0.4) - dy * std::sin(-0.4);
                const double ry = dx * std::sin(-0.4) + dy * std::cos(-0.4);
                return std::pow(rx / 8.0, 2) + std::pow(ry / 5.5, 2) <= 1.0;
            };
        };
        const Rgb ink{255, 255, 255};
        c.Fill(head(note.x, headY), ink);
        c.Fill(
            [&](double x, double y) {
                return x >= note.x + 6 && x <= note.x + 8.2 && y >= headY - 42 && y <= headY;
            },
            ink);
        if (note.pair) {
            const double second = note.x + 34, secondY = headY + 6;
            c.Fill(head(second, secondY), ink);
            c.Fill(
                [&](double x, double y) {
                    return x >= second + 6 && x <= second + 8.2 && y >= secondY - 42 && y <= secondY;
                },
                ink);
            // The beam joining the two stems.
            c.Fill(
                [&](double x, double y) {
                    if (x < note.x + 6 || x > second + 8.2) return false;
                    const double t = (x - note.x - 6) / (second + 2.2 - note.x);
                    const double beam = headY - 42 + t * (secondY - headY);
                    return y >= beam && y <= beam + 6;
                },
                ink);
        } else {
            // A flag.
            c.Fill(
                [&](double x, double y) {
                    const double t = (y - (headY - 42)) / 22;
                    return t >= 0 && t <= 1 && x >= note.x + 8 &&
                           x <= note.x + 8 + 12 * std::sin(t * kPi) + 2;
                },
                ink);
        }
    }
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeEffectPictures <program folder>\n");
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    bool ok = true;
    auto save = [&](const std::filesystem::path& path, const Canvas& canvas) {
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        const std::string name = path.string();
        const bool written = path.extension() == ".bmp" ? image::SaveBmp(name, canvas.View(), 24).ok()
                                                        : image::SaveJpeg(name, canvas.View(), 92).ok();
        if (!written) {
            std::fprintf(stderr, "MakeEffectPictures: cannot write %s\n", name.c_str());
            ok = false;
        }
    };
    save(root / "bin/flash.bmp", FlashThumb());
    save(root / "bin/MutliChannel/mask.jpg", ChannelMask());
    save(root / "bin/HostDoubleframe/mask.jpg", InsetMask());
    const std::filesystem::path insets = root / "bin/DoubleImage/DoubleImage";
    save(insets / std::filesystem::path(u8"椭圆.jpg"), OvalInset());
    save(insets / std::filesystem::path(u8"心形.jpg"), HeartInset());
    save(insets / std::filesystem::path(u8"星形.jpg"), StarInset());
    save(insets / std::filesystem::path(u8"圆角.jpg"), RoundedInset());
    save(root / std::filesystem::path(u8"bin/Snow/雪花.jpg"), SnowSwitch());
    save(root / std::filesystem::path(u8"bin/Mirror/双面镜.jpg"), MirrorSwitch());
    save(root / "bin/Fire/yellow.jpg", LightSwitch({255, 210, 60}));
    save(root / "bin/Fire/blue.jpg", LightSwitch({70, 150, 255}));
    save(root / "bin/ImageEffects/HorFlip.jpg", FlipSwitch(true));
    save(root / "bin/ImageEffects/VerFlip.jpg", FlipSwitch(false));
    save(root / std::filesystem::path(u8"waitvideo/蓝色乐章.jpg"), WaitPicture());
    return ok ? 0 : 1;
}
