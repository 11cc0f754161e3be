// The colour adjustments the frame tick runs on every frame: brightness, contrast, hue/saturation, RGB
// balance and colorize. Each picks its case once (colour table, 24-bit rows, 32-bit rows) and then runs a
// plain row loop; byte formulas go through a 256-entry table, or through 16-bit vector arithmetic that gives
// the same bytes.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define VEXA_HAVE_AVX2_PATH 1
#endif

#include "imaging/FCDibEffect.h"

namespace {

inline BYTE Clamp255(int v) {
    return static_cast<BYTE>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

using ByteTable = BYTE[256];

// The whole-byte vector forms. Each maps 16 bytes to 16 bytes exactly as the scalar formula would.
#if defined(__SSE2__)
struct ScaleOp {
    __m128i k;
    explicit ScaleOp(int factor) : k(_mm_set1_epi16(static_cast<short>(factor))) {}
    __m128i operator()(__m128i v) const {
        const __m128i zero = _mm_setzero_si128();
        // c x k fits 16 unsigned bits for k <= 257; the shift is the division by 128 of a non-negative value.
        __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), k), 7);
        __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), k), 7);
        return _mm_packus_epi16(lo, hi);
    }
};

struct ContrastOp {
    __m128i k;
    explicit ContrastOp(int factor) : k(_mm_set1_epi16(static_cast<short>(factor))) {}
    // d is c - 128 as a 16-bit value; (c - 128) x k fits 16 signed bits for |k| <= 255, and the bias makes
    // the shift round toward zero.
    static __m128i Half(__m128i d, __m128i k) {
        const __m128i x = _mm_mullo_epi16(d, k);
        const __m128i bias = _mm_srli_epi16(_mm_srai_epi16(x, 15), 9);
        return _mm_srai_epi16(_mm_add_epi16(x, bias), 7);
    }
    __m128i operator()(__m128i v) const {
        // Flipping the top bit turns c into the signed byte c - 128; signed saturation to -128..127 followed
        // by the same flip is the clamp of v + 128 to 0..255.
        const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
        const __m128i d = _mm_xor_si128(v, flip);
        const __m128i lo = _mm_srai_epi16(_mm_unpacklo_epi8(d, d), 8);
        const __m128i hi = _mm_srai_epi16(_mm_unpackhi_epi8(d, d), 8);
        return _mm_xor_si128(_mm_packs_epi16(Half(lo, k), Half(hi, k)), flip);
    }
};
#endif

// The same byte formulas 32 bytes at a time on processors with AVX2 (chosen once at run time). The 256-bit
// unpack and pack instructions work within each 128-bit half, so the byte order comes out as in the 16-byte
// forms.
enum class ByteKernel { None, Scale, Contrast, Offset };

struct WideKernel {
    ByteKernel kind = ByteKernel::None;
    int a = 0;  // Scale, Contrast: k; Offset: the amount added
    int b = 0;  // Offset: the amount subtracted
};

#if defined(VEXA_HAVE_AVX2_PATH)
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

__attribute__((target("avx2"))) __m256i KeepAlpha256(__m256i r, __m256i v, bool keepAlpha) {
    if (!keepAlpha) return r;
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    return _mm256_or_si256(_mm256_andnot_si256(alphaMask, r), _mm256_and_si256(alphaMask, v));
}

__attribute__((target("avx2"))) inline __m256i ContrastHalf256(__m256i d, __m256i k) {
    const __m256i x = _mm256_mullo_epi16(d, k);
    const __m256i bias = _mm256_srli_epi16(_mm256_srai_epi16(x, 15), 9);
    return _mm256_srai_epi16(_mm256_add_epi16(x, bias), 7);
}

__attribute__((target("avx2"))) int MapBytesAvx2(BYTE* row, int bytes, bool keepAlpha, const WideKernel& w) {
    int i = 0;
    const __m256i zero = _mm256_setzero_si256();
    switch (w.kind) {
        case ByteKernel::Scale: {
            const __m256i k = _mm256_set1_epi16(static_cast<short>(w.a));
            for (; i + 32 <= bytes; i += 32) {
                auto* at = reinterpret_cast<__m256i*>(row + i);
                const __m256i v = _mm256_loadu_si256(at);
                const __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(v, zero), k), 7);
                const __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(v, zero), k), 7);
                _mm256_storeu_si256(at, KeepAlpha256(_mm256_packus_epi16(lo, hi), v, keepAlpha));
            }
            break;
        }
        case ByteKernel::Contrast: {
            const __m256i k = _mm256_set1_epi16(static_cast<short>(w.a));
            const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
            for (; i + 32 <= bytes; i += 32) {
                auto* at = reinterpret_cast<__m256i*>(row + i);
                const __m256i v = _mm256_loadu_si256(at);
                const __m256i d = _mm256_xor_si256(v, flip);
                const __m256i lo = ContrastHalf256(_mm256_srai_epi16(_mm256_unpacklo_epi8(d, d), 8), k);
                const __m256i hi = ContrastHalf256(_mm256_srai_epi16(_mm256_unpackhi_epi8(d, d), 8), k);
                _mm256_storeu_si256(
                    at, KeepAlpha256(_mm256_xor_si256(_mm256_packs_epi16(lo, hi), flip), v, keepAlpha));
            }
            break;
        }
        case ByteKernel::Offset: {
            const __m256i add = _mm256_set1_epi8(static_cast<char>(w.a));
            const __m256i sub = _mm256_set1_epi8(static_cast<char>(w.b));
            for (; i + 32 <= bytes; i += 32) {
                auto* at = reinterpret_cast<__m256i*>(row + i);
                const __m256i v = _mm256_loadu_si256(at);
                _mm256_storeu_si256(
                    at, KeepAlpha256(_mm256_subs_epu8(_mm256_adds_epu8(v, add), sub), v, keepAlpha));
            }
            break;
        }
        case ByteKernel::None:
            break;
    }
    return i;
}
#endif

