/*
 * Turns picture files into packed frames and grey masks, keys a person out of a frame, blends the
 * person over another background and looks for a face by skin colour. A CKeyer is sized first,
 * then one of its Key methods fills the matte, Invert may flip it, and Composite reads it to
 * blend. CBackgroundStore hands out a copy of its still picture or its latest video frame, which
 * can be the background for Composite when both have the same size. Raw pointers carry no size, so
 * a caller's buffers have to match the dimensions passed in or last given to Resize.
 */
#include "modules/common/ModuleKit.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/base/CString.h"
#include "platform/image/ImageLoader.h"
#include "platform/image/PixelConvert.h"

namespace modkit {

std::string PathFromWide(const wchar_t* path) {
    if (path == nullptr || *path == 0) return std::string();
    std::string text = CString(path).ToUtf8();
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

namespace {

bool DecodeFirstFrame(const std::string& path, Bytes& bgr, int& width, int& height) {
    if (path.empty()) return false;
    image::Picture picture;
    image::LoadOptions options;
    options.firstFrameOnly = true;
    if (!image::Load(path, picture, options) || picture.Empty()) return false;
    if (!image::ToBgr24BottomUp(picture.View(0), bgr, RGB(0, 0, 0))) return false;
    width = picture.width;
    height = picture.height;
    return true;
}

}  // namespace

bool LoadPictureFrame(const std::string& path, int width, int height, Bytes& out) {
    if (width <= 0 || height <= 0) return false;
    Bytes decoded;
    int w = 0, h = 0;
    if (!DecodeFirstFrame(path, decoded, w, h)) return false;
    out.resize(FrameBytes(width, height));
    ScaleFrame(decoded.data(), w, h, out.data(), width, height);
    return true;
}

bool LoadPictureMask(const std::string& path, int width, int height, Bytes& out) {
    Bytes frame;
    if (!LoadPictureFrame(path, width, height, frame)) return false;
    out.resize(std::size_t(width) * std::size_t(height));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t* p = &frame[i * 3];
        // The weights for blue, green and red add up to 256, so the shift divides by their sum and
        // white stays 255.
        out[i] = std::uint8_t((p[0] * 29 + p[1] * 150 + p[2] * 77) >> 8);
    }
    return true;
}

void ScaleInto(const std::uint8_t* src, int sw, int sh, std::uint8_t* dst, int dstW, int dstH, int dx, int dy,
               int dw, int dh, const std::uint8_t* mask, int alpha) {
    if (src == nullptr || dst == nullptr || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    // Clips the rectangle to the destination. With dx = -10, dw = 100 and dstW = 80, columns 0 to
    // 79 are written, and the first one reads the source at position 10 of 100.
    const int x0 = std::max(dx, 0), x1 = std::min(dx + dw, dstW);
    const int y0 = std::max(dy, 0), y1 = std::min(dy + dh, dstH);
    if (x0 >= x1 || y0 >= y1) return;
    alpha = std::clamp(alpha, 0, 255);
    std::vector<int> columns(std::size_t(x1 - x0));
    for (int x = x0; x < x1; ++x) {
        // Byte offset of the source column for each visible x, worked out once for all rows. For
        // sw = 4 and dw = 8 the columns are 0, 0, 1, 1, 2, 2, 3, 3, times 3 bytes. Since x - dx
        // stays below dw, the column stays below sw.
        columns[std::size_t(x - x0)] = int((std::int64_t(x - dx) * sw) / dw) * 3;
    }
    const bool plainCopy = mask == nullptr && alpha == 255;
    for (int y = y0; y < y1; ++y) {
        const int sy = int((std::int64_t(y - dy) * sh) / dh);
        const std::uint8_t* srow = src + std::size_t(sy) * std::size_t(sw) * 3;
        std::uint8_t* drow = dst + (std::size_t(y) * std::size_t(dstW) + std::size_t(x0)) * 3;
        // The mask covers the whole, unclipped rectangle, so its rows are dw apart and its index
        // counts from dx and dy, not from the visible corner.
        const std::uint8_t* mrow = mask != nullptr ? mask + std::size_t(y - dy) * std::size_t(dw) : nullptr;
        if (plainCopy) {
            for (int i = 0; i < x1 - x0; ++i, drow += 3) {
                const std::uint8_t* s = srow + columns[std::size_t(i)];
                drow[0] = s[0];
                drow[1] = s[1];
                drow[2] = s[2];
            }
            continue;
        }
        for (int i = 0; i < x1 - x0; ++i, drow += 3) {
            const std::uint8_t* s = srow + columns[std::size_t(i)];
            int a = alpha;
            if (mrow != nullptr) a = a * mrow[x0 - dx + i] / 255;
            // Works in int because the difference can be negative. At a = 255 the result is
            // exactly the source, at a = 0 the destination stays as it was.
            drow[0] = std::uint8_t(drow[0] + ((s[0] - drow[0]) * a) / 255);
            drow[1] = std::uint8_t(drow[1] + ((s[1] - drow[1]) * a) / 255);
            drow[2] = std::uint8_t(drow[2] + ((s[2] - drow[2]) * a) / 255);
        }
    }
}

void ScaleFrame(const std::uint8_t* src, int sw, int sh, std::uint8_t* dst, int dw, int dh) {
    // An equal size needs no column table. This path goes straight to memcpy, so both buffers must
    // be valid and must not overlap.
    if (sw == dw && sh == dh) {
        std::memcpy(dst, src, FrameBytes(dw, dh));
        return;
    }
    ScaleInto(src, sw, sh, dst, dw, dh, 0, 0, dw, dh);
}

// Has to run before any keying: while the matte is empty, the Key methods and Composite return
// without doing anything. A resize drops the old matte and leaves a zero one, which counts as all
// background.
void CKeyer::Resize(int width, int height) {
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_matte.assign(std::size_t(m_width) * std::size_t(m_height), 0);
    m_work.assign(m_matte.size(), 0);
}

namespace {

// The distance at which the matte is fully on is threshold + kRamp; below threshold it is off.
constexpr int kRamp = 24;

// Linear ramp between off and on. With threshold 40, a distance of 40 gives 0, 52 gives 12 * 255 /
// 24 = 127, and 64 or more gives 255.
inline std::uint8_t MatteValue(int distance, int threshold) {
    if (distance <= threshold) return 0;
    if (distance >= threshold + kRamp) return 255;
    return std::uint8_t((distance - threshold) * 255 / kRamp);
}

}  // namespace

void CKeyer::KeyPlain(const std::uint8_t* frame, int threshold) {
    if (frame == nullptr || m_matte.empty()) return;
    // The background colour: the median of samples along the top rows and down the side edges.
    std::array<std::vector<int>, 3> samples;
    auto sample = [&](int x, int y) {
        const std::uint8_t* p = frame + (std::size_t(y) * std::size_t(m_width) + std::size_t(x)) * 3;
        for (int c = 0; c < 3; ++c) samples[std::size_t(c)].push_back(p[c]);
    };
    // About 32 samples across and 24 down each side, whatever the size: 640 x 480 has steps of 20
    // and 20, so 32 + 2 * 24 = 80 samples. The lower bound of 1 keeps the loops moving on tiny
    // frames.
    const int stepX = std::max(1, m_width / 32), stepY = std::max(1, m_height / 24);
    // Rows are stored bottom-up, so the last row in memory is the top of the picture.
    for (int x = 0; x < m_width; x += stepX) sample(x, m_height - 1);
    for (int y = 0; y < m_height; y += stepY) {
        sample(0, y);
        sample(m_width - 1, y);
    }
    int key[3];
    for (int c = 0; c < 3; ++c) {
        auto& s = samples[std::size_t(c)];
        // The median ignores a minority of odd samples, such as an arm reaching the edge, which
        // would shift an average. A non-empty matte means width and height are at least 1, so
        // there is always a sample to pick.
        std::nth_element(s.begin(), s.begin() + std::ptrdiff_t(s.size() / 2), s.end());
        key[c] = s[s.size() / 2];
    }
    KeyColour(frame, key, threshold);
}

void CKeyer::KeyColour(const std::uint8_t* frame, const int key[3], int threshold) {
    if (frame == nullptr || m_matte.empty()) return;
    const std::size_t n = m_matte.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = frame + i * 3;
        // Sum of the three channel differences, 0 to 765; the threshold is on this scale.
        const int d = std::abs(p[0] - key[0]) + std::abs(p[1] - key[1]) + std::abs(p[2] - key[2]);
        m_matte[i] = MatteValue(d, threshold);
    }
    Soften();
}

// Compares each pixel with the one at the same place in the captured scene, so both buffers must
// have the size given to Resize and the camera must not have moved in between.
void CKeyer::KeyCaptured(const std::uint8_t* frame, const std::uint8_t* captured, int threshold,
                         bool ignoreShadows) {
    if (frame == nullptr || captured == nullptr || m_matte.empty()) return;
    const std::size_t n = m_matte.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* p = frame + i * 3;
        const std::uint8_t* q = captured + i * 3;
        const int d = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
        std::uint8_t m = MatteValue(d, threshold);
        if (m != 0 && ignoreShadows) {
            const int sp = p[0] + p[1] + p[2], sq = q[0] + q[1] + q[2];
            // Shadow test on the brightness sums. For a scene sum of 300, pixel sums from 105 to
            // 285 qualify. Scene pixels with a sum of 30 or less are left out, as their channel
            // shares are too coarse to compare.
            if (sq > 30 && sp * 100 >= sq * 35 && sp * 100 <= sq * 95) {
                // Same hue: each channel's share of the sum stays within a few percent.
                bool sameHue = true;
                // Compares p[c] / sp with q[c] / sq, allowing a difference of 0.06, but
                // cross-multiplied to stay in integers. A scene pixel of 100, 100, 100 seen as 60,
                // 60, 60 gives 60 * 300 - 100 * 180 = 0 and passes. The largest products stay far
                // below the int limit.
                for (int c = 0; c < 3 && sameHue; ++c)
                    sameHue = std::abs(p[c] * sq - q[c] * sp) * 100 <= 6 * sp * sq;
                if (sameHue) m = 0;
            }
        }
        m_matte[i] = m;
    }
    Soften();
}

