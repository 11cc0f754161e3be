#include "modules/GradeView/ShapeSprites.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "modules/GradeView/RoundShapes.h"

using namespace Gdiplus;

namespace gradeview {

namespace {

// A straight middle part of this many columns is kept with each long bar, and blended as often as a bar's
// middle needs.
constexpr int kMiddleRun = 32;
// Shapes farther than this from the origin, or larger, are not drawn: no frame comes near them.
constexpr double kFarthest = 1e7;
// The edges of a bar's end may stand out past the end's centre line by half the outline and a little more
// where the drawing layer flattens the arc.
constexpr double kEndSlack = 0.25;

struct Steps {
    std::int64_t whole;  // the pixel, counted from the origin
    int phase;           // the step inside it, 0 to kSteps - 1
};

Steps Split(std::int64_t steps) {
    const std::int64_t k = ShapeSprites::kSteps;
    const std::int64_t whole = steps >= 0 ? steps / k : -((-steps + k - 1) / k);
    return {whole, static_cast<int>(steps - whole * k)};
}

REAL FromSteps(std::int64_t steps) {
    return static_cast<REAL>(static_cast<double>(steps) / ShapeSprites::kSteps);
}

// The clear margin around a shape in a piece: the outline's half and the edge pixels it may touch.
int Margin(float borderWidth) {
    return static_cast<int>(std::ceil(borderWidth / 2)) + 3;
}

// The columns from a bar's end to the first column its end's edges cannot reach.
int EndReach(double height, float borderWidth) {
    return static_cast<int>(std::ceil(height / 2 + borderWidth / 2.0)) + 2;
}

bool Usable(const RectF& r) {
    return std::isfinite(r.X) && std::isfinite(r.Y) && std::isfinite(r.Width) && std::isfinite(r.Height) &&
           r.Height > 0 && r.Width >= 0 && std::fabs(r.X) < kFarthest && std::fabs(r.Y) < kFarthest &&
           r.Width < kFarthest && r.Height < 4096;
}

// False when the box around a shape misses the clip.
bool Meets(const RectF& r, double width, int margin, const Rect& clip) {
    return r.X - margin < static_cast<double>(clip.X) + clip.Width && r.X + width + margin > clip.X &&
           r.Y - margin < static_cast<double>(clip.Y) + clip.Height && r.Y + r.Height + margin > clip.Y;
}

}  // namespace

std::size_t ShapeSprites::KeyHash::operator()(const Key& key) const {
    std::uint64_t h = static_cast<std::uint64_t>(key.kind);
    const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x100000001B3ull + (h >> 29); };
    mix(key.fill);
    mix(key.border);
    mix(std::bit_cast<std::uint32_t>(key.borderWidth));
    mix(static_cast<std::uint64_t>(key.width));
    mix(static_cast<std::uint64_t>(key.height));
    mix(static_cast<std::uint64_t>(key.phaseX) << 8 | static_cast<std::uint64_t>(key.phaseY));
    return static_cast<std::size_t>(h);
}

void ShapeSprites::MakeRoom() {
    if (m_pieces.size() + 3 > kMaxPieces) m_pieces.clear();
}

const Layer& ShapeSprites::Piece(const Key& key) {
    const auto found = m_pieces.find(key);
    if (found != m_pieces.end()) return found->second;
    Layer& layer = m_pieces[key];
    const int margin = Margin(key.borderWidth);
    const REAL height = FromSteps(key.height);
    const RectF at(static_cast<REAL>(margin) + FromSteps(key.phaseX),
                   static_cast<REAL>(margin) + FromSteps(key.phaseY), FromSteps(key.width), height);
    const int w = margin * 2 + static_cast<int>(std::ceil(at.Width)) + 2;
    const int h = margin * 2 + static_cast<int>(std::ceil(height)) + 2;
    PaintLayer(layer, Rect(0, 0, w, h), w, h, [&](Graphics& g) {
        if (key.kind == Kind::kDisc)
            FillDisc(g, at, key.fill, key.border, key.borderWidth);
        else
            FillCapsule(g, at, key.fill, key.border, key.borderWidth);
    });
    return layer;
}

