// PNG reading and writing through libpng. libpng reports errors by longjmp: each setjmp lives in a small
// function that owns no object with a destructor, and everything it fills belongs to its caller, so a jump
// never skips a destructor.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>

#include "platform/image/CodecInternals.h"
#include "platform/image/ImageEncoder.h"

namespace image {

namespace {

// Error state shared by the libpng callbacks and the function that started the work. libpng keeps
// a pointer to it, so it must outlive the PngHandles it is given to.
struct PngMessage {
    char text[200] = {};
    bool truncated = false;
};

// Keeps the first message, which is closest to the cause. libpng requires an error handler not to
// return, hence the jump to the setjmp in ReadPng or WritePng.
void OnPngError(png_structp png, png_const_charp message) {
    auto* m = static_cast<PngMessage*>(png_get_error_ptr(png));
    if (m != nullptr && m->text[0] == '\0') std::snprintf(m->text, sizeof m->text, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// A read cursor over the caller's bytes, which are not copied. pos never passes size, so size -
// pos cannot wrap.
struct PngSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
    PngMessage* message;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding to pos, which could overflow: at pos 90 of 100,
    // a request for 12 fails because only 10 remain.
    if (length > src->size - src->pos) {
        // Set before png_error, which does not return; DecodePng uses it to tell short data from
        // corrupt data.
        src->message->truncated = true;
        png_error(png, "data ends inside the picture");
    }
    std::memcpy(out, src->data + src->pos, length);
    src->pos += length;
}

// Frees the read or write structures on every path.
class PngHandles {
public:
    // If the main structure cannot be created, m_info stays null too, so callers need to test only
    // info() to catch either failure.
    explicit PngHandles(bool write, PngMessage* message) : m_write(write) {
        m_png = write ? png_create_write_struct(PNG_LIBPNG_VER_STRING, message, OnPngError, OnPngWarning)
                      : png_create_read_struct(PNG_LIBPNG_VER_STRING, message, OnPngError, OnPngWarning);
        if (m_png != nullptr) m_info = png_create_info_struct(m_png);
    }
    ~PngHandles() {
        if (m_png == nullptr) return;
        if (m_write)
            png_destroy_write_struct(&m_png, m_info != nullptr ? &m_info : nullptr);
        else
            png_destroy_read_struct(&m_png, m_info != nullptr ? &m_info : nullptr, nullptr);
    }
    // A copy would destroy the same libpng structures twice.
    PngHandles(const PngHandles&) = delete;
    PngHandles& operator=(const PngHandles&) = delete;
    png_structp png() const { return m_png; }
    png_infop info() const { return m_info; }

private:
    bool m_write;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

// What ReadPng fills, kept in DecodePng's frame so that the status and the row table survive a
// jump and are released normally.
struct PngReadTarget {
    const LoadOptions* options;
    Picture* picture;
    ImageStatus status;
    std::vector<png_bytep> rows;
};

// False has two meanings: a failed t.status means one of the checks here refused the picture,
// while an ok status means libpng jumped and left its reason in PngMessage.
bool ReadPng(png_structp png, png_infop info, PngSource& source, PngReadTarget& t) {
    // Must precede the libpng calls below, since an error in them jumps back here.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &source, ReadFromMemory);
    // Caps the memory for a single chunk at 64 MiB.
    png_set_chunk_malloc_max(png, 64u << 20);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    t.status = detail::CheckDimensions(width, height, *t.options);
    if (!t.status.ok()) return false;
    // Deflate gives at most 1032 bytes for one: image data the whole file cannot hold is not allocated for.
    constexpr std::uint64_t kMostDeflateRatio = 1032;
    // A 10000 x 10000 picture with four 8-bit channels needs 400,000,000 bytes, so a file below
    // 387,597 bytes is refused.
    const std::uint64_t rawBits =
        static_cast<std::uint64_t>(width) * height * depth * png_get_channels(png, info);
    if (rawBits / 8 > static_cast<std::uint64_t>(source.size) * kMostDeflateRatio) {
        t.status =
            ImageStatus::Fail(ImageError::Truncated, "the data cannot fill a " + std::to_string(width) +
                                                         " x " + std::to_string(height) + " picture");
        return false;
    }

    Picture& p = *t.picture;
    p.width = static_cast<int>(width), p.height = static_cast<int>(height);
    // Read before the transformations are applied, while the info still describes the file: 4 for
    // a 4-bit palette picture, 32 for 8-bit RGBA.
    p.sourceBitsPerPixel = depth * png_get_channels(png, info);
    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp plte = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &plte, &count) != 0) {
            png_bytep alpha = nullptr;
            int alphaCount = 0;
            if (hasTrns) png_get_tRNS(png, info, &alpha, &alphaCount, nullptr);
            for (int i = 0; i < count; ++i) {
                // The alpha table may be shorter than the palette; the entries beyond it are
                // opaque.
                const std::uint32_t a = i < alphaCount ? alpha[i] : 255u;
                p.palette.push_back((a << 24) | (static_cast<std::uint32_t>(plte[i].red) << 16) |
                                    (static_cast<std::uint32_t>(plte[i].green) << 8) | plte[i].blue);
                // The first fully transparent entry becomes the transparent colour. Partly
                // transparent entries keep their alpha in the palette but are not chosen.
                if (a == 0 && !p.hasTransparentColor) {
                    p.hasTransparentColor = true;
                    p.transparentIndex = i;
                    p.transparentColor = detail::ColorRefFromArgb(p.palette.back());
                }
            }
        }
    } else if (hasTrns) {
        png_color_16p color = nullptr;
        png_get_tRNS(png, info, nullptr, nullptr, &color);
        if (color != nullptr) {
            // 16-bit samples keep their high byte, as png_set_strip_16 does to the pixels: 0x1234
            // becomes 0x12. For low-depth grey, the scale at depth 2 is 255 / 3 = 85, so value 2
            // becomes 170.
            const int shift = depth == 16 ? 8 : 0;
            // Grey values below 8 bits are scaled to the full byte range, as the expanded pixels will be.
            const unsigned scale = depth < 8 ? 255u / ((1u << depth) - 1u) : 1u;
            const unsigned r =
                colorType & PNG_COLOR_MASK_COLOR ? color->red >> shift : (color->gray >> shift) * scale;
            const unsigned g = colorType & PNG_COLOR_MASK_COLOR ? color->green >> shift : r;
            const unsigned b = colorType & PNG_COLOR_MASK_COLOR ? color->blue >> shift : r;
            p.hasTransparentColor = true;
            p.transparentColor = (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
        }
    }

    // The calls below only register steps that bring each colour type to four 8-bit channels in B,
    // G, R, A order; png_read_update_info then makes the info reflect them.
    if (depth == 16) png_set_strip_16(png);
    // Expansion turns palette indexes into colours, widens low-depth grey to 8 bits and turns
    // transparency data into an alpha channel.
    if (colorType == PNG_COLOR_TYPE_PALETTE || depth < 8 || hasTrns) png_set_expand(png);
    if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    // Adds an opaque fourth byte only where neither the file's own alpha channel nor the expansion
    // supplies one.
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !hasTrns) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers below are spaced width * 4 bytes apart, so any other row length would write
    // outside its row.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) {
        t.status = ImageStatus::Fail(ImageError::Unsupported, "unexpected pixel layout");
        return false;
    }
    // Built inside the caller's picture, so a jump during reading leaves the buffer owned by that
    // picture.
    PictureFrame& frame = p.frames.emplace_back();
    frame.width = p.width, frame.height = p.height;
    frame.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    t.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        t.rows[y] = frame.pixels.data() + static_cast<std::size_t>(y) * width * 4;
    png_read_image(png, t.rows.data());
    // The end chunk is not read: a file cut after its last image data still gives the whole picture.
    return true;
}

