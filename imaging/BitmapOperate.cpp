#include "imaging/BitmapOperate.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "core/Logger.h"

namespace {

constexpr int kKeyTolerance = 10;
std::atomic<int> g_vectorWidthLimit{512};

// The colour key's tolerance box per channel, in memory order (blue, green, red), and the same bounds laid
// out as byte patterns for the vector rows, built once per blend. Phase j of the 24-bit patterns starts at
// channel j (a vector that begins j bytes into a pixel). An empty box (low above high) lets every pixel
// through; the fourth byte of 32-bit pixels always tests inside.
struct KeyBox {
    int lo[3] = {1, 1, 1};
    int hi[3] = {0, 0, 0};
    alignas(64) BYTE lo24[3][64];
    alignas(64) BYTE hi24[3][64];
    alignas(16) BYTE starts24[3][16];  // 0xFF at the pixel starts of a 16-byte vector of phase j
    alignas(64) BYTE lo32[64];
    alignas(64) BYTE hi32[64];
};

void MakeKeyBox(BOOL enabled, COLORREF key, KeyBox& box) {
    if (enabled) {
        const int channel[3] = {static_cast<int>((key >> 16) & 0xFF), static_cast<int>((key >> 8) & 0xFF),
                                static_cast<int>(key & 0xFF)};
        for (int c = 0; c < 3; ++c) {
            box.lo[c] = std::max(channel[c] - kKeyTolerance, 0);
            box.hi[c] = std::min(channel[c] + kKeyTolerance, 255);
        }
    }
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 64; ++i) {
            const int c = (i + j) % 3;
            box.lo24[j][i] = static_cast<BYTE>(box.lo[c]);
            box.hi24[j][i] = static_cast<BYTE>(box.hi[c]);
            if (i < 16) box.starts24[j][i] = c == 0 ? 0xFF : 0;
        }
    for (int i = 0; i < 64; ++i) {
        const int c = i % 4;
        box.lo32[i] = c < 3 ? static_cast<BYTE>(box.lo[c]) : 0;
        box.hi32[i] = c < 3 ? static_cast<BYTE>(box.hi[c]) : 255;
    }
}

// Applies op to the three colour bytes of n pixels.
template <class Op>
void ChannelRow(BYTE* d, const BYTE* s, int n, int dstStep, int srcStep, Op op) {
    for (int x = 0; x < n; ++x, d += dstStep, s += srcStep) {
        d[0] = static_cast<BYTE>(op(d[0], s[0]));
        d[1] = static_cast<BYTE>(op(d[1], s[1]));
        d[2] = static_cast<BYTE>(op(d[2], s[2]));
    }
}

void KeyRowScalar(BYTE* d, const BYTE* s, int n, int dstStep, int srcStep, const KeyBox& k) {
    for (int x = 0; x < n; ++x, d += dstStep, s += srcStep) {
        const bool inside = (s[0] >= k.lo[0]) & (s[0] <= k.hi[0]) & (s[1] >= k.lo[1]) & (s[1] <= k.hi[1]) &
                            (s[2] >= k.lo[2]) & (s[2] <= k.hi[2]);
        d[0] = inside ? d[0] : s[0];
        d[1] = inside ? d[1] : s[1];
        d[2] = inside ? d[2] : s[2];
    }
}

#if defined(__SSE2__)

// Per byte: 0xFF where lo <= x <= hi (unsigned).
inline __m128i InBox(__m128i x, __m128i lo, __m128i hi) {
    return _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(x, lo), x), _mm_cmpeq_epi8(_mm_min_epu8(x, hi), x));
}

inline __m128i Load16(const BYTE* p) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}

