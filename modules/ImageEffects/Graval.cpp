// The image-effects module: one object (CreateImageEffectsObject) doing the beauty, zoom, flip and colour
// work of the frame tick on the pipeline's picture in place. Smoothing is an edge-preserving guided filter on
// the brightness (flat skin is evened out, edges keep their contrast) whose change is applied to the three
// colours; whitening a logarithmic brightness curve; sharpening an unsharp mask. The face operations find
// the face themselves with the face tracker's skin-blob finder and do nothing when there is none. UI thread.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "interfaces/FramePassHooks.h"
#include "modules/ImageEffects/ColorLooks.h"
#include "modules/common/ExportCheck.h"
#include "modules/common/ModuleKit.h"

namespace {

using modkit::Bytes;

// Every picture operation depends on the size given to SetFrameFormat and does nothing until a
// valid one is set. Operations that move pixels or read neighbours first copy the source into
// m_copy through Prepare and read from there; operations that map each pixel by itself work
// straight from source to destination. An operation that returns early writes nothing to
// destination.
class CImageEffects final : public IImageEffects {
public:
    void SetFrameFormat(int width, int height, int bitsPerChannel, int channels) override {
        // An unsupported format sets the size to zero, which makes Ready and the size checks in
        // Smooth and SlimBody fail. The buffers are kept, and the next valid format differs from 0
        // by 0, so it gets past the equality check below and sizes them anew.
        if (bitsPerChannel != 8 || channels != 3 || width <= 0 || height <= 0) {
            m_width = m_height = 0;
            return;
        }
        if (width == m_width && height == m_height) return;
        m_width = width;
        m_height = height;
        const std::size_t n = std::size_t(width) * std::size_t(height);
        // Rows are packed at width * 3 bytes with no padding, and Prepare copies exactly
        // m_copy.size() bytes, so this size must match the picture handed in.
        m_copy.assign(n * 3, 0);
        for (auto* v : {&m_luma, &m_meanI, &m_meanII, &m_a, &m_b, &m_tmp}) v->assign(n, 0);
    }

    void ShapeFaceAndEyes(BYTE* source, BYTE* destination, const ImageShapeBlock& shape) override {
        MagnifyEyes(source, destination, shape);
        // Slimming takes destination as its source so that it builds on the enlarged eyes; it
        // makes its own copy and looks for the face again in that picture.
        SlimFace(destination, destination, ImageSlimBlock{shape.cheekbones, shape.cheek, shape.chin});
    }

    void MagnifyEyes(BYTE* source, BYTE* destination, const ImageShapeBlock& shape) override {
        if (!Ready(source, destination)) return;
        Prepare(source, destination);
        // The halving limits scale to 0.5, so WarpDisc samples at no less than half the distance
        // near an eye's centre, which is about twofold magnification.
        const double scale = std::clamp(shape.eyeScale, 0.0, 1.0) * 0.5;
        const modkit::FaceRect face = modkit::FindFace(m_copy.data(), m_width, m_height);
        if (face.Empty() || scale <= 0.0) return;
        // For a face 100 wide the radius is 20 and the centres lie at 30 and 70, so the discs
        // cover columns 10 to 49 and 50 to 89 and just meet. Both read from the copy, so neither
        // sees the other's result.
        const int radius = std::max(4, face.width / 5);
        const int eyeY = face.top + face.height * 2 / 5;
        for (int eyeX : {face.left + face.width * 3 / 10, face.left + face.width * 7 / 10}) {
            WarpDisc(destination, eyeX, eyeY, radius, scale);
        }
    }

