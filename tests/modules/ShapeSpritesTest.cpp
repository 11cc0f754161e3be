// The scoring view's moving shapes put together from kept pieces, against the same shapes drawn whole with
// the vector drawing layer at the same place: bars of every length at every phase, cut by clips, and discs.

#include "modules/GradeView/ShapeSprites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "modules/GradeView/PictureLayer.h"
#include "modules/GradeView/RoundShapes.h"

namespace {

using Gdiplus::Graphics;
using Gdiplus::Rect;
using Gdiplus::RectF;
using gradeview::Layer;
using gradeview::RoundStyle;
using gradeview::ShapeSprites;

constexpr int kWidth = 320;
constexpr int kHeight = 80;

// A bottom-up 24-bit picture of stripes, so that a piece blended twice, at the wrong place or not at all
// shows.
struct Picture {
    std::vector<std::uint8_t> bytes;
    GradeImage image{};

    Picture() : bytes(std::size_t(kWidth) * kHeight * 3) {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>((i / 3 * 7 + i / (std::size_t(kWidth) * 3) * 5) & 0xFF);
        image = GradeImage{kWidth, kHeight, static_cast<std::int32_t>(bytes.size()), bytes.data()};
    }
    Picture(const Picture& other) : bytes(other.bytes) {
        image = GradeImage{kWidth, kHeight, static_cast<std::int32_t>(bytes.size()), bytes.data()};
    }
    Picture& operator=(const Picture&) = delete;
};

// The position as the pieces take it, to an eighth of a pixel.
float Snapped(double v) {
    return static_cast<float>(std::llround(v * ShapeSprites::kSteps)) / ShapeSprites::kSteps;
}

// The shape drawn whole on a layer reaching past the picture's edges (so that a shape standing out of it is
// drawn as a whole one), and blended over the picture cut to clip.
template <typename Draw>
void BlendWhole(Picture& picture, const Rect& clip, Draw&& draw) {
    constexpr int kBeyond = 40;
    Layer layer;
    gradeview::PaintLayer(layer, Rect(0, 0, kWidth + 2 * kBeyond, kHeight + 2 * kBeyond),
                          kWidth + 2 * kBeyond, kHeight + 2 * kBeyond, [&](Graphics& g) {
                              g.TranslateTransform(kBeyond, kBeyond);
                              draw(g);
                          });
    gradeview::BlendLayerPart(layer, &picture.image, -kBeyond, -kBeyond, 0, layer.box.Width, clip);
}

struct Compared {
    int largest = 0;        // the largest difference of a byte
    std::size_t inked = 0;  // bytes the whole shape changed
};

Compared Compare(const Picture& pieces, const Picture& whole) {
    const Picture plain;
    Compared c;
    for (std::size_t i = 0; i < whole.bytes.size(); ++i) {
        c.largest = std::max(c.largest, std::abs(int(pieces.bytes[i]) - int(whole.bytes[i])));
        c.inked += whole.bytes[i] != plain.bytes[i];
    }
    return c;
}

const Rect kAll(0, 0, kWidth, kHeight);

TEST(ShapeSpritesTest, BarsPutTogetherMatchBarsDrawnWhole) {
    struct Style {
        const char* name;
        RoundStyle style;
        float height;
    };
    const Style styles[] = {
        {"sung, thin outline", {0xFF00C8FF, 0xFF303030, 1.0f}, 11},
        {"note, wider outline", {0xFFFFFFFF, 0xFF000000, 1.5f}, 22},
        {"no outline", {0xC0FF0000, 0x00000000, 0}, 8},
    };
    struct Case {
        const char* name;
        double width;  // over the height; 0 and less is a circle
        Rect clip;
    };
    const Case cases[] = {
        {"narrower than high: a circle", -3, kAll},
        {"just longer than high, drawn whole", 0.4, kAll},
        {"ends close together", 3.3, kAll},
        {"a short bar", 9.6, kAll},
        {"a middle longer than a run", 120.2, kAll},
        {"cut through its middle", 150.7, Rect(60, 0, 70, kHeight)},
        {"cut through its left end and across", 40.9, Rect(23, 33, 30, 6)},
        {"standing out of the picture", 400, kAll},
    };
    for (const Style& s : styles)
        for (const Case& c : cases)
            for (const double x : {20.0, 20.125, 31.4, 17.93, -5.55})
                for (const double y : {30.0, 30.6, 29.31}) {
                    SCOPED_TRACE(std::string(s.name) + ", " + c.name + ", at " + std::to_string(x) + ", " +
                                 std::to_string(y));
                    const RectF bar(static_cast<float>(x), static_cast<float>(y),
                                    s.height + static_cast<float>(c.width), s.height);
                    ShapeSprites sprites;
                    Picture pieces;
                    sprites.BlendCapsule(&pieces.image, bar, s.style, c.clip);
                    // The whole bar over the snapped ends: its left and its length as the pieces take them.
                    const float left = Snapped(bar.X);
                    const float length = Snapped(std::max(bar.Width, bar.Height));
                    Picture whole;
                    BlendWhole(whole, c.clip, [&](Graphics& g) {
                        gradeview::FillCapsule(g, RectF(left, Snapped(bar.Y), length, bar.Height),
                                               s.style.fill, s.style.border, s.style.borderWidth);
                    });
                    const Compared compared = Compare(pieces, whole);
                    EXPECT_GT(compared.inked, 0u) << "the bar shows";
                    EXPECT_LE(compared.largest, 1) << "the largest byte difference";
                }
}

TEST(ShapeSpritesTest, DiscsMatchDiscsDrawnWhole) {
    const RoundStyle ball{0xFF00C8FF, 0xFF303030, 1.0f};
    for (const float size : {18.0f, 35.0f, 7.5f})
        for (const double x : {100.0, 100.375, 57.61, -4.2})
            for (const double y : {20.0, 21.77})
                for (const Rect& clip : {kAll, Rect(95, 25, 20, 40)}) {
                    SCOPED_TRACE(std::to_string(size) + " at " + std::to_string(x) + ", " +
                                 std::to_string(y) + ", clip left " + std::to_string(clip.X));
                    const RectF r(static_cast<float>(x), static_cast<float>(y), size, size);
                    ShapeSprites sprites;
                    Picture pieces;
                    sprites.BlendDisc(&pieces.image, r, ball, clip);
                    Picture whole;
                    BlendWhole(whole, clip, [&](Graphics& g) {
                        gradeview::FillDisc(g, RectF(Snapped(r.X), Snapped(r.Y), size, size), ball.fill,
                                            ball.border, ball.borderWidth);
                    });
                    const Compared compared = Compare(pieces, whole);
                    if (clip.X == 0) {
                        EXPECT_GT(compared.inked, 0u) << "the disc shows";
                    }
                    EXPECT_LE(compared.largest, 1) << "the largest byte difference";
                }
}

// A bar moving across the picture a little each frame and growing as it goes takes its pieces from a few
// drawn once; discs of ever new sizes never keep more than the limit, and still draw right past it.
TEST(ShapeSpritesTest, PiecesAreDrawnOnceAndKeptWithinTheLimit) {
    const RoundStyle style{0xFFFFFFFF, 0xFF000000, 1.5f};
    ShapeSprites sprites;
    Picture picture;
    for (int frame = 0; frame < 400; ++frame) {
        const auto shift = static_cast<float>(frame) * 0.37f;
        sprites.BlendCapsule(&picture.image, RectF(250 - shift, 30, 40 + shift / 3, 11), style, kAll);
    }
    // Eight phases across, one down, for the long bar; a few short ones drawn whole at the start.
    EXPECT_LE(sprites.PieceCount(), 8u + 8u);

    const RoundStyle ball{0xFF00C8FF, 0xFF303030, 1.0f};
    const std::size_t limit = ShapeSprites::kMaxPieces;
    for (std::size_t i = 0; i < limit + 100; ++i) {
        Picture p;
        sprites.BlendDisc(&p.image, RectF(10, 10, 4 + static_cast<float>(i) / 8, 9), ball, kAll);
        ASSERT_LE(sprites.PieceCount(), limit) << "after " << i << " sizes";
    }
    Picture pieces;
    const RectF last(40.3f, 20.6f, 13.25f, 13.25f);
    sprites.BlendDisc(&pieces.image, last, ball, kAll);
    Picture whole;
    BlendWhole(whole, kAll, [&](Graphics& g) {
        gradeview::FillDisc(g, RectF(Snapped(last.X), Snapped(last.Y), last.Width, last.Height), ball.fill,
                            ball.border, ball.borderWidth);
    });
    EXPECT_LE(Compare(pieces, whole).largest, 1);
}

// Shapes no frame can hold, or with no size, leave the picture as it was.
TEST(ShapeSpritesTest, ShapesOutOfReachDrawNothing) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const RoundStyle style{0xFFFFFFFF, 0xFF000000, 1.5f};
    const struct {
        const char* name;
        RectF r;
        Rect clip;
    } cases[] = {
        {"not a number across", RectF(kNaN, 10, 30, 11), kAll},
        {"endless", RectF(10, 10, kInf, 11), kAll},
        {"far to the left", RectF(-3e9f, 10, 30, 11), kAll},
        {"far below", RectF(10, 5e8f, 30, 11), kAll},
        {"no height", RectF(10, 10, 30, 0), kAll},
        {"taller than any frame", RectF(10, 10, 30, 1e6f), kAll},
        {"outside the clip", RectF(10, 10, 30, 11), Rect(100, 0, 50, kHeight)},
        {"an empty clip", RectF(10, 10, 30, 11), Rect(20, 20, 0, 0)},
    };
    const Picture plain;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeSprites sprites;
        Picture picture;
        sprites.BlendCapsule(&picture.image, c.r, style, c.clip);
        sprites.BlendDisc(&picture.image, c.r, style, c.clip);
        EXPECT_EQ(picture.bytes, plain.bytes);
    }
}

}  // namespace
