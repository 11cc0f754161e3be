// A drawing kept on a transparent layer and blended over 24-bit bottom-up video pictures: the grade view
// draws what a call shows once with the vector drawing layer and blends the kept layer on the calls that
// show the same. Called from the frame tick's thread only.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "interfaces/IGradeModule.h"
#include "platform/gdiplus/Gdiplus.h"

namespace gradeview {

// A drawing kept on a transparent layer, covering box (top-down picture coordinates, inside the picture),
// rows top-down. It is kept in the frame's own byte order so that a blend is one plain loop over bytes: the
// premultiplied blue, green and red, and for each of them the share of the picture kept under it (255 less
// the alpha). Each row also keeps the columns between which it has any ink. Empty when nothing was drawn.
struct Layer {
    Gdiplus::Rect box;
    std::vector<std::uint8_t> colour;
    std::vector<std::uint8_t> keep;
    std::vector<std::pair<int, int>> inked;  // per row, from and to (exclusive), counted in the box
};

// Takes the premultiplied pixels of a drawn w x h bitmap into the layer, whose box is already set.
void TakeLayerPixels(Layer& layer, Gdiplus::Bitmap& bitmap, int w, int h);

// Draws into a transparent layer over box, cut to a width x height picture, in picture coordinates.
template <typename Draw>
void PaintLayer(Layer& layer, const Gdiplus::Rect& box, int width, int height, Draw&& draw) {
    layer.colour.clear();
    layer.keep.clear();
    layer.inked.clear();
    const int left = std::max(0, box.X);
    const int top = std::max(0, box.Y);
    const int right = std::min(width, box.X + box.Width);
    const int bottom = std::min(height, box.Y + box.Height);
    layer.box = Gdiplus::Rect(left, top, std::max(0, right - left), std::max(0, bottom - top));
    if (left >= right || top >= bottom) return;
    const int w = right - left;
    const int h = bottom - top;
    Gdiplus::Bitmap bitmap(w, h, Gdiplus::PixelFormat32bppPARGB);
    {
        Gdiplus::Graphics g(&bitmap);
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        g.TranslateTransform(static_cast<Gdiplus::REAL>(-left), static_cast<Gdiplus::REAL>(-top));
        draw(g);
    }
    TakeLayerPixels(layer, bitmap, w, h);
}

// d = colour + d x keep / 255 over n bytes, the division rounded as the drawing layer rounds it; at most
// widest bytes at a time (64, 32, 16 or 1), and never wider than the processor has.
void BlendBytes(std::uint8_t* d, const std::uint8_t* colour, const std::uint8_t* keep, std::size_t n,
                int widest = 64);

// Blends the layer's columns from (inclusive) to (exclusive), in picture x, over a bottom-up 24-bit picture
// of the size the layer was drawn for. The picture under a pixel is scaled by its kept share rounded as the
// drawing layer rounds its blends; a share of 255 leaves it exactly as it was.
void BlendLayer(const Layer& layer, GradeImage* target, int from = INT_MIN, int to = INT_MAX);

// Blends the layer's columns first to last (exclusive, counted in its box) moved right by dx and down by dy,
// over a bottom-up 24-bit picture of any size, cut to clip (top-down picture coordinates) and the picture.
void BlendLayerPart(const Layer& layer, GradeImage* target, int dx, int dy, int first, int last,
                    const Gdiplus::Rect& clip);

}  // namespace gradeview
