#include "platform/ui/Icons.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/base/PlatformLog.h"
#include "platform/base/TextConv.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Objects.h"
#include "platform/image/ImageLoader.h"
#include "platform/sys/ResourceRegistry.h"
#include "platform/ui/SystemMetrics.h"

namespace {

using Bytes = std::vector<BYTE>;
using platform_log::Level;

constexpr std::size_t kMaxImageFileBytes = 16u << 20;
constexpr int kStandardSide = 32;

std::uint32_t ReadLe32(const BYTE* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t ReadLe16(const BYTE* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::string NameForLog(LPCWSTR name) {
    if (IS_INTRESOURCE(name)) return std::to_string(reinterpret_cast<std::uintptr_t>(name));
    return text::WideToUtf8(name);
}

bool ReadFile(LPCWSTR name, Bytes& out) {
    std::ifstream in(text::WideToUtf8(name), std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size <= 0 || static_cast<std::uint64_t>(size) > kMaxImageFileBytes) return false;
    out.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), size));
}

// The bytes of a resource (by number) or of a file (LR_LOADFROMFILE, by path).
bool SourceBytes(LPCWSTR name, std::wstring_view resourceType, UINT flags, Bytes& out) {
    if (name == nullptr) return false;
    if (flags & LR_LOADFROMFILE) return !IS_INTRESOURCE(name) && ReadFile(name, out);
    if (!IS_INTRESOURCE(name)) return false;
    return LoadResourceData(resourceType, static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name)), &out);
}

// Bytes of the header plus colour table (or bit-field masks) of a packed DIB; 0 when malformed.
std::size_t DibHeaderBytes(const BYTE* dib, std::size_t size) {
    if (size < sizeof(BITMAPINFOHEADER)) return 0;
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib, sizeof(h));
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size || h.biWidth <= 0 || h.biHeight == 0) return 0;
    std::size_t table = 0;
    if (h.biBitCount <= 8) {
        const std::size_t maxEntries = std::size_t{1} << h.biBitCount;
        table = (h.biClrUsed != 0 && h.biClrUsed < maxEntries ? h.biClrUsed : maxEntries) * 4;
    } else if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER)) {
        table = 12;
    }
    const std::size_t total = h.biSize + table;
    return total <= size ? total : 0;
}

// Colour swaps applied to a bitmap as it loads.
using ColorMap = std::vector<std::pair<COLORREF, COLORREF>>;

ColorMap LoadColorMap(UINT flags, COLORREF firstPixel, bool haveFirstPixel) {
    ColorMap map;
    if (flags & LR_LOADTRANSPARENT && haveFirstPixel) map.emplace_back(firstPixel, GetSysColor(COLOR_WINDOW));
    if (flags & LR_LOADMAP3DCOLORS) {
        map.emplace_back(RGB(128, 128, 128), GetSysColor(COLOR_3DSHADOW));
        map.emplace_back(RGB(192, 192, 192), GetSysColor(COLOR_3DFACE));
        map.emplace_back(RGB(223, 223, 223), GetSysColor(COLOR_3DLIGHT));
    }
    return map;
}

COLORREF Mapped(const ColorMap& map, COLORREF c) {
    for (const auto& [from, to] : map) {
        if (from == c) return to;
    }
    return c;
}

