// Hostile input: truncated files, corrupted bytes and sizes over the limits must fail with an error and never
// read outside the data (the sanitizer builds check the latter).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "platform/base/PlatformLog.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageLoader.h"
#include "tests/common/AllocatedBytes.h"

using namespace image_fixtures;
using image::ImageError;
using image::ImageView;
using image::Picture;

namespace {

struct Sample {
    const char* name;
    Bytes bytes;
};

// One valid file of every format, each large enough that half of it cuts into the pixels.
std::vector<Sample> Samples() {
    const int w = 29, h = 17;
    Bytes card(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < card.size(); ++i) card[i] = static_cast<std::uint8_t>(i * 7 + i / 13);
    const ImageView view = ImageView::Bgra(card.data(), w, h);
    std::vector<Sample> samples;
    Bytes b;
    EXPECT_TRUE(image::EncodePng(view, true, b).ok());
    samples.push_back({"PNG", b});
    EXPECT_TRUE(image::EncodeJpeg(view, 90, b).ok());
    samples.push_back({"JPEG", b});
    EXPECT_TRUE(image::EncodeBmp(view, 24, b).ok());
    samples.push_back({"BMP", b});

    Bytes tga;
    Append(tga, {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Put16(tga, w), Put16(tga, h);
    Append(tga, {32, 0x28});
    tga.insert(tga.end(), card.begin(), card.end());
    samples.push_back({"TGA", tga});

    Bytes rle = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(rle, w), Put16(rle, h);
    Append(rle, {24, 0});
    for (int i = 0; i < w * h; i += 4) Append(rle, {0x83, unsigned(i & 0xFF), 1, 2});
    samples.push_back({"TGA RLE", rle});

    std::vector<unsigned> indices(static_cast<std::size_t>(w * h));
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = (i * 5 + i / 7) % 4;
    Bytes gif;
    GifHeader(gif, w, h, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    GifImage(gif, 0, 0, w, h, GifLzwData(indices, 2));
    Put8(gif, 0x3B);
    samples.push_back({"GIF", gif});
    return samples;
}

// The CRC of a PNG chunk's type and data.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void ExpectConsistent(const Picture& p, const std::string& what) {
    ASSERT_FALSE(p.Empty()) << what;
    for (const auto& f : p.frames)
        ASSERT_EQ(f.pixels.size(), static_cast<std::size_t>(p.width) * p.height * 4) << what;
}

TEST(ImageSafety, TruncatedFilesFail) {
    for (const Sample& s : Samples()) {
        SCOPED_TRACE(s.name);
        Picture whole;
        ASSERT_TRUE(image::LoadFromMemory(s.bytes.data(), s.bytes.size(), whole).ok());
        // Every cut up to half the file removes pixel data: always an error, and an empty picture.
        for (std::size_t len = 0; len <= s.bytes.size() / 2; ++len) {
            Picture p;
            const image::ImageStatus st = image::LoadFromMemory(s.bytes.data(), len, p);
            ASSERT_FALSE(st.ok()) << "cut at " << len;
            EXPECT_FALSE(st.message.empty());
            EXPECT_TRUE(p.Empty());
        }
        // Longer cuts: either an error or a consistent picture, never a read past the end.
        for (std::size_t len = s.bytes.size() / 2; len < s.bytes.size(); ++len) {
            Bytes cut(s.bytes.begin(), s.bytes.begin() + static_cast<long>(len));  // exact-size heap block
            Picture p;
            if (image::LoadFromMemory(cut.data(), cut.size(), p).ok()) ExpectConsistent(p, "cut");
        }
    }
}

TEST(ImageSafety, TruncationIsReportedAsSuch) {
    for (const Sample& s : Samples()) {
        Picture p;
        EXPECT_EQ(image::LoadFromMemory(s.bytes.data(), s.bytes.size() * 3 / 4, p).error,
                  ImageError::Truncated)
            << s.name;
    }
}

TEST(ImageSafety, CorruptedBytesNeverCrash) {
    std::mt19937 random(20240601);
    for (const Sample& s : Samples()) {
        SCOPED_TRACE(s.name);
        for (int round = 0; round < 400; ++round) {
            Bytes bytes = s.bytes;
            const int flips = 1 + static_cast<int>(random() % 8);
            for (int i = 0; i < flips; ++i) {
                // Mostly the first bytes, where the headers and sizes are.
                const std::size_t limit =
                    random() % 2 ? std::min<std::size_t>(bytes.size(), 64) : bytes.size();
                bytes[random() % limit] = static_cast<std::uint8_t>(random());
            }
            Picture p;
            if (image::LoadFromMemory(bytes.data(), bytes.size(), p).ok()) ExpectConsistent(p, "corrupted");
        }
    }
}

TEST(ImageSafety, CorruptPngChecksumFails) {
    Bytes png = Samples()[0].bytes;
    png[png.size() / 2] ^= 0x55;  // inside the image data: its chunk checksum no longer matches
    Picture p;
    const image::ImageStatus st = image::LoadFromMemory(png.data(), png.size(), p);
    EXPECT_EQ(st.error, ImageError::Corrupt) << st.message;
}

TEST(ImageSafety, SizesOverTheLimitsAreRefusedBeforeDecoding) {
    struct Case {
        const char* name;
        Bytes bytes;
        image::LoadOptions options;
    };
    std::vector<Case> cases;
    {
        Bytes b = BmpHeader(20000, 1, 24, 0, 0, 0);  // the pixels are not even there
        cases.push_back({"BMP wider than the limit", b, {}});
        Bytes tall = BmpHeader(1, -20000, 24, 0, 0, 0);
        cases.push_back({"BMP top-down taller than the limit", tall, {}});
        Bytes huge = BmpHeader(16000, 16000, 32, 0, 0, 0);  // each side allowed, the total is not
        cases.push_back({"BMP over the pixel budget", huge, {}});
    }
    {
        Bytes b;
        GifHeader(b, 40000, 40000, {0, 0xFFFFFF});
        GifImage(b, 0, 0, 1, 1, GifLiteralData({1}));
        cases.push_back({"GIF screen", b, {}});
    }
    {
        // Frames of a 100 x 100 canvas against a budget of 2.5 frames.
        Bytes b;
        GifHeader(b, 100, 100, {0, 0xFFFFFF});
        for (int i = 0; i < 3; ++i) GifImage(b, 0, 0, 1, 1, GifLiteralData({1}));
        image::LoadOptions budget;
        budget.maxPixels = 25000;
        cases.push_back({"GIF frames over the budget", b, budget});
    }
    {
        Bytes row(20000 * 4, 0x80);
        Bytes png;
        EXPECT_TRUE(image::EncodePng(ImageView::Bgra(row.data(), 20000, 1), false, png).ok());
        cases.push_back({"PNG", png, {}});
        Bytes jpeg;
        EXPECT_TRUE(image::EncodeJpeg(ImageView::Bgra(row.data(), 20000, 1), 50, jpeg).ok());
        cases.push_back({"JPEG", jpeg, {}});
    }
    {
        Bytes b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x9C, 1, 0, 24, 0};  // 40000 x 1
        cases.push_back({"TGA", b, {}});
    }
    for (const Case& c : cases) {
        Picture p;
        const image::ImageStatus st = image::LoadFromMemory(c.bytes.data(), c.bytes.size(), p, c.options);
        EXPECT_EQ(st.error, ImageError::TooLarge) << c.name << ": " << st.message;
    }
}

TEST(ImageSafety, DataShorterThanTheClaimedSizeFailsBeforeThePictureIsAllocated) {
    const int side = 8000;  // within the limits: 256 MB of pixels if it were allocated
    struct Case {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases;
    {
        Bytes b = BmpHeader(side, side, 8, 1, 2, 0);
        Append(b, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0});
        // A few runs, then the data ends without the end of the picture.
        for (int i = 0; i < 8; ++i) Append(b, {255, 1});
        cases.push_back({"RLE8", b});
        Bytes rle4 = BmpHeader(side, side, 4, 2, 2, 0);
        Append(rle4, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0});
        Append(rle4, {0, 0, 0, 2, 200, 200, 0, 4, 0x12});  // a row end, a delta, a literal span cut short
        cases.push_back({"RLE4", rle4});
    }
    {
        // The end code at once: every pixel would be left out, 320 MB of indices and pixels for 10 bytes.
        Bytes b = BmpHeader(side, side, 8, 1, 2, 0);
        Append(b, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0});
        Append(b, {0, 1});
        cases.push_back({"RLE8 of one end code", b});
    }
    {
        Bytes b = BmpHeader(side, side, 32, 0, 0, 0);
        Append(b, {1, 2, 3, 4});
        cases.push_back({"uncompressed", b});
    }
    {
        Bytes b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        Put16(b, side), Put16(b, side);
        Append(b, {32, 0x28, 1, 2, 3, 4});
        cases.push_back({"TGA uncompressed", b});
        Bytes rle = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        Put16(rle, side), Put16(rle, side);
        Append(rle, {24, 0});
        // Full runs of 128 pixels, then a literal packet cut short.
        for (int i = 0; i < 8; ++i) Append(rle, {0xFF, 1, 2, 3});
        Append(rle, {0x7F, 1, 2, 3});
        cases.push_back({"TGA RLE", rle});
    }
    {
        // A canvas of 8000 x 8000 for one pixel of codes (it once cost 417 MB for 131 bytes).
        Bytes canvas;
        GifHeader(canvas, side, side, {0, 0xFFFFFF});
        GifImage(canvas, 0, 0, 1, 1, GifLiteralData({1}));
        Put8(canvas, 0x3B);
        cases.push_back({"GIF canvas", canvas});
        // An image of 8000 x 8000 whose codes stop after three pixels, on a canvas of one.
        Bytes image;
        GifHeader(image, 1, 1, {0, 0xFFFFFF});
        GifImage(image, 0, 0, side, side, GifLiteralData({1, 0, 1}));
        Put8(image, 0x3B);
        cases.push_back({"GIF image", image});
    }
    {
        // A picture of one pixel whose header says 8000 x 8000 (a 69-byte file once cost 343 MB).
        const std::uint8_t pixel[4] = {1, 2, 3, 255};
        Bytes png;
        EXPECT_TRUE(image::EncodePng(ImageView::Bgra(pixel, 1, 1), true, png).ok());
        const std::size_t ihdr = 8;  // length, "IHDR", 13 bytes of data, CRC
        for (int at : {16, 20}) {
            png[std::size_t(at)] = 0, png[std::size_t(at) + 1] = 0;
            png[std::size_t(at) + 2] = side >> 8, png[std::size_t(at) + 3] = side & 0xFF;
        }
        const std::uint32_t crc = Crc32(png.data() + ihdr + 4, 17);
        for (int i = 0; i < 4; ++i) png[ihdr + 21 + std::size_t(i)] = std::uint8_t(crc >> (24 - 8 * i));
        cases.push_back({"PNG", png});
    }
    for (const Case& c : cases) {
        Picture p;
        image::ImageStatus st;
        const std::size_t bytes = testing_support::AllocatedBytesDuring(
            [&] { st = image::LoadFromMemory(c.bytes.data(), c.bytes.size(), p, {}); });
        EXPECT_EQ(st.error, ImageError::Truncated) << c.name << ": " << st.message;
        EXPECT_LT(bytes, 1u << 20) << c.name;
    }
}

