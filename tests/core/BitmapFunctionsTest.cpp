#include "core/BitmapFunctions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace {

constexpr BYTE kGuard = 0xA5;
constexpr std::size_t kGuardBytes = 64;

// A packed bottom-up 24-bit picture with guard bytes on both sides.
struct Packed {
    Packed(int w, int h, BYTE fill = 0) : width(w), height(h) {
        store.assign(kGuardBytes * 2 + static_cast<std::size_t>(w) * h * 3, fill);
        std::fill(store.begin(), store.begin() + kGuardBytes, kGuard);
        std::fill(store.end() - kGuardBytes, store.end(), kGuard);
    }
    BYTE* Bits() { return store.data() + kGuardBytes; }
    BYTE* At(int x, int y) { return Bits() + (static_cast<std::size_t>(height - 1 - y) * width + x) * 3; }
    void Paint(int top, int bottom, BYTE b, BYTE g, BYTE r) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < width; ++x) {
                BYTE* p = At(x, y);
                p[0] = b, p[1] = g, p[2] = r;
            }
    }
    bool GuardsIntact() const {
        for (std::size_t i = 0; i < kGuardBytes; ++i)
            if (store[i] != kGuard || store[store.size() - 1 - i] != kGuard) return false;
        return true;
    }
    int width, height;
    std::vector<BYTE> store;
};

TEST(BitmapFunctions, StretchDibWritesExactlyTheTargetAndKeepsOrientation) {
    struct Case {
        int sw, sh, tw, th;
    };
    const Case cases[] = {{7, 6, 13, 4},  {3, 4, 1, 1}, {1, 2, 5, 7},
                          {13, 10, 7, 3}, {5, 4, 5, 4}, {9, 8, 11, 15}};
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " +
                                 std::to_string(c.tw) + "x" + std::to_string(c.th);
        Packed src(c.sw, c.sh);
        src.Paint(0, c.sh / 2, 0, 0, 255);     // top half red
        src.Paint(c.sh / 2, c.sh, 255, 0, 0);  // bottom half blue
        Packed out(c.tw, c.th, 0x11);
        StretchDib(out.Bits(), c.tw, c.th, src.Bits(), c.sw, c.sh);
        EXPECT_TRUE(out.GuardsIntact()) << name;
        if (c.th > 1) {
            EXPECT_GT(out.At(0, 0)[2], 128) << name << ": the top stays red";
            EXPECT_GT(out.At(c.tw - 1, c.th - 1)[0], 128) << name << ": the bottom stays blue";
        }
    }
}

TEST(BitmapFunctions, StretchDibIgnoresMissingBuffers) {
    Packed out(3, 3, 0x11);
    StretchDib(out.Bits(), 3, 3, nullptr, 3, 3);
    StretchDib(nullptr, 3, 3, out.Bits(), 3, 3);
    StretchDib(out.Bits(), 0, 3, out.Bits(), 3, 3);
    EXPECT_EQ(out.At(1, 1)[0], 0x11);
}

