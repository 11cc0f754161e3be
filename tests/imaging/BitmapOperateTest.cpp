/*
 * Checks CBitmapOperate by blending one small picture into another and comparing the destination
 * bytes with values worked out beforehand. Blend carries each pair through Attach, which has to
 * succeed first, and then Combine, while Picture supplies the buffers and surrounds them with
 * guard bytes that reveal writes outside the pixels. The BitmapOperatePaths tests repeat under
 * three vector width limits, a setting held outside any one object, so the fixture puts it back
 * after each test. The plain BitmapOperate tests cover refused input and rectangles away from the
 * origin.
 */
#include "imaging/BitmapOperate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A stray write shows up only if it changes a guard byte, so fills and expected results in these
// tests have to differ from this value.
constexpr BYTE kGuard = 0xA5;
constexpr int kGuardBytes = 32;

// A bottom-up picture in the pipeline's packed layout with guard bytes on both sides.
struct Picture {
    // Fills the whole store first and then overwrites both ends with the guard value. Rows are not
    // padded: 5 pixels at 24 bits take exactly 15 bytes. At 32 bits the fill also goes into the
    // fourth byte, which the tests later look for.
    Picture(int w, int h, int bpp, BYTE fill) : width(w), height(h), bytesPerPixel(bpp / 8) {
        store.assign(kGuardBytes * 2 + static_cast<std::size_t>(w) * h * bytesPerPixel, fill);
        std::fill(store.begin(), store.begin() + kGuardBytes, kGuard);
        std::fill(store.end() - kGuardBytes, store.end(), kGuard);
    }
    // Computed on each call rather than stored, so a copied Picture points into its own store and
    // not into the original's.
    BYTE* Bits() { return store.data() + kGuardBytes; }
    // Pixel (x, y) with y counted from the top of the picture.
    BYTE* At(int x, int y) {
        // The top row lies last in memory. In a 4 x 2 picture at 24 bits, At(0, 0) is (2 - 1 - 0)
        // * 4 * 3 = 12 bytes after Bits().
        return Bits() + (static_cast<std::size_t>(height - 1 - y) * width + x) * bytesPerPixel;
    }
    bool GuardsIntact() const {
        for (int i = 0; i < kGuardBytes; ++i)
            if (store[i] != kGuard || store[store.size() - 1 - i] != kGuard) return false;
        return true;
    }
    RECT Rect() const { return RECT{0, 0, width, height}; }
    int Bpp() const { return bytesPerPixel * 8; }

    int width, height, bytesPerPixel;
    std::vector<BYTE> store;
};

// Combine works from what Attach laid out, so Attach has to return 1 first. A failed ASSERT here
// leaves this helper only; the calling test carries on with an unblended destination.
void Blend(Picture& src, Picture& dst, int mode, BOOL keyOn = FALSE, COLORREF key = 0) {
    CBitmapOperate op;
    ASSERT_EQ(op.Attach(src.Rect(), dst.Rect(), src.Bpp(), dst.Bpp(), src.Bits(), dst.Bits()), 1);
    op.Combine(src.Rect(), dst.Rect(), src.Bpp(), dst.Bpp(), src.Bits(), dst.Bits(), mode, keyOn, key);
}

struct Depths {
    int src, dst;
};
// All four pairings of 3-byte and 4-byte pixels, since source and destination advance by different
// amounts when the depths differ.
constexpr Depths kDepths[] = {{24, 24}, {32, 32}, {24, 32}, {32, 24}};
// Odd widths: below, at and beyond the vector steps of every path, with tails.
constexpr int kWidths[] = {1, 5, 7, 23, 90};

// Every blend runs on each vector path the processor has (a limit wider than the processor offers runs the
// widest it has).
class BitmapOperatePaths : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { CBitmapOperate::LimitVectorWidth(GetParam()); }
    // The limit outlives the test that set it, so without this reset later tests would run under
    // the last narrow limit.
    void TearDown() override { CBitmapOperate::LimitVectorWidth(512); }
};
INSTANTIATE_TEST_SUITE_P(Vectors, BitmapOperatePaths, ::testing::Values(512, 256, 128),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Bits" + std::to_string(info.param);
                         });

