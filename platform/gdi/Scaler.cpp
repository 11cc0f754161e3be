/*
 * Scales 24- and 32-bit pictures either by picking the nearest source pixel or by weighted
 * averaging in two integer passes. For the smooth path, BuildFilter works out for each axis which
 * source positions feed an output position and with what weights. ScaleSmooth filters the source
 * rows it needs horizontally into 16-bit rows held in a small ring, and Vertical blends those rows
 * into output bytes. The vector forms repeat the scalar arithmetic, so the processor affects the
 * speed and not the pixels. ScalePackedBgr24 wraps packed buffers as views and takes either path.
 */
#include "platform/gdi/Scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define VEXA_SCALER_SIMD 1
#endif

namespace gdi {

namespace {

constexpr int kWeightBits = 14;
constexpr int kOne = 1 << kWeightBits;
// With 7 bits the largest intermediate value is 255 x 128 = 32640, which still fits a signed
// 16-bit lane. One more bit would overflow the signed multiply-add of the vertical pass.
constexpr int kMidBits = 7;  // fraction bits of the intermediate rows

// Output position i sums source positions start[i] to start[i] + taps - 1, times the weights from
// index i * taps onwards. Positions that need fewer taps are padded with zero weights.
struct AxisFilter {
    int taps = 1;
    std::vector<int> start;
    std::vector<std::int16_t> weights;  // taps per output position, summing to kOne
};

// Computes the weights in floating point, then rounds them to integers. Both lengths must be
// positive. The windows returned lie wholly inside 0 .. srcLen - 1, which the filter loops rely
// on, as they check no bounds.
AxisFilter BuildFilter(int srcLen, int dstLen, bool mirror) {
    AxisFilter f;
    const double scale = static_cast<double>(srcLen) / dstLen;
    const bool shrink = dstLen < srcLen;
    // A span of scale source pixels can touch ceil(scale) + 1 of them when it starts between two
    // pixels: 5 to 2 has scale 2.5 and four taps. Growing needs two neighbours, and a one-pixel
    // source leaves a single tap.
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
                // The weight is the share of the output pixel's span [a, b) that source pixel
                // first + k covers. For 5 to 2, position 0 spans 0 to 2.5 and gets 0.4, 0.4, 0.2,
                // 0.
                const double lo = std::max(a, static_cast<double>(first + k));
                const double hi = std::min(b, static_cast<double>(first + k + 1));
                w[static_cast<std::size_t>(k)] = hi > lo ? (hi - lo) / scale : 0.0;
            }
        } else {
            // Pixel centres are aligned, hence the two halves. For 2 to 4 the positions are -0.25,
            // 0.25, 0.75 and 1.25; the clamp makes the outer two 0 and 1, so the border pixel is
            // repeated.
            const double pos = std::clamp((i + 0.5) * scale - 0.5, 0.0, static_cast<double>(srcLen - 1));
            first = static_cast<int>(std::floor(pos));
            const double frac = pos - first;
            w[0] = 1.0 - frac;
            if (f.taps > 1) w[1] = frac;
        }
        // Keep the window inside the source; shift the weights along with it.
        int shift = 0;
        // Position 1 of 5 to 2 starts at 2 with weights 0.2, 0.4, 0.4, 0 and would reach index 5.
        // It moves to start 1 with 0, 0.2, 0.4, 0.4, so the same pixels keep their weights.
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
        // Rounding can miss kOne: 0.4, 0.4, 0.2 give 6554 + 6554 + 3277 = 16385. The largest
        // weight absorbs the difference, here becoming 6553. The exact sum is what lets a flat
        // colour come out unchanged.
        out[largest] = static_cast<std::int16_t>(out[largest] + (kOne - sum));
        f.start[static_cast<std::size_t>(i)] = first;
    }
    // Only the order of the output positions is reversed. The weights inside a block keep theirs,
    // because a window is still read upwards from its start.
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
        // Dropping from 14 to 7 fraction bits rounds to nearest by adding half a step, 64. Samples
        // 10 and 20 with weights 12288 and 4096 sum to 204800, and (204800 + 64) >> 7 is 1600,
        // which is 12.5 x 128.
        for (int c = 0; c < C; ++c)
            out[i * C + c] = static_cast<std::uint16_t>((acc[c] + (1 << (kWeightBits - kMidBits - 1))) >>
                                                        (kWeightBits - kMidBits));
    }
}

