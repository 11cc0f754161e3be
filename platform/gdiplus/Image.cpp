/*
 * Stores pictures as cairo image surfaces of four bytes per pixel with premultiplied colour, and
 * converts to and from straight alpha where callers touch pixels. Files and memory blocks are
 * decoded, turned into a surface by FromPicture and handed to Adopt, which sets surface, size,
 * format and status together; a failed load leaves an object without a surface. LockBits gives out
 * a separate buffer instead of the surface's memory, so changes reach the picture only in
 * UnlockBits. Direct access to surface memory follows cairo's order: flush first, mark dirty after
 * writing.
 */
#include "platform/gdiplus/Image.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "platform/base/TextConv.h"
#include "platform/image/ImageLoader.h"

namespace Gdiplus {

// What UnlockBits needs to know about the lock in progress. data.Scan0 points either into buffer
// or at the caller's memory, so the object has to live until the unlock.
struct Bitmap::Lock {
    Rect rect;
    UINT flags = 0;
    PixelFormat format = PixelFormatUndefined;
    std::vector<BYTE> buffer;  // unless the caller gave one
    BitmapData data;
};

namespace {

struct Loaded {
    cairo_surface_t* surface = nullptr;
    PixelFormat format = PixelFormatUndefined;
    Status status = Ok;
};

// Adding 127 rounds to the nearest value: 200 at alpha 128 is 25727 / 255, stored as 100.
BYTE Premultiply(BYTE c, BYTE a) {
    return static_cast<BYTE>((c * a + 127) / 255);
}
// The way back is not exact: 100 at alpha 128 gives 25564 / 128 = 199, where the colour began as
// 200. Alpha 0 has lost its colour and returns 0, which also avoids a division by zero; the
// minimum caps bytes larger than their alpha.
BYTE Unpremultiply(BYTE c, BYTE a) {
    return a == 0 ? 0 : static_cast<BYTE>(std::min(255, (c * 255 + a / 2) / a));
}

Status StatusOf(const image::ImageStatus& s) {
    switch (s.error) {
        case image::ImageError::None:
            return Ok;
        case image::ImageError::OpenFailed:
            return FileNotFound;
        case image::ImageError::UnknownFormat:
        case image::ImageError::Unsupported:
            return UnknownImageFormat;
        case image::ImageError::TooLarge:
            return OutOfMemory;
        case image::ImageError::InvalidArgument:
            return InvalidParameter;
        default:
            return GenericError;
    }
}

// On success the surface in the result belongs to the caller, who passes it on to Adopt; on
// failure it stays null.
Loaded FromPicture(const image::ImageStatus& status, const image::Picture& picture) {
    Loaded out;
    out.status = StatusOf(status);
    if (out.status != Ok) return out;
    if (picture.Empty()) {
        out.status = UnknownImageFormat;
        return out;
    }
    const bool alpha = picture.hasAlpha;
    out.format = alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
    cairo_surface_t* surface = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                                          picture.width, picture.height);
    // Cairo reports failure through the status of the returned surface rather than a null pointer,
    // and that object is released too.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        out.status = OutOfMemory;
        return out;
    }
    cairo_surface_flush(surface);
    BYTE* dst = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const std::vector<std::uint8_t>& src = picture.frames[0].pixels;
    for (int y = 0; y < picture.height; ++y) {
        // Source rows are packed at width * 4 bytes, while the surface has its own stride, so the
        // two row starts are worked out separately.
        const BYTE* s = src.data() + static_cast<std::size_t>(y) * picture.width * 4;
        BYTE* d = dst + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < picture.width; ++x, s += 4, d += 4) {
            const BYTE a = alpha ? s[3] : 255;
            // Colour bytes go in as blue, green, red, alpha, which matches cairo's native-endian
            // 32-bit pixels on a little-endian machine. For pictures without alpha, a is 255 and
            // the colours are stored unchanged.
            d[0] = Premultiply(s[0], a);
            d[1] = Premultiply(s[1], a);
            d[2] = Premultiply(s[2], a);
            d[3] = a;
        }
    }
    cairo_surface_mark_dirty(surface);
    out.surface = surface;
    return out;
}

