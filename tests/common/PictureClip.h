// Matroska files of flat PNG pictures whose header may give another size than the pictures have: the shape of
// a small file that asks a decoder for far more memory than its size suggests (a 16000 x 16000 picture takes
// about 30 KB). Made with FFmpeg's PNG encoder, one bit a pixel, so that making one costs little memory. Any
// thread.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct PictureSize {
    int width = 0;
    int height = 0;
};

// Writes one picture a second of the given sizes, with headerWidth x headerHeight in the file's header;
// false (with the reason in *error when given) when FFmpeg could not.
[[nodiscard]] bool WritePictureClip(const std::string& path, int headerWidth, int headerHeight,
                                    const std::vector<PictureSize>& pictures, std::string* error = nullptr);

}  // namespace testing_support
