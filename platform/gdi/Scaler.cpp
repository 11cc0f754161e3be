#include "platform/gdi/Scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gdi {

namespace {

constexpr int kWeightBits = 14;
constexpr int kOne = 1 << kWeightBits;
constexpr int kMidBits = 7;  // fraction bits of the intermediate rows

struct AxisFilter {
    int taps = 1;
    std::vector<int> start;
    std::vector<std::int16_t> weights;  // taps per output position, summing to kOne
};

AxisFilter BuildFilter(int srcLen, int dstLen, bool mirror) {
    AxisFilter f;
    const double scale = static_cast<double>(srcLen) / dstLen;
    const bool shrink = dstLen < srcLen;
    f.taps = shrink ? static_cast<int>(std::ceil(scale)) + 1 : 2;
    f.taps = std::min(f.taps, srcLen);
    f.start.resize(static_cast<std::size_t>(dstLen));
    f.weights.assign(static_cast<std::size_t>(dstLen) * f.taps, 0);
    std::vector<double> w(static_cast<std::size_t>(f.taps) + 2);
    for (int i = 0; i < dstLen; ++i) {
        int first;
        std::fill(w.begin(), w.end(), 0.0);
        if (shrink) {
            const double a = i * scale, b = (i + 1) * scale;
            first = static_cast<int>(std::floor(a));
            for (int k = 0; k < f.taps; ++k) {
                const double lo = std::max(a, static_cast<double>(first + k));
                const double hi = std::min(b, static_cast<double>(first + k + 1));
                w[static_cast<std::size_t>(k)] = hi > lo ? (hi - lo) / scale : 0.0;
            }
        } else {
            const double pos = std::clamp((i + 0.5) * scale - 0.5, 0.0, static_cast<double>(srcLen - 1));
            first = static_cast<int>(std::floor(pos));
            const double frac = pos - first;
            w[0] = 1.0 - frac;
            if (f.taps > 1) w[1] = frac;
        }
        // Keep the window inside the source; shift the weights along with it.
        int shift = 0;
        if (first + f.taps > srcLen) shift = first + f.taps - srcLen;
        first -= shift;
        std::int16_t* out = &f.weights[static_cast<std::size_t>(i) * f.taps];
        int sum = 0, largest = 0;
        for (int k = 0; k < f.taps; ++k) {
            const int from = k - shift;
            const double v = from >= 0 ? w[static_cast<std::size_t>(from)] : 0.0;
            out[k] = static_cast<std::int16_t>(std::lround(v * kOne));
            sum += out[k];
            if (out[k] > out[largest]) largest = k;
        }
        out[largest] = static_cast<std::int16_t>(out[largest] + (kOne - sum));
        f.start[static_cast<std::size_t>(i)] = first;
    }
    if (mirror) {
        std::reverse(f.start.begin(), f.start.end());
        for (int i = 0, j = dstLen - 1; i < j; ++i, --j)
            std::swap_ranges(f.weights.begin() + static_cast<std::ptrdiff_t>(i) * f.taps,
                             f.weights.begin() + static_cast<std::ptrdiff_t>(i + 1) * f.taps,
                             f.weights.begin() + static_cast<std::ptrdiff_t>(j) * f.taps);
    }
    return f;
}

// One source row through the horizontal filter into n positions of C channels with kMidBits fraction bits.
template <int SB, int C, int T>
void HorizontalT(const std::uint8_t* row, const int* start, const std::int16_t* weights, int n,
                 std::uint16_t* out) {
    for (int i = 0; i < n; ++i) {
        const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(start[i]) * SB;
        const std::int16_t* w = weights + static_cast<std::ptrdiff_t>(i) * T;
        int acc[C] = {};
        for (int k = 0; k < T; ++k)
            for (int c = 0; c < C; ++c) acc[c] += p[k * SB + c] * w[k];
        for (int c = 0; c < C; ++c)
            out[i * C + c] = static_cast<std::uint16_t>((acc[c] + (1 << (kWeightBits - kMidBits - 1))) >>
                                                        (kWeightBits - kMidBits));
    }
}

template <int SB, int C>
void HorizontalAny(const std::uint8_t* row, const int* start, const std::int16_t* weights, int taps, int n,
                   std::uint16_t* out) {
    for (int i = 0; i < n; ++i) {
        const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(start[i]) * SB;
        const std::int16_t* w = weights + static_cast<std::ptrdiff_t>(i) * taps;
        int acc[C] = {};
        for (int k = 0; k < taps; ++k)
            for (int c = 0; c < C; ++c) acc[c] += p[k * SB + c] * w[k];
        for (int c = 0; c < C; ++c)
            out[i * C + c] = static_cast<std::uint16_t>((acc[c] + (1 << (kWeightBits - kMidBits - 1))) >>
                                                        (kWeightBits - kMidBits));
    }
}

template <int SB, int C>
void Horizontal(const std::uint8_t* row, const AxisFilter& f, int x0, int n, std::uint16_t* out) {
    const int* start = f.start.data() + x0;
    const std::int16_t* w = f.weights.data() + static_cast<std::ptrdiff_t>(x0) * f.taps;
    switch (f.taps) {
        case 1:
            HorizontalT<SB, C, 1>(row, start, w, n, out);
            break;
        case 2:
            HorizontalT<SB, C, 2>(row, start, w, n, out);
            break;
        case 3:
            HorizontalT<SB, C, 3>(row, start, w, n, out);
            break;
        case 4:
            HorizontalT<SB, C, 4>(row, start, w, n, out);
            break;
        default:
            HorizontalAny<SB, C>(row, start, w, f.taps, n, out);
            break;
    }
}

using HorizontalFn = void (*)(const std::uint8_t*, const AxisFilter&, int, int, std::uint16_t*);

void Vertical(const std::uint16_t* const* rows, const std::int16_t* w, int taps, int count,
              std::uint32_t* acc, std::uint8_t* out) {
    {
        const std::uint16_t* r = rows[0];
        const std::uint32_t wk = static_cast<std::uint32_t>(w[0]);
        for (int i = 0; i < count; ++i) acc[i] = r[i] * wk;
    }
    for (int k = 1; k < taps; ++k) {
        const std::uint16_t* r = rows[k];
        const std::uint32_t wk = static_cast<std::uint32_t>(w[k]);
        if (wk == 0) continue;
        for (int i = 0; i < count; ++i) acc[i] += r[i] * wk;
    }
    constexpr int shift = kWeightBits + kMidBits;
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<std::uint8_t>((acc[i] + (1u << (shift - 1))) >> shift);
}

}  // namespace