// The sums of HorizontalT with the tap count known at run time. Serves filters of more than four
// taps and, with n = 1, the single pixels that HorizontalOne cannot load as a vector.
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

// Produces positions x0 to x0 + n - 1, stored from out[0]. Both tables are advanced to x0 here,
// the weights by whole blocks of taps, so the inner functions count from zero.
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

#if defined(VEXA_SCALER_SIMD)
// The functions marked with a target attribute may run only after the matching check, or the
// processor meets instructions it lacks. The query is made once and its result kept.
bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

// The horizontal filter of up to four taps, one output pixel per step with the same integer arithmetic as
// HorizontalT: sixteen source bytes are shuffled so that the samples of taps 0 and 1 (and of 2 and 3) of each
// channel sit side by side as 16-bit values, and a multiply-add with the pixel's weight pairs sums them into
// 32 bits. Samples and weights are below 2^15, so the signed multiply-add is exact. Pixels whose sixteen
// bytes would run past the row's last pixel go through the scalar form.
struct VectorHorizontal {
    // Per output position one vector of four weight pairs: those of taps 0 and 1 (low), of taps 2 and 3
    // (high).
    std::vector<std::int32_t> low, high;
    int maxStart = -1;  // the last start whose sixteen-byte read stays inside the row
};

// Repacks the weights so that HorizontalOne can index them from 0. rowPixels counts the readable
// pixels from the row pointer that is later passed along with the result. With nothing to prepare,
// maxStart stays -1 and every start goes to the scalar form.
VectorHorizontal PrepareVectorHorizontal(const AxisFilter& f, int x0, int n, int sb, int rowPixels) {
    VectorHorizontal v;
    if (f.taps > 4 || n <= 0) return v;
    v.low.resize(static_cast<std::size_t>(n) * 4);
    v.high.resize(static_cast<std::size_t>(n) * 4);
    for (int i = 0; i < n; ++i) {
        const std::int16_t* w = f.weights.data() + static_cast<std::ptrdiff_t>(x0 + i) * f.taps;
        std::int16_t t[4] = {0, 0, 0, 0};
        // Missing taps keep weight 0, so bytes loaded beyond a shorter window add nothing.
        for (int k = 0; k < f.taps; ++k) t[k] = w[k];
        const auto pair = [](std::int16_t a, std::int16_t b) {
            // The first weight goes in the low half and the second in the high half, matching the
            // order of the shuffled samples: 12288 and 4096 become 0x10003000.
            return static_cast<int>(static_cast<std::uint16_t>(a) |
                                    static_cast<std::uint32_t>(static_cast<std::uint16_t>(b)) << 16);
        };
        // One copy of the pair for each of the four channel lanes.
        std::fill_n(v.low.begin() + static_cast<std::ptrdiff_t>(i) * 4, 4, pair(t[0], t[1]));
        std::fill_n(v.high.begin() + static_cast<std::ptrdiff_t>(i) * 4, 4, pair(t[2], t[3]));
    }
    // Sixteen bytes span 6 pixels of 3 bytes or 4 pixels of 4, rounded up. In a 24-bit row of 10
    // pixels the last start is 4, reading bytes 12 to 27 of 30; start 5 would touch byte 30. A
    // narrow row gives a negative limit and is done wholly in scalar form.
    v.maxStart = rowPixels - (16 + sb - 1) / sb;
    return v;
}

