// Test support for the skin tests: a screen-compatible bitmap in a memory DC to draw on, pictures made from a
// colour function (encoded, loaded or written to a file), and colour helpers. Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/image/ImageEncoder.h"
#include "platform/mfc/CDC.h"
#include "skin/MyBitmap.h"
#include "tests/common/TestSupport.h"

namespace skintest {

// A 32-bit screen-compatible bitmap selected into a memory DC, filled with one colour.
struct Canvas {
    Canvas(int w, int h, COLORREF fill) : width(w), height(h) {
        HDC screen = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
        dc.Attach(CreateCompatibleDC(screen));
        bitmap.Attach(CreateCompatibleBitmap(screen, w, h));
        DeleteDC(screen);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, fill);
    }
    ~Canvas() { dc.SelectObject(old); }
    COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }

    int width, height;
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

// An encoded picture whose pixel (x, y) is colour(x, y) as 0xAARRGGBB.
inline std::vector<std::uint8_t> EncodePicture(int w, int h,
                                               const std::function<std::uint32_t(int, int)>& colour,
                                               bool png) {
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = colour(x, y);
            std::uint8_t* p = &bgra[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = c & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = (c >> 16) & 0xFF, p[3] = c >> 24;
        }
    std::vector<std::uint8_t> out;
    const image::ImageView view = image::ImageView::Bgra(bgra.data(), w, h);
    EXPECT_TRUE(png ? image::EncodePng(view, true, out).ok() : image::EncodeBmp(view, 24, out).ok());
    return out;
}

inline void LoadPicture(CMyBitmap& bitmap, int w, int h,
                        const std::function<std::uint32_t(int, int)>& colour) {
    const auto bytes = EncodePicture(w, h, colour, false);
    ASSERT_TRUE(bitmap.LoadFromBuffer(bytes.data(), static_cast<int>(bytes.size())));
}

// Pixel colours as COLORREF for comparisons with GetPixel.
inline COLORREF Ref(std::uint32_t argb) {
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

inline std::uint32_t Distinct(int x, int y) {
    return 0xFF000000u | static_cast<std::uint32_t>(((x * 40 + 10) << 16) | ((y * 60 + 20) << 8) | 0x30);
}

// Writes a 24-bit BMP whose pixel (x, y) is colour(x, y) as 0xAARRGGBB.
inline void WritePicture(const std::filesystem::path& path, int w, int h,
                         const std::function<std::uint32_t(int, int)>& colour) {
    const auto bytes = EncodePicture(w, h, colour, false);
    testing_support::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace skintest