    void SlimFace(BYTE* source, BYTE* destination, const ImageSlimBlock& slim) override {
        if (!Ready(source, destination)) return;
        Prepare(source, destination);
        const modkit::FaceRect face = modkit::FindFace(m_copy.data(), m_width, m_height);
        // Only the sum of the three settings counts: 35 in any one of them gives a strength of
        // 0.04, and all three at 35 give 105 and the full 0.12.
        const int amount =
            std::clamp(slim.cheekbones, 0, 35) + std::clamp(slim.cheek, 0, 35) + std::clamp(slim.chin, 0, 35);
        if (face.Empty() || amount <= 0) return;
        // The lower face is drawn in toward its middle line, most at the jaw.
        const double strength = 0.12 * amount / 105.0;
        const int cx = face.left + face.width / 2;
        // The band is wider than the face, 70 to each side for a width of 100, so that the pull
        // fades out beyond the cheeks instead of stopping at them.
        const int half = face.width / 2 + face.width / 5;
        const int y0 = face.top + face.height / 3, y1 = std::min(face.top + face.height, m_height);
        for (int y = std::max(y0, 0); y < y1; ++y) {
            const double depth = double(y - y0) / double(std::max(1, y1 - y0));
            // The pull starts at about 0.30 of strength in the top row, peaks near depth 0.81 and
            // is still about 0.96 of it in the last row.
            const double k = strength * std::sin(depth * 3.14159265 * 0.5 + 0.3);
            const std::uint8_t* srow = Row(m_copy.data(), y);
            std::uint8_t* drow = Row(destination, y);
            for (int x = std::max(cx - half, 0); x < std::min(cx + half, m_width); ++x) {
                const double u = double(x - cx) / half;
                const double pull = k * (1.0 - u * u);
                // Each target column looks up its source, so reading farther from the middle draws
                // the picture inward. With half 70, k 0.1 and x 35 right of cx, u is 0.5, pull is
                // 0.075 and the pixel 37 to the right is shown.
                const int sx = std::clamp(int(cx + (x - cx) * (1.0 + pull)), 0, m_width - 1);
                std::memcpy(drow + std::size_t(x) * 3, srow + std::size_t(sx) * 3, 3);
            }
        }
    }

    void Smooth(BYTE* picture, int level) override {
        if (picture == nullptr || m_width < 4 || m_height < 4 || level <= 0) return;
        const int n = m_width * m_height;
        for (int i = 0; i < n; ++i) {
            const std::uint8_t* p = picture + std::size_t(i) * 3;
            // The weights add up to 256, so white gives exactly 255 and the brightness stays on
            // the scale of the colour bytes.
            m_luma[std::size_t(i)] = float(p[0] * 29 + p[1] * 150 + p[2] * 77) / 256.0f;
        }
        // The window radius grows from 2 below level 25 to 6 at level 100.
        const int radius = 2 + std::min(level, 100) / 25;
        // Regions whose brightness varies less than about eps (up to 30 levels) are flattened; edges, whose
        // variance is far above eps squared, are kept.
        const float eps = float(std::min(level, 100)) * 0.3f;
        const float e2 = eps * eps;
        // The mean of the squares less the square of the mean gives the variance in each window,
        // which is why both planes go through BoxMean.
        for (int i = 0; i < n; ++i) m_tmp[std::size_t(i)] = m_luma[std::size_t(i)] * m_luma[std::size_t(i)];
        BoxMean(m_luma, m_meanI, radius);
        BoxMean(m_tmp, m_meanII, radius);
        for (int i = 0; i < n; ++i) {
            const float mean = m_meanI[std::size_t(i)];
            // Rounding in the running sums can leave a flat region slightly below zero, and a
            // negative variance would upset the division below.
            const float var = std::max(0.0f, m_meanII[std::size_t(i)] - mean * mean);
            // Level is at least 1 here, so e2 is positive and the division is defined even at zero
            // variance. At level 50, e2 is 225: a variance of 225 gives a = 0.5, while a flat
            // window gives a = 0 and is replaced by its mean.
            const float a = var / (var + e2);
            m_a[std::size_t(i)] = a;
            m_b[std::size_t(i)] = mean * (1.0f - a);
        }
        // The coefficients are averaged too, because each pixel lies in many windows. This reuses
        // m_meanI and m_meanII, so the loop above must have finished with them.
        BoxMean(m_a, m_meanI, radius);
        BoxMean(m_b, m_meanII, radius);
        for (int i = 0; i < n; ++i) {
            const float q = m_meanI[std::size_t(i)] * m_luma[std::size_t(i)] + m_meanII[std::size_t(i)];
            const int delta = int(std::lround(q - m_luma[std::size_t(i)]));
            std::uint8_t* p = picture + std::size_t(i) * 3;
            // Adding the same change to all three bytes keeps the differences between the colours,
            // except where a byte is clamped.
            for (int c = 0; c < 3; ++c) p[c] = std::uint8_t(std::clamp(p[c] + delta, 0, 255));
        }
    }

    void Whiten(BYTE* source, BYTE* destination, int level) override {
        if (!Ready(source, destination) || level <= 0) return;
        // beta runs from 1.1 to 11. It must stay above 1, since log(1) is 0 and divides the curve
        // below; that is why level 0 returns early.
        const double beta = 1.0 + std::min(level, 100) / 10.0;
        std::array<std::uint8_t, 256> lut{};
        for (int v = 0; v < 256; ++v) {
            // Black and white keep their values and the tones between are lifted: at level 100, 64
            // becomes 134.
            lut[std::size_t(v)] =
                std::uint8_t(std::lround(255.0 * std::log(v / 255.0 * (beta - 1.0) + 1.0) / std::log(beta)));
        }
        const std::size_t bytes = modkit::FrameBytes(m_width, m_height);
        for (std::size_t i = 0; i < bytes; ++i) destination[i] = lut[source[i]];
    }