// The shuffles that pair taps 0 and 1 (low) and 2 and 3 (high) of each channel as 16-bit values.
template <int SB>
__attribute__((target("ssse3"))) inline __m128i LowTaps() {
    // An index of -1 writes a zero byte, which widens each sample to 16 bits. With 3-byte pixels
    // the last lane is zero; with 4-byte pixels it carries the fourth channel even if only three
    // are wanted.
    return SB == 3 ? _mm_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1)
                   : _mm_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
}

template <int SB>
__attribute__((target("ssse3"))) inline __m128i HighTaps() {
    return SB == 3 ? _mm_setr_epi8(6, -1, 9, -1, 7, -1, 10, -1, 8, -1, 11, -1, -1, -1, -1, -1)
                   : _mm_setr_epi8(8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1);
}

// Output position i of the window (SB bytes per source pixel): four 16-bit values at out + i x C, so out
// needs one spare value after the last pixel when C is 3.
template <int SB, int C>
__attribute__((target("ssse3"))) inline void HorizontalOne(const std::uint8_t* row, const AxisFilter& f,
                                                           int x0, int i, const VectorHorizontal& v,
                                                           std::uint16_t* out) {
    const int start = f.start[static_cast<std::size_t>(x0 + i)];
    std::uint16_t* o = out + static_cast<std::ptrdiff_t>(i) * C;
    if (start > v.maxStart) {
        HorizontalAny<SB, C>(row, &start, f.weights.data() + static_cast<std::ptrdiff_t>(x0 + i) * f.taps,
                             f.taps, 1, o);
        return;
    }
    const __m128i src =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + static_cast<std::ptrdiff_t>(start) * SB));
    const auto* low = reinterpret_cast<const __m128i*>(v.low.data() + static_cast<std::ptrdiff_t>(i) * 4);
    const auto* high = reinterpret_cast<const __m128i*>(v.high.data() + static_cast<std::ptrdiff_t>(i) * 4);
    __m128i acc = _mm_add_epi32(_mm_madd_epi16(_mm_shuffle_epi8(src, LowTaps<SB>()), _mm_loadu_si128(low)),
                                _mm_madd_epi16(_mm_shuffle_epi8(src, HighTaps<SB>()), _mm_loadu_si128(high)));
    acc = _mm_srli_epi32(_mm_add_epi32(acc, _mm_set1_epi32(1 << (kWeightBits - kMidBits - 1))),
                         kWeightBits - kMidBits);
    // Values reach at most 32640, so the signed pack does not clip. Four values are written even
    // when C is 3, and the fourth lands on the next pixel's first, so pixels must be produced from
    // left to right.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packs_epi32(acc, acc));
}

template <int SB, int C>
__attribute__((target("ssse3"))) void HorizontalSsse3(const std::uint8_t* row, const AxisFilter& f, int x0,
                                                      int n, const VectorHorizontal& v, std::uint16_t* out) {
    for (int i = 0; i < n; ++i) HorizontalOne<SB, C>(row, f, x0, i, v, out);
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// HorizontalSsse3 two output pixels at a time, one in each 128-bit half.
template <int SB, int C>
__attribute__((target("avx2"))) void HorizontalAvx2(const std::uint8_t* row, const AxisFilter& f, int x0,
                                                    int n, const VectorHorizontal& v, std::uint16_t* out) {
    const __m256i lowTaps = _mm256_broadcastsi128_si256(LowTaps<SB>());
    const __m256i highTaps = _mm256_broadcastsi128_si256(HighTaps<SB>());
    const __m256i round = _mm256_set1_epi32(1 << (kWeightBits - kMidBits - 1));
    const int* start = f.start.data() + x0;
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        // The loop goes on after such a pair instead of stopping, because a mirrored filter has
        // its highest starts first and later pairs can use the vector form again.
        if (start[i] > v.maxStart || start[i + 1] > v.maxStart) {
            HorizontalOne<SB, C>(row, f, x0, i, v, out);
            HorizontalOne<SB, C>(row, f, x0, i + 1, v, out);
            continue;
        }
        const auto* a = reinterpret_cast<const __m128i*>(row + static_cast<std::ptrdiff_t>(start[i]) * SB);
        const auto* b =
            reinterpret_cast<const __m128i*>(row + static_cast<std::ptrdiff_t>(start[i + 1]) * SB);
        const __m256i src =
            _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(a)), _mm_loadu_si128(b), 1);
        const __m256i w01 = _mm256_loadu_si256(
            reinterpret_cast<const __m256i*>(v.low.data() + static_cast<std::ptrdiff_t>(i) * 4));
        const __m256i w23 = _mm256_loadu_si256(
            reinterpret_cast<const __m256i*>(v.high.data() + static_cast<std::ptrdiff_t>(i) * 4));
        __m256i acc = _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(src, lowTaps), w01),
                                       _mm256_madd_epi16(_mm256_shuffle_epi8(src, highTaps), w23));
        acc = _mm256_srli_epi32(_mm256_add_epi32(acc, round), kWeightBits - kMidBits);
        const __m256i words = _mm256_packs_epi32(acc, acc);
        std::uint16_t* o = out + static_cast<std::ptrdiff_t>(i) * C;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(words));
        // This store must follow the one above: with C = 3 it overwrites the stray fourth value of
        // the left pixel.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o + C), _mm256_extracti128_si256(words, 1));
    }
    if (i < n) HorizontalOne<SB, C>(row, f, x0, i, v, out);
}
#endif

