/*
 * Turns a drawn bitmap into rows of colour and keep bytes and blends those rows over bottom-up
 * frames. TakeLayerPixels fills a layer's arrays; BlendLayer narrows a call to BlendLayerPart,
 * which cuts the columns and rows to the clip and the picture and hands each row's inked run to
 * BlendBytes. BlendBytes picks the vector width at run time, and each width gives the same bytes,
 * so the choice changes only the speed. The arrays must be filled together, because the blend
 * tests only colour for being empty before it indexes inked and keep.
 */
#include "modules/GradeView/PictureLayer.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

using namespace Gdiplus;

namespace gradeview {

// A failed lock returns before any array is resized, so a layer that PaintLayer has just cleared
// stays empty and BlendLayerPart draws nothing from it.
void TakeLayerPixels(Layer& layer, Bitmap& bitmap, int w, int h) {
    BitmapData data;
    const Rect whole(0, 0, w, h);
    if (bitmap.LockBits(&whole, ImageLockModeRead, PixelFormat32bppPARGB, &data) != Ok) return;
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 3;
    layer.colour.resize(rowBytes * static_cast<std::size_t>(h));
    layer.keep.resize(rowBytes * static_cast<std::size_t>(h));
    layer.inked.resize(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const auto* from =
            static_cast<const std::uint8_t*>(data.Scan0) + static_cast<std::size_t>(y) * data.Stride;
        std::uint8_t* colour = layer.colour.data() + rowBytes * static_cast<std::size_t>(y);
        std::uint8_t* keep = layer.keep.data() + rowBytes * static_cast<std::size_t>(y);
        // A row without ink keeps these starting values: with w = 10 it stores {10, 0}, an empty
        // range that the blend skips.
        int first = w;
        int last = 0;
        for (int x = 0; x < w; ++x, from += 4, colour += 3, keep += 3) {
            colour[0] = from[0];
            colour[1] = from[1];
            colour[2] = from[2];
            // The share is repeated for each colour byte so that colour, keep and the frame
            // advance in step. Alpha 255 gives 0 and replaces the picture; alpha 0 gives 255 and
            // leaves it.
            keep[0] = keep[1] = keep[2] = static_cast<std::uint8_t>(255 - from[3]);
            // Alpha decides what counts as ink, not colour: opaque black has colour bytes of 0 and
            // must still cover the picture.
            if (from[3] != 0) {
                first = std::min(first, x);
                last = x + 1;
            }
        }
        layer.inked[static_cast<std::size_t>(y)] = {first, last};
    }
    bitmap.UnlockBits(&data);
}

namespace {

// d = colour + d x keep / 255 over n bytes, the division rounded as the drawing layer rounds it. Every step
// fits 16 bits (d x keep + 128 + its high byte stays below 65536), so the bytes go 16, 32 or 64 at
// a time; the colour is premultiplied, so the sum stays within a byte (it wraps as the byte sum would).
#if defined(__x86_64__)
__attribute__((target("avx2"))) inline __m256i KeptShare(__m256i v, __m256i k) {
    // Divides by 255 without a division. For v = 200 and k = 128: 25600 + 128 = 25728, plus its
    // high byte 100 is 25828, and the last shift leaves 100 (the exact quotient is 100.4).
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(v, k), _mm256_set1_epi16(0x80));
    return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

__attribute__((target("avx2"))) std::size_t BlendBytesAvx2(std::uint8_t* d, const std::uint8_t* colour,
                                                           const std::uint8_t* keep, std::size_t n) {
    const __m256i zero = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i k = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keep + i));
        // Unpacking and packing both work within 128-bit lanes, so the pack below puts the bytes
        // back in their first order and no permute is needed.
        const __m256i lo = KeptShare(_mm256_unpacklo_epi8(v, zero), _mm256_unpacklo_epi8(k, zero));
        const __m256i hi = KeptShare(_mm256_unpackhi_epi8(v, zero), _mm256_unpackhi_epi8(k, zero));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colour + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                            _mm256_add_epi8(c, _mm256_packus_epi16(lo, hi)));
    }
    // The count of bytes done, a multiple of 32; the caller must blend the remaining n - i itself.
    return i;
}

// The same 64 bytes at a time, the rest of the run through masked loads and stores, so that nothing past it
// is touched.
__attribute__((target("avx512f,avx512bw"))) inline __m512i KeptShareWide(__m512i v, __m512i k) {
    const __m512i t = _mm512_add_epi16(_mm512_mullo_epi16(v, k), _mm512_set1_epi16(0x80));
    return _mm512_srli_epi16(_mm512_add_epi16(t, _mm512_srli_epi16(t, 8)), 8);
}

__attribute__((target("avx512f,avx512bw"))) void BlendBytesAvx512(std::uint8_t* d, const std::uint8_t* colour,
                                                                  const std::uint8_t* keep, std::size_t n) {
    const __m512i zero = _mm512_setzero_si512();
    for (std::size_t i = 0; i < n; i += 64) {
        const std::size_t left = n - i;
        // With n = 70 the second round has left = 6 and the mask 0x3F. A full block needs its own
        // case because shifting a 64-bit value by 64 is undefined.
        const __mmask64 live = left >= 64 ? ~0ull : ((1ull << left) - 1);
        const __m512i v = _mm512_maskz_loadu_epi8(live, d + i);
        const __m512i k = _mm512_maskz_loadu_epi8(live, keep + i);
        const __m512i lo = KeptShareWide(_mm512_unpacklo_epi8(v, zero), _mm512_unpacklo_epi8(k, zero));
        const __m512i hi = KeptShareWide(_mm512_unpackhi_epi8(v, zero), _mm512_unpackhi_epi8(k, zero));
        const __m512i c = _mm512_maskz_loadu_epi8(live, colour + i);
        _mm512_mask_storeu_epi8(d + i, live, _mm512_add_epi8(c, _mm512_packus_epi16(lo, hi)));
    }
}