// Applies table to the colour bytes of one row; with keepAlpha every fourth byte is left alone. op and wide,
// when given, must give the table's bytes.
template <class Op>
void MapRow(BYTE* row, int bytes, bool keepAlpha, const ByteTable& table, [[maybe_unused]] const Op* op,
            [[maybe_unused]] const WideKernel& wide) {
    int i = 0;
#if defined(VEXA_HAVE_AVX2_PATH)
    if (wide.kind != ByteKernel::None && HasAvx2()) i = MapBytesAvx2(row, bytes, keepAlpha, wide);
#endif
#if defined(__SSE2__)
    if (op != nullptr) {
        const __m128i alphaMask =
            keepAlpha ? _mm_set1_epi32(static_cast<int>(0xFF000000u)) : _mm_setzero_si128();
        for (; i + 16 <= bytes; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
            __m128i r = (*op)(v);
            if (keepAlpha) r = _mm_or_si128(_mm_andnot_si128(alphaMask, r), _mm_and_si128(alphaMask, v));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), r);
        }
    }
#endif
    if (keepAlpha) {
        for (; i + 4 <= bytes; i += 4) {
            row[i] = table[row[i]], row[i + 1] = table[row[i + 1]], row[i + 2] = table[row[i + 2]];
        }
    } else {
        for (; i < bytes; ++i) row[i] = table[row[i]];
    }
}

// The table-only form (no vector arithmetic gives its bytes).
struct NoOp {
#if defined(__SSE2__)
    __m128i operator()(__m128i v) const {
        return v;
    }
#endif
};

// Runs a byte table over the picture: the colour table for depths of 8 or less (every byte of each entry when
// wholeEntries, else blue, green and red), otherwise the rows (alpha kept unless wholeEntries).
template <class Op>
void MapPicture(FCDibEffect& dib, const ByteTable& table, const Op* op, bool wholeEntries, int* progress,
                const WideKernel& wide = {}) {
    StoreProgress(progress, 0);
    if (dib.ColorBits() <= 8) {
        const int n = dib.ColorTableEntries();
        RGBQUAD entries[256];
        dib.GetColorTable(0, n, entries);
        for (int i = 0; i < n; ++i) {
            RGBQUAD& q = entries[i];
            q.rgbBlue = table[q.rgbBlue], q.rgbGreen = table[q.rgbGreen], q.rgbRed = table[q.rgbRed];
            if (wholeEntries) q.rgbReserved = table[q.rgbReserved];
            StoreProgress(progress, i * 100 / n);
        }
        dib.SetColorTable(0, n, entries);
    } else {
        const int bytes = dib.Width() * (dib.ColorBits() / 8);
        const bool keepAlpha = dib.ColorBits() == 32 && !wholeEntries;
        const int h = dib.Height();
        for (int y = 0; y < h; ++y) {
            MapRow(dib.GetRow(y), bytes, keepAlpha, table, op, wide);
            StoreProgress(progress, y * 100 / h);
        }
    }
    StoreProgress(progress, 100);
}

bool Adjustable(const FCDibEffect& dib) {
    return dib.IsValid() && dib.ColorBits() != 16;
}

// Runs fn (B, G, R bytes in place) over every pixel or colour-table entry.
template <class Fn>
void ForEachColor(FCDibEffect& dib, int* progress, Fn&& fn) {
    StoreProgress(progress, 0);
    if (dib.ColorBits() <= 8) {
        const int n = dib.ColorTableEntries();
        RGBQUAD entries[256];
        dib.GetColorTable(0, n, entries);
        for (int i = 0; i < n; ++i) {
            fn(reinterpret_cast<BYTE*>(&entries[i]));
            StoreProgress(progress, i * 100 / n);
        }
        dib.SetColorTable(0, n, entries);
    } else {
        const int bpp = dib.ColorBits() / 8;
        const int w = dib.Width(), h = dib.Height();
        for (int y = 0; y < h; ++y) {
            BYTE* p = dib.GetRow(y);
            for (int x = 0; x < w; ++x, p += bpp) fn(p);
            StoreProgress(progress, y * 100 / h);
        }
    }
    StoreProgress(progress, 100);
}

}  // namespace

