#include "skin/EnBitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/base/TextConv.h"
#include "platform/gdi/Gdi.h"
#include "platform/image/ImageLoader.h"

namespace {

// Draws the picture's first frame at (0, 0) over what the bitmap holds, composing by alpha.
bool DrawPicture(HBITMAP bitmap, const image::Picture& picture) {
    auto surface = gdi::BitmapSurface(bitmap);
    const image::ImageView view = picture.View();
    if (!surface || !view.Valid()) return false;
    const gdi::PixelView& target = surface->View();
    const int width = std::min(target.width, view.width), height = std::min(target.height, view.height);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        gdi::LoadRow(target, 0, y, width, row.data());
        const std::uint8_t* p = view.Row(y);
        for (int x = 0; x < width; ++x, p += 4) {
            const unsigned a = p[3];
            if (a == 0) continue;
            std::uint32_t d = row[x];
            std::uint32_t out = d & 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                const unsigned s = p[c], under = (d >> (8 * c)) & 0xFF;
                const unsigned v = a == 255 ? s : (s * a + under * (255 - a) + 127) / 255;
                out |= v << (8 * c);
            }
            row[x] = out;
        }
        gdi::StoreRow(target, 0, y, width, row.data());
    }
    return true;
}

}  // namespace

BOOL CEnBitmap::LoadImage(const wchar_t* path, COLORREF background) {
    if (m_hObject != nullptr || path == nullptr) return FALSE;
    image::Picture picture;
    if (!image::Load(text::WideToUtf8(path), picture)) return FALSE;
    return AttachImage(&picture, background);
}

BOOL CEnBitmap::ReloadImage(const wchar_t* path) {
    DeleteObject();
    return LoadImage(path, 0);
}

BOOL CEnBitmap::AttachImage(const image::Picture* picture, COLORREF background) {
    if (m_hObject != nullptr || picture == nullptr || picture->Empty()) return FALSE;
    HDC screen = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    HDC memory = screen != nullptr ? CreateCompatibleDC(screen) : nullptr;
    HBITMAP bitmap =
        memory != nullptr ? ::CreateCompatibleBitmap(screen, picture->width, picture->height) : nullptr;
    bool drawn = false;
    if (bitmap != nullptr) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        if (background != ENBITMAP_NO_BACKGROUND)
            gdi::FillSolidRect(memory, RECT{0, 0, picture->width, picture->height}, background);
        SelectObject(memory, old);
        drawn = DrawPicture(bitmap, *picture);
    }
    if (memory != nullptr) DeleteDC(memory);
    if (screen != nullptr) DeleteDC(screen);
    if (!drawn) {
        if (bitmap != nullptr) ::DeleteObject(bitmap);
        return FALSE;
    }
    return Attach(bitmap);
}

BOOL CEnBitmap::CreateImageFromBuffer(const BYTE* data, int size, std::unique_ptr<image::Picture>& out) {
    if (data == nullptr || size <= 0) return FALSE;
    auto picture = std::make_unique<image::Picture>();
    if (!image::LoadFromMemory(data, static_cast<std::size_t>(size), *picture) || picture->Empty())
        return FALSE;
    out = std::move(picture);
    return TRUE;
}
