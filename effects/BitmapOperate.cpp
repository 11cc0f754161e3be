#include "effects/BitmapOperate.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/Logger.h"

namespace {

constexpr int kKeyTolerance = 10;

// The colour key's tolerance box per channel, in memory order (blue, green, red). An empty box (low above
// high) lets every pixel through.
struct KeyBox {
    int lo[3] = {1, 1, 1};
    int hi[3] = {0, 0, 0};
};

KeyBox MakeKeyBox(BOOL enabled, COLORREF key) {
    KeyBox box;
    if (!enabled) return box;
    const int channel[3] = {static_cast<int>((key >> 16) & 0xFF), static_cast<int>((key >> 8) & 0xFF),
                            static_cast<int>(key & 0xFF)};
    for (int c = 0; c < 3; ++c) {
        box.lo[c] = std::max(channel[c] - kKeyTolerance, 0);
        box.hi[c] = std::min(channel[c] + kKeyTolerance, 255);
    }
    return box;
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

// 24-bit key rows, five pixels per 16-byte step; byte 15 of each step belongs to the next pixel and is
// written back unchanged. The vector loop stays inside the row; the tail is scalar.
void KeyRow24(BYTE* d, const BYTE* s, int n, const KeyBox& k) {
    alignas(16) BYTE lo[16], hi[16], starts[16] = {}, last[16] = {};
    for (int i = 0; i < 16; ++i) {
        lo[i] = i < 15 ? static_cast<BYTE>(std::clamp(k.lo[i % 3], 0, 255)) : 0;
        hi[i] = i < 15 ? static_cast<BYTE>(std::clamp(k.hi[i % 3], 0, 255)) : 255;
        if (i % 3 == 0 && i < 15) starts[i] = 0xFF;
    }
    last[15] = 0xFF;
    const __m128i vlo = _mm_load_si128(reinterpret_cast<const __m128i*>(lo));
    const __m128i vhi = _mm_load_si128(reinterpret_cast<const __m128i*>(hi));
    const __m128i vstarts = _mm_load_si128(reinterpret_cast<const __m128i*>(starts));
    const __m128i vlast = _mm_load_si128(reinterpret_cast<const __m128i*>(last));
    const std::ptrdiff_t bytes = static_cast<std::ptrdiff_t>(n) * 3;
    std::ptrdiff_t off = 0;
    for (; off + 16 <= bytes; off += 15) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + off));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + off));
        const __m128i m = InBox(sv, vlo, vhi);
        const __m128i all = _mm_and_si128(_mm_and_si128(m, _mm_srli_si128(m, 1)), _mm_srli_si128(m, 2));
        const __m128i b = _mm_and_si128(all, vstarts);
        const __m128i keep =
            _mm_or_si128(_mm_or_si128(b, _mm_slli_si128(b, 1)), _mm_or_si128(_mm_slli_si128(b, 2), vlast));
        const __m128i out = _mm_or_si128(_mm_and_si128(keep, dv), _mm_andnot_si128(keep, sv));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + off), out);
    }
    const int done = static_cast<int>(off / 3);
    KeyRowScalar(d + off, s + off, n - done, 3, 3, k);
}

// 32-bit key rows, four pixels per step; the fourth byte of every pixel is kept.
void KeyRow32(BYTE* d, const BYTE* s, int n, const KeyBox& k) {
    alignas(16) BYTE lo[16], hi[16];
    for (int i = 0; i < 16; ++i) {
        lo[i] = i % 4 < 3 ? static_cast<BYTE>(std::clamp(k.lo[i % 4], 0, 255)) : 0;
        hi[i] = i % 4 < 3 ? static_cast<BYTE>(std::clamp(k.hi[i % 4], 0, 255)) : 255;
    }
    const __m128i vlo = _mm_load_si128(reinterpret_cast<const __m128i*>(lo));
    const __m128i vhi = _mm_load_si128(reinterpret_cast<const __m128i*>(hi));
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

// Runs rowFn(dstRow, srcRow) over the clipped rows.
template <class RowFn>
void ForRows(BYTE* const* dstRows, const BYTE* const* srcRows, int top, int bottom, std::ptrdiff_t dstOffset,
             RowFn rowFn) {
    for (int i = top; i < bottom; ++i) rowFn(dstRows[i] + dstOffset, srcRows[i]);
}

}  // namespace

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
    const KeyBox box = MakeKeyBox(keyEnabled, keyColor);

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
        case BLEND_COLORKEY:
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
        default:
            break;
    }
    (void)same24;
    (void)same32;
}
