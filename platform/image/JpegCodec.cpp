// JPEG reading and writing through libjpeg. libjpeg's fatal errors would end the process by default; here
// error_exit jumps back to the setjmp of a small function that owns no object with a destructor, and the
// caller destroys the codec on every path.
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <memory>

#include "platform/image/CodecInternals.h"
#include "platform/image/ImageEncoder.h"

namespace image {

namespace {

// pub must stay the first member: libjpeg knows only a pointer to it, and the callbacks cast that
// pointer back to the whole struct.
struct JpegErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
    bool dataEnded;  // the decoder ran out of data and made up the rest
};

// Replaces error_exit, which must not return to libjpeg. The text is formatted before the jump,
// while cinfo still holds the message; the jump is valid only while the function that called
// setjmp is still running.
void OnJpegError(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->text);
    std::longjmp(e->jump, 1);
}

// Warnings have a negative level and do not stop decoding. Only running out of data is remembered,
// for ReadJpeg to judge; other warnings are merely counted.
void OnJpegMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;  // trace messages
    auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
    if (cinfo->err->msg_code == JWRN_JPEG_EOF) e->dataEnded = true;
    ++cinfo->err->num_warnings;
}

void InitErrors(JpegErrors& errors) {
    std::memset(&errors, 0, sizeof errors);
    jpeg_std_error(&errors.pub);
    // Must follow jpeg_std_error, which fills in the default handlers.
    errors.pub.error_exit = OnJpegError;
    errors.pub.emit_message = OnJpegMessage;
}

// Lives in DecodeJpeg, outside ReadJpeg, because longjmp runs no destructors: the status text and
// the row buffer are released normally by their owner after a jump.
struct JpegReadTarget {
    const LoadOptions* options;
    Picture* picture;
    ImageStatus status;
    std::vector<std::uint8_t> cmykRow;
};