void FCDibEffect::AdjustBrightness(int value, int mode, int* progress) {
    if (!Adjustable(*this)) return;
    if (!BeginEffect([&](FCDibEffect& part) { part.AdjustBrightness(value, mode, progress); })) return;
    ByteTable table;
    if (mode == 0) {
        const int k = value * 128 / 100;
        // A negative percentage gives 0 rather than a wrapped byte.
        for (int c = 0; c < 256; ++c) table[c] = Clamp255(c * k / 128);
#if defined(__SSE2__)
        if (k >= 0 && k <= 257) {
            const ScaleOp op(k);
            MapPicture(*this, table, &op, false, progress, WideKernel{ByteKernel::Scale, k, 0});
            return;
        }
#endif
        MapPicture<NoOp>(*this, table, nullptr, false, progress);
        return;
    }
    for (int c = 0; c < 256; ++c) table[c] = Clamp255(c + value);
#if defined(__SSE2__)
    // Offsets are a saturating byte addition or subtraction.
    struct OffsetOp {
        __m128i add, sub;
        __m128i operator()(__m128i v) const { return _mm_subs_epu8(_mm_adds_epu8(v, add), sub); }
    };
    const int up = std::clamp(value, 0, 255), down = std::clamp(-value, 0, 255);
    const OffsetOp op{_mm_set1_epi8(static_cast<char>(up)), _mm_set1_epi8(static_cast<char>(down))};
    MapPicture(*this, table, &op, true, progress, WideKernel{ByteKernel::Offset, up, down});
#else
    MapPicture<NoOp>(*this, table, nullptr, true, progress);
#endif
}

void FCDibEffect::AdjustContrast(int value, int* progress) {
    if (!Adjustable(*this)) return;
    if (!BeginEffect([&](FCDibEffect& part) { part.AdjustContrast(value, progress); })) return;
    const int k = value * 128 / 100;
    ByteTable table;
    for (int c = 0; c < 256; ++c) table[c] = Clamp255((c - 128) * k / 128 + 128);
#if defined(__SSE2__)
    if (k >= -255 && k <= 255) {
        const ContrastOp op(k);
        MapPicture(*this, table, &op, false, progress, WideKernel{ByteKernel::Contrast, k, 0});
        return;
    }
#endif
    MapPicture<NoOp>(*this, table, nullptr, false, progress);
}

void FCDibEffect::AdjustRGB(int red, int green, int blue, int* progress) {
    if (!Adjustable(*this)) return;
    if (!BeginEffect([&](FCDibEffect& part) { part.AdjustRGB(red, green, blue, progress); })) return;
    // Per channel: a saturating add of the positive part and subtract of the negative part, which is
    // clamp(c + offset); a zero offset adds and subtracts nothing.
    const int offsets[3] = {blue, green, red};
    BYTE up[3], down[3];
    ByteTable tables[3];
    for (int ch = 0; ch < 3; ++ch) {
        up[ch] = static_cast<BYTE>(std::clamp(offsets[ch], 0, 255));
        down[ch] = static_cast<BYTE>(std::clamp(-offsets[ch], 0, 255));
        for (int c = 0; c < 256; ++c)
            tables[ch][c] = offsets[ch] == 0 ? static_cast<BYTE>(c) : Clamp255(c + offsets[ch]);
    }
    if (ColorBits() <= 8) {
        ForEachColor(*this, progress, [&](BYTE* p) {
            for (int ch = 0; ch < 3; ++ch) p[ch] = tables[ch][p[ch]];
        });
        return;
    }
    StoreProgress(progress, 0);
    const int bpp = ColorBits() / 8;
    const int w = Width(), h = Height();
    const int bytes = w * bpp;
#if defined(__SSE2__)
    // The byte pattern of the three channels repeats every 48 bytes for 24-bit rows and every 16 for 32-bit
    // rows (the alpha position adds and subtracts 0).
    alignas(16) BYTE addPattern[48], subPattern[48];
    for (int i = 0; i < 48; ++i) {
        const int ch = i % bpp;
        addPattern[i] = ch < 3 ? up[ch] : 0;
        subPattern[i] = ch < 3 ? down[ch] : 0;
    }
    __m128i add[3], sub[3];
    for (int j = 0; j < 3; ++j) {
        add[j] = _mm_load_si128(reinterpret_cast<const __m128i*>(addPattern + 16 * j));
        sub[j] = _mm_load_si128(reinterpret_cast<const __m128i*>(subPattern + 16 * j));
    }
    const int period = bpp == 3 ? 48 : 16;
#endif
    for (int y = 0; y < h; ++y) {
        BYTE* row = GetRow(y);
        int i = 0;
#if defined(__SSE2__)
        for (; i + period <= bytes; i += period) {
            for (int j = 0; j < period / 16; ++j) {
                __m128i* at = reinterpret_cast<__m128i*>(row + i + 16 * j);
                const __m128i v = _mm_loadu_si128(at);
                _mm_storeu_si128(at, _mm_subs_epu8(_mm_adds_epu8(v, add[j]), sub[j]));
            }
        }
#endif
        for (; i < bytes; i += bpp) {
            row[i] = tables[0][row[i]], row[i + 1] = tables[1][row[i + 1]],
            row[i + 2] = tables[2][row[i + 2]];
        }
        StoreProgress(progress, y * 100 / h);
    }
    StoreProgress(progress, 100);
}

namespace {

// The colour-space round trip of RGBtoHSL and HSLtoRGB with the same double operations in the same order, so
// the bytes are identical; the branches on which channel is largest and on the hue's segment are turned into
// selects (camera noise makes them unpredictable) and the divisions by 255 come from a table.
class HslRoundTrip {
public:
    HslRoundTrip() {
        for (int c = 0; c < 256; ++c) m_unit[c] = static_cast<double>(c) / 255.0;
    }

