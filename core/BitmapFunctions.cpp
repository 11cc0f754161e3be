#include "core/BitmapFunctions.h"

#include <cstdint>
#include <cstring>
#include <cwctype>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Scaler.h"
#include "platform/gdi/Surface.h"
#include "platform/sys/ResourceRegistry.h"

namespace {

// A packed picture as the scaler's view: rows from the top, walking down through bottom-up memory.
gdi::PixelView PackedView(const BYTE* pixels, int width, int height) {
    gdi::PixelView v;
    const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(width) * 3;
    v.top = const_cast<BYTE*>(pixels) + rowBytes * (height - 1);
    v.pitch = -rowBytes;
    v.width = width;
    v.height = height;
    v.bpp = 24;
    return v;
}

bool ValidPicture(const BYTE* pixels, int width, int height) {
    return pixels != nullptr && width > 0 && height > 0;
}

// Scales the source rectangle (picture coordinates) over the target rectangle of a packed target.
void ScaleInto(BYTE* out, int targetWidth, int targetHeight, const CRect& dst, const BYTE* src, int srcWidth,
               int srcHeight, const CRect& from) {
    if (dst.Width() <= 0 || dst.Height() <= 0 || from.Width() <= 0 || from.Height() <= 0) return;
    gdi::SmoothScale job;
    job.src = PackedView(src, srcWidth, srcHeight);
    job.srcX = from.left;
    job.srcY = from.top;
    job.srcW = from.Width();
    job.srcH = from.Height();
    job.dst = PackedView(out, targetWidth, targetHeight);
    job.dstX = dst.left;
    job.dstY = dst.top;
    job.dstW = dst.Width();
    job.dstH = dst.Height();
    gdi::ScaleSmooth(job);
}

// Fills a packed target with a brush through the drawing layer, so that every brush kind paints as it does on
// a device context.
void FillPacked(BYTE* out, int width, int height, HBRUSH brush) {
    if (brush == nullptr) return;
    auto surface = gdi::Surface::Wrap(out, width, height, 24, width * 3, false);
    if (!surface) return;
    HBITMAP bitmap = gdi::BitmapFromSurface(surface, true);
    HDC dc = CreateCompatibleDC(nullptr);
    if (bitmap != nullptr && dc != nullptr) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        const RECT all{0, 0, width, height};
        FillRect(dc, &all, brush);
        SelectObject(dc, old);
    }
    if (dc != nullptr) DeleteDC(dc);
    if (bitmap != nullptr) DeleteObject(bitmap);
}

struct HandCursorStandIn {
    int unused = 0;
};
HandCursorStandIn g_handCursorObject;
HCURSOR g_handCursor = nullptr;

}  // namespace

void StretchDib(BYTE* out, int targetWidth, int targetHeight, const BYTE* src, int srcWidth, int srcHeight) {
    if (!ValidPicture(out, targetWidth, targetHeight) || !ValidPicture(src, srcWidth, srcHeight)) return;
    (void)gdi::ScalePackedBgr24(src, srcWidth, srcHeight, out, targetWidth, targetHeight,
                                gdi::PackedScale::Smooth);
}

CRect GetDibFitRect(int targetWidth, int targetHeight, int srcWidth, int srcHeight) {
    if (targetWidth <= 0 || targetHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) return CRect(0, 0, 0, 0);
    std::int64_t w, h;
    if (static_cast<double>(targetWidth) / targetHeight < static_cast<double>(srcWidth) / srcHeight) {
        w = targetWidth;
        h = static_cast<std::int64_t>(targetWidth) * srcHeight / srcWidth;
    } else {
        h = targetHeight;
        w = static_cast<std::int64_t>(targetHeight) * srcWidth / srcHeight;
    }
    const int left = static_cast<int>((targetWidth - w) / 2), top = static_cast<int>((targetHeight - h) / 2);
    return CRect(left, top, left + static_cast<int>(w), top + static_cast<int>(h));
}

void StretchDibFit(HBRUSH background, BYTE* out, int targetWidth, int targetHeight, const BYTE* src,
                   int srcWidth, int srcHeight) {
    if (!ValidPicture(out, targetWidth, targetHeight)) return;
    FillPacked(out, targetWidth, targetHeight, background);
    if (!ValidPicture(src, srcWidth, srcHeight)) return;
    ScaleInto(out, targetWidth, targetHeight, GetDibFitRect(targetWidth, targetHeight, srcWidth, srcHeight),
              src, srcWidth, srcHeight, CRect(0, 0, srcWidth, srcHeight));
}

CRect GetCrop43Rect(int srcWidth, int srcHeight) {
    if (srcWidth <= 0 || srcHeight <= 0) return CRect(0, 0, 0, 0);
    int cropW = srcWidth - srcWidth % 4;
    int cropH = cropW / 4 * 3;
    if (cropH > srcHeight) {
        cropH = srcHeight - srcHeight % 4;
        cropW = cropH / 3 * 4;
    }
    const int left = (srcWidth - cropW) / 2, top = (srcHeight - cropH) / 2;
    return CRect(left, top, left + cropW, top + cropH);
}

