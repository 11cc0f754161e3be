// Draws the program's own pictures once, for the resource folder: the default picture (bitmap 149, 480 x 360,
// a calm gradient with the product name), the still picture the still source shows at first start and the
// logo drawn on idle frames. Run by
// hand; its output files are kept in res/ and the build only copies them.
//   MakeDefaultPictures <output folder>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/gdiplus/Gdiplus.h"
#include "platform/image/ImageEncoder.h"

using namespace Gdiplus;

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

void DrawCentredText(Graphics& g, const wchar_t* text, REAL size, INT style, REAL top, REAL height,
                     const Color& color) {
    Font font(L"Liberation Sans", size, style, UnitPixel);
    StringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    format.SetLineAlignment(StringAlignmentCenter);
    SolidBrush brush(color);
    g.DrawString(text, -1, &font, RectF(0, top, REAL(kWidth), height), &format, &brush);
}

// Soft concentric rings behind the text: a lens, drawn faintly.
void DrawLens(Graphics& g, REAL cx, REAL cy, REAL radius, BYTE alpha) {
    for (int i = 0; i < 4; ++i) {
        const REAL r = radius - REAL(i) * radius / 5;
        SolidBrush ring(Color(BYTE(alpha + i * 6), 255, 255, 255));
        g.FillEllipse(&ring, cx - r, cy - r, 2 * r, 2 * r);
    }
}

bool Save(Bitmap& bitmap, const std::string& path, bool jpeg) {
    BitmapData data;
    const Rect all(0, 0, kWidth, kHeight);
    if (bitmap.LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok) return false;
    image::ImageView view =
        image::ImageView::Bgra(static_cast<const std::uint8_t*>(data.Scan0), kWidth, kHeight);
    view.stride = std::size_t(data.Stride);
    const bool saved = jpeg ? bool(image::SaveJpeg(path, view, 90)) : bool(image::SavePng(path, view, false));
    bitmap.UnlockBits(&data);
    return saved;
}

bool MakeDefaultPicture(const std::string& path) {
    Bitmap bitmap(kWidth, kHeight, PixelFormat32bppARGB);
    Graphics g(&bitmap);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    LinearGradientBrush sky(Rect(0, 0, kWidth, kHeight), Color(28, 44, 78), Color(12, 18, 34),
                            LinearGradientModeVertical);
    g.FillRectangle(&sky, 0, 0, kWidth, kHeight);
    DrawLens(g, kWidth / 2.0f, 150, 86, 10);
    // The picture also stands between songs (the fade before a song's end) and while a source starts, so it
    // names the product only and promises nothing about a picture to come.
    DrawCentredText(g, L"Vexa Virtual Camera", 36, FontStyleBold, 210, 50, Color(235, 240, 250));
    return Save(bitmap, path, false);
}

bool MakeStillPicture(const std::string& path) {
    Bitmap bitmap(kWidth, kHeight, PixelFormat32bppARGB);
    Graphics g(&bitmap);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    LinearGradientBrush dusk(Rect(0, 0, kWidth, kHeight), Color(236, 170, 112), Color(96, 72, 140),
                             LinearGradientModeForwardDiagonal);
    g.FillRectangle(&dusk, 0, 0, kWidth, kHeight);
    // Low hills across the bottom third.
    for (int layer = 0; layer < 3; ++layer) {
        PointF hill[34];
        const REAL base = 250.0f + REAL(layer) * 30;
        for (int i = 0; i <= 31; ++i) {
            const REAL x = REAL(i) * kWidth / 31;
            hill[i] = PointF(x, base - 24 * std::sin(x / 70.0f + REAL(layer) * 1.7f));
        }
        hill[32] = PointF(REAL(kWidth), REAL(kHeight));
        hill[33] = PointF(0, REAL(kHeight));
        SolidBrush fill(Color(BYTE(40 + layer * 18), BYTE(30 + layer * 10), BYTE(70 - layer * 12)));
        g.FillPolygon(&fill, hill, 34);
    }
    DrawLens(g, 360, 90, 40, 40);
    DrawCentredText(g, L"Vexa Virtual Camera", 28, FontStyleBold, 24, 40, Color(255, 250, 240));
    DrawCentredText(g, L"still picture", 15, FontStyleRegular, 58, 24, Color(255, 236, 220));
    return Save(bitmap, path, true);
}

// The logo the right-hand panel draws at the bottom-right corner of idle frames: a lens and the name on a
// translucent plate, 120 x 40, with its alpha kept.
bool MakeLogo(const std::string& path) {
    constexpr int kLogoWidth = 120;
    constexpr int kLogoHeight = 40;
    Bitmap bitmap(kLogoWidth, kLogoHeight, PixelFormat32bppARGB);
    Graphics g(&bitmap);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    g.Clear(Color(0, 0, 0, 0));
    SolidBrush plate(Color(96, 12, 18, 34));
    g.FillRectangle(&plate, 0, 0, kLogoWidth, kLogoHeight);
    DrawLens(g, 20, 20, 14, 90);
    Font font(L"Liberation Sans", 17, FontStyleBold, UnitPixel);
    StringFormat format;
    format.SetLineAlignment(StringAlignmentCenter);
    SolidBrush ink(Color(235, 240, 250));
    g.DrawString(L"Vexa", -1, &font, RectF(40, 0, REAL(kLogoWidth - 44), REAL(kLogoHeight)), &format, &ink);
    BitmapData data;
    const Rect all(0, 0, kLogoWidth, kLogoHeight);
    if (bitmap.LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok) return false;
    image::ImageView view =
        image::ImageView::Bgra(static_cast<const std::uint8_t*>(data.Scan0), kLogoWidth, kLogoHeight);
    view.stride = std::size_t(data.Stride);
    const bool saved = bool(image::SavePng(path, view, true));
    bitmap.UnlockBits(&data);
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    GdiplusStartup(&token, &input, nullptr);
    const std::string folder = argv[1];
    const bool ok = MakeDefaultPicture(folder + "/DefaultPicture149.png") &&
                    MakeStillPicture(folder + "/still.jpg") && MakeLogo(folder + "/LOGO.png");
    GdiplusShutdown(token);
    if (!ok) {
        std::fprintf(stderr, "could not write the pictures into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
