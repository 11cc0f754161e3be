// Internal to the vector drawing layer: the cairo context for one drawing call of a Graphics. It resolves the
// target as it is at the call (a DC's selected surface, origin and clip, or a Bitmap), applies the DC's clip
// and the Graphics' clip, and on destruction hands the pixels back: 32-bit DC surfaces and bitmaps are drawn
// in place; other depths go through an opaque scratch surface that is copied back inside the clip only.
// Bottom-up memory is drawn through a flipped base transform. One thread at a time.
#pragma once

#include <memory>
#include <vector>

#include <cairo.h>

#include "platform/base/WinTypes.h"
#include "platform/gdi/Surface.h"
#include "platform/gdiplus/Brush.h"

namespace gdi {
class DcObject;
}

namespace Gdiplus {
class Graphics;
}

namespace Gdiplus::detail {

class Canvas {
public:
    explicit Canvas(const Graphics& graphics);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // False when there is nothing to draw on (no surface, or everything clipped away).
    bool Ready() const { return m_cr != nullptr; }
    cairo_t* Cr() const { return m_cr; }
    // Sets the transform from world coordinates to the memory: the base mapping, the half-pixel shift that
    // puts pixel centres on integer coordinates (shapes only, per the pixel offset mode), and the world
    // transform.
    void UseWorld(bool shape);
    // Anti-aliasing for shapes per the smoothing mode, and the compositing operator.
    void UseShapeQuality();

private:
    bool OpenDc();
    bool OpenImage();
    void ApplyGraphicsClip();
    // The base mapping for shapes sampled at pixel centres (see UseWorld).
    cairo_matrix_t ShapeBase() const;

    const Graphics& m_graphics;
    std::shared_ptr<gdi::DcObject> m_dc;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    cairo_matrix_t m_base;   // picture coordinates of the target to its memory
    bool m_flipped = false;  // bottom-up memory
    POINT m_pageOffset{};    // page coordinates to picture coordinates
    // Scratch copy for depths other than 32 bits.
    gdi::PixelView m_view;
    bool m_scratch = false;
    RECT m_work{};
    std::vector<RECT> m_storeRects;
};

// A new pattern for the brush (the caller destroys it).
cairo_pattern_t* CreatePattern(const Brush& brush);

}  // namespace Gdiplus::detail