    void Sharpen(BYTE* source, BYTE* destination, int level) override {
        if (!Ready(source, destination) || level <= 0 || m_width < 3 || m_height < 3) return;
        Prepare(source, destination);
        const int amount = std::min(level, 10);
        const int stride = m_width * 3;
        // The outermost pixels have no full set of neighbours, so the one-pixel border is skipped
        // and keeps what destination already holds.
        for (int y = 1; y < m_height - 1; ++y) {
            const std::uint8_t* s = m_copy.data() + std::size_t(y) * std::size_t(stride);
            std::uint8_t* d = destination + std::size_t(y) * std::size_t(stride);
            for (int i = 3; i < stride - 3; ++i) {
                // The index runs over bytes, so a step of 3 reaches the same colour in the next
                // pixel and a step of stride the same colour in the next row.
                const int lap = 4 * s[i] - s[i - 3] - s[i + 3] - s[i - stride] - s[i + stride];
                // A flat area has lap 0 and stays unchanged. A value of 110 among four neighbours
                // of 100 has lap 40, and amount 4 adds 20 to give 130.
                d[i] = std::uint8_t(std::clamp(s[i] + lap * amount / 8, 0, 255));
            }
        }
    }

    // zoom 100 is the whole picture, 200 its middle half; horizontal and vertical move the middle (-100..100
    // of half the picture, positive to the right and up).
    void DigitalZoom(BYTE* source, BYTE* destination, int zoom, int horizontal, int vertical) override {
        if (!Ready(source, destination) || zoom <= 100) return;
        Prepare(source, destination);
        zoom = std::min(zoom, 800);
        const int cw = std::max(1, m_width * 100 / zoom), ch = std::max(1, m_height * 100 / zoom);
        int cx = m_width / 2 + std::clamp(horizontal, -100, 100) * (m_width / 2) / 100;
        int cy = m_height / 2 + std::clamp(vertical, -100, 100) * (m_height / 2) / 100;
        // The clamp keeps the cut-out inside the picture. At width 640, zoom 200 and horizontal
        // 50, cx is 480 and left is 320, already the limit, so larger values move it no further.
        const int left = std::clamp(cx - cw / 2, 0, m_width - cw);
        const int bottom = std::clamp(cy - ch / 2, 0, m_height - ch);
        for (int y = 0; y < m_height; ++y) {
            // The product is taken in 64 bits and rounded down, so sy stays below bottom + ch and
            // within the copy. Rows count from the bottom here, which makes a positive vertical
            // move the view up.
            const int sy = bottom + int(std::int64_t(y) * ch / m_height);
            const std::uint8_t* srow = m_copy.data() + std::size_t(sy) * std::size_t(m_width) * 3;
            std::uint8_t* d = destination + std::size_t(y) * std::size_t(m_width) * 3;
            for (int x = 0; x < m_width; ++x, d += 3) {
                const int sx = left + int(std::int64_t(x) * cw / m_width);
                std::memcpy(d, srow + std::size_t(sx) * 3, 3);
            }
        }
    }

    // factor 0..5: the middle of the picture is drawn together by up to 15 %.
    void SlimBody(BYTE* picture, double factor) override {
        if (picture == nullptr || m_width < 4 || factor <= 0.0) return;
        Prepare(picture, picture);
        const double k = std::min(factor, 5.0) * 0.03;
        const int cx = m_width / 2, half = m_width / 2;
        std::vector<int>& map = m_columns;
        map.resize(std::size_t(m_width));
        for (int x = 0; x < m_width; ++x) {
            const double u = double(x - cx) / half;
            // The columns are worked out once as byte offsets and used for every row. The left
            // edge stays in place because u is -1 there; at width 640 and k 0.15, column 400 has u
            // 0.25 and shows column 411.
            map[std::size_t(x)] =
                std::clamp(int(cx + (x - cx) * (1.0 + k * (1.0 - u * u))), 0, m_width - 1) * 3;
        }
        for (int y = 0; y < m_height; ++y) {
            const std::uint8_t* s = Row(m_copy.data(), y);
            std::uint8_t* d = Row(picture, y);
            for (int x = 0; x < m_width; ++x) std::memcpy(d + std::size_t(x) * 3, s + map[std::size_t(x)], 3);
        }
    }