    // Hue, lightness and saturation of the pixel at p (blue, green, red).
    void ToHsl(const BYTE* p, double& h, double& l, double& s) const {
        const int b8 = p[0], g8 = p[1], r8 = p[2];
        const int max8 = std::max(r8, std::max(g8, b8));
        const int min8 = std::min(r8, std::min(g8, b8));
        // Division by 255 is monotonic, so the largest byte gives the largest channel.
        const double mx = m_unit[max8], mn = m_unit[min8];
        l = (mx + mn) / 2.0;
        if (max8 == min8) {
            h = 0.0;
            s = 0.0;
            return;
        }
        const double d = mx - mn;
        s = d / (l < 0.5 ? mx + mn : 2.0 - mx - mn);
        const double r = m_unit[r8], g = m_unit[g8], b = m_unit[b8];
        const bool redMax = r8 == max8, greenMax = !redMax && g8 == max8;
        const double first = redMax ? g : (greenMax ? b : r);
        const double second = redMax ? b : (greenMax ? r : g);
        const double offset = redMax ? 0.0 : (greenMax ? 2.0 : 4.0);
        // Adding 0.0 leaves the quotient as it is.
        double hue = (first - second) / d + offset;
        hue /= 6.0;
        h = hue < 0.0 ? hue + 1.0 : hue;
    }

    const double* Unit() const { return m_unit; }

    static void ToRgb(double h, double l, double s, BYTE* out) {
        if (s == 0.0) {
            out[0] = out[1] = out[2] = Byte(l);
            return;
        }
        const double q = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
        const double p = 2.0 * l - q;
        out[2] = Byte(Hue(p, q, h + 1.0 / 3.0));
        out[1] = Byte(Hue(p, q, h));
        out[0] = Byte(Hue(p, q, h - 1.0 / 3.0));
    }

private:
    static double Hue(double p, double q, double t) {
        t = t < 0.0 ? t + 1.0 : t;
        t = t > 1.0 ? t - 1.0 : t;
        const double rising = p + (q - p) * 6.0 * t;
        const double falling = p + (q - p) * (2.0 / 3.0 - t) * 6.0;
        double v = 3.0 * t < 2.0 ? falling : p;
        v = 2.0 * t < 1.0 ? q : v;
        return 6.0 * t < 1.0 ? rising : v;
    }

    static BYTE Byte(double v) {
        const double scaled = std::min(std::max(v * 255.0, 0.0), 255.0);
        return static_cast<BYTE>(static_cast<int>(scaled));
    }

