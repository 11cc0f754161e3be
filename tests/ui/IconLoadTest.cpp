// Loading icons, cursors and bitmaps: the standard shapes, the program's resources and files (.ico, .cur,
// .bmp), the choice of an image by size, the 3D colour mapping and the refusals. Headless; the pictures are
// built by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/sys/ResourceRegistry.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Mouse.h"
#include "tests/common/TestSupport.h"
#include "tests/ui/UiTestSupport.h"

namespace {

using Bytes = std::vector<BYTE>;

void Put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<BYTE>(v));
    b.push_back(static_cast<BYTE>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// A packed DIB, bottom-up, of 8 bits (pixels are palette indexes) or 24/32 bits (pixels are 0xAARRGGBB).
// With andRows set, the header height is doubled and a mask (one string per row, '1' keeps) follows, as an
// icon image lays it out.
Bytes PackedDib(int width, int bpp, const std::vector<std::uint32_t>& palette,
                const std::vector<std::vector<std::uint32_t>>& rows,
                const std::vector<std::string>* andRows = nullptr) {
    const int height = static_cast<int>(rows.size());
    Bytes b;
    Put32(b, 40);
    Put32(b, static_cast<std::uint32_t>(width));
    Put32(b, static_cast<std::uint32_t>(andRows ? height * 2 : height));
    Put16(b, 1);
    Put16(b, static_cast<unsigned>(bpp));
    for (int i = 0; i < 4; ++i) Put32(b, 0);
    Put32(b, static_cast<std::uint32_t>(palette.size()));
    Put32(b, 0);
    for (std::uint32_t c : palette) Put32(b, c);
    const int stride = ((width * bpp + 31) / 32) * 4;
    for (int y = height - 1; y >= 0; --y) {
        Bytes row;
        for (std::uint32_t p : rows[static_cast<std::size_t>(y)]) {
            if (bpp == 8) row.push_back(static_cast<BYTE>(p));
            for (int i = 0; bpp >= 24 && i < bpp / 8; ++i) row.push_back(static_cast<BYTE>(p >> (8 * i)));
        }
        row.resize(static_cast<std::size_t>(stride), 0);
        b.insert(b.end(), row.begin(), row.end());
    }
    if (andRows) {
        const int maskStride = ((width + 31) / 32) * 4;
        for (int y = height - 1; y >= 0; --y) {
            Bytes row(static_cast<std::size_t>(maskStride), 0);
            const std::string& r = (*andRows)[static_cast<std::size_t>(y)];
            for (int x = 0; x < width; ++x) {
                if (r[static_cast<std::size_t>(x)] == '1')
                    row[static_cast<std::size_t>(x / 8)] |= 0x80 >> (x % 8);
            }
            b.insert(b.end(), row.begin(), row.end());
        }
    }
    return b;
}

struct IconEntry {
    int width, height;
    POINT hot;  // cursors only
    Bytes image;
};

Bytes IconFile(bool cursor, const std::vector<IconEntry>& entries) {
    Bytes b;
    Put16(b, 0);
    Put16(b, cursor ? 2 : 1);
    Put16(b, static_cast<unsigned>(entries.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
    for (const IconEntry& e : entries) {
        b.push_back(static_cast<BYTE>(e.width));
        b.push_back(static_cast<BYTE>(e.height));
        b.push_back(0);
        b.push_back(0);
        Put16(b, cursor ? static_cast<unsigned>(e.hot.x) : 1);
        Put16(b, cursor ? static_cast<unsigned>(e.hot.y) : 32);
        Put32(b, static_cast<std::uint32_t>(e.image.size()));
        Put32(b, offset);
        offset += static_cast<std::uint32_t>(e.image.size());
    }
    for (const IconEntry& e : entries) b.insert(b.end(), e.image.begin(), e.image.end());
    return b;
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

gdi::IconPicture PictureOf(HICON icon) {
    gdi::IconPicture p;
    EXPECT_TRUE(gdi::GetIconPicture(icon, &p));
    return p;
}

COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

TEST(IconLoad, StandardShapesAreSharedAndKnowTheirNumbers) {
    struct Case {
        LPCWSTR name;
        UINT id;
    };
    const Case cursors[] = {{IDC_ARROW, 32512},    {IDC_HAND, 32649},     {IDC_IBEAM, 32513},
                            {IDC_WAIT, 32514},     {IDC_SIZEWE, 32644},   {IDC_SIZENS, 32645},
                            {IDC_SIZENWSE, 32642}, {IDC_SIZENESW, 32643}, {IDC_SIZEALL, 32646},
                            {IDC_NO, 32648}};
    std::vector<HCURSOR> seen;
    for (const Case& c : cursors) {
        HCURSOR cursor = LoadCursor(nullptr, c.name);
        ASSERT_NE(cursor, nullptr) << c.id;
        EXPECT_EQ(LoadCursor(nullptr, c.name), cursor) << c.id << ": loaded once";
        EXPECT_TRUE(DestroyCursor(cursor)) << c.id;
        const gdi::IconPicture p = PictureOf(cursor);
        EXPECT_EQ(p.standardId, c.id) << "a destroyed shared cursor stays";
        EXPECT_FALSE(p.isIcon);
        EXPECT_NE(std::count(p.pixels.begin(), p.pixels.end(), 0xFF000000u), 0) << c.id << " draws something";
        EXPECT_EQ(std::count(seen.begin(), seen.end(), cursor), 0) << c.id << " is a shape of its own";
        seen.push_back(cursor);
    }
    EXPECT_EQ(PictureOf(LoadCursor(nullptr, IDC_ARROW)).hotSpot.x, 0);
    EXPECT_EQ(PictureOf(LoadCursor(nullptr, IDC_SIZEWE)).hotSpot.x, 15);
    HICON app = LoadIcon(nullptr, IDI_APPLICATION);
    ASSERT_NE(app, nullptr);
    EXPECT_NE(app, LoadCursor(nullptr, IDC_ARROW)) << "the same number is a different shape for icons";
    EXPECT_TRUE(PictureOf(app).isIcon);
}

TEST(IconLoad, ProgramCursorResourceCarriesItsHotSpot) {
    HCURSOR drag = LoadCursor(nullptr, MAKEINTRESOURCE(334));
    ASSERT_NE(drag, nullptr);
    const gdi::IconPicture p = PictureOf(drag);
    EXPECT_EQ(p.width, 32);
    EXPECT_FALSE(p.isIcon);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(334)), drag);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(9999)), nullptr);
    ASSERT_NE(LoadIcon(nullptr, MAKEINTRESOURCE(5)), nullptr) << "the program's icon";
}