bool HasAvx512() {
    // Both features are required, since the wide functions are compiled for both; the answer is
    // worked out once and kept.
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return has;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

void BlendBytes(std::uint8_t* d, const std::uint8_t* colour, const std::uint8_t* keep, std::size_t n,
                int widest) {
    std::size_t i = 0;
#if defined(__x86_64__)
    if (widest >= 64 && HasAvx512()) {
        BlendBytesAvx512(d, colour, keep, n);
        return;
    }
    // Without AVX2 i stays 0 and the narrower loops do the whole run. With it, n = 60 splits into
    // 32 bytes here, 16 in the SSE2 loop and 12 one by one.
    if (widest >= 32 && HasAvx2()) i = BlendBytesAvx2(d, colour, keep, n);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(0x80);
    const auto scale = [&](__m128i v, __m128i k) {
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(v, k), half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    for (; widest >= 16 && i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep + i));
        const __m128i lo = scale(_mm_unpacklo_epi8(v, zero), _mm_unpacklo_epi8(k, zero));
        const __m128i hi = scale(_mm_unpackhi_epi8(v, zero), _mm_unpackhi_epi8(k, zero));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colour + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_add_epi8(c, _mm_packus_epi16(lo, hi)));
    }
#endif
    for (; i < n; ++i) {
        const std::uint32_t t = std::uint32_t(d[i]) * keep[i] + 0x80;
        d[i] = static_cast<std::uint8_t>(colour[i] + ((t + (t >> 8)) >> 8));
    }
}

void BlendLayer(const Layer& layer, GradeImage* target, int from, int to) {
    // Subtracted in 64 bits because the default from is INT_MIN, which would overflow an int once
    // box.X is taken off. After the clamps both ends lie within the box, so the casts below lose
    // nothing.
    const long long first = std::max<long long>(0, static_cast<long long>(from) - layer.box.X);
    const long long last = std::min<long long>(layer.box.Width, static_cast<long long>(to) - layer.box.X);
    if (first >= last) return;
    BlendLayerPart(layer, target, 0, 0, static_cast<int>(first), static_cast<int>(last),
                   Rect(0, 0, target->width, target->height));
}

void BlendLayerPart(const Layer& layer, GradeImage* target, int dx, int dy, int first, int last,
                    const Rect& clip) {
    if (layer.colour.empty()) return;
    const Rect& b = layer.box;
    // Where the layer's first column and row land, and the picture's part that may be written.
    const long long ox = static_cast<long long>(b.X) + dx;
    const long long oy = static_cast<long long>(b.Y) + dy;
    const long long clipLeft = std::max<long long>(0, clip.X);
    const long long clipTop = std::max<long long>(0, clip.Y);
    const long long clipRight =
        std::min<long long>(target->width, static_cast<long long>(clip.X) + clip.Width);
    const long long clipBottom =
        std::min<long long>(target->height, static_cast<long long>(clip.Y) + clip.Height);
    // Columns are counted in the layer from here on. A box at X = 10 moved by dx = 5 has ox = 15,
    // so a clip starting at 20 makes the first column 5.
    const long long left = std::max({0LL, static_cast<long long>(first), clipLeft - ox});
    const long long right =
        std::min({static_cast<long long>(b.Width), static_cast<long long>(last), clipRight - ox});
    const long long top = std::max(0LL, clipTop - oy);
    const long long bottom = std::min(static_cast<long long>(b.Height), clipBottom - oy);
    if (left >= right || top >= bottom) return;
    const std::size_t rowBytes = static_cast<std::size_t>(b.Width) * 3;
    for (long long y = top; y < bottom; ++y) {
        // Pixels outside the inked range have colour 0 and keep 255, so leaving them out changes
        // no byte of the picture.
        const auto [inkFrom, inkTo] = layer.inked[static_cast<std::size_t>(y)];
        const long long from = std::max<long long>(left, inkFrom);
        const long long to = std::min<long long>(right, inkTo);
        if (from >= to) continue;
        const std::size_t at = rowBytes * static_cast<std::size_t>(y) + static_cast<std::size_t>(from) * 3;
        // Layer rows run top-down and picture rows bottom-up: in a picture 480 high, top-down row
        // 100 is stored as row 379. The cuts above keep the row and column inside the picture, so
        // neither goes negative before the unsigned casts.
        const auto pictureRow = static_cast<std::size_t>(target->height - 1 - (oy + y));
        std::uint8_t* d =
            target->pixels +
            (pictureRow * static_cast<std::size_t>(target->width) + static_cast<std::size_t>(ox + from)) * 3;
        BlendBytes(d, layer.colour.data() + at, layer.keep.data() + at,
                   static_cast<std::size_t>(to - from) * 3);
    }
}

}  // namespace gradeview