    double m_unit[256];
};

#if defined(VEXA_HAVE_AVX2_PATH)
// Four pixels at once with AVX2: the very operations of HslRoundTrip in each lane (no fused multiply-add, so
// every product and sum rounds as in the scalar code), with selects for all branches. Lanes of gray pixels
// compute a meaningless hue that the selects discard.
struct HslWide {
    int kh = 128;           // hue percent x 128 / 100 (128: unchanged)
    int ks = 128;           // saturation likewise
    bool fixedHue = false;  // colorize: every pixel takes hue
    double hue = 0.0;
};

__attribute__((target("avx2"))) inline __m256d Select(__m256d mask, __m256d yes, __m256d no) {
    return _mm256_blendv_pd(no, yes, mask);
}

__attribute__((target("avx2"))) inline __m256d HueWide(__m256d p, __m256d q, __m256d t) {
    const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
    t = Select(_mm256_cmp_pd(t, zero, _CMP_LT_OQ), _mm256_add_pd(t, one), t);
    t = Select(_mm256_cmp_pd(t, one, _CMP_GT_OQ), _mm256_sub_pd(t, one), t);
    const __m256d six = _mm256_set1_pd(6.0);
    const __m256d qp = _mm256_sub_pd(q, p);
    const __m256d rising = _mm256_add_pd(p, _mm256_mul_pd(_mm256_mul_pd(qp, six), t));
    const __m256d falling =
        _mm256_add_pd(p, _mm256_mul_pd(_mm256_mul_pd(qp, _mm256_sub_pd(_mm256_set1_pd(2.0 / 3.0), t)), six));
    __m256d v = Select(_mm256_cmp_pd(_mm256_mul_pd(_mm256_set1_pd(3.0), t), _mm256_set1_pd(2.0), _CMP_LT_OQ),
                       falling, p);
    v = Select(_mm256_cmp_pd(_mm256_mul_pd(_mm256_set1_pd(2.0), t), one, _CMP_LT_OQ), q, v);
    return Select(_mm256_cmp_pd(_mm256_mul_pd(six, t), one, _CMP_LT_OQ), rising, v);
}

__attribute__((target("avx2"))) inline __m128i BytesWide(__m256d v) {
    const __m256d scaled = _mm256_min_pd(
        _mm256_max_pd(_mm256_mul_pd(v, _mm256_set1_pd(255.0)), _mm256_setzero_pd()), _mm256_set1_pd(255.0));
    return _mm256_cvttpd_epi32(scaled);
}

// Converts count pixels of bpp bytes from row, four at a time; returns the pixels done.
__attribute__((target("avx2"))) int HslRowAvx2(BYTE* row, int count, int bpp, const double* unit,
                                               const HslWide& w) {
    const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0), half = _mm256_set1_pd(0.5);
    const __m256d two = _mm256_set1_pd(2.0);
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        BYTE* p = row + x * bpp;
        const __m256d b = _mm256_set_pd(unit[p[3 * bpp]], unit[p[2 * bpp]], unit[p[bpp]], unit[p[0]]);
        const __m256d g =
            _mm256_set_pd(unit[p[3 * bpp + 1]], unit[p[2 * bpp + 1]], unit[p[bpp + 1]], unit[p[1]]);
        const __m256d r =
            _mm256_set_pd(unit[p[3 * bpp + 2]], unit[p[2 * bpp + 2]], unit[p[bpp + 2]], unit[p[2]]);
        const __m256d mx = _mm256_max_pd(r, _mm256_max_pd(g, b));
        const __m256d mn = _mm256_min_pd(r, _mm256_min_pd(g, b));
        const __m256d sum = _mm256_add_pd(mx, mn);
        const __m256d l = _mm256_div_pd(sum, two);
        const __m256d gray = _mm256_cmp_pd(mx, mn, _CMP_EQ_OQ);
        const __m256d d = _mm256_sub_pd(mx, mn);
        const __m256d denom =
            Select(_mm256_cmp_pd(l, half, _CMP_LT_OQ), sum, _mm256_sub_pd(_mm256_sub_pd(two, mx), mn));
        __m256d s = Select(gray, zero, _mm256_div_pd(d, denom));
        __m256d h;
        if (w.fixedHue) {
            h = _mm256_set1_pd(w.hue);
        } else {
            const __m256d redMax = _mm256_cmp_pd(r, mx, _CMP_EQ_OQ);
            const __m256d greenMax = _mm256_andnot_pd(redMax, _mm256_cmp_pd(g, mx, _CMP_EQ_OQ));
            const __m256d first = Select(redMax, g, Select(greenMax, b, r));
            const __m256d second = Select(redMax, b, Select(greenMax, r, g));
            const __m256d offset = Select(redMax, zero, Select(greenMax, two, _mm256_set1_pd(4.0)));
            __m256d hue = _mm256_add_pd(_mm256_div_pd(_mm256_sub_pd(first, second), d), offset);
            hue = _mm256_div_pd(hue, _mm256_set1_pd(6.0));
            hue = Select(_mm256_cmp_pd(hue, zero, _CMP_LT_OQ), _mm256_add_pd(hue, one), hue);
            h = Select(gray, zero, hue);
            if (w.kh != 128) h = _mm256_div_pd(_mm256_mul_pd(_mm256_set1_pd(w.kh), h), _mm256_set1_pd(128.0));
        }
        if (w.ks != 128) s = _mm256_div_pd(_mm256_mul_pd(_mm256_set1_pd(w.ks), s), _mm256_set1_pd(128.0));
        const __m256d q = Select(_mm256_cmp_pd(l, half, _CMP_LE_OQ), _mm256_mul_pd(l, _mm256_add_pd(one, s)),
                                 _mm256_sub_pd(_mm256_add_pd(l, s), _mm256_mul_pd(l, s)));
        const __m256d pp = _mm256_sub_pd(_mm256_mul_pd(two, l), q);
        const __m256d third = _mm256_set1_pd(1.0 / 3.0);
        const __m256d noSaturation = _mm256_cmp_pd(s, zero, _CMP_EQ_OQ);
        alignas(16) int red[4], green[4], blue[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(red),
                        BytesWide(Select(noSaturation, l, HueWide(pp, q, _mm256_add_pd(h, third)))));
        _mm_store_si128(reinterpret_cast<__m128i*>(green),
                        BytesWide(Select(noSaturation, l, HueWide(pp, q, h))));
        _mm_store_si128(reinterpret_cast<__m128i*>(blue),
                        BytesWide(Select(noSaturation, l, HueWide(pp, q, _mm256_sub_pd(h, third)))));
        for (int i = 0; i < 4; ++i) {
            BYTE* o = p + i * bpp;
            o[0] = static_cast<BYTE>(blue[i]), o[1] = static_cast<BYTE>(green[i]),
            o[2] = static_cast<BYTE>(red[i]);
        }
    }
    return x;
}
#endif

// Runs convert (pixel in, bytes out) over every pixel or table entry, reusing the last answer for a run of
// equal pixels.
template <class Convert>
void RoundTripPicture(FCDibEffect& dib, int* progress, Convert&& convert) {
    DWORD lastIn = 0xFFFFFFFFu;
    BYTE lastOut[3] = {0, 0, 0};
    ForEachColor(dib, progress, [&](BYTE* p) {
        const DWORD rgb = p[0] | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16;
        if (rgb != lastIn) {
            convert(p, lastOut);
            lastIn = rgb;
        }
        p[0] = lastOut[0], p[1] = lastOut[1], p[2] = lastOut[2];
    });
}

#if defined(VEXA_HAVE_AVX2_PATH)
// Rows of 24 or 32 bits through the four-pixel form, the last pixels of each row through convert.
template <class Convert>
void WideRoundTrip(FCDibEffect& dib, int* progress, const double* unit, const HslWide& wide,
                   Convert&& convert) {
    StoreProgress(progress, 0);
    const int bpp = dib.ColorBits() / 8, w = dib.Width(), h = dib.Height();
    for (int y = 0; y < h; ++y) {
        BYTE* row = dib.GetRow(y);
        for (int x = HslRowAvx2(row, w, bpp, unit, wide); x < w; ++x) {
            BYTE out[3];
            convert(row + x * bpp, out);
            std::memcpy(row + x * bpp, out, 3);
        }
        StoreProgress(progress, y * 100 / h);
    }
    StoreProgress(progress, 100);
}

