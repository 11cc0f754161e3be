// The scoring view's round shapes that move with every record (the notes passing in the game view, the
// stretch being sung, the ball), blended over the picture from pieces drawn once instead of being drawn
// with the vector drawing layer on every frame. Called from the frame tick's thread only.
//
// Positions and sizes are taken to an eighth of a pixel, and a piece is drawn for each eighth it is wanted
// at, across and down. A bar is put together from its left end, a run of its straight middle and its right
// end, all taken from one long bar drawn at the phase: every column of a bar holds the edges of one end at
// most, and a column's ink depends on the edges crossing it alone, so the parts meet as the whole bar would
// be drawn. A bar too short to part between its ends, and a disc, are drawn whole for their size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "interfaces/IGradeModule.h"
#include "modules/GradeView/PictureLayer.h"
#include "platform/gdiplus/Gdiplus.h"

namespace gradeview {

// The colours (ARGB) and the outline's width of a shape; a transparent border draws no outline.
struct RoundStyle {
    std::uint32_t fill = 0;
    std::uint32_t border = 0;
    float borderWidth = 0;
};

class ShapeSprites {
public:
    // The steps a pixel is parted into for positions and sizes.
    static constexpr int kSteps = 8;
    // The pieces kept at most; past it they are all drawn again as wanted.
    static constexpr std::size_t kMaxPieces = 1024;

    // FillCapsule's bar over r, blended over a bottom-up 24-bit picture and cut to clip (top-down picture
    // coordinates).
    void BlendCapsule(GradeImage* target, const Gdiplus::RectF& r, const RoundStyle& style,
                      const Gdiplus::Rect& clip);
    // FillDisc's ellipse in r, the same way.
    void BlendDisc(GradeImage* target, const Gdiplus::RectF& r, const RoundStyle& style,
                   const Gdiplus::Rect& clip);

    std::size_t PieceCount() const { return m_pieces.size(); }

private:
    enum class Kind : std::uint8_t { kLongBar, kWholeBar, kDisc };
    struct Key {
        Kind kind;
        std::uint32_t fill;
        std::uint32_t border;
        float borderWidth;
        std::int64_t width;   // in steps; the long bar's is its own
        std::int64_t height;  // in steps
        int phaseX;
        int phaseY;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };

    // The piece kept under key, drawn first when there is none.
    const Layer& Piece(const Key& key);
    // Room for the pieces one blend may add.
    void MakeRoom();

    std::unordered_map<Key, Layer, KeyHash> m_pieces;
};

}  // namespace gradeview
