// Decoding of BMP, TGA and GIF files written byte by byte in the tests.
#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "platform/image/ImageLoader.h"

using namespace image_fixtures;
using image::ImageFormat;
using image::LoadFromMemory;
using image::Picture;

namespace {

Picture MustLoad(const Bytes& bytes, const std::string& what) {
    Picture p;
    const image::ImageStatus s = LoadFromMemory(bytes.data(), bytes.size(), p);
    EXPECT_TRUE(s.ok()) << what << ": " << s.message;
    return p;
}

constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;

struct BmpCase {
    const char* name;
    Bytes bytes;
    int width, height, sourceBits;
    std::vector<std::uint32_t> topDown;  // expected pixels, top row first
    bool hasAlpha;
};

std::vector<BmpCase> BmpCases() {
    std::vector<BmpCase> cases;
    {
        // 3 x 2, 24 bits, bottom-up: 9 bytes of pixels per row plus 3 bytes of padding.
        Bytes b = BmpHeader(3, 2, 24, 0, 0, 24);
        Append(b, {0, 0, 255, 0, 255, 0, 255, 0, 0, 0xEE, 0xEE, 0xEE});  // bottom row: red green blue
        Append(b, {255, 255, 255, 0, 0, 0, 0x10, 0x20, 0x30, 0xEE, 0xEE, 0xEE});  // top row
        cases.push_back(
            {"24-bit padded", b, 3, 2, 24, {kWhite, kBlack, 0xFF302010, kRed, kGreen, kBlue}, false});
    }
    {
        // 2 x 2, 8-bit palette of 3 entries (colours used = 3), rows padded to 4 bytes.
        Bytes b = BmpHeader(2, 2, 8, 0, 3, 8);
        Append(b, {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0});  // palette: red, green, blue (B, G, R, 0)
        Append(b, {2, 1, 0, 0});                                // bottom row
        Append(b, {0, 7, 0, 0});                                // top row; index 7 lies outside the palette
        cases.push_back({"8-bit palette", b, 2, 2, 8, {kRed, kBlack, kBlue, kGreen}, false});
    }
    {
        // 3 x 1, 1 bit, two entries: bits 1 0 1.
        Bytes b = BmpHeader(3, 1, 1, 0, 2, 4);
        Append(b, {0, 0, 0, 0, 255, 255, 255, 0});
        Append(b, {0xA0, 0, 0, 0});
        cases.push_back({"1-bit", b, 3, 1, 1, {kWhite, kBlack, kWhite}, false});
    }
    {
        // 2 x 2, 32 bits, top-down (negative height), with alpha in the fourth byte.
        Bytes b = BmpHeader(2, -2, 32, 0, 0, 16);
        Append(b, {0, 0, 255, 255, 0, 255, 0, 128});
        Append(b, {255, 0, 0, 0, 10, 20, 30, 255});
        cases.push_back(
            {"32-bit top-down alpha", b, 2, 2, 32, {kRed, 0x8000FF00, 0x000000FF, 0xFF1E140A}, true});
    }
    {
        // 32 bits with the fourth byte zero everywhere: opaque.
        Bytes b = BmpHeader(1, 1, 32, 0, 0, 4);
        Append(b, {1, 2, 3, 0});
        cases.push_back({"32-bit zero alpha", b, 1, 1, 32, {0xFF030201}, false});
    }
    {
        // 2 x 1, 16 bits 5-6-5 through bit fields (masks after the 40-byte header).
        Bytes b = BmpHeader(2, 1, 16, 3, 3, 4);  // the 12 mask bytes take the room of 3 palette entries
        Put32(b, 0xF800), Put32(b, 0x07E0), Put32(b, 0x001F);
        Put16(b, 0xF800), Put16(b, 0x07E0);
        cases.push_back({"16-bit 5-6-5 bit fields", b, 2, 1, 16, {kRed, kGreen}, false});
    }
    {
        // 4 x 2 RLE8: bottom row a run of 4 x index 1; top row a literal span 0 1, a run 2 x index 0; end.
        Bytes b = BmpHeader(4, 2, 8, 1, 2, 14);
        Append(b, {0, 0, 255, 0, 255, 0, 0, 0});  // red, blue
        Append(b, {4, 1, 0, 0, 0, 3, 0, 1, 0, 0, 2, 0, 0, 1});
        cases.push_back({"RLE8", b, 4, 2, 8, {kRed, kBlue, kRed, kRed, kBlue, kBlue, kBlue, kBlue}, false});
    }
    {
        // 4 x 2 RLE8 that codes two pixels of the bottom row and ends: what no code reaches is index 0.
        Bytes b = BmpHeader(4, 2, 8, 1, 2, 4);
        Append(b, {0, 0, 255, 0, 255, 0, 0, 0});  // red, blue
        Append(b, {2, 1, 0, 1});
        cases.push_back(
            {"RLE8 ended early", b, 4, 2, 8, {kRed, kRed, kRed, kRed, kBlue, kBlue, kRed, kRed}, false});
    }
    return cases;
}

TEST(ImageDecode, BmpVariants) {
    for (const BmpCase& c : BmpCases()) {
        SCOPED_TRACE(c.name);
        const Picture p = MustLoad(c.bytes, c.name);
        ASSERT_EQ(p.format, ImageFormat::Bmp);
        ASSERT_EQ(p.width, c.width);
        ASSERT_EQ(p.height, c.height);
        EXPECT_EQ(p.sourceBitsPerPixel, c.sourceBits);
        ASSERT_EQ(p.FrameCount(), 1);
        EXPECT_EQ(p.hasAlpha, c.hasAlpha);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(PixelAt(p, x, y), c.topDown[static_cast<std::size_t>(y * c.width + x)])
                    << "pixel " << x << "," << y;
    }
}

Bytes TgaHeader(int imageType, int width, int height, int depth, int descriptor, int mapLength = 0,
                int mapBits = 0) {
    Bytes b;
    Append(b, {0, mapLength > 0 ? 1u : 0u, static_cast<unsigned>(imageType)});
    Put16(b, 0), Put16(b, static_cast<unsigned>(mapLength)), Put8(b, static_cast<unsigned>(mapBits));
    Put16(b, 0), Put16(b, 0);
    Put16(b, static_cast<unsigned>(width)), Put16(b, static_cast<unsigned>(height));
    Put8(b, static_cast<unsigned>(depth)), Put8(b, static_cast<unsigned>(descriptor));
    return b;
}

TEST(ImageDecode, TgaVariants) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<std::uint32_t> topDown;  // 2 x 2
        bool hasAlpha;
    };
    std::vector<Case> cases;
    {
        // 32 bits with 8 alpha bits, bottom-left origin: the first stored row is the bottom one.
        Bytes b = TgaHeader(2, 2, 2, 32, 0x08);
        Append(b, {0, 0, 255, 255, 0, 255, 0, 0});       // bottom: opaque red, fully transparent green
        Append(b, {255, 0, 0, 128, 255, 255, 255, 64});  // top: half blue, quarter white
        cases.push_back({"32-bit alpha", b, {0x800000FF, 0x40FFFFFF, kRed, 0x0000FF00}, true});
    }
    {
        // Run-length 24 bits, top-left origin: a run of 3 red, then a raw packet of 1 blue.
        Bytes b = TgaHeader(10, 2, 2, 24, 0x20);
        Append(b, {0x82, 0, 0, 255, 0x00, 255, 0, 0});
        cases.push_back({"RLE 24-bit", b, {kRed, kRed, kRed, kBlue}, false});
    }
    {
        // Colour-mapped, 2 entries of 24 bits, top-right origin (rows top-down, columns right to left).
        Bytes b = TgaHeader(1, 2, 2, 8, 0x30, 2, 24);
        Append(b, {0, 255, 0, 255, 255, 255});  // green, white
        Append(b, {0, 1, 1, 1});
        cases.push_back({"colour-mapped", b, {kWhite, kGreen, kWhite, kWhite}, false});
    }
    {
        // 8-bit grey, run-length, bottom-left.
        Bytes b = TgaHeader(11, 2, 2, 8, 0);
        Append(b, {0x01, 0x00, 0x40, 0x81, 0xFF});
        cases.push_back({"RLE grey", b, {kWhite, kWhite, kBlack, 0xFF404040}, false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture p = MustLoad(c.bytes, c.name);
        ASSERT_EQ(p.format, ImageFormat::Tga);
        ASSERT_EQ(p.width, 2);
        ASSERT_EQ(p.height, 2);
        EXPECT_EQ(p.hasAlpha, c.hasAlpha);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(PixelAt(p, i % 2, i / 2), c.topDown[static_cast<std::size_t>(i)]) << i;
    }
}

// Palette: 0 red, 1 green, 2 blue, 3 magenta (the transparent colour of the animated fixtures).
const std::vector<std::uint32_t> kGifPalette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFF00FF};
constexpr std::uint32_t kClear = 0x00000000;

