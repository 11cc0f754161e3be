// Draws the program's placeholder resource pictures once, for res/pictures: the animated GIF resources (380
// the sound test's guide, a singer at a microphone; 393 and 396 the loading spinners; 1538 a running bar),
// the application icon 5, the drag cursors 334, 383 (move), 384 (drop) and 385 (no drop), and the bitmaps the
// windows load with their greys mapped to the system's 3D colours (220 the menu images, 356 the settings
// separator, 359, 364, 427 and 428 the search box frame, 360 and 363 the song panel's lines, 1450 the folder
// picker's pictures). Simple shapes; run by hand, the output files are kept in res/pictures and the build
// compiles them in.
//   MakeResourcePictures <output folder>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void Put32(Bytes& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// ---- GIF: 16 colours, LZW codes kept at 5 bits by clearing the table every 12 pixels ----

constexpr int kMinCodeSize = 4;

Bytes LzwUncompressed(const std::vector<int>& indices) {
    const int clear = 1 << kMinCodeSize;
    const int end = clear + 1;
    const int width = kMinCodeSize + 1;
    std::vector<int> codes;
    int run = 0;
    for (int value : indices) {
        if (run == 0) codes.push_back(clear);
        codes.push_back(value);
        // Each code after the first adds a table entry; clear well before the code width would grow.
        if (++run == 12) run = 0;
    }
    codes.push_back(end);
    Bytes packed;
    std::uint32_t bits = 0;
    int count = 0;
    for (int code : codes) {
        bits |= static_cast<std::uint32_t>(code) << count;
        count += width;
        while (count >= 8) {
            packed.push_back(static_cast<std::uint8_t>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    }
    if (count > 0) packed.push_back(static_cast<std::uint8_t>(bits & 0xFF));
    Bytes blocks{static_cast<std::uint8_t>(kMinCodeSize)};
    for (std::size_t i = 0; i < packed.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, packed.size() - i);
        blocks.push_back(static_cast<std::uint8_t>(n));
        blocks.insert(blocks.end(), packed.begin() + static_cast<long>(i),
                      packed.begin() + static_cast<long>(i + n));
    }
    blocks.push_back(0);
    return blocks;
}

struct Rgb {
    std::uint8_t r, g, b;
};

// White, light grey, seven blues from dark to light, and a pale grey.
std::vector<Rgb> Palette() {
    std::vector<Rgb> palette{{255, 255, 255}, {200, 200, 200}};
    for (int i = 0; i < 7; ++i)
        palette.push_back({static_cast<std::uint8_t>(40 + 30 * i), static_cast<std::uint8_t>(90 + 22 * i),
                           static_cast<std::uint8_t>(160 + 12 * i)});
    palette.push_back({230, 230, 230});
    return palette;
}

Bytes Gif(int width, int height, const std::vector<std::vector<int>>& frames, int delayCs,
          const std::vector<Rgb>& palette = Palette()) {
    Bytes out{'G', 'I', 'F', '8', '9', 'a'};
    Put16(out, static_cast<unsigned>(width));
    Put16(out, static_cast<unsigned>(height));
    out.insert(out.end(), {0xF3, 0, 0});  // a global table of 16 colours
    std::vector<Rgb> table = palette;
    table.resize(16, Rgb{0, 0, 0});
    for (const Rgb& c : table) out.insert(out.end(), {c.r, c.g, c.b});
    const char loop[] = "\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00";  // loop for ever
    out.insert(out.end(), loop, loop + sizeof(loop) - 1);
    for (const std::vector<int>& pixels : frames) {
        out.insert(out.end(), {0x21, 0xF9, 0x04, 0x04});
        Put16(out, static_cast<unsigned>(delayCs));
        out.insert(out.end(), {0, 0, 0x2C});
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, static_cast<unsigned>(width));
        Put16(out, static_cast<unsigned>(height));
        out.push_back(0);
        const Bytes data = LzwUncompressed(pixels);
        out.insert(out.end(), data.begin(), data.end());
    }
    out.push_back(0x3B);
    return out;
}

