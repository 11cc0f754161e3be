#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "imaging/FCDibEffect.h"

namespace {

enum class Op { BrightnessScale, BrightnessOffset, Contrast };

struct ByteCase {
    Op op;
    int value;
    int in;
    int out;
    const char* arithmetic;
};

// Expected bytes worked out by hand from the integer formulas: k = value x 128 / 100; scale c x k / 128
// capped at 255; offset clamp(c + value); contrast clamp((c - 128) x k / 128 + 128), divisions toward zero.
const ByteCase kByteCases[] = {
    {Op::BrightnessScale, 100, 200, 200, "k 128: unchanged"},
    {Op::BrightnessScale, 150, 200, 255, "k 192: 200 x 192 / 128 = 300, capped"},
    {Op::BrightnessScale, 150, 100, 150, "k 192: 100 x 192 / 128 = 150"},
    {Op::BrightnessScale, 50, 201, 100, "k 64: 12864 / 128 = 100.5 -> 100"},
    {Op::BrightnessScale, 33, 255, 83, "k 4224 / 100 = 42: 10710 / 128 = 83.7 -> 83"},
    {Op::BrightnessScale, 0, 255, 0, "k 0"},
    {Op::BrightnessScale, 201, 100, 200, "k 257: 25700 / 128 = 200.8 -> 200"},
    {Op::BrightnessScale, 201, 255, 255, "k 257: 65535 / 128 = 511, capped"},
    {Op::BrightnessScale, 250, 50, 125, "k 320: 16000 / 128 = 125"},
    {Op::BrightnessScale, -50, 200, 0, "negative percentage: k -64, clamped at 0"},
    {Op::BrightnessOffset, 30, 240, 255, "240 + 30 clamped"},
    {Op::BrightnessOffset, 30, 10, 40, "10 + 30"},
    {Op::BrightnessOffset, -30, 10, 0, "10 - 30 clamped"},
    {Op::BrightnessOffset, -30, 200, 170, "200 - 30"},
    {Op::BrightnessOffset, 400, 0, 255, "offset beyond a byte"},
    {Op::Contrast, 100, 37, 37, "k 128: unchanged"},
    {Op::Contrast, 50, 0, 64, "k 64: -128 x 64 / 128 = -64, + 128"},
    {Op::Contrast, 50, 255, 191, "k 64: 127 x 64 / 128 = 63.5 -> 63, + 128"},
    {Op::Contrast, 50, 1, 65, "k 64: -127 x 64 / 128 = -63.5 -> -63 (toward zero), + 128"},
    {Op::Contrast, 33, 1, 87, "k 42: -5334 / 128 = -41.7 -> -41, + 128"},
    {Op::Contrast, 150, 200, 236, "k 192: 72 x 192 / 128 = 108, + 128"},
    {Op::Contrast, 150, 20, 0, "k 192: -108 x 192 / 128 = -162, + 128 = -34, clamped"},
    {Op::Contrast, 150, 100, 86, "k 192: -28 x 192 / 128 = -42, + 128"},
    {Op::Contrast, 0, 255, 128, "k 0: everything 128"},
    {Op::Contrast, 300, 127, 125, "k 384: -384 / 128 = -3, + 128"},
    {Op::Contrast, 300, 130, 134, "k 384: 768 / 128 = 6, + 128"},
    {Op::Contrast, -100, 0, 255, "k -128: -128 x -128 / 128 = 128, + 128 = 256, clamped"},
};

void RunAdjustment(FCDibEffect& dib, Op op, int value, int* progress) {
    switch (op) {
        case Op::BrightnessScale:
            dib.AdjustBrightness(value, 0, progress);
            break;
        case Op::BrightnessOffset:
            dib.AdjustBrightness(value, 1, progress);
            break;
        case Op::Contrast:
            dib.AdjustContrast(value, progress);
            break;
    }
}

// 17 x 2 at 24 bits has 51-byte rows padded to 52 (whole vector blocks and a tail); 5 x 2 at 32 bits has
// 20-byte rows. Every colour byte starts at in, the alpha bytes at 0x5A and the padding at 0xEE.
void Prepare(FCDibEffect& dib, int bits, int in) {
    ASSERT_EQ(dib.Create(bits == 24 ? 17 : 5, 2, bits), 1);
    std::memset(dib.GetMemStart(), 0xEE, static_cast<std::size_t>(dib.GetPitch()) * 2);
    const int bpp = bits / 8;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < dib.Width(); ++x)
            for (int c = 0; c < bpp; ++c) dib.GetRow(y)[x * bpp + c] = static_cast<BYTE>(c < 3 ? in : 0x5A);
}