std::vector<int> NearestMap(int srcLen, int dstLen, bool mirror) {
    std::vector<int> map(static_cast<std::size_t>(std::max(dstLen, 0)));
    for (int i = 0; i < dstLen; ++i) {
        const int j = static_cast<int>((static_cast<std::int64_t>(2 * i + 1) * srcLen) /
                                       (2 * static_cast<std::int64_t>(dstLen)));
        map[static_cast<std::size_t>(mirror ? dstLen - 1 - i : i)] = std::clamp(j, 0, srcLen - 1);
    }
    return map;
}

void ScaleSmooth(const SmoothScale& job) {
    if (job.srcW <= 0 || job.srcH <= 0 || job.dstW <= 0 || job.dstH <= 0) return;
    RECT win = job.window;
    if (win.right <= win.left || win.bottom <= win.top) win = RECT{0, 0, job.dstW, job.dstH};
    win.left = std::max<LONG>(win.left, 0), win.top = std::max<LONG>(win.top, 0);
    win.right = std::min<LONG>(win.right, job.dstW), win.bottom = std::min<LONG>(win.bottom, job.dstH);
    if (win.right <= win.left || win.bottom <= win.top) return;
    const int sb = job.src.bpp / 8, db = job.dst.bpp / 8;
    if ((sb != 3 && sb != 4) || (db != 3 && db != 4)) return;

    const AxisFilter fx = BuildFilter(job.srcW, job.dstW, job.mirrorX);
    const AxisFilter fy = BuildFilter(job.srcH, job.dstH, job.mirrorY);
    const int C = (sb == 4 && db == 4) ? 4 : 3;
    const int n = win.right - win.left;
    const std::size_t rowLen = static_cast<std::size_t>(n) * C;

    HorizontalFn horizontal = nullptr;
    if (sb == 3)
        horizontal = &Horizontal<3, 3>;
    else if (C == 3)
        horizontal = &Horizontal<4, 3>;
    else
        horizontal = &Horizontal<4, 4>;

    // Ring of horizontally filtered source rows, one slot per vertical tap; row indices move monotonically,
    // so a window of taps consecutive rows never maps two rows to one slot.
    const int taps = fy.taps;
    std::vector<std::uint16_t> ring(rowLen * static_cast<std::size_t>(taps));
    std::vector<int> tag(static_cast<std::size_t>(taps), -1);
    std::vector<std::uint32_t> acc(rowLen);
    std::vector<std::uint8_t> packed(db == static_cast<int>(C) ? 0 : rowLen);
    std::vector<const std::uint16_t*> rows(static_cast<std::size_t>(taps));

    for (int j = win.top; j < win.bottom; ++j) {
        const int sy0 = fy.start[static_cast<std::size_t>(j)];
        for (int k = 0; k < taps; ++k) {
            const int sy = sy0 + k;
            const std::size_t slot = static_cast<std::size_t>(sy % taps);
            std::uint16_t* dstRow = ring.data() + slot * rowLen;
            if (tag[slot] != sy) {
                const std::uint8_t* srow =
                    job.src.Row(job.srcY + sy) + static_cast<std::ptrdiff_t>(job.srcX) * sb;
                horizontal(srow, fx, win.left, n, dstRow);
                tag[slot] = sy;
            }
            rows[static_cast<std::size_t>(k)] = dstRow;
        }
        std::uint8_t* drow =
            job.dst.Row(job.dstY + j) + static_cast<std::ptrdiff_t>(job.dstX + win.left) * db;
        const std::int16_t* wy = fy.weights.data() + static_cast<std::ptrdiff_t>(j) * taps;
        if (db == C) {
            Vertical(rows.data(), wy, taps, static_cast<int>(rowLen), acc.data(), drow);
        } else {
            Vertical(rows.data(), wy, taps, static_cast<int>(rowLen), acc.data(), packed.data());
            const std::uint8_t* p = packed.data();
            for (int i = 0; i < n; ++i, p += 3, drow += 4)
                drow[0] = p[0], drow[1] = p[1], drow[2] = p[2], drow[3] = 0;
        }
    }
}