// A .cur of a 4x2 8-bit image with a mask, and an .ico with a 2x2 and a 4x4 32-bit image with alpha.
TEST(IconLoad, IconAndCursorFilesDrawTheirPlanesAndPickTheNearestSize) {
    testing_support::TempDir dir;
    const std::vector<std::uint32_t> palette{0x000000u, 0xFF0000u, 0x00FF00u};
    const std::vector<std::string> mask{"0011", "1111"};
    const Bytes cursorImage = PackedDib(4, 8, palette, {{1, 2, 0, 1}, {0, 0, 0, 0}}, &mask);
    WriteFile(dir / "hand.cur", IconFile(true, {{4, 2, POINT{3, 1}, cursorImage}}));

    HCURSOR cursor = reinterpret_cast<HCURSOR>(
        LoadImage(nullptr, (dir / "hand.cur").wstring().c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(cursor, nullptr);
    const gdi::IconPicture p = PictureOf(cursor);
    EXPECT_EQ(p.hotSpot.x, 3);
    EXPECT_EQ(p.hotSpot.y, 1);
    const std::vector<std::uint32_t> expected{0xFFFF0000u, 0xFF00FF00u, 0u, 0xFF000000u, 0u, 0u, 0u, 0u};
    EXPECT_EQ(p.pixels, expected)
        << "red, green, transparent, inverted (shown black); second row transparent";
    DestroyCursor(cursor);

    const std::vector<std::uint32_t> small(2, 0xFF0000FFu);
    const std::vector<std::uint32_t> large(4, 0x80FFFFFFu);
    const std::vector<std::string> clear2{"00", "00"};
    const std::vector<std::string> clear4{"0000", "0000", "0000", "0000"};
    WriteFile(
        dir / "app.ico",
        IconFile(false, {{2, 2, POINT{}, PackedDib(2, 32, {}, {small, small}, &clear2)},
                         {4, 4, POINT{}, PackedDib(4, 32, {}, {large, large, large, large}, &clear4)}}));
    struct Case {
        int cx;
        int width;
        std::uint32_t pixel;
    };
    for (const Case& c : {Case{0, 2, 0xFF0000FFu}, Case{2, 2, 0xFF0000FFu}, Case{5, 4, 0x80FFFFFFu}}) {
        HICON icon = reinterpret_cast<HICON>(
            LoadImage(nullptr, (dir / "app.ico").wstring().c_str(), IMAGE_ICON, c.cx, c.cx, LR_LOADFROMFILE));
        ASSERT_NE(icon, nullptr) << c.cx;
        const gdi::IconPicture ip = PictureOf(icon);
        EXPECT_EQ(ip.width, c.width) << c.cx;
        EXPECT_EQ(ip.pixels[0], c.pixel) << c.cx;
        EXPECT_EQ(ip.hotSpot.x, c.width / 2) << "an icon's hot spot is its centre";
        EXPECT_TRUE(DestroyIcon(icon));
    }
}

// A 4x1 bitmap holding the three greys and red, as an 8-bit resource and as a 24-bit file.
TEST(IconLoad, MapThreeDColoursTurnsTheGreysIntoTheSystemColours) {
    const std::vector<std::uint32_t> palette{0x808080u, 0xC0C0C0u, 0xDFDFDFu, 0xFF0000u};
    const Bytes paletted = PackedDib(4, 8, palette, {{0, 1, 2, 3}});
    const Bytes deep = PackedDib(4, 24, {}, {{0x808080u, 0xC0C0C0u, 0xDFDFDFu, 0xFF0000u}});
    RegisterResource(kResourceBitmap, 64220, paletted.data(), paletted.size());
    testing_support::TempDir dir;
    Bytes file{'B', 'M'};
    Put32(file, static_cast<std::uint32_t>(14 + deep.size()));
    Put32(file, 0);
    Put32(file, 14 + 40);
    file.insert(file.end(), deep.begin(), deep.end());
    WriteFile(dir / "greys.bmp", file);

    const std::wstring path = (dir / "greys.bmp").wstring();
    struct Case {
        const char* what;
        LPCWSTR name;
        UINT flags;
    };
    const Case cases[] = {{"8-bit resource", MAKEINTRESOURCE(64220), 0},
                          {"24-bit file", path.c_str(), LR_LOADFROMFILE}};
    const COLORREF mapped[] = {GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DFACE),
                               GetSysColor(COLOR_3DLIGHT), RGB(255, 0, 0)};
    const COLORREF plain[] = {RGB(128, 128, 128), RGB(192, 192, 192), RGB(223, 223, 223), RGB(255, 0, 0)};
    ASSERT_NE(mapped[1], plain[1]) << "the test needs system colours other than the greys";
    for (const Case& c : cases) {
        for (bool map : {false, true}) {
            HBITMAP bitmap = reinterpret_cast<HBITMAP>(
                LoadImage(nullptr, c.name, IMAGE_BITMAP, 0, 0, c.flags | (map ? LR_LOADMAP3DCOLORS : 0)));
            ASSERT_NE(bitmap, nullptr) << c.what;
            for (int x = 0; x < 4; ++x) {
                EXPECT_EQ(PixelOf(bitmap, x, 0), map ? mapped[x] : plain[x])
                    << c.what << " x=" << x << " map=" << map;
            }
            DeleteObject(bitmap);
        }
    }
    UnregisterResource(kResourceBitmap, 64220);
}

// The program's own bitmaps that its windows load with the 3D colour mapping: each has its size, is drawn in
// the three greys (so a colour scheme restyles it), and once mapped holds none of them any more.
TEST(IconLoad, ProgramBitmapsLoadWithTheirGreysMapped) {
    struct Case {
        UINT id;
        int width, height;
        POINT probe;       // a pixel in one of the greys
        COLORREF plain;    // its colour as drawn
        int mappedColour;  // the system colour it becomes
    };
    const Case cases[] = {
        {220, 64, 16, {7, 1}, RGB(192, 192, 192), COLOR_3DFACE},  // the menu images, white around them
        {356, 200, 2, {10, 1}, RGB(223, 223, 223), COLOR_3DLIGHT},
        {359, 1, 22, {0, 11}, RGB(128, 128, 128), COLOR_3DSHADOW},
        {360, 1, 562, {0, 281}, RGB(128, 128, 128), COLOR_3DSHADOW},
        {363, 575, 1, {0, 0}, RGB(223, 223, 223), COLOR_3DLIGHT},
        {364, 200, 1, {100, 0}, RGB(128, 128, 128), COLOR_3DSHADOW},
        {427, 200, 1, {199, 0}, RGB(192, 192, 192), COLOR_3DFACE},
        {428, 1, 22, {0, 21}, RGB(192, 192, 192), COLOR_3DFACE},
    };
    const COLORREF greys[] = {RGB(128, 128, 128), RGB(192, 192, 192), RGB(223, 223, 223)};
    for (const Case& c : cases) {
        HBITMAP plain =
            reinterpret_cast<HBITMAP>(LoadImage(nullptr, MAKEINTRESOURCE(c.id), IMAGE_BITMAP, 0, 0, 0));
        HBITMAP mapped = reinterpret_cast<HBITMAP>(
            LoadImage(nullptr, MAKEINTRESOURCE(c.id), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
        ASSERT_NE(plain, nullptr) << "bitmap " << c.id << " is a resource of the program";
        ASSERT_NE(mapped, nullptr) << c.id;
        BITMAP info{};
        ASSERT_EQ(GetObject(mapped, sizeof(info), &info), static_cast<int>(sizeof(info))) << c.id;
        EXPECT_EQ(info.bmWidth, c.width) << c.id;
        EXPECT_EQ(info.bmHeight, c.height) << c.id;
        EXPECT_EQ(PixelOf(plain, c.probe.x, c.probe.y), c.plain) << c.id;
        EXPECT_EQ(PixelOf(mapped, c.probe.x, c.probe.y), GetSysColor(c.mappedColour)) << c.id;

        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, mapped);
        int leftGrey = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x)
                leftGrey +=
                    static_cast<int>(std::count(std::begin(greys), std::end(greys), GetPixel(dc, x, y)));
        }
        SelectObject(dc, old);
        DeleteDC(dc);
        EXPECT_EQ(leftGrey, 0) << "bitmap " << c.id << " keeps pixels the mapping should have replaced";
        if (c.id == 220) {
            EXPECT_EQ(PixelOf(mapped, 0, 0), RGB(255, 255, 255))
                << "white stays the menu images' mask colour";
        }
        DeleteObject(plain);
        DeleteObject(mapped);
    }
}