HBITMAP LoadBitmapImage(const Bytes& data, bool fromFile, UINT flags, const std::string& what) {
    std::size_t offset = 0;
    if (fromFile) {
        if (data.size() < sizeof(BITMAPFILEHEADER) || data[0] != 'B' || data[1] != 'M') return nullptr;
        offset = sizeof(BITMAPFILEHEADER);
    }
    Bytes dib(data.begin() + static_cast<std::ptrdiff_t>(offset), data.end());
    const std::size_t headerBytes = DibHeaderBytes(dib.data(), dib.size());
    if (headerBytes == 0) return nullptr;
    auto* info = reinterpret_cast<BITMAPINFO*>(dib.data());
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) {
        platform_log::Write(Level::Error, "LoadImage: bitmap %s is compressed", what.c_str());
        return nullptr;
    }
    const int width = h.biWidth;
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const std::size_t rowBytes = static_cast<std::size_t>(gdi::DibStride(width, h.biBitCount));
    const std::size_t bitsBytes = rowBytes * static_cast<std::size_t>(height);
    if (dib.size() - headerBytes < bitsBytes) return nullptr;
    const BYTE* bits = dib.data() + headerBytes;

    gdi::PixelView view;
    std::array<std::uint32_t, 256> palette{};
    if (!gdi::DibView(info, bits, view, palette)) return nullptr;
    std::uint32_t first = 0;
    gdi::LoadRow(view, 0, 0, 1, &first);
    const ColorMap map = LoadColorMap(flags, gdi::PixelToColor(first), true);
    const bool paletted = h.biBitCount <= 8;
    if (paletted && !map.empty()) {
        auto* table = reinterpret_cast<RGBQUAD*>(dib.data() + h.biSize);
        const std::size_t entries = (headerBytes - h.biSize) / 4;
        for (std::size_t i = 0; i < entries; ++i) {
            const COLORREF c = Mapped(map, RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue));
            table[i].rgbRed = GetRValue(c);
            table[i].rgbGreen = GetGValue(c);
            table[i].rgbBlue = GetBValue(c);
        }
    }
    void* target = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &target, nullptr, 0);
    if (!bitmap || target == nullptr) return nullptr;
    std::memcpy(target, bits, bitsBytes);
    // The deeper bitmaps have no table to change, so their pixels are mapped one by one.
    if (!paletted && !map.empty()) {
        const auto surface = gdi::BitmapSurface(bitmap);
        std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
        for (int y = 0; y < height; ++y) {
            gdi::LoadRow(surface->View(), 0, y, width, row.data());
            for (std::uint32_t& p : row) {
                const COLORREF c = gdi::PixelToColor(p & 0xFFFFFFu);
                const COLORREF m = Mapped(map, c);
                if (m != c) p = (p & 0xFF000000u) | gdi::ColorToPixel(m);
            }
            gdi::StoreRow(surface->View(), 0, y, width, row.data());
        }
    }
    return bitmap;
}

// One image of an .ico or .cur: a PNG, or a DIB of twice the height holding the XOR rows then the AND rows.
HICON DecodeIconImage(const BYTE* data, std::size_t size, bool isIcon, POINT hot) {
    static constexpr BYTE kPngSignature[] = {0x89, 'P', 'N', 'G'};
    if (size >= 4 && std::memcmp(data, kPngSignature, 4) == 0) {
        image::Picture picture;
        if (!image::LoadFromMemory(data, size, picture) || picture.Empty()) {
            return nullptr;
        }
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(picture.width) *
                                          static_cast<std::size_t>(picture.height));
        const BYTE* p = picture.frames[0].pixels.data();
        for (std::size_t i = 0; i < pixels.size(); ++i, p += 4) pixels[i] = ReadLe32(p);
        if (isIcon) hot = POINT{picture.width / 2, picture.height / 2};
        return gdi::CreateIconFromPixels(picture.width, picture.height, pixels.data(), isIcon, hot);
    }
    const std::size_t headerBytes = DibHeaderBytes(data, size);
    if (headerBytes == 0) return nullptr;
    Bytes header(data, data + headerBytes);
    auto* info = reinterpret_cast<BITMAPINFO*>(header.data());
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biCompression != BI_RGB || h.biHeight <= 0 || h.biHeight % 2 != 0) return nullptr;
    h.biHeight /= 2;
    const int width = h.biWidth;
    const int height = h.biHeight;
    // An icon's hot spot is its centre, as CreateIcon gives it.
    if (isIcon) hot = POINT{width / 2, height / 2};
    const std::size_t xorBytes = static_cast<std::size_t>(gdi::DibStride(width, h.biBitCount)) * height;
    const std::size_t andStride = static_cast<std::size_t>(gdi::DibStride(width, 1));
    if (size - headerBytes < xorBytes + andStride * height) return nullptr;
    gdi::PixelView view;
    std::array<std::uint32_t, 256> palette{};
    if (!gdi::DibView(info, data + headerBytes, view, palette)) return nullptr;

    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint32_t> colors(n);
    std::vector<std::uint8_t> andPlane(n);
    const BYTE* andRows = data + headerBytes + xorBytes;
    for (int y = 0; y < height; ++y) {
        gdi::LoadRow(view, 0, y, width, colors.data() + static_cast<std::size_t>(y) * width);
        const BYTE* andRow = andRows + andStride * static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            andPlane[static_cast<std::size_t>(y) * width + x] = (andRow[x / 8] >> (7 - x % 8)) & 1;
        }
    }
    const bool alpha = h.biBitCount == 32 && std::any_of(colors.begin(), colors.end(),
                                                         [](std::uint32_t c) { return (c >> 24) != 0; });
    if (alpha) return gdi::CreateIconFromPixels(width, height, colors.data(), isIcon, hot);
    return gdi::CreateIconFromPlanes(width, height, andPlane.data(), colors.data(), isIcon, hot);
}