// Flips the matte in place, so it belongs after keying and before Composite. The next Key call
// overwrites the matte, and the flip has to be repeated.
void CKeyer::Invert() {
    for (std::uint8_t& m : m_matte) m = std::uint8_t(255 - m);
}

// A 3 x 3 box over the matte: single stray pixels fade and the edge gets a one-pixel blend.
void CKeyer::Soften() {
    const int w = m_width, h = m_height;
    // Without an inner pixel in both directions there is nothing to average, and the matte stays
    // unsoftened.
    if (w < 3 || h < 3) return;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = &m_matte[std::size_t(y) * std::size_t(w)];
        std::uint8_t* out = &m_work[std::size_t(y) * std::size_t(w)];
        // The first and last column lack a neighbour on one side and keep their value in this
        // horizontal pass.
        out[0] = row[0];
        out[w - 1] = row[w - 1];
        for (int x = 1; x < w - 1; ++x) out[x] = std::uint8_t((row[x - 1] + row[x] + row[x + 1]) / 3);
    }
    // The top and bottom rows lack a vertical neighbour and take the result of the horizontal pass
    // as it is.
    std::memcpy(m_matte.data(), m_work.data(), std::size_t(w));
    std::memcpy(&m_matte[std::size_t(h - 1) * std::size_t(w)], &m_work[std::size_t(h - 1) * std::size_t(w)],
                std::size_t(w));
    // The vertical pass reads m_work and writes m_matte, so finished rows do not feed into later
    // ones. A lone 255 becomes 85 on three pixels of its row, then 28 on a 3 x 3 block.
    for (int y = 1; y < h - 1; ++y) {
        const std::uint8_t* a = &m_work[std::size_t(y - 1) * std::size_t(w)];
        const std::uint8_t* b = a + w;
        const std::uint8_t* c = b + w;
        std::uint8_t* out = &m_matte[std::size_t(y) * std::size_t(w)];
        for (int x = 0; x < w; ++x) out[x] = std::uint8_t((a[x] + b[x] + c[x]) / 3);
    }
}

