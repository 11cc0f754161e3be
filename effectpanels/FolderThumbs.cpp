/*
 * Turns picture files into thumbnails: the first frame is decoded, scaled by picking the nearest
 * earlier source pixel and blended over white into a 32-bit DIB section. The listing runs this for
 * the sorted matches of each pattern. Its two null results differ: with empty set the listing
 * leaves the current pattern and goes on with the next, without it the file is listed with a null
 * bitmap.
 */
#include "effectpanels/FolderThumbs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/Paths.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/image/ImageLoader.h"

HBITMAP MakeFolderThumb(const CString& path, int width, int height, bool* empty, bool grow, int frame) {
    *empty = false;
    // At least one pixel must remain inside the frame, so the room computed below is positive.
    if (width <= 2 * frame || height <= 2 * frame) return nullptr;
    image::Picture decoded;
    image::LoadOptions options;
    options.firstFrameOnly = true;
    if (!image::Load(path.ToUtf8(), decoded, options) || decoded.frames.empty()) return nullptr;
    if (decoded.width <= 0 || decoded.height <= 0) {
        *empty = true;
        return nullptr;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row y starts at y * width * 4.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* raw = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
    if (bitmap == nullptr || raw == nullptr) return nullptr;
    auto* bits = static_cast<BYTE*>(raw);
    // The white rectangle with its white frame is the background.
    std::memset(bits, 0xFF, std::size_t(width) * std::size_t(height) * 4);
    // A 200 x 100 picture in a 100 x 75 cell with frame 1 gives min(98/200, 73/100) = 0.49: it is
    // drawn 98 x 49 at left 1, top 13.
    const double room =
        std::min(double(width - 2 * frame) / decoded.width, double(height - 2 * frame) / decoded.height);
    // Fitted without forcing unless asked to grow: a picture that fits keeps its size.
    const double scale = grow ? room : std::min(1.0, room);
    // A very flat or narrow picture still gets one pixel in each direction.
    const int w = std::max(1, int(decoded.width * scale)), h = std::max(1, int(decoded.height * scale));
    const int left = (width - w) / 2, top = (height - h) / 2;
    const std::vector<std::uint8_t>& pixels = decoded.frames.front().pixels;
    for (int y = 0; y < h; ++y) {
        const int sy = int(std::int64_t(y) * decoded.height / h);
        for (int x = 0; x < w; ++x) {
            const int sx = int(std::int64_t(x) * decoded.width / w);
            const std::uint8_t* s = pixels.data() + (std::size_t(sy) * decoded.width + sx) * 4;
            BYTE* d = bits + (std::size_t(top + y) * width + left + x) * 4;
            const unsigned a = s[3];
            // Alpha mixes each channel with white and 127 rounds the division: value 0 at alpha
            // 128 gives (32385 + 127) / 255 = 127.
            for (int c = 0; c < 3; ++c) d[c] = BYTE((s[c] * a + 255 * (255 - a) + 127) / 255);
        }
    }
    return bitmap;
}

std::vector<FolderThumb> ListFolderThumbs(const CString& folder, const std::vector<CString>& patterns,
                                          int width, int height) {
    std::vector<FolderThumb> out;
    for (const CString& pattern : patterns) {
        std::vector<CString> files;
        FindFilesRecursive(folder, pattern, false, files);
        std::sort(files.begin(), files.end(),
                  [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
        for (const CString& path : files) {
            bool empty = false;
            HBITMAP bitmap = MakeFolderThumb(path, width, height, &empty);
            if (empty) break;
            FolderThumb thumb;
            thumb.path = path;
            const int slash = path.ReverseFind(L'/');
            thumb.name = slash >= 0 ? path.Mid(slash + 1) : path;
            thumb.bitmap = bitmap;
            out.push_back(thumb);
        }
    }
    return out;
}