// An .ico or .cur file image: the directory, then the image nearest the wanted size (the first with none).
HICON LoadIconImage(const Bytes& data, int cx, int cy) {
    if (data.size() < 6 || ReadLe16(&data[0]) != 0) return nullptr;
    const int type = ReadLe16(&data[2]);
    const int count = ReadLe16(&data[4]);
    if ((type != 1 && type != 2) || count == 0 || data.size() < 6 + 16u * count) return nullptr;
    int best = -1;
    long bestScore = 0;
    for (int i = 0; i < count; ++i) {
        const BYTE* e = &data[6 + 16 * i];
        const int w = e[0] == 0 ? 256 : e[0];
        const int h = e[1] == 0 ? 256 : e[1];
        const long score = cx > 0 && cy > 0 ? std::labs(w - cx) + std::labs(h - cy) : i;
        if (best < 0 || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    const BYTE* e = &data[6 + 16 * best];
    const std::uint32_t bytes = ReadLe32(e + 8);
    const std::uint32_t offset = ReadLe32(e + 12);
    if (offset > data.size() || bytes > data.size() - offset) return nullptr;
    const bool isIcon = type == 1;
    const POINT hot = isIcon ? POINT{} : POINT{ReadLe16(e + 4), ReadLe16(e + 6)};
    return DecodeIconImage(&data[offset], bytes, isIcon, hot);
}

// The standard shapes, drawn as black lines with a white edge on a transparent square. A display with its
// own cursor shapes shows those instead (the X11 backend maps the numbers).
HICON MakeStandardShape(UINT id, bool isIcon) {
    constexpr int n = kStandardSide;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(n) * n, 0u);
    auto put = [&](int x, int y, std::uint32_t c) {
        if (x >= 0 && y >= 0 && x < n && y < n) px[static_cast<std::size_t>(y) * n + x] = c;
    };
    auto line = [&](int x0, int y0, int x1, int y1) {
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            const int x = x0 + (x1 - x0) * i / std::max(steps, 1);
            const int y = y0 + (y1 - y0) * i / std::max(steps, 1);
            put(x, y, 0xFF000000u);
        }
    };
    POINT hot{n / 2 - 1, n / 2 - 1};
    if (isIcon) {
        for (int y = 4; y < n - 4; ++y) {
            for (int x = 4; x < n - 4; ++x) put(x, y, 0xFF2060C0u);
        }
    } else {
        switch (id) {
            case 32512:  // arrow
            case 32649:  // hand
            case 32650:  // arrow with hourglass
            case 32651:  // arrow with question mark
                hot = POINT{0, 0};
                for (int y = 0; y < 17; ++y) {
                    for (int x = 0; x <= y / 2; ++x)
                        put(x, y, x == 0 || x == y / 2 || y == 16 ? 0xFF000000u : 0xFFFFFFFFu);
                }
                break;
            case 32513:  // I-beam
                line(hot.x, 6, hot.x, n - 8);
                line(hot.x - 3, 6, hot.x + 3, 6);
                line(hot.x - 3, n - 8, hot.x + 3, n - 8);
                break;
            case 32642:
                line(6, 6, n - 8, n - 8);
                break;
            case 32643:
                line(n - 8, 6, 6, n - 8);
                break;
            case 32644:
                line(4, hot.y, n - 6, hot.y);
                break;
            case 32645:
                line(hot.x, 4, hot.x, n - 6);
                break;
            case 32516:  // up arrow
                line(hot.x, 4, hot.x, n - 6);
                line(hot.x, 4, hot.x - 4, 8);
                line(hot.x, 4, hot.x + 4, 8);
                hot.y = 4;
                break;
            case 32514:  // wait: an hourglass outline
                line(8, 6, n - 10, 6);
                line(8, n - 8, n - 10, n - 8);
                line(8, 6, n - 10, n - 8);
                line(n - 10, 6, 8, n - 8);
                break;
            case 32648:  // no
                line(6, 6, n - 8, n - 8);
                line(6, 6, n - 8, 6);
                line(6, n - 8, n - 8, n - 8);
                line(6, 6, 6, n - 8);
                line(n - 8, 6, n - 8, n - 8);
                break;
            default:  // cross, size-all
                line(4, hot.y, n - 6, hot.y);
                line(hot.x, 4, hot.x, n - 6);
                break;
        }
    }
    HICON icon = gdi::CreateIconFromPixels(n, n, px.data(), isIcon, hot);
    gdi::MarkIconShared(icon, id);
    return icon;
}

