// Pictures for the vector drawing layer: Image is what DrawImage takes and Bitmap the one kind of it, pixels
// in memory as cairo keeps them (32-bit premultiplied ARGB, or 32-bit opaque RGB for the RGB formats). A
// bitmap is made empty of a size or loaded from a picture file (BMP, GIF, JPEG, PNG, TGA; the first frame);
// GetPixel, SetPixel and LockBits speak straight (not premultiplied) ARGB unless the premultiplied format is
// asked for. One thread at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/gdiplus/Color.h"
#include "platform/gdiplus/GdiplusTypes.h"

typedef struct _cairo_surface cairo_surface_t;

namespace Gdiplus {

struct BitmapData {
    UINT Width = 0;
    UINT Height = 0;
    INT Stride = 0;
    ::Gdiplus::PixelFormat PixelFormat = PixelFormatUndefined;
    void* Scan0 = nullptr;
    UINT_PTR Reserved = 0;
};

class Image {
public:
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // A bitmap of the picture file, or one whose status says why not; the caller deletes it.
    static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);

    UINT GetWidth() const { return static_cast<UINT>(m_width); }
    UINT GetHeight() const { return static_cast<UINT>(m_height); }
    PixelFormat GetPixelFormat() const { return m_format; }
    Status GetLastStatus() const {
        const Status s = m_lastStatus;
        m_lastStatus = m_status;
        return s;
    }

    // For the renderer: the pixels, null when the image failed to load.
    cairo_surface_t* Surface() const { return m_surface; }

protected:
    Image() = default;
    Status SetStatus(Status s) const {
        if (s != Ok) m_lastStatus = s;
        return s;
    }
    // Takes over a surface (may be null with a failure status).
    void Adopt(cairo_surface_t* surface, PixelFormat format, Status status);

    cairo_surface_t* m_surface = nullptr;
    int m_width = 0;
    int m_height = 0;
    PixelFormat m_format = PixelFormatUndefined;
    Status m_status = Ok;
    mutable Status m_lastStatus = Ok;
};

class Bitmap : public Image {
public:
    // Transparent black for the ARGB formats, black for the RGB ones. Only the 32-bit formats and 24-bit RGB
    // are accepted.
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
    explicit Bitmap(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    ~Bitmap() override;

    static Bitmap* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    // A picture file's bytes in memory (resources); the caller deletes the result.
    static Bitmap* FromMemory(const BYTE* data, std::size_t size);

    Status GetPixel(INT x, INT y, Color* color) const;
    Status SetPixel(INT x, INT y, const Color& color);
    // One lock at a time. The rectangle must lie inside the bitmap (null means all of it); the format may be
    // 32bppARGB, 32bppPARGB, 32bppRGB or 24bppRGB. With ImageLockModeUserInputBuf the caller's Scan0 and
    // Stride are used. Written pixels are taken back by UnlockBits when the lock asked for writing.
    Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data);
    Status UnlockBits(BitmapData* data);

private:
    Bitmap() = default;

    struct Lock;
    std::unique_ptr<Lock> m_lock;
};

}  // namespace Gdiplus