// 24-bit key rows, sixteen pixels (three vectors) per step. A pixel is kept when all three of its bytes lie
// in the box: the per-byte tests are ANDed with the next two bytes at every pixel start and then spread back
// over the pixel's three bytes, carrying bytes across the vector seams. Steps never overlap, so no load waits
// on the previous step's store. The tail is scalar.
void KeyRow24(BYTE* d, const BYTE* s, int n, const KeyBox& k) {
    const __m128i lo0 = Load16(k.lo24[0]), lo1 = Load16(k.lo24[1]), lo2 = Load16(k.lo24[2]);
    const __m128i hi0 = Load16(k.hi24[0]), hi1 = Load16(k.hi24[1]), hi2 = Load16(k.hi24[2]);
    // Vector j of a step begins 16j bytes in, which is channel j of a pixel.
    const __m128i st0 = Load16(k.starts24[0]), st1 = Load16(k.starts24[1]), st2 = Load16(k.starts24[2]);
    const std::ptrdiff_t bytes = static_cast<std::ptrdiff_t>(n) * 3;
    std::ptrdiff_t off = 0;
    for (; off + 48 <= bytes; off += 48) {
        const __m128i* sp = reinterpret_cast<const __m128i*>(s + off);
        __m128i* dp = reinterpret_cast<__m128i*>(d + off);
        const __m128i s0 = _mm_loadu_si128(sp), s1 = _mm_loadu_si128(sp + 1), s2 = _mm_loadu_si128(sp + 2);
        const __m128i d0 = _mm_loadu_si128(dp), d1 = _mm_loadu_si128(dp + 1), d2 = _mm_loadu_si128(dp + 2);
        const __m128i m0 = InBox(s0, lo0, hi0), m1 = InBox(s1, lo1, hi1), m2 = InBox(s2, lo2, hi2);
        const __m128i a0 =
            _mm_and_si128(_mm_and_si128(m0, _mm_or_si128(_mm_srli_si128(m0, 1), _mm_slli_si128(m1, 15))),
                          _mm_or_si128(_mm_srli_si128(m0, 2), _mm_slli_si128(m1, 14)));
        const __m128i a1 =
            _mm_and_si128(_mm_and_si128(m1, _mm_or_si128(_mm_srli_si128(m1, 1), _mm_slli_si128(m2, 15))),
                          _mm_or_si128(_mm_srli_si128(m1, 2), _mm_slli_si128(m2, 14)));
        const __m128i a2 = _mm_and_si128(_mm_and_si128(m2, _mm_srli_si128(m2, 1)), _mm_srli_si128(m2, 2));
        const __m128i b0 = _mm_and_si128(a0, st0), b1 = _mm_and_si128(a1, st1), b2 = _mm_and_si128(a2, st2);
        const __m128i k0 = _mm_or_si128(b0, _mm_or_si128(_mm_slli_si128(b0, 1), _mm_slli_si128(b0, 2)));
        const __m128i k1 =
            _mm_or_si128(_mm_or_si128(b1, _mm_or_si128(_mm_slli_si128(b1, 1), _mm_srli_si128(b0, 15))),
                         _mm_or_si128(_mm_slli_si128(b1, 2), _mm_srli_si128(b0, 14)));
        const __m128i k2 =
            _mm_or_si128(_mm_or_si128(b2, _mm_or_si128(_mm_slli_si128(b2, 1), _mm_srli_si128(b1, 15))),
                         _mm_or_si128(_mm_slli_si128(b2, 2), _mm_srli_si128(b1, 14)));
        _mm_storeu_si128(dp, _mm_or_si128(_mm_and_si128(k0, d0), _mm_andnot_si128(k0, s0)));
        _mm_storeu_si128(dp + 1, _mm_or_si128(_mm_and_si128(k1, d1), _mm_andnot_si128(k1, s1)));
        _mm_storeu_si128(dp + 2, _mm_or_si128(_mm_and_si128(k2, d2), _mm_andnot_si128(k2, s2)));
    }
    const int done = static_cast<int>(off / 3);
    KeyRowScalar(d + off, s + off, n - done, 3, 3, k);
}

// 32-bit key rows, four pixels per step; the fourth byte of every pixel is kept.
void KeyRow32(BYTE* d, const BYTE* s, int n, const KeyBox& k) {
    const __m128i vlo = Load16(k.lo32), vhi = Load16(k.hi32);
    const __m128i ones = _mm_set1_epi32(-1);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x * 4));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x * 4));
        const __m128i keep = _mm_or_si128(_mm_cmpeq_epi32(InBox(sv, vlo, vhi), ones), alpha);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 4),
                         _mm_or_si128(_mm_and_si128(keep, dv), _mm_andnot_si128(keep, sv)));
    }
    KeyRowScalar(d + x * 4, s + x * 4, n - x, 4, 4, k);
}