// Dots on a circle; the dot at the frame's place is darkest and the ones behind it fade.
std::vector<std::vector<int>> SpinnerFrames(int size, int count = 8) {
    std::vector<std::vector<int>> frames;
    const double centre = (size - 1) / 2.0;
    const double radius = size * 0.36;
    const double dot = std::max(1.5, size * 0.09);
    for (int f = 0; f < count; ++f) {
        std::vector<int> pixels;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                int value = 0;
                for (int k = 0; k < count; ++k) {
                    const double angle = 2 * M_PI * k / count;
                    const double cx = centre + radius * std::cos(angle);
                    const double cy = centre + radius * std::sin(angle);
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= dot * dot)
                        value = 2 + (((k - f) % count + count) % count) * 6 / count;
                }
                pixels.push_back(value);
            }
        }
        frames.push_back(std::move(pixels));
    }
    return frames;
}

// The sound test's guide: a singer at a microphone, nodding to the beat with the mouth opening and closing,
// and notes rising from the microphone. The background is the guide control's own colour.
enum SingerInk { kSingerBack, kSkin, kHair, kShirt, kShirtDark, kMicBody, kMicGrille, kNote, kMouth, kEye };

std::vector<Rgb> SingerPalette() {
    return {{240, 247, 253}, {250, 214, 180}, {62, 48, 40},   {46, 110, 180}, {30, 82, 140},
            {70, 72, 84},    {160, 164, 176}, {236, 160, 40}, {196, 70, 70},  {30, 30, 36}};
}

// The distance of p from the segment a-b.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

std::vector<std::vector<int>> SingerFrames(int width, int height, int count = 8) {
    std::vector<std::vector<int>> frames;
    for (int f = 0; f < count; ++f) {
        const double bob = (f % 4 < 2) ? 0.0 : 1.5;
        const bool open = f % 2 == 0;
        std::vector<int> pixels(static_cast<std::size_t>(width) * height, kSingerBack);
        const auto set = [&](int x, int y, int ink) {
            if (x >= 0 && y >= 0 && x < width && y < height)
                pixels[static_cast<std::size_t>(y) * width + x] = ink;
        };
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                // Body: shoulders rounded into a shirt down to the bottom edge.
                if (py > 56 && std::abs(px - 48) < 20 + (py - 56) * 0.3 &&
                    (py > 62 || std::hypot(std::abs(px - 48) - 14, py - 62) < 7 || std::abs(px - 48) < 14))
                    set(x, y, kShirt);
                // Neck.
                if (std::abs(px - 48) < 4 && py > 44 + bob && py < 58) set(x, y, kSkin);
                // Head with hair on its back and top.
                const double hx = px - 48, hy = py - (34 + bob);
                if (std::hypot(hx, hy) < 12) set(x, y, (hy < -4 || hx < -7) ? kHair : kSkin);
                // The arm up to the microphone, and the hand.
                if (SegmentDistance(px, py, 60, 62, 70, 50 + bob) < 3.5) set(x, y, kShirtDark);
                if (std::hypot(px - 71, py - (48 + bob)) < 3.5) set(x, y, kSkin);
                // The microphone: handle, then the grille before the mouth.
                if (SegmentDistance(px, py, 70, 49 + bob, 66, 40 + bob) < 1.8) set(x, y, kMicBody);
                const double grille = std::hypot(px - 65, py - (37 + bob));
                if (grille < 4.2) set(x, y, grille < 3.2 ? kMicGrille : kMicBody);
            }
        }
        // Eye and mouth.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                if (std::hypot(px - 53, py - (31 + bob)) < 1.3) set(x, y, kEye);
                const double my = open ? 2.2 : 0.8;
                if (std::pow((px - 57) / 2.2, 2) + std::pow((py - (39 + bob)) / my, 2) < 1) set(x, y, kMouth);
            }
        // Three notes rising from the microphone, one after another.
        for (int k = 0; k < 3; ++k) {
            const double phase = std::fmod(static_cast<double>(f) / count + k / 3.0, 1.0);
            const double nx = 78 + phase * 38, ny = 44 - phase * 34;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const double px = x + 0.5, py = y + 0.5;
                    const bool head = std::pow((px - nx) / 3.4, 2) + std::pow((py - ny) / 2.5, 2) < 1;
                    const bool stem = px > nx + 2.2 && px < nx + 3.6 && py > ny - 10 && py < ny;
                    const bool flag = SegmentDistance(px, py, nx + 3, ny - 10, nx + 7, ny - 6) < 1.0;
                    if (head || stem || flag) set(x, y, kNote);
                }
        }
        frames.push_back(std::move(pixels));
    }
    return frames;
}