// Hue and saturation in exact integer arithmetic, eight pixels at a time. In exact arithmetic the round trip
// through HSL gives every channel as a multiple of 1/16384 of a byte: with S and D the sum and difference of
// the largest and smallest channel, H = 6D x the hue and T = kh x H + 256 x c x D the channel's position on
// the hue circle (c = 1, 0, -1 for red, green, blue; 768D is the full turn), the channel is
// (8192 S - 64 ks D + ks G) / 16384 where G is T, 128D, 512D - T or 0 by the segment of T. The double
// formulas differ from the exact value by far less than 1/16384 of a byte and are continuous across the
// segments, so truncating the exact value gives their byte, except where the exact value is a whole byte
// between 1 and 255: there the doubles may fall just below it. Those pixels are marked and run through the
// double formulas afterwards. The channels carry V - 16384 (a byte less): a whole byte from 1 to 256 is then
// a value with no bits outside bits 14 to 21, one test for the three channels together, and the byte is
// added back after the channels are packed to 16 bits.
struct ExactHsl {
    int kh = 128;
    int ks = 128;
    // The exact form holds for these factors: every product's operands stay below 2^15 and every sum inside
    // 32 bits.
    static bool Covers(int kh, int ks) { return kh >= 0 && kh <= 1280 && ks >= 0 && ks <= 1280; }
};

// The product of two 32-bit lanes whose values lie in 0 .. 32767: the 16-bit multiply-add, whose upper
// halves are zero, is exact and cheaper than the 32-bit multiply.
__attribute__((target("avx2"))) inline __m256i Product(__m256i a, __m256i b) {
    return _mm256_madd_epi16(a, b);
}

// The channel's byte less one, not yet clamped, from V - 16384 in base; whole gets the bits of V - 16384
// outside bits 14 to 21, zero for a whole byte from 1 to 256. With one turn at most (hue factors up to 128)
// the hue position K stays below the turn, so green's position never wraps and blue's only from below.
template <int C, bool OneTurn>
__attribute__((target("avx2"))) inline __m256i ExactChannel(__m256i K, __m256i D, __m256i base, __m256i ks,
                                                            __m256i& whole) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i d128 = _mm256_slli_epi32(D, 7), d256 = _mm256_slli_epi32(D, 8);
    const __m256i d512 = _mm256_slli_epi32(D, 9);
    const __m256i turn = _mm256_add_epi32(d512, d256);
    // Hue factors are not negative, so only blue's position can fall below zero.
    __m256i T = C > 0 ? _mm256_add_epi32(K, d256) : (C < 0 ? _mm256_sub_epi32(K, d256) : K);
    if constexpr (C < 0) T = _mm256_add_epi32(T, _mm256_and_si256(_mm256_cmpgt_epi32(zero, T), turn));
    if constexpr (C > 0 || !OneTurn)
        T = _mm256_sub_epi32(T, _mm256_and_si256(_mm256_cmpgt_epi32(T, turn), turn));
    // G by segment (T below 128D, below 384D, below 512D, beyond) is T, 128D, 512D - T, 0: one expression,
    // equal on the boundaries.
    const __m256i G =
        _mm256_min_epi32(_mm256_max_epi32(_mm256_min_epi32(T, _mm256_sub_epi32(d512, T)), zero), d128);
    const __m256i V = _mm256_add_epi32(base, Product(ks, G));
    whole = _mm256_and_si256(V, _mm256_set1_epi32(static_cast<int>(~(255u << 14))));
    return _mm256_srai_epi32(V, 14);
}

// With the hue unchanged the exact round trip is linear: channel c becomes (128 S + ks (2c - S)) / 256 of a
// byte, with the same rule for whole bytes as in ExactChannel (here bits 8 to 15). base is (128 - ks) S -
// 256, ks2 is 2 ks.
__attribute__((target("avx2"))) inline __m256i LinearChannel(__m256i c, __m256i base, __m256i ks2,
                                                             __m256i& whole) {
    const __m256i V = _mm256_add_epi32(base, Product(ks2, c));
    whole = _mm256_and_si256(V, _mm256_set1_epi32(static_cast<int>(~(255u << 8))));
    return _mm256_srai_epi32(V, 8);
}

__attribute__((target("avx2"))) inline __m256i SelectLanes(__m256i mask, __m256i yes, __m256i no) {
    return _mm256_castps_si256(
        _mm256_blendv_ps(_mm256_castsi256_ps(no), _mm256_castsi256_ps(yes), _mm256_castsi256_ps(mask)));
}

// The shuffle that takes channel ch of pixels 0-3 from the low half and of pixels 4-7 from the high half into
// 32-bit lanes; 24-bit pixels 4-7 sit at offset 4 of the high half, which is loaded from byte 8.
template <int Bpp>
__attribute__((target("avx2"))) inline __m256i ChannelLanes(int ch) {
    const int hi = Bpp == 3 ? 4 : 0;
    const auto at = [](int i) { return static_cast<char>(i); };
    return _mm256_setr_epi8(at(ch), -1, -1, -1, at(Bpp + ch), -1, -1, -1, at(2 * Bpp + ch), -1, -1, -1,
                            at(3 * Bpp + ch), -1, -1, -1, at(hi + ch), -1, -1, -1, at(hi + Bpp + ch), -1, -1,
                            -1, at(hi + 2 * Bpp + ch), -1, -1, -1, at(hi + 3 * Bpp + ch), -1, -1, -1);
}

// The pixels the exact form leaves to the double formulas: their positions and original colours
// (blue | green << 8 | red << 16), packed to the front eight at a time.
struct MarkedPixels {
    std::vector<std::int32_t> at, colour;
    int count = 0;
};