void ShapeSprites::BlendCapsule(GradeImage* target, const RectF& r, const RoundStyle& style,
                                const Rect& clip) {
    if (!Usable(r)) return;
    const int margin = Margin(style.borderWidth);
    const double width = std::max(r.Width, r.Height);
    if (!Meets(r, width, margin, clip)) return;
    MakeRoom();
    const std::int64_t heightSteps = std::llround(static_cast<double>(r.Height) * kSteps);
    const std::int64_t widthSteps = std::llround(width * kSteps);
    if (heightSteps <= 0) return;
    const std::int64_t leftSteps = std::llround(static_cast<double>(r.X) * kSteps);
    const Steps left = Split(leftSteps);
    const Steps right = Split(leftSteps + widthSteps);
    const Steps top = Split(std::llround(static_cast<double>(r.Y) * kSteps));
    const int dy = static_cast<int>(top.whole) - margin;

    // Every edge of the left end lies left of the column split, every edge of the right end at or right of
    // it; without such a column the bar is drawn whole.
    const double halfHeight = static_cast<double>(heightSteps) / (2.0 * kSteps);
    const double slack = style.borderWidth / 2.0 + kEndSlack;
    const double leftEdges = static_cast<double>(leftSteps) / kSteps + halfHeight + slack;
    const double rightEdges = static_cast<double>(leftSteps + widthSteps) / kSteps - halfHeight - slack;
    const auto split = static_cast<std::int64_t>(std::floor(leftEdges)) + 1;
    if (static_cast<double>(split) > rightEdges) {
        const Layer& whole = Piece({Kind::kWholeBar, style.fill, style.border, style.borderWidth, widthSteps,
                                    heightSteps, left.phase, top.phase});
        BlendLayerPart(whole, target, static_cast<int>(left.whole) - margin, dy, 0, whole.box.Width, clip);
        return;
    }

    const int reach = EndReach(static_cast<double>(heightSteps) / kSteps, style.borderWidth);
    const std::int64_t longWidth = 2 * reach + kMiddleRun;
    const Layer& leftPiece = Piece({Kind::kLongBar, style.fill, style.border, style.borderWidth,
                                    longWidth * kSteps, heightSteps, left.phase, top.phase});
    const Layer& rightPiece = Piece({Kind::kLongBar, style.fill, style.border, style.borderWidth,
                                     longWidth * kSteps, heightSteps, right.phase, top.phase});
    // In a long bar the left end's pixel is column margin, the right end's margin + longWidth.
    const std::int64_t leftOrigin = left.whole - margin;
    const std::int64_t rightOrigin = right.whole - margin - longWidth;
    const std::int64_t leftEnd = std::min(split, left.whole + reach);
    const std::int64_t rightStart = std::max(split, right.whole - reach);
    BlendLayerPart(leftPiece, target, static_cast<int>(leftOrigin), dy, 0,
                   static_cast<int>(leftEnd - leftOrigin), clip);
    BlendLayerPart(rightPiece, target, static_cast<int>(rightOrigin), dy,
                   static_cast<int>(rightStart - rightOrigin), rightPiece.box.Width, clip);

    // The middle, in runs of the long bar's straight columns, only where the clip lets it show.
    const std::int64_t from = std::max<std::int64_t>(leftEnd, std::max(0, clip.X));
    const std::int64_t to = std::min<std::int64_t>(
        rightStart, std::min<std::int64_t>(target->width, std::int64_t(clip.X) + clip.Width));
    const int runStart = margin + reach;
    for (std::int64_t x = from; x < to; x += kMiddleRun) {
        const int n = static_cast<int>(std::min<std::int64_t>(kMiddleRun, to - x));
        BlendLayerPart(leftPiece, target, static_cast<int>(x) - runStart, dy, runStart, runStart + n, clip);
    }
}

void ShapeSprites::BlendDisc(GradeImage* target, const RectF& r, const RoundStyle& style, const Rect& clip) {
    if (!Usable(r) || r.Width <= 0 || r.Width > 4096) return;
    const int margin = Margin(style.borderWidth);
    if (!Meets(r, r.Width, margin, clip)) return;
    MakeRoom();
    const Steps left = Split(std::llround(static_cast<double>(r.X) * kSteps));
    const Steps top = Split(std::llround(static_cast<double>(r.Y) * kSteps));
    const Layer& disc = Piece({Kind::kDisc, style.fill, style.border, style.borderWidth,
                               std::llround(static_cast<double>(r.Width) * kSteps),
                               std::llround(static_cast<double>(r.Height) * kSteps), left.phase, top.phase});
    BlendLayerPart(disc, target, static_cast<int>(left.whole) - margin, static_cast<int>(top.whole) - margin,
                   0, disc.box.Width, clip);
}

}  // namespace gradeview