Loaded LoadFile(const WCHAR* filename) {
    if (filename == nullptr) return Loaded{nullptr, PixelFormatUndefined, InvalidParameter};
    image::Picture picture;
    image::LoadOptions options;
    // FromPicture uses frame 0 and no other, so later frames of an animation are not needed.
    options.firstFrameOnly = true;
    const image::ImageStatus status = image::Load(text::WideToUtf8(filename), picture, options);
    return FromPicture(status, picture);
}

bool IsArgbSurface(cairo_surface_t* s) {
    return cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
}

}  // namespace

Image::~Image() {
    if (m_surface != nullptr) cairo_surface_destroy(m_surface);
}

// Takes over the caller's reference without adding one. The old surface is released first, so the
// surface already held must not be passed in again.
void Image::Adopt(cairo_surface_t* surface, PixelFormat format, Status status) {
    if (m_surface != nullptr) cairo_surface_destroy(m_surface);
    m_surface = surface;
    m_width = surface != nullptr ? cairo_image_surface_get_width(surface) : 0;
    m_height = surface != nullptr ? cairo_image_surface_get_height(surface) : 0;
    m_format = format;
    m_status = m_lastStatus = status;
}

Image* Image::FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement) {
    return Bitmap::FromFile(filename, useEmbeddedColorManagement);
}

Bitmap::Bitmap(INT width, INT height, PixelFormat format) {
    // Checked before cairo is asked: 32767 passes, 32768 does not.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) {
        Adopt(nullptr, format, InvalidParameter);
        return;
    }
    cairo_format_t cf = CAIRO_FORMAT_INVALID;
    switch (format) {
        // Straight and premultiplied ARGB share the same premultiplied storage; the difference is
        // only in m_format. Likewise 24-bit bitmaps take four bytes per pixel in memory.
        case PixelFormat32bppARGB:
        case PixelFormat32bppPARGB:
            cf = CAIRO_FORMAT_ARGB32;
            break;
        case PixelFormat32bppRGB:
        case PixelFormat24bppRGB:
            cf = CAIRO_FORMAT_RGB24;
            break;
        default:
            Adopt(nullptr, format, InvalidParameter);
            return;
    }
    // Cairo clears a new image surface, so an ARGB bitmap starts fully transparent.
    cairo_surface_t* surface = cairo_image_surface_create(cf, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        Adopt(nullptr, format, OutOfMemory);
        return;
    }
    Adopt(surface, format, Ok);
}

Bitmap::Bitmap(const WCHAR* filename, BOOL) {
    const Loaded loaded = LoadFile(filename);
    Adopt(loaded.surface, loaded.format, loaded.status);
}

Bitmap::~Bitmap() = default;

// Gives back an object even when loading fails, with the reason in its status; the caller deletes
// it in both cases.
Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement) {
    return new Bitmap(filename, useEmbeddedColorManagement);
}