TEST(IconLoad, MissingAndMalformedSourcesGiveNothing) {
    testing_support::TempDir dir;
    WriteFile(dir / "short.ico", Bytes{0, 0, 1, 0, 1, 0, 4, 4});
    Bytes badOffset = IconFile(false, {{2, 2, POINT{}, Bytes(8, 0)}});
    badOffset[6 + 12] = 0xFF;
    WriteFile(dir / "offset.ico", badOffset);
    WriteFile(dir / "notbmp.bmp", Bytes{'X', 'Y', 0, 0});
    struct Case {
        std::string file;
        UINT type;
    };
    for (const Case& c : {Case{"missing.ico", IMAGE_ICON}, Case{"short.ico", IMAGE_ICON},
                          Case{"offset.ico", IMAGE_ICON}, Case{"notbmp.bmp", IMAGE_BITMAP}}) {
        EXPECT_EQ(LoadImage(nullptr, (dir / c.file).wstring().c_str(), c.type, 0, 0, LR_LOADFROMFILE),
                  nullptr)
            << c.file;
    }
    EXPECT_EQ(LoadImage(nullptr, MAKEINTRESOURCE(64999), IMAGE_BITMAP, 0, 0, 0), nullptr);
    EXPECT_EQ(LoadImage(nullptr, IDC_ARROW, 7, 0, 0, 0), nullptr) << "unknown image type";
}