// A framed bar whose lit segments run from left to right.
std::vector<std::vector<int>> BarFrames(int width, int height, int count = 6) {
    std::vector<std::vector<int>> frames;
    for (int f = 0; f < count; ++f) {
        std::vector<int> pixels;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool inside = y >= 2 && y < height - 2 && x >= 2 && x < width - 2;
                const bool lit = inside && ((x / 4 + count - f) % count) < 2;
                pixels.push_back(lit ? 2 : (inside ? 8 : 1));
            }
        }
        frames.push_back(std::move(pixels));
    }
    return frames;
}

// ---- ICO and CUR: one 32 x 32 image of 32-bit pixels with its AND mask ----

constexpr int kIconSize = 32;

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};
using Canvas = std::array<std::array<Rgba, kIconSize>, kIconSize>;

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// kind 1: icon; 2: cursor with its hot spot.
Bytes IconFile(int kind, const Canvas& p, int hotX = 0, int hotY = 0) {
    Bytes image;
    Put32(image, 40);
    Put32(image, kIconSize);
    Put32(image, kIconSize * 2);  // the colour rows and the mask
    Put16(image, 1);
    Put16(image, 32);
    for (int i = 0; i < 6; ++i) Put32(image, 0);
    for (int y = kIconSize - 1; y >= 0; --y)
        for (const Rgba& c : p[static_cast<std::size_t>(y)]) image.insert(image.end(), {c.b, c.g, c.r, c.a});
    for (int y = kIconSize - 1; y >= 0; --y) {
        std::uint32_t row = 0;
        for (int x = 0; x < kIconSize; ++x)
            if (p[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)].a == 0) row |= 1u << (31 - x);
        image.insert(image.end(), {static_cast<std::uint8_t>(row >> 24), static_cast<std::uint8_t>(row >> 16),
                                   static_cast<std::uint8_t>(row >> 8), static_cast<std::uint8_t>(row)});
    }
    Bytes out;
    Put16(out, 0);
    Put16(out, static_cast<unsigned>(kind));
    Put16(out, 1);
    out.insert(out.end(), {kIconSize, kIconSize, 0, 0});
    Put16(out, kind == 1 ? 1u : static_cast<unsigned>(hotX));
    Put16(out, kind == 1 ? 32u : static_cast<unsigned>(hotY));
    Put32(out, static_cast<std::uint32_t>(image.size()));
    Put32(out, 6 + 16);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

Rgba& At(Canvas& p, int x, int y) {
    return p[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
}

void DrawArrow(Canvas& p) {
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x <= y; ++x) {
            if (x > y * 0.6) continue;
            const bool edge = x == 0 || x >= static_cast<int>(y * 0.6) || y == 16;
            At(p, x, y) = edge ? kBlack : kWhite;
        }
    }
}

void DrawBox(Canvas& p, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            At(p, x, y) = (x == x0 || x == x0 + w - 1 || y == y0 || y == y0 + h - 1) ? kBlack : kWhite;
}

Canvas CursorMove() {
    Canvas p{};
    DrawArrow(p);
    DrawBox(p, 10, 18, 12, 9);
    return p;
}