TEST(ColorAdjustTest, ByteFormulasAtEveryDepth) {
    for (const ByteCase& t : kByteCases) {
        const std::string name = t.arithmetic;
        for (int bits : {24, 32}) {
            FCDibEffect dib;
            Prepare(dib, bits, t.in);
            int progress = -1;
            RunAdjustment(dib, t.op, t.value, &progress);
            EXPECT_EQ(progress, 100) << name;
            const int bpp = bits / 8;
            // Only the offset form of brightness touches the alpha byte.
            const int alpha = t.op == Op::BrightnessOffset ? std::clamp(0x5A + t.value, 0, 255) : 0x5A;
            for (int y = 0; y < 2; ++y) {
                const BYTE* row = dib.GetRow(y);
                for (int i = 0; i < dib.Width() * bpp; ++i)
                    ASSERT_EQ(row[i], i % bpp < 3 ? t.out : alpha)
                        << name << " bits " << bits << " byte " << i;
                for (int i = dib.Width() * bpp; i < dib.GetPitch(); ++i)
                    ASSERT_EQ(row[i], 0xEE) << name << " padding";
            }
        }
        // Palette pictures change their table only.
        FCDibEffect pal;
        ASSERT_EQ(pal.Create(3, 1, 8, BI_RGB, nullptr, false), 1);
        RGBQUAD entry{static_cast<BYTE>(t.in), static_cast<BYTE>(t.in), static_cast<BYTE>(t.in), 0};
        pal.SetColorTable(9, 1, &entry);
        pal.SetPixelValue(1, 0, 9);
        RunAdjustment(pal, t.op, t.value, nullptr);
        pal.GetColorTable(9, 1, &entry);
        EXPECT_EQ(entry.rgbRed, t.out) << name << " colour table";
        EXPECT_EQ(entry.rgbBlue, t.out) << name << " colour table";
        EXPECT_EQ(pal.GetPixelValue(1, 0), 9u) << name;
    }
}

TEST(ColorAdjustTest, RgbOffsetsPerChannel) {
    const struct {
        int r, g, b;
        int inR, inG, inB;
        int outR, outG, outB;
    } cases[] = {
        {255, 0, 0, 10, 20, 30, 255, 20, 30},     // red to 255, blue and green kept
        {10, -20, 300, 250, 10, 0, 255, 0, 255},  // 250 + 10 clamped; 10 - 20 clamped; 0 + 300 clamped
        {-5, 7, 0, 100, 100, 100, 95, 107, 100},
        {0, 0, 0, 1, 2, 3, 1, 2, 3},
    };
    for (const auto& c : cases) {
        for (int bits : {24, 32}) {
            FCDibEffect dib;
            ASSERT_EQ(dib.Create(bits == 24 ? 17 : 5, 2, bits), 1);
            std::memset(dib.GetMemStart(), 0xEE, static_cast<std::size_t>(dib.GetPitch()) * 2);
            const DWORD in = static_cast<DWORD>(c.inB | c.inG << 8 | c.inR << 16) | 0x77000000u;
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < dib.Width(); ++x) dib.SetPixelValue(x, y, in);
            dib.ApplyRGB(c.r, c.g, c.b);
            EXPECT_EQ(dib.GetProgress(), 100);
            const DWORD out = static_cast<DWORD>(c.outB | c.outG << 8 | c.outR << 16);
            const DWORD alpha = bits == 32 ? 0x77000000u : 0u;
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < dib.Width(); ++x)
                    ASSERT_EQ(dib.GetPixelValue(x, y), out | alpha)
                        << c.r << "," << c.g << "," << c.b << " x " << x;
            if (bits == 24) {
                EXPECT_EQ(dib.GetRow(0)[51], 0xEE) << "padding";
            }
        }
    }
}