// For each eight-bit mask of lanes, the lanes that are set, first to last (then zeros).
const std::array<std::array<std::uint8_t, 8>, 256>& LeftPackOrder() {
    static const auto table = [] {
        std::array<std::array<std::uint8_t, 8>, 256> t{};
        for (int mask = 0; mask < 256; ++mask) {
            int n = 0;
            for (int lane = 0; lane < 8; ++lane)
                if ((mask >> lane & 1) != 0) t[mask][n++] = static_cast<std::uint8_t>(lane);
        }
        return t;
    }();
    return table;
}

// Converts the given number of pixels of Bpp bytes from row, eight at a time, and returns the pixels done.
// The marked pixels are written with a wrong value and listed in marks (which holds room for pixels + 8
// entries).
template <int Bpp, bool OneTurn>
__attribute__((target("avx2"))) int ExactHslRowAvx2(BYTE* row, int pixels, const ExactHsl& e,
                                                    MarkedPixels& marks) {
    const __m256i kh = _mm256_set1_epi32(e.kh), ks = _mm256_set1_epi32(e.ks);
    const __m256i takeB = ChannelLanes<Bpp>(0), takeG = ChannelLanes<Bpp>(1), takeR = ChannelLanes<Bpp>(2);
    // The channels packed to bytes hold, in each half, blue, green, red and red again of four pixels; this
    // puts each pixel's bytes together (24-bit: the twelve bytes to the start of each half, the halves then
    // joined; 32-bit: a zero byte where the alpha goes back in).
    const __m256i interleave = Bpp == 3
                                   ? _mm256_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1, 0,
                                                      4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1)
                                   : _mm256_setr_epi8(0, 4, 8, -1, 1, 5, 9, -1, 2, 6, 10, -1, 3, 7, 11, -1, 0,
                                                      4, 8, -1, 1, 5, 9, -1, 2, 6, 10, -1, 3, 7, 11, -1);
    const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
    const __m256i oneByte = _mm256_set1_epi16(1);
    const auto& order8 = LeftPackOrder();
    std::int32_t* const markedAt = marks.at.data();
    std::int32_t* const markedColour = marks.colour.data();
    int count = marks.count;
    int x = 0;
    for (; x + 8 <= pixels; x += 8) {
        BYTE* p = row + x * Bpp;
        __m256i v;
        if constexpr (Bpp == 3) {
            v = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<__m128i*>(p))),
                _mm_loadu_si128(reinterpret_cast<__m128i*>(p + 8)), 1);
        } else {
            v = _mm256_loadu_si256(reinterpret_cast<__m256i*>(p));
        }
        const __m256i b = _mm256_shuffle_epi8(v, takeB), g = _mm256_shuffle_epi8(v, takeG),
                      r = _mm256_shuffle_epi8(v, takeR);
        const __m256i mx = _mm256_max_epi32(r, _mm256_max_epi32(g, b));
        const __m256i mn = _mm256_min_epi32(r, _mm256_min_epi32(g, b));
        const __m256i D = _mm256_sub_epi32(mx, mn), S = _mm256_add_epi32(mx, mn);
        __m256i wholeR, wholeG, wholeB, outR, outG, outB;
        if (e.kh == 128) {
            const __m256i base = _mm256_sub_epi32(_mm256_sub_epi32(_mm256_slli_epi32(S, 7), Product(ks, S)),
                                                  _mm256_set1_epi32(256));
            const __m256i ks2 = _mm256_add_epi32(ks, ks);
            outR = LinearChannel(r, base, ks2, wholeR);
            outG = LinearChannel(g, base, ks2, wholeG);
            outB = LinearChannel(b, base, ks2, wholeB);
        } else {
            const __m256i redMax = _mm256_cmpeq_epi32(r, mx);
            const __m256i greenMax = _mm256_andnot_si256(redMax, _mm256_cmpeq_epi32(g, mx));
            // H = 6D x hue: (first - second) + offset x D, one turn added when negative.
            const __m256i F =
                SelectLanes(redMax, _mm256_sub_epi32(g, b),
                            SelectLanes(greenMax, _mm256_sub_epi32(b, r), _mm256_sub_epi32(r, g)));
            const __m256i twoD = _mm256_add_epi32(D, D);
            const __m256i offset = SelectLanes(redMax, _mm256_setzero_si256(),
                                               SelectLanes(greenMax, twoD, _mm256_add_epi32(twoD, twoD)));
            __m256i H = _mm256_add_epi32(F, offset);
            H = _mm256_add_epi32(H, _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), H),
                                                     _mm256_add_epi32(twoD, _mm256_add_epi32(twoD, twoD))));
            const __m256i K = Product(kh, H);
            const __m256i base = _mm256_sub_epi32(
                _mm256_sub_epi32(_mm256_slli_epi32(S, 13), _mm256_slli_epi32(Product(ks, D), 6)),
                _mm256_set1_epi32(1 << 14));
            outR = ExactChannel<1, OneTurn>(K, D, base, ks, wholeR);
            outG = ExactChannel<0, OneTurn>(K, D, base, ks, wholeG);
            outB = ExactChannel<-1, OneTurn>(K, D, base, ks, wholeB);
        }
        // The bytes less one fit 16 bits; packing back to bytes clamps them to 0 .. 255.
        const __m256i blueGreen = _mm256_add_epi16(_mm256_packs_epi32(outB, outG), oneByte);
        const __m256i red = _mm256_add_epi16(_mm256_packs_epi32(outR, outR), oneByte);
        const __m256i bytes = _mm256_shuffle_epi8(_mm256_packus_epi16(blueGreen, red), interleave);
        const __m256i ambiguous = _mm256_cmpeq_epi32(
            _mm256_min_epu32(wholeR, _mm256_min_epu32(wholeG, wholeB)), _mm256_setzero_si256());
        // The marked lanes are listed in order; most rows of a camera picture have none.
        const int marked = _mm256_movemask_ps(_mm256_castsi256_ps(ambiguous));
        if (marked != 0) {
            const __m256i order = _mm256_cvtepu8_epi32(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(order8[marked].data())));
            const __m256i colour =
                _mm256_or_si256(b, _mm256_or_si256(_mm256_slli_epi32(g, 8), _mm256_slli_epi32(r, 16)));
            const __m256i at =
                _mm256_add_epi32(_mm256_set1_epi32(x), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(markedAt + count),
                                _mm256_permutevar8x32_epi32(at, order));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(markedColour + count),
                                _mm256_permutevar8x32_epi32(colour, order));
            count += __builtin_popcount(static_cast<unsigned>(marked));
        }
        if constexpr (Bpp == 3) {
            const __m256i packed = _mm256_permutevar8x32_epi32(bytes, join);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(packed));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 16), _mm256_extracti128_si256(packed, 1));
        } else {
            const __m256i alpha = _mm256_and_si256(v, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_or_si256(alpha, bytes));
        }
    }
    marks.count = count;
    return x;
}
#endif

}  // namespace