Canvas CursorDrop() {
    Canvas p = CursorMove();
    for (int i = -3; i <= 3; ++i) {
        At(p, 16 + i, 22) = kBlack;
        At(p, 16, 22 + i) = kBlack;
    }
    return p;
}

Canvas CursorNoDrop() {
    Canvas p{};
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            const double dx = x - 15.5;
            const double dy = y - 15.5;
            const double d = std::hypot(dx, dy);
            if ((d >= 9 && d <= 12) || (d < 12 && std::abs(dx - dy) < 2.2))
                At(p, x, y) = Rgba{200, 0, 0, 255};
        }
    }
    return p;
}

// A blue disc with a white camera.
Canvas AppIcon() {
    Canvas p{};
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            if (std::hypot(x - 15.5, y - 15.5) <= 14) At(p, x, y) = Rgba{30, 120, 220, 255};
            if (x >= 10 && x <= 21 && y >= 11 && y <= 20) At(p, x, y) = kWhite;
            if (x >= 22 && x <= 25 && y >= 12 + std::abs(x - 22) && y <= 19 - std::abs(x - 22))
                At(p, x, y) = kWhite;
        }
    }
    return p;
}

// ---- BMP: 8-bit paletted bitmaps drawn in the three greys that 3D colour mapping replaces ----

// Palette indexes. The greys are exact (128, 192, 223) so that loading with the 3D colour mapping turns them
// into the system's shadow, face and light colours; white is the menu images' transparent colour.
enum Shade : std::uint8_t { kBmpWhite, kBmpShadow, kBmpFace, kBmpLight, kBmpAccent, kBmpAccentDark };

constexpr Rgb kBmpPalette[] = {{255, 255, 255}, {128, 128, 128}, {192, 192, 192},
                               {223, 223, 223}, {46, 110, 180},  {30, 82, 140}};

struct Bitmap8 {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // top-down, one palette index a pixel

    Bitmap8(int w, int h, Shade fill) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), fill) {}
    void Set(int x, int y, Shade shade) { pixels[static_cast<std::size_t>(y * width + x)] = shade; }
};

Bytes BmpFile(const Bitmap8& b) {
    const int stride = (b.width + 3) / 4 * 4;
    const std::uint32_t colours = std::size(kBmpPalette);
    const std::uint32_t bitsOffset = 14 + 40 + colours * 4;
    Bytes out{'B', 'M'};
    Put32(out, bitsOffset + static_cast<std::uint32_t>(stride * b.height));
    Put32(out, 0);
    Put32(out, bitsOffset);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(b.width));
    Put32(out, static_cast<std::uint32_t>(b.height));  // bottom-up
    Put16(out, 1);
    Put16(out, 8);
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    Put32(out, colours);
    Put32(out, 0);
    for (const Rgb& c : kBmpPalette) out.insert(out.end(), {c.b, c.g, c.r, 0});
    for (int y = b.height - 1; y >= 0; --y) {
        const auto row = b.pixels.begin() + static_cast<long>(y) * b.width;
        out.insert(out.end(), row, row + b.width);
        out.resize(out.size() + static_cast<std::size_t>(stride - b.width), 0);
    }
    return out;
}

// A straight line of the given length, darker in the middle and fading to the light grey at both ends.
Bitmap8 Line(bool vertical, int length) {
    Bitmap8 b(vertical ? 1 : length, vertical ? length : 1, kBmpShadow);
    for (int i = 0; i < 4; ++i) {
        const Shade end = i < 2 ? kBmpLight : kBmpFace;
        b.pixels[static_cast<std::size_t>(i)] = end;
        b.pixels[static_cast<std::size_t>(length - 1 - i)] = end;
    }
    return b;
}

// An etched separator: a shadow row over a light row, the way a sunken rule is drawn.
Bitmap8 Separator(int width) {
    Bitmap8 b(width, 2, kBmpShadow);
    for (int x = 0; x < width; ++x) b.Set(x, 1, kBmpLight);
    return b;
}