TEST(ImageDecode, GifFramesDelaysTransparencyAndBackgroundDisposal) {
    Bytes b;
    GifHeader(b, 2, 2, kGifPalette);
    GifControl(b, 1, 5, -1);
    GifImage(b, 0, 0, 2, 2, GifLiteralData({0, 1, 2, 3}));
    GifControl(b, 2, 0, 3);  // cleared to transparent before the third frame
    GifImage(b, 1, 0, 1, 2, GifLiteralData({3, 0}));
    Append(b, {0x21, 0xFE, 3, 'h', 'i', '!', 0});  // a comment between frames is skipped
    GifControl(b, 1, 20, 3);
    GifImage(b, 0, 0, 2, 2, GifLiteralData({3, 3, 3, 1}));
    Put8(b, 0x3B);

    const Picture p = MustLoad(b, "animated GIF");
    ASSERT_EQ(p.format, ImageFormat::Gif);
    ASSERT_EQ(p.FrameCount(), 3);
    EXPECT_EQ(p.width, 2);
    EXPECT_EQ(p.sourceBitsPerPixel, 8);
    const int delays[3] = {50, 0, 200};
    const image::FrameDisposal disposals[3] = {image::FrameDisposal::Keep, image::FrameDisposal::Background,
                                               image::FrameDisposal::Keep};
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(p.frames[f].delayMs, delays[f]) << f;
        EXPECT_TRUE(p.frames[f].hasDelay) << f;
        EXPECT_EQ(p.frames[f].disposal, disposals[f]) << f;
    }
    EXPECT_EQ(p.frames[0].transparentIndex, -1);
    EXPECT_EQ(p.frames[1].transparentIndex, 3);
    EXPECT_EQ(p.frames[1].left, 1);
    EXPECT_EQ(p.frames[1].width, 1);
    EXPECT_EQ(p.frames[1].height, 2);
    EXPECT_TRUE(p.hasTransparentColor);
    EXPECT_EQ(p.transparentIndex, 3);
    EXPECT_EQ(p.transparentColor, 0x00FF00FFu);  // magenta as RGB(255, 0, 255)
    EXPECT_TRUE(p.hasAlpha);

    const std::uint32_t expected[3][4] = {
        {kRed, kGreen, kBlue, 0xFFFF00FF},  // frame 1 draws every index, magenta included
        {kRed, kGreen, kBlue, kRed},        // frame 2: its transparent pixel keeps the green below
        {kRed, kClear, kBlue, kGreen},      // frame 3 after frame 2's rectangle was cleared
    };
    for (int f = 0; f < 3; ++f)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(PixelAt(p, i % 2, i / 2, f), expected[f][i]) << f << "/" << i;
}