    void Flip(BYTE* source, BYTE* destination, int horizontal) override {
        if (!Ready(source, destination)) return;
        Prepare(source, destination);
        const std::size_t stride = std::size_t(m_width) * 3;
        for (int y = 0; y < m_height; ++y) {
            // A nonzero horizontal keeps the row and mirrors its pixels below; zero takes the rows
            // in reverse order, so each can be copied whole.
            const std::uint8_t* s = m_copy.data() + std::size_t(horizontal ? y : m_height - 1 - y) * stride;
            std::uint8_t* d = destination + std::size_t(y) * stride;
            if (!horizontal) {
                std::memcpy(d, s, stride);
                continue;
            }
            for (int x = 0; x < m_width; ++x)
                std::memcpy(d + std::size_t(x) * 3, s + std::size_t(m_width - 1 - x) * 3, 3);
        }
    }

    // Mode 0: turn every pixel's hue by the chosen degrees (nothing while that is 0).
    void ApplyColorMode(BYTE* source, BYTE* destination, int mode) override {
        if (!Ready(source, destination) || mode != 0 || std::fabs(m_hue) < 0.5) return;
        // A rotation about the grey axis in RGB space.
        const double a = m_hue * 3.14159265 / 180.0, c = std::cos(a), s = std::sin(a), t = (1.0 - c) / 3.0,
                     r3 = std::sqrt(1.0 / 3.0) * s;
        // The three factors add up to 1, so greys keep their value apart from rounding. At 120
        // degrees m0 and m1 are about 0 and m2 about 1, which moves red to green, green to blue
        // and blue to red.
        const double m0 = c + t, m1 = t - r3, m2 = t + r3;
        const std::size_t n = std::size_t(m_width) * std::size_t(m_height);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t* p = source + i * 3;
            std::uint8_t* d = destination + i * 3;
            // All three colours are read before any is written, since each output needs all of
            // them and source and destination may be the same picture.
            const double r = p[2], g = p[1], b = p[0];
            d[2] = std::uint8_t(std::clamp(int(m0 * r + m1 * g + m2 * b), 0, 255));
            d[1] = std::uint8_t(std::clamp(int(m2 * r + m0 * g + m1 * b), 0, 255));
            d[0] = std::uint8_t(std::clamp(int(m1 * r + m2 * g + m0 * b), 0, 255));
        }
    }

    void ApplyColorTemplate(BYTE* source, BYTE* destination) override {
        if (!Ready(source, destination)) return;
        m_look.Apply(source, destination, std::size_t(m_width) * std::size_t(m_height));
    }

    void SetColorTemplate(const ColorTemplateBlock& block) override {
        // The look and the hue are stored separately: ApplyColorTemplate uses only the look and
        // ApplyColorMode only the hue, whatever template index the block carries.
        m_look.Set(block);
        m_hue = std::clamp(block.hueDegrees, -180.0, 180.0);
    }

private:
    bool Ready(const BYTE* source, const BYTE* destination) const {
        return source != nullptr && destination != nullptr && m_width > 0 && m_height > 0;
    }
    // The source is read from a copy, so that source and destination may be the same picture.
    void Prepare(const BYTE* source, BYTE* destination) {
        // This must run before the caller writes to destination, or an in-place operation would
        // read pixels it has already changed.
        std::memcpy(m_copy.data(), source, m_copy.size());
        (void)destination;
    }
    // Row y counted from the top.
    std::uint8_t* Row(std::uint8_t* picture, int y) const {
        // The picture is stored bottom-up, so the top row is the last in memory: at height 480,
        // row 0 starts 479 rows in.
        return picture + std::size_t(m_height - 1 - y) * std::size_t(m_width) * 3;
    }
    const std::uint8_t* Row(const std::uint8_t* picture, int y) const {
        return picture + std::size_t(m_height - 1 - y) * std::size_t(m_width) * 3;
    }

    // Magnifies a disc of the copy (centre in top-down coordinates) into destination.
    void WarpDisc(BYTE* destination, int cx, int cy, int radius, double scale) {
        const int r2 = radius * radius;
        for (int y = std::max(cy - radius, 0); y < std::min(cy + radius, m_height); ++y) {
            std::uint8_t* drow = Row(destination, y);
            for (int x = std::max(cx - radius, 0); x < std::min(cx + radius, m_width); ++x) {
                const int dx = x - cx, dy = y - cy, d2 = dx * dx + dy * dy;
                if (d2 >= r2) continue;
                // f is 1 - scale at the centre and nears 1 at the rim, so the disc joins its
                // surroundings without a seam. With radius 20, scale 0.5 and dx 10 on the middle
                // row, f is 0.625 and the pixel 6 from the centre is read.
                const double f = 1.0 - scale * (1.0 - double(d2) / r2);
                const int sx = std::clamp(cx + int(dx * f), 0, m_width - 1);
                const int sy = std::clamp(cy + int(dy * f), 0, m_height - 1);
                std::memcpy(drow + std::size_t(x) * 3, Row(m_copy.data(), sy) + std::size_t(sx) * 3, 3);
            }
        }
    }