struct HslCase {
    int hue, saturation;
    int inR, inG, inB;
    int outR, outG, outB;
    const char* arithmetic;
};

// Worked from the colour-space formulas; the inputs are chosen so that no result lands on a whole number
// before truncation (where the last bit of a double would decide).
const HslCase kHslCases[] = {
    {100, 0, 200, 100, 51, 125, 125, 125, "S 0: every channel L x 255 = (200 + 51) / 2 = 125.5 -> 125"},
    {100, 50, 255, 0, 0, 191, 63, 63, "L 0.5, S 1 -> 0.5: q 0.75 (191.25), p 0.25 (63.75)"},
    {100, 150, 150, 100, 100, 162, 87, 87, "L 125/255, S 0.2 -> 0.3: q = L x 1.3 (162.5), p = 2L - q (87.5)"},
    {50, 100, 255, 101, 0, 255, 50, 0,
     "H 101/255/6 -> half: G = 6H x 255 = 50.5 -> 50; R = q = 1; B = p = 0"},
};

TEST(ColorAdjustTest, HueAndSaturation) {
    for (const HslCase& t : kHslCases) {
        for (int bits : {24, 32, 8}) {
            FCDibEffect dib;
            ASSERT_EQ(dib.Create(3, 1, bits, BI_RGB, nullptr, false), 1);
            const DWORD in = static_cast<DWORD>(t.inB | t.inG << 8 | t.inR << 16);
            if (bits == 8) {
                RGBQUAD entry{static_cast<BYTE>(t.inB), static_cast<BYTE>(t.inG), static_cast<BYTE>(t.inR),
                              0};
                dib.SetColorTable(0, 1, &entry);
            } else {
                for (int x = 0; x < 3; ++x) dib.SetPixelValue(x, 0, in | (bits == 32 ? 0x33000000u : 0u));
            }
            int progress = -1;
            dib.AdjustHueSaturation(t.hue, t.saturation, &progress);
            EXPECT_EQ(progress, 100);
            const DWORD out = static_cast<DWORD>(t.outB | t.outG << 8 | t.outR << 16);
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(dib.GetPixelColor(x, 0), out | (bits == 32 ? 0x33000000u : 0u))
                    << t.arithmetic << " bits " << bits;
        }
    }
}

// The whole-picture paths (several pixels at a time where the processor allows) must give exactly the bytes
// of the colour-space functions applied one pixel at a time, over a sweep of the colour cube.
// Saturations of 50 and 0 make many channels land exactly on a whole byte, where the doubles may fall
// just below it; factors of 1000 and a negative hue test the edges of the integer form's range.
TEST(ColorAdjustTest, PicturePathsMatchTheColourSpaceFunctions) {
    constexpr int kWidth = 4099;  // not a multiple of the block size, so row ends take the single-pixel path
    std::vector<DWORD> colors;
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 7)
            for (int b = 0; b < 256; ++b) colors.push_back(static_cast<DWORD>(b | g << 8 | r << 16));
    const int height = static_cast<int>((colors.size() + kWidth - 1) / kWidth);
    const struct {
        int hue, saturation;
        double colorize;  // >= 0: Colorize with this hue instead
    } cases[] = {{100, 60, -1},   {80, 120, -1},  {150, 100, -1}, {100, 0, -1},  {230, 250, -1},
                 {-1, -1, 0.42},  {-1, -1, 0.0},  {100, 120, -1}, {100, 50, -1}, {0, 100, -1},
                 {100, 1000, -1}, {1000, 37, -1}, {-20, 100, -1}};
    for (int bits : {24, 32}) {
        for (const auto& c : cases) {
            FCDibEffect dib;
            ASSERT_EQ(dib.Create(kWidth, height, bits), 1);
            for (std::size_t i = 0; i < colors.size(); ++i)
                dib.SetPixelValue(static_cast<int>(i % kWidth), static_cast<int>(i / kWidth), colors[i]);
            if (c.colorize >= 0)
                dib.Colorize(c.colorize);
            else
                dib.AdjustHueSaturation(c.hue, c.saturation, nullptr);
            const int kh = c.hue * 128 / 100, ks = c.saturation * 128 / 100;
            int mismatches = 0;
            for (std::size_t i = 0; i < colors.size() && mismatches < 5; ++i) {
                double h, l, s;
                RGBtoHSL(colors[i], h, l, s);
                if (c.colorize >= 0) {
                    h = c.colorize;
                } else {
                    if (kh != 128) h = kh * h / 128;
                    if (ks != 128) s = ks * s / 128;
                }
                BYTE out[3];
                HSLtoRGB(h, l, s, out);
                const DWORD expected = static_cast<DWORD>(out[0] | out[1] << 8 | out[2] << 16);
                const DWORD actual =
                    dib.GetPixelValue(static_cast<int>(i % kWidth), static_cast<int>(i / kWidth));
                if (actual != expected) {
                    ++mismatches;
                    ADD_FAILURE() << "bits " << bits << " hue " << c.hue << " saturation " << c.saturation
                                  << " colorize " << c.colorize << ": colour " << std::hex << colors[i]
                                  << " gave " << actual << ", expected " << expected;
                }
            }
        }
    }
}

