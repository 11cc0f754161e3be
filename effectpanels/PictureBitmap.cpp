/*
 * Decodes the first frame of a picture file and copies it into a new 32-bit DIB section.
 */
#include "effectpanels/PictureBitmap.h"

#include <cstddef>
#include <cstring>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Objects.h"
#include "platform/image/ImageLoader.h"

HBITMAP LoadPictureBitmap(const CString& path) {
    image::Picture decoded;
    image::LoadOptions options;
    options.firstFrameOnly = true;
    if (!image::Load(path.ToUtf8(), decoded, options) || decoded.frames.empty() || decoded.width <= 0 ||
        decoded.height <= 0)
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = decoded.width;
    // The negative height puts row 0 at the top, so the frame is copied in one block without
    // turning its rows.
    info.bmiHeader.biHeight = -decoded.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* raw = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
    if (bitmap == nullptr || raw == nullptr) {
        if (bitmap != nullptr) DeleteObject(bitmap);
        return nullptr;
    }
    // At four bytes a pixel rows need no padding: 10 x 5 pixels are 200 bytes.
    std::memcpy(raw, decoded.frames.front().pixels.data(), std::size_t(decoded.width) * decoded.height * 4);
    return bitmap;
}
