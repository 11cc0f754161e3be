/*
 * Turns a file or a block of memory into a Picture. Load reads the whole file and hands the bytes
 * to LoadFromMemory, which detects the format, runs the matching decoder and passes the result to
 * the caller only if decoding succeeded. Error messages gain context on the way out: the format
 * name after a decoder failure, then the path when the data came from a file. The two detail
 * functions check a picture's size against the limits and set its alpha flag.
 */
#include "platform/image/ImageLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/image/CodecInternals.h"

namespace image {

namespace detail {

// Call this with sizes read from the data before allocating for them. For a picture of several
// frames, pixelsSoFar is the sum of the pixels already accepted, so that the limit covers them
// together.
ImageStatus CheckDimensions(std::int64_t width, std::int64_t height, const LoadOptions& options,
                            std::uint64_t pixelsSoFar) {
    if (width <= 0 || height <= 0)
        return ImageStatus::Fail(ImageError::Corrupt, "picture has a zero or negative size");
    if (width > options.maxDimension || height > options.maxDimension)
        return ImageStatus::Fail(ImageError::TooLarge, "picture is " + std::to_string(width) + " x " +
                                                           std::to_string(height) + ", over the size limit");
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    // The first test guarantees that the subtraction in the second cannot wrap below zero. With
    // the default limit of 67108864, a 16384 x 4096 picture fits exactly when pixelsSoFar is 0 and
    // is refused when it is 1.
    if (pixels > options.maxPixels || pixelsSoFar > options.maxPixels - pixels)
        return ImageStatus::Fail(ImageError::TooLarge, "picture holds more pixels than the limit");
    return ImageStatus::Ok();
}

// Sets the flag from the pixel values, not from what the file declares: a picture whose alpha
// bytes are all 255 counts as having no alpha, and so does one without frames.
void UpdateHasAlpha(Picture& picture) {
    picture.hasAlpha = false;
    for (const auto& frame : picture.frames) {
        const std::uint8_t* p = frame.pixels.data();
        const std::size_t n = frame.pixels.size();
        // Alpha is the fourth byte of a BGRA pixel, hence the start at 3 and the step of 4.
        for (std::size_t i = 3; i < n; i += 4) {
            if (p[i] != 255) {
                picture.hasAlpha = true;
                return;
            }
        }
    }
}

}  // namespace detail

namespace {

// Closes the descriptor on every path.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

ImageStatus ReadWholeFile(const std::string& path, std::uint64_t maxBytes, std::vector<std::uint8_t>& bytes) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return ImageStatus::Fail(ImageError::OpenFailed, "cannot open " + path + ": " + std::strerror(errno));
    struct stat st {};
    // Asks the open descriptor, not the path, so the size and type belong to the very file that is
    // read below. Directories and devices are refused because st_size does not tell how much they
    // hold.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return ImageStatus::Fail(ImageError::OpenFailed, path + " is not a regular file");
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return ImageStatus::Fail(ImageError::TooLarge, path + " is larger than the file size limit");
    // The size at this moment fixes how much is read; bytes appended to the file later are
    // ignored.
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            return ImageStatus::Fail(ImageError::OpenFailed,
                                     "cannot read " + path + ": " + std::strerror(errno));
        if (n == 0) break;  // the file shrank while being read
        done += static_cast<std::size_t>(n);
    }
    // Drops the zero bytes left at the end when the file turned out shorter than its reported
    // size.
    bytes.resize(done);
    return ImageStatus::Ok();
}

}  // namespace

ImageStatus LoadFromMemory(const std::uint8_t* data, std::size_t size, Picture& out,
                           const LoadOptions& options) {
    out = Picture{};
    // A null pointer with size 0 is not a caller's mistake: an empty file arrives this way from
    // Load, and is reported as Truncated just below.
    if (data == nullptr && size != 0)
        return ImageStatus::Fail(ImageError::InvalidArgument, "no picture data");
    if (size == 0) return ImageStatus::Fail(ImageError::Truncated, "picture data is empty");
    if (size > options.maxFileBytes)
        return ImageStatus::Fail(ImageError::TooLarge, "picture data is larger than the size limit");
    const ImageFormat format = DetectImageFormat(data, size);
    if (format == ImageFormat::Unknown)
        return ImageStatus::Fail(ImageError::UnknownFormat,
                                 "data is not a BMP, GIF, JPEG, PNG or TGA picture");
    if (options.onlyFormat != ImageFormat::Unknown && options.onlyFormat != format)
        return ImageStatus::Fail(ImageError::UnknownFormat, std::string("data is ") +
                                                                ImageFormatName(format) + ", not " +
                                                                ImageFormatName(options.onlyFormat));
    // Decoders fill this local picture, so out stays empty after a failure however far the decoder
    // got.
    Picture picture;
    ImageStatus status;
    switch (format) {
        case ImageFormat::Bmp:
            status = detail::DecodeBmp(data, size, options, picture);
            break;
        case ImageFormat::Gif:
            status = detail::DecodeGif(data, size, options, picture);
            break;
        case ImageFormat::Jpeg:
            status = detail::DecodeJpeg(data, size, options, picture);
            break;
        case ImageFormat::Png:
            status = detail::DecodePng(data, size, options, picture);
            break;
        case ImageFormat::Tga:
            status = detail::DecodeTga(data, size, options, picture);
            break;
        // Already refused above; the case only completes the switch.
        case ImageFormat::Unknown:
            break;
    }
    if (!status.ok()) {
        status.message = std::string(ImageFormatName(format)) + ": " + status.message;
        return status;
    }
    picture.format = format;
    out = std::move(picture);
    return ImageStatus::Ok();
}

ImageStatus Load(const std::string& path, Picture& out, const LoadOptions& options) {
    out = Picture{};
    std::vector<std::uint8_t> bytes;
    ImageStatus status = ReadWholeFile(path, options.maxFileBytes, bytes);
    if (!status.ok()) return status;
    status = LoadFromMemory(bytes.data(), bytes.size(), out, options);
    if (!status.ok()) status.message = path + ": " + status.message;
    return status;
}

}  // namespace image