TEST(ColorAdjustTest, Colorize) {
    FCDibEffect dib;
    ASSERT_EQ(dib.Create(3, 1, 24), 1);
    dib.SetPixelColor(0, 0, 0x808080);  // mid-gray: S 0, so any hue leaves it gray
    dib.SetPixelColor(1, 0, 0x00FF00);  // pure green: L 0.5, S 1
    dib.SetPixelColor(2, 0, 0x0000FF);  // pure blue
    EXPECT_EQ(dib.Colorize(0.0), 1);
    const DWORD gray = dib.GetPixelColor(0, 0);
    EXPECT_EQ(gray & 0xFF, (gray >> 8) & 0xFF);
    EXPECT_EQ(gray & 0xFF, (gray >> 16) & 0xFF);
    // Hue 0 with q 1 and p 0: red = q, green = p + 0, blue = p.
    EXPECT_EQ(dib.GetPixelColor(1, 0), 0xFF0000u);
    EXPECT_EQ(dib.GetPixelColor(2, 0), 0xFF0000u);

    FCDibEffect pal;
    ASSERT_EQ(pal.Create(1, 1, 8), 1);
    EXPECT_EQ(pal.Colorize(0.5), 0) << "palette pictures are left alone";
}

TEST(ColorAdjustTest, SixteenBitPicturesAreLeftAlone) {
    FCDibEffect dib;
    ASSERT_EQ(dib.Create(3, 2, 16), 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) dib.SetPixelValue(x, y, static_cast<DWORD>(0x1234 + x + y));
    const std::vector<BYTE> before(dib.GetMemStart(), dib.GetMemStart() + dib.GetPitch() * 2);
    int progress = -1;
    dib.AdjustBrightness(150, 0, &progress);
    dib.AdjustContrast(50, &progress);
    dib.AdjustHueSaturation(100, 0, &progress);
    dib.AdjustRGB(255, 0, 0, &progress);
    EXPECT_EQ(dib.Colorize(0.3), 0);
    EXPECT_EQ(progress, -1) << "progress untouched when nothing runs";
    EXPECT_EQ(0, std::memcmp(before.data(), dib.GetMemStart(), before.size()));
}

TEST(ColorAdjustTest, SelectionLimitsTheAdjustmentToTheRegion) {
    FCDibEffect dib;
    ASSERT_EQ(dib.Create(9, 9, 24), 1);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) dib.SetPixelColor(x, y, 0x646464);
    dib.SelectEllipse(0, 0, 8, 8, 0);
    ASSERT_TRUE(dib.HasSelection());
    dib.ApplyBrightness(150, 0);
    // The centre is inside the ellipse, the corners of its box are not.
    EXPECT_EQ(dib.GetPixelColor(4, 4), 0x969696u);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{8, 0}, std::pair{0, 8}, std::pair{8, 8}})
        EXPECT_EQ(dib.GetPixelColor(x, y), 0x646464u) << x << "," << y;
}

}  // namespace
