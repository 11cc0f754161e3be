/*
 * Decodes picture bytes into one premultiplied pixel buffer and blends parts of it onto a device
 * context. OleLoadPicture does the decoding and premultiplying once and hands the buffer to a
 * MemoryPicture. Render turns the HIMETRIC source part back into pixels, copies the buffer into a
 * temporary bitmap and lets AlphaBlend do the stretching. The picture itself stays unchanged
 * between draws.
 */
#include "platform/gdiplus/OlePicture.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Objects.h"
#include "platform/image/ImageLoader.h"

namespace {

constexpr int kScreenDpi = 96;
constexpr LONG kHimetricPerInch = 2540;

// Adding half the divisor rounds to the nearest unit, and the 64-bit product avoids overflow: 100
// pixels give 254048 / 96 = 2646.
LONG PixelsToHimetric(int pixels) {
    return static_cast<LONG>((static_cast<std::int64_t>(pixels) * kHimetricPerInch + kScreenDpi / 2) /
                             kScreenDpi);
}

// Scales by the picture's own extent rather than by the dpi, so the full extent comes back as
// exactly the full pixel count. For 100 pixels (2646 units), 2646 gives 100 and 1323 gives 50.
int HimetricToPixels(LONG himetric, int pixels, LONG fullHimetric) {
    if (fullHimetric <= 0) return 0;
    return static_cast<int>((static_cast<std::int64_t>(himetric) * pixels + fullHimetric / 2) / fullHimetric);
}

class MemoryPicture final : public IPicture {
public:
    MemoryPicture(int width, int height, std::vector<std::uint8_t> premultiplied)
        : m_width(width), m_height(height), m_pixels(std::move(premultiplied)) {}

    OLE_XSIZE_HIMETRIC GetWidth() const override { return PixelsToHimetric(m_width); }
    OLE_YSIZE_HIMETRIC GetHeight() const override { return PixelsToHimetric(m_height); }

    BOOL Render(HDC dc, int x, int y, int cx, int cy, OLE_XPOS_HIMETRIC srcX, OLE_YPOS_HIMETRIC srcY,
                OLE_XSIZE_HIMETRIC srcCx, OLE_YSIZE_HIMETRIC srcCy) const override {
        if (dc == nullptr || cx <= 0 || cy <= 0 || srcCx <= 0 || srcCy >= 0) return FALSE;
        const LONG fullW = GetWidth(), fullH = GetHeight();
        const int left = HimetricToPixels(srcX, m_width, fullW);
        // Source y counts up from the bottom while the pixel rows run down, hence the subtraction.
        // In a picture 2646 units high, srcY 1323 with srcCy -1323 selects rows 50 to 99.
        const int top = HimetricToPixels(fullH - srcY, m_height, fullH);
        const int width = HimetricToPixels(srcCx, m_width, fullW);
        const int height = HimetricToPixels(-srcCy, m_height, fullH);
        if (left < 0 || top < 0 || width <= 0 || height <= 0 || left + width > m_width ||
            top + height > m_height)
            return FALSE;

        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = m_width;
        // A negative height makes the bitmap top-down, matching the row order of m_pixels, so one
        // memcpy is enough; 32-bit rows need no padding.
        info.bmiHeader.biHeight = -m_height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap == nullptr || bits == nullptr) {
            if (bitmap != nullptr) DeleteObject(bitmap);
            return FALSE;
        }
        std::memcpy(bits, m_pixels.data(), m_pixels.size());
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, bitmap);
        BLENDFUNCTION blend{};
        blend.BlendOp = AC_SRC_OVER;
        blend.SourceConstantAlpha = 255;
        blend.AlphaFormat = AC_SRC_ALPHA;
        const BOOL drawn = AlphaBlend(dc, x, y, cx, cy, source, left, top, width, height, blend);
        // The old bitmap goes back first, because GDI does not delete a bitmap that is still
        // selected into a DC.
        SelectObject(source, old);
        DeleteDC(source);
        DeleteObject(bitmap);
        return drawn;
    }

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;  // BGRA premultiplied, top-down
};

}  // namespace

std::unique_ptr<IPicture> OleLoadPicture(const void* data, std::size_t size) {
    if (data == nullptr || size == 0) return nullptr;
    image::LoadOptions options;
    options.firstFrameOnly = true;
    image::Picture picture;
    if (!image::LoadFromMemory(static_cast<const std::uint8_t*>(data), size, picture, options) ||
        picture.Empty())
        return nullptr;
    std::vector<std::uint8_t> pixels = picture.frames[0].pixels;
    // AlphaBlend with AC_SRC_ALPHA expects colours already multiplied by alpha. Adding 127 rounds
    // to nearest: 200 at alpha 128 becomes 25727 / 255 = 100. Opaque pixels would not change and
    // are skipped.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const unsigned a = pixels[i + 3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c)
            pixels[i + c] = static_cast<std::uint8_t>((pixels[i + c] * a + 127) / 255);
    }
    return std::make_unique<MemoryPicture>(picture.width, picture.height, std::move(pixels));
}