void AddRow24(BYTE* d, const BYTE* s, int n) {
    const std::ptrdiff_t bytes = static_cast<std::ptrdiff_t>(n) * 3;
    std::ptrdiff_t off = 0;
    for (; off + 16 <= bytes; off += 16) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + off));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + off));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + off), _mm_adds_epu8(dv, sv));
    }
    for (; off < bytes; ++off) d[off] = static_cast<BYTE>(std::min(d[off] + s[off], 255));
}

void AddRow32(BYTE* d, const BYTE* s, int n) {
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        const __m128i sv =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x * 4)), colour);
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 4), _mm_adds_epu8(dv, sv));
    }
    ChannelRow(d + x * 4, s + x * 4, n - x, 4, 4, [](int a, int b) { return std::min(a + b, 255); });
}

#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define VEXA_BLEND_WIDE 1

// Key rows with byte masks. The box test gives one bit per byte; the pixel test and its spread over the
// colour bytes are plain integer bit operations, and the copy is a masked blend of whole vectors.
//
// 24 bits: 64 pixels in three whole vectors per step. Vector j starts at byte 64j, which is channel j of a
// pixel, and a pixel may straddle two vectors: the shifts carry bits across the seams. The rest of the row
// goes 21 pixels (63 bytes) at a time through masked loads and stores, so nothing past the row is touched.
__attribute__((target("avx512f,avx512bw"))) void KeyRow24Wide(BYTE* d, const BYTE* s, int n,
                                                              const KeyBox& k) {
    const __m512i lo0 = _mm512_load_si512(k.lo24[0]), hi0 = _mm512_load_si512(k.hi24[0]);
    const __m512i lo1 = _mm512_load_si512(k.lo24[1]), hi1 = _mm512_load_si512(k.hi24[1]);
    const __m512i lo2 = _mm512_load_si512(k.lo24[2]), hi2 = _mm512_load_si512(k.hi24[2]);
    // Pixel starts: bytes 0, 3, ... of vector 0; 2, 5, ... of vector 1 (byte 64 is a pixel's second byte); 1,
    // 4,
    // ... of vector 2.
    constexpr std::uint64_t kStart0 = 0x9249249249249249ull, kStart1 = kStart0 << 2, kStart2 = kStart0 << 1;
    const std::ptrdiff_t bytes = static_cast<std::ptrdiff_t>(n) * 3;
    std::ptrdiff_t off = 0;
    for (; off + 192 <= bytes; off += 192) {
        const __m512i s0 = _mm512_loadu_si512(s + off), s1 = _mm512_loadu_si512(s + off + 64),
                      s2 = _mm512_loadu_si512(s + off + 128);
        const std::uint64_t o0 = _mm512_cmplt_epu8_mask(s0, lo0) | _mm512_cmpgt_epu8_mask(s0, hi0);
        const std::uint64_t o1 = _mm512_cmplt_epu8_mask(s1, lo1) | _mm512_cmpgt_epu8_mask(s1, hi1);
        const std::uint64_t o2 = _mm512_cmplt_epu8_mask(s2, lo2) | _mm512_cmpgt_epu8_mask(s2, hi2);
        const std::uint64_t p0 = (o0 | (o0 >> 1 | o1 << 63) | (o0 >> 2 | o1 << 62)) & kStart0;
        const std::uint64_t p1 = (o1 | (o1 >> 1 | o2 << 63) | (o1 >> 2 | o2 << 62)) & kStart1;
        const std::uint64_t p2 = (o2 | (o2 >> 1) | (o2 >> 2)) & kStart2;
        const std::uint64_t c0 = p0 | (p0 << 1) | (p0 << 2);
        const std::uint64_t c1 = p1 | (p1 << 1 | p0 >> 63) | (p1 << 2 | p0 >> 62);
        const std::uint64_t c2 = p2 | (p2 << 1 | p1 >> 63) | (p2 << 2 | p1 >> 62);
        const __m512i d0 = _mm512_loadu_si512(d + off), d1 = _mm512_loadu_si512(d + off + 64),
                      d2 = _mm512_loadu_si512(d + off + 128);
        _mm512_storeu_si512(d + off, _mm512_mask_blend_epi8(c0, d0, s0));
        _mm512_storeu_si512(d + off + 64, _mm512_mask_blend_epi8(c1, d1, s1));
        _mm512_storeu_si512(d + off + 128, _mm512_mask_blend_epi8(c2, d2, s2));
    }
    constexpr std::uint64_t kLive = (1ull << 63) - 1;
    for (; off < bytes; off += 63) {
        const std::ptrdiff_t left = bytes - off;
        const __mmask64 live = left >= 63 ? kLive : ((1ull << left) - 1);
        const __m512i sv = _mm512_maskz_loadu_epi8(live, s + off);
        const std::uint64_t o =
            _mm512_mask_cmplt_epu8_mask(live, sv, lo0) | _mm512_mask_cmpgt_epu8_mask(live, sv, hi0);
        const std::uint64_t p = (o | (o >> 1) | (o >> 2)) & kStart0 & kLive;
        _mm512_mask_storeu_epi8(d + off, (p | (p << 1) | (p << 2)) & live, sv);
    }
}