bool IsStandardCursor(UINT id) {
    return (id >= 32512 && id <= 32516) || (id >= 32642 && id <= 32646) || (id >= 32648 && id <= 32651);
}
bool IsStandardIcon(UINT id) {
    return id >= 32512 && id <= 32517;
}

// Shared loads by (kind, number), kept for the life of the process as the system keeps them.
class SharedImages {
public:
    static SharedImages& Instance() {
        static SharedImages images;
        return images;
    }
    template <class Make>
    HANDLE Find(UINT type, UINT id, int cx, int cy, Make make) {
        const Key key{type, id, cx, cy};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (const auto it = m_images.find(key); it != m_images.end()) return it->second;
        }
        HANDLE made = make();
        if (made == nullptr) return nullptr;
        std::lock_guard<std::mutex> lock(m_mutex);
        // Another thread may have loaded the same one meanwhile; the first stays.
        const auto [it, added] = m_images.emplace(key, made);
        if (!added) {
            if (type == IMAGE_BITMAP) {
                DeleteObject(made);
            } else {
                DestroyIcon(reinterpret_cast<HICON>(made));
            }
        } else if (type != IMAGE_BITMAP) {
            gdi::MarkIconShared(reinterpret_cast<HICON>(made),
                                IsStandardCursor(id) || IsStandardIcon(id) ? id : 0);
        }
        return it->second;
    }

private:
    using Key = std::tuple<UINT, UINT, int, int>;
    std::mutex m_mutex;
    std::map<Key, HANDLE> m_images;
};

HANDLE LoadImageUncached(LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
    const bool fromFile = (flags & LR_LOADFROMFILE) != 0;
    const std::wstring_view resourceType = type == IMAGE_BITMAP ? kResourceBitmap
                                           : type == IMAGE_ICON ? kResourceIcon
                                                                : kResourceCursor;
    Bytes data;
    if (!SourceBytes(name, resourceType, flags, data)) {
        platform_log::Write(Level::Error, "LoadImage: no %s %s", fromFile ? "file" : "resource",
                            NameForLog(name).c_str());
        return nullptr;
    }
    HANDLE result = nullptr;
    if (type == IMAGE_BITMAP) {
        result = reinterpret_cast<HANDLE>(LoadBitmapImage(data, fromFile, flags, NameForLog(name)));
    } else {
        if ((flags & LR_DEFAULTSIZE) && cx == 0)
            cx = GetSystemMetrics(type == IMAGE_ICON ? SM_CXICON : SM_CXCURSOR);
        if ((flags & LR_DEFAULTSIZE) && cy == 0)
            cy = GetSystemMetrics(type == IMAGE_ICON ? SM_CYICON : SM_CYCURSOR);
        result = reinterpret_cast<HANDLE>(LoadIconImage(data, cx, cy));
    }
    if (result == nullptr)
        platform_log::Write(Level::Error, "LoadImage: %s is malformed", NameForLog(name).c_str());
    return result;
}

HICON LoadStandardOrResource(HINSTANCE instance, LPCWSTR name, bool isIcon) {
    if (name == nullptr || !IS_INTRESOURCE(name)) return nullptr;
    const UINT id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name));
    const UINT type = isIcon ? IMAGE_ICON : IMAGE_CURSOR;
    const bool standard = isIcon ? IsStandardIcon(id) : IsStandardCursor(id);
    if (instance == nullptr && standard) {
        return reinterpret_cast<HICON>(SharedImages::Instance().Find(
            type, id, -1, -1, [&] { return reinterpret_cast<HANDLE>(MakeStandardShape(id, isIcon)); }));
    }
    return reinterpret_cast<HICON>(LoadImage(instance, name, type, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

}  // namespace

HICON LoadIcon(HINSTANCE instance, LPCWSTR name) {
    return LoadStandardOrResource(instance, name, true);
}

HCURSOR LoadCursor(HINSTANCE instance, LPCWSTR name) {
    return LoadStandardOrResource(instance, name, false);
}

HANDLE LoadImage(HINSTANCE, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
    if (type > IMAGE_CURSOR) return nullptr;
    if ((flags & LR_SHARED) && !(flags & LR_LOADFROMFILE) && name != nullptr && IS_INTRESOURCE(name)) {
        const UINT id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name));
        return SharedImages::Instance().Find(type, id, cx, cy,
                                             [&] { return LoadImageUncached(name, type, cx, cy, flags); });
    }
    return LoadImageUncached(name, type, cx, cy, flags);
}