TEST(ImageSafety, MalformedStructures) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases;
    {
        Bytes b;
        GifHeader(b, 2, 2, {0, 0xFFFFFF});
        Put8(b, 0x3B);
        cases.push_back({"GIF without images", b});
        Bytes bad;
        GifHeader(bad, 2, 2, {0, 0xFFFFFF});
        Put8(bad, 0x77);
        cases.push_back({"GIF unknown block", bad});
        Bytes code;
        GifHeader(code, 2, 2, {0, 0xFFFFFF});
        GifImage(code, 0, 0, 2, 2, {12, 1, 0, 0});
        cases.push_back({"GIF code size 12", code});
    }
    {
        Bytes b = BmpHeader(2, 2, 24, 4, 0, 16);  // JPEG inside a BMP
        b.resize(b.size() + 16);
        cases.push_back({"BMP compression 4", b});
        Bytes small = BmpHeader(2, 2, 24, 0, 0, 16);
        small[14] = 20;  // header size 20 is no known header
        small.resize(small.size() + 16);
        cases.push_back({"BMP header size", small});
        Bytes zero = BmpHeader(0, 2, 24, 0, 0, 0);
        cases.push_back({"BMP zero width", zero});
    }
    for (const Case& c : cases) {
        Picture p;
        const image::ImageStatus st = image::LoadFromMemory(c.bytes.data(), c.bytes.size(), p);
        EXPECT_FALSE(st.ok()) << c.name;
        EXPECT_NE(st.error, ImageError::None) << c.name;
    }
}

}  // namespace