// 32 bits: 16 pixels per step; the fourth byte is never among the bytes copied.
__attribute__((target("avx512f,avx512bw"))) void KeyRow32Wide(BYTE* d, const BYTE* s, int n,
                                                              const KeyBox& k) {
    const __m512i lo = _mm512_load_si512(k.lo32), hi = _mm512_load_si512(k.hi32);
    constexpr std::uint64_t kStarts = 0x1111111111111111ull;
    const std::ptrdiff_t bytes = static_cast<std::ptrdiff_t>(n) * 4;
    for (std::ptrdiff_t off = 0; off < bytes; off += 64) {
        const std::ptrdiff_t left = bytes - off;
        const __mmask64 live = left >= 64 ? ~0ull : ((1ull << left) - 1);
        const __m512i sv = _mm512_maskz_loadu_epi8(live, s + off);
        const std::uint64_t o = _mm512_cmplt_epu8_mask(sv, lo) | _mm512_cmpgt_epu8_mask(sv, hi);
        const std::uint64_t p = (o | (o >> 1) | (o >> 2)) & kStarts;
        const std::uint64_t copy = (p | (p << 1) | (p << 2)) & live;
        if (left >= 64) {
            const __m512i dv = _mm512_loadu_si512(d + off);
            _mm512_storeu_si512(d + off, _mm512_mask_blend_epi8(copy, dv, sv));
        } else {
            _mm512_mask_storeu_epi8(d + off, copy, sv);
        }
    }
}

// 24 bits on 256-bit vectors: the same bit logic on six vectors per 64 pixels, with the masks taken out by
// movemask and turned back into byte masks by a broadcast, a byte shuffle and a bit test.
__attribute__((target("avx2"))) inline __m256i BytesFromBits(std::uint32_t bits) {
    const __m256i select = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2,
                                            2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
    const __m256i bit = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ull));
    const __m256i spread = _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(bits)), select);
    return _mm256_cmpeq_epi8(_mm256_and_si256(spread, bit), bit);
}

__attribute__((target("avx2"))) void KeyRow24Avx2(BYTE* d, const BYTE* s, int n, const KeyBox& k) {
    // Vector v of a step begins 32v bytes in, which is channel (2v) % 3 of a pixel.
    __m256i lo[6], hi[6];
    for (int v = 0; v < 6; ++v) {
        lo[v] = _mm256_load_si256(reinterpret_cast<const __m256i*>(k.lo24[(2 * v) % 3]));
        hi[v] = _mm256_load_si256(reinterpret_cast<const __m256i*>(k.hi24[(2 * v) % 3]));
    }
    constexpr std::uint64_t kStart0 = 0x9249249249249249ull, kStart1 = kStart0 << 2, kStart2 = kStart0 << 1;
    const std::ptrdiff_t bytes = static_cast<std::ptrdiff_t>(n) * 3;
    std::ptrdiff_t off = 0;
    for (; off + 192 <= bytes; off += 192) {
        __m256i sv[6];
        std::uint64_t inside[3] = {0, 0, 0};
        for (int v = 0; v < 6; ++v) {
            sv[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + off + 32 * v));
            const __m256i in = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(sv[v], lo[v]), sv[v]),
                                                _mm256_cmpeq_epi8(_mm256_min_epu8(sv[v], hi[v]), sv[v]));
            inside[v / 2] |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(in)))
                             << (32 * (v % 2));
        }
        const std::uint64_t o0 = ~inside[0], o1 = ~inside[1], o2 = ~inside[2];
        const std::uint64_t p0 = (o0 | (o0 >> 1 | o1 << 63) | (o0 >> 2 | o1 << 62)) & kStart0;
        const std::uint64_t p1 = (o1 | (o1 >> 1 | o2 << 63) | (o1 >> 2 | o2 << 62)) & kStart1;
        const std::uint64_t p2 = (o2 | (o2 >> 1) | (o2 >> 2)) & kStart2;
        const std::uint64_t copy[3] = {p0 | (p0 << 1) | (p0 << 2),
                                       p1 | (p1 << 1 | p0 >> 63) | (p1 << 2 | p0 >> 62),
                                       p2 | (p2 << 1 | p1 >> 63) | (p2 << 2 | p1 >> 62)};
        for (int v = 0; v < 6; ++v) {
            __m256i* dp = reinterpret_cast<__m256i*>(d + off + 32 * v);
            const __m256i mask = BytesFromBits(static_cast<std::uint32_t>(copy[v / 2] >> (32 * (v % 2))));
            _mm256_storeu_si256(dp, _mm256_blendv_epi8(_mm256_loadu_si256(dp), sv[v], mask));
        }
    }
    KeyRow24(d + off, s + off, n - static_cast<int>(off / 3), k);
}