// A finished sum has 21 fraction bits: 14 from the vertical weights and 7 already in the rows.
constexpr int kVerticalShift = kWeightBits + kMidBits;

#if defined(VEXA_SCALER_SIMD)
// The weights of taps k and k + 1 as one 32-bit pair (0 past the last tap).
inline int VerticalPair(const std::int16_t* w, int taps, int k) {
    const int next = k + 1 < taps ? w[k + 1] : 0;
    return static_cast<int>(static_cast<std::uint16_t>(w[k]) | static_cast<std::uint32_t>(next) << 16);
}

// Vertical's vector form, sixteen values at a time; returns how many values it wrote.
__attribute__((target("avx2"))) int VerticalAvx2(const std::uint16_t* const* rows, const std::int16_t* w,
                                                 int taps, int count, std::uint8_t* out) {
    const __m256i round = _mm256_set1_epi32(1 << (kVerticalShift - 1));
    int done = 0;
    for (; done + 16 <= count; done += 16) {
        // Starting from half a step builds the rounding into the sum.
        __m256i lo = round, hi = round;
        for (int k = 0; k < taps; k += 2) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k] + done));
            const __m256i b = k + 1 < taps
                                  ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k + 1] + done))
                                  : _mm256_setzero_si256();
            const __m256i pair = _mm256_set1_epi32(VerticalPair(w, taps, k));
            lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), pair));
            hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), pair));
        }
        // The unpacks and packs work within each 128-bit half, so the values come out in order per half.
        const __m256i words =
            _mm256_packs_epi32(_mm256_srli_epi32(lo, kVerticalShift), _mm256_srli_epi32(hi, kVerticalShift));
        // The result sits in the first eight bytes of each half. Selector 0x08 brings quarters 0
        // and 2 together, so the low sixteen bytes are in order.
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), _mm256_castsi256_si128(bytes));
    }
    return done;
}
#endif

// Blends the filtered rows into count bytes. On x86-64, AVX2 takes blocks of sixteen where
// present, SSE2 blocks of eight, and the scalar loops the last seven values or fewer. acc needs
// count entries but carries nothing from one call to the next.
void Vertical(const std::uint16_t* const* rows, const std::int16_t* w, int taps, int count,
              std::uint32_t* acc, std::uint8_t* out) {
    constexpr int shift = kVerticalShift;
#if defined(VEXA_SCALER_SIMD)
    // Eight values at a time: the rows are paired so that one multiply-add sums two taps exactly (values
    // below 2^15, weights at most 2^14), in the order of the scalar loop below.
    int done = HasAvx2() ? VerticalAvx2(rows, w, taps, count, out) : 0;
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi32(1 << (shift - 1));
    for (; done + 8 <= count; done += 8) {
        __m128i lo = round, hi = round;
        for (int k = 0; k < taps; k += 2) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + done));
            const __m128i b =
                k + 1 < taps ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k + 1] + done)) : zero;
            const __m128i pair = _mm_set1_epi32(VerticalPair(w, taps, k));
            lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), pair));
            hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), pair));
        }
        const __m128i words = _mm_packs_epi32(_mm_srli_epi32(lo, shift), _mm_srli_epi32(hi, shift));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + done), _mm_packus_epi16(words, words));
    }
