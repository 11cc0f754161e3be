// A picture decoded from memory for drawing on a DC: what the program's animated-picture control needs in
// place of the desktop's picture loader. The data may be any format the picture library reads (the first
// frame of a GIF); the size is reported in HIMETRIC units (0.01 mm) at the screen's 96 pixels per inch, and
// Render draws a part of the picture, given in those units, stretched into a rectangle of the DC, by the
// picture's own alpha. One thread at a time per picture.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"

using OLE_XSIZE_HIMETRIC = LONG;
using OLE_YSIZE_HIMETRIC = LONG;
using OLE_XPOS_HIMETRIC = LONG;
using OLE_YPOS_HIMETRIC = LONG;

class IPicture {
public:
    virtual ~IPicture() = default;
    virtual OLE_XSIZE_HIMETRIC GetWidth() const = 0;
    virtual OLE_YSIZE_HIMETRIC GetHeight() const = 0;
    // Draws the source part (x, y, cx, cy in HIMETRIC) into the destination rectangle (x, y, cx, cy in
    // logical units). As the desktop's pictures do, the source y counts up from the picture's bottom: the
    // whole picture upright is (0, height, width, -height). A positive source height (upside down) is
    // refused. FALSE when nothing could be drawn.
    virtual BOOL Render(HDC dc, int x, int y, int cx, int cy, OLE_XPOS_HIMETRIC srcX, OLE_YPOS_HIMETRIC srcY,
                        OLE_XSIZE_HIMETRIC srcCx, OLE_YSIZE_HIMETRIC srcCy) const = 0;
};

// Decodes size bytes at data; null when they hold no picture the library reads. The caller keeps the data.
std::unique_ptr<IPicture> OleLoadPicture(const void* data, std::size_t size);