// The self-check's progress bar, 576 x 6: the empty groove (white, framed in the face grey), the filled part
// (the accent, its top and bottom rows darker) and the finished bar, the filled part with dark ends.
Bitmap8 CheckBar(bool filled, bool finished) {
    constexpr int kWidth = 576, kHeight = 6;
    Bitmap8 b(kWidth, kHeight, filled ? kBmpAccent : kBmpWhite);
    for (int x = 0; x < kWidth; ++x) {
        b.Set(x, 0, filled ? kBmpAccentDark : kBmpFace);
        b.Set(x, kHeight - 1, filled ? kBmpAccentDark : kBmpFace);
    }
    if (!filled || finished) {
        for (int y = 0; y < kHeight; ++y) {
            b.Set(0, y, filled ? kBmpAccentDark : kBmpFace);
            b.Set(kWidth - 1, y, filled ? kBmpAccentDark : kBmpFace);
        }
    }
    return b;
}

// One edge of the search box's sunken frame: shadow on the top and left, light on the bottom, the face grey
// at the corners where the edges meet.
Bitmap8 FrameEdge(bool vertical, int length, Shade shade) {
    Bitmap8 b(vertical ? 1 : length, vertical ? length : 1, shade);
    b.pixels.front() = kBmpFace;
    b.pixels.back() = kBmpFace;
    return b;
}

// Four 16 x 16 menu images on white: a dot, a ring, and each again with a tick for the checked item (a
// checked item shows the image two places further on).
Bitmap8 MenuImages() {
    constexpr int kSide = 16;
    Bitmap8 b(kSide * 4, kSide, kBmpWhite);
    for (int image = 0; image < 4; ++image) {
        const int left = image * kSide;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const double d = std::hypot(x - 7.5, y - 7.5);
                const bool ring = image % 2 == 1;
                if (ring ? (d >= 4 && d <= 6) : d <= 4)
                    b.Set(left + x, y, kBmpAccent);
                else if (d > 6 && d <= 7)
                    b.Set(left + x, y, kBmpFace);
            }
        }
        if (image >= 2) {
            for (int i = 0; i < 9; ++i) {
                const int x = 3 + i;
                const int y = i < 3 ? 8 + i : 10 - (i - 2);
                b.Set(left + x, y, kBmpAccentDark);
                b.Set(left + x, y + 1, kBmpShadow);
            }
        }
    }
    return b;
}