TEST_P(BitmapOperatePaths, ModesOnEveryChannelKeepFourthByteAndGuards) {
    struct Case {
        int mode;
        BYTE d, s, expected;
    };
    // Read each row as destination, source, result. Subtraction takes the destination away from
    // the source and stops at 0: 100 - 30 gives 70, while 30 - 100 gives 0. Multiplication is
    // capped, 20 * 20 = 400 becoming 255. Modes 3 and 64 leave the destination as it was.
    const Case cases[] = {
        {BLEND_AND, 0xF0, 0x3C, 0x30},
        {BLEND_OR, 0xF0, 0x3C, 0xFC},
        {BLEND_XOR, 0xF0, 0x3C, 0xCC},
        {BLEND_ADD, 200, 100, 255},
        {BLEND_ADD, 20, 30, 50},
        {BLEND_SUBTRACT, 100, 30, 0},
        {BLEND_SUBTRACT, 30, 100, 70},
        {BLEND_MULTIPLY, 20, 20, 255},
        {BLEND_MULTIPLY, 3, 5, 15},
        {BLEND_COLORKEY, 7, 9, 9},
        {3, 7, 9, 7},
        {64, 7, 9, 7},
    };
    for (const Case& c : cases)
        for (const Depths& depth : kDepths)
            for (int w : kWidths) {
                const std::string name = "mode " + std::to_string(c.mode) + " " + std::to_string(depth.src) +
                                         "->" + std::to_string(depth.dst) + " width " + std::to_string(w);
                Picture src(w, 3, depth.src, c.s);
                Picture dst(w, 3, depth.dst, c.d);
                Blend(src, dst, c.mode);
                EXPECT_TRUE(dst.GuardsIntact()) << name;
                EXPECT_TRUE(src.GuardsIntact()) << name;
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < w; ++x) {
                        const BYTE* p = dst.At(x, y);
                        for (int ch = 0; ch < 3; ++ch)
                            ASSERT_EQ(p[ch], c.expected)
                                << name << " at " << x << "," << y << " channel " << ch;
                        if (depth.dst == 32) {
                            // The destination's own fourth byte has to survive, even when a 32-bit
                            // source brings a different one.
                            ASSERT_EQ(p[3], c.d) << name << " fourth byte at " << x << "," << y;
                        }
                    }
            }
}

TEST_P(BitmapOperatePaths, ColourKeyLeavesPixelsWithinTenPerChannel) {
    struct Case {
        const char* what;
        COLORREF key;
        BYTE b, g, r;  // source pixel
        bool copied;
    };
    // A pixel is left out only when all three channels lie within 10 of the key; one channel
    // outside is enough to copy it. Key 5 gives the range 0 to 15, so 16 is copied, and key 250
    // gives 240 to 255, so 239 is copied.
    const Case cases[] = {
        {"magenta, all channels inside", RGB(255, 0, 255), 250, 5, 246, false},
        {"magenta, blue 15 below", RGB(255, 0, 255), 240, 5, 246, true},
        {"magenta, green 11 above", RGB(255, 0, 255), 255, 11, 255, true},
        {"magenta, red at the low edge", RGB(255, 0, 255), 255, 0, 245, false},
        {"key 5 floors the box at 0", RGB(5, 5, 5), 0, 0, 0, false},
        {"key 5, 16 is outside", RGB(5, 5, 5), 0, 16, 0, true},
        {"key 250 caps the box at 255", RGB(250, 250, 250), 255, 255, 255, false},
        {"key 250, 239 is outside", RGB(250, 250, 250), 255, 255, 239, true},
    };
    // Each case's pixel at a different column so both the vector steps and the row tail see every case.
    for (const Depths& depth : kDepths)
        for (int w : {7, 23, 90}) {
            Picture src(w, 2, depth.src, 0);
            Picture dst(w, 2, depth.dst, 0x33);
            for (int x = 0; x < w; ++x)
                for (int y = 0; y < 2; ++y) {
                    // Eight cases spread along the diagonals. Even at width 7, x + y runs from 0
                    // to 7 over the two rows, so each case appears at least once.
                    const Case& c = cases[(x + y) % std::size(cases)];
                    BYTE* p = src.At(x, y);
                    p[0] = c.b, p[1] = c.g, p[2] = c.r;
                }
            // Every case above shares one key per run, so run each key in turn over the same layout.
            for (const Case& keyCase : cases) {
                // A fresh copy for each key, so pixels copied under the previous key cannot pass
                // for results of this one.
                Picture out = dst;
                Blend(src, out, BLEND_COLORKEY, TRUE, keyCase.key);
                EXPECT_TRUE(out.GuardsIntact());
                for (int x = 0; x < w; ++x)
                    for (int y = 0; y < 2; ++y) {
                        const Case& c = cases[(x + y) % std::size(cases)];
                        // The expected outcome holds for the case's own key, so pixels laid down
                        // for another key are not judged in this run.
                        if (c.key != keyCase.key) continue;
                        const BYTE* p = out.At(x, y);
                        const std::string name = std::string(c.what) + " " + std::to_string(depth.src) +
                                                 "->" + std::to_string(depth.dst) + " width " +
                                                 std::to_string(w) + " x " + std::to_string(x);
                        if (c.copied) {
                            EXPECT_EQ(p[0], c.b) << name;
                            EXPECT_EQ(p[1], c.g) << name;
                            EXPECT_EQ(p[2], c.r) << name;
                        } else {
                            EXPECT_EQ(p[0], 0x33) << name;
                            EXPECT_EQ(p[1], 0x33) << name;
                            EXPECT_EQ(p[2], 0x33) << name;
                        }
                        if (depth.dst == 32) {
                            EXPECT_EQ(p[3], 0x33) << name;
                        }
                    }
            }
        }
}