// A chunk before the pixels that claims far more than the data holds is refused before libpng allocates its
// claimed length (a 111-byte file would otherwise cost a gigabyte).
TEST(ImageSafety, PngChunkLongerThanTheDataFailsBeforeItIsAllocated) {
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I',  'H',  'D',  'R', 0,
                 0,    0,   4,   0,   0,    0,    3,    1,    3, 0, 0, 0,  0x8E, 0x3A, 0x3C, 0x85};
    // A text chunk of 1,096,026,149 bytes, then the data ends.
    Append(png, {0x41, 0x54, 0x08, 0x25, 't', 'E', 'X', 't', 0, 0, 'I', 'E', 'N', 'D', 0xAE, 'B', '`', 0x82});
    Picture p;
    image::ImageStatus st;
    const std::size_t bytes = testing_support::AllocatedBytesDuring(
        [&] { st = image::LoadFromMemory(png.data(), png.size(), p, {}); });
    EXPECT_EQ(st.error, ImageError::Truncated) << st.message;
    EXPECT_LT(bytes, 1u << 20);
}

namespace {

std::vector<std::string>& ErrorLines() {
    static std::vector<std::string> lines;
    return lines;
}

void CaptureErrors(platform_log::Level level, const char* line) {
    if (level == platform_log::Level::Error) ErrorLines().emplace_back(line);
}

// A GIF whose logical screen is side x side and whose frames each draw one pixel: a few bytes a frame, and
// a whole canvas each once decoded.
Bytes OnePixelFrames(int side, int frames) {
    Bytes b;
    GifHeader(b, side, side, {0, 0xFFFFFF});
    for (int i = 0; i < frames; ++i) {
        GifControl(b, 1, 4, -1);
        GifImage(b, i % side, 0, 1, 1, GifLiteralData({1}));
    }
    Put8(b, 0x3B);
    return b;
}

}  // namespace