// Adobe writers store CMYK inverted; both their CMYK and YCCK reach us as inverted CMYK values.
void CmykToBgra(const std::uint8_t* in, int width, bool inverted, std::uint8_t* out) {
    for (int x = 0; x < width; ++x, in += 4, out += 4) {
        unsigned c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        out[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
        out[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        out[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
        out[3] = 255;
    }
}

// Returns false for two kinds of failure: t.status holds the reason when a check here refused the
// picture, and stays Ok when libjpeg raised the error, whose text is then in errors. The codec is
// left for the caller to destroy.
bool ReadJpeg(jpeg_decompress_struct& cinfo, JpegErrors& errors, const std::uint8_t* data, std::size_t size,
              JpegReadTarget& t) {
    // Has to come before the first libjpeg call, since creating the codec can already raise an
    // error.
    if (setjmp(errors.jump)) return false;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    t.status = detail::CheckDimensions(cinfo.image_width, cinfo.image_height, *t.options);
    if (!t.status.ok()) return false;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // libjpeg converts YCCK to CMYK but neither of them to RGB, so those two take the detour
    // through CmykToBgra; other colour spaces are written as BGRA straight into the frame.
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    // The row buffers below are sized for 4 bytes per pixel, so any other layout would not match
    // them.
    if (cinfo.output_components != 4) {
        t.status = ImageStatus::Fail(ImageError::Unsupported, "unexpected colour layout");
        return false;
    }
    Picture& p = *t.picture;
    p.width = static_cast<int>(cinfo.output_width), p.height = static_cast<int>(cinfo.output_height);
    // Describes the file, not the decoded frame: 8 for greyscale, 24 for three components, 32 for
    // CMYK.
    p.sourceBitsPerPixel = cinfo.num_components * 8;
    PictureFrame& frame = p.frames.emplace_back();
    frame.width = p.width, frame.height = p.height;
    const std::size_t rowBytes = static_cast<std::size_t>(p.width) * 4;
    frame.pixels.resize(rowBytes * static_cast<std::size_t>(p.height));
    if (cmyk) t.cmykRow.resize(rowBytes);
    while (cinfo.output_scanline < cinfo.output_height) {
        // The offset is taken before the read, because jpeg_read_scanlines advances
        // output_scanline.
        std::uint8_t* target = frame.pixels.data() + cinfo.output_scanline * rowBytes;
        JSAMPROW row = cmyk ? t.cmykRow.data() : target;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
            t.status = ImageStatus::Fail(ImageError::Truncated, "data ends inside the picture");
            return false;
        }
        if (cmyk) CmykToBgra(t.cmykRow.data(), p.width, cinfo.saw_Adobe_marker != 0, target);
    }
    // A file cut inside its image data still decodes (the missing part made up); the picture is refused then.
    // A file that only lacks its end marker is accepted.
    if (errors.dataEnded) {
        t.status = ImageStatus::Fail(ImageError::Truncated, "data ends inside the picture");
        return false;
    }
    // Called only after the dataEnded test: it reads on to the end marker and may itself raise the
    // out-of-data warning, which no longer counts here.
    jpeg_finish_decompress(&cinfo);
    return true;
}

// Collects the compressed bytes in a vector.
struct VectorDestination {
    // First member for the same reason as in JpegErrors: the callbacks cast cinfo->dest back to
    // this struct.
    jpeg_destination_mgr pub;
    std::vector<std::uint8_t>* out;
    JOCTET buffer[16384];
};

void InitDestination(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = sizeof d->buffer;
}

void Append(j_compress_ptr cinfo, std::size_t count) {
    auto* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
    // An exception must not travel through libjpeg's C code, and a longjmp out of the catch block
    // would skip the end of its handling. The flag lets the block finish before the error is
    // raised.
    bool failed = false;
    try {
        d->out->insert(d->out->end(), d->buffer, d->buffer + count);
    } catch (...) {
        failed = true;
    }
    if (failed) ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
}

boolean EmptyBuffer(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
    // Takes the whole buffer without looking at free_in_buffer, which libjpeg does not keep up to
    // date when it makes this call.
    Append(cinfo, sizeof d->buffer);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = sizeof d->buffer;
    return TRUE;
}

// Appends the last, partly filled buffer. For 40000 bytes of output, EmptyBuffer has stored 2 *
// 16384 = 32768; free_in_buffer is then 9152, so 7232 bytes remain to be added.
void TermDestination(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
    Append(cinfo, sizeof d->buffer - d->pub.free_in_buffer);
}

bool WriteJpeg(jpeg_compress_struct& cinfo, JpegErrors& errors, VectorDestination& destination,
               const ImageView& view, int quality) {
    if (setjmp(errors.jump)) return false;
    jpeg_create_compress(&cinfo);
    destination.pub.init_destination = InitDestination;
    destination.pub.empty_output_buffer = EmptyBuffer;
    destination.pub.term_destination = TermDestination;
    cinfo.dest = &destination.pub;
    cinfo.image_width = static_cast<JDIMENSION>(view.width);
    cinfo.image_height = static_cast<JDIMENSION>(view.height);
    cinfo.input_components = view.bytesPerPixel;
    // With 4 bytes per pixel the last one is skipped as padding, which is how alpha is dropped.
    cinfo.in_color_space = view.bytesPerPixel == 4 ? JCS_EXT_BGRX : JCS_EXT_BGR;
    // Needs in_color_space to be set already, and resets the quality, so jpeg_set_quality has to
    // follow it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg takes rows as non-const pointers but only reads them.
        JSAMPROW row = const_cast<std::uint8_t*>(view.Row(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

}  // namespace

namespace detail {

ImageStatus DecodeJpeg(const std::uint8_t* data, std::size_t size, const LoadOptions& options, Picture& out) {
    JpegErrors errors;
    InitErrors(errors);
    jpeg_decompress_struct cinfo;
    // Leaves the memory manager pointer null, so that jpeg_destroy_decompress has nothing to free
    // if creation fails early.
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = &errors.pub;
    JpegReadTarget target{&options, &out, ImageStatus::Ok(), {}};
    const bool ok = ReadJpeg(cinfo, errors, data, size, target);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) {
        // Removes a frame that may be only partly decoded.
        out = Picture{};
        // A refusal by ReadJpeg's own checks comes first, as errors.text is empty in that case.
        // Otherwise libjpeg's message is used, counted as Truncated if the data had run out before
        // the fatal error.
        if (!target.status.ok()) return target.status;
        return ImageStatus::Fail(errors.dataEnded ? ImageError::Truncated : ImageError::Corrupt, errors.text);
    }
    return ImageStatus::Ok();
}

}  // namespace detail

ImageStatus EncodeJpeg(const ImageView& view, int quality, std::vector<std::uint8_t>& out) {
    out.clear();
    if (!view.Valid()) return ImageStatus::Fail(ImageError::InvalidArgument, "JPEG: no pixels to encode");
    // Tested before libjpeg starts so that the caller gets InvalidArgument; an error raised inside
    // libjpeg comes back as WriteFailed.
    if (view.width > 65500 || view.height > 65500)
        return ImageStatus::Fail(ImageError::InvalidArgument, "JPEG: picture too large");
    quality = quality < 0 ? 0 : quality > 100 ? 100 : quality;
    JpegErrors errors;
    InitErrors(errors);
    jpeg_compress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = &errors.pub;
    // Owned here and not in WriteJpeg, so it is freed even after a longjmp; the heap keeps its 16
    // KB buffer off the stack.
    auto destination = std::make_unique<VectorDestination>();
    destination->out = &out;
    const bool ok = WriteJpeg(cinfo, errors, *destination, view, quality);
    jpeg_destroy_compress(&cinfo);
    if (!ok) {
        // Buffers flushed before the error are already in out, so it is emptied again.
        out.clear();
        return ImageStatus::Fail(ImageError::WriteFailed, std::string("JPEG: ") + errors.text);
    }
    return ImageStatus::Ok();
}

}  // namespace image