// The widest vectors the processor has, as far as tests and benchmarks allow: 512, 256 or 128 bits.
int VectorWidth() {
    static const int available = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") ? 512
                                 : __builtin_cpu_supports("avx2")                                        ? 256
                                                                  : 128;
    return std::min(available, g_vectorWidthLimit.load(std::memory_order_relaxed));
}
#endif

// Runs rowFn(dstRow, srcRow) over the clipped rows.
template <class RowFn>
void ForRows(BYTE* const* dstRows, const BYTE* const* srcRows, int top, int bottom, std::ptrdiff_t dstOffset,
             RowFn rowFn) {
    for (int i = top; i < bottom; ++i) rowFn(dstRows[i] + dstOffset, srcRows[i]);
}

}  // namespace

void CBitmapOperate::LimitVectorWidth(int bits) {
    g_vectorWidthLimit.store(bits);
}

int CBitmapOperate::RowStride(int width, int bitsPerPixel) {
    if (width <= 0 || bitsPerPixel <= 0) return 0;
    return static_cast<int>((static_cast<std::int64_t>(width) * bitsPerPixel + 7) / 8);
}

int CBitmapOperate::Attach(const RECT& srcRect, const RECT& dstRect, int srcBitsPerPixel, int dstBitsPerPixel,
                           const BYTE* srcPixels, BYTE* dstPixels) {
    const int srcW = srcRect.right - srcRect.left, srcH = srcRect.bottom - srcRect.top;
    const int dstW = dstRect.right - dstRect.left, dstH = dstRect.bottom - dstRect.top;
    if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) return 0;

    m_srcRowBytes = RowStride(srcW, srcBitsPerPixel);
    m_dstRowBytes = RowStride(dstW, dstBitsPerPixel);
    m_srcRows.assign(srcPixels != nullptr ? srcH : 0, nullptr);
    m_dstRows.assign(dstPixels != nullptr ? dstH : 0, nullptr);
    for (std::size_t k = 0; k < m_srcRows.size(); ++k)
        m_srcRows[k] =
            srcPixels + static_cast<std::size_t>(srcH - 1 - k) * static_cast<std::size_t>(m_srcRowBytes);
    for (std::size_t k = 0; k < m_dstRows.size(); ++k)
        m_dstRows[k] =
            dstPixels + static_cast<std::size_t>(dstH - 1 - k) * static_cast<std::size_t>(m_dstRowBytes);
    return 1;
}