TEST(ImageDecode, GifRestoreToPreviousAndFirstFrameOnly) {
    Bytes b;
    GifHeader(b, 2, 2, kGifPalette);
    GifImage(b, 0, 0, 2, 2, GifLiteralData({0, 0, 0, 0}));  // no control extension
    GifControl(b, 3, 10, -1);
    GifImage(b, 0, 0, 1, 1, GifLiteralData({1}));
    GifControl(b, 0, 10, -1);
    GifImage(b, 1, 1, 1, 1, GifLiteralData({2}));
    Put8(b, 0x3B);

    const Picture p = MustLoad(b, "disposal 3");
    ASSERT_EQ(p.FrameCount(), 3);
    EXPECT_FALSE(p.frames[0].hasDelay);
    EXPECT_EQ(p.frames[0].delayMs, 0);
    EXPECT_FALSE(p.hasTransparentColor);
    EXPECT_FALSE(p.hasAlpha);
    EXPECT_EQ(PixelAt(p, 0, 0, 1), kGreen);
    EXPECT_EQ(PixelAt(p, 0, 0, 2), kRed);  // restored
    EXPECT_EQ(PixelAt(p, 1, 1, 2), kBlue);

    image::LoadOptions first;
    first.firstFrameOnly = true;
    Picture still;
    ASSERT_TRUE(LoadFromMemory(b.data(), b.size(), still, first).ok());
    EXPECT_EQ(still.FrameCount(), 1);
}