void FCDibEffect::AdjustHueSaturation(int hue, int saturation, int* progress) {
    if (!Adjustable(*this)) return;
    if (!BeginEffect([&](FCDibEffect& part) { part.AdjustHueSaturation(hue, saturation, progress); })) return;
    const int kh = hue * 128 / 100;
    const int ks = saturation * 128 / 100;
    static const HslRoundTrip hsl;
    const auto convert = [&](const BYTE* p, BYTE* out) {
        double h, l, s;
        hsl.ToHsl(p, h, l, s);
        if (kh != 128) h = kh * h / 128;
        if (ks != 128) s = ks * s / 128;
        HslRoundTrip::ToRgb(h, l, s, out);
    };
#if defined(VEXA_HAVE_AVX2_PATH)
    if (ColorBits() > 8 && HasAvx2() && ExactHsl::Covers(kh, ks)) {
        ExactHsl exact;
        exact.kh = kh, exact.ks = ks;
        HslWide wide;
        wide.kh = kh, wide.ks = ks;
        StoreProgress(progress, 0);
        const int bpp = ColorBits() / 8, w = Width(), h = Height();
        MarkedPixels marks;
        marks.at.resize(static_cast<std::size_t>(w) + 8);
        marks.colour.resize(static_cast<std::size_t>(w) + 8);
        std::vector<BYTE> redo(static_cast<std::size_t>(w) * 3);
        for (int y = 0; y < h; ++y) {
            BYTE* row = GetRow(y);
            marks.count = 0;
            int x = 0;
            if (kh <= 128)
                x = bpp == 3 ? ExactHslRowAvx2<3, true>(row, w, exact, marks)
                             : ExactHslRowAvx2<4, true>(row, w, exact, marks);
            else
                x = bpp == 3 ? ExactHslRowAvx2<3, false>(row, w, exact, marks)
                             : ExactHslRowAvx2<4, false>(row, w, exact, marks);
            for (; x < w; ++x) {
                BYTE out[3];
                convert(row + x * bpp, out);
                std::memcpy(row + x * bpp, out, 3);
            }
            // The marked pixels through the double formulas, four at a time, then back to their places.
            for (int i = 0; i < marks.count; ++i)
                std::memcpy(redo.data() + i * 3, &marks.colour[static_cast<std::size_t>(i)], 3);
            for (int i = HslRowAvx2(redo.data(), marks.count, 3, hsl.Unit(), wide); i < marks.count; ++i) {
                BYTE out[3];
                convert(redo.data() + i * 3, out);
                std::memcpy(redo.data() + i * 3, out, 3);
            }
            for (int i = 0; i < marks.count; ++i)
                std::memcpy(row + marks.at[static_cast<std::size_t>(i)] * bpp, redo.data() + i * 3, 3);
            StoreProgress(progress, y * 100 / h);
        }
        StoreProgress(progress, 100);
        return;
    }
    if (ColorBits() > 8 && HasAvx2()) {
        HslWide wide;
        wide.kh = kh, wide.ks = ks;
        WideRoundTrip(*this, progress, hsl.Unit(), wide, convert);
        return;
    }
#endif
    RoundTripPicture(*this, progress, convert);
}

int FCDibEffect::Colorize(double hue) {
    if (!IsValid() || ColorBits() == 16) return 0;
    if (m_undoEnabled) SaveUndo();
    if (HasSelection() || ColorBits() <= 8) return 0;
    static const HslRoundTrip hsl;
    const auto convert = [&](const BYTE* p, BYTE* out) {
        double h, l, s;
        hsl.ToHsl(p, h, l, s);
        HslRoundTrip::ToRgb(hue, l, s, out);
    };
#if defined(VEXA_HAVE_AVX2_PATH)
    if (HasAvx2()) {
        HslWide wide;
        wide.fixedHue = true, wide.hue = hue;
        WideRoundTrip(*this, nullptr, hsl.Unit(), wide, convert);
        return Height();
    }
#endif
    RoundTripPicture(*this, nullptr, convert);
    return Height();
}