void CKeyer::Composite(std::uint8_t* frame, const std::uint8_t* background, int alpha) const {
    if (frame == nullptr || background == nullptr || m_matte.empty()) return;
    alpha = std::clamp(alpha, 0, 255);
    const std::size_t n = m_matte.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int a = m_matte[i] * alpha / 255;
        std::uint8_t* p = frame + i * 3;
        const std::uint8_t* b = background + i * 3;
        // A fully opaque person pixel is already in the frame, which is input and output at once.
        if (a == 255) continue;
        p[0] = std::uint8_t(b[0] + ((p[0] - b[0]) * a) / 255);
        p[1] = std::uint8_t(b[1] + ((p[1] - b[1]) * a) / 255);
        p[2] = std::uint8_t(b[2] + ((p[2] - b[2]) * a) / 255);
    }
}

void CBackgroundStore::Resize(int width, int height) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    // Both pictures are cleared, so after a resize CopyTo fails until a picture or a wanted video
    // frame arrives again. The choice made by SetWantVideo is kept.
    m_picture.assign(FrameBytes(m_width, m_height), 0);
    m_video.assign(m_picture.size(), 0);
    m_hasPicture = m_hasVideo = false;
}

int CBackgroundStore::SetPicture(const std::string& path) {
    int w = 0, h = 0;
    {
        // Only the size is read under this lock. Decoding runs without it, so arriving frames and
        // CopyTo do not wait for the file.
        std::lock_guard<std::mutex> guard(m_lock);
        w = m_width;
        h = m_height;
    }
    Bytes picture;
    if (!LoadPictureFrame(path, w, h, picture)) return -1;
    std::lock_guard<std::mutex> guard(m_lock);
    // A Resize may have come in during decoding. A picture whose byte count no longer fits is
    // dropped, so m_picture keeps the length the store was given.
    if (picture.size() != m_picture.size()) return -1;
    m_picture = std::move(picture);
    m_hasPicture = true;
    return 0;
}

