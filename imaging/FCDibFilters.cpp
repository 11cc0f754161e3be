// The pixel filters of the picture effects: flips, invert, mosaic, smoothing and convolution, emboss, edge
// enhancement, motion blur, diffusion and the geometric distortions (wave, cylinder, lens).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imaging/FCDibEffect.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

inline BYTE Clamp255(int v) {
    return static_cast<BYTE>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

bool AtLeast(const FCDib& dib, int bits) {
    return dib.IsValid() && dib.ColorBits() >= bits;
}

// A running average over the row: each pixel averages itself and up to length pixels before it in the trail's
// direction (8: from the left, 16: from the right).
void BlurRow(FCDib& dib, int row, int length, int direction) {
    const int w = dib.Width(), bpp = dib.ColorBits() / 8;
    BYTE* p = dib.GetRow(row);
    std::vector<BYTE> old(p, p + static_cast<std::size_t>(w) * bpp);
    for (int x = 0; x < w; ++x) {
        const int from = direction == 8 ? std::max(0, x - length) : x;
        const int to = direction == 8 ? x : std::min(w - 1, x + length);
        for (int c = 0; c < 3; ++c) {
            int sum = 0;
            for (int i = from; i <= to; ++i) sum += old[static_cast<std::size_t>(i) * bpp + c];
            p[x * bpp + c] = static_cast<BYTE>(sum / (to - from + 1));
        }
    }
}

// The predefined kernels by id; each is 3 x 3, top row first.
struct KernelEntry {
    int id;
    int divisor;
    int k[9];
};

constexpr KernelEntry kKernels[] = {
    {1, 9, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {2, 10, {1, 1, 1, 1, 2, 1, 1, 1, 1}},
    {4, 16, {1, 2, 1, 2, 4, 2, 1, 2, 1}},
    {8, 1, {-1, -1, -1, -1, 9, -1, -1, -1, -1}},
    {16, 1, {0, -1, 0, -1, 5, -1, 0, -1, 0}},
    {32, 1, {1, -2, 1, -2, 5, -2, 1, -2, 1}},
    {64, 1, {0, 0, 0, -1, 1, 0, 0, 0, 0}},
    {128, 1, {0, -1, 0, 0, 1, 0, 0, 0, 0}},
    {256, 1, {1, 1, 1, 1, -2, 1, -1, -1, -1}},
    {512, 1, {-1, -1, -1, 1, -2, 1, 1, 1, 1}},
    {1024, 1, {1, 1, -1, 1, -2, -1, 1, 1, -1}},
    {2048, 1, {-1, 1, 1, -1, -2, 1, -1, 1, 1}},
    {4096, 1, {1, 1, 1, -1, -2, 1, -1, -1, 1}},
    {8192, 1, {1, -1, -1, 1, -2, -1, 1, 1, 1}},
    {16384, 1, {1, 1, 1, 1, -2, -1, 1, -1, -1}},
    {32768, 1, {-1, -1, 1, -1, -2, 1, -1, -1, 1}},
    {65536, 1, {-1, 0, 0, 0, 1, 0, 0, 0, 0}},
    {131072, 1, {0, 1, 0, 1, -4, 1, 0, 1, 0}},
    {262144, 1, {-1, -1, -1, -1, 8, -1, -1, -1, -1}},
    {524288, 1, {-1, -1, -1, -1, 9, -1, -1, -1, -1}},
    {1048576, 1, {1, -2, 1, -2, 4, -2, 1, -2, 1}},
};

}  // namespace

void FCDibEffect::FlipHorizontal(int* progress) {
    if (!AtLeast(*this, 8)) return;
    if (!BeginEffect([&](FCDibEffect& part) { part.FlipHorizontal(progress); })) return;
    StoreProgress(progress, 0);
    const int h = Height();
    for (int y = 0; y < h; ++y) {
        switch (ColorBits()) {
            case 8:
                ReversePixels8(GetRow(y), Width());
                break;
            case 16:
                ReversePixels16(GetRow(y), Width());
                break;
            case 24:
                ReversePixels24(GetRow(y), Width());
                break;
            default:
                ReversePixels32(GetRow(y), Width());
                break;
        }
        StoreProgress(progress, y * 100 / h);
    }
    StoreProgress(progress, 100);
}

void FCDibEffect::FlipVertical(int* progress) {
    if (!IsValid()) return;
    if (!BeginEffect([&](FCDibEffect& part) { part.FlipVertical(progress); })) return;
    StoreProgress(progress, 0);
    const int h = Height();
    const std::size_t pitch = RowBytes();
    std::vector<BYTE> line(pitch);
    for (int i = 0; i < h / 2; ++i) {
        std::memcpy(line.data(), GetRow(i), pitch);
        std::memcpy(GetRow(i), GetRow(h - 1 - i), pitch);
        std::memcpy(GetRow(h - 1 - i), line.data(), pitch);
        StoreProgress(progress, i * 200 / h);
    }
    StoreProgress(progress, 100);
}

void FCDibEffect::Invert(int* progress) {
    if (!IsValid() || ColorBits() == 16) return;
    if (!BeginEffect([&](FCDibEffect& part) { part.Invert(progress); })) return;
    StoreProgress(progress, 0);
    if (ColorBits() <= 8) {
        const int n = ColorTableEntries();
        RGBQUAD table[256];
        GetColorTable(0, n, table);
        for (int i = 0; i < n; ++i) {
            BYTE* q = reinterpret_cast<BYTE*>(&table[i]);
            for (int b = 0; b < 4; ++b) q[b] = static_cast<BYTE>(~q[b]);
            StoreProgress(progress, i * 100 / n);
        }
        SetColorTable(0, n, table);
    } else {
        const int bpp = ColorBits() / 8, w = Width(), h = Height();
        for (int y = 0; y < h; ++y) {
            BYTE* p = GetRow(y);
            for (int x = 0; x < w; ++x, p += bpp) {
                p[0] = static_cast<BYTE>(~p[0]), p[1] = static_cast<BYTE>(~p[1]),
                p[2] = static_cast<BYTE>(~p[2]);
            }
            StoreProgress(progress, y * 100 / h);
        }
    }
    StoreProgress(progress, 100);
}

void FCDibEffect::Mosaic(int blockSize) {
    if (!AtLeast(*this, 24) || blockSize < 2 || blockSize >= Width() || blockSize >= Height()) return;
    if (!BeginEffect([&](FCDibEffect& part) { part.Mosaic(blockSize); })) return;
    const int bpp = ColorBits() / 8, w = Width(), h = Height();
    for (int top = 0; top < h; top += blockSize) {
        const int bottom = std::min(h, top + blockSize);
        for (int left = 0; left < w; left += blockSize) {
            const int right = std::min(w, left + blockSize);
            int sum[3] = {0, 0, 0};
            for (int y = top; y < bottom; ++y) {
                const BYTE* p = GetRow(y) + left * bpp;
                for (int x = left; x < right; ++x, p += bpp) sum[0] += p[0], sum[1] += p[1], sum[2] += p[2];
            }
            const int n = (bottom - top) * (right - left);
            for (int y = top; y < bottom; ++y) {
                BYTE* p = GetRow(y) + left * bpp;
                for (int x = left; x < right; ++x, p += bpp) {
                    p[0] = static_cast<BYTE>(sum[0] / n), p[1] = static_cast<BYTE>(sum[1] / n);
                    p[2] = static_cast<BYTE>(sum[2] / n);
                }
            }
        }
    }
}

// The box of a pixel reaches size / 2 before it and the rest after it; pixels whose box leaves the picture
// keep their value (the padded forms give every pixel a full box).
void FCDibEffect::DoSmooth(int size, int* progress) {
    StoreProgress(progress, 0);
    const int bpp = ColorBits() / 8, w = Width(), h = Height();
    const int before = size / 2, after = size - 1 - before;
    const FCDib source(*this);
    const int area = size * size;
    for (int y = before; y < h - after; ++y) {
        BYTE* d = GetRow(y);
        for (int x = before; x < w - after; ++x) {
            int sum[3] = {0, 0, 0};
            for (int yy = y - before; yy <= y + after; ++yy) {
                const BYTE* s = source.GetRow(yy) + (x - before) * bpp;
                for (int i = 0; i < size; ++i, s += bpp) sum[0] += s[0], sum[1] += s[1], sum[2] += s[2];
            }
            for (int c = 0; c < 3; ++c) d[x * bpp + c] = static_cast<BYTE>(sum[c] / area);
        }
        StoreProgress(progress, y * 100 / h);
    }
    StoreProgress(progress, 100);
}

void FCDibEffect::Smooth(int size, int* progress) {
    if (!AtLeast(*this, 24) || size < 2) return;
    if (!BeginEffect([&](FCDibEffect& part) { part.Smooth(size, progress); })) return;
    DoSmooth(size, progress);
}

void FCDibEffect::SmoothPadded(int size, int* progress) {
    if (!AtLeast(*this, 24) || size < 2) return;
    if (!BeginEffect([&](FCDibEffect& part) { part.SmoothPadded(size, progress); })) return;
    const int before = size / 2, after = size - 1 - before;
    FCDibEffect padded(false);
    padded.Copy(*this);
    padded.DoExtendEdges(before, before, after, after);
    padded.DoSmooth(size, progress);
    padded.DoCutMargins(before, before, after, after);
    CopyRowsFrom(padded);
}

// The padded forms work on a copy and bring the pixels back, so the picture keeps its own section and memory.
void FCDibEffect::CopyRowsFrom(const FCDib& same) {
    if (same.Width() != Width() || same.Height() != Height() || same.ColorBits() != ColorBits()) return;
    const std::size_t bytes = static_cast<std::size_t>(Width()) * (ColorBits() / 8);
    for (int y = 0; y < Height(); ++y) std::memcpy(GetRow(y), same.GetRow(y), bytes);
}

void FCDibEffect::DoConvolve(const int* kernel, int size, int divisor) {
    const int bpp = ColorBits() / 8, w = Width(), h = Height();
    const int before = size / 2, after = size - 1 - before;
    const FCDib source(*this);
    for (int y = before; y < h - after; ++y) {
        BYTE* d = GetRow(y);
        for (int x = before; x < w - after; ++x) {
            int sum[3] = {0, 0, 0};
            for (int ky = 0; ky < size; ++ky) {
                const BYTE* s = source.GetRow(y - before + ky) + (x - before) * bpp;
                const int* k = kernel + ky * size;
                for (int kx = 0; kx < size; ++kx, s += bpp) {
                    sum[0] += k[kx] * s[0], sum[1] += k[kx] * s[1], sum[2] += k[kx] * s[2];
                }
            }
            for (int c = 0; c < 3; ++c) d[x * bpp + c] = Clamp255(sum[c] / divisor);
        }
    }
}

void FCDibEffect::Convolve(const int* kernel, int size, int divisor) {
    // A divisor of 0 would divide by zero; such a kernel does nothing.
    if (!AtLeast(*this, 24) || kernel == nullptr || size < 3 || divisor == 0) return;
    if (!BeginEffect([&](FCDibEffect& part) { part.Convolve(kernel, size, divisor); })) return;
    DoConvolve(kernel, size, divisor);
}

void FCDibEffect::ConvolvePadded(const int* kernel, int size, int divisor) {
    if (!AtLeast(*this, 24) || kernel == nullptr || size < 3 || divisor == 0) return;
    if (!BeginEffect([&](FCDibEffect& part) { part.ConvolvePadded(kernel, size, divisor); })) return;
    const int before = size / 2, after = size - 1 - before;
    FCDibEffect padded(false);
    padded.Copy(*this);
    padded.DoExtendEdges(before, before, after, after);
    padded.DoConvolve(kernel, size, divisor);
    padded.DoCutMargins(before, before, after, after);
    CopyRowsFrom(padded);
}

void FCDibEffect::ApplyKernel(int kernelId) {
    for (const KernelEntry& e : kKernels) {
        if (e.id == kernelId) {
            ConvolvePadded(e.k, 3, e.divisor);
            return;
        }
    }
}

void FCDibEffect::Emboss(int strength, int /*flag*/, int* progress) {
    if (!AtLeast(*this, 24)) return;
    if (!BeginEffect([&](FCDibEffect& part) { part.Emboss(strength, 0, progress); })) return;
    StoreProgress(progress, 0);
    const int bpp = ColorBits() / 8, w = Width(), h = Height();
    for (int y = 0; y < h; ++y) {
        BYTE* p = GetRow(y);
        // Left to right, so the next pixel is still unchanged when it is read.
        for (int x = 0; x + 1 < w; ++x, p += bpp) {
            const BYTE* n = p + bpp;
            const int diff = (p[0] + p[1] + p[2]) - (n[0] + n[1] + n[2]);
            const BYTE v = Clamp255(strength * (diff / 3) + 128);
            p[0] = p[1] = p[2] = v;
        }
        p[0] = p[1] = p[2] = 128;
        StoreProgress(progress, y * 100 / h);
    }
    StoreProgress(progress, 100);
}

void FCDibEffect::EdgeEnhance(int strength, int* progress) {
    if (!AtLeast(*this, 24) || strength <= 0) return;
    if (!BeginEffect([&](FCDibEffect& part) { part.EdgeEnhance(strength, progress); })) return;
    StoreProgress(progress, 0);
    const int bpp = ColorBits() / 8, w = Width(), h = Height();
    for (int y = 0; y < h; ++y) {
        BYTE* p = GetRow(y);
        for (int x = 0; x + 1 < w; ++x, p += bpp) {
            for (int c = 0; c < 3; ++c) {
                const int v = p[c], next = p[bpp + c];
                if (v != next) p[c] = Clamp255(v + strength * (v - next));
            }
        }
        StoreProgress(progress, y * 100 / h);
    }
    StoreProgress(progress, 100);
}

void FCDibEffect::MotionBlurRow(int row, int length, int direction) {
    if (!AtLeast(*this, 24) || length < 1 || (direction != 8 && direction != 16) || row < 0 ||
        row >= Height())
        return;
    if (!BeginEffect(
            [&](FCDibEffect& part) { part.MotionBlurRow(row - m_selectionRect.top, length, direction); }))
        return;
    BlurRow(*this, row, length, direction);
}

void FCDibEffect::MotionBlur(int length, int direction, bool fixed) {
    // A random length needs at least one value in 1 .. length - 1.
    if (!AtLeast(*this, 24) || length < (fixed ? 1 : 2) || (direction != 8 && direction != 16)) return;
    if (!BeginEffect([&](FCDibEffect& part) { part.MotionBlur(length, direction, fixed); })) return;
    for (int y = 0; y < Height(); ++y)
        BlurRow(*this, y, fixed ? length : std::rand() % (length - 1) + 1, direction);
}

void FCDibEffect::Diffuse(int radius) {
    if (!IsValid() || ColorBits() != 32 || radius < 2 || radius > 100 || radius >= Width() ||
        radius >= Height())
        return;
    if (!BeginEffect([&](FCDibEffect& part) { part.Diffuse(radius); })) return;
    const FCDib source(*this);
    const int half = radius / 2, w = Width(), h = Height();
    // Offsets run from -half to radius - 1 - half, so every source pixel stays inside the picture.
    for (int y = half; y < h - half; ++y) {
        auto* d = reinterpret_cast<DWORD*>(GetRow(y));
        for (int x = half; x < w - half; ++x) {
            const int sx = x + std::rand() % radius - half;
            const int sy = y + std::rand() % radius - half;
            std::memcpy(&d[x], source.GetRow(sy) + sx * 4, 4);
        }
    }
}

void FCDibEffect::Wave(int amplitudePercent, int frequency) {
    if (!AtLeast(*this, 8) || amplitudePercent < 1 || amplitudePercent > 100 || frequency < 0) return;
    if (!BeginEffect([&](FCDibEffect& part) { part.Wave(amplitudePercent, frequency); })) return;
    const int w = Width(), h = Height(), bpp = ColorBits() / 8;
    const int a = amplitudePercent * h * 95 / 10000;
    if (a < 1) return;
    DoShiftUp(a);
    double phase = 0.0;
    const double step = frequency * kPi / w / 10.0;
    for (int x = 0; x < w; ++x, phase += step) {
        const int shift = static_cast<int>(std::trunc(std::cos(phase) - 1.0)) * (-(a / 2));
        if (shift > 0 && shift < h) {
            for (int y = h - 1; y >= shift; --y)
                std::memcpy(GetRow(y) + x * bpp, GetRow(y - shift) + x * bpp, static_cast<std::size_t>(bpp));
            for (int y = 0; y < shift; ++y)
                std::memset(GetRow(y) + x * bpp, 255, static_cast<std::size_t>(bpp));
        }
    }
}

void FCDibEffect::Cylinder() {
    if (!AtLeast(*this, 16)) return;
    if (!BeginEffect([&](FCDibEffect& part) { part.Cylinder(); })) return;
    const int w = Width(), h = Height(), bpp = ColorBits() / 8;
    const FCDib source(*this);
    // Column x of the result shows the source column under the arcsine of its position across the cylinder,
    // so the middle is stretched and the sides are squeezed.
    std::vector<int> from(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x) {
        const double u = (2.0 * x + 1.0) / w - 1.0;
        const int sx = static_cast<int>(std::floor((std::asin(u) / kPi + 0.5) * w));
        from[static_cast<std::size_t>(x)] = std::clamp(sx, 0, w - 1);
    }
    for (int y = 0; y < h; ++y) {
        BYTE* d = GetRow(y);
        const BYTE* s = source.GetRow(y);
        for (int x = 0; x < w; ++x)
            std::memcpy(d + x * bpp, s + from[static_cast<std::size_t>(x)] * bpp,
                        static_cast<std::size_t>(bpp));
    }
}

void FCDibEffect::Lens(int amount) {
    if (!AtLeast(*this, 16) || amount < 1 || amount > 100) return;
    if (!BeginEffect([&](FCDibEffect& part) { part.Lens(amount); })) return;
    const int w = Width(), h = Height(), bpp = ColorBits() / 8;
    const double strength = (101 - amount) * kPi / 200.0;
    const double radius = std::min(w, h) / 2.0;
    const double cx = w / 2.0, cy = h / 2.0;
    const double sinStrength = std::sin(strength);
    const FCDib source(*this);
    // Inside the circle a pixel at relative distance r reads the source at asin(r sin s) / s, which magnifies
    // the centre and meets the unchanged picture at the rim.
    for (int y = 0; y < h; ++y) {
        BYTE* d = GetRow(y);
        const double dy = y + 0.5 - cy;
        for (int x = 0; x < w; ++x) {
            const double dx = x + 0.5 - cx;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r >= radius || r == 0.0) continue;
            const double sr = radius * std::asin(r / radius * sinStrength) / strength;
            const int sx = std::clamp(static_cast<int>(std::floor(cx + dx * sr / r)), 0, w - 1);
            const int sy = std::clamp(static_cast<int>(std::floor(cy + dy * sr / r)), 0, h - 1);
            std::memcpy(d + x * bpp, source.GetRow(sy) + sx * bpp, static_cast<std::size_t>(bpp));
        }
    }
}