// A C++ exception must not travel through libpng's C code, so a failed allocation becomes a libpng
// error. png_error is called after the catch block has ended, because jumping out of a handler
// would skip the exception's cleanup.
void WriteToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bool failed = false;
    try {
        out->insert(out->end(), data, data + length);
    } catch (...) {
        failed = true;
    }
    if (failed) png_error(png, "out of memory");
}

void FlushNothing(png_structp) {}

// out and row belong to EncodePng, so a jump back to the setjmp skips no destructor.
bool WritePng(png_structp png, png_infop info, const ImageView& view, bool withAlpha,
              std::vector<std::uint8_t>& out, std::vector<std::uint8_t>& row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, WriteToVector, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(view.width), static_cast<png_uint_32>(view.height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The view holds blue first while PNG stores red first; libpng swaps them as rows are written.
    png_set_bgr(png);
    png_write_info(png, info);
    const int outBytes = withAlpha ? 4 : 3;
    row.resize(static_cast<std::size_t>(view.width) * outBytes);
    for (int y = 0; y < view.height; ++y) {
        const std::uint8_t* in = view.Row(y);
        std::uint8_t* o = row.data();
        // Input and output advance by their own pixel sizes. A 4-byte view written without alpha
        // drops its fourth byte, and a 3-byte view written with alpha gets 255.
        for (int x = 0; x < view.width; ++x, in += view.bytesPerPixel, o += outBytes) {
            o[0] = in[0], o[1] = in[1], o[2] = in[2];
            if (withAlpha) o[3] = view.bytesPerPixel == 4 ? in[3] : 255;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

// Whether every chunk before the first IDAT lies inside the data. libpng allocates and clears the length a
// chunk claims before it finds the data missing, so a few bytes could otherwise cost a gigabyte; the chunks
// after the pixels are never read here.
bool ChunksBeforePixelsFit(const std::uint8_t* data, std::size_t size) {
    std::size_t pos = 8;  // past the signature
    // DecodePng has already ensured size is at least 8, and the check below keeps pos within size,
    // so the subtraction cannot wrap.
    while (size - pos >= 8) {
        // Chunk lengths are big-endian: bytes 00 00 01 00 mean 256. The 64-bit type keeps length +
        // 4 from overflowing.
        const std::uint64_t length = std::uint64_t(data[pos]) << 24 | std::uint64_t(data[pos + 1]) << 16 |
                                     std::uint64_t(data[pos + 2]) << 8 | std::uint64_t(data[pos + 3]);
        if (std::memcmp(data + pos + 4, "IDAT", 4) == 0) return true;
        // The chunk's data and its CRC.
        if (length + 4 > size - pos - 8) return false;
        // Skips the length and type, the data and the CRC: a 13-byte chunk at 8 puts the next one
        // at 8 + 8 + 13 + 4 = 33.
        pos += 8 + static_cast<std::size_t>(length) + 4;
    }
    return true;  // what ends inside a chunk header libpng reports itself
}

}  // namespace

namespace detail {

ImageStatus DecodePng(const std::uint8_t* data, std::size_t size, const LoadOptions& options, Picture& out) {
    if (size < 8 || !ChunksBeforePixelsFit(data, size))
        return ImageStatus::Fail(ImageError::Truncated, "data ends inside a PNG chunk");
    // Declared before handles so that it is destroyed after them.
    PngMessage message;
    PngHandles handles(false, &message);
    if (handles.info() == nullptr)
        return ImageStatus::Fail(ImageError::Corrupt, "cannot start the PNG reader");
    PngSource source{data, size, 0, &message};
    PngReadTarget target{&options, &out, ImageStatus::Ok(), {}};
    if (!ReadPng(handles.png(), handles.info(), source, target)) {
        // A failure midway may have left a size, a palette or part of the pixels, so the whole
        // picture is reset.
        out = Picture{};
        if (!target.status.ok()) return target.status;
        return ImageStatus::Fail(message.truncated ? ImageError::Truncated : ImageError::Corrupt,
                                 message.text[0] != '\0' ? message.text : "unreadable data");
    }
    UpdateHasAlpha(out);
    return ImageStatus::Ok();
}

}  // namespace detail

// Leaves either a complete file or nothing in out: it is cleared at the start and again if writing
// fails after some bytes were appended.
ImageStatus EncodePng(const ImageView& view, bool withAlpha, std::vector<std::uint8_t>& out) {
    out.clear();
    if (!view.Valid()) return ImageStatus::Fail(ImageError::InvalidArgument, "PNG: no pixels to encode");
    PngMessage message;
    PngHandles handles(true, &message);
    if (handles.info() == nullptr)
        return ImageStatus::Fail(ImageError::WriteFailed, "PNG: cannot start the writer");
    std::vector<std::uint8_t> row;
    if (!WritePng(handles.png(), handles.info(), view, withAlpha, out, row)) {
        out.clear();
        return ImageStatus::Fail(ImageError::WriteFailed, std::string("PNG: ") + message.text);
    }
    return ImageStatus::Ok();
}

}  // namespace image
