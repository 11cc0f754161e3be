// The folder thumbnails' fitting: a picture drawn into a white cell keeps its proportions and is centred,
// inside a white border of the width asked for (none for the effect page's special list), shrunk to fit and
// enlarged only when asked; a file that is not a picture gets no bitmap.
#include "effectpanels/FolderThumbs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/Objects.h"
#include "tests/effectpanels/EffectPanelTestSupport.h"

namespace paneltest {
namespace {

// The rectangle of the cell's pixels that are not white, as left, top, width, height.
struct Drawn {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Drawn&) const = default;
};

Drawn DrawnPart(HBITMAP bitmap, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
    if (GetDIBits(nullptr, bitmap, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS) != height)
        return {};
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = pixels.data() + (std::size_t(y) * width + x) * 4;
            if (p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF) continue;
            left = std::min(left, x), top = std::min(top, y);
            right = std::max(right, x), bottom = std::max(bottom, y);
        }
    if (right < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

TEST(FolderThumbTest, PicturesAreFittedInsideTheirBorder) {
    testing_support::TempDir dir;
    const struct {
        const char* name;
        int pictureW, pictureH, cellW, cellH;
        bool grow;
        int frame;
        Drawn drawn;
    } cases[] = {
        {"a small picture keeps its size, centred", 50, 30, 100, 75, false, 1, {25, 22, 50, 30}},
        {"a large picture shrinks inside the border", 200, 150, 102, 77, false, 1, {1, 1, 100, 75}},
        {"without a border it reaches the edges", 200, 150, 100, 75, false, 0, {0, 0, 100, 75}},
        {"a small picture grows when asked", 50, 30, 102, 62, true, 1, {1, 1, 100, 60}},
        {"a wide picture is centred from top to bottom", 200, 50, 100, 75, false, 0, {0, 25, 100, 25}},
    };
    int index = 0;
    for (const auto& c : cases) {
        const fs::path file = dir.path() / ("picture" + std::to_string(index++) + ".bmp");
        WriteBytes(file, PictureBytes(c.pictureW, c.pictureH, 0xFF0000, false));
        bool empty = true;
        HBITMAP bitmap = MakeFolderThumb(Wide(file), c.cellW, c.cellH, &empty, c.grow, c.frame);
        ASSERT_NE(bitmap, nullptr) << c.name;
        EXPECT_FALSE(empty) << c.name;
        const Drawn drawn = DrawnPart(bitmap, c.cellW, c.cellH);
        EXPECT_TRUE(drawn == c.drawn) << c.name << ": drawn at " << drawn.left << "," << drawn.top << " size "
                                      << drawn.width << "x" << drawn.height;
        DeleteObject(bitmap);
    }
}

TEST(FolderThumbTest, AFileThatIsNotAPictureGetsNoBitmap) {
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "notes.jpg";
    WriteBytes(file, {'n', 'o', 't'});
    bool empty = true;
    EXPECT_EQ(MakeFolderThumb(Wide(file), 100, 75, &empty, false, 0), nullptr);
    EXPECT_FALSE(empty) << "only a picture that reads with no size counts as empty";
}

}  // namespace
}  // namespace paneltest