void CBackgroundStore::SetVideoFrame(const std::uint8_t* pixels, int size, int width, int height) {
    // A negative size must be refused before the cast, which would turn it into a huge number and
    // pass the comparison.
    if (pixels == nullptr || width <= 0 || height <= 0 || size < 0 ||
        std::size_t(size) < FrameBytes(width, height)) {
        return;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    // Checked under the lock, so a late frame that arrives after video was switched off is
    // ignored.
    if (!m_wantVideo || m_video.empty()) return;
    ScaleFrame(pixels, width, height, m_video.data(), m_width, m_height);
    m_hasVideo = true;
}

void CBackgroundStore::SetWantVideo(int want) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_wantVideo = want != 0 ? 1 : 0;
    // Forgets the last frame, so switching video on again does not show a stale one.
    if (!m_wantVideo) m_hasVideo = false;
}

int CBackgroundStore::WantVideo() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_wantVideo;
}

bool CBackgroundStore::CopyTo(Bytes& out) const {
    std::lock_guard<std::mutex> guard(m_lock);
    // There is no fallback from video to the still picture: while video is wanted but no frame has
    // come, the answer is false.
    const Bytes* source =
        m_wantVideo ? (m_hasVideo ? &m_video : nullptr) : (m_hasPicture ? &m_picture : nullptr);
    if (source == nullptr) return false;
    out.resize(source->size());
    std::memcpy(out.data(), source->data(), source->size());
    return true;
}

