// CEnBitmap: a screen-compatible bitmap made from a picture file or a memory buffer. Pictures are decoded by
// the picture library (format found from the content: BMP, GIF, JPEG, PNG, TGA) and composed by their alpha
// over a background colour. UI thread.
#pragma once

#include <memory>

#include "platform/base/WinTypes.h"
#include "platform/image/Picture.h"
#include "platform/mfc/CGdiObject.h"

// AttachImage's background value that leaves the new bitmap unfilled (black) under the picture.
constexpr COLORREF ENBITMAP_NO_BACKGROUND = 0xFFFFFFFF;

class CEnBitmap : public CBitmap {
public:
    CEnBitmap() = default;
    ~CEnBitmap() override = default;

    // FALSE, keeping the bitmap, when one is already attached; FALSE when the file cannot be decoded.
    BOOL LoadImage(const wchar_t* path, COLORREF background);
    // Replaces the bitmap with the picture composed over black.
    BOOL ReloadImage(const wchar_t* path);
    // FALSE when a bitmap is attached or there is no picture.
    BOOL AttachImage(const image::Picture* picture, COLORREF background);
    // A new decoded picture from memory (format found from the data); FALSE when the data is no picture.
    static BOOL CreateImageFromBuffer(const BYTE* data, int size, std::unique_ptr<image::Picture>& out);
};
