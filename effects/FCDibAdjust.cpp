// The colour adjustments the frame tick runs on every frame: brightness, contrast, hue/saturation, RGB balance and
// colorize. Each picks its case once (colour table, 24-bit rows, 32-bit rows) and then runs a plain row loop; byte
// formulas go through a 256-entry table, or through 16-bit vector arithmetic that gives the same bytes.
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "effects/FCDibEffect.h"

namespace {

inline BYTE Clamp255(int v) { return static_cast<BYTE>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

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
    static __m128i Half(__m128i c, __m128i k) {
        // (c - 128) x k fits 16 signed bits for |k| <= 255; the bias makes the shift round toward zero.
        const __m128i x = _mm_mullo_epi16(_mm_sub_epi16(c, _mm_set1_epi16(128)), k);
        const __m128i bias = _mm_and_si128(_mm_srai_epi16(x, 15), _mm_set1_epi16(127));
        return _mm_add_epi16(_mm_srai_epi16(_mm_add_epi16(x, bias), 7), _mm_set1_epi16(128));
    }
    __m128i operator()(__m128i v) const {
        const __m128i zero = _mm_setzero_si128();
        return _mm_packus_epi16(Half(_mm_unpacklo_epi8(v, zero), k), Half(_mm_unpackhi_epi8(v, zero), k));
    }
};
#endif

// Applies table to the colour bytes of one row; with keepAlpha every fourth byte is left alone. op, when
// vectorised, must give the table's bytes.
template <class Op>
void MapRow(BYTE* row, int bytes, bool keepAlpha, const ByteTable& table, [[maybe_unused]] const Op* op) {
    int i = 0;
#if defined(__SSE2__)
    if (op != nullptr) {
        const __m128i alphaMask = keepAlpha ? _mm_set1_epi32(static_cast<int>(0xFF000000u)) : _mm_setzero_si128();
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

struct NoOp {};

// Runs a byte table over the picture: the colour table for depths of 8 or less (every byte of each entry when
// wholeEntries, else blue, green and red), otherwise the rows (alpha kept unless wholeEntries).
template <class Op>
void MapPicture(FCDibEffect& dib, const ByteTable& table, const Op* op, bool wholeEntries, int* progress) {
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
            MapRow(dib.GetRow(y), bytes, keepAlpha, table, op);
            StoreProgress(progress, y * 100 / h);
        }
    }
    StoreProgress(progress, 100);
}

bool Adjustable(const FCDibEffect& dib) { return dib.IsValid() && dib.ColorBits() != 16; }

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
            MapPicture(*this, table, &op, false, progress);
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
    MapPicture(*this, table, &op, true, progress);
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
        MapPicture(*this, table, &op, false, progress);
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
        for (int c = 0; c < 256; ++c) tables[ch][c] = offsets[ch] == 0 ? static_cast<BYTE>(c) : Clamp255(c + offsets[ch]);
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
            row[i] = tables[0][row[i]], row[i + 1] = tables[1][row[i + 1]], row[i + 2] = tables[2][row[i + 2]];
        }
        StoreProgress(progress, y * 100 / h);
    }
    StoreProgress(progress, 100);
}

void FCDibEffect::AdjustHueSaturation(int hue, int saturation, int* progress) {
    if (!Adjustable(*this)) return;
    if (!BeginEffect([&](FCDibEffect& part) { part.AdjustHueSaturation(hue, saturation, progress); })) return;
    const int kh = hue * 128 / 100;
    const int ks = saturation * 128 / 100;
    // Neighbouring pixels of a video frame are often equal; the last answer is kept (same result, less work).
    DWORD lastIn = 0xFFFFFFFFu;
    BYTE lastOut[3] = {0, 0, 0};
    ForEachColor(*this, progress, [&](BYTE* p) {
        const DWORD rgb = p[0] | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16;
        if (rgb != lastIn) {
            double h, l, s;
            RGBtoHSL(rgb, h, l, s);
            if (kh != 128) h = kh * h / 128;
            if (ks != 128) s = ks * s / 128;
            HSLtoRGB(h, l, s, lastOut);
            lastIn = rgb;
        }
        p[0] = lastOut[0], p[1] = lastOut[1], p[2] = lastOut[2];
    });
}

int FCDibEffect::Colorize(double hue) {
    if (!IsValid() || ColorBits() == 16) return 0;
    if (m_undoEnabled) SaveUndo();
    if (HasSelection() || ColorBits() <= 8) return 0;
    DWORD lastIn = 0xFFFFFFFFu;
    BYTE lastOut[3] = {0, 0, 0};
    ForEachColor(*this, nullptr, [&](BYTE* p) {
        const DWORD rgb = p[0] | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16;
        if (rgb != lastIn) {
            double h, l, s;
            RGBtoHSL(rgb, h, l, s);
            HSLtoRGB(hue, l, s, lastOut);
            lastIn = rgb;
        }
        p[0] = lastOut[0], p[1] = lastOut[1], p[2] = lastOut[2];
    });
    return Height();
}