void CBitmapOperate::Combine(const RECT& srcRect, const RECT& dstRect, int srcBitsPerPixel,
                             int dstBitsPerPixel, const BYTE*, BYTE*, int mode, BOOL keyEnabled,
                             COLORREF keyColor) {
    RECT r;
    r.left = std::max(srcRect.left, dstRect.left);
    r.top = std::max(srcRect.top, dstRect.top);
    r.right = std::min(srcRect.right, dstRect.right);
    r.bottom = std::min(srcRect.bottom, dstRect.bottom);
    const bool depthsOk =
        (srcBitsPerPixel == 24 || srcBitsPerPixel == 32) && (dstBitsPerPixel == 24 || dstBitsPerPixel == 32);
    if (r.left >= r.right || r.top >= r.bottom || !depthsOk) {
        LOG_AT(LOG_INFO, "This function only match more than 24bit bitmap.");
        return;
    }

    // Callers pass rectangles at the origin; anything else is clipped to the rows and bytes Attach laid out,
    // so that no row table entry or byte outside the two buffers is reached.
    const int dstStep = dstBitsPerPixel / 8, srcStep = srcBitsPerPixel / 8;
    const int top = std::max(0, static_cast<int>(r.top));
    const int bottom = std::min(
        {static_cast<int>(r.bottom), static_cast<int>(m_dstRows.size()), static_cast<int>(m_srcRows.size())});
    const int left = std::max(0, static_cast<int>(r.left));
    const int n =
        std::min({static_cast<int>(r.right) - left, m_dstRowBytes / dstStep - left, m_srcRowBytes / srcStep});
    if (top >= bottom || n <= 0) return;
    const std::ptrdiff_t dstOffset = static_cast<std::ptrdiff_t>(left) * dstStep;
    BYTE* const* dstRows = m_dstRows.data();
    const BYTE* const* srcRows = m_srcRows.data();
    const bool same24 = dstStep == 3 && srcStep == 3, same32 = dstStep == 4 && srcStep == 4;

    auto channels = [&](auto op) {
        ForRows(dstRows, srcRows, top, bottom, dstOffset,
                [&](BYTE* d, const BYTE* s) { ChannelRow(d, s, n, dstStep, srcStep, op); });
    };

    switch (mode) {
        case BLEND_AND:
            channels([](int d, int s) { return d & s; });
            break;
        case BLEND_OR:
            channels([](int d, int s) { return d | s; });
            break;
        case BLEND_XOR:
            channels([](int d, int s) { return d ^ s; });
            break;
        case BLEND_ADD:
#if defined(__SSE2__)
            if (same24) {
                ForRows(dstRows, srcRows, top, bottom, dstOffset,
                        [&](BYTE* d, const BYTE* s) { AddRow24(d, s, n); });
                break;
            }
            if (same32) {
                ForRows(dstRows, srcRows, top, bottom, dstOffset,
                        [&](BYTE* d, const BYTE* s) { AddRow32(d, s, n); });
                break;
            }
#endif
            channels([](int d, int s) { return std::min(d + s, 255); });
            break;
        case BLEND_SUBTRACT:
            channels([](int d, int s) { return std::max(s - d, 0); });
            break;
        case BLEND_MULTIPLY:
            channels([](int d, int s) { return std::min(d * s, 255); });
            break;
        case BLEND_COLORKEY: {
            KeyBox box;
            MakeKeyBox(keyEnabled, keyColor, box);
#if defined(VEXA_BLEND_WIDE)
            const int width = VectorWidth();
            if (same24 && width >= 512) {
                ForRows(dstRows, srcRows, top, bottom, dstOffset,
                        [&](BYTE* d, const BYTE* s) { KeyRow24Wide(d, s, n, box); });
                break;
            }
            if (same24 && width >= 256) {
                ForRows(dstRows, srcRows, top, bottom, dstOffset,
                        [&](BYTE* d, const BYTE* s) { KeyRow24Avx2(d, s, n, box); });
                break;
            }
            if (same32 && width >= 512) {
                ForRows(dstRows, srcRows, top, bottom, dstOffset,
                        [&](BYTE* d, const BYTE* s) { KeyRow32Wide(d, s, n, box); });
                break;
            }
#endif
#if defined(__SSE2__)
            if (same24) {
                ForRows(dstRows, srcRows, top, bottom, dstOffset,
                        [&](BYTE* d, const BYTE* s) { KeyRow24(d, s, n, box); });
                break;
            }
            if (same32) {
                ForRows(dstRows, srcRows, top, bottom, dstOffset,
                        [&](BYTE* d, const BYTE* s) { KeyRow32(d, s, n, box); });
                break;
            }
#endif
            ForRows(dstRows, srcRows, top, bottom, dstOffset,
                    [&](BYTE* d, const BYTE* s) { KeyRowScalar(d, s, n, dstStep, srcStep, box); });
            break;
        }
        default:
            break;
    }
    (void)same24;
    (void)same32;
}