Bitmap* Bitmap::FromMemory(const BYTE* data, std::size_t size) {
    auto* bitmap = new Bitmap();
    if (data == nullptr || size == 0) {
        bitmap->Adopt(nullptr, PixelFormatUndefined, InvalidParameter);
        return bitmap;
    }
    image::Picture picture;
    image::LoadOptions options;
    options.firstFrameOnly = true;
    const image::ImageStatus status = image::LoadFromMemory(data, size, picture, options);
    const Loaded loaded = FromPicture(status, picture);
    bitmap->Adopt(loaded.surface, loaded.format, loaded.status);
    return bitmap;
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) const {
    if (color == nullptr || m_surface == nullptr) return SetStatus(InvalidParameter);
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return SetStatus(InvalidParameter);
    // Drawing still pending in cairo has to reach memory before the bytes are read.
    cairo_surface_flush(m_surface);
    const BYTE* p = cairo_image_surface_get_data(m_surface) +
                    static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(m_surface) + x * 4;
    // The fourth byte of an RGB24 pixel is undefined in cairo, so it is not read. With 255 in its
    // place Unpremultiply returns each colour byte unchanged.
    const BYTE a = IsArgbSurface(m_surface) ? p[3] : 255;
    *color = Color(a, Unpremultiply(p[2], a), Unpremultiply(p[1], a), Unpremultiply(p[0], a));
    return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color) {
    if (m_surface == nullptr || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return SetStatus(InvalidParameter);
    cairo_surface_flush(m_surface);
    BYTE* p = cairo_image_surface_get_data(m_surface) +
              static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(m_surface) + x * 4;
    // A surface without alpha drops the colour's alpha and stores its red, green and blue in full,
    // without blending.
    const BYTE a = IsArgbSurface(m_surface) ? color.GetA() : 255;
    p[0] = Premultiply(color.GetB(), a);
    p[1] = Premultiply(color.GetG(), a);
    p[2] = Premultiply(color.GetR(), a);
    p[3] = a;
    // Tells cairo that memory changed behind its back, limited to the one pixel.
    cairo_surface_mark_dirty_rectangle(m_surface, x, y, 1, 1);
    return Ok;
}

Status Bitmap::LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data) {
    if (data == nullptr || m_surface == nullptr) return SetStatus(InvalidParameter);
    // One lock at a time, even for rectangles that do not overlap.
    if (m_lock) return SetStatus(WrongState);
    const Rect r = rect != nullptr ? *rect : Rect(0, 0, m_width, m_height);
    // A rectangle reaching outside the bitmap is refused, not clipped.
    if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 || r.GetRight() > m_width ||
        r.GetBottom() > m_height)
        return SetStatus(InvalidParameter);
    int bytesPerPixel = 4;
    switch (format) {
        case PixelFormat32bppARGB:
        case PixelFormat32bppPARGB:
        case PixelFormat32bppRGB:
            break;
        case PixelFormat24bppRGB:
            bytesPerPixel = 3;
            break;
        default:
            return SetStatus(InvalidParameter);
    }
    auto lock = std::make_unique<Lock>();
    lock->rect = r;
    lock->flags = flags;
    lock->format = format;
    lock->data.Width = static_cast<UINT>(r.Width);
    lock->data.Height = static_cast<UINT>(r.Height);
    lock->data.PixelFormat = format;
    // Here data is input as well: the caller's Scan0 and Stride must describe room for all the
    // rows. Row offsets are signed, so a negative stride works when Scan0 points at the top row of
    // a bottom-up buffer.
    if ((flags & ImageLockModeUserInputBuf) != 0) {
        if (data->Scan0 == nullptr || data->Stride == 0) return SetStatus(InvalidParameter);
        lock->data.Scan0 = data->Scan0;
        lock->data.Stride = data->Stride;
    } else {
        // Rows are rounded up to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and get
        // a stride of 16.
        lock->data.Stride = (r.Width * bytesPerPixel + 3) & ~3;
        // With a write-only lock the buffer stays zero instead of showing the picture, and
        // UnlockBits writes back the whole rectangle, so the caller has to fill every pixel.
        lock->buffer.assign(static_cast<std::size_t>(lock->data.Stride) * static_cast<std::size_t>(r.Height),
                            0);
        lock->data.Scan0 = lock->buffer.data();
    }
    // Only a lock with the write flag and without the read flag skips the copy; flags naming
    // neither count as reading.
    if ((flags & ImageLockModeRead) != 0 || (flags & ImageLockModeWrite) == 0) {
        cairo_surface_flush(m_surface);
        const BYTE* base = cairo_image_surface_get_data(m_surface);
        const int stride = cairo_image_surface_get_stride(m_surface);
        const bool argb = IsArgbSurface(m_surface);
        for (int y = 0; y < r.Height; ++y) {
            const BYTE* s = base + static_cast<std::ptrdiff_t>(r.Y + y) * stride + r.X * 4;
            BYTE* d =
                static_cast<BYTE*>(lock->data.Scan0) + static_cast<std::ptrdiff_t>(y) * lock->data.Stride;
            for (int x = 0; x < r.Width; ++x, s += 4, d += bytesPerPixel) {
                const BYTE a = argb ? s[3] : 255;
                // Premultiplied output matches the storage, so the colours are copied without the
                // rounding loss of a conversion.
                if (format == PixelFormat32bppPARGB) {
                    std::memcpy(d, s, 3);
                    d[3] = a;
                } else {
                    d[0] = Unpremultiply(s[0], a);
                    d[1] = Unpremultiply(s[1], a);
                    d[2] = Unpremultiply(s[2], a);
                    if (bytesPerPixel == 4) d[3] = format == PixelFormat32bppARGB ? a : 255;
                }
            }
        }
    }
    *data = lock->data;
    // Moving the pointer leaves the buffer where it is, so the Scan0 just handed out stays valid.
    // Every earlier return leaves the bitmap unlocked.
    m_lock = std::move(lock);
    return Ok;
}