// Frames are cheap in the file and dear once decoded: 64 frames of 1024 x 1024 in under 2 KB asked for
// 256 MiB of frames. The frames of one GIF are held to the animation budget; beyond it the file is refused
// with an Error line, and a file within it still decodes.
TEST(ImageSafety, AGifThatWouldDecodeToMoreFramesThanTheBudgetIsRefused) {
    const platform_log::Sink before = platform_log::SetSink(&CaptureErrors);
    ErrorLines().clear();
    const Bytes bomb = OnePixelFrames(1024, 64);
    EXPECT_LT(bomb.size(), 2048u);
    Picture p;
    image::ImageStatus st;
    const std::size_t bytes = testing_support::AllocatedBytesDuring(
        [&] { st = image::LoadFromMemory(bomb.data(), bomb.size(), p); });
    EXPECT_EQ(st.error, ImageError::TooLarge) << st.message;
    EXPECT_TRUE(p.frames.empty());
    const image::LoadOptions defaults;
    EXPECT_LE(bytes, defaults.maxGifPixels * 4 + (8u << 20)) << "asked of the allocator while decoding";
    ASSERT_EQ(ErrorLines().size(), 1u);
    EXPECT_NE(ErrorLines()[0].find("1024 x 1024"), std::string::npos) << ErrorLines()[0];

    // The budget counts whole canvases: four frames of 100 x 100 fit in 40,000 pixels, five do not.
    image::LoadOptions budget;
    budget.maxGifPixels = 4 * 100 * 100;
    struct Case {
        int frames;
        ImageError error;
    };
    for (const Case& c : {Case{4, ImageError::None}, Case{5, ImageError::TooLarge}}) {
        const Bytes gif = OnePixelFrames(100, c.frames);
        Picture q;
        st = image::LoadFromMemory(gif.data(), gif.size(), q, budget);
        EXPECT_EQ(st.error, c.error) << c.frames << " frames: " << st.message;
        if (c.error == ImageError::None) {
            EXPECT_EQ(q.frames.size(), static_cast<std::size_t>(c.frames));
        }
    }
    EXPECT_EQ(ErrorLines().size(), 2u);
    platform_log::SetSink(before);
}