    // out = mean of in over a (2r+1) square window, clipped at the edges (running sums, rows then columns).
    void BoxMean(const std::vector<float>& in, std::vector<float>& out, int r) {
        const int w = m_width, h = m_height;
        for (int y = 0; y < h; ++y) {
            const float* s = &in[std::size_t(y) * std::size_t(w)];
            float* d = &m_rowTmp(w)[0];
            float sum = 0;
            int count = 0;
            // The first window holds only columns 0 to r. Keeping a count lets the edges divide by
            // the values really present: with r 2, three at column 0 and five from column 2.
            for (int x = 0; x <= std::min(r, w - 1); ++x, ++count) sum += s[x];
            for (int x = 0; x < w; ++x) {
                d[x] = sum / float(count);
                // The mean for x is already stored, so the window now moves on to x + 1 by gaining
                // column x + r + 1 and losing x - r.
                if (x + r + 1 < w) sum += s[x + r + 1], ++count;
                if (x - r >= 0) sum -= s[x - r], --count;
            }
            std::memcpy(&m_tmp2(w, h)[std::size_t(y) * std::size_t(w)], d, std::size_t(w) * sizeof(float));
        }
        std::vector<float>& rows = m_tmp2(w, h);
        // One running sum per column lets the second pass go through memory row by row. Averaging
        // the row means gives the true window mean, because at a given x every row was divided by
        // the same count.
        std::vector<float> sums(std::size_t(w), 0.0f);
        int count = 0;
        for (int y = 0; y <= std::min(r, h - 1); ++y, ++count) {
            for (int x = 0; x < w; ++x)
                sums[std::size_t(x)] += rows[std::size_t(y) * std::size_t(w) + std::size_t(x)];
        }
        for (int y = 0; y < h; ++y) {
            float* d = &out[std::size_t(y) * std::size_t(w)];
            const float inv = 1.0f / float(count);
            for (int x = 0; x < w; ++x) d[x] = sums[std::size_t(x)] * inv;
            if (y + r + 1 < h) {
                const float* add = &rows[std::size_t(y + r + 1) * std::size_t(w)];
                for (int x = 0; x < w; ++x) sums[std::size_t(x)] += add[x];
                ++count;
            }
            if (y - r >= 0) {
                const float* sub = &rows[std::size_t(y - r) * std::size_t(w)];
                for (int x = 0; x < w; ++x) sums[std::size_t(x)] -= sub[x];
                --count;
            }
        }
    }
    std::vector<float>& m_rowTmp(int w) {
        // The scratch row only grows, so it can be longer than w after a change to a smaller
        // format; users go by w and not by its size.
        if (m_row.size() < std::size_t(w)) m_row.resize(std::size_t(w));
        return m_row;
    }
    std::vector<float>& m_tmp2(int w, int h) {
        const std::size_t n = std::size_t(w) * std::size_t(h);
        // Within one BoxMean call the size is constant, so only the first call can resize and the
        // references taken later stay valid.
        if (m_rows.size() < n) m_rows.resize(n);
        return m_rows;
    }

    int m_width = 0;
    int m_height = 0;
    Bytes m_copy;
    std::vector<float> m_luma, m_meanI, m_meanII, m_a, m_b, m_tmp, m_row, m_rows;
    std::vector<int> m_columns;
    double m_hue = 0.0;
    CColorLook m_look;
};

CImageEffects* g_object = nullptr;

}  // namespace

// The module's one object, made on the first call; UnInitImageEffectsDll destroys it.
VEXA_MODULE_EXPORT IImageEffects* CreateImageEffectsObject() {
    // Later calls return the same object, so all callers share its format, look and hue.
    if (g_object == nullptr) g_object = new CImageEffects();
    return g_object;
}

VEXA_MODULE_EXPORT void UnInitImageEffectsDll() {
    // Pointers handed out earlier are invalid from here on. An object created afterwards starts
    // with size zero and needs SetFrameFormat again.
    delete g_object;
    g_object = nullptr;
}

// Every export of the list is defined here with its listed type.
#define MODULE_EXPORT VEXA_CHECK_EXPORT
#include "interfaces/ImageEffectsExports.def"