Status Bitmap::UnlockBits(BitmapData* data) {
    if (!m_lock) return SetStatus(WrongState);
    // data serves only as a check that the right lock is being ended; pixels are read through the
    // stored copy. On a mismatch the lock stays in place.
    if (data != nullptr && data->Scan0 != m_lock->data.Scan0) return SetStatus(InvalidParameter);
    const Lock& lock = *m_lock;
    // Without the write flag, changes made in the buffer are dropped.
    if ((lock.flags & ImageLockModeWrite) != 0) {
        cairo_surface_flush(m_surface);
        BYTE* base = cairo_image_surface_get_data(m_surface);
        const int stride = cairo_image_surface_get_stride(m_surface);
        const bool argb = IsArgbSurface(m_surface);
        const int bytesPerPixel = lock.format == PixelFormat24bppRGB ? 3 : 4;
        const Rect& r = lock.rect;
        for (int y = 0; y < r.Height; ++y) {
            const BYTE* s =
                static_cast<const BYTE*>(lock.data.Scan0) + static_cast<std::ptrdiff_t>(y) * lock.data.Stride;
            BYTE* d = base + static_cast<std::ptrdiff_t>(r.Y + y) * stride + r.X * 4;
            for (int x = 0; x < r.Width; ++x, s += bytesPerPixel, d += 4) {
                BYTE a = 255;
                // Alpha counts only when both the surface and the buffer have it. The format test
                // also keeps s[3] from being read in 24-bit rows, where it would belong to the
                // next pixel or lie past the end.
                if (argb && (lock.format == PixelFormat32bppARGB || lock.format == PixelFormat32bppPARGB))
                    a = s[3];
                if (lock.format == PixelFormat32bppPARGB) {
                    // A premultiplied colour may not exceed its alpha, so larger input is cut: 200
                    // at alpha 128 is stored as 128.
                    d[0] = std::min(s[0], a);
                    d[1] = std::min(s[1], a);
                    d[2] = std::min(s[2], a);
                } else {
                    d[0] = Premultiply(s[0], a);
                    d[1] = Premultiply(s[1], a);
                    d[2] = Premultiply(s[2], a);
                }
                d[3] = a;
            }
        }
        cairo_surface_mark_dirty(m_surface);
    }
    // Frees the buffer, so a Scan0 that came from LockBits is dead from here on; memory supplied
    // by the caller is untouched.
    m_lock.reset();
    return Ok;
}

}  // namespace Gdiplus