void StretchDibCrop43(BYTE* out, int targetWidth, int targetHeight, const BYTE* src, int srcWidth,
                      int srcHeight) {
    if (!ValidPicture(out, targetWidth, targetHeight) || !ValidPicture(src, srcWidth, srcHeight)) return;
    CRect crop = GetCrop43Rect(srcWidth, srcHeight);
    // A source too small for any 4:3 crop is stretched whole rather than leaving the target unwritten.
    if (crop.Width() <= 0 || crop.Height() <= 0) crop = CRect(0, 0, srcWidth, srcHeight);
    ScaleInto(out, targetWidth, targetHeight, CRect(0, 0, targetWidth, targetHeight), src, srcWidth,
              srcHeight, crop);
}

void FitRectInRect(CRect& rect, const CRect& box, BOOL force) {
    const int width = rect.Width(), height = rect.Height();
    const int boxWidth = box.Width(), boxHeight = box.Height();
    if (!force && height <= boxHeight && width <= boxWidth) {
        rect.OffsetRect((boxWidth - width) / 2, (boxHeight - height) / 2);
        return;
    }
    if (width == 0 || boxWidth == 0) return;  // no aspect ratio to keep
    const float ratio = static_cast<float>(height) / static_cast<float>(width);
    if (static_cast<float>(boxHeight) / static_cast<float>(boxWidth) < ratio) {
        const int w = static_cast<int>(static_cast<float>(boxHeight) / ratio);
        rect.top = 0;
        rect.bottom = boxHeight;
        rect.left = (boxWidth - w) / 2;
        rect.right = rect.left + w;
    } else {
        const int h = static_cast<int>(ratio * static_cast<float>(boxWidth));
        rect.left = 0;
        rect.right = boxWidth;
        rect.top = (boxHeight - h) / 2;
        rect.bottom = rect.top + h;
    }
}

int DibRowStride(int width, int bitsPerPixel) {
    return static_cast<int>((static_cast<std::int64_t>(width) * bitsPerPixel + 31) / 32 * 4);
}

void InitBitmapInfoHeader(BITMAPINFO* info, int width, int height, int bitsPerPixel) {
    if (info == nullptr) return;
    *info = BITMAPINFO{};
    BITMAPINFOHEADER& h = info->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bitsPerPixel);
    h.biCompression = BI_RGB;
    const std::int64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
    h.biSizeImage = static_cast<DWORD>(rows * DibRowStride(width, bitsPerPixel));
    h.biClrUsed = bitsPerPixel > 0 && bitsPerPixel <= 8 ? (1u << bitsPerPixel) : 0;
}

void RegisterBitmapResource(UINT id, const BYTE* packedDib, std::size_t size) {
    RegisterResource(kResourceBitmap, id, packedDib, size);
}

void UnregisterBitmapResource(UINT id) {
    UnregisterResource(kResourceBitmap, id);
}

std::size_t LoadBitmapResBits(UINT id, std::unique_ptr<BYTE[]>& pixels, int& width, int& height,
                              int& bitCount) {
    std::vector<BYTE> data;
    if (!LoadResourceData(kResourceBitmap, id, &data)) return 0;
    if (data.size() < sizeof(BITMAPINFOHEADER)) return 0;
    BITMAPINFOHEADER h;
    std::memcpy(&h, data.data(), sizeof(h));
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biBitCount == 0 ||
        h.biBitCount > 32 || (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS))
        return 0;
    // Rows follow the header, the masks of a bit-field DIB and the colour table.
    std::uint64_t colours = h.biClrUsed != 0 ? h.biClrUsed : (h.biBitCount <= 8 ? (1u << h.biBitCount) : 0);
    if (colours > 256) return 0;
    std::uint64_t offset = h.biSize + colours * 4 + (h.biCompression == BI_BITFIELDS ? 12 : 0);
    const std::uint64_t rows = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight;
    const std::uint64_t bytes = rows * static_cast<std::uint64_t>(DibRowStride(h.biWidth, h.biBitCount));
    if (offset > data.size() || bytes > data.size() - offset || bytes == 0) return 0;
    pixels.reset(new BYTE[bytes]);
    std::memcpy(pixels.get(), data.data() + offset, bytes);
    width = h.biWidth;
    height = h.biHeight;
    bitCount = h.biBitCount;
    return static_cast<std::size_t>(bytes);
}

int GetImageTypeByExt(const CString& fileName) {
    const int dot = fileName.ReverseFind(L'.');
    if (dot < 0) return IMAGE_TYPE_UNKNOWN;
    CString ext = fileName.Mid(dot + 1);
    ext.MakeLower();
    struct Entry {
        const wchar_t* ext;
        int type;
    };
    static const Entry kTypes[] = {{L"bmp", IMAGE_TYPE_BMP}, {L"jpg", IMAGE_TYPE_JPG},
                                   {L"jpe", IMAGE_TYPE_JPG}, {L"jfi", IMAGE_TYPE_JPG},
                                   {L"gif", IMAGE_TYPE_GIF}, {L"png", IMAGE_TYPE_PNG},
                                   {L"tga", IMAGE_TYPE_TGA}};
    for (const Entry& e : kTypes)
        if (ext.Compare(e.ext) == 0) return e.type;
    return IMAGE_TYPE_UNKNOWN;
}

BOOL LoadHandCursor() {
    g_handCursor = reinterpret_cast<HCURSOR>(&g_handCursorObject);
    return TRUE;
}

void FreeHandCursor() {
    g_handCursor = nullptr;
}

HCURSOR GetHandCursor() {
    return g_handCursor;
}