TEST_P(BitmapOperatePaths, ColourKeyWithoutKeyCopiesEveryPixel) {
    Picture src(9, 2, 24, 0);  // black would match a black key
    Picture dst(9, 2, 24, 0x40);
    Blend(src, dst, BLEND_COLORKEY, FALSE, RGB(0, 0, 0));
    for (int x = 0; x < 9; ++x) EXPECT_EQ(dst.At(x, 1)[1], 0) << x;
    EXPECT_TRUE(dst.GuardsIntact());
}

TEST_P(BitmapOperatePaths, DifferentSizesBlendOnlyTheCommonTopLeftArea) {
    for (const Depths& depth : kDepths) {
        // Rows are matched from the top although they are stored bottom-up. The blended rows y = 0
        // and 1 are memory rows 3 and 2 of the destination but 1 and 0 of the source, so lining up
        // the buffer starts would change the wrong pixels.
        Picture src(3, 2, depth.src, 50);
        Picture dst(5, 4, depth.dst, 10);
        Blend(src, dst, BLEND_ADD);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(dst.At(x, y)[0], (x < 3 && y < 2) ? 60 : 10)
                    << depth.src << "->" << depth.dst << " " << x << "," << y;
        EXPECT_TRUE(dst.GuardsIntact());

        // With the larger picture as source, the whole destination is blended to 10 + 50 = 60 and
        // the surplus source rows and columns must not spill into the guards.
        Picture bigSrc(6, 5, depth.src, 50);
        Picture smallDst(3, 2, depth.dst, 10);
        Blend(bigSrc, smallDst, BLEND_ADD);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(smallDst.At(x, y)[2], 60);
        EXPECT_TRUE(smallDst.GuardsIntact());
    }
}

TEST(BitmapOperate, RefusedInputsChangeNothing) {
    Picture src(4, 2, 24, 50);
    Picture dst16(4, 2, 16, 10);
    // Blend asserts that Attach returns 1 even at 16 bits, so it is Combine that has to leave the
    // pixels alone.
    Blend(src, dst16, BLEND_ADD);
    for (std::size_t i = kGuardBytes; i + kGuardBytes < dst16.store.size(); ++i)
        ASSERT_EQ(dst16.store[i], 10);

    Picture src16(4, 2, 16, 50);
    Picture dst(4, 2, 24, 10);
    Blend(src16, dst, BLEND_ADD);
    for (std::size_t i = kGuardBytes; i + kGuardBytes < dst.store.size(); ++i) ASSERT_EQ(dst.store[i], 10);

    // One object takes both refused Attach calls, a zero width and then a negative height, so the
    // Combine below meets the state they left behind.
    CBitmapOperate op;
    EXPECT_EQ(op.Attach(RECT{0, 0, 0, 2}, dst.Rect(), 24, 24, src.Bits(), dst.Bits()), 0);
    EXPECT_EQ(op.Attach(src.Rect(), RECT{0, 0, 4, -1}, 24, 24, src.Bits(), dst.Bits()), 0);
    // Combine without a successful Attach has no rows to touch.
    op.Combine(src.Rect(), dst.Rect(), 24, 24, src.Bits(), dst.Bits(), BLEND_ADD, FALSE, 0);
    EXPECT_EQ(dst.At(0, 0)[0], 10);
}

TEST(BitmapOperate, RectanglesOffTheOriginStayInsideTheBuffers) {
    // The destination rectangle claims more rows and columns than Attach laid out for it.
    Picture src(6, 6, 24, 50);
    Picture dst(3, 3, 24, 10);
    CBitmapOperate op;
    // The rectangle is 3 x 3, matching the buffer, but its right and bottom edges are 5. Taking
    // those edges as sizes would run past the 27 bytes of pixels and into the guards.
    ASSERT_EQ(op.Attach(src.Rect(), RECT{2, 2, 5, 5}, 24, 24, src.Bits(), dst.Bits()), 1);
    op.Combine(src.Rect(), RECT{2, 2, 5, 5}, 24, 24, src.Bits(), dst.Bits(), BLEND_ADD, FALSE, 0);
    EXPECT_TRUE(dst.GuardsIntact());
}

}  // namespace