TEST(ImageDecode, GifImageWhoseCodesStopEarlyKeepsIndexZeroAndTheFramesAfterIt) {
    Bytes b;
    GifHeader(b, 2, 2, kGifPalette);
    GifImage(b, 0, 0, 2, 2, GifLiteralData({1}));  // one pixel of four, then the end code
    GifImage(b, 1, 1, 1, 1, GifLiteralData({2}));
    Put8(b, 0x3B);
    const Picture p = MustLoad(b, "early end");
    ASSERT_EQ(p.FrameCount(), 2);
    EXPECT_EQ(PixelAt(p, 0, 0, 0), kGreen);
    EXPECT_EQ(PixelAt(p, 1, 0, 0), kRed);
    EXPECT_EQ(PixelAt(p, 1, 1, 0), kRed);
    EXPECT_EQ(PixelAt(p, 1, 1, 1), kBlue);
}

TEST(ImageDecode, GifWellKnownOnePixelFile) {
    // The widely used 1 x 1 GIF: a two-entry table, a transparent control extension and the LZW bytes 44 01.
    const Bytes b = {'G',  'I', 'F', '8', '9',  'a',  1, 0, 1, 0,    0x80, 0, 0,    0xFF, 0xFF,
                     0xFF, 0,   0,   0,   0x21, 0xF9, 4, 1, 0, 0,    0,    0, 0x2C, 0,    0,
                     0,    0,   1,   0,   1,    0,    0, 2, 2, 0x44, 1,    0, 0x3B};
    const Picture p = MustLoad(b, "1x1");
    ASSERT_EQ(p.FrameCount(), 1);
    EXPECT_EQ(PixelAt(p, 0, 0), 0x00000000u);  // index 0 is the transparent one
    EXPECT_EQ(p.transparentColor, 0x00FFFFFFu);
}

TEST(ImageDecode, GifLzwWithGrowingDictionaryAndInterlace) {
    // 97 x 61 with long runs (codes that refer to themselves) and noise (the dictionary fills and is
    // cleared).
    const int w = 97, h = 61;
    std::vector<unsigned> indices(static_cast<std::size_t>(w * h));
    std::uint32_t seed = 12345;
    for (int i = 0; i < w * h; ++i) {
        seed = seed * 1103515245u + 12345u;
        indices[static_cast<std::size_t>(i)] = (i / w) % 3 == 0 ? 7u : (seed >> 16) & 0xFF;
    }
    std::vector<std::uint32_t> palette(256);
    for (unsigned i = 0; i < 256; ++i) palette[i] = i * 0x010203u & 0xFFFFFF;

    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "sequential");
        // An interlaced image stores rows 0, 8, 16 ..., then 4, 12 ..., then 2, 6 ..., then 1, 3 ...
        std::vector<unsigned> stored;
        std::vector<int> order;
        if (interlaced) {
            const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < h; y += step[pass]) order.push_back(y);
        } else {
            for (int y = 0; y < h; ++y) order.push_back(y);
        }
        for (int y : order)
            stored.insert(stored.end(), indices.begin() + y * w, indices.begin() + (y + 1) * w);
        Bytes b;
        GifHeader(b, w, h, palette);
        GifImage(b, 0, 0, w, h, GifLzwData(stored, 8), interlaced);
        Put8(b, 0x3B);
        const Picture p = MustLoad(b, "LZW");
        ASSERT_EQ(p.FrameCount(), 1);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (PixelAt(p, x, y) != (0xFF000000u | palette[indices[static_cast<std::size_t>(y * w + x)]]))
                    ++wrong;
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
