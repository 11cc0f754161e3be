#include "platform/gdi/Surface.h"

#include <cstring>
#include <new>

namespace gdi {

namespace {
constexpr std::int64_t kMaxSide = 1 << 16;
constexpr std::int64_t kMaxBytes = std::int64_t{1} << 30;

bool ValidDepth(int bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

int NearestIndex(const PixelView& v, std::uint32_t p) {
    const int n = 1 << v.bpp;
    int best = 0;
    int bestDist = 1 << 30;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t q = v.palette[i];
        const int dr = static_cast<int>((p >> 16) & 0xFF) - static_cast<int>((q >> 16) & 0xFF);
        const int dg = static_cast<int>((p >> 8) & 0xFF) - static_cast<int>((q >> 8) & 0xFF);
        const int db = static_cast<int>(p & 0xFF) - static_cast<int>(q & 0xFF);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDist) bestDist = d, best = i;
    }
    return best;
}
}  // namespace

std::shared_ptr<Surface> Surface::Create(int width, int height, int bpp, bool topDown) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || !ValidDepth(bpp))
        return nullptr;
    const int stride = DibStride(width, bpp);
    const std::int64_t bytes = static_cast<std::int64_t>(stride) * height;
    if (bytes > kMaxBytes) return nullptr;
    std::shared_ptr<Surface> s(new Surface());
    s->m_owned.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(bytes)]());
    if (!s->m_owned) return nullptr;
    s->Init(s->m_owned.get(), width, height, bpp, stride, topDown);
    return s;
}

std::shared_ptr<Surface> Surface::Wrap(void* bits, int width, int height, int bpp, int stride, bool topDown) {
    if (bits == nullptr || width <= 0 || height <= 0 || !ValidDepth(bpp) ||
        stride < DibStride(width, bpp) - 3 ||
        static_cast<std::int64_t>(stride) * 8 < static_cast<std::int64_t>(width) * bpp)
        return nullptr;
    std::shared_ptr<Surface> s(new Surface());
    s->Init(static_cast<std::uint8_t*>(bits), width, height, bpp, stride, topDown);
    return s;
}

void Surface::Init(std::uint8_t* bits, int width, int height, int bpp, int stride, bool topDown) {
    m_bits = bits;
    m_stride = stride;
    m_topDown = topDown;
    if (bpp == 1) {
        m_palette[0] = 0x000000;
        m_palette[1] = 0xFFFFFF;
    } else if (bpp <= 8) {
        // A grey ramp until the owner sets its table.
        const int n = 1 << bpp;
        for (int i = 0; i < n; ++i) {
            const std::uint32_t g = static_cast<std::uint32_t>(i * 255 / (n - 1));
            m_palette[i] = (g << 16) | (g << 8) | g;
        }
    }
    m_view.width = width;
    m_view.height = height;
    m_view.bpp = bpp;
    m_view.palette = m_palette.data();
    if (topDown) {
        m_view.top = bits;
        m_view.pitch = stride;
    } else {
        m_view.top = bits + static_cast<std::ptrdiff_t>(stride) * (height - 1);
        m_view.pitch = -static_cast<std::ptrdiff_t>(stride);
    }
}

void LoadRow(const PixelView& v, int x, int y, int n, std::uint32_t* out) {
    const std::uint8_t* row = v.Row(y);
    switch (v.bpp) {
        case 32:
            std::memcpy(out, row + static_cast<std::ptrdiff_t>(x) * 4, static_cast<std::size_t>(n) * 4);
            break;
        case 24: {
            const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * 3;
            for (int i = 0; i < n; ++i, p += 3)
                out[i] =
                    p[0] | (static_cast<std::uint32_t>(p[1]) << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
            break;
        }
        case 16: {
            const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * 2;
            for (int i = 0; i < n; ++i, p += 2) {
                const unsigned w = p[0] | (p[1] << 8);
                unsigned r, g, b;
                if (v.rgb565)
                    r = (w & 0xF800) >> 8, g = (w & 0x7E0) >> 3, b = (w & 0x1F) << 3;
                else
                    r = (w & 0x7C00) >> 7, g = (w & 0x3E0) >> 2, b = (w & 0x1F) << 3;
                out[i] = (r << 16) | (g << 8) | b;
            }
            break;
        }
        case 8:
            for (int i = 0; i < n; ++i) out[i] = v.palette[row[x + i]] & 0xFFFFFF;
            break;
        case 4:
            for (int i = 0; i < n; ++i) {
                const int c = x + i;
                const std::uint8_t b = row[c >> 1];
                out[i] = v.palette[(c & 1) ? (b & 0xF) : (b >> 4)] & 0xFFFFFF;
            }
            break;
        case 1:
            for (int i = 0; i < n; ++i) {
                const int c = x + i;
                out[i] = v.palette[(row[c >> 3] >> (7 - (c & 7))) & 1] & 0xFFFFFF;
            }
            break;
        default:
            break;
    }
}

void LoadMonoBits(const PixelView& v, int x, int y, int n, std::uint32_t* out) {
    const std::uint8_t* row = v.Row(y);
    for (int i = 0; i < n; ++i) {
        const int c = x + i;
        out[i] = ((row[c >> 3] >> (7 - (c & 7))) & 1) ? 0xFFFFFFu : 0u;
    }
}

void StoreRow(const PixelView& v, int x, int y, int n, const std::uint32_t* in) {
    std::uint8_t* row = v.Row(y);
    switch (v.bpp) {
        case 32:
            std::memcpy(row + static_cast<std::ptrdiff_t>(x) * 4, in, static_cast<std::size_t>(n) * 4);
            break;
        case 24: {
            std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * 3;
            for (int i = 0; i < n; ++i, p += 3) {
                p[0] = static_cast<std::uint8_t>(in[i]);
                p[1] = static_cast<std::uint8_t>(in[i] >> 8);
                p[2] = static_cast<std::uint8_t>(in[i] >> 16);
            }
            break;
        }
        case 16: {
            std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * 2;
            for (int i = 0; i < n; ++i, p += 2) {
                const unsigned r = (in[i] >> 16) & 0xFF, g = (in[i] >> 8) & 0xFF, b = in[i] & 0xFF;
                const unsigned w = v.rgb565 ? ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)
                                            : ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
                p[0] = static_cast<std::uint8_t>(w);
                p[1] = static_cast<std::uint8_t>(w >> 8);
            }
            break;
        }
        case 8:
            for (int i = 0; i < n; ++i) row[x + i] = static_cast<std::uint8_t>(NearestIndex(v, in[i]));
            break;
        case 4:
            for (int i = 0; i < n; ++i) {
                const int c = x + i;
                const int idx = NearestIndex(v, in[i]);
                std::uint8_t& b = row[c >> 1];
                b = (c & 1) ? static_cast<std::uint8_t>((b & 0xF0) | idx)
                            : static_cast<std::uint8_t>((b & 0x0F) | (idx << 4));
            }
            break;
        case 1:
            for (int i = 0; i < n; ++i) {
                const int c = x + i;
                const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (c & 7));
                if (in[i] & 0xFFFFFF)
                    row[c >> 3] |= mask;
                else
                    row[c >> 3] &= static_cast<std::uint8_t>(~mask);
            }
            break;
        default:
            break;
    }
}

}  // namespace gdi
