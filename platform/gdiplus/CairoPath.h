// Internal to the vector drawing layer: hands paths and rectangles to a cairo context. Any thread (one
// context per thread).
#pragma once

#include <cairo.h>

#include "platform/gdiplus/GraphicsPath.h"
#include "platform/gdiplus/Pen.h"

namespace Gdiplus::detail {

// Appends the path's figures to the context's current path.
void AppendPath(cairo_t* cr, const GraphicsPath& path);
// Line width, join, miter limit and caps of the pen (the paint is set separately).
void ApplyPenShape(cairo_t* cr, const Pen& pen);

}  // namespace Gdiplus::detail
