// Encoding and decoding round trips, detection from content, files, and the pipeline's 24-bit layout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "ImageFixtures.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageLoader.h"
#include "platform/image/PixelConvert.h"
#include "tests/common/TestSupport.h"

using namespace image_fixtures;
using image::ImageError;
using image::ImageFormat;
using image::ImageView;
using image::Picture;

namespace {

// A BGRA test card of odd size: gradients in every channel and a stripe of partial alpha.
Bytes TestCard(int w, int h, bool withAlpha) {
    Bytes px(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = px.data() + (y * w + x) * 4;
            // Dividing by w - 1 makes the last column reach exactly 255, so w and h must both be
            // at least 2. With w = 5 the blue values are 0, 63, 127, 191, 255.
            p[0] = static_cast<std::uint8_t>(x * 255 / (w - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (h - 1));
            // x - y is halved to keep red inside a byte: on the 37 x 23 card it runs from 117 to
            // 146.
            p[2] = static_cast<std::uint8_t>(128 + (x - y) / 2);
            // The top row is fully transparent yet still has colour, so a lossless round trip with
            // alpha must also preserve colour under alpha 0.
            p[3] = withAlpha ? static_cast<std::uint8_t>(y == 0 ? 0 : x * 255 / (w - 1)) : 255;
        }
    return px;
}

// Returns the largest difference in a single byte, so one bad pixel is not averaged away. Only the
// common length is compared and empty input gives 0, so callers check the picture size separately
// where it matters.
int MaxChannelDifference(const Bytes& a, const Bytes& b, bool compareAlpha) {
    int worst = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (!compareAlpha && i % 4 == 3) continue;
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    }
    return worst;
}

TEST(ImageCodec, RoundTripsEveryEncoder) {
    const int w = 37, h = 23;  // odd: BMP rows need padding, JPEG blocks are partial
    const Bytes card = TestCard(w, h, true);
    const ImageView view = ImageView::Bgra(card.data(), w, h);
    struct Case {
        const char* name;
        ImageFormat format;
        std::function<image::ImageStatus(Bytes&)> encode;
        // Largest difference allowed in a colour channel: 0 demands exact pixels, while JPEG is
        // lossy even at quality 100.
        int tolerance;
        bool keepsAlpha;
    };
    // The lambdas capture view by reference, and view was built from card's memory, so both must
    // outlive the loop that calls them.
    const std::vector<Case> cases = {
        {"PNG with alpha", ImageFormat::Png, [&](Bytes& o) { return image::EncodePng(view, true, o); }, 0,
         true},
        {"PNG without alpha", ImageFormat::Png, [&](Bytes& o) { return image::EncodePng(view, false, o); }, 0,
         false},
        {"BMP 32", ImageFormat::Bmp, [&](Bytes& o) { return image::EncodeBmp(view, 32, o); }, 0, true},
        {"BMP 24", ImageFormat::Bmp, [&](Bytes& o) { return image::EncodeBmp(view, 24, o); }, 0, false},
        {"JPEG 100", ImageFormat::Jpeg, [&](Bytes& o) { return image::EncodeJpeg(view, 100, o); }, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes encoded;
        // An ASSERT returns from the whole test, so a failure here also skips the cases after it;
        // SCOPED_TRACE names the case that stopped it.
        ASSERT_TRUE(c.encode(encoded).ok());
        Picture p;
        const image::ImageStatus s = image::LoadFromMemory(encoded.data(), encoded.size(), p);
        ASSERT_TRUE(s.ok()) << s.message;
        EXPECT_EQ(p.format, c.format);
        ASSERT_EQ(p.width, w);
        ASSERT_EQ(p.height, h);
        ASSERT_EQ(p.FrameCount(), 1);
        EXPECT_EQ(p.hasAlpha, c.keepsAlpha);
        // Alpha is compared only when the format keeps it, because the card's alpha varies while a
        // format without alpha decodes to 255 throughout.
        EXPECT_LE(MaxChannelDifference(p.frames[0].pixels, card, c.keepsAlpha), c.tolerance);
        if (!c.keepsAlpha) {
            for (std::size_t i = 3; i < p.frames[0].pixels.size(); i += 4)
                ASSERT_EQ(p.frames[0].pixels[i], 255);
        }
    }
}

TEST(ImageCodec, JpegQualityChangesSizeAndFidelity) {
    const int w = 64, h = 48;
    const Bytes card = TestCard(w, h, false);
    const ImageView view = ImageView::Bgra(card.data(), w, h);
    Bytes low, high;
    ASSERT_TRUE(image::EncodeJpeg(view, 5, low).ok());
    ASSERT_TRUE(image::EncodeJpeg(view, 100, high).ok());
    EXPECT_LT(low.size(), high.size());
    Picture pl, ph;
    ASSERT_TRUE(image::LoadFromMemory(low.data(), low.size(), pl).ok());
    ASSERT_TRUE(image::LoadFromMemory(high.data(), high.size(), ph).ok());
    // Both errors are measured against the same card, so the strict comparison fails if the
    // quality argument has no effect on the pixels.
    EXPECT_LT(MaxChannelDifference(ph.frames[0].pixels, card, false),
              MaxChannelDifference(pl.frames[0].pixels, card, false));
    Bytes clamped;
    EXPECT_TRUE(image::EncodeJpeg(view, 250, clamped).ok());  // out-of-range quality is clamped
}

TEST(ImageCodec, EncodesPipelineBuffersAndDibsWithoutCopying) {
    // 3 x 2 pipeline picture: bottom row first, 9 bytes per row, no padding.
    const Bytes pipeline = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    Bytes bmp;
    ASSERT_TRUE(image::EncodeBmp(ImageView::Bgr24BottomUp(pipeline.data(), 3, 2), 24, bmp).ok());
    Picture p;
    ASSERT_TRUE(image::LoadFromMemory(bmp.data(), bmp.size(), p).ok());
    // PixelAt packs 0xAARRGGBB, so the stored bytes 1, 2, 3 (blue, green, red) read as 030201, and
    // the missing alpha comes back as FF.
    EXPECT_EQ(PixelAt(p, 0, 1), 0xFF030201u);  // the first bytes are the bottom-left pixel
    // The top row starts at byte 9 and its third pixel at byte 15, which holds 16, 17, 18, or
    // 0x10, 0x11, 0x12.
    EXPECT_EQ(PixelAt(p, 2, 0), 0xFF121110u);

    // The same picture as a DIB: rows padded to 12 bytes.
    const Bytes dib = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0};
    Bytes png;
    ASSERT_TRUE(image::EncodePng(ImageView::Dib(dib.data(), 3, 2, 24), false, png).ok());
    Picture q;
    ASSERT_TRUE(image::LoadFromMemory(png.data(), png.size(), q).ok());
    // Equal buffers show that the padding was skipped: stepping 9 bytes per row instead of 12
    // would start the top row on the three zeros.
    EXPECT_EQ(q.frames[0].pixels, p.frames[0].pixels);
}

TEST(ImageCodec, DetectsFormatFromContentNotName) {
    testing_support::TempDir dir;
    const Bytes card = TestCard(5, 4, false);
    const std::string path = (dir / "really-a-png.jpg").string();
    ASSERT_TRUE(image::SavePng(path, ImageView::Bgra(card.data(), 5, 4), false).ok());
    Picture p;
    const image::ImageStatus s = image::Load(path, p);
    ASSERT_TRUE(s.ok()) << s.message;
    EXPECT_EQ(p.format, ImageFormat::Png);
    // Exact equality works here because the card was made with alpha 255 everywhere, which is what
    // a PNG saved without alpha decodes to.
    EXPECT_EQ(p.frames[0].pixels, card);

    // A caller that insists on one format is refused other content.
    image::LoadOptions onlyJpeg;
    onlyJpeg.onlyFormat = ImageFormat::Jpeg;
    EXPECT_EQ(image::Load(path, p, onlyJpeg).error, ImageError::UnknownFormat);
    // p still held the PNG from the first load, so this checks that a failed load clears the
    // caller's picture.
    EXPECT_TRUE(p.Empty());

    struct Case {
        const char* name;
        Bytes bytes;
        ImageFormat format;
    };
    // The samples hold only leading bytes, not loadable pictures. TGA has no leading signature and
    // an 18-byte header, so the 18-byte text and the 40 zeros are long enough to be read as one
    // and must still come out Unknown.
    const std::vector<Case> cases = {
        {"text",
         {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!', '!', '!', '!', '!'},
         ImageFormat::Unknown},
        {"GIF signature", {'G', 'I', 'F', '8', '7', 'a'}, ImageFormat::Gif},
        {"GIF bad version", {'G', 'I', 'F', '8', '8', 'a'}, ImageFormat::Unknown},
        {"JPEG", {0xFF, 0xD8, 0xFF, 0xE0}, ImageFormat::Jpeg},
        {"BMP", {'B', 'M', 0, 0}, ImageFormat::Bmp},
        {"zeros", Bytes(40, 0), ImageFormat::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(image::DetectImageFormat(c.bytes.data(), c.bytes.size()), c.format) << c.name;
}

TEST(ImageCodec, FileErrors) {
    testing_support::TempDir dir;
    Picture p;
    EXPECT_EQ(image::Load((dir / "missing.png").string(), p).error, ImageError::OpenFailed);
    EXPECT_EQ(image::Load(dir.path().string(), p).error, ImageError::OpenFailed);  // a folder
    // The file exists but has no bytes; the test requires a failure without fixing which error is
    // reported.
    testing_support::WriteFileBytes(dir / "empty.bmp", "");
    EXPECT_FALSE(image::Load((dir / "empty.bmp").string(), p).ok());

    const Bytes card = TestCard(4, 4, false);
    const ImageView view = ImageView::Bgra(card.data(), 4, 4);
    EXPECT_EQ(image::SaveJpeg((dir / "no-such-folder/x.jpg").string(), view, 90).error,
              ImageError::WriteFailed);
    EXPECT_EQ(image::SaveBmp((dir / "x.bmp").string(), view, 16).error, ImageError::InvalidArgument);
    EXPECT_EQ(image::SaveJpeg((dir / "x.jpg").string(), ImageView{}, 90).error, ImageError::InvalidArgument);

    // A save replaces an existing file and leaves nothing else in the folder.
    testing_support::WriteFileBytes(dir / "out.jpg", "old contents");
    ASSERT_TRUE(image::SaveJpeg((dir / "out.jpg").string(), view, 90).ok());
    // The old text is not a picture, so a successful load proves the new data took its place.
    ASSERT_TRUE(image::Load((dir / "out.jpg").string(), p).ok());
    EXPECT_EQ(p.format, ImageFormat::Jpeg);
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    // The count also covers the refused saves above: x.bmp, x.jpg or a created no-such-folder
    // would raise it.
    EXPECT_EQ(files, 2);  // empty.bmp and out.jpg
}

TEST(PixelConvert, OddWidthPipelineLayout) {
    // 3 x 2 BGRA, top-down; the second pixel of the top row half transparent.
    const Bytes bgra = {10, 20, 30, 255, 200, 100, 50, 128, 1, 2, 3, 255,
                        40, 50, 60, 255, 70,  80,  90, 0,   4, 5, 6, 255};
    const ImageView view = ImageView::Bgra(bgra.data(), 3, 2);
    Bytes out(32, 0xAB);  // room beyond the picture shows any overrun
    // This overload writes through a raw pointer, so the caller must supply the room. It drops
    // alpha without blending: 200, 100, 50 comes out unchanged despite alpha 128.
    ASSERT_TRUE(image::ToBgr24BottomUp(view, out.data()));
    const Bytes expected = {40, 50, 60, 70, 80, 90, 4, 5, 6, 10, 20, 30, 200, 100, 50, 1, 2, 3};
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 18), expected);
    // Three pixels take 9 bytes a row, so two rows end at byte 18; rows padded to 12 would write
    // past that.
    EXPECT_EQ(out[18], 0xAB);
    EXPECT_EQ(image::Bgr24PackedSize(3, 2), 18u);

    Bytes composed;
    // The vector overload sizes its output itself and blends each pixel over the given background.
    ASSERT_TRUE(image::ToBgr24BottomUp(view, composed, RGB(255, 0, 0)));  // over red
    ASSERT_EQ(composed.size(), 18u);
    EXPECT_EQ(Bytes(composed.begin() + 3, composed.begin() + 6), (Bytes{0, 0, 255}));       // alpha 0
    // Blue is 200 * 128 / 255 = 100 and green 100 * 128 / 255 = 50. Red adds the background: 50 *
    // 128 / 255 + 255 * 127 / 255 = 152.
    EXPECT_EQ(Bytes(composed.begin() + 12, composed.begin() + 15), (Bytes{100, 50, 152}));  // alpha 128

    const Bytes back = image::Bgr24BottomUpToBgra(out.data(), 3, 2);
    ASSERT_EQ(back.size(), 24u);
    // Colours return in top-down order, but the original alphas 128 and 0 are lost and become 255.
    for (std::size_t i = 0; i < 24; ++i) EXPECT_EQ(back[i], i % 4 == 3 ? 255 : bgra[i]) << i;

    EXPECT_FALSE(image::ToBgr24BottomUp(ImageView::Bgra(nullptr, 3, 2), out.data()));
    // A zero width yields an empty result even though the pointer is valid.
    EXPECT_TRUE(image::Bgr24BottomUpToBgra(out.data(), 0, 2).empty());
}

TEST(PixelConvert, PictureFromPipelineBuffer) {
    const Bytes pipeline = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // 2 x 2
    const Picture p = image::PictureFromView(ImageView::Bgr24BottomUp(pipeline.data(), 2, 2));
    ASSERT_EQ(p.FrameCount(), 1);
    EXPECT_FALSE(p.hasAlpha);
    // The top row is stored second, from byte 6, so its first pixel is 7, 8, 9.
    EXPECT_EQ(PixelAt(p, 0, 0), 0xFF090807u);
    EXPECT_EQ(PixelAt(p, 1, 1), 0xFF060504u);
    EXPECT_TRUE(image::PictureFromView(ImageView{}).Empty());
}

}  // namespace