TEST(BitmapFunctions, FitRectangles) {
    struct Case {
        int tw, th, sw, sh;
        CRect expected;
    };
    const Case cases[] = {
        {320, 320, 640, 480, CRect(0, 40, 320, 280)}, {320, 320, 480, 640, CRect(40, 0, 280, 320)},
        {480, 360, 640, 480, CRect(0, 0, 480, 360)},  {9, 9, 4, 3, CRect(0, 1, 9, 7)},
        {7, 5, 1, 1000, CRect(3, 0, 3, 5)},           {0, 5, 4, 3, CRect(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDibFitRect(c.tw, c.th, c.sw, c.sh), c.expected)
            << c.sw << "x" << c.sh << " into " << c.tw << "x" << c.th;
}

TEST(BitmapFunctions, StretchDibFitFillsAroundTheFittedPicture) {
    Packed src(4, 3);
    src.Paint(0, 3, 255, 255, 255);
    Packed out(9, 9, 0x11);
    HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
    StretchDibFit(green, out.Bits(), 9, 9, src.Bits(), 4, 3);
    DeleteObject(green);
    EXPECT_TRUE(out.GuardsIntact());
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const BYTE* p = out.At(x, y);
            const bool inside = y >= 1 && y < 7;
            EXPECT_EQ(p[0], inside ? 255 : 0) << x << "," << y;
            EXPECT_EQ(p[1], inside ? 255 : 200) << x << "," << y;
        }

    // An odd, tall target with a wide source: guard bytes hold.
    Packed wide(11, 3, 0x40);
    Packed tall(5, 7, 0x11);
    StretchDibFit(green, tall.Bits(), 5, 7, wide.Bits(), 11, 3);
    EXPECT_TRUE(tall.GuardsIntact());
}

TEST(BitmapFunctions, Crop43Rectangles) {
    EXPECT_EQ(GetCrop43Rect(1280, 720), CRect(160, 0, 1120, 720));
    EXPECT_EQ(GetCrop43Rect(640, 480), CRect(0, 0, 640, 480));
    EXPECT_EQ(GetCrop43Rect(803, 300), CRect(201, 0, 601, 300));
    EXPECT_EQ(GetCrop43Rect(5, 1000), CRect(0, 498, 4, 501));

    Packed src(7, 5, 0x80);
    Packed out(3, 3, 0x11);
    StretchDibCrop43(out.Bits(), 3, 3, src.Bits(), 7, 5);
    EXPECT_TRUE(out.GuardsIntact());
    EXPECT_EQ(out.At(2, 2)[1], 0x80);
    Packed tiny(2, 2, 0x70);
    StretchDibCrop43(out.Bits(), 3, 3, tiny.Bits(), 2, 2);  // no 4:3 crop fits: stretched whole
    EXPECT_EQ(out.At(1, 1)[1], 0x70);
}

TEST(BitmapFunctions, FitRectInRectTable) {
    struct Case {
        const char* what;
        CRect rect;
        CRect box;
        BOOL force;
        CRect expected;
    };
    const Case cases[] = {
        {"forced, wide", CRect(0, 0, 100, 50), CRect(0, 0, 200, 200), TRUE, CRect(0, 50, 200, 150)},
        {"forced, tall", CRect(0, 0, 50, 100), CRect(0, 0, 200, 200), TRUE, CRect(50, 0, 150, 200)},
        {"fits, centred", CRect(0, 0, 100, 50), CRect(0, 0, 200, 200), FALSE, CRect(50, 75, 150, 125)},
        {"too wide", CRect(0, 0, 400, 100), CRect(0, 0, 200, 200), FALSE, CRect(0, 75, 200, 125)},
        {"relative to the box", CRect(0, 0, 40, 40), CRect(10, 10, 110, 60), TRUE, CRect(25, 0, 75, 50)},
    };
    for (const Case& c : cases) {
        CRect r = c.rect;
        FitRectInRect(r, c.box, c.force);
        EXPECT_EQ(r, c.expected) << c.what;
    }
}

TEST(BitmapFunctions, InitBitmapInfoHeader) {
    struct Case {
        int w, h, bpp;
        DWORD sizeImage, clrUsed;
    };
    const Case cases[] = {
        {641, -480, 24, 923520, 0}, {3, 2, 8, 8, 256}, {9, 3, 1, 12, 2}, {5, 5, 32, 100, 0}};
    for (const Case& c : cases) {
        struct {
            BITMAPINFO info;
            RGBQUAD more[2];
        } block;
        std::memset(static_cast<void*>(&block), 0xFF, sizeof(block));
        InitBitmapInfoHeader(&block.info, c.w, c.h, c.bpp);
        const BITMAPINFOHEADER& h = block.info.bmiHeader;
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, c.w);
        EXPECT_EQ(h.biHeight, c.h);
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biBitCount, c.bpp);
        EXPECT_EQ(h.biCompression, BI_RGB);
        EXPECT_EQ(h.biSizeImage, c.sizeImage) << c.w << "x" << c.h << "x" << c.bpp;
        EXPECT_EQ(h.biClrUsed, c.clrUsed) << c.bpp;
        EXPECT_EQ(h.biXPelsPerMeter, 0);
        EXPECT_EQ(block.info.bmiColors[0].rgbBlue, 0);
        EXPECT_EQ(block.info.bmiColors[0].rgbReserved, 0);
    }
}

TEST(BitmapFunctions, ImageTypeByName) {
    struct Case {
        const wchar_t* name;
        int type;
    };
    const Case cases[] = {
        {L"/home/a.b/photo.JPG", IMAGE_TYPE_JPG},
        {L"x.jpe", IMAGE_TYPE_JPG},
        {L"x.Jfi", IMAGE_TYPE_JPG},
        {L"x.jpeg", IMAGE_TYPE_UNKNOWN},
        {L"x.bmp", IMAGE_TYPE_BMP},
        {L"x.gif", IMAGE_TYPE_GIF},
        {L"x.PNG", IMAGE_TYPE_PNG},
        {L"x.tga", IMAGE_TYPE_TGA},
        {L"photo", IMAGE_TYPE_UNKNOWN},
        {L"folder.png/photo", IMAGE_TYPE_UNKNOWN},
        {L"x.", IMAGE_TYPE_UNKNOWN},
        {L"", IMAGE_TYPE_UNKNOWN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetImageTypeByExt(CString(c.name)), c.type) << CString(c.name).GetString();
}

TEST(BitmapFunctions, BitmapResourcePixels) {
    // A 3 x 2 24-bit packed DIB: 12-byte rows.
    std::vector<BYTE> dib(40 + 24);
    BITMAPINFO info;
    InitBitmapInfoHeader(&info, 3, 2, 24);
    std::memcpy(dib.data(), &info.bmiHeader, 40);
    for (int i = 0; i < 24; ++i) dib[40 + i] = static_cast<BYTE>(i + 1);
    RegisterBitmapResource(149, dib.data(), dib.size());

    std::unique_ptr<BYTE[]> pixels;
    int w = 0, h = 0, bits = 0;
    ASSERT_EQ(LoadBitmapResBits(149, pixels, w, h, bits), 24u);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(bits, 24);
    EXPECT_EQ(std::memcmp(pixels.get(), dib.data() + 40, 24), 0);

    EXPECT_EQ(LoadBitmapResBits(150, pixels, w, h, bits), 0u);
    RegisterBitmapResource(151, dib.data(), dib.size() - 1);  // one byte short of its rows
    EXPECT_EQ(LoadBitmapResBits(151, pixels, w, h, bits), 0u);
    UnregisterBitmapResource(149);
    EXPECT_EQ(LoadBitmapResBits(149, pixels, w, h, bits), 0u);
}

}  // namespace