bool ScalePackedBgr24(const std::uint8_t* src, int srcWidth, int srcHeight, std::uint8_t* dst, int dstWidth,
                      int dstHeight, PackedScale mode) {
    if (src == nullptr || dst == nullptr || srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 ||
        dstHeight <= 0)
        return false;
    PixelView s;
    s.top = const_cast<std::uint8_t*>(src);
    s.pitch = static_cast<std::ptrdiff_t>(srcWidth) * 3;
    s.width = srcWidth, s.height = srcHeight, s.bpp = 24;
    PixelView d;
    d.top = dst;
    d.pitch = static_cast<std::ptrdiff_t>(dstWidth) * 3;
    d.width = dstWidth, d.height = dstHeight, d.bpp = 24;
    if (mode == PackedScale::Smooth) {
        SmoothScale job;
        job.src = s, job.srcW = srcWidth, job.srcH = srcHeight;
        job.dst = d, job.dstW = dstWidth, job.dstH = dstHeight;
        ScaleSmooth(job);
        return true;
    }
    const std::vector<int> xs = NearestMap(srcWidth, dstWidth, false);
    const std::vector<int> ys = NearestMap(srcHeight, dstHeight, false);
    for (int y = 0; y < dstHeight; ++y) {
        const std::uint8_t* srow = s.Row(ys[static_cast<std::size_t>(y)]);
        std::uint8_t* drow = d.Row(y);
        for (int x = 0; x < dstWidth; ++x, drow += 3) {
            const std::uint8_t* p = srow + static_cast<std::ptrdiff_t>(xs[static_cast<std::size_t>(x)]) * 3;
            drow[0] = p[0], drow[1] = p[1], drow[2] = p[2];
        }
    }
    return true;
}

}  // namespace gdi