#else
    const int done = 0;
#endif
    // The first row assigns and later rows add, so acc needs no clearing between calls.
    for (int i = done; i < count; ++i) acc[i] = rows[0][i] * static_cast<std::uint32_t>(w[0]);
    for (int k = 1; k < taps; ++k) {
        const std::uint16_t* r = rows[k];
        const std::uint32_t wk = static_cast<std::uint32_t>(w[k]);
        if (wk == 0) continue;
        for (int i = done; i < count; ++i) acc[i] += r[i] * wk;
    }
    // Adding 2^20 rounds to nearest. An intermediate 1600 (12.5) under a single weight of 16384
    // gives (26214400 + 1048576) >> 21 = 13, and the maximum 32640 gives 255.
    for (int i = done; i < count; ++i)
        out[i] = static_cast<std::uint8_t>((acc[i] + (1u << (shift - 1))) >> shift);
}

}  // namespace

std::vector<int> NearestMap(int srcLen, int dstLen, bool mirror) {
    std::vector<int> map(static_cast<std::size_t>(std::max(dstLen, 0)));
    for (int i = 0; i < dstLen; ++i) {
        // This is (i + 0.5) * srcLen / dstLen rounded down, kept in integers by doubling. For 5 to
        // 2 it gives 5 / 4 = 1 and 15 / 4 = 3, or 3, 1 when mirrored. srcLen must be at least 1
        // for the clamp to have a valid range.
        const int j = static_cast<int>((static_cast<std::int64_t>(2 * i + 1) * srcLen) /
                                       (2 * static_cast<std::int64_t>(dstLen)));
        map[static_cast<std::size_t>(mirror ? dstLen - 1 - i : i)] = std::clamp(j, 0, srcLen - 1);
    }
    return map;
}