namespace {

// Integer YCbCr test. Blue 120, green 150, red 200 gives y = 161, cb = 104, cr = 155 and passes. A
// pure grey has cb = cr = 128 and fails at any brightness.
inline bool IsSkin(const std::uint8_t* p) {
    const int b = p[0], g = p[1], r = p[2];
    const int y = (77 * r + 150 * g + 29 * b) >> 8;
    const int cb = ((-43 * r - 85 * g + 128 * b) >> 8) + 128;
    const int cr = ((128 * r - 107 * g - 21 * b) >> 8) + 128;
    return y > 40 && cb >= 77 && cb <= 127 && cr >= 133 && cr <= 173;
}

}  // namespace

FaceRect FindFace(const std::uint8_t* frame, int width, int height) {
    FaceRect best;
    if (frame == nullptr || width < 16 || height < 16) return best;
    constexpr int kStep = 4;
    // One map cell stands for 4 x 4 pixels and is judged by one pixel near its middle; 640 x 480
    // gives a map of 160 x 120.
    const int mw = width / kStep, mh = height / kStep;
    // The skin map, top-down.
    std::vector<std::uint8_t> skin(std::size_t(mw) * std::size_t(mh));
    for (int my = 0; my < mh; ++my) {
        // Flips the row, as the frame is bottom-up while the map and the returned rectangle are
        // top-down.
        const int y = height - 1 - (my * kStep + kStep / 2);
        for (int mx = 0; mx < mw; ++mx) {
            const int x = mx * kStep + kStep / 2;
            skin[std::size_t(my) * std::size_t(mw) + std::size_t(mx)] =
                IsSkin(frame + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3) ? 1 : 0;
        }
    }
    std::vector<int> stack;
    int bestArea = 0;
    // Blobs below half a percent of the map are noise: 96 cells for a 160 x 120 map, and never
    // fewer than 6.
    const int minArea = std::max(6, mw * mh / 200);
    for (int start = 0; start < mw * mh; ++start) {
        if (skin[std::size_t(start)] != 1) continue;
        int area = 0, left = mw, right = -1, top = mh, bottom = -1;
        stack.assign(1, start);
        // Cells are 0 for no skin, 1 for skin not yet visited and 2 for taken. Marking a cell when
        // it is pushed, not when it is popped, keeps it from entering the stack twice.
        skin[std::size_t(start)] = 2;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            const int x = i % mw, y = i / mw;
            ++area;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            // A neighbour beyond the map becomes -1. Without the x tests, the end of one row would
            // join the start of the next.
            const int next[4] = {x > 0 ? i - 1 : -1, x + 1 < mw ? i + 1 : -1, y > 0 ? i - mw : -1,
                                 y + 1 < mh ? i + mw : -1};
            for (int j : next) {
                if (j >= 0 && skin[std::size_t(j)] == 1) {
                    skin[std::size_t(j)] = 2;
                    stack.push_back(j);
                }
            }
        }
        // bestArea changes only after the shape tests below have passed, so a large blob of the
        // wrong shape does not hide a smaller face. Of two equal blobs the first found stays.
        if (area < minArea || area <= bestArea) continue;
        const int bw = right - left + 1;
        // A blob 20 cells wide and 60 tall is cut to 20 * 7 / 5 = 28 rows, counted from its top.
        int bh = bottom - top + 1;
        // A neck or a bare chest below the face makes the blob long: keep the face's proportion from the top.
        bh = std::min(bh, bw * 7 / 5);
        const double ratio = double(bh) / double(bw);
        if (ratio < 0.75 || ratio > 2.0) continue;
        // The fill is measured against the uncut box, because area counts the cells of the whole
        // blob: 20 x 60 needs at least 420.
        if (double(area) < 0.35 * double(bw) * double(bottom - top + 1)) continue;
        bestArea = area;
        best.left = left * kStep;
        best.top = top * kStep;
        best.width = bw * kStep;
        best.height = bh * kStep;
    }
    return best;
}

}  // namespace modkit