using WindowIcons = uitest::UiTest;

TEST_F(WindowIcons, WindowKeepsItsBigAndSmallIconsAndTheCursorItsLastChoice) {
    HWND hwnd = uitest::MakeWindow();
    ASSERT_NE(hwnd, nullptr);
    HICON big = LoadIcon(nullptr, IDI_APPLICATION);
    HICON small = LoadIcon(nullptr, IDI_WARNING);
    EXPECT_EQ(SendMessage(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)), 0);
    EXPECT_EQ(SendMessage(hwnd, WM_GETICON, ICON_SMALL2, 0), reinterpret_cast<LRESULT>(big))
        << "the big icon stands in for a missing small one";
    EXPECT_EQ(SendMessage(hwnd, WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_EQ(SendMessage(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small)), 0);
    EXPECT_EQ(SendMessage(hwnd, WM_GETICON, ICON_SMALL2, 0), reinterpret_cast<LRESULT>(small));
    EXPECT_EQ(SendMessage(hwnd, WM_SETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(big));
    EXPECT_EQ(SendMessage(hwnd, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_EQ(SendMessage(hwnd, WM_SETICON, 7, reinterpret_cast<LPARAM>(big)), 0) << "no such icon";

    HCURSOR before = GetCursor();
    HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
    SetCursor(hand);
    EXPECT_EQ(SetCursor(before), hand);
    DestroyWindow(hwnd);
}

TEST_F(WindowIcons, DefaultCursorFollowsTheFramePartUnderThePointer) {
    HWND hwnd = uitest::MakeWindow();
    struct Case {
        LRESULT hit;
        LPCWSTR cursor;
        const char* what;
    };
    const Case cases[] = {
        {HTLEFT, IDC_SIZEWE, "left"},
        {HTRIGHT, IDC_SIZEWE, "right"},
        {HTTOP, IDC_SIZENS, "top"},
        {HTBOTTOM, IDC_SIZENS, "bottom"},
        {HTTOPLEFT, IDC_SIZENWSE, "top left"},
        {HTBOTTOMRIGHT, IDC_SIZENWSE, "bottom right"},
        {HTTOPRIGHT, IDC_SIZENESW, "top right"},
        {HTBOTTOMLEFT, IDC_SIZENESW, "bottom left"},
        {HTCAPTION, IDC_ARROW, "caption"},
    };
    HCURSOR before = GetCursor();
    for (const Case& c : cases) {
        SetCursor(nullptr);
        EXPECT_EQ(DefWindowProc(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
                                MAKELPARAM(static_cast<WORD>(c.hit), WM_MOUSEMOVE)),
                  TRUE)
            << c.what;
        EXPECT_EQ(GetCursor(), LoadCursor(nullptr, c.cursor)) << c.what;
    }
    SetCursor(nullptr);
    EXPECT_EQ(
        DefWindowProc(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
        FALSE)
        << "a client area without a class cursor leaves the choice to others";
    EXPECT_EQ(GetCursor(), nullptr);
    SetCursor(before);
}

}  // namespace