void ScaleSmooth(const SmoothScale& job) {
    if (job.srcW <= 0 || job.srcH <= 0 || job.dstW <= 0 || job.dstH <= 0) return;
    RECT win = job.window;
    // The test for an empty window comes before the clipping. A window wholly outside the
    // destination also ends up empty, but must draw nothing instead of everything.
    if (win.right <= win.left || win.bottom <= win.top) win = RECT{0, 0, job.dstW, job.dstH};
    win.left = std::max<LONG>(win.left, 0), win.top = std::max<LONG>(win.top, 0);
    win.right = std::min<LONG>(win.right, job.dstW), win.bottom = std::min<LONG>(win.bottom, job.dstH);
    if (win.right <= win.left || win.bottom <= win.top) return;
    const int sb = job.src.bpp / 8, db = job.dst.bpp / 8;
    if ((sb != 3 && sb != 4) || (db != 3 && db != 4)) return;

    // The filters cover the full destination and not just the window, so a partial repaint yields
    // the same pixels as that part of a complete one.
    const AxisFilter fx = BuildFilter(job.srcW, job.dstW, job.mirrorX);
    const AxisFilter fy = BuildFilter(job.srcH, job.dstH, job.mirrorY);
    // The fourth byte is carried through only when both sides have one. Otherwise three channels
    // are filtered, and a 32-bit destination gets 0 there.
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

#if defined(VEXA_SCALER_SIMD)
    using VectorFn =
        void (*)(const std::uint8_t*, const AxisFilter&, int, int, const VectorHorizontal&, std::uint16_t*);
    VectorFn vectorHorizontal = nullptr;
    VectorHorizontal vectorWeights;
    // Four taps cover growing and shrinking down to a third of the width. Beyond that, or without
    // either instruction set, the pointer stays null and the scalar function runs.
    if (fx.taps <= 4 && HasAvx2())
        vectorHorizontal =
            sb == 3 ? &HorizontalAvx2<3, 3> : (C == 3 ? &HorizontalAvx2<4, 3> : &HorizontalAvx2<4, 4>);
    else if (fx.taps <= 4 && HasSsse3())
        vectorHorizontal =
            sb == 3 ? &HorizontalSsse3<3, 3> : (C == 3 ? &HorizontalSsse3<4, 3> : &HorizontalSsse3<4, 4>);
    // The length is counted from srcX, where the row pointer starts, to the end of the view. A
    // load may thus read past srcW, but those samples have weight 0.
    if (vectorHorizontal != nullptr)
        vectorWeights = PrepareVectorHorizontal(fx, win.left, n, sb, job.src.width - job.srcX);
#endif

    // Ring of horizontally filtered source rows, one slot per vertical tap; row indices move monotonically,
    // so a window of taps consecutive rows never maps two rows to one slot. Each slot has one spare value
    // for the vector form's four-value stores.
    const int taps = fy.taps;
    const std::size_t slotLen = rowLen + 1;
    std::vector<std::uint16_t> ring(slotLen * static_cast<std::size_t>(taps));
    std::vector<int> tag(static_cast<std::size_t>(taps), -1);
    std::vector<std::uint32_t> acc(rowLen);
    std::vector<std::uint8_t> packed(db == static_cast<int>(C) ? 0 : rowLen);
    std::vector<const std::uint16_t*> rows(static_cast<std::size_t>(taps));

    for (int j = win.top; j < win.bottom; ++j) {
        const int sy0 = fy.start[static_cast<std::size_t>(j)];
        for (int k = 0; k < taps; ++k) {
            const int sy = sy0 + k;
            // With three taps, rows 4, 5, 6 occupy slots 1, 2, 0. When the next output row needs
            // 5, 6, 7, only row 7 is filtered, replacing row 4 in slot 1.
            const std::size_t slot = static_cast<std::size_t>(sy % taps);
            std::uint16_t* dstRow = ring.data() + slot * slotLen;
            if (tag[slot] != sy) {
                const std::uint8_t* srow =
                    job.src.Row(job.srcY + sy) + static_cast<std::ptrdiff_t>(job.srcX) * sb;
#if defined(VEXA_SCALER_SIMD)
                if (vectorHorizontal != nullptr)
                    vectorHorizontal(srow, fx, win.left, n, vectorWeights, dstRow);
                else
#endif
                    horizontal(srow, fx, win.left, n, dstRow);
                tag[slot] = sy;
            }
            // Listed in tap order whatever the slot, so that rows[k] meets weight k.
            rows[static_cast<std::size_t>(k)] = dstRow;
        }
        std::uint8_t* drow =
            job.dst.Row(job.dstY + j) + static_cast<std::ptrdiff_t>(job.dstX + win.left) * db;
        const std::int16_t* wy = fy.weights.data() + static_cast<std::ptrdiff_t>(j) * taps;
        // With matching pixel sizes the bytes go straight to the destination row. A 24-bit source
        // with a 32-bit destination is blended into packed first and then spread out, pixel by
        // pixel.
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
    // The view holds a writable pointer, but the source is only read through it.
    s.top = const_cast<std::uint8_t*>(src);
    s.pitch = static_cast<std::ptrdiff_t>(srcWidth) * 3;
    s.width = srcWidth, s.height = srcHeight, s.bpp = 24;
    PixelView d;
    d.top = dst;
    d.pitch = static_cast<std::ptrdiff_t>(dstWidth) * 3;
    d.width = dstWidth, d.height = dstHeight, d.bpp = 24;
    if (mode == PackedScale::Smooth) {
        SmoothScale job;
        // The window stays empty and the offsets zero, which makes ScaleSmooth cover the whole
        // picture.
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