// The folder picker's eight 16 x 16 pictures on white (its transparent colour): a folder, an open folder,
// the desktop (a screen), the computer (a screen on a stand), a drive, the home folder (a house), then the
// overlays drawn over a picture's lower left corner: shared (a hand-like bar) and link (an arrow).
Bitmap8 FolderImages() {
    constexpr int kSide = 16;
    Bitmap8 b(kSide * 8, kSide, kBmpWhite);
    auto rect = [&](int image, int x0, int y0, int x1, int y1, Shade fill, Shade edge) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                b.Set(image * kSide + x, y, (x == x0 || x == x1 || y == y0 || y == y1) ? edge : fill);
    };
    // Folder: a tab on top of a body.
    rect(0, 1, 3, 6, 5, kBmpAccent, kBmpAccentDark);
    rect(0, 1, 5, 14, 13, kBmpAccent, kBmpAccentDark);
    // Open folder: the body with a lighter front leaf.
    rect(1, 1, 3, 6, 5, kBmpAccent, kBmpAccentDark);
    rect(1, 1, 5, 14, 13, kBmpAccent, kBmpAccentDark);
    rect(1, 3, 8, 15, 13, kBmpLight, kBmpAccentDark);
    // Desktop: a screen.
    rect(2, 1, 2, 14, 11, kBmpAccent, kBmpAccentDark);
    rect(2, 5, 12, 10, 13, kBmpFace, kBmpShadow);
    // Computer: a screen on a stand with a base.
    rect(3, 2, 1, 13, 9, kBmpLight, kBmpShadow);
    rect(3, 4, 3, 11, 7, kBmpAccent, kBmpAccentDark);
    rect(3, 7, 10, 8, 11, kBmpShadow, kBmpShadow);
    rect(3, 3, 12, 12, 14, kBmpFace, kBmpShadow);
    // Drive: a flat box with a light.
    rect(4, 1, 5, 14, 11, kBmpFace, kBmpShadow);
    rect(4, 11, 8, 12, 9, kBmpAccent, kBmpAccent);
    // Home: a roof over a house with a door.
    for (int y = 1; y <= 7; ++y)
        for (int x = 8 - y; x <= 7 + y; ++x)
            b.Set(5 * kSide + x, y, y == 7 || x == 8 - y || x == 7 + y ? kBmpAccentDark : kBmpAccent);
    rect(5, 3, 8, 12, 14, kBmpLight, kBmpShadow);
    rect(5, 7, 10, 9, 14, kBmpAccent, kBmpAccentDark);
    // Shared: a bar under the corner.
    rect(6, 0, 12, 7, 15, kBmpAccent, kBmpAccentDark);
    // Link: a white box with an arrow pointing up and right.
    rect(7, 0, 9, 6, 15, kBmpLight, kBmpShadow);
    for (int i = 0; i < 4; ++i) b.Set(7 * kSide + 1 + i, 14 - i, kBmpAccentDark);
    for (int x = 2; x <= 5; ++x) b.Set(7 * kSide + x, 11, kBmpAccentDark);
    for (int y = 11; y <= 13; ++y) b.Set(7 * kSide + 5, y, kBmpAccentDark);
    return b;
}

bool Write(const std::string& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const struct {
        const char* name;
        Bytes data;
    } files[] = {
        {"Guide380.gif", Gif(128, 84, SingerFrames(128, 84), 15, SingerPalette())},
        {"Loading393.gif", Gif(40, 40, SpinnerFrames(40), 8)},
        {"Loading396.gif", Gif(20, 20, SpinnerFrames(20), 8)},
        {"Animated1538.gif", Gif(30, 18, BarFrames(30, 18), 12)},
        {"App5.ico", IconFile(1, AppIcon())},
        {"Drag334.cur", IconFile(2, CursorMove())},
        {"DragMove383.cur", IconFile(2, CursorMove())},
        {"DragDrop384.cur", IconFile(2, CursorDrop())},
        {"DragNo385.cur", IconFile(2, CursorNoDrop(), 15, 15)},
        {"MenuImages220.bmp", BmpFile(MenuImages())},
        {"Separator356.bmp", BmpFile(Separator(200))},
        {"SearchLine359.bmp", BmpFile(FrameEdge(true, 22, kBmpShadow))},
        {"LineVertical360.bmp", BmpFile(Line(true, 562))},
        {"LineHorizontal363.bmp", BmpFile(Line(false, 575))},
        {"SearchTop364.bmp", BmpFile(FrameEdge(false, 200, kBmpShadow))},
        {"SearchBottom427.bmp", BmpFile(FrameEdge(false, 200, kBmpLight))},
        {"SearchLeft428.bmp", BmpFile(FrameEdge(true, 22, kBmpShadow))},
        {"FolderImages1450.bmp", BmpFile(FolderImages())},
        {"CheckBarEmpty423.bmp", BmpFile(CheckBar(false, false))},
        {"CheckBarFilled424.bmp", BmpFile(CheckBar(true, false))},
        {"CheckBarFull429.bmp", BmpFile(CheckBar(true, true))},
    };
    for (const auto& file : files) {
        if (!Write(folder + "/" + file.name, file.data)) {
            std::fprintf(stderr, "could not write %s into %s\n", file.name, folder.c_str());
            return 1;
        }
    }
    return 0;
}
