// Blending kept layers over pictures: the vector paths against the plain formula, at every length a run may
// have.

#include "modules/GradeView/PictureLayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Runs of every length around the vector widths, so that whole vectors, the last partial one and nothing
// past the run are all checked.
TEST(PictureLayerTest, BlendBytesIsThePlainFormulaAndStaysInsideTheRun) {
    std::mt19937 random(7);
    constexpr std::size_t kGuard = 80;
    for (const std::size_t n : {0u,  1u,  2u,  3u,   15u,  16u,  17u,  31u,  32u,  33u,  47u,
                                63u, 64u, 65u, 127u, 128u, 129u, 191u, 192u, 193u, 1000u}) {
        SCOPED_TRACE(n);
        std::vector<std::uint8_t> d(n + kGuard), colour(n + kGuard), keep(n + kGuard);
        for (std::size_t i = 0; i < d.size(); ++i) {
            d[i] = static_cast<std::uint8_t>(random());
            keep[i] = static_cast<std::uint8_t>(random());
            // Premultiplied: the colour is at most the alpha, 255 less the kept share.
            colour[i] = static_cast<std::uint8_t>(random() % (256 - keep[i]));
        }
        // The extremes of the shares at the start: all of the picture kept, none of it.
        if (n >= 2) {
            keep[0] = 255;
            colour[0] = 0;
            keep[1] = 0;
            colour[1] = 255;
        }
        std::vector<std::uint8_t> expected = d;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t t = std::uint32_t(d[i]) * keep[i] + 0x80;
            expected[i] = static_cast<std::uint8_t>(colour[i] + ((t + (t >> 8)) >> 8));
        }
        // Every width this processor has: the widest path, and the narrower ones it takes elsewhere.
        for (const int widest : {64, 32, 16, 1}) {
            SCOPED_TRACE(widest);
            std::vector<std::uint8_t> blended = d;
            gradeview::BlendBytes(blended.data(), colour.data(), keep.data(), n, widest);
            EXPECT_EQ(blended, expected);
        }
    }
}

}  // namespace
