// Picture helpers around the video pipeline and the dialogs: stretching the pipeline's 24-bit pictures
// between sizes (bottom-up rows packed at width x 3 bytes, for any width; every function here writes exactly
// width x height x 3 bytes of a target), fitting rectangles, bitmap headers, the pixels of the program's
// bitmap resources, image types by file name, and the hand cursor. The cursor is loaded and freed on the UI
// thread; every other function keeps no state and runs on any thread.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/base/CString.h"
#include "platform/base/GdiTypes.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

// Image type numbers (the picture library's numbering).
constexpr int IMAGE_TYPE_UNKNOWN = 0;
constexpr int IMAGE_TYPE_BMP = 1;
constexpr int IMAGE_TYPE_GIF = 2;
constexpr int IMAGE_TYPE_JPG = 3;
constexpr int IMAGE_TYPE_PNG = 4;
constexpr int IMAGE_TYPE_TGA = 7;

// Stretches a picture to the target size with the smooth (halftone) scaler. Nothing when a buffer is missing
// or a size is not positive.
void StretchDib(BYTE* out, int targetWidth, int targetHeight, const BYTE* src, int srcWidth, int srcHeight);

// Fills the target with the brush, then stretches the source into the largest centred rectangle of its aspect
// ratio.
void StretchDibFit(HBRUSH background, BYTE* out, int targetWidth, int targetHeight, const BYTE* src,
                   int srcWidth, int srcHeight);

// The rectangle StretchDibFit draws the source into.
CRect GetDibFitRect(int targetWidth, int targetHeight, int srcWidth, int srcHeight);

// Crops the centre of the source to 4:3 and stretches it over the whole target.
void StretchDibCrop43(BYTE* out, int targetWidth, int targetHeight, const BYTE* src, int srcWidth,
                      int srcHeight);

// The 4:3 crop of a source of this size, in picture coordinates (y from the top).
CRect GetCrop43Rect(int srcWidth, int srcHeight);

// Without force, a rectangle that fits the box is only centred by half the size difference; otherwise (or
// with force) it becomes the largest rectangle of its aspect ratio centred in the box, relative to the box's
// origin.
void FitRectInRect(CRect& rect, const CRect& box, BOOL force);

// Zeroes the header and its first colour entry and describes a DIB of this size (a negative height stays
// negative: a top-down DIB). The image size uses rows padded to 4 bytes.
void InitBitmapInfoHeader(BITMAPINFO* info, int width, int height, int bitsPerPixel);

// Row stride of a DIB: rows padded to a multiple of 4 bytes.
int DibRowStride(int width, int bitsPerPixel);

// The program's bitmap resources: packed DIBs (40-byte header, colour table, rows) by id, kept in the
// resource registry (platform/sys/ResourceRegistry.h) as type "BITMAP". The program registers them at
// start; tests register their own.
void RegisterBitmapResource(UINT id, const BYTE* packedDib, std::size_t size);
void UnregisterBitmapResource(UINT id);

// Copies the pixel rows of bitmap resource id into a new buffer. Returns their byte size (height x stride), 0
// when the resource is missing or malformed.
std::size_t LoadBitmapResBits(UINT id, std::unique_ptr<BYTE[]>& pixels, int& width, int& height,
                              int& bitCount);

// The image type of the text after the last dot, compared without case; 0 for anything else or no dot.
int GetImageTypeByExt(const CString& fileName);

// The process-wide hand cursor. Until the window system backs cursors, the handle is a stand-in that only
// says whether the cursor is loaded; the window system turns it into the real hand shape when it lands.
BOOL LoadHandCursor();
void FreeHandCursor();
HCURSOR GetHandCursor();
