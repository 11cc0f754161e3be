/*
 * Encodes a picture completely into a byte vector and only then touches the file system, so an
 * encoding failure leaves an existing file at the path as it was. The three Save functions differ
 * only in the encoder they call; SaveWith stops on a failed status or passes the bytes to
 * WriteBytesToFile, which writes a temporary file and renames it over the target.
 */
#include "platform/image/ImageEncoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace image {

namespace {

ImageStatus SaveWith(const std::string& path, ImageStatus encoded, const std::vector<std::uint8_t>& bytes) {
    if (!encoded.ok()) return encoded;
    return WriteBytesToFile(path, bytes);
}

}  // namespace

ImageStatus WriteBytesToFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (path.empty()) return ImageStatus::Fail(ImageError::InvalidArgument, "no file name");
    // Written beside the target and renamed over it, so a failed write never leaves half a picture.
    std::string temp = path + ".XXXXXX";
    // Replaces the six X's in temp with a unique suffix, so the rename and unlink below must use
    // temp as changed here.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return ImageStatus::Fail(ImageError::WriteFailed,
                                 "cannot create " + path + ": " + std::strerror(errno));
    std::size_t done = 0;
    int error = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 sets no errno; it is reported as EIO, since retrying it could
        // loop for ever.
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // mkostemp creates the file with mode 0600, which would keep other users from reading the
    // finished picture.
    if (error == 0 && ::fchmod(fd, 0644) != 0) error = errno;
    // Closed even after an earlier error, whose code is kept; a failing close also prevents the
    // rename.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return ImageStatus::Fail(ImageError::WriteFailed,
                                 "cannot write " + path + ": " + std::strerror(error));
    }
    return ImageStatus::Ok();
}

ImageStatus SaveJpeg(const std::string& path, const ImageView& view, int quality) {
    std::vector<std::uint8_t> bytes;
    ImageStatus s = EncodeJpeg(view, quality, bytes);
    return SaveWith(path, std::move(s), bytes);
}

ImageStatus SavePng(const std::string& path, const ImageView& view, bool withAlpha) {
    std::vector<std::uint8_t> bytes;
    ImageStatus s = EncodePng(view, withAlpha, bytes);
    return SaveWith(path, std::move(s), bytes);
}

ImageStatus SaveBmp(const std::string& path, const ImageView& view, int bitsPerPixel) {
    std::vector<std::uint8_t> bytes;
    ImageStatus s = EncodeBmp(view, bitsPerPixel, bytes);
    return SaveWith(path, std::move(s), bytes);
}

}  // namespace image
