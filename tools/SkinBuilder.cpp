// Draws the program's default skin and writes it into a skin folder: the ini files the skinned toolkit reads
// and every picture they name (the frame pieces and their outline masks, the client background bands, the
// push-button strip with its five looks, the caption buttons, the message-box icons on the magenta key, and
// the sound test's and microphone dialogs' own files with the play button and the microphone picture, and the
// first-run guide's pages with their words). All pictures come from one palette and one set of measures, so
// the look stays coherent when a measure changes. Run by the build:
//   SkinBuilder <skin folder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdiplus/Gdiplus.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageView.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) {
    const auto lerp = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b)};
}

// The palette: a calm blue accent on light grey surfaces.
namespace palette {
constexpr Rgb kAccent{46, 110, 180};
constexpr Rgb kAccentDark{30, 82, 140};
constexpr Rgb kAccentLight{214, 230, 248};
constexpr Rgb kInactive{150, 158, 170};
constexpr Rgb kInactiveDark{120, 128, 140};
constexpr Rgb kSurface{246, 248, 251};
constexpr Rgb kSurfaceEdge{226, 231, 238};
constexpr Rgb kBorder{176, 186, 200};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kText{40, 44, 52};
constexpr Rgb kDisabled{200, 204, 210};
constexpr Rgb kClose{214, 64, 58};
constexpr Rgb kKey{255, 0, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kAmber{236, 160, 40};
}  // namespace palette

// The ends of a framed button picture (its one-pixel frame and the gradient's edge) that stay whole when the
// button is wider or narrower than the picture's cell; the middle repeats between them.
const std::string kFramedEnds = "LeftWidth=3\nRightWidth=3\n";

// The measures.
namespace measure {
constexpr int kFrame = 4;         // frame thickness on every side
constexpr int kFrameLength = 64;  // length of the frame pictures along their band
constexpr int kFrameFixed = 8;    // fixed end parts of the frame pictures
constexpr int kCaption = 30;      // height of the caption band of the client area
constexpr int kBandWidth = 120;   // width of the client band pictures
constexpr int kBandFixed = 12;    // fixed end parts of the client bands
constexpr int kEdge = 6;          // width of the client side edges
constexpr int kEdgeLength = 40;   // height of the client side edge pictures
constexpr int kBottom = 12;       // height of the client bottom band
constexpr int kButtonW = 64;      // push-button cell
constexpr int kButtonH = 24;
constexpr int kButtonCap = 5;
constexpr int kCaptionButtonW = 28;
constexpr int kCaptionButtonH = 22;
constexpr int kCaptionButtonGap = 2;
constexpr int kIcon = 32;
constexpr int kMark = 13;         // check-box and radio-button cells
constexpr int kTrack = 6;         // slider track thickness
constexpr int kTrackLength = 40;  // slider track pictures along the slider
constexpr int kTrackCap = 4;      // fixed ends of the slider and progress pictures
constexpr int kThumbLong = 12;    // slider thumb along the slider
constexpr int kThumbShort = 12;   // slider thumb across the slider
constexpr int kProgress = 12;     // progress bar height
constexpr int kProgressLength = 40;
constexpr int kScrollCell = 14;    // one cell of the list scroll-bar grid (6 x 6 cells)
constexpr int kHScroll = 16;       // height of the skinned scroll-bar control's pictures
constexpr int kHScrollThumb = 24;  // its thumb's length
constexpr int kHeader = 22;        // list header height
constexpr int kHeaderLength = 60;  // header picture width
constexpr int kHeaderCap = 3;      // header picture's fixed ends
}  // namespace measure

class Canvas {
public:
    Canvas(int width, int height, Rgb fill) : m_w(width), m_h(height), m_pixels(width * height * 3) {
        Fill(0, 0, width, height, fill);
    }
    int Width() const { return m_w; }
    int Height() const { return m_h; }

    Rgb Get(int x, int y) const {
        const std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(y) * m_w + x) * 3];
        return {p[2], p[1], p[0]};
    }
    void Set(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= m_w || y >= m_h) return;
        std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(y) * m_w + x) * 3];
        p[0] = static_cast<std::uint8_t>(c.b);
        p[1] = static_cast<std::uint8_t>(c.g);
        p[2] = static_cast<std::uint8_t>(c.r);
    }
    void Fill(int x, int y, int w, int h, Rgb c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) Set(i, j, c);
    }
    // Vertical gradient from top colour to bottom colour.
    void Gradient(int x, int y, int w, int h, Rgb top, Rgb bottom) {
        for (int j = 0; j < h; ++j) Fill(x, y + j, w, 1, Mix(top, bottom, h > 1 ? double(j) / (h - 1) : 0));
    }
    void Frame(int x, int y, int w, int h, Rgb c) {
        Fill(x, y, w, 1, c);
        Fill(x, y + h - 1, w, 1, c);
        Fill(x, y, 1, h, c);
        Fill(x + w - 1, y, 1, h, c);
    }
    void Disc(double cx, double cy, double radius, Rgb c) {
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x)
                if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius) Set(x, y, c);
    }
    // Every pixel for which inside(x, y) holds.
    void Shape(const std::function<bool(double, double)>& inside, Rgb c) {
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x)
                if (inside(x + 0.5, y + 0.5)) Set(x, y, c);
    }
    // The pixels, blue-green-red rows from the top.
    image::ImageView View() const {
        return image::ImageView{m_pixels.data(), m_w, m_h, 3, static_cast<std::size_t>(m_w) * 3, false};
    }
    bool Save(const std::filesystem::path& path) const {
        const image::ImageView view{m_pixels.data(), m_w, m_h, 3, static_cast<std::size_t>(m_w) * 3, false};
        return image::SaveBmp(path.string(), view, 24).ok();
    }
    bool SavePng(const std::filesystem::path& path) const {
        const image::ImageView view{m_pixels.data(), m_w, m_h, 3, static_cast<std::size_t>(m_w) * 3, false};
        return image::SavePng(path.string(), view, false).ok();
    }

private:
    int m_w, m_h;
    std::vector<std::uint8_t> m_pixels;
};

class Writer {
public:
    explicit Writer(std::filesystem::path root) : m_root(std::move(root)) {}
    bool ok() const { return m_ok; }

    void Picture(const std::string& name, const Canvas& canvas) {
        const auto path = m_root / name;
        std::filesystem::create_directories(path.parent_path());
        if (!canvas.Save(path)) Fail(path);
    }
    void Png(const std::string& name, const Canvas& canvas) {
        const auto path = m_root / name;
        std::filesystem::create_directories(path.parent_path());
        if (!canvas.SavePng(path)) Fail(path);
    }
    void Text(const std::string& name, const std::string& text) {
        const auto path = m_root / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) Fail(path);
    }

private:
    void Fail(const std::filesystem::path& path) {
        std::fprintf(stderr, "SkinBuilder: cannot write %s\n", path.string().c_str());
        m_ok = false;
    }
    std::filesystem::path m_root;
    bool m_ok = true;
};

std::string Triple(Rgb c) {
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

std::string ColorRef(Rgb c) {
    return std::to_string(c.r | (c.g << 8) | (c.b << 16));
}

// ---- frame (non-client) pieces: two looks each, active first ----

Canvas FrameBand() {
    using namespace measure;
    Canvas c(kFrameLength, 2 * kFrame, palette::kAccent);
    c.Fill(0, 0, kFrameLength, kFrame, palette::kAccentDark);
    c.Fill(0, kFrame, kFrameLength, kFrame, palette::kInactiveDark);
    return c;
}

Canvas FrameEdge() {
    using namespace measure;
    Canvas c(2 * kFrame, kFrameLength, palette::kAccentDark);
    c.Fill(kFrame, 0, kFrame, kFrameLength, palette::kInactiveDark);
    return c;
}

// The outline masks: black outside the window, any other colour inside. The top corners are rounded by
// taking a few pixels off the ends of the top band and the tops of the side edges.
Canvas HorizontalMask(bool top) {
    using namespace measure;
    Canvas c(kFrameLength, kFrame, palette::kWhite);
    if (top) {
        c.Fill(0, 0, 2, 1, palette::kBlack);
        c.Fill(kFrameLength - 2, 0, 2, 1, palette::kBlack);
    }
    return c;
}

Canvas VerticalMask(bool left) {
    using namespace measure;
    Canvas c(kFrame, kFrameLength, palette::kWhite);
    const int outer = left ? 0 : kFrame - 1;
    const int next = left ? 1 : kFrame - 2;
    c.Fill(outer, 0, 1, 3, palette::kBlack);
    c.Fill(next, 0, 1, 1, palette::kBlack);
    return c;
}

// ---- client background ----

Canvas CaptionBand() {
    using namespace measure;
    Canvas c(kBandWidth, 2 * kCaption, palette::kSurface);
    c.Gradient(0, 0, kBandWidth, kCaption, Mix(palette::kAccent, palette::kWhite, 0.12), palette::kAccent);
    c.Fill(0, kCaption - 1, kBandWidth, 1, palette::kAccentDark);
    c.Gradient(0, kCaption, kBandWidth, kCaption, Mix(palette::kInactive, palette::kWhite, 0.2),
               palette::kInactive);
    c.Fill(0, 2 * kCaption - 1, kBandWidth, 1, palette::kInactiveDark);
    return c;
}

Canvas BottomBand() {
    using namespace measure;
    Canvas c(kBandWidth, kBottom, palette::kSurfaceEdge);
    c.Fill(0, 0, kBandWidth, 1, palette::kBorder);
    return c;
}

Canvas SideEdge(bool left) {
    using namespace measure;
    Canvas c(kEdge, kEdgeLength, palette::kSurfaceEdge);
    c.Fill(left ? 0 : kEdge - 1, 0, 1, kEdgeLength, palette::kBorder);
    return c;
}

Canvas Background() {
    Canvas c(16, 16, palette::kSurface);
    return c;
}

// ---- buttons: five looks per state (normal, pressed, disabled, hover, inactive) ----

struct Look {
    Rgb face, edge;
};

const Look kPushLooks[5] = {
    {palette::kWhite, palette::kBorder},
    {palette::kAccentLight, palette::kAccentDark},
    {palette::kSurfaceEdge, palette::kDisabled},
    {Mix(palette::kAccentLight, palette::kWhite, 0.5), palette::kAccent},
    {palette::kSurface, palette::kBorder},
};

Canvas PushButtonStrip() {
    using namespace measure;
    Canvas c(5 * kButtonW, kButtonH, palette::kSurface);
    for (int look = 0; look < 5; ++look) {
        const int x = look * kButtonW;
        c.Gradient(x, 0, kButtonW, kButtonH, kPushLooks[look].face,
                   Mix(kPushLooks[look].face, palette::kSurfaceEdge, 0.6));
        c.Frame(x, 0, kButtonW, kButtonH, kPushLooks[look].edge);
        // Rounded corners: the corner pixels take the surface colour.
        for (int cx : {x, x + kButtonW - 1})
            for (int cy : {0, kButtonH - 1}) c.Set(cx, cy, palette::kSurface);
    }
    return c;
}

using Glyph = std::function<void(Canvas&, int x, int y, Rgb ink)>;

void MinimizeGlyph(Canvas& c, int x, int y, Rgb ink) {
    using namespace measure;
    c.Fill(x + kCaptionButtonW / 2 - 5, y + kCaptionButtonH / 2 + 3, 10, 2, ink);
}

void MaximizeGlyph(Canvas& c, int x, int y, Rgb ink) {
    using namespace measure;
    c.Frame(x + kCaptionButtonW / 2 - 5, y + kCaptionButtonH / 2 - 5, 10, 10, ink);
    c.Fill(x + kCaptionButtonW / 2 - 5, y + kCaptionButtonH / 2 - 4, 10, 1, ink);
}

void RestoreGlyph(Canvas& c, int x, int y, Rgb ink) {
    using namespace measure;
    c.Frame(x + kCaptionButtonW / 2 - 3, y + kCaptionButtonH / 2 - 6, 9, 8, ink);
    c.Fill(x + kCaptionButtonW / 2 - 6, y + kCaptionButtonH / 2 - 3, 9, 9, ink);
    c.Fill(x + kCaptionButtonW / 2 - 5, y + kCaptionButtonH / 2 - 1, 7, 6, palette::kAccentLight);
}

void CloseGlyph(Canvas& c, int x, int y, Rgb ink) {
    using namespace measure;
    const double cx = x + kCaptionButtonW / 2.0, cy = y + kCaptionButtonH / 2.0;
    c.Shape(
        [&](double px, double py) {
            const double dx = px - cx, dy = py - cy;
            return std::abs(dx) <= 5 && std::abs(dy) <= 5 &&
                   (std::abs(dx - dy) < 1.3 || std::abs(dx + dy) < 1.3);
        },
        ink);
}

Canvas CaptionButtonStrip(const std::vector<Glyph>& states, bool danger) {
    using namespace measure;
    Canvas c(5 * kCaptionButtonW, static_cast<int>(states.size()) * kCaptionButtonH, palette::kAccent);
    for (std::size_t s = 0; s < states.size(); ++s) {
        const int y = static_cast<int>(s) * kCaptionButtonH;
        const Rgb hover = danger ? palette::kClose : Mix(palette::kAccent, palette::kWhite, 0.25);
        const Rgb pressed = danger ? Mix(palette::kClose, palette::kBlack, 0.2) : palette::kAccentDark;
        const struct {
            Rgb face, ink;
        } looks[5] = {{Mix(palette::kAccent, palette::kWhite, 0.08), palette::kWhite},
                      {pressed, palette::kWhite},
                      {palette::kAccent, Mix(palette::kAccent, palette::kWhite, 0.45)},
                      {hover, palette::kWhite},
                      {palette::kInactive, Mix(palette::kInactive, palette::kWhite, 0.7)}};
        for (int look = 0; look < 5; ++look) {
            const int x = look * kCaptionButtonW;
            c.Fill(x, y, kCaptionButtonW, kCaptionButtonH, looks[look].face);
            states[s](c, x, y, looks[look].ink);
        }
    }
    return c;
}

// ---- message-box icons on the magenta key ----

Canvas RoundIcon(Rgb disc, const std::function<void(Canvas&)>& mark) {
    using namespace measure;
    Canvas c(kIcon, kIcon, palette::kKey);
    c.Disc(kIcon / 2.0, kIcon / 2.0, kIcon / 2.0 - 1, disc);
    mark(c);
    return c;
}

Canvas InformationIcon() {
    return RoundIcon(palette::kAccent, [](Canvas& c) {
        c.Fill(14, 8, 4, 4, palette::kWhite);
        c.Fill(14, 14, 4, 11, palette::kWhite);
    });
}

Canvas QuestionIcon() {
    return RoundIcon(palette::kAccent, [](Canvas& c) {
        c.Shape(
            [](double x, double y) {
                const double r = std::hypot(x - 16, y - 12);
                return r >= 3.5 && r <= 6.5 && !(y > 12 && x < 16);
            },
            palette::kWhite);
        c.Fill(14, 17, 4, 4, palette::kWhite);
        c.Fill(14, 23, 4, 3, palette::kWhite);
    });
}

Canvas ExclamationIcon() {
    using namespace measure;
    Canvas c(kIcon, kIcon, palette::kKey);
    c.Shape(
        [](double x, double y) {
            // A triangle with its apex at the top centre.
            return y >= 3 && y <= 29 && std::abs(x - 16) <= (y - 3) * 0.56 + 1;
        },
        palette::kAmber);
    c.Fill(14, 11, 4, 10, palette::kText);
    c.Fill(14, 23, 4, 3, palette::kText);
    return c;
}

// ---- check boxes and radio buttons: four cells (unchecked, checked, each enabled and disabled) ----

Canvas CheckButtonStrip() {
    using namespace measure;
    Canvas c(4 * kMark, kMark, palette::kSurface);
    for (int cell = 0; cell < 4; ++cell) {
        const bool checked = cell & 1, disabled = cell & 2;
        const int x = cell * kMark;
        const Rgb edge = disabled ? palette::kDisabled : palette::kAccent;
        c.Fill(x, 0, kMark, kMark, disabled ? palette::kSurfaceEdge : palette::kWhite);
        c.Frame(x, 0, kMark, kMark, edge);
        if (!checked) continue;
        const Rgb ink = disabled ? palette::kInactive : palette::kAccentDark;
        // A tick: a short stroke down to the right, then a long one up.
        for (int i = 0; i < 3; ++i) c.Fill(x + 3 + i, 6 + i, 1, 2, ink);
        for (int i = 0; i < 5; ++i) c.Fill(x + 6 + i, 7 - i, 1, 2, ink);
    }
    return c;
}

Canvas RadioButtonStrip() {
    using namespace measure;
    // Magenta around the disc is transparent.
    Canvas c(4 * kMark, kMark, palette::kKey);
    for (int cell = 0; cell < 4; ++cell) {
        const bool checked = cell & 1, disabled = cell & 2;
        const double cx = cell * kMark + kMark / 2.0, cy = kMark / 2.0;
        Canvas& canvas = c;
        canvas.Shape([&](double x, double y) { return std::hypot(x - cx, y - cy) <= kMark / 2.0 - 0.2; },
                     disabled ? palette::kDisabled : palette::kAccent);
        canvas.Shape([&](double x, double y) { return std::hypot(x - cx, y - cy) <= kMark / 2.0 - 1.4; },
                     disabled ? palette::kSurfaceEdge : palette::kWhite);
        if (checked)
            canvas.Shape([&](double x, double y) { return std::hypot(x - cx, y - cy) <= 2.6; },
                         disabled ? palette::kInactive : palette::kAccentDark);
    }
    return c;
}

// ---- slider and progress bar: an empty and a filled track, the thumb in two looks ----

Canvas SliderTrack(bool vertical, bool filled) {
    using namespace measure;
    const int w = vertical ? kThumbShort : kTrackLength, h = vertical ? kTrackLength : kThumbShort;
    // The track lies across the middle of the thumb's breadth, on the dialog's surface.
    Canvas c(w, h, palette::kSurface);
    const int across = (kThumbShort - kTrack) / 2;
    const Rgb face = filled ? palette::kAccent : palette::kSurfaceEdge;
    const Rgb edge = filled ? palette::kAccentDark : palette::kBorder;
    if (vertical) {
        c.Fill(across, 0, kTrack, h, face);
        c.Fill(across, 0, 1, h, edge);
        c.Fill(across + kTrack - 1, 0, 1, h, edge);
    } else {
        c.Fill(0, across, w, kTrack, face);
        c.Fill(0, across, w, 1, edge);
        c.Fill(0, across + kTrack - 1, w, 1, edge);
    }
    return c;
}

Canvas SliderThumb(bool down) {
    using namespace measure;
    Canvas c(kThumbLong, kThumbShort, palette::kSurface);
    c.Gradient(0, 0, kThumbLong, kThumbShort, down ? palette::kAccentLight : palette::kWhite,
               down ? palette::kAccent : palette::kSurfaceEdge);
    c.Frame(0, 0, kThumbLong, kThumbShort, down ? palette::kAccentDark : palette::kAccent);
    return c;
}

Canvas ProgressBar(bool full) {
    using namespace measure;
    Canvas c(kProgressLength, kProgress, palette::kSurfaceEdge);
    if (full)
        c.Gradient(0, 0, kProgressLength, kProgress, Mix(palette::kAccent, palette::kWhite, 0.3),
                   palette::kAccentDark);
    c.Frame(0, 0, kProgressLength, kProgress, full ? palette::kAccentDark : palette::kBorder);
    return c;
}

// ---- edit boxes and combo box: the drop-down button in three looks (normal, hot, pressed) ----

constexpr int kComboButtonW = 20;
constexpr int kComboButtonH = 18;

Canvas ComboButtonStrip() {
    const struct {
        Rgb top, bottom, arrow;
    } looks[3] = {{palette::kWhite, palette::kSurfaceEdge, palette::kText},
                  {palette::kWhite, palette::kAccentLight, palette::kAccentDark},
                  {palette::kAccent, palette::kAccentDark, palette::kWhite}};
    Canvas c(3 * kComboButtonW, kComboButtonH, palette::kSurface);
    for (int look = 0; look < 3; ++look) {
        const int x = look * kComboButtonW;
        c.Gradient(x, 0, kComboButtonW, kComboButtonH, looks[look].top, looks[look].bottom);
        c.Fill(x, 0, 1, kComboButtonH, palette::kBorder);
        // A downward triangle, four rows high, in the middle of the cell.
        const int cx = x + kComboButtonW / 2, cy = kComboButtonH / 2 - 2;
        for (int row = 0; row < 4; ++row) c.Fill(cx - 4 + row, cy + row, 8 - 2 * row, 1, looks[look].arrow);
    }
    return c;
}

// ---- list scroll bars: a square grid of 6 x 6 cells; columns arrow back, arrow on, thumb body, grip,
// track; rows 0..2 the vertical bar's normal, hover and pressed looks, rows 3..5 the horizontal bar's ----

void Arrow(Canvas& c, int x, int y, int size, int direction, Rgb ink) {
    // direction 0 up, 1 down, 2 left, 3 right: a small filled triangle in the cell's middle.
    const double mid = size / 2.0;
    c.Shape(
        [&](double px, double py) {
            const double u = px - x - mid, v = py - y - mid;
            double along = 0, across = 0;
            switch (direction) {
                case 0:
                    along = -v, across = u;
                    break;
                case 1:
                    along = v, across = u;
                    break;
                case 2:
                    along = -u, across = v;
                    break;
                default:
                    along = u, across = v;
                    break;
            }
            return along >= -2.5 && along <= 2.5 && std::abs(across) <= (2.5 - along) * 0.8;
        },
        ink);
}

Canvas ListScrollGrid() {
    using namespace measure;
    const int a = kScrollCell;
    Canvas c(6 * a, 6 * a, palette::kKey);
    const Rgb faces[3] = {palette::kWhite, palette::kAccentLight,
                          Mix(palette::kAccent, palette::kWhite, 0.4)};
    const Rgb thumbs[3] = {Mix(palette::kBorder, palette::kWhite, 0.3), palette::kAccent,
                           palette::kAccentDark};
    for (int horizontal = 0; horizontal < 2; ++horizontal) {
        for (int look = 0; look < 3; ++look) {
            const int y = (horizontal * 3 + look) * a;
            for (int arrow = 0; arrow < 2; ++arrow) {
                const int x = arrow * a;
                c.Fill(x, y, a, a, faces[look]);
                c.Frame(x, y, a, a, palette::kBorder);
                Arrow(c, x, y, a, horizontal * 2 + arrow, look == 0 ? palette::kText : palette::kAccentDark);
            }
            // The thumb body: an outlined bar across the cell with rounded ends made of its first and last 4
            // rows (columns).
            c.Fill(2 * a, y, a, a, palette::kSurfaceEdge);
            if (horizontal) {
                c.Fill(2 * a, y + 2, a, a - 4, thumbs[look]);
                c.Fill(2 * a, y + 2, a, 1, palette::kAccentDark);
                c.Fill(2 * a, y + a - 3, a, 1, palette::kAccentDark);
            } else {
                c.Fill(2 * a + 2, y, a - 4, a, thumbs[look]);
                c.Fill(2 * a + 2, y, 1, a, palette::kAccentDark);
                c.Fill(2 * a + a - 3, y, 1, a, palette::kAccentDark);
            }
            // The grip: three short ridges across the thumb.
            c.Fill(3 * a, y, a, a, thumbs[look]);
            for (int r = -1; r <= 1; ++r) {
                if (horizontal)
                    c.Fill(3 * a + a / 2 + 2 * r, y + 4, 1, a - 8, palette::kWhite);
                else
                    c.Fill(3 * a + 4, y + a / 2 + 2 * r, a - 8, 1, palette::kWhite);
            }
            if (look == 0) {
                c.Fill(4 * a, y, a, a, palette::kSurfaceEdge);
                if (horizontal)
                    c.Fill(4 * a, y + a / 2, a, 1, palette::kBorder);
                else
                    c.Fill(4 * a + a / 2, y, 1, a, palette::kBorder);
            }
        }
    }
    return c;
}

// The report lists' progress bar: rounded ends cut out with the transparent key, so the row shows through.
Canvas ListProgressBar(bool full) {
    constexpr int kW = 40, kH = 8;
    Canvas c(kW, kH, palette::kKey);
    const Rgb face = full ? palette::kAccent : palette::kSurfaceEdge;
    const Rgb edge = full ? palette::kAccentDark : palette::kBorder;
    c.Shape(
        [](double x, double y) {
            const double r = kH / 2.0;
            const double cx = x < r ? r : x > kW - r ? kW - r : x;
            return std::hypot(x - cx, y - r) <= r;
        },
        edge);
    c.Shape(
        [](double x, double y) {
            const double r = kH / 2.0 - 1.0;
            const double cx = x < r + 1 ? r + 1 : x > kW - r - 1 ? kW - r - 1 : x;
            return std::hypot(x - cx, y - kH / 2.0) <= r;
        },
        face);
    return c;
}

// The report lists' sand glass: four frames of sand running from the upper bulb to the lower one.
Canvas SandGlassStrip() {
    constexpr int kW = 10, kH = 12, kFrames = 4;
    Canvas c(kW * kFrames, kH, palette::kKey);
    for (int f = 0; f < kFrames; ++f) {
        const int x0 = f * kW;
        c.Fill(x0 + 1, 0, kW - 2, 1, palette::kAccentDark);
        c.Fill(x0 + 1, kH - 1, kW - 2, 1, palette::kAccentDark);
        for (int y = 1; y < kH - 1; ++y) {
            const int half = std::abs(y - kH / 2) * (kW / 2 - 1) / (kH / 2 - 1);
            const int left = x0 + kW / 2 - 1 - half, right = x0 + kW / 2 + half;
            c.Set(left, y, palette::kAccentDark);
            c.Set(right, y, palette::kAccentDark);
            const bool upper = y < kH / 2;
            const bool sand = upper ? y >= 1 + f : y >= kH - 1 - f;
            if (sand && right - left > 1) c.Fill(left + 1, y, right - left - 1, 1, palette::kAmber);
        }
    }
    return c;
}

// ---- the skinned scroll-bar control: arrows, thumb and back ----

Canvas HScrollArrow(bool right) {
    using namespace measure;
    Canvas c(kHScroll, kHScroll, palette::kWhite);
    c.Frame(0, 0, kHScroll, kHScroll, palette::kBorder);
    Arrow(c, 0, 0, kHScroll, right ? 3 : 2, palette::kAccentDark);
    return c;
}

Canvas HScrollThumb() {
    using namespace measure;
    Canvas c(kHScrollThumb, kHScroll, palette::kAccent);
    c.Gradient(0, 0, kHScrollThumb, kHScroll, Mix(palette::kAccent, palette::kWhite, 0.35), palette::kAccent);
    c.Frame(0, 0, kHScrollThumb, kHScroll, palette::kAccentDark);
    return c;
}

Canvas HScrollBack() {
    using namespace measure;
    Canvas c(8, kHScroll, palette::kSurfaceEdge);
    c.Fill(0, kHScroll / 2, 8, 1, palette::kBorder);
    return c;
}

// ---- list header: left edge, tiled middle, right edge ----

Canvas HeaderPicture() {
    using namespace measure;
    Canvas c(kHeaderLength, kHeader, palette::kWhite);
    c.Gradient(0, 0, kHeaderLength, kHeader, palette::kWhite, palette::kAccentLight);
    c.Fill(0, kHeader - 1, kHeaderLength, 1, palette::kBorder);
    c.Fill(0, 0, 1, kHeader, palette::kWhite);
    c.Fill(kHeaderLength - 1, 3, 1, kHeader - 6, palette::kBorder);
    return c;
}

// ---- effect thumbnail lists: the pictures of the leading item and of the item states (74 x 55) ----

constexpr int kThumbW = 74;
constexpr int kThumbH = 55;

Canvas ThumbCard(Rgb top, Rgb bottom) {
    Canvas c(kThumbW, kThumbH, palette::kWhite);
    c.Gradient(1, 1, kThumbW - 2, kThumbH - 2, top, bottom);
    c.Frame(0, 0, kThumbW, kThumbH, palette::kBorder);
    return c;
}

// "More": a plus sign on the accent.
Canvas MoreThumb() {
    Canvas c = ThumbCard(palette::kAccentLight, Mix(palette::kAccentLight, palette::kAccent, 0.35));
    c.Fill(kThumbW / 2 - 3, 12, 6, kThumbH - 24, palette::kAccent);
    c.Fill(kThumbW / 2 - 15, kThumbH / 2 - 3, 30, 6, palette::kAccent);
    return c;
}

// Online: a small globe.
Canvas UrlThumb() {
    Canvas c = ThumbCard(palette::kSurface, palette::kSurfaceEdge);
    c.Shape(
        [](double x, double y) {
            const double r = std::hypot(x - kThumbW / 2.0, y - kThumbH / 2.0);
            return r <= 14 &&
                   (r >= 12 || std::abs(x - kThumbW / 2.0) < 1.2 || std::abs(y - kThumbH / 2.0) < 1.2);
        },
        palette::kAccent);
    return c;
}

// Pending: three dots, the picture is on its way.
Canvas LocalThumb() {
    Canvas c = ThumbCard(palette::kSurface, palette::kSurfaceEdge);
    for (int i = -1; i <= 1; ++i) c.Disc(kThumbW / 2.0 + i * 12, kThumbH / 2.0, 3.5, palette::kInactive);
    return c;
}

// Not shown: a plain grey card with a bar across.
Canvas HiddenThumb() {
    Canvas c = ThumbCard(palette::kSurfaceEdge, palette::kDisabled);
    c.Fill(16, kThumbH / 2 - 2, kThumbW - 32, 4, palette::kInactiveDark);
    return c;
}

// Missing: a red cross.
Canvas MissingThumb() {
    Canvas c = ThumbCard(palette::kSurface, palette::kSurfaceEdge);
    c.Shape(
        [](double x, double y) {
            const double dx = x - kThumbW / 2.0, dy = y - kThumbH / 2.0;
            return std::abs(dx) <= 13 && std::abs(dy) <= 13 &&
                   (std::abs(dx - dy) < 2.5 || std::abs(dx + dy) < 2.5);
        },
        palette::kClose);
    return c;
}

// The effect pages of the right-hand panel: a flat page background (no caption band, the panel frames the
// page) and the places of the lists and the bottom row, in pixels from the page's edges.
std::string LayoutSection(const std::string& name, int left, int top, int right, int bottom, int width,
                          int height, const std::string& align) {
    return "[" + name + "]\nLeft=" + std::to_string(left) + "\nTop=" + std::to_string(top) +
           "\nRight=" + std::to_string(right) + "\nBottom=" + std::to_string(bottom) +
           "\nWidth=" + std::to_string(width) + "\nHeight=" + std::to_string(height) + "\nAlign=" + align +
           "\n\n";
}

// The pages' lists and labels are filled with this grey, so the page takes it too.
constexpr Rgb kPageSurface{245, 245, 245};

std::string PageBackgroundSection() {
    return "[BackGround]\nBackground=PageBackground.bmp\n\n";
}

std::string GeneralEffectPageIni() {
    return "; The general effect page: category lists and the special list share one place.\n\n" +
           PageBackgroundSection() + LayoutSection("ST_TIP_CURSEL", 8, 6, 0, 0, 240, 16, "LT") +
           LayoutSection("LV_EFFECT", 8, 26, 8, 48, 0, 0, "LTA") +
           LayoutSection("LV_SPECIALEFFECT", 8, 26, 8, 76, 0, 0, "LTA") +
           LayoutSection("ST_EFFECT_CURSEL", 8, 0, 0, 16, 30, 16, "LB") +
           LayoutSection("BT_OPAQUE", 40, 0, 0, 14, 52, 20, "LB") +
           LayoutSection("BT_TRANSPARENT", 96, 0, 0, 14, 52, 20, "LB") +
           LayoutSection("BTN_ADDEFFECT_POSITION", 0, 0, 78, 10, 84, 26, "RB") +
           LayoutSection("BTN_DELEFFECT_POSITION", 0, 0, 8, 10, 64, 26, "RB");
}

std::string MaskEffectPageIni() {
    return "; The mask page: the mask list above its note.\n\n" + PageBackgroundSection() +
           LayoutSection("LV_MASKEFC", 8, 8, 8, 44, 0, 0, "LTA") +
           LayoutSection("ST_MASKEFC", 8, 0, 8, 8, 0, 30, "LBX");
}

// The colour page: the template list above the hue row and its note; the button that puts the hue back to the
// middle sits at the end of the hue row.
std::string SetColorPageIni() {
    return "; The colour page: template list, hue slider, note.\n\n" + PageBackgroundSection() +
           LayoutSection("BMP_SELECTTEMPLATE_TIP", 8, 6, 0, 0, 240, 16, "LT") +
           LayoutSection("LV_COLORTEMPLET", 8, 26, 8, 76, 0, 0, "LTA") +
           LayoutSection("STAT_NOSEARCHWARN", 8, 0, 0, 46, 36, 16, "LB") +
           LayoutSection("SLID_DISCOLORATION", 48, 0, 96, 48, 0, 12, "LBX") +
           LayoutSection("STAT_PRPMPT", 8, 0, 8, 14, 0, 16, "LBX") +
           "[BT_DEFAULT]\nResource=ColorDefaultButton.bmp\nStatCnt=1\nx=88\ny=66\nWidth=80\nHeight=22\n"
           "HasText=1\nHasLanguage=0\nAlign=RB\n" +
           kFramedEnds + "\n";
}

// The text effect page: the text, the font and colour rows, the distance, mode and speed rows, the close box
// and the preview filling the rest.
std::string TextEffectPageIni() {
    return "; The text effect page: settings rows above the preview.\n\n" + PageBackgroundSection() +
           LayoutSection("EDIT_CONTENT", 8, 8, 8, 0, 0, 22, "LTX") +
           LayoutSection("STATIC_TIP_FONTTYPE", 8, 40, 0, 0, 36, 16, "LT") +
           LayoutSection("COMBO_FONTTYPE", 46, 36, 0, 0, 140, 24, "LT") +
           LayoutSection("STATIC_TIP_FONTSIZE", 196, 40, 0, 0, 36, 16, "LT") +
           LayoutSection("COMBO_FONTSIZE", 234, 36, 0, 0, 64, 24, "LT") +
           LayoutSection("STATIC_TIP_FONTCLR", 8, 70, 0, 0, 60, 16, "LT") +
           LayoutSection("BTN_FONTCLR", 70, 67, 0, 0, 36, 22, "LT") +
           LayoutSection("STATIC_TIP_BGCLR", 124, 70, 0, 0, 60, 16, "LT") +
           LayoutSection("BTN_BGCLR", 186, 67, 0, 0, 36, 22, "LT") +
           LayoutSection("STATIC_TEXTTOP", 8, 98, 0, 0, 60, 16, "LT") +
           LayoutSection("EDIT_TEXTTOP", 70, 95, 0, 0, 44, 22, "LT") +
           LayoutSection("Spin1", 114, 95, 0, 0, 16, 22, "LT") +
           LayoutSection("STATIC_STATIC", 134, 98, 0, 0, 24, 16, "LT") +
           LayoutSection("STATIC_TIP_MODE", 8, 126, 0, 0, 60, 16, "LT") +
           LayoutSection("COMBO_MODE", 70, 122, 0, 0, 100, 24, "LT") +
           LayoutSection("STATIC_TIP_SPEED", 184, 126, 0, 0, 60, 16, "LT") +
           LayoutSection("SLIDER_SPEED", 246, 128, 8, 0, 0, 12, "LTX") +
           LayoutSection("CHK_CLOSE", 8, 154, 0, 0, 100, 13, "LT") +
           LayoutSection("STATIC_PREVIEW", 8, 178, 8, 8, 0, 0, "LTA");
}

// The scene panel's more-downloads pad: a pad-sized card with a plus, in the pads' blue.
Canvas MoreSoundPad() {
    Canvas c(89, 30, Rgb{223, 243, 255});
    c.Frame(0, 0, 89, 30, Rgb{161, 210, 237});
    c.Fill(89 / 2 - 1, 8, 3, 14, Rgb{24, 108, 159});
    c.Fill(89 / 2 - 7, 14, 15, 3, Rgb{24, 108, 159});
    return c;
}

// The scene panel: a floating window with a caption band; sound tabs and the add button above the pads,
// emotion tabs above the emotion list. Tab and add buttons draw their texts.
std::string SceneButtonSection(const std::string& name, const std::string& picture, int x, int y, int w) {
    return "[" + name + "]\nResource=" + picture + "\nStatCnt=1\nx=" + std::to_string(x) +
           "\ny=" + std::to_string(y) + "\nWidth=" + std::to_string(w) +
           "\nHeight=22\nHasText=1\nHasLanguage=0\nAlign=LT\n\n";
}

std::string SceneEffectDlgIni(const std::string& background) {
    std::string ini =
        "; The scene panel: sound tabs and pads above, emotion tabs and list below.\n\n" + background;
    for (int i = 0; i < 4; ++i) {
        const int x = 88 + 64 * i;
        ini += SceneButtonSection("BT_SOUND_TAB" + std::to_string(i + 1), "SceneTab.bmp", x, 36, 60);
        ini += SceneButtonSection("BT_EMOTION_TAB" + std::to_string(i + 1), "SceneTab.bmp", x, 236, 60);
    }
    ini += SceneButtonSection("BT_EMOTION_POSITIONEFC", "SceneTabWide.bmp", 344, 236, 80);
    ini += SceneButtonSection("BT_ADDLOCAL_SOUND", "SceneTabWide.bmp", 15, 60, 80);
    ini += LayoutSection("EMOTION_EFFECT", 15, 296, 15, 12, 0, 0, "LTA");
    return ini;
}

// ---- ini files ----

std::string CaptionButtonSection(const std::string& name, const std::string& picture, int stateCount,
                                 int slot) {
    using namespace measure;
    const int x = slot * (kCaptionButtonW + kCaptionButtonGap) + kCaptionButtonW + 4;
    return "[" + name + "]\nResource=" + picture + "\nStatCnt=" + std::to_string(stateCount) +
           "\nx=" + std::to_string(x) + "\ny=4\nWidth=" + std::to_string(kCaptionButtonW) +
           "\nHeight=" + std::to_string(kCaptionButtonH) + "\nHasText=0\nHasLanguage=0\nAlign=RT\n\n";
}

std::string BackgroundSection() {
    using namespace measure;
    return "[BackGround]\nTopBmp=CaptionBand.bmp\nTopLeftWidth=" + std::to_string(kBandFixed) +
           "\nTopRightWidth=" + std::to_string(kBandFixed) +
           "\nLeftBmp=EdgeLeft.bmp\nLeftTopHeight=4\nLeftBottomHeight=4\nRightBmp=EdgeRight."
           "bmp\nRightTopHeight=4"
           "\nRightBottomHeight=4\nBottomBmp=BottomBand.bmp\nBottomLeftWidth=" +
           std::to_string(kBandFixed) + "\nBottomRightWidth=" + std::to_string(kBandFixed) +
           "\nBackground=Background.bmp\n\n";
}

std::string SkinIni() {
    using namespace measure;
    std::string ini =
        "; The default skin, drawn by SkinBuilder from one palette and one set of measures.\n\n";
    ini +=
        "[Personality]\nTop=FrameTop.bmp\nLeft=FrameLeft.bmp\nRight=FrameRight.bmp\nBottom=FrameBottom.bmp\n";
    ini +=
        "TopMask=FrameTopMask.bmp\nLeftMask=FrameLeftMask.bmp\nRightMask=FrameRightMask.bmp\n"
        "BottomMask=FrameBottomMask.bmp\n";
    const std::string fixed = std::to_string(kFrameFixed);
    ini += "TitleLeft=" + fixed + "\nTitleRight=" + fixed + "\nLeftTopHeight=" + fixed +
           "\nLeftBotHeight=" + fixed + "\nRightTopHeight=" + fixed + "\nRightBotHeight=" + fixed +
           "\nBottomLeft=" + fixed + "\nBottomRight=" + fixed + "\nUsesTran=0\n\n";
    ini += "[Buttons]\nBitmap=PushButton.bmp\nButtonNormalText=" + ColorRef(palette::kText) +
           "\nButtonDisableText=" + ColorRef(palette::kInactive) +
           "\nLeftWidth=" + std::to_string(kButtonCap) + "\nRightWidth=" + std::to_string(kButtonCap) +
           "\nCheckButton=CheckButton.bmp\nRadioButton=RadioButton.bmp\n\n";
    ini += "[GroupBox]\nTextColor=" + ColorRef(palette::kAccentDark) +
           "\nLineColor=" + ColorRef(palette::kBorder) + "\n\n";
    ini +=
        "[SliderCtrl]\nSliderCtrlBmp1=SliderTrack.bmp\nSliderCtrlBmp2=SliderFill.bmp\n"
        "SliderCtrlVERTBmp1=SliderTrackVert.bmp\nSliderCtrlVERTBmp2=SliderFillVert.bmp\n"
        "SliderThumbNormalBmp=SliderThumb.bmp\nSliderThumbDownBmp=SliderThumbDown.bmp\nSliderCtrlStart=" +
        std::to_string(kTrackCap) + "\nSliderCtrlEnd=" + std::to_string(kTrackCap) + "\n\n";
    ini +=
        "[ProgressCtrl]\nProgressCtrlBmp1=ProgressEmpty.bmp\nProgressCtrlBmp2=ProgressFull.bmp\n"
        "ProgressCtrlStart=" +
        std::to_string(kTrackCap) + "\nProgressCtrlEnd=" + std::to_string(kTrackCap) + "\n\n";
    ini += "[Edit]\nFrameColor=" + ColorRef(palette::kBorder) + "\nNormalColor=" + ColorRef(palette::kWhite) +
           "\nDisableColor=" + ColorRef(palette::kSurfaceEdge) + "\n\n";
    ini += "[ComboBox]\nFrameColor=" + ColorRef(palette::kBorder) +
           "\nNormalColor=" + ColorRef(palette::kWhite) +
           "\nDisableColor=" + ColorRef(palette::kSurfaceEdge) + "\nButton=ComboButton.bmp\n\n";
    ini +=
        "[HScrollBar]\nLeftArrow=HScrollLeft.bmp\nRightArrow=HScrollRight.bmp\nThumb=HScrollThumb.bmp\n"
        "Back=HScrollBack.bmp\n\n";
    ini += "[HeaderCtrl]\nHeaderCtrlBmp=HeaderCtrl.bmp\nHeaderCtrlStart=" + std::to_string(kHeaderCap) +
           "\nHeaderCtrlEnd=" + std::to_string(kHeaderCap) + "\n\n";
    ini +=
        "[ListCtrl]\nItemHeight=22\nTopSpace=3\nItemBackColor1=" + ColorRef(palette::kWhite) +
        "\nItemBackColor2=" + ColorRef(palette::kSurface) +
        "\nItemHilightColor=" + ColorRef(palette::kAccent) +
        "\nItemSpliterColor=" + ColorRef(palette::kSurfaceEdge) + "\nTextColor=" + ColorRef(palette::kText) +
        "\nSelectedTextColor=" + ColorRef(palette::kWhite) +
        "\nPlayingTextColor=" + ColorRef(Mix(palette::kAmber, palette::kBlack, 0.25)) +
        "\nProgress1=ListProgressEmpty.bmp\nProgress2=ListProgressFull.bmp\nProgressLeft=4\nProgressRight=4"
        "\nSandGlass=SandGlass.bmp\nSandGlassWidth=10\nScrollBar=ListScrollBar.bmp\n\n";
    ini += "[Colours]\nTitleText=" + Triple(palette::kWhite) +
           "\nInactiveTitleText=" + Triple(Mix(palette::kInactive, palette::kWhite, 0.8)) + "\n\n";
    ini += BackgroundSection();
    ini += CaptionButtonSection("BTN_CLOSE", "CaptionClose.bmp", 1, 0);
    ini += CaptionButtonSection("BTN_MAXRST", "CaptionMaxRestore.bmp", 2, 1);
    ini += CaptionButtonSection("BTN_MINIMIZE", "CaptionMinimize.bmp", 1, 2);
    ini += CaptionButtonSection("BTN_MINIMIZE2", "CaptionMinimize.bmp", 1, 1);
    return ini;
}

// The general dialogs' own file: their background; caption buttons come from skin.ini.
std::string GeneralDlgIni() {
    return "; The general dialogs (message box and the like): background bands; caption buttons from "
           "skin.ini.\n\n" +
           BackgroundSection();
}

// ---- the audio settings page (SettingsDlgRes/MixerDialog.ini) ----

// Where the page's controls sit, in pixels of its client area. The advanced settings start below the part of
// the page that the settings dialog shows (about 466 pixels), so the page scrolls up to reach them.
struct PagePlace {
    const char* section;
    int x, y, w, h;
};
const PagePlace kMixerPlaces[] = {
    {"STATIC_TIP_AUDIOSETTINGS", 14, 8, 64, 16},
    {"BMP_AUDIOSETTINGSLINE", 82, 15, 318, 2},
    {"STATIC_TIP_AUDIOINPUT", 22, 38, 70, 14},
    {"COMBO_AUDIOINPUT", 96, 34, 200, 22},
    {"BMP_MICTEST", 74, 64, 16, 16},
    {"PROGRESS_MIC", 96, 68, 200, 10},
    {"STATIC_TIP_STRINGMIC", 96, 84, 300, 14},
    {"STATIC_TIP_MICINPUTERROR", 96, 100, 300, 14},
    {"STATIC_TIP_AUDIO", 22, 128, 70, 14},
    {"COMBO_AUDIOOUTPUT", 96, 124, 200, 22},
    {"BT_MUSICSTART", 304, 124, 80, 22},
    {"BMP_MICOUTTEST", 74, 154, 16, 16},
    {"PROGRESS_MUSIC", 96, 158, 200, 10},
    {"STATIC_TIP_CLICKIT", 96, 174, 300, 14},
    {"STATIC_TIP_MICOUTPUTERROR", 96, 190, 300, 14},
    {"STATIC_TIP_MIXMUSICSETTINGS", 14, 214, 64, 16},
    {"BMP_MIXSETTINGSLINE", 82, 221, 318, 2},
    {"COMBO_WAVEMIXTYPE", 22, 240, 120, 22},
    {"CHK_LINEENABLENS", 160, 245, 68, 13},
    {"STATIC_TIP_REVERBIRSELECT", 22, 276, 70, 14},
    {"COMBO_REVERBIRSELECT", 96, 272, 120, 22},
    {"STATIC_TIP_REVERBTYPE", 22, 306, 70, 14},
    {"RADIO_QUILTY", 96, 306, 13, 13},
    {"STATIC_RADIO_QUILTY", 114, 306, 70, 14},
    {"RADIO_FAST", 190, 306, 13, 13},
    {"STATIC_RADIO_FAST", 208, 306, 70, 14},
    {"STATIC_TIP_REVERBINPUT", 22, 336, 70, 14},
    {"STATIC_TIP_DRYDB", 22, 336, 70, 14},
    {"SLIDER_REVERBINPUTVALUE", 96, 336, 200, 12},
    {"SLIDER_DRYDB", 96, 336, 200, 12},
    {"STATIC_TIP_REVERIR", 22, 364, 70, 14},
    {"STATIC_TIP_WETDB", 22, 364, 70, 14},
    {"SLIDER_REVERBIRVALUE", 96, 364, 200, 12},
    {"SLIDER_WETDB", 96, 364, 200, 12},
    {"STATIC_TIP_TOTALTIME", 22, 392, 70, 14},
    {"SLIDER_TOTALTIME", 96, 392, 200, 12},
    {"BT_REVERBDEFAULT", 304, 388, 80, 22},
    {"STATIC_LINE", 14, 456, 386, 2},
    {"CHECK_OPNESET", 22, 476, 92, 13},
    {"STATIC_EXPLAINA", 214, 530, 186, 124},
    {"STATIC_TIP_INTERTIME", 22, 538, 40, 14},
    {"SLIDER_INTERTIME", 66, 538, 140, 12},
    {"STATIC_TIP_LOW", 22, 538, 40, 14},
    {"SLIDER_LOW", 66, 538, 140, 12},
    {"STATIC_TIP_HIGHT", 22, 568, 40, 14},
    {"SLIDER_HIGHT", 66, 568, 140, 12},
    {"STATIC_TIP_OUTPUT", 22, 538, 60, 14},
    {"SLIDER_OUTPUT", 84, 538, 122, 12},
    {"STATIC_TIP_RATIO", 22, 568, 60, 14},
    {"SLIDER_RATIO", 84, 568, 122, 12},
    {"STATIC_TIP_EQSELECT", 22, 534, 50, 14},
    {"COMBO_EQSELECT", 74, 530, 110, 22},
    {"BT_EQDEFAULT", 192, 530, 60, 22},
    {"SLIDER_EQ1", 50, 562, 12, 80},
    {"STATIC_TIP_EQ1", 39, 644, 34, 14},
    {"SLIDER_EQ2", 84, 562, 12, 80},
    {"STATIC_TIP_EQ2", 73, 644, 34, 14},
    {"SLIDER_EQ3", 118, 562, 12, 80},
    {"STATIC_TIP_EQ3", 107, 644, 34, 14},
    {"SLIDER_EQ4", 152, 562, 12, 80},
    {"STATIC_TIP_EQ4", 141, 644, 34, 14},
    {"SLIDER_EQ5", 186, 562, 12, 80},
    {"STATIC_TIP_EQ5", 175, 644, 34, 14},
    {"SLIDER_EQ6", 220, 562, 12, 80},
    {"STATIC_TIP_EQ6", 209, 644, 34, 14},
    {"SLIDER_EQ7", 254, 562, 12, 80},
    {"STATIC_TIP_EQ7", 243, 644, 34, 14},
    {"SLIDER_EQ8", 288, 562, 12, 80},
    {"STATIC_TIP_EQ8", 277, 644, 34, 14},
    {"SLIDER_EQ9", 322, 562, 12, 80},
    {"STATIC_TIP_EQ9", 311, 644, 34, 14},
    {"SLIDER_EQ10", 356, 562, 12, 80},
    {"STATIC_TIP_EQ10", 345, 644, 34, 14},
    {"BMP_EQLEFT", 22, 562, 22, 80},
    {"BMP_EQMID1", 66, 562, 14, 80},
    {"BMP_EQMID2", 100, 562, 14, 80},
    {"BMP_EQMID3", 134, 562, 14, 80},
    {"BMP_EQMID4", 168, 562, 14, 80},
    {"BMP_EQMID5", 202, 562, 14, 80},
    {"BMP_EQMID6", 236, 562, 14, 80},
    {"BMP_EQMID7", 270, 562, 14, 80},
    {"BMP_EQMID8", 304, 562, 14, 80},
    {"BMP_EQMID9", 338, 562, 14, 80},
    {"BMP_EQMIDRIGHT", 372, 562, 14, 80},
};

// A button strip of one state per glyph, five looks each (normal, pressed, disabled, hover, inactive); the
// disabled look is the selected tab's.
Canvas PageButtonStrip(int w, int h, const std::vector<Glyph>& states) {
    Canvas c(5 * w, static_cast<int>(states.size()) * h, palette::kSurface);
    const Look looks[5] = {
        {palette::kWhite, palette::kBorder},
        {palette::kAccentLight, palette::kAccentDark},
        {Mix(palette::kAccentLight, palette::kAccent, 0.35), palette::kAccent},
        {Mix(palette::kAccentLight, palette::kWhite, 0.5), palette::kAccent},
        {palette::kSurface, palette::kBorder},
    };
    for (std::size_t s = 0; s < states.size(); ++s) {
        const int y = static_cast<int>(s) * h;
        for (int look = 0; look < 5; ++look) {
            const int x = look * w;
            c.Gradient(x, y, w, h, looks[look].face, Mix(looks[look].face, palette::kSurfaceEdge, 0.5));
            c.Frame(x, y, w, h, looks[look].edge);
            states[s](c, x, y, look == 2 ? palette::kWhite : palette::kAccentDark);
        }
    }
    return c;
}

// ---- the sound test and the microphone dialogs ----

// The sound test's play button: a round accent face with a white triangle, in the five looks of a strip.
Canvas PlayButtonStrip() {
    constexpr int kW = 36, kH = 36;
    Canvas c(5 * kW, kH, palette::kSurface);
    // The looks in the strip's order: normal, pressed, disabled, hover, inactive.
    const Rgb faces[5] = {palette::kAccent, palette::kAccentDark, palette::kInactive,
                          Mix(palette::kAccent, palette::kWhite, 0.25), palette::kAccent};
    for (int look = 0; look < 5; ++look) {
        const int x0 = look * kW;
        const Rgb face = faces[look];
        c.Shape(
            [&](double x, double y) {
                return x >= x0 && x < x0 + kW && std::hypot(x - x0 - kW / 2.0, y - kH / 2.0) <= kW / 2.0 - 1;
            },
            face);
        // The triangle points right, its centre of mass on the disc's centre.
        c.Shape(
            [&](double x, double y) {
                const double lx = x - x0 - kW / 2.0 + 3, ly = y - kH / 2.0;
                return lx >= -6 && lx <= 9 && std::abs(ly) <= (9 - lx) * 0.6;
            },
            palette::kWhite);
    }
    return c;
}

void NoGlyph(Canvas&, int, int, Rgb) {}

Glyph ArrowGlyph(int w, int h, bool up) {
    return [w, h, up](Canvas& c, int x, int y, Rgb ink) {
        const int cx = x + w - 14, cy = y + h / 2;
        for (int row = 0; row < 4; ++row) {
            const int width = up ? 1 + 2 * row : 7 - 2 * row;
            c.Fill(cx - width / 2, cy - 2 + row, width, 1, ink);
        }
    };
}

void HelpGlyph(Canvas& c, int x, int y, Rgb ink) {
    const double cx = x + 11, cy = y + 11;
    c.Shape([&](double px, double py) { return std::hypot(px - cx, py - cy) <= 9.5; }, palette::kAccent);
    c.Frame(x + 8, y + 5, 6, 1, palette::kWhite);
    c.Fill(x + 13, y + 6, 1, 4, palette::kWhite);
    c.Fill(x + 10, y + 10, 4, 1, palette::kWhite);
    c.Fill(x + 10, y + 11, 1, 3, palette::kWhite);
    c.Fill(x + 10, y + 15, 2, 2, palette::kWhite);
    (void)ink;
}

Canvas SectionLine(int w) {
    Canvas c(w, 2, palette::kBorder);
    c.Fill(0, 1, w, 1, palette::kWhite);
    return c;
}

Canvas MicrophoneIcon() {
    Canvas c(16, 16, palette::kSurface);
    c.Fill(5, 1, 6, 9, palette::kAccent);
    c.Fill(6, 0, 4, 1, palette::kAccent);
    c.Frame(3, 6, 10, 6, palette::kAccentDark);
    c.Fill(3, 5, 10, 1, palette::kSurface);
    c.Fill(7, 12, 2, 3, palette::kAccentDark);
    c.Fill(4, 15, 8, 1, palette::kAccentDark);
    return c;
}

Canvas SpeakerIcon() {
    Canvas c(16, 16, palette::kSurface);
    c.Fill(1, 5, 4, 6, palette::kAccent);
    for (int i = 0; i < 5; ++i) c.Fill(5 + i, 5 - i, 1, 6 + 2 * i, palette::kAccent);
    c.Fill(12, 6, 1, 4, palette::kAccentDark);
    c.Fill(14, 4, 1, 8, palette::kAccentDark);
    return c;
}

// The equaliser's scale: +10, 0 and -10 dB marks along the band sliders.
Canvas EqScale(int w, int h, bool withMarks) {
    Canvas c(w, h, palette::kSurface);
    const int marks[] = {4, h / 2, h - 5};
    for (int y : marks) c.Fill(0, y, w, 1, palette::kSurfaceEdge);
    if (withMarks) {
        for (int y : marks) c.Fill(w - 6, y, 6, 1, palette::kBorder);
        c.Fill(w - 1, 4, 1, h - 8, palette::kBorder);
        // "+" above, "-" below, a dot at 0.
        c.Fill(3, 2, 5, 1, palette::kAccentDark);
        c.Fill(5, 0, 1, 5, palette::kAccentDark);
        c.Fill(3, h - 4, 5, 1, palette::kAccentDark);
        c.Fill(4, h / 2 - 1, 3, 3, palette::kAccentDark);
    } else {
        c.Fill(w / 2, h / 2 - 2, 1, 5, palette::kBorder);
    }
    return c;
}

std::string PageButtonSection(const std::string& name, const std::string& picture, int states, int x, int y,
                              int w, int h, bool text) {
    return "[" + name + "]\nResource=" + picture + "\nStatCnt=" + std::to_string(states) +
           "\nx=" + std::to_string(x) + "\ny=" + std::to_string(y) + "\nWidth=" + std::to_string(w) +
           "\nHeight=" + std::to_string(h) + "\nHasText=" + (text ? "1" : "0") +
           "\nHasLanguage=0\nAlign=LT\n" + kFramedEnds + "\n";
}

std::string PictureOf(const std::string& section) {
    if (section == "BMP_AUDIOSETTINGSLINE" || section == "BMP_MIXSETTINGSLINE") return "MixerHeadingLine.bmp";
    if (section == "STATIC_LINE") return "MixerSeparator.bmp";
    if (section == "BMP_MICTEST") return "MixerMicrophone.bmp";
    if (section == "BMP_MICOUTTEST") return "MixerSpeaker.bmp";
    if (section == "BMP_EQLEFT") return "MixerEqScale.bmp";
    if (section.rfind("BMP_EQMID", 0) == 0) return "MixerEqGap.bmp";
    return std::string();
}

std::string MixerDialogIni() {
    std::string ini =
        "; The audio settings page: its background, its six buttons and the place of every control.\n\n"
        "[BackGround]\nBackground=Background.bmp\n\n";
    ini += PageButtonSection("BT_MICINPUTHELP", "MixerHelp.bmp", 1, 304, 34, 22, 22, false);
    ini += PageButtonSection("BT_ADVANCEDSET", "MixerAdvanced.bmp", 2, 304, 416, 96, 22, true);
    // The tabs sit side by side, so opening the advanced area lines them up where they already are.
    ini += PageButtonSection("BT_DELAYSET", "MixerTab.bmp", 1, 22, 498, 72, 24, true);
    ini += PageButtonSection("BT_ENCOURAGE", "MixerTab.bmp", 1, 94, 498, 72, 24, true);
    ini += PageButtonSection("BT_COMPRESSOR", "MixerTab.bmp", 1, 166, 498, 72, 24, true);
    ini += PageButtonSection("BT_EQ", "MixerTab.bmp", 1, 238, 498, 72, 24, true);
    for (const PagePlace& place : kMixerPlaces) {
        ini += "[" + std::string(place.section) + "]\nLeft=" + std::to_string(place.x) +
               "\nTop=" + std::to_string(place.y) + "\nWidth=" + std::to_string(place.w) +
               "\nHeight=" + std::to_string(place.h) + "\nAlign=LT\n";
        const std::string picture = PictureOf(place.section);
        if (!picture.empty()) ini += "Bitmap=" + picture + "\n";
        ini += "\n";
    }
    return ini;
}

void WriteMixerDialog(Writer& out) {
    const std::string folder = "SettingsDlgRes/";
    // The grey of the settings window's other pages, which the page's check box is filled with too.
    out.Picture(folder + "Background.bmp", Canvas(16, 16, kPageSurface));
    out.Picture(folder + "MixerHelp.bmp", PageButtonStrip(22, 22, {HelpGlyph}));
    out.Picture(folder + "MixerAdvanced.bmp",
                PageButtonStrip(96, 22, {ArrowGlyph(96, 22, false), ArrowGlyph(96, 22, true)}));
    out.Picture(folder + "MixerTab.bmp", PageButtonStrip(72, 24, {NoGlyph}));
    out.Picture(folder + "MixerHeadingLine.bmp", SectionLine(318));
    out.Picture(folder + "MixerSeparator.bmp", SectionLine(386));
    out.Picture(folder + "MixerMicrophone.bmp", MicrophoneIcon());
    out.Picture(folder + "MixerSpeaker.bmp", SpeakerIcon());
    out.Picture(folder + "MixerEqScale.bmp", EqScale(22, 80, true));
    out.Picture(folder + "MixerEqGap.bmp", EqScale(14, 80, false));
    out.Text(folder + "MixerDialog.ini", MixerDialogIni());
}

// ---- the main window (MainDlgRes): its own copy of the frame, the menu and sign-show buttons, the login
// label's two backgrounds and the places of its parts ----

namespace mainwindow {
constexpr int kWidth = 504;  // the window, frame included
constexpr int kHeight = 546;
constexpr int kPreviewLeft = 8;
constexpr int kPreviewTop = 62;
// The render panel: the preview and the band of its control bar below it.
constexpr int kPreviewWidth = 480;
constexpr int kPreviewHeight = 432;
constexpr int kLoginWidth = 60;
constexpr int kLoginHeight = 20;
}  // namespace mainwindow

void MenuGlyph(Canvas& c, int x, int y, Rgb ink) {
    using namespace measure;
    for (int line = 0; line < 3; ++line) c.Fill(x + kCaptionButtonW / 2 - 6, y + 6 + line * 4, 12, 2, ink);
}

void SignGlyph(Canvas& c, int x, int y, Rgb ink) {
    using namespace measure;
    c.Disc(x + kCaptionButtonW / 2.0, y + kCaptionButtonH / 2.0, 4.5, ink);
}

// The login label's background: logged out in the accent, logged in in amber.
Canvas LoginPicture(bool loggedIn) {
    using namespace mainwindow;
    const Rgb face = loggedIn ? palette::kAmber : palette::kAccent;
    Canvas c(kLoginWidth, kLoginHeight, palette::kAccentDark);
    c.Gradient(0, 0, kLoginWidth, kLoginHeight, Mix(face, palette::kWhite, 0.25), face);
    c.Frame(0, 0, kLoginWidth, kLoginHeight, Mix(face, palette::kBlack, 0.3));
    return c;
}

std::string Place(const std::string& section, const std::string& align, int left, int top, int right,
                  int bottom, int width, int height) {
    return "[" + section + "]\nAlign=" + align + "\nLeft=" + std::to_string(left) +
           "\nTop=" + std::to_string(top) + "\nRight=" + std::to_string(right) +
           "\nBottom=" + std::to_string(bottom) + "\nWidth=" + std::to_string(width) +
           "\nHeight=" + std::to_string(height) + "\n\n";
}

// The main window's own file: its background and size, the places of the preview, the logo, the scrolling
// link and the login label, and its two skin buttons (left of the caption's minimise and close buttons).
std::string MainDlgIni() {
    using namespace mainwindow;
    std::string ini = "; The main window: background, size, places of its parts and its two buttons.\n\n";
    std::string background = BackgroundSection();
    background.insert(background.size() - 1,
                      "Width=" + std::to_string(kWidth) + "\nHeight=" + std::to_string(kHeight) + "\n");
    ini += background;
    ini += Place("LeftWndPosition", "LT", kPreviewLeft, kPreviewTop, 0, 0, kPreviewWidth, kPreviewHeight);
    ini += Place("ST_LOGO", "LT", kPreviewLeft, 36, 0, 0, 200, 20);
    ini += Place("ST_LOGIN", "RT", 0, 36, kPreviewLeft, 0, kLoginWidth, kLoginHeight);
    ini += Place("ST_IE", "LBX", kPreviewLeft, 0, kPreviewLeft, 18, 0, 20);
    ini += CaptionButtonSection("BT_MENU", "MenuButton.bmp", 1, 2);
    ini += CaptionButtonSection("BT_SIGNSHOW", "SignShowButton.bmp", 1, 3);
    return ini;
}

// The small pages and prompts (the exit prompt and the like): the general background and their own close
// button, so that they look like every other dialog.
std::string MiniPageIni() {
    return "; The small pages and prompts: background bands and the caption close button.\n\n" +
           BackgroundSection() + CaptionButtonSection("BTN_CLOSE", "CaptionClose.bmp", 1, 0) +
           // The mini page's window and the place of the pages of the mini page and the preview.
           "[MainWndPosition]\nWidth=408\nHeight=338\n\n" +
           LayoutSection("MiniPagePosition", 0, measure::kCaption, 0, 0, 400, 300 - measure::kCaption, "LTA");
}

// The sound test's microphone picture beside its level bar: a capsule in its holder on a stand, on the
// dialog's surface colour.
Canvas MicrophonePicture() {
    constexpr int kSize = 16;
    Canvas c(kSize, kSize, palette::kSurface);
    const Rgb ink = palette::kAccentDark;
    c.Shape(
        [](double x, double y) {
            const double cy = std::clamp(y, 4.0, 7.0);
            return std::hypot(x - 8.0, y - cy) <= 3.0;
        },
        palette::kAccent);
    c.Shape(
        [](double x, double y) {
            if (y < 6.0) return false;
            const double r = std::hypot(x - 8.0, y - 7.0);
            return r >= 4.2 && r <= 5.3 && y <= 12.5;
        },
        ink);
    c.Fill(7, 12, 2, 2, ink);
    c.Fill(5, 14, 6, 1, ink);
    return c;
}

// The sound test's own file: background bands, the play button and the places of its controls (sections
// without an anchor keep the template's places).
std::string SoftWaveMixTestIni() {
    return "; The sound test dialog: background bands, the play button, its controls' layouts.\n\n" +
           BackgroundSection() +
           "[BT_PLAY]\nResource=PlayButton.bmp\nStatCnt=1\nx=177\ny=124\nWidth=36\nHeight=36\nHasText=0\n"
           "HasLanguage=0\nAlign=LT\n\n"
           "[STATIC_DRAWTESTSING]\nAlign=\n\n[BMP_MIC]\nBitmap=Microphone.bmp\nAlign=\n\n[PRO_MIC]\nAlign="
           "\n\n[STATIC_GUIDE]\nAlign="
           "\n\n";
}

// The microphone dialogs' file (an ini despite its extension) and the mini page's: background bands; the
// caption buttons come from skin.ini.
std::string MicTipIni() {
    return "; The microphone set-up dialogs: background bands; caption buttons from skin.ini.\n\n" +
           BackgroundSection() +
           // The microphone tip: its window, its page above the button row and its button.
           "[MainWndPosition]\nWidth=368\nHeight=268\n\n" +
           LayoutSection("MiniPagePosition", measure::kEdge, measure::kCaption, measure::kEdge, 44,
                         360 - 2 * measure::kEdge, 260 - measure::kCaption - 44, "LTA") +
           LayoutSection("BT_OK", 0, 0, 14, 10, measure::kButtonW, measure::kButtonH, "RB");
}

// ---- the render panel (RenderDlgRes): the band under the preview with the control bar, the progress
// slider, the song line and the two volume sliders; the preview's close button for the advertisement and
// its picture-in-picture float buttons ----

namespace renderpanel {
constexpr int kWidth = 480;
constexpr int kPreviewHeight = 360;
constexpr int kHeight = 432;  // the picture and the band below it
constexpr int kMediaBarHeight = 28;
constexpr int kButtonW = 24;
constexpr int kButtonH = 22;
constexpr int kButtonTop = 382;
static_assert(kPreviewHeight < kButtonTop && kButtonTop + kButtonH <= kHeight,
              "the buttons sit in the band below the picture");
constexpr int kFloatW = 24;
constexpr int kFloatH = 20;
constexpr int kAdClose = 16;
// The band takes the colour the song line's label paints behind its text, so the line sits in it.
constexpr Rgb kBand{28, 139, 203};
}  // namespace renderpanel

// A glyph centred in a renderpanel button cell.
using CellGlyph = std::function<void(Canvas&, int cx, int cy, Rgb ink)>;

void Triangle(Canvas& c, int cx, int cy, int half, bool right, Rgb ink) {
    // A triangle of height 2 * half + 1 pointing right or left, its tip at cx +- half.
    for (int i = 0; i <= 2 * half; ++i) {
        const int length = half + 1 - std::abs(i - half);
        const int x = right ? cx - half / 2 : cx + half / 2 - length + 1;
        c.Fill(x, cy - half + i, length, 1, ink);
    }
}

void Slash(Canvas& c, int cx, int cy, Rgb ink) {
    for (int i = -7; i <= 7; ++i) c.Fill(cx + i, cy - i, 2, 1, ink);
}

void CameraBody(Canvas& c, int cx, int cy, Rgb ink, Rgb face) {
    c.Fill(cx - 7, cy - 4, 14, 9, ink);
    c.Fill(cx - 3, cy - 6, 6, 2, ink);
    c.Shape([&](double x, double y) { return std::hypot(x - cx, y - cy - 0.5) <= 3.2; }, face);
    c.Shape([&](double x, double y) { return std::hypot(x - cx, y - cy - 0.5) <= 1.6; }, ink);
}

void VideoCamera(Canvas& c, int cx, int cy, Rgb ink) {
    c.Fill(cx - 8, cy - 4, 11, 9, ink);
    for (int i = 0; i < 4; ++i) c.Fill(cx + 4 + i, cy - 1 - i, 1, 3 + 2 * i, ink);
}

void Screen(Canvas& c, int cx, int cy, Rgb ink) {
    c.Frame(cx - 8, cy - 6, 16, 11, ink);
    c.Frame(cx - 7, cy - 5, 14, 9, ink);
    c.Fill(cx - 1, cy + 5, 2, 2, ink);
    c.Fill(cx - 4, cy + 7, 8, 1, ink);
}

void Microphone(Canvas& c, int cx, int cy, Rgb ink) {
    c.Shape(
        [&](double x, double y) { return std::hypot(x - cx, y - std::clamp(y, cy - 5.0, cy - 1.0)) <= 2.6; },
        ink);
    c.Shape(
        [&](double x, double y) {
            const double r = std::hypot(x - cx, y - (cy - 1.0));
            return y >= cy - 1.0 && r >= 4.0 && r <= 5.2;
        },
        ink);
    c.Fill(cx - 1, cy + 4, 2, 3, ink);
    c.Fill(cx - 3, cy + 7, 6, 1, ink);
}

void Speaker(Canvas& c, int cx, int cy, Rgb ink) {
    c.Fill(cx - 7, cy - 2, 4, 5, ink);
    for (int i = 0; i < 5; ++i) c.Fill(cx - 3 + i, cy - 2 - i, 1, 5 + 2 * i, ink);
    c.Fill(cx + 4, cy - 2, 1, 5, ink);
    c.Fill(cx + 6, cy - 4, 1, 9, ink);
}

struct PanelButton {
    const char* key;
    int x;
    std::vector<CellGlyph> states;  // one glyph per state
};

// The five looks (normal, pressed, disabled, hover, inactive) of a state on the band; a second or third
// state is drawn lit, as a button that is switched on.
Canvas PanelButtonStrip(const std::vector<CellGlyph>& states) {
    using namespace renderpanel;
    Canvas c(5 * kButtonW, static_cast<int>(states.size()) * kButtonH, kBand);
    const Rgb lit = Mix(kBand, palette::kAccentDark, 0.7);
    for (std::size_t s = 0; s < states.size(); ++s) {
        const int y = static_cast<int>(s) * kButtonH;
        const Rgb base = s == 0 ? kBand : lit;
        const struct {
            Rgb face, ink;
        } looks[5] = {{base, palette::kWhite},
                      {Mix(base, palette::kBlack, 0.25), palette::kWhite},
                      {base, Mix(base, palette::kWhite, 0.4)},
                      {Mix(base, palette::kWhite, 0.22), palette::kWhite},
                      {base, Mix(base, palette::kWhite, 0.75)}};
        for (int look = 0; look < 5; ++look) {
            const int x = look * kButtonW;
            c.Fill(x, y, kButtonW, kButtonH, looks[look].face);
            // Rounded corners: the corner pixels take the band's colour.
            for (int cx : {x, x + kButtonW - 1})
                for (int cy : {y, y + kButtonH - 1}) c.Set(cx, cy, kBand);
            states[s](c, x + kButtonW / 2, y + kButtonH / 2, looks[look].ink);
        }
    }
    return c;
}

std::vector<PanelButton> PanelButtons() {
    using namespace renderpanel;
    const CellGlyph photo = [](Canvas& c, int cx, int cy, Rgb ink) {
        CameraBody(c, cx, cy, ink, Mix(kBand, palette::kBlack, 0.1));
    };
    const CellGlyph camera = [](Canvas& c, int cx, int cy, Rgb ink) { VideoCamera(c, cx, cy, ink); };
    const CellGlyph record = [](Canvas& c, int cx, int cy, Rgb) {
        c.Shape([&](double x, double y) { return std::hypot(x - cx, y - cy) <= 5.5; }, palette::kClose);
    };
    const CellGlyph recordStop = [](Canvas& c, int cx, int cy, Rgb) {
        c.Fill(cx - 4, cy - 4, 9, 9, palette::kClose);
    };
    const CellGlyph play = [](Canvas& c, int cx, int cy, Rgb ink) { Triangle(c, cx + 1, cy, 6, true, ink); };
    const CellGlyph pause = [](Canvas& c, int cx, int cy, Rgb ink) {
        c.Fill(cx - 4, cy - 5, 3, 11, ink);
        c.Fill(cx + 2, cy - 5, 3, 11, ink);
    };
    const CellGlyph last = [](Canvas& c, int cx, int cy, Rgb ink) {
        c.Fill(cx - 6, cy - 5, 2, 11, ink);
        Triangle(c, cx + 1, cy, 5, false, ink);
    };
    const CellGlyph next = [](Canvas& c, int cx, int cy, Rgb ink) {
        Triangle(c, cx - 1, cy, 5, true, ink);
        c.Fill(cx + 5, cy - 5, 2, 11, ink);
    };
    const CellGlyph stop = [](Canvas& c, int cx, int cy, Rgb ink) { c.Fill(cx - 4, cy - 4, 9, 9, ink); };
    const CellGlyph lyric = [](Canvas& c, int cx, int cy, Rgb ink) {
        c.Fill(cx - 7, cy - 5, 14, 2, ink);
        c.Fill(cx - 7, cy - 1, 10, 2, ink);
        c.Fill(cx - 7, cy + 3, 12, 2, ink);
    };
    const CellGlyph balance = [](Canvas& c, int cx, int cy, Rgb ink) {
        c.Shape([&](double x, double y) { return std::hypot(x - (cx - 4), y - (cy + 3)) <= 2.6; }, ink);
        c.Shape([&](double x, double y) { return std::hypot(x - (cx + 4), y - (cy + 1)) <= 2.6; }, ink);
        c.Fill(cx - 2, cy - 6, 1, 9, ink);
        c.Fill(cx + 6, cy - 7, 1, 8, ink);
        c.Fill(cx - 2, cy - 7, 9, 2, ink);
    };
    const CellGlyph list = [](Canvas& c, int cx, int cy, Rgb ink) {
        for (int row = 0; row < 3; ++row) {
            c.Fill(cx - 7, cy - 5 + row * 4, 2, 2, ink);
            c.Fill(cx - 3, cy - 5 + row * 4, 10, 2, ink);
        }
    };
    const CellGlyph panel = [](Canvas& c, int cx, int cy, Rgb ink) {
        c.Frame(cx - 8, cy - 6, 16, 12, ink);
        c.Fill(cx + 2, cy - 6, 1, 12, ink);
        Triangle(c, cx - 2, cy, 3, true, ink);
    };
    const CellGlyph mic = [](Canvas& c, int cx, int cy, Rgb ink) { Microphone(c, cx, cy - 1, ink); };
    const CellGlyph micOff = [](Canvas& c, int cx, int cy, Rgb ink) {
        Microphone(c, cx, cy - 1, ink);
        Slash(c, cx, cy, palette::kClose);
    };
    const CellGlyph speaker = [](Canvas& c, int cx, int cy, Rgb ink) { Speaker(c, cx, cy, ink); };
    const CellGlyph speakerOff = [](Canvas& c, int cx, int cy, Rgb ink) {
        Speaker(c, cx, cy, ink);
        Slash(c, cx, cy, palette::kClose);
    };
    const CellGlyph voice = [](Canvas& c, int cx, int cy, Rgb ink) {
        const int heights[] = {4, 8, 12, 8, 4};
        for (int i = 0; i < 5; ++i) c.Fill(cx - 7 + i * 3, cy - heights[i] / 2, 2, heights[i], ink);
    };
    const CellGlyph screenRecord = [](Canvas& c, int cx, int cy, Rgb ink) {
        Screen(c, cx, cy, ink);
        c.Shape([&](double x, double y) { return std::hypot(x - cx, y - (cy - 0.5)) <= 2.5; },
                palette::kClose);
    };
    const CellGlyph screenShot = [](Canvas& c, int cx, int cy, Rgb ink) {
        Screen(c, cx, cy, ink);
        c.Fill(cx - 3, cy - 3, 6, 5, ink);
    };
    const CellGlyph hostPip = [](Canvas& c, int cx, int cy, Rgb ink) {
        c.Frame(cx - 8, cy - 6, 16, 12, ink);
        c.Fill(cx + 1, cy - 4, 5, 4, ink);
    };
    const CellGlyph scene = [](Canvas& c, int cx, int cy, Rgb ink) {
        c.Fill(cx - 6, cy, 13, 1, ink);
        c.Fill(cx, cy - 6, 1, 13, ink);
        for (int i = -3; i <= 3; ++i) {
            c.Set(cx + i, cy + i, ink);
            c.Set(cx + i, cy - i, ink);
        }
        c.Fill(cx - 1, cy - 1, 3, 3, ink);
    };
    // Three groups: picture and capture, the player, then sound, lyrics and the panels.
    int x = 4;
    const auto at = [&x](int gapAfter) {
        const int here = x;
        x += kButtonW + gapAfter;
        return here;
    };
    std::vector<PanelButton> buttons;
    buttons.push_back({"BT_GRABFRAME", at(2), {photo}});
    buttons.push_back({"BT_CAMERA", at(2), {camera, camera}});
    buttons.push_back({"BT_RECORD", at(2), {record, recordStop}});
    buttons.push_back({"BT_VSCAP", at(2), {screenRecord, screenRecord}});
    buttons.push_back({"BT_VSCAPFAST", at(2), {screenShot, screenShot}});
    buttons.push_back({"BT_HOSTPIP", at(2), {hostPip}});
    buttons.push_back({"BT_SCENEEFFECT", at(7), {scene}});
    buttons.push_back({"BT_PLAY", at(2), {play, pause}});
    buttons.push_back({"BT_STOP", at(2), {stop}});
    buttons.push_back({"BT_LAST", at(2), {last}});
    buttons.push_back({"BT_NEXT", at(2), {next}});
    buttons.push_back({"BT_BALANCE", at(7), {balance, balance, balance}});
    buttons.push_back({"BT_PHONE", at(2), {mic, micOff}});
    buttons.push_back({"BT_WAVE", at(2), {speaker, speakerOff}});
    buttons.push_back({"BT_VOICELINE", at(2), {voice}});
    buttons.push_back({"BT_LYRIC", at(2), {lyric, lyric}});
    buttons.push_back({"BT_KTVLIST", at(2), {list, list}});
    buttons.push_back({"BT_KTVLISTB", at(0), {panel, panel}});
    return buttons;
}

// The band's sliders: the track across the middle of the thumb's breadth, on the band. On a light surface
// (the scene panel) the track takes the accent colours instead.
Canvas BandSliderTrack(bool filled, bool onSurface = false) {
    using namespace measure;
    const Rgb back = onSurface ? palette::kSurface : renderpanel::kBand;
    Canvas c(kTrackLength, kThumbShort, back);
    const int across = (kThumbShort - kTrack) / 2;
    const Rgb empty = onSurface ? Mix(back, palette::kBlack, 0.2) : Mix(back, palette::kAccentDark, 0.8);
    const Rgb done = onSurface ? palette::kAccent : palette::kWhite;
    c.Fill(0, across, kTrackLength, kTrack, filled ? done : empty);
    return c;
}

Canvas BandSliderThumb(bool down, bool onSurface = false) {
    using namespace measure;
    Canvas c(kThumbLong, kThumbShort, onSurface ? palette::kSurface : renderpanel::kBand);
    c.Shape([](double x, double y) { return std::hypot(x - kThumbLong / 2.0, y - kThumbShort / 2.0) <= 5.5; },
            down ? palette::kAccentLight : palette::kWhite);
    c.Shape(
        [](double x, double y) {
            const double r = std::hypot(x - kThumbLong / 2.0, y - kThumbShort / 2.0);
            return r > 4.6 && r <= 5.5;
        },
        palette::kAccentDark);
    return c;
}

// The preview's float buttons over the video: swap the pictures (0, hover 2), grow the inset (1, hover 3)
// and shrink it (4, hover 5), white marks on a dark grey that reads on any picture.
Canvas FloatButton(int index) {
    using namespace renderpanel;
    const bool hover = index == 2 || index == 3 || index == 5;
    const Rgb face = hover ? Mix(palette::kAccent, palette::kBlack, 0.1) : Rgb{64, 68, 76};
    Canvas c(kFloatW, kFloatH, face);
    c.Frame(0, 0, kFloatW, kFloatH, Mix(face, palette::kWhite, 0.35));
    const Rgb ink = palette::kWhite;
    const int cx = kFloatW / 2, cy = kFloatH / 2;
    if (index == 0 || index == 2) {
        c.Fill(cx - 6, cy - 3, 11, 1, ink);
        Triangle(c, cx + 4, cy - 3, 2, true, ink);
        c.Fill(cx - 5, cy + 3, 11, 1, ink);
        Triangle(c, cx - 4, cy + 3, 2, false, ink);
    } else {
        const bool grow = index == 1 || index == 3;
        c.Frame(cx - 7, cy - 6, 14, 12, ink);
        const int inner = grow ? 5 : 3;
        c.Fill(cx + 5 - inner * 2, cy - 4, inner * 2, inner + 1, ink);
    }
    return c;
}

// The close button of the advertisement over the preview.
Canvas AdCloseButton() {
    using namespace renderpanel;
    Canvas c(kAdClose, kAdClose, Rgb{64, 68, 76});
    c.Frame(0, 0, kAdClose, kAdClose, palette::kWhite);
    c.Shape(
        [](double x, double y) {
            const double dx = x - kAdClose / 2.0, dy = y - kAdClose / 2.0;
            return std::abs(dx) <= 4 && std::abs(dy) <= 4 &&
                   (std::abs(dx - dy) < 1.2 || std::abs(dx + dy) < 1.2);
        },
        palette::kWhite);
    return c;
}

std::string RenderDlgIni() {
    using namespace renderpanel;
    std::string ini =
        "; The render panel: the band under the preview, the control bar's buttons and the places of the "
        "preview, the progress slider, the song line, the play time and the two volume sliders.\n\n"
        "[BackGround]\nBackground=Band.bmp\n\n";
    // The media control bar lies at the foot of the picture, where a player's controls are looked for, and
    // the preview ends above it: a bar over the picture would hide its lowest rows, where the sung lyric
    // line and captions are.
    ini += Place("RenderWndPosition", "LT", 0, 0, 0, 0, kWidth, kPreviewHeight - kMediaBarHeight);
    ini += Place("MedioCtrlWndPosition", "LT", 0, kPreviewHeight - kMediaBarHeight, 0, 0, kWidth,
                 kMediaBarHeight);
    ini += Place("SL_PLAYPROGRESS", "LT", 4, 366, 0, 0, kWidth - 8, measure::kThumbShort);
    ini += Place("ST_SONGINFO", "LT", 6, 410, 0, 0, 196, 16);
    ini += Place("ST_PLAYLEN", "LT", 206, 410, 0, 0, 44, 16);
    ini += Place("SL_MICVOL", "LT", 258, 412, 0, 0, 100, measure::kThumbShort);
    ini += Place("SL_WAVEVOL", "LT", 372, 412, 0, 0, 100, measure::kThumbShort);
    for (const PanelButton& button : PanelButtons()) {
        ini += std::string("[") + button.key + "]\nResource=" + button.key +
               ".bmp\nStatCnt=" + std::to_string(button.states.size()) + "\nx=" + std::to_string(button.x) +
               "\ny=" + std::to_string(kButtonTop) + "\nWidth=" + std::to_string(kButtonW) +
               "\nHeight=" + std::to_string(kButtonH) + "\nHasText=0\nHasLanguage=0\nAlign=LT\n\n";
    }
    return ini;
}

// A slider's own skin: the band's track and thumb.
std::string BandSliderIni(const std::string& what) {
    return "; The " + what +
           " slider: the band's track and thumb.\n\n[SliderCtrl]\nSliderCtrlBmp1=BandSliderTrack.bmp\n"
           "SliderCtrlBmp2=BandSliderFill.bmp\nSliderThumbNormalBmp=BandSliderThumb.bmp\n"
           "SliderThumbDownBmp=BandSliderThumbDown.bmp\nSliderCtrlStart=" +
           std::to_string(measure::kTrackCap) + "\nSliderCtrlEnd=" + std::to_string(measure::kTrackCap) +
           "\n";
}

void WriteRenderPanel(Writer& out) {
    const std::string folder = "RenderDlgRes/";
    out.Picture(folder + "Band.bmp", Canvas(16, 16, renderpanel::kBand));
    for (const PanelButton& button : PanelButtons())
        out.Picture(folder + button.key + ".bmp", PanelButtonStrip(button.states));
    out.Picture(folder + "BandSliderTrack.bmp", BandSliderTrack(false));
    out.Picture(folder + "BandSliderFill.bmp", BandSliderTrack(true));
    out.Picture(folder + "BandSliderThumb.bmp", BandSliderThumb(false));
    out.Picture(folder + "BandSliderThumbDown.bmp", BandSliderThumb(true));
    // The panel's own skin file. The panel is a child without a frame, and its three sliders read their own
    // files: a slider skin here would let the skin base take the sliders over first.
    const std::string skin =
        "; The render panel: a child window without a frame of its own; its band and buttons are in "
        "RenderDlgSkin.ini, its sliders in ProgressSliderSkin.ini, MicSliderSkin.ini and "
        "WaveSliderSkin.ini.\n";
    out.Text(folder + "skin.ini", skin);
    out.Text(folder + "RenderDlgSkin.ini", RenderDlgIni());
    out.Text(folder + "MicSliderSkin.ini", BandSliderIni("microphone volume"));
    out.Text(folder + "WaveSliderSkin.ini", BandSliderIni("accompaniment volume"));
    out.Text(folder + "ProgressSliderSkin.ini", BandSliderIni("song progress"));
    out.Png(folder + "flashclose.png", AdCloseButton());
    for (int i = 0; i < 6; ++i) out.Png(folder + "HostFloatBtn" + std::to_string(i) + ".png", FloatButton(i));
}

// A page button's skin section: the picture, its states and its place from the left and bottom edges.
std::string PageButtonSection(const std::string& name, const std::string& picture, int states, int x, int y,
                              int w, const std::string& align) {
    return "[" + name + "]\nResource=" + picture + "\nStatCnt=" + std::to_string(states) +
           "\nx=" + std::to_string(x) + "\ny=" + std::to_string(y) + "\nWidth=" + std::to_string(w) +
           "\nHeight=22\nHasText=1\nHasLanguage=0\nAlign=" + align + "\n" + kFramedEnds + "\n";
}

// The virtual-background page: the background list with its filter above the settings block (notes and
// preview link, three strength rows, the colour row with the add and default buttons, the mode buttons)
// and the camera note at the bottom. The mode buttons have a second state, shown while their mode is on.
std::string XRayPageIni() {
    // The sliders end as far inside the page as those of the double-image and multi-channel pages.
    constexpr int kSliderMargin = 16;
    return "; The virtual-background page: backgrounds above, settings and mode buttons below.\n\n" +
           PageBackgroundSection() + LayoutSection("BMP_SELECTBK_TIP", 8, 8, 0, 0, 120, 16, "LT") +
           LayoutSection("STATIC_TIP3", 0, 8, 96, 0, 30, 16, "RT") +
           LayoutSection("DD_TYPE", 0, 4, 8, 0, 84, 24, "RT") +
           LayoutSection("IDL_SHOWLIST", 8, 32, 8, 180, 0, 0, "LTA") +
           LayoutSection("BMP_SETTING_TIP", 8, 0, 0, 156, 70, 16, "LB") +
           LayoutSection("STATIC_TIP4", 0, 0, 144, 156, 60, 16, "RB") +
           LayoutSection("STATIC_TIP5", 0, 0, 76, 156, 60, 16, "RB") +
           LayoutSection("STATIC_TIP2", 0, 0, 8, 156, 60, 16, "RB") +
           LayoutSection("STATIC_TIP6", 8, 0, 0, 132, 64, 16, "LB") +
           LayoutSection("SLIDER_1", 76, 0, kSliderMargin, 134, 0, 12, "LBX") +
           LayoutSection("STATIC_TIP7", 8, 0, 0, 110, 64, 16, "LB") +
           LayoutSection("SLIDER_2", 76, 0, kSliderMargin, 112, 0, 12, "LBX") +
           LayoutSection("STATIC_TIP8", 8, 0, 0, 88, 64, 16, "LB") +
           LayoutSection("SLIDER_3", 76, 0, kSliderMargin, 90, 0, 12, "LBX") +
           LayoutSection("STATIC_TIP9", 8, 0, 0, 60, 72, 16, "LB") +
           LayoutSection("BT_CLR", 82, 0, 0, 58, 36, 20, "LB") +
           LayoutSection("STATIC_TIP1", 8, 0, 8, 6, 0, 16, "LBX") +
           PageButtonSection("BTN_ADD", "ColorDefaultButton.bmp", 1, 126, 80, 80, "LB") +
           PageButtonSection("BT_DEFAULT", "ColorDefaultButton.bmp", 1, 212, 80, 88, "LB") +
           PageButtonSection("BT_WHITE", "XRayModeButton.bmp", 2, 8, 50, 64, "LB") +
           PageButtonSection("BT_BLACK", "XRayModeButton.bmp", 2, 76, 50, 64, "LB") +
           PageButtonSection("BT_OTHER", "XRayModeButton.bmp", 2, 144, 50, 80, "LB") +
           PageButtonSection("BT_REVERSE", "XRayModeButton.bmp", 2, 228, 50, 80, "LB");
}

// The background-replacement page: the shipped backgrounds with the add button above, the four strength
// rows, the shadow box with the default button, the capture row and the camera note below.
std::string DigImagePageIni() {
    return "; The background-replacement page: backgrounds above, strengths and capture below.\n\n" +
           PageBackgroundSection() + LayoutSection("STATIC_TIP3", 8, 8, 0, 0, 220, 16, "LT") +
           LayoutSection("LV_BGLIST", 8, 32, 8, 196, 0, 0, "LTA") +
           LayoutSection("BMP_SETTING_TIP", 8, 0, 0, 172, 70, 16, "LB") +
           LayoutSection("STATIC_TIP5", 0, 0, 8, 172, 60, 16, "RB") +
           LayoutSection("STATIC_TIP6", 8, 0, 0, 148, 64, 16, "LB") +
           LayoutSection("SLIDER_1", 76, 0, 8, 150, 0, 12, "LBX") +
           LayoutSection("STATIC_TIP7", 8, 0, 0, 126, 64, 16, "LB") +
           LayoutSection("SLIDER_2", 76, 0, 8, 128, 0, 12, "LBX") +
           LayoutSection("STATIC_TIP8", 8, 0, 0, 104, 64, 16, "LB") +
           LayoutSection("SLIDER_3", 76, 0, 8, 106, 0, 12, "LBX") +
           LayoutSection("STATIC_TIP9", 8, 0, 0, 82, 64, 16, "LB") +
           LayoutSection("SLIDER_4", 76, 0, 8, 84, 0, 12, "LBX") +
           LayoutSection("CHECK_SHADOW", 8, 0, 0, 56, 80, 16, "LB") +
           LayoutSection("STATIC_TIP2", 0, 0, 8, 56, 60, 16, "RB") +
           LayoutSection("STATIC_TIP4", 8, 0, 0, 30, 176, 16, "LB") +
           LayoutSection("STATIC_TIP1", 8, 0, 8, 6, 0, 16, "LBX") +
           PageButtonSection("BT_LOCALFILE", "ColorDefaultButton.bmp", 1, 88, 4, 80, "RT") +
           PageButtonSection("BT_DEFAULT", "ColorDefaultButton.bmp", 1, 96, 76, 88, "LB") +
           PageButtonSection("BT_CAPTUREBKFILE", "ColorDefaultButton.bmp", 1, 190, 50, 88, "LB");
}

// The capture dialog: the 480 x 360 view under the caption band, the advice and help link below it and
// the capture buttons at the bottom right; its size holds them all.
std::string DigImageCaptureIni() {
    std::string background = BackgroundSection();
    background.insert(background.find('\n') + 1, "MinWidth=504\nMinHeight=470\n");
    return "; The capture dialog: the live view, the advice and the capture buttons.\n\n" + background +
           LayoutSection("RenderWndPosition", 12, measure::kCaption + 6, 0, 0, 480, 360, "LT") +
           PageButtonSection("BT_CAPTURE", "CaptureButton.bmp", 1, 288, 38, 88, "RB") +
           PageButtonSection("BT_AGAINCAPTURE", "CaptureButton.bmp", 1, 288, 38, 88, "RB") +
           PageButtonSection("BT_SETASBK", "CaptureButton.bmp", 1, 196, 38, 88, "RB") +
           PageButtonSection("BT_FINISHED", "CaptureButton.bmp", 1, 104, 38, 88, "RB");
}

// The recording prompt's file: its size, background bands; caption buttons from skin.ini.
std::string RecordVideoPromptIni() {
    std::string background = BackgroundSection();
    background.insert(background.find('\n') + 1, "MinWidth=340\nMinHeight=180\n");
    return "; The recording prompt: its size and background bands; caption buttons from skin.ini.\n\n" +
           background;
}

// The media player notice's file: background bands and the places of its close button and two texts.
std::string MediaPlayerNoticeIni() {
    return "; The media player notice: background bands, the close button and the two texts.\n\n" +
           BackgroundSection() + LayoutSection("INSTALL_ST", 60, 44, 0, 0, 290, 18, "LT") +
           LayoutSection("METHOD_ST", 60, 72, 0, 0, 300, 150, "LT") +
           LayoutSection("CANCE_BT", 0, 0, 16, 14, 70, 24, "RB");
}

void WriteRecordingDialogs(Writer& out) {
    out.Text("GeneralRes/RecordVideoPromptDlgSkin.ini", RecordVideoPromptIni());
    out.Text("GeneralRes/MedPlMsgDlgSkin.ini", MediaPlayerNoticeIni());
}

// ---- the self-check dialog (MainDlgRes/AutoCheck.ini): the general bands, a badge beside the overall line,
// a dot before each of the four components, the repair buttons on the right and the prompt box below ----

namespace selfcheck {
constexpr int kRowTop = 94;
constexpr int kRowStep = 38;
constexpr int kStatusLeft = 44;
constexpr int kStatusWidth = 374;  // the progress bar takes the status text's place, at its width
constexpr int kButtonLeft = 424;
constexpr int kButtonWidth = 76;
constexpr int kDot = 12;
constexpr int kBadge = 40;
}  // namespace selfcheck

Canvas CheckDot() {
    using namespace selfcheck;
    Canvas c(kDot, kDot, palette::kSurface);
    c.Disc(kDot / 2.0, kDot / 2.0, kDot / 2.0 - 1, palette::kAccent);
    return c;
}

// A round badge with a tick: the check itself.
Canvas CheckBadge() {
    using namespace selfcheck;
    Canvas c(kBadge, kBadge, palette::kSurface);
    c.Disc(kBadge / 2.0, kBadge / 2.0, kBadge / 2.0 - 1, palette::kAccent);
    c.Shape(
        [](double x, double y) {
            const bool shortArm = x >= 11 && x <= 18 && std::abs((y - 20) - (x - 11)) < 2.2;
            const bool longArm = x >= 17 && x <= 30 && std::abs((y - 27) + (x - 18)) < 2.2;
            return shortArm || longArm;
        },
        palette::kWhite);
    return c;
}

std::string AutoCheckIni() {
    using namespace selfcheck;
    std::string ini =
        "; The self-check: background bands, the four repair buttons and the place of every control.\n\n" +
        BackgroundSection();
    ini += LayoutSection("PICFLAG_ST", 20, 40, 0, 0, kBadge, kBadge, "LT");
    ini += LayoutSection("STATIC_AUTOCHECKRUNGING", 72, 52, 0, 0, 340, 18, "LT");
    const char* statuses[] = {"STATIC_LACKDECODERTEXT", "STATIC_LACKXFONTTEXT", "STATIC_LACKFLASHPLUGTEXT",
                              "STATIC_LACKAUDIOCOMTEXT"};
    const char* dots[] = {"ST_DOTDEC", "XFONTDOT_ST", "FLASHDOT_ST", "AUDIOCOMDOT_ST"};
    for (int row = 0; row < 4; ++row) {
        const int top = kRowTop + row * kRowStep;
        ini += LayoutSection(dots[row], 24, top + 3, 0, 0, kDot, kDot, "LT");
        ini += LayoutSection(statuses[row], kStatusLeft, top, 0, 0, kStatusWidth, 18, "LT");
    }
    ini += PageButtonSection("BT_DECODERREPAIR", "CheckButton.bmp", 1, kButtonLeft, kRowTop - 3, kButtonWidth,
                             24, true);
    ini += PageButtonSection("BT_XFONTREPAIR", "CheckButton.bmp", 1, kButtonLeft, kRowTop + kRowStep - 3,
                             kButtonWidth, 24, true);
    ini +=
        LayoutSection("FlashPlugLink", kButtonLeft, kRowTop + 2 * kRowStep, 0, 0, kButtonWidth + 6, 18, "LT");
    ini += PageButtonSection("BT_AUDIOCOMREPAIR", "CheckButton.bmp", 1, kButtonLeft,
                             kRowTop + 3 * kRowStep - 3, kButtonWidth, 24, true);
    ini += LayoutSection("CHISAUTOCHECK", 20, 254, 0, 0, 380, 18, "LT");
    ini += PageButtonSection("BT_LOGIN_QOVI", "CheckButton.bmp", 1, kButtonLeft, 251, kButtonWidth, 24, true);
    return ini;
}

void WriteSelfCheckDialog(Writer& out) {
    out.Picture("MainDlgRes/dot.bmp", CheckDot());
    out.Picture("MainDlgRes/test_speed.bmp", CheckBadge());
    out.Picture("MainDlgRes/CheckButton.bmp", PageButtonStrip(selfcheck::kButtonWidth, 24, {NoGlyph}));
    out.Text("MainDlgRes/AutoCheck.ini", AutoCheckIni());
}

// ---- the login dialog (GeneralRes/ClientLogin.ini, Prompt.bmp) and the account-switch wait
// (MainDlgRes/DowmSongtip.ini): the general bands; the login button, the partner buttons and the close button
// ----

namespace login {
constexpr int kWidth = 300;
constexpr int kHeight = 270;
}  // namespace login

std::string ClientLoginIni() {
    using namespace login;
    std::string background = BackgroundSection();
    background.insert(background.find('\n') + 1,
                      "Width=" + std::to_string(kWidth) + "\nHeight=" + std::to_string(kHeight) + "\n");
    std::string ini =
        "; The login dialog: its size, background bands, the login, partner and close buttons.\n\n" +
        background;
    // The dialog has no frame caption: it paints its title itself, in the colour of the other titles.
    ini += "[Colours]\nTitleText=" + Triple(palette::kWhite) +
           "\nInactiveTitleText=" + Triple(Mix(palette::kInactive, palette::kWhite, 0.8)) + "\n\n";
    ini += PageButtonSection("BTN_LOGIN", "LoginButton.bmp", 2, 47, 160, 206, 30, true);
    ini += PageButtonSection("BTN_QQ", "LoginPartner.bmp", 1, 0, 0, 36, 22, true);
    ini += PageButtonSection("BTN_ZUNRA", "LoginPartner.bmp", 1, 0, 0, 36, 22, true);
    ini += PageButtonSection("BTN_SHOW", "LoginPartner.bmp", 1, 217, 36, 36, 22, true);
    ini += CaptionButtonSection("BTN_CLOSED", "CaptionClose.bmp", 1, 0);
    return ini;
}

// The info bar under the login button: a pale warning band with a thin edge.
Canvas LoginPromptBar() {
    Canvas c(login::kWidth - 2, 23, Rgb{255, 246, 230});
    c.Fill(0, 0, login::kWidth - 2, 1, Rgb{240, 210, 170});
    c.Fill(0, 22, login::kWidth - 2, 1, Rgb{240, 210, 170});
    return c;
}

std::string DowmSongtipIni() {
    std::string background = BackgroundSection();
    background.insert(background.find('\n') + 1, "MinWidth=260\nMinHeight=90\n");
    return "; The account-switch wait: background bands; caption buttons from skin.ini.\n\n" + background;
}

// The partner buttons in the dialogs' push-button look (rounded ends, the push looks), so that they read as
// buttons on the dialog's light surface.
Canvas LoginPartnerStrip(int w, int h) {
    Canvas c(5 * w, h, palette::kSurface);
    for (int look = 0; look < 5; ++look) {
        const int x = look * w;
        c.Gradient(x, 0, w, h, kPushLooks[look].face, Mix(kPushLooks[look].face, palette::kSurfaceEdge, 0.6));
        c.Frame(x, 0, w, h, kPushLooks[look].edge);
        for (int cx : {x, x + w - 1})
            for (int cy : {0, h - 1}) c.Set(cx, cy, palette::kSurface);
    }
    return c;
}

void WriteLoginDialogs(Writer& out) {
    out.Text("GeneralRes/ClientLogin.ini", ClientLoginIni());
    out.Picture("GeneralRes/Prompt.bmp", LoginPromptBar());
    out.Picture("GeneralRes/LoginButton.bmp", PageButtonStrip(206, 30, {NoGlyph, NoGlyph}));
    out.Picture("GeneralRes/LoginPartner.bmp", LoginPartnerStrip(36, 22));
    out.Text("MainDlgRes/DowmSongtip.ini", DowmSongtipIni());
}

// ---- the media control bar inside the render panel (RenderDlgRes): a dark band under the picture with light
// glyph buttons, two thin sliders and the playing time in the colours the bar gives its label ----

namespace mediabar {
constexpr Rgb kBand{19, 36, 52};  // the time label's background, so the label sits flush on the band
constexpr Rgb kBandEdge{44, 70, 98};
constexpr Rgb kInk{200, 210, 225};
constexpr Rgb kInkDisabled{80, 92, 108};
constexpr Rgb kHover{32, 58, 86};
constexpr Rgb kTrack{52, 72, 96};
constexpr Rgb kTrackEdge{70, 92, 118};
constexpr Rgb kFillEdge{100, 160, 220};
constexpr int kHeight = 28;
constexpr int kButton = 22;
constexpr int kSlider = 12;  // slider height, thumb included
constexpr int kKnobWidth = 10;
constexpr int kTrackH = 4;
constexpr int kTrackLength = 40;
constexpr int kTrackCap = 4;
static_assert(kHeight == renderpanel::kMediaBarHeight, "the render panel leaves the bar its height");
}  // namespace mediabar

Canvas MediaBarBack() {
    using namespace mediabar;
    Canvas c(16, kHeight, kBand);
    c.Fill(0, 0, 16, 1, kBandEdge);
    return c;
}

void MediaPlayGlyph(Canvas& c, int x, int y, Rgb ink) {
    using namespace mediabar;
    c.Shape(
        [&](double px, double py) {
            const double lx = px - x - 8, ly = py - y - kButton / 2.0;
            return lx >= 0 && lx <= 8 && std::abs(ly) <= (8 - lx) * 0.7;
        },
        ink);
}

void MediaPauseGlyph(Canvas& c, int x, int y, Rgb ink) {
    c.Fill(x + 7, y + 6, 3, 10, ink);
    c.Fill(x + 12, y + 6, 3, 10, ink);
}

void MediaStopGlyph(Canvas& c, int x, int y, Rgb ink) {
    c.Fill(x + 7, y + 7, 8, 8, ink);
}

void SpeakerGlyph(Canvas& c, int x, int y, Rgb ink) {
    c.Fill(x + 4, y + 9, 3, 4, ink);
    for (int i = 0; i < 4; ++i) c.Fill(x + 7 + i, y + 9 - i, 1, 4 + 2 * i, ink);
}

void MediaSoundGlyph(Canvas& c, int x, int y, Rgb ink) {
    SpeakerGlyph(c, x, y, ink);
    c.Fill(x + 13, y + 9, 1, 4, ink);
    c.Fill(x + 15, y + 7, 1, 8, ink);
    c.Fill(x + 17, y + 5, 1, 12, ink);
}

void MediaMutedGlyph(Canvas& c, int x, int y, Rgb ink) {
    SpeakerGlyph(c, x, y, ink);
    for (int i = 0; i < 5; ++i) {
        c.Set(x + 13 + i, y + 9 + i, ink);
        c.Set(x + 17 - i, y + 9 + i, ink);
    }
}

// One state per glyph, five looks each (normal, pressed, disabled, hover, inactive), on the band.
Canvas MediaButtonStrip(const std::vector<Glyph>& states) {
    using namespace mediabar;
    Canvas c(5 * kButton, static_cast<int>(states.size()) * kButton, kBand);
    for (std::size_t s = 0; s < states.size(); ++s) {
        const int y = static_cast<int>(s) * kButton;
        for (int look = 0; look < 5; ++look) {
            const int x = look * kButton;
            Rgb ink = kInk;
            if (look == 1) {
                c.Fill(x + 1, y + 1, kButton - 2, kButton - 2, palette::kAccent);
                ink = palette::kWhite;
            } else if (look == 2) {
                ink = kInkDisabled;
            } else if (look == 3) {
                c.Fill(x + 1, y + 1, kButton - 2, kButton - 2, kHover);
                ink = palette::kWhite;
            }
            states[s](c, x, y, ink);
        }
    }
    return c;
}

Canvas MediaSliderTrack(bool filled) {
    using namespace mediabar;
    Canvas c(kTrackLength, kSlider, kBand);
    const int top = (kSlider - kTrackH) / 2;
    c.Fill(0, top, kTrackLength, kTrackH, filled ? palette::kAccent : kTrack);
    c.Fill(0, top, kTrackLength, 1, filled ? kFillEdge : kTrackEdge);
    return c;
}

Canvas MediaSliderThumb(bool down) {
    using namespace mediabar;
    Canvas c(kKnobWidth, kSlider, kBand);
    c.Gradient(1, 0, kKnobWidth - 2, kSlider, down ? palette::kAccentLight : palette::kWhite,
               down ? palette::kAccent : kInk);
    c.Frame(1, 0, kKnobWidth - 2, kSlider, down ? palette::kAccentDark : kTrackEdge);
    return c;
}

std::string MediaBarIni() {
    using namespace mediabar;
    std::string ini =
        "; The media control bar: its band, its three buttons and the places of its sliders and time.\n\n"
        "[BackGround]\nBackground=MediaBarBack.bmp\n\n";
    const int top = (kHeight - kButton) / 2;
    ini += PageButtonSection("BT_MEDIAPLAY", "MediaPlay.bmp", 2, 4, top, kButton, kButton, false);
    ini += PageButtonSection("BT_MEDIASTOP", "MediaStop.bmp", 1, 28, top, kButton, kButton, false);
    std::string wave =
        PageButtonSection("BT_MEDIAWAVE", "MediaWave.bmp", 2, 100, top, kButton, kButton, false);
    wave.replace(wave.find("Align=LT"), 8, "Align=RT");
    ini += wave;
    const int sliderTop = (kHeight - kSlider) / 2;
    ini += LayoutSection("SL_MEDIAPLAYPROGRESS", 56, sliderTop, 162, 0, 0, kSlider, "LTX");
    ini += LayoutSection("ST_MEDIAPLAYLEN", 0, (kHeight - 16) / 2, 104, 0, 52, 16, "RT");
    ini += LayoutSection("SL_MEDIAWAVEVOLUME", 0, sliderTop, 8, 0, 66, kSlider, "RT");
    return ini;
}

// The bar's controls' own file: the sliders drawn for the dark band.
std::string MediaBarControlsIni() {
    using namespace mediabar;
    return "; The media control bar's sliders, drawn for its dark band.\n\n"
           "[SliderCtrl]\nSliderCtrlBmp1=MediaSliderTrack.bmp\nSliderCtrlBmp2=MediaSliderFill.bmp\n"
           "SliderThumbNormalBmp=MediaSliderThumb.bmp\nSliderThumbDownBmp=MediaSliderThumbDown.bmp\n"
           "SliderCtrlStart=" +
           std::to_string(kTrackCap) + "\nSliderCtrlEnd=" + std::to_string(kTrackCap) + "\n\n";
}

void WriteMediaBarSkin(Writer& out) {
    const std::string folder = "RenderDlgRes/";
    out.Picture(folder + "MediaBarBack.bmp", MediaBarBack());
    out.Picture(folder + "MediaPlay.bmp", MediaButtonStrip({MediaPlayGlyph, MediaPauseGlyph}));
    out.Picture(folder + "MediaStop.bmp", MediaButtonStrip({MediaStopGlyph}));
    out.Picture(folder + "MediaWave.bmp", MediaButtonStrip({MediaSoundGlyph, MediaMutedGlyph}));
    out.Picture(folder + "MediaSliderTrack.bmp", MediaSliderTrack(false));
    out.Picture(folder + "MediaSliderFill.bmp", MediaSliderTrack(true));
    out.Picture(folder + "MediaSliderThumb.bmp", MediaSliderThumb(false));
    out.Picture(folder + "MediaSliderThumbDown.bmp", MediaSliderThumb(true));
    out.Text(folder + "MediaCtrlDlgSkin.ini", MediaBarIni());
    out.Text(folder + "skinMediaCtrl.ini", MediaBarControlsIni());
}

// ---- the first-run guide (GuideRes): three pages over the main window's look, each with a "next" button at
// the bottom right and a close cross at the top right, where Dialog.ini puts the hot spots ----

namespace guide {
constexpr int kWidth = 560;
constexpr int kHeight = 360;
constexpr int kNextX = 440, kNextY = 306, kNextW = 100, kNextH = 34;
constexpr int kCloseX = 522, kCloseY = 10, kCloseSide = 28;
constexpr int kPages = 3;
}  // namespace guide

void RoundBox(Canvas& c, int x, int y, int w, int h, double radius, Rgb fill) {
    c.Shape(
        [=](double px, double py) {
            const double cx = std::clamp(px, x + radius, x + w - radius);
            const double cy = std::clamp(py, y + radius, y + h - radius);
            return px >= x && px <= x + w && py >= y && py <= y + h && std::hypot(px - cx, py - cy) <= radius;
        },
        fill);
}

// A stroke from (x0, y0) to (x1, y1), `width` pixels thick.
void Stroke(Canvas& c, double x0, double y0, double x1, double y1, double width, Rgb ink) {
    c.Shape(
        [=](double px, double py) {
            const double dx = x1 - x0, dy = y1 - y0;
            const double t = std::clamp(((px - x0) * dx + (py - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)) <= width / 2;
        },
        ink);
}

// The main window in small: caption, the preview with a person before the camera, the panel of effect cards.
void GuideWindowSketch(Canvas& c, int x, int y, int w, int h) {
    using namespace palette;
    RoundBox(c, x - 2, y - 2, w + 4, h + 4, 6, kBorder);
    c.Fill(x, y, w, h, kSurface);
    c.Gradient(x, y, w, 22, kAccent, kAccentDark);
    const int previewW = w * 62 / 100;
    c.Gradient(x + 8, y + 30, previewW, h - 38, Mix(kAccentLight, kWhite, 0.3), kAccentLight);
    const double cx = x + 8 + previewW / 2.0;
    c.Disc(cx, y + 30 + (h - 38) * 0.38, (h - 38) * 0.14, Mix(kAccent, kWhite, 0.35));
    c.Shape(
        [=](double px, double py) {
            const double top = y + 30 + (h - 38) * 0.58;
            return py >= top && py <= y + h - 8 && std::abs(px - cx) <= (py - top) * 0.9 + (h - 38) * 0.12;
        },
        Mix(kAccent, kWhite, 0.35));
    const int panelX = x + 16 + previewW;
    const int panelW = w - previewW - 24;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 2; ++col)
            RoundBox(c, panelX + col * (panelW / 2), y + 30 + row * ((h - 38) / 4), panelW / 2 - 6,
                     (h - 38) / 4 - 6, 3, Mix(kAmber, kSurface, 0.25 + 0.15 * ((row + col) % 3)));
}

// A ring drawn around the part a page explains.
void GuideRing(Canvas& c, double cx, double cy, double rx, double ry, Rgb ink) {
    c.Shape(
        [=](double px, double py) {
            const double d = std::hypot((px - cx) / rx, (py - cy) / ry);
            return d >= 1.0 && d <= 1.0 + 4.0 / std::min(rx, ry);
        },
        ink);
}

// A line of text in the interface's face (the CJK face the program also draws with), smoothed onto the
// picture inside the box: drawn alone on a clear layer, then laid over the canvas by its coverage.
void Words(Canvas& c, const wchar_t* text, float size, bool bold, int x, int y, int w, int h, Rgb ink,
           bool centred) {
    using namespace Gdiplus;
    Bitmap layer(w, h, PixelFormat32bppARGB);
    {
        Graphics g(&layer);
        g.Clear(Color(0, 0, 0, 0));
        g.SetTextRenderingHint(TextRenderingHintAntiAlias);
        Font font(L"微软雅黑", size, bold ? FontStyleBold : FontStyleRegular, UnitPixel);
        StringFormat format;
        format.SetAlignment(centred ? StringAlignmentCenter : StringAlignmentNear);
        format.SetLineAlignment(StringAlignmentCenter);
        SolidBrush brush(Color(255, 255, 255, 255));
        g.DrawString(text, -1, &font, RectF(0, 0, REAL(w), REAL(h)), &format, &brush);
    }
    BitmapData data;
    const Rect all(0, 0, w, h);
    if (layer.LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok) return;
    for (int j = 0; j < h; ++j) {
        const auto* row =
            static_cast<const std::uint8_t*>(data.Scan0) + static_cast<std::ptrdiff_t>(j) * data.Stride;
        for (int i = 0; i < w; ++i) {
            const int alpha = row[i * 4 + 3];
            if (alpha == 0 || x + i >= c.Width() || y + j >= c.Height()) continue;
            c.Set(x + i, y + j, Mix(c.Get(x + i, y + j), ink, alpha / 255.0));
        }
    }
    layer.UnlockBits(&data);
}

// What each page says: a heading over the page and one line under its picture.
struct GuideWords {
    const wchar_t* heading;
    const wchar_t* line;
};
constexpr GuideWords kGuideWords[guide::kPages] = {
    {L"欢迎使用QOVI虚拟视频", L"左边的预览画面，就是视频聊天时对方看到的画面"},
    {L"视频特效", L"在右边的面板里点一下特效，画面立刻就有了"},
    {L"K歌", L"在“我的歌曲”里添加歌曲，边唱边看歌词，还能打分"},
};

Canvas GuidePage(int page) {
    using namespace palette;
    using namespace guide;
    Canvas c(kWidth, kHeight, kSurface);
    c.Gradient(0, 0, kWidth, kHeight, Mix(kAccentLight, kWhite, 0.5), kSurface);
    c.Frame(0, 0, kWidth, kHeight, kBorder);
    // The lesson of the page.
    if (page == 0) {
        GuideWindowSketch(c, 60, 60, 360, 220);
        GuideRing(c, 60 + 8 + 360 * 0.31, 60 + 30 + 182 * 0.5, 130, 100, kAmber);
    } else if (page == 1) {
        GuideWindowSketch(c, 60, 60, 360, 220);
        GuideRing(c, 60 + 360 * 0.81, 60 + 30 + 182 * 0.5, 62, 106, kAmber);
        Stroke(c, 470, 110, 376, 152, 5, kAmber);
        Stroke(c, 376, 152, 396, 133, 5, kAmber);
        Stroke(c, 376, 152, 402, 158, 5, kAmber);
    } else {
        // The microphone and two notes: singing along.
        c.Disc(200, 120, 40, kAccent);
        c.Fill(160, 120, 80, 50, kAccent);
        c.Disc(200, 170, 40, kAccent);
        // The holder: the lower half of a ring round the head.
        c.Shape(
            [](double px, double py) {
                const double d = std::hypot((px - 200) / 56, (py - 160) / 56);
                return py >= 160 && d >= 1.0 && d <= 1.1;
            },
            kAccentDark);
        c.Fill(194, 212, 12, 50, kAccentDark);
        RoundBox(c, 150, 258, 100, 14, 6, kAccentDark);
        for (const int nx : {330, 390}) {
            c.Disc(nx, 200, 16, kAmber);
            c.Fill(nx + 12, 110, 5, 92, kAmber);
        }
        c.Fill(342, 106, 65, 10, kAmber);
    }
    Words(c, kGuideWords[page].heading, 22, true, 24, 14, 480, 38, palette::kAccentDark, false);
    Words(c, kGuideWords[page].line, 15, false, 20, 286, 420, 26, palette::kText, true);
    // Where the reader stands: one dot per page, the current one filled.
    for (int i = 0; i < kPages; ++i) {
        const double dx = kWidth / 2.0 + (i - 1) * 22;
        c.Disc(dx, kHeight - 28, 6, i == page ? kAccent : kBorder);
    }
    // The "next" button (a tick on the last page) and the close cross.
    RoundBox(c, kNextX, kNextY, kNextW, kNextH, 8, kAccent);
    if (page < kPages - 1) {
        const double mid = kNextY + kNextH / 2.0;
        Stroke(c, kNextX + 34, mid, kNextX + 64, mid, 4, kWhite);
        Stroke(c, kNextX + 54, mid - 9, kNextX + 64, mid, 4, kWhite);
        Stroke(c, kNextX + 54, mid + 9, kNextX + 64, mid, 4, kWhite);
    } else {
        Stroke(c, kNextX + 38, kNextY + 17, kNextX + 47, kNextY + 25, 4, kWhite);
        Stroke(c, kNextX + 47, kNextY + 25, kNextX + 63, kNextY + 9, 4, kWhite);
    }
    c.Disc(kCloseX + kCloseSide / 2.0, kCloseY + kCloseSide / 2.0, kCloseSide / 2.0,
           Mix(kClose, kWhite, 0.1));
    Stroke(c, kCloseX + 9, kCloseY + 9, kCloseX + 19, kCloseY + 19, 3, kWhite);
    Stroke(c, kCloseX + 19, kCloseY + 9, kCloseX + 9, kCloseY + 19, 3, kWhite);
    return c;
}

std::string GuideIni() {
    using namespace guide;
    std::string ini =
        "; The first-run guide: its size, the background a page shows without its picture, and the pages "
        "with "
        "their\n; hot spots (first: next page, second: close).\n\n";
    ini += "[Background]\nMinWidth=" + std::to_string(kWidth) + "\nMinHeight=" + std::to_string(kHeight) +
           "\nBackground=GuideBackground.bmp\n\n";
    ini += "[Count]\nPicCount=" + std::to_string(kPages) + "\n\n";
    const char* pictures[kPages] = {"Guide1.png", "Guide2.jpg", "Guide3.bmp"};
    for (int i = 0; i < kPages; ++i) {
        ini += "[Path" + std::to_string(i + 1) + "]\nPic=" + pictures[i] + "\nx=" + std::to_string(kNextX) +
               "\ny=" + std::to_string(kNextY) + "\nwidth=" + std::to_string(kNextW) +
               "\nHeight=" + std::to_string(kNextH) + "\nx2=" + std::to_string(kCloseX) +
               "\ny2=" + std::to_string(kCloseY) + "\nWidth2=" + std::to_string(kCloseSide) +
               "\nHeight2=" + std::to_string(kCloseSide) + "\n\n";
    }
    return ini;
}

// The pages in three formats, as a skin maker may mix them: PNG, JPEG and BMP.
bool WriteGuide(Writer& out, const std::filesystem::path& root) {
    const std::string folder = "GuideRes/";
    out.Text(folder + "Dialog.ini", GuideIni());
    Canvas background(guide::kWidth, guide::kHeight, palette::kSurface);
    background.Gradient(0, 0, guide::kWidth, guide::kHeight, Mix(palette::kAccentLight, palette::kWhite, 0.5),
                        palette::kSurface);
    background.Frame(0, 0, guide::kWidth, guide::kHeight, palette::kBorder);
    out.Picture(folder + "GuideBackground.bmp", background);
    std::filesystem::create_directories(root / folder);
    bool ok = image::SavePng((root / folder / "Guide1.png").string(), GuidePage(0).View(), false).ok();
    ok = image::SaveJpeg((root / folder / "Guide2.jpg").string(), GuidePage(1).View(), 90).ok() && ok;
    out.Picture(folder + "Guide3.bmp", GuidePage(2));
    if (!ok) std::fprintf(stderr, "SkinBuilder: cannot write the guide's pictures\n");
    return ok;
}

// ---- the settings window and its basic and hot-key pages (SettingsDlgRes) ----

namespace settingswindow {
constexpr int kTabLeft = 12;
constexpr int kTabTop = 44;
constexpr int kTabW = 116;
constexpr int kTabH = 30;
constexpr int kTabStep = 36;
constexpr int kSubTabIndent = 12;
constexpr int kPageLeft = 140;
constexpr int kPageTop = 38;
constexpr int kPageW = 440;
constexpr int kPageH = 414;
constexpr int kEditW = 180;  // the hot-key fields
constexpr int kEditH = 22;
}  // namespace settingswindow

// A place in pixels from the parent's left and top edges.
std::string TopLeft(const std::string& section, int x, int y, int w, int h) {
    return Place(section, "LT", x, y, 0, 0, w, h);
}

// The window: the general background bands, the tab column on the left and the page area beside it. The
// lyric sub-tabs sit last and indented under their group, so hiding them leaves no gap.
std::string SettingsDlgIni() {
    using namespace settingswindow;
    std::string ini =
        "; The settings window: background, tab buttons, the page area and the hidden buttons.\n\n";
    // The window and its pages take the grey the labels are filled with, so a label shows no box.
    std::string background = BackgroundSection();
    background.replace(background.find("Background=Background.bmp"), 25, "Background=PageBackground.bmp");
    ini += background;
    const struct {
        const char* section;
        int row;
        bool sub;
    } tabs[] = {
        {"BT_BASESETTINGS", 0, false},  {"BT_AUDIOSETTINGS", 1, false}, {"BT_SETSHORTCUT", 2, false},
        {"BT_LYRICSETTINGS", 3, false}, {"BT_WINDOWLRCSET", 4, true},   {"BT_DESKLRCSET", 5, true},
    };
    for (const auto& tab : tabs) {
        const int indent = tab.sub ? kSubTabIndent : 0;
        ini += PageButtonSection(tab.section, "SettingsTab.bmp", 1, kTabLeft + indent,
                                 kTabTop + tab.row * kTabStep, kTabW - indent, kTabH, true);
    }
    ini += TopLeft("SettingsWndPosition", kPageLeft, kPageTop, kPageW, kPageH);
    ini += Place("BT_IDOK", "RB", 0, 0, 96, 16, 72, 26);
    ini += Place("BT_IDCANCEL", "RB", 0, 0, 16, 16, 72, 26);
    return ini;
}

std::string BaseSettingsDlgIni() {
    std::string ini =
        "; The basic settings page: background, its eight buttons and the place of every control.\n\n";
    ini += PageBackgroundSection();
    const char* rows[4][4] = {
        {"STATIC_TIP_PICDIR", "EDIT_MYPHOTOPATH", "BT_OPENPICDIR", "BT_BROWSEPIC"},
        {"STATIC_TIP_VIDEODIR", "EDIT_MYVIDEOPATH", "BT_OPENVIDEODIR", "BT_BROWSEVIDEO"},
        {"STATIC_TIP_SONGDIR", "EDIT_MYSONGPATH", "BT_OPENSONGDIR", "BT_BROWSESONG"},
        {"STATIC_TIP_LYRICDIR", "EDIT_MYLYRICPATH", "BT_OPENLYRICDIR", "BT_BROWSELYRIC"},
    };
    ini += TopLeft("STATIC_TIP_SAVEPATH", 12, 8, 80, 16);
    ini += TopLeft("BMP_SPEARATIONLINE", 96, 15, 332, 2);
    for (int r = 0; r < 4; ++r) {
        const int y = 32 + r * 32;
        ini += TopLeft(rows[r][0], 24, y + 4, 64, 16);
        ini += TopLeft(rows[r][1], 92, y, 180, 24);
        ini += PageButtonSection(rows[r][2], "BaseSettingsButton.bmp", 1, 280, y, 76, 24, true);
        ini += PageButtonSection(rows[r][3], "BaseSettingsButton.bmp", 1, 362, y, 56, 24, true);
    }
    ini += TopLeft("STATIC_TIP_CLOSESET", 12, 170, 80, 16);
    ini += TopLeft("BMP_CLOSENLINE", 96, 177, 332, 2);
    ini += TopLeft("RADIO_MINMIZE", 24, 194, 220, 18);
    ini += TopLeft("RADIO_CLOSE", 24, 218, 220, 18);
    ini += TopLeft("STATIC_TIP_CHQOVINM", 12, 250, 96, 16);
    ini += TopLeft("BMP_CHANGENAMENLINE", 112, 257, 316, 2);
    ini += TopLeft("STATIC_TIP_INNEWNM", 24, 278, 100, 16);
    ini += TopLeft("EDIT_CAMERANM", 128, 274, 220, 24);
    ini += TopLeft("STATIC_TIP_WHYCHNM", 24, 306, 400, 16);
    ini += TopLeft("STATIC_LINKQQVIDEO", 24, 330, 160, 16);
    ini += Place("IDOK", "RB", 0, 0, 96, 12, 72, 26);
    ini += Place("IDCANCEL", "RB", 0, 0, 16, 12, 72, 26);
    return ini;
}

// The hot-key page: two fields, each in a frame of four pieces one pixel outside it.
std::string SetShortCutDlgIni() {
    using namespace settingswindow;
    std::string ini =
        "; The hot-key page: background, the two fields with their frames, the three buttons.\n\n";
    ini += PageBackgroundSection();
    const struct {
        const char* label;
        const char* edit;
        const char* suffix;
        int y;
    } fields[] = {
        {"RECORD_CUT_STATIC", "RECOD_CUT_EDIT", "RS", 40},
        {"EXIT_FULLSCREEN_STATIC", "EXIT_FULLSCREEN_EDIT", "FS", 84},
    };
    for (const auto& f : fields) {
        const int x = 140;
        ini += TopLeft(f.label, 40, f.y + 3, 92, 16);
        ini += TopLeft(f.edit, x, f.y, kEditW, kEditH);
        const std::string suffix = f.suffix;
        ini += TopLeft("BMPETTOP_" + suffix, x - 1, f.y - 1, kEditW + 2, 1);
        ini += TopLeft("BMPETBOTTOM_" + suffix, x - 1, f.y + kEditH, kEditW + 2, 1);
        ini += TopLeft("BMPETLEFT_" + suffix, x - 1, f.y, 1, kEditH);
        ini += TopLeft("BMPETRIGHT_" + suffix, x + kEditW, f.y, 1, kEditH);
    }
    ini += Place("DEFAULT_BT", "RB", 0, 0, 176, 12, 84, 26);
    ini += Place("IDOK_BT", "RB", 0, 0, 96, 12, 72, 26);
    ini += Place("IDCANCEL_BT", "RB", 0, 0, 16, 12, 72, 26);
    return ini;
}

// The desktop-lyrics page: the page surface only; its controls keep the places of their template.
std::string DeskLrcSettingDlgIni() {
    using namespace settingswindow;
    return "; The desktop-lyrics page: background; the controls stand where the template puts them.\n\n" +
           PageBackgroundSection();
}

// The lyric style page: every control's place in pixels; the six template buttons stand in one row under
// the style heading (the page places them from the heading) with a swatch of each template's sung colour.
namespace lyricpage {
constexpr int kTemplateW = 56;
constexpr int kTemplateH = 24;
constexpr int kModeW = 64;
constexpr int kModeH = 38;
}  // namespace lyricpage

std::string LyricSettingsDlgIni() {
    using namespace lyricpage;
    std::string ini =
        "; The lyric style page: background, its skin buttons and the place of every control.\n\n";
    ini += PageBackgroundSection();
    const struct {
        const char* section;
        int x, y, w, h;
    } places[] = {
        {"STATIC_TIP_SHOWMODULE", 12, 8, 80, 16},
        {"BMO_TOPONE", 96, 15, 332, 2},
        {"RADIO_SHOW", 24, 30, 90, 18},
        {"RADIO_HIDE", 124, 30, 90, 18},
        {"STATIC_PROMPT", 226, 31, 200, 16},
        {"STATIC_TIP_LYRICSETTINGS", 12, 58, 80, 16},
        {"BMP_TOPTWO", 96, 65, 332, 2},
        {"STATIC_TIPMODE", 24, 81, 56, 16},
        {"STATIC_MT", 24, 118, 80, 16},
        {"STATIC_TIP_LYRICMORESETTINGS", 110, 119, 300, 16},
        {"STATIC_TIP_FONTSIZE", 30, 145, 32, 16},
        {"COMBO_FONTSIZE", 64, 142, 60, 22},
        {"STATIC_TEXTTOP", 138, 145, 32, 16},
        {"EDIT_TEXTTOP", 172, 142, 44, 22},
        {"SPIN1", 216, 142, 16, 22},
        {"STATIC_FONT", 246, 145, 32, 16},
        {"COMBO_FONTTYPE", 280, 142, 136, 22},
        {"CHK_ISBLOD", 28, 178, 52, 13},
        {"STATIC_TIP_SHOWLINES", 84, 177, 30, 16},
        {"COMBO_LINESNUM", 116, 174, 56, 22},
        {"STATIC_TIP_FONTCLR", 180, 177, 30, 16},
        {"BTN_FONTCLR", 212, 174, 36, 22},
        {"STATIC_TIP_BGCLR", 254, 177, 30, 16},
        {"BTN_SCROLLCLR", 286, 174, 36, 22},
        {"STATIC_TIP_LYRICPRIVEW", 30, 206, 40, 16},
        {"PICTURE_CANVAS", 30, 226, 384, 70},
        {"STATIC_TIP_GRADEVIEWTPYE", 12, 312, 80, 16},
        {"BMP_TOPTHREE", 96, 319, 332, 2},
        {"RADIO_KTV", 24, 342, 80, 18},
        {"BITMAPMODE_KTV", 104, 332, kModeW, kModeH},
        {"RADIO_GAME", 190, 342, 80, 18},
        {"BITMAPMODE_GAME", 270, 332, kModeW, kModeH},
    };
    for (const auto& p : places) ini += TopLeft(p.section, p.x, p.y, p.w, p.h);
    const char* templates[] = {"BTN_TEMPLATEBLUE",  "BTN_TEMPLATEPURPLE", "BTN_TEMPLATEBROWN",
                               "BTN_TEMPLATEGREEN", "BTN_TEMPLATERED",    "BTN_TEMPLATEBLACK"};
    for (int i = 0; i < 6; ++i)
        ini += PageButtonSection(templates[i], std::string(templates[i]) + ".bmp", 1, 84 + i * kTemplateW, 77,
                                 kTemplateW, kTemplateH, false);
    ini += PageButtonSection("BTN_DOWNLOADFONT", "BaseSettingsButton.bmp", 1, 330, 173, 84, 24, true);
    ini += Place("IDOK", "RB", 0, 0, 96, 12, 72, 26);
    ini += Place("IDCANCEL", "RB", 0, 0, 16, 12, 72, 26);
    return ini;
}

// A template button's face: the template's sung colour as a framed swatch.
Glyph SwatchGlyph(Rgb colour) {
    return [colour](Canvas& c, int x, int y, Rgb ink) {
        using namespace lyricpage;
        c.Fill(x + 8, y + 6, kTemplateW - 16, kTemplateH - 12, colour);
        c.Frame(x + 7, y + 5, kTemplateW - 14, kTemplateH - 10, ink);
    };
}

// The two scoring views in small: lyrics over a dark stage, with a pitch track for the game view.
Canvas ScoringViewPicture(bool game) {
    using namespace lyricpage;
    Canvas c(kModeW, kModeH, Rgb{40, 44, 52});
    c.Frame(0, 0, kModeW, kModeH, palette::kBorder);
    if (game) {
        c.Fill(4, 6, kModeW - 8, 12, Rgb{60, 66, 80});
        const int notes[][3] = {{6, 14, 10}, {18, 10, 12}, {32, 8, 8}, {42, 12, 14}};
        for (const auto& n : notes) c.Fill(n[0], n[1], n[2], 3, palette::kAmber);
        c.Fill(4, 24, 20, 3, palette::kAccentLight);
        c.Fill(24, 24, 28, 3, palette::kWhite);
    } else {
        c.Fill(6, 10, 22, 4, palette::kAccentLight);
        c.Fill(28, 10, 18, 4, palette::kWhite);
        c.Fill(20, 24, 36, 4, palette::kWhite);
    }
    return c;
}

void WriteSettingsDialog(Writer& out) {
    using namespace settingswindow;
    const std::string folder = "SettingsDlgRes/";
    out.Picture(folder + "CaptionBand.bmp", CaptionBand());
    out.Picture(folder + "BottomBand.bmp", BottomBand());
    out.Picture(folder + "EdgeLeft.bmp", SideEdge(true));
    out.Picture(folder + "EdgeRight.bmp", SideEdge(false));
    out.Picture(folder + "PageBackground.bmp", Canvas(16, 16, kPageSurface));
    out.Picture(folder + "SettingsTab.bmp", PageButtonStrip(kTabW, kTabH, {NoGlyph}));
    out.Picture(folder + "BaseSettingsButton.bmp", PageButtonStrip(76, 24, {NoGlyph}));
    out.Picture(folder + "BaseSettingsLine.bmp", SectionLine(332));
    // The hot-key fields' frame pieces, each as long as the side it draws.
    out.Picture(folder + "EDITTOP.bmp", Canvas(kEditW + 2, 1, palette::kBorder));
    out.Picture(folder + "EDITBOTTOM.bmp", Canvas(kEditW + 2, 1, palette::kBorder));
    out.Picture(folder + "EDITLEFT.bmp", Canvas(1, kEditH, palette::kBorder));
    out.Picture(folder + "EDITRIGHT.BMP", Canvas(1, kEditH, palette::kBorder));
    out.Text(folder + "SettingsDlgSkin.ini", SettingsDlgIni());
    out.Text(folder + "BaseSettingsDlgSkin.ini", BaseSettingsDlgIni());
    out.Text(folder + "SetShortCutDlgSkin.ini", SetShortCutDlgIni());
    out.Text(folder + "DestLrcSettingDlgSkin.ini", DeskLrcSettingDlgIni());
    // The lyric style page: the template swatches in the preset colours, the scoring views' pictures.
    const Rgb swatches[6] = {{4, 4, 227},   {142, 14, 228}, {197, 104, 9},
                             {14, 143, 16}, {255, 0, 0},    {0, 0, 0}};
    const char* templates[6] = {"BTN_TEMPLATEBLUE",  "BTN_TEMPLATEPURPLE", "BTN_TEMPLATEBROWN",
                                "BTN_TEMPLATEGREEN", "BTN_TEMPLATERED",    "BTN_TEMPLATEBLACK"};
    for (int i = 0; i < 6; ++i)
        out.Picture(
            folder + templates[i] + ".bmp",
            PageButtonStrip(lyricpage::kTemplateW, lyricpage::kTemplateH, {SwatchGlyph(swatches[i])}));
    out.Picture(folder + "ktv.bmp", ScoringViewPicture(false));
    out.Picture(folder + "game.bmp", ScoringViewPicture(true));
    out.Text(folder + "LyricSettingsDlgSkin.ini", LyricSettingsDlgIni());
}

// ---- the desktop lyrics' lock icon (DeskRes): a padlock on a dark tile, normal and hovered ----

Canvas DeskLockIcon(bool hovered) {
    constexpr int kSize = 20;
    const Rgb tile = hovered ? Rgb{70, 76, 88} : Rgb{40, 44, 52};
    const Rgb metal = hovered ? palette::kWhite : palette::kInactive;
    Canvas c(kSize, kSize, tile);
    c.Frame(0, 0, kSize, kSize, hovered ? palette::kAccentLight : palette::kInactiveDark);
    // The shackle: a ring above the body, open inside.
    c.Shape(
        [](double x, double y) {
            const double r = std::hypot(x - 10.0, y - 8.5);
            return y < 10 && r >= 3 && r <= 5;
        },
        metal);
    c.Fill(5, 10, 10, 7, metal);
    c.Fill(9, 12, 2, 3, tile);
    return c;
}

// ---- the lyric toolbar (DeskRes): sixteen buttons of the media bar's look on its dark band, two division
// lines after the track and settings buttons ----

namespace lyricbar {
constexpr int kWidth = 404;
constexpr int kHeight = 28;
constexpr int kStep = 24;  // a button and its gap
constexpr int kLineGap = 8;

void PlusGlyph(Canvas& c, int x, int y, Rgb ink) {
    c.Fill(x + 6, y + 10, 10, 2, ink);
    c.Fill(x + 10, y + 6, 2, 10, ink);
}
void MinusGlyph(Canvas& c, int x, int y, Rgb ink) {
    c.Fill(x + 6, y + 10, 10, 2, ink);
}
void RingGlyph(Canvas& c, int x, int y, Rgb ink, double radius) {
    c.Shape(
        [=](double px, double py) {
            const double r = std::hypot(px - x - 11, py - y - 11);
            return r >= radius - 1.6 && r <= radius;
        },
        ink);
}
void VoiceGlyph(Canvas& c, int x, int y, Rgb ink) {
    c.Fill(x + 9, y + 4, 4, 9, ink);
    c.Fill(x + 7, y + 12, 8, 1, ink);
    c.Fill(x + 10, y + 13, 2, 4, ink);
    c.Fill(x + 7, y + 17, 8, 1, ink);
}
void MusicGlyph(Canvas& c, int x, int y, Rgb ink) {
    c.Fill(x + 12, y + 5, 2, 10, ink);
    c.Fill(x + 12, y + 5, 5, 2, ink);
    c.Disc(x + 10.5, y + 15.5, 2.5, ink);
}
void GearGlyph(Canvas& c, int x, int y, Rgb ink) {
    RingGlyph(c, x, y, ink, 5);
    c.Fill(x + 10, y + 3, 2, 3, ink);
    c.Fill(x + 10, y + 16, 2, 3, ink);
    c.Fill(x + 3, y + 10, 3, 2, ink);
    c.Fill(x + 16, y + 10, 3, 2, ink);
}
void CrossGlyph(Canvas& c, int x, int y, Rgb ink) {
    for (int i = 0; i < 9; ++i) {
        c.Fill(x + 6 + i, y + 6 + i, 2, 1, ink);
        c.Fill(x + 14 - i, y + 6 + i, 2, 1, ink);
    }
}
void PaletteGlyph(Canvas& c, int x, int y, Rgb ink) {
    c.Disc(x + 8, y + 9, 3, Rgb{240, 200, 40});
    c.Disc(x + 14, y + 9, 3, Rgb{80, 170, 240});
    c.Disc(x + 11, y + 14, 3, Rgb{230, 90, 120});
    RingGlyph(c, x, y, ink, 8.5);
}
void TriangleGlyph(Canvas& c, int x, int y, Rgb ink, bool right, int dx) {
    c.Shape(
        [=](double px, double py) {
            const double lx = right ? px - x - dx : x + dx + 6 - px;
            const double ly = py - y - 11;
            return lx >= 0 && lx <= 6 && std::abs(ly) <= (6 - lx) * 0.8;
        },
        ink);
}
void EarlierGlyph(Canvas& c, int x, int y, Rgb ink) {
    TriangleGlyph(c, x, y, ink, true, 5);
    TriangleGlyph(c, x, y, ink, true, 11);
}
void LaterGlyph(Canvas& c, int x, int y, Rgb ink) {
    TriangleGlyph(c, x, y, ink, false, 5);
    TriangleGlyph(c, x, y, ink, false, 11);
}
void PreviousGlyph(Canvas& c, int x, int y, Rgb ink) {
    c.Fill(x + 6, y + 6, 2, 10, ink);
    TriangleGlyph(c, x, y, ink, false, 9);
}
void NextGlyph(Canvas& c, int x, int y, Rgb ink) {
    TriangleGlyph(c, x, y, ink, true, 7);
    c.Fill(x + 14, y + 6, 2, 10, ink);
}
void WindowGlyph(Canvas& c, int x, int y, Rgb ink) {
    c.Frame(x + 5, y + 6, 12, 10, ink);
    c.Fill(x + 5, y + 6, 12, 3, ink);
}
void SearchGlyph(Canvas& c, int x, int y, Rgb ink) {
    c.Shape(
        [=](double px, double py) {
            const double r = std::hypot(px - x - 9.5, py - y - 9.5);
            return r >= 3 && r <= 4.6;
        },
        ink);
    for (int i = 0; i < 4; ++i) c.Fill(x + 13 + i, y + 13 + i, 2, 2, ink);
}
void LockGlyph(Canvas& c, int x, int y, Rgb ink) {
    c.Shape(
        [=](double px, double py) {
            const double r = std::hypot(px - x - 11, py - y - 9);
            return py < y + 10 && r >= 2.4 && r <= 4;
        },
        ink);
    c.Fill(x + 6, y + 10, 10, 7, ink);
}
void WarningGlyph(Canvas& c, int x, int y, Rgb ink) {
    c.Fill(x + 10, y + 5, 2, 8, ink);
    c.Fill(x + 10, y + 15, 2, 2, ink);
}
void LinkGlyph(Canvas& c, int x, int y, Rgb ink) {
    c.Frame(x + 4, y + 8, 8, 6, ink);
    c.Frame(x + 10, y + 8, 8, 6, ink);
}
void LinkedGlyph(Canvas& c, int x, int y, Rgb ink) {
    c.Fill(x + 4, y + 8, 8, 6, ink);
    c.Frame(x + 10, y + 8, 8, 6, ink);
}

// The sixteen buttons in their order on the bar, with their glyphs; a division line follows the third and the
// fourth.
struct Button {
    const char* section;
    const char* picture;
    std::vector<Glyph> glyphs;
};

std::vector<Button> Buttons() {
    return {
        {"BTN_ADDFONTSIZE", "LyricsBigger.bmp", {PlusGlyph}},
        {"BTN_REDUCTIONFONTSIZE", "LyricsSmaller.bmp", {MinusGlyph}},
        {"BTN_SHAKELIGHT", "LyricsTrack.bmp", {VoiceGlyph, MusicGlyph}},
        {"BTN_SETTING", "LyricsSetting.bmp", {GearGlyph}},
        {"BTN_SETCOLOR", "LyricsColour.bmp", {PaletteGlyph}},
        {"BTN_ADDSECONDS", "LyricsEarlier.bmp", {EarlierGlyph}},
        {"BTN_REDUCESECONDS", "LyricsLater.bmp", {LaterGlyph}},
        {"BTN_LASTSONG", "LyricsPrevious.bmp", {PreviousGlyph}},
        {"BTN_PLAY", "LyricsPlay.bmp", {MediaPlayGlyph, MediaPauseGlyph}},
        {"BTN_NextSONG", "LyricsNext.bmp", {NextGlyph}},
        {"BTN_SEARCHLRC", "LyricsSearch.bmp", {SearchGlyph}},
        {"BTN_LOACLLRCRELEVANCE", "LyricsLink.bmp", {LinkGlyph, LinkedGlyph}},
        {"BTN_LRCWRONG", "LyricsWrong.bmp", {WarningGlyph}},
        {"BTN_LOCK", "LyricsLock.bmp", {LockGlyph}},
        {"BTN_LOG", "LyricsMain.bmp", {WindowGlyph}},
        {"BTN_CLOSEDLG", "LyricsClose.bmp", {CrossGlyph}},
    };
}

int ButtonX(int index) {
    return 6 + index * kStep + (index >= 3 ? kLineGap : 0) + (index >= 4 ? kLineGap : 0);
}

Canvas Back() {
    Canvas c(kWidth, kHeight, mediabar::kBand);
    c.Frame(0, 0, kWidth, kHeight, mediabar::kBandEdge);
    return c;
}

Canvas DivisionLine() {
    Canvas c(2, mediabar::kButton, mediabar::kBand);
    c.Fill(0, 2, 1, mediabar::kButton - 4, mediabar::kBandEdge);
    c.Fill(1, 2, 1, mediabar::kButton - 4, Rgb{8, 16, 24});
    return c;
}

std::string Ini() {
    std::string ini =
        "; The lyric toolbar beside the desktop lyrics: its band, its size and its sixteen buttons.\n\n"
        "[Background]\nBackground=LyricsToolbarBack.bmp\nMinWidth=" +
        std::to_string(kWidth) + "\nMinHeight=" + std::to_string(kHeight) + "\n\n";
    const std::vector<Button> buttons = Buttons();
    const int top = (kHeight - mediabar::kButton) / 2;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        ini += PageButtonSection(buttons[i].section, buttons[i].picture,
                                 static_cast<int>(buttons[i].glyphs.size()), ButtonX(static_cast<int>(i)),
                                 top, mediabar::kButton, mediabar::kButton, false);
    return ini;
}
}  // namespace lyricbar

void WriteDeskLyricsSkin(Writer& out) {
    out.Png("DeskRes/lock0.png", DeskLockIcon(false));
    out.Png("DeskRes/lock1.png", DeskLockIcon(true));
    for (const lyricbar::Button& b : lyricbar::Buttons())
        out.Picture(std::string("DeskRes/") + b.picture, MediaButtonStrip(b.glyphs));
    out.Picture("DeskRes/LyricsToolbarBack.bmp", lyricbar::Back());
    out.Picture("DeskRes/DivisionLine.bmp", lyricbar::DivisionLine());
    out.Text("DeskRes/LyricsToolbar.ini", lyricbar::Ini());
}

// ---- the right-hand panel and its tab bar (RightDlgRes, and the panel's list skins in GeneralRes) ----

namespace rightside {

// The tab bar window: 576 x 642, a 37-pixel band with the tabs, the body below, a 26-pixel band at the foot.
constexpr int kBarWidth = 576;
constexpr int kTopBand = 37;
constexpr int kFootBand = 26;
constexpr int kTabW = 84;
constexpr int kTabH = 30;
// The panel: 573 x 579; the effect tabs form a column on its right, the pages fill its left.
constexpr int kPanelW = 573;
constexpr int kPanelH = 579;
constexpr int kColumnX = kPanelW - 179;
constexpr int kColumnW = 170;
constexpr int kEffectTabH = 30;
constexpr int kTypeRow = 18;

Canvas TopBand() {
    Canvas c(measure::kBandWidth, kTopBand, palette::kAccent);
    c.Gradient(0, 0, measure::kBandWidth, kTopBand, Mix(palette::kAccent, palette::kWhite, 0.12),
               palette::kAccent);
    c.Fill(0, kTopBand - 1, measure::kBandWidth, 1, palette::kAccentDark);
    return c;
}

Canvas FootBand() {
    Canvas c(measure::kBandWidth, kFootBand, palette::kSurfaceEdge);
    c.Fill(0, 0, measure::kBandWidth, 1, palette::kBorder);
    return c;
}

// A tab on the band: the band's colours when idle, a raised light face when chosen (the disabled look).
Canvas TabStrip(int w, int h) {
    Canvas c(5 * w, h, palette::kAccent);
    const Look looks[5] = {
        {Mix(palette::kAccent, palette::kWhite, 0.08), palette::kAccent},
        {palette::kAccentDark, palette::kAccentDark},
        {palette::kSurface, palette::kSurface},
        {Mix(palette::kAccent, palette::kWhite, 0.25), Mix(palette::kAccent, palette::kWhite, 0.4)},
        {palette::kAccent, palette::kAccent},
    };
    for (int look = 0; look < 5; ++look) {
        const int x = look * w;
        c.Gradient(x, 0, w, h, looks[look].face, Mix(looks[look].face, palette::kAccentDark, 0.15));
        c.Frame(x, 0, w, h, looks[look].edge);
    }
    return c;
}

// The badge behind the my-music count: an amber pill on the band.
Canvas CountBadge() {
    constexpr int w = 24, h = 14;
    Canvas c(w, h, palette::kAccent);
    c.Shape(
        [](double x, double y) {
            const double cx = std::clamp(x, 7.0, w - 7.0);
            return std::hypot(x - cx, y - h / 2.0) <= 6.5;
        },
        Mix(palette::kAmber, palette::kClose, 0.5));
    return c;
}

std::string Button(const std::string& name, const std::string& picture, int x, int y, int w, int h,
                   bool text) {
    return "[" + name + "]\nResource=" + picture + "\nStatCnt=1\nx=" + std::to_string(x) +
           "\ny=" + std::to_string(y) + "\nWidth=" + std::to_string(w) + "\nHeight=" + std::to_string(h) +
           "\nHasText=" + (text ? "1" : "0") + "\nHasLanguage=0\nAlign=LT\n\n";
}

// A button whose picture is framed: drawn at another width than its cell, it keeps both ends of the frame.
std::string FramedButton(const std::string& name, const std::string& picture, int x, int y, int w, int h) {
    std::string ini = Button(name, picture, x, y, w, h, true);
    ini.pop_back();
    return ini + kFramedEnds + "\n";
}

std::string At(const std::string& name, int x, int y, int w, int h) {
    return Place(name, "LT", x, y, 0, 0, w, h);
}

std::string RightMenuIni() {
    std::string ini =
        "; The tab bar window: its bands, the tabs along the top, the feedback button, notice link and "
        "count.\n\n"
        "[BackGround]\nTopBmp=RightMenuTop.bmp\nTopLeftWidth=4\nTopRightWidth=4\nBottomBmp=RightMenuFoot."
        "bmp\n"
        "BottomLeftWidth=4\nBottomRightWidth=4\nBackground=RightPanelBack.bmp\n\n";
    ini += Button("BT_EFFECT", "RightMenuTab.bmp", 4, 4, kTabW, kTabH, true);
    ini += Button("BT_SOURCE", "RightMenuTab.bmp", 4 + kTabW + 2, 4, kTabW, kTabH, true);
    ini += Button("BT_KTVLNK", "RightMenuTab.bmp", 4 + 2 * (kTabW + 2), 4, kTabW, kTabH, true);
    ini += Button("BT_MYMUSIC", "RightMenuTab.bmp", 4 + 3 * (kTabW + 2), 4, kTabW, kTabH, true);
    ini += FramedButton("BT_GOBACK", "RightMenuSmall.bmp", kBarWidth - 150, 7, 48, 24);
    ini += FramedButton("BT_UPDATEWEB", "RightMenuSmall.bmp", kBarWidth - 98, 7, 48, 24);
    ini += FramedButton("BT_RIGHTCLOSE", "RightMenuSmall.bmp", kBarWidth - 46, 7, 40, 24);
    ini += Button("BT_FEEDBACK", "RightMenuFeedback.bmp", 6, 642 - kFootBand + 2, 72, 22, true);
    ini += At("STATIC_LINE", 0, kTopBand, 1, 562);
    ini += At("STATIC_LINEBOTTOM", 0, 642 - kFootBand - 1, 575, 1);
    ini += At("STATIC_MUSICCOUNT", 4 + 4 * (kTabW + 2) + 2, 11, 24, 14);
    ini += At("ST_IE", 86, 642 - kFootBand + 5, 300, 16);
    ini += At("ST_KANDRO", 392, 642 - kFootBand + 2, 178, 22);
    return ini;
}

std::string RightPanelIni() {
    std::string ini =
        "; The right-hand panel: the effect tabs and their type lists, the selected effects, the source "
        "buttons,\n"
        "; the my-music controls and the place of the hosted "
        "pages.\n\n[BackGround]\nBackground=RightPanelBack.bmp\n\n";
    const std::string tab = "RightEffectTab.bmp";
    ini += Button("BT_GENERALEFFECT", tab, kColumnX, 8, kColumnW, kEffectTabH, true);
    ini += Button("BT_SPECIALEFFECT", tab, kColumnX, 8 + kEffectTabH, kColumnW, kEffectTabH, true);
    ini += Button("BT_SETCOLOR", tab, kColumnX, 8 + 2 * kEffectTabH, kColumnW, kEffectTabH, true);
    ini += Button("BT_MASKEFFECT", tab, kColumnX, 8 + 3 * kEffectTabH, kColumnW, kEffectTabH, true);
    ini += Button("BT_TEXTEFFECT", tab, kColumnX, 8 + 4 * kEffectTabH, kColumnW, kEffectTabH, true);
    ini += Button("BT_STATIC", "RightHeading.bmp", kColumnX, 280, kColumnW, 24, true);
    // List 1218 shows five rows with room to spare; list 1225 below the special tab is L + 11 high.
    const int typeList = 6 * kTypeRow + 6;
    ini += At("LV_EFCTYPE", kColumnX, 8 + kEffectTabH, kColumnW, typeList);
    ini += At("LV_SPECIALEFCTYPE", kColumnX, 8 + 2 * kEffectTabH, kColumnW, typeList - 6 + 11);
    ini += At("LV_SELEFCLIST", kColumnX + 1, 307, kColumnW - 2, kPanelH - 34 - 307);
    const char* effectButtons[4] = {"BTN_EFCMDF", "BTN_REDETECT", "BTN_DEL", "BTN_CLEAR"};
    // The four buttons below the selected effects are wider than the column; they reach left under the page.
    for (int i = 0; i < 4; ++i)
        ini += At(effectButtons[i], kPanelW - 9 - 4 * 58 + 2 + i * 58, kPanelH - 29, 56, 22);
    ini += At("ChildWindowPosition", 4, 4, kColumnX - 12, kPanelH - 36);
    // The source buttons share the tab column with the effect tabs, clear of the page beside it: the camera
    // first, the media file below it with its type list opening under it, then the pictures (which the panel
    // moves down while that list is open) with theirs.
    ini += Button("BT_CAMSETUP", tab, kColumnX, 8, kColumnW, kEffectTabH, true);
    ini += Button("BT_MEDIAPLAY", tab, kColumnX, 8 + kEffectTabH, kColumnW, kEffectTabH, true);
    ini += Button("BT_PICVIEW", tab, kColumnX, 8 + 2 * kEffectTabH, kColumnW, kEffectTabH, true);
    const int sourceList = 2 * kTypeRow + 12;
    ini += At("LV_VIDEOTYPE", kColumnX, 8 + 2 * kEffectTabH, kColumnW, sourceList);
    ini += At("LV_PICTYPE", kColumnX, 8 + 3 * kEffectTabH, kColumnW, sourceList);
    // My music: the search box in its frame pictures, playlists left, songs right, the row of buttons below.
    ini += At("EDIT_INPUTSEARCH", 13, 9, 198, 20);
    ini += At("STATIC_EDITTOP", 12, 8, 200, 1);
    ini += At("STATIC_EDITBOTTOM", 12, 30, 200, 1);
    ini += At("STATIC_EDITLEFT", 12, 8, 1, 22);
    ini += At("STATIC_LINE", 211, 8, 1, 22);
    const std::string small = "RightSmallButton.bmp";
    ini += Button("BT_SEARCHCLEAR", "RightSearchClear.bmp", 190, 11, 18, 18, false);
    ini += Button("BT_KTVSEARCHE", "RightSearchNext.bmp", 216, 8, 24, 23, false);
    ini += At("LV_CLASSLIST", 8, 40, 130, 480);
    ini += At("LV_KTVLIST", 144, 40, kPanelW - 152, 480);
    ini += At("STATIC_MUMUSICTEXT", 160, 200, 390, 18);
    ini += At("STATIC_SEARCHTEXT", 160, 200, 390, 18);
    ini += At("STATIC_LINKTOKTV", 220, 228, 76, 16);
    ini += At("STATIC_LINKTOKTV2", 220, 228, 76, 16);
    ini += At("STATIC_OR", 302, 228, 16, 16);
    ini += At("STATIC_LINKADDMUSIC", 324, 228, 90, 16);
    const int row = kPanelH - 32;
    ini += FramedButton("BTN_LOCAL_MUSIC", small, 8, row, 100, 24);
    ini += FramedButton("BTN_ADDCLASS", small, 112, row, 80, 24);
    ini += Button("BT_STATIC3", "RightSeparator.bmp", 198, row + 2, 2, 20, false);
    ini += FramedButton("BTN_CLEARMUSIC", small, 384, row, 40, 24);
    for (const char* mode : {"BTN_MODELOOP", "BTN_MODERANDOM", "BTN_MODELOOPONE", "BTN_MODEINTURN"})
        ini += FramedButton(mode, small, 428, row, 68, 24);
    ini += FramedButton("BT_UP", small, 500, row, 32, 24);
    ini += FramedButton("BT_DOWN", small, 536, row, 32, 24);
    return ini;
}

// The panel's lists: one text column of rows in the skin's colours, the given row height. A playing row
// keeps its playing colour when it is also the selected one, so the selection is a light band on which both
// the selected and the playing text read (a deep amber, dark enough for white rows too).
std::string ListSkinIni(const std::string& what, int rowHeight) {
    return "; " + what + "\n\n[ListCtrl]\nItemHeight=" + std::to_string(rowHeight) +
           "\nTopSpace=2\nItemBackColor1=" + ColorRef(palette::kWhite) +
           "\nItemBackColor2=" + ColorRef(palette::kWhite) +
           "\nItemHilightColor=" + ColorRef(palette::kAccentLight) +
           "\nItemSpliterColor=" + ColorRef(palette::kSurfaceEdge) +
           "\nTextColor=" + ColorRef(palette::kText) + "\nSelectedTextColor=" + ColorRef(palette::kText) +
           "\nPlayingTextColor=" + ColorRef(Mix(palette::kAmber, palette::kBlack, 0.45)) +
           "\nProgress1=ListProgressEmpty.bmp\nProgress2=ListProgressFull.bmp\nProgressLeft=4\nProgressRight="
           "4"
           "\nSandGlass=SandGlass.bmp\nSandGlassWidth=10\nScrollBar=ListScrollBar.bmp\n\n";
}

Canvas HeadingPicture(int w, int h) {
    Canvas c(5 * w, h, palette::kSurface);
    for (int look = 0; look < 5; ++look) {
        c.Fill(look * w, h - 2, w, 1, palette::kAccent);
        c.Fill(look * w, h - 1, w, 1, palette::kAccentLight);
    }
    return c;
}

Canvas SeparatorPicture(int w, int h) {
    Canvas c(5 * w, h, palette::kSurface);
    for (int look = 0; look < 5; ++look) c.Fill(look * w, 0, 1, h, palette::kBorder);
    return c;
}

// A picture of the song rows: five 16 x 16 frames on the transparent key, as the list picks them: idle, the
// row under the mouse, a selected row, the mouse over the picture, and over it in a selected row. shape gives
// 1 for ink, 2 for paper and 0 for neither; the selected row's band is light, so its frames keep the ink.
Canvas RowPicture(const std::function<int(double, double)>& shape, Rgb idle, Rgb hover) {
    constexpr int kSide = 16;
    Canvas c(5 * kSide, kSide, palette::kKey);
    const Rgb inks[5] = {idle, idle, idle, hover, hover};
    const Rgb papers[5] = {palette::kWhite, palette::kWhite, palette::kWhite, palette::kWhite,
                           palette::kWhite};
    for (int frame = 0; frame < 5; ++frame)
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int part = shape(x + 0.5, y + 0.5);
                if (part != 0) c.Set(frame * kSide + x, y, part == 1 ? inks[frame] : papers[frame]);
            }
    return c;
}

// The quality marks: a pill with a dot, told apart by colour.
int QualityPill(double x, double y) {
    if (std::hypot(x - 8, y - 8) <= 1.8) return 2;
    return std::hypot(x - std::clamp(x, 5.0, 11.0), y - 8) <= 4.5 ? 1 : 0;
}

int PlayingMark(double x, double y) {
    return x >= 5 && x <= 12 && std::abs(y - 8) <= (12 - x) * 0.55 ? 1 : 0;
}

int PlayButton(double x, double y) {
    const double r = std::hypot(x - 8, y - 8);
    const bool ring = r <= 7.2 && r >= 5.8;
    const bool arrow = x >= 6 && x <= 11.5 && std::abs(y - 8) <= (11.5 - x) * 0.6;
    return ring || arrow ? 1 : 0;
}

int DeleteCross(double x, double y) {
    if (x < 4 || x > 12 || y < 4 || y > 12) return 0;
    return std::abs(x - y) <= 1.1 || std::abs(x + y - 16) <= 1.1 ? 1 : 0;
}

void WriteSongRowPictures(Writer& out, const std::string& folder) {
    using namespace palette;
    out.Picture(folder + "gaoqing.bmp", RowPicture(QualityPill, kAccent, kAccentDark));
    out.Picture(folder + "ping.bmp", RowPicture(QualityPill, kAmber, Mix(kAmber, kBlack, 0.2)));
    out.Picture(folder + "banzhou.bmp", RowPicture(QualityPill, Rgb{60, 160, 100}, Rgb{40, 120, 74}));
    out.Picture(folder + "super.bmp", RowPicture(QualityPill, Rgb{130, 90, 190}, Rgb{100, 64, 150}));
    out.Picture(folder + "PalyMusicState.bmp", RowPicture(PlayingMark, Mix(kAmber, kBlack, 0.25), kAmber));
    out.Picture(folder + "MusicSelectPlayPic.bmp", RowPicture(PlayButton, kInactive, kAccent));
    out.Picture(folder + "deleteMusicPic.bmp", RowPicture(DeleteCross, kInactive, kClose));
}

void Write(Writer& out) {
    const std::string folder = "RightDlgRes/";
    WriteSongRowPictures(out, folder);
    out.Picture(folder + "RightMenuTop.bmp", TopBand());
    out.Picture(folder + "RightMenuFoot.bmp", FootBand());
    out.Picture(folder + "RightPanelBack.bmp", Canvas(16, 16, palette::kSurface));
    out.Picture(folder + "RightMenuTab.bmp", TabStrip(kTabW, kTabH));
    out.Picture(folder + "RightMenuSmall.bmp", TabStrip(48, 24));
    out.Picture(folder + "RightMenuFeedback.bmp", PageButtonStrip(72, 22, {NoGlyph}));
    out.Picture(folder + "RightMenuCount.bmp", CountBadge());
    out.Picture(folder + "RightEffectTab.bmp", PageButtonStrip(kColumnW, kEffectTabH, {NoGlyph}));
    out.Picture(folder + "RightHeading.bmp", HeadingPicture(kColumnW, 24));
    out.Picture(folder + "RightSourceButton.bmp", PageButtonStrip(120, 30, {NoGlyph}));
    out.Picture(folder + "RightSmallButton.bmp", PageButtonStrip(100, 24, {NoGlyph}));
    const Glyph cross = [](Canvas& c, int x, int y, Rgb ink) {
        for (int i = 0; i < 8; ++i) {
            c.Set(x + 5 + i, y + 5 + i, ink);
            c.Set(x + 12 - i, y + 5 + i, ink);
        }
    };
    out.Picture(folder + "RightSearchClear.bmp", PageButtonStrip(18, 18, {cross}));
    out.Picture(folder + "RightSearchNext.bmp", PageButtonStrip(24, 23, {ArrowGlyph(24, 23, false)}));
    out.Picture(folder + "RightSeparator.bmp", SeparatorPicture(2, 20));
    out.Text(folder + "RightMenuDlgSkin.ini", RightMenuIni());
    out.Text(folder + "RightDlgSkin.ini", RightPanelIni());
    const std::string general = "GeneralRes/";
    out.Text(general + "EffectListSkin.ini",
             ListSkinIni("The effect type lists of the right-hand panel.", kTypeRow));
    out.Text(general + "SelectedListSkin.ini",
             ListSkinIni("The selected effects of the right-hand panel.", 22));
    out.Text(general + "SourceListSkin.ini",
             ListSkinIni("The source type lists of the right-hand panel.", kTypeRow));
    out.Text(general + "KtvLstSkin.ini", ListSkinIni("The song list of the right-hand panel.", 24));
    out.Text(general + "ListClassKtvSkin.ini", ListSkinIni("The playlists of the right-hand panel.", 24));
}

}  // namespace rightside

// The lyric search dialog: the general bands and its size, the result list's place and the lists' look.
std::string LrcListDlgIni() {
    std::string ini =
        "; The lyric search dialog: background, size, the result list's place and the list's look.\n\n";
    std::string background = BackgroundSection();
    background.insert(background.size() - 1, "Width=480\nHeight=330\n");
    ini += background;
    ini += TopLeft("LV_LRCLIST", 10, 80, 460, 200);
    // The labels and messages are filled with the dialog's surface.
    ini += "[Messages]\nBackground=" + Triple(palette::kSurface) + "\n\n";
    const std::string list = rightside::ListSkinIni("", 24);
    ini += list.substr(list.find("[ListCtrl]"));
    return ini;
}

void WriteLyricSearchSkin(Writer& out) {
    out.Text("GeneralRes/LrcListDlgSkin.ini", LrcListDlgIni());
    out.Text("GeneralRes/ListLrcskin.ini", SkinIni());
}

}  // namespace

// ---- the service's web pop-ups, the partner-site login and the login web page: the window sizes
// ([MainWndPosition]) and the browser's place below the caption band; the member notice's "登录" button ----

namespace webdialogs {

std::string WindowSection(int width, int height) {
    return "[MainWndPosition]\nWidth=" + std::to_string(width) + "\nHeight=" + std::to_string(height) +
           "\n\n";
}

// The browser fills the client area below the caption band; Width and Height give the same place to the
// windows that size it themselves.
std::string BrowserSection(const std::string& name, int clientWidth, int clientHeight, int bottom) {
    return LayoutSection(name, 0, measure::kCaption, 0, bottom, clientWidth,
                         clientHeight - measure::kCaption - bottom, "LTA");
}

std::string NoticeIni() {
    return "; The sliding notice: bands, close button, window size and the page below the caption.\n\n" +
           BackgroundSection() + CaptionButtonSection("BTN_CLOSE", "CaptionClose.bmp", 1, 0) +
           WindowSection(268, 188) + BrowserSection("NotifyPagePosition", 260, 180, 0);
}

std::string AdvertisementIni() {
    return "; The advertisement: bands, close button, window size and the page below the caption.\n\n" +
           BackgroundSection() + CaptionButtonSection("BTN_CLOSE", "CaptionClose.bmp", 1, 0) +
           WindowSection(308, 218) + BrowserSection("NotifyPagePosition", 300, 210, 0) +
           BrowserSection("MiniPagePosition", 300, 210, 0);
}

std::string MemberNoticeIni() {
    return "; The member notice: bands and the login button inside the second line of text.\n\n" +
           BackgroundSection() + PageButtonSection("BT_VIPLOGIN", "VipLogin.bmp", 1, 116, 65, 36, 18, true);
}

std::string PartnerLoginIni() {
    return "; The partner-site login: bands and the close button; the mode gives the window's size.\n\n" +
           BackgroundSection() + CaptionButtonSection("BTN_CLOSE", "CaptionClose.bmp", 1, 0);
}

std::string LoginPageIni() {
    return "; The account pop-up under the login label: a plain background and the close button.\n\n"
           "[BackGround]\nBackground=Background.bmp\n\n" +
           CaptionButtonSection("BT_CLOSE", "CaptionClose.bmp", 1, 0);
}

// The effect catalogue: the page above the cancel button.
std::string EffectDownloadIni() {
    using namespace measure;
    return "; The effect catalogue: bands, close button, window size, the page and the cancel button.\n\n" +
           BackgroundSection() + CaptionButtonSection("BTN_CLOSE", "CaptionClose.bmp", 1, 0) +
           WindowSection(648, 488) +
           LayoutSection("MiniPagePosition", kEdge, kCaption, kEdge, 48, 640 - 2 * kEdge, 480 - kCaption - 48,
                         "LTA") +
           LayoutSection("BT_CANCEL", 0, 0, 14, 12, kButtonW, kButtonH, "RB");
}

void Write(Writer& out) {
    out.Text("GeneralRes/EffectDownloadSkin.ini", EffectDownloadIni());
    out.Text("GeneralRes/NotifyDlgSkin.ini", NoticeIni());
    out.Text("GeneralRes/ShwoADTcSkin.ini", AdvertisementIni());
    out.Text("GeneralRes/VipMsgDlgSkin.ini", MemberNoticeIni());
    out.Picture("GeneralRes/VipLogin.bmp", PageButtonStrip(36, 18, {NoGlyph}));
    out.Text("GeneralRes/ThirdPtLogin.ini", PartnerLoginIni());
    out.Text("GeneralRes/RenderDlgRes.ini", SkinIni());
    out.Text("MainDlgRes/LoginDlgSkin.ini", LoginPageIni());
}

}  // namespace webdialogs

// ---- the song-library page of the tab bar (RightDlgRes/KTVIEDlgSkin.ini): the pages' plain surface behind
// the offline notice; the browser covers it once a page has loaded ----

namespace songlibrary {

std::string KtvListIni() {
    return "; The song-library page: the pages' surface behind the offline notice and its links.\n\n" +
           PageBackgroundSection();
}

void Write(Writer& out) {
    out.Text("RightDlgRes/KTVIEDlgSkin.ini", KtvListIni());
}

}  // namespace songlibrary
// ---- the beauty, double-image and multi-channel pages and the picture filter dialog ----
namespace beautypages {

struct Place {
    const char* section;
    int x, y, w, h;
};

std::string Sections(const std::vector<Place>& places) {
    std::string ini;
    for (const Place& p : places) ini += LayoutSection(p.section, p.x, p.y, 0, 0, p.w, p.h, "LT");
    return ini;
}

// A one-look picture button that draws its text, placed from the page's top-left corner.
std::string TextButton(const std::string& section, int x, int y) {
    return "[" + section + "]\nResource=ColorDefaultButton.bmp\nStatCnt=1\nx=" + std::to_string(x) +
           "\ny=" + std::to_string(y) + "\nWidth=80\nHeight=22\nHasText=1\nHasLanguage=0\nAlign=LT\n" +
           kFramedEnds + "\n";
}

// The beauty page: a check box and default button over each group of sliders, a label at each slider's ends,
// separators between the groups and the photo buttons at the foot.
std::string BeautyPageIni() {
    std::vector<Place> places = {{"STATIC_CHK_SMOOTH_FACE", 10, 11, 200, 13},
                                 {"STATIC_CHK_SLIM_FACE", 10, 123, 200, 13},
                                 {"STATIC_CHK_MAGNIFY_EYES", 10, 259, 220, 13},
                                 {"BITMAP_LOCK", 10, 112, 360, 1},
                                 {"BITMAP_LOCK2", 10, 248, 360, 1},
                                 {"BITMAP_LOCK3", 10, 306, 360, 1}};
    const char* sliders[] = {"SLIDER_SMOOTH", "SLIDER_WHITENING", "SLIDER_SHARPEN", "SLIDER_CHEEKBONES",
                             "SLIDER_CHEEK",  "SLIDER_CHIN",      "SLIDER_BODY",    "SLIDER_MAGNIFY_EYES"};
    const int rows[] = {34, 60, 86, 146, 172, 198, 224, 282};
    std::vector<std::string> names;
    for (int i = 0; i < 16; ++i) names.push_back("STATIC_HORIZONTAL" + std::to_string(i + 2));
    for (int i = 0; i < 8; ++i) {
        places.push_back({sliders[i], 78, rows[i] + 2, 200, 12});
        places.push_back({names[2 * i].c_str(), 24, rows[i], 52, 16});
        places.push_back({names[2 * i + 1].c_str(), 284, rows[i], 86, 16});
    }
    return "; The beauty page: three groups of sliders with their check boxes and the photo buttons.\n\n" +
           PageBackgroundSection() + Sections(places) + TextButton("BT_SMOOTH_FACE_DEFAULT", 290, 6) +
           TextButton("BT_SLIM_FACE_DEFAULT", 290, 118) + TextButton("BT_MAGNIFY_EYES_DEFAULT", 290, 254) +
           TextButton("BT_CHECKPHOTO", 10, 316) + TextButton("BT_TAKEPHOTO", 100, 316) +
           TextButton("BT_OPENDIR", 190, 316);
}

// The double-image page: the note, the mask list, the settings rows and the two links at the foot.
std::string DoubleImagePageIni() {
    const std::vector<Place> places = {
        {"STATIC_TIP2", 10, 6, 360, 16},     {"BMP_SELECTCHANNEL_TIP", 10, 26, 200, 16},
        {"LV_MASKLIST", 10, 46, 360, 148},   {"BMP_SETTING_TIP", 10, 204, 110, 16},
        {"STATIC_TIP4", 10, 234, 70, 16},    {"DD_MODE", 84, 230, 140, 24},
        {"STATIC_TIP5", 10, 262, 70, 16},    {"SLIDER_1", 84, 264, 280, 12},
        {"STATIC_TIP6", 10, 286, 70, 16},    {"SLIDER_2", 84, 288, 280, 12},
        {"STATIC_TIP7", 10, 310, 70, 16},    {"SLIDER_3", 84, 312, 280, 12},
        {"STATIC_TIP8", 10, 334, 70, 16},    {"SLIDER_4", 84, 336, 280, 12},
        {"STATIC_TIPMUTE", 10, 360, 70, 16}, {"RADIO_VOLUME1", 84, 360, 60, 13},
        {"RADIO_VOLUME2", 150, 360, 60, 13}, {"STATIC_TIPVOLUME", 10, 384, 70, 16},
        {"SLIDER_VOLUME", 84, 386, 280, 12}, {"STATIC_TIP1", 10, 410, 70, 16},
        {"STATIC_TIP3", 90, 410, 70, 16}};
    return "; The double-image page: masks, motion and size, the background video's sound.\n\n" +
           PageBackgroundSection() + Sections(places) + TextButton("BT_ADDBKFILE", 200, 200) +
           TextButton("BT_DEFAULT", 286, 200);
}

// The multi-channel page: the background choice and its notes above the settings rows. STATIC_TIP10 places a
// label the page does not have; the page skips it.
std::string MultiChannelPageIni() {
    const std::vector<Place> places = {
        {"BMP_SELECTBK_TIP", 10, 8, 200, 16}, {"STATIC_TIP3", 10, 30, 270, 16},
        {"STATIC_TIP1", 10, 52, 360, 16},     {"BMP_SETTING_TIP", 10, 84, 200, 16},
        {"STATIC_TIP5", 10, 112, 70, 16},     {"DD_NUMBER", 84, 108, 140, 24},
        {"STATIC_TIP8", 10, 140, 70, 16},     {"SLIDER_3", 84, 142, 280, 12},
        {"STATIC_TIP9", 10, 164, 70, 16},     {"SLIDER_4", 84, 166, 280, 12},
        {"STATIC_TIP6", 10, 188, 70, 16},     {"SLIDER_1", 84, 190, 280, 12},
        {"STATIC_TIP7", 10, 212, 70, 16},     {"SLIDER_2", 84, 214, 280, 12},
        {"STATIC_TIP2", 10, 240, 70, 16},     {"STATIC_TIP4", 90, 240, 70, 16},
        {"STATIC_TIP10", 10, 264, 200, 16}};
    return "; The multi-channel page: background, people and the four sliders.\n\n" +
           PageBackgroundSection() + Sections(places) + TextButton("BT_ADDBKFILE", 290, 28) +
           TextButton("BT_DEFAULT", 290, 80);
}

// The picture filter dialog: the presets down the left, the custom values in rows on the right, each row a
// label, a slider, an edit box and its spin; [MainWndPosition] sizes the window.
std::string FilterDialogIni() {
    using namespace measure;
    std::vector<Place> places;
    const char* radios[] = {"RADIO_NONE",         "RADIO_CLASSLOMO",  "RADIO_SUNSHINE", "RADIO_LIGHTING",
                            "RADIO_SOFTLIGHTING", "RADIO_GLASSWATER", "RADIO_MEMORIES", "RADIO_FLEETINGTIME",
                            "RADIO_GOTHICSTYLE",  "RADIO_OLDPHOTO",   "RADIO_REVERNEGA"};
    for (int i = 0; i < 11; ++i) places.push_back({radios[i], 16, 46 + 24 * i, 110, 13});
    places.push_back({"CHECK_SET", 16, 46 + 24 * 11 + 8, 110, 13});
    const int top = kCaption + 8;
    places.insert(places.end(), {{"STAITC_IMGMIX", 140, top, 80, 16},
                                 {"STAITC_MIXD", 150, top + 26, 60, 16},
                                 {"CMB_COMMIX", 212, top + 22, 110, 24},
                                 {"STAITC_MASK", 332, top + 26, 40, 16},
                                 {"CMB_IMAGE_MASK", 374, top + 22, 130, 24},
                                 {"STAITC_COLORMIX", 140, top + 80, 80, 16},
                                 {"STAITC_COLORBALANCE", 140, top + 156, 80, 16},
                                 {"STAITC_IMGBRIGHTNESS", 140, top + 256, 90, 16},
                                 {"STAITC_TURN", 140, top + 332, 60, 16},
                                 {"BT_HOR_FLIP", 212, top + 328, 80, 22},
                                 {"BT_VER_FLIP", 298, top + 328, 80, 22},
                                 {"BT_HORVER_FLIP", 384, top + 328, 96, 22},
                                 {"STAITC_SMOOTH", 140, top + 386, 60, 16},
                                 {"BT_BUTEXIT", 424, top + 470, 80, 24}});
    struct Row {
        const char* label;
        const char* label2;
        const char* slider;
        const char* edit;
        const char* spin;
        int y;
    };
    const Row rows[] = {
        {"STAITC_TRANS", nullptr, "SLIDER_TRANS", "EDIT_ALPHA", "SPIN_ALPHA", 54},
        {"STAITC_HUE", nullptr, "SLIDER_HUE", "EDIT_HUE", "SPIN_HUE", 104},
        {"STAITC_SATU", nullptr, "SLIDER_SATU", "EDIT_SATU", "SPIN_SATU", 128},
        {"STAITC_CYAN", "STAITC_RED", "SLIDER_RED_BALANCE", "EDIT_RED_BALAN", "SPIN_RED_BALANCE", 180},
        {"STAITC_PURPLE", "STAITC_GREEN", "SLIDER_GREEN_BALANCE", "EDIT_GREEN_BALAN", "SPIN_GREEN_BALANCE",
         204},
        {"STAITC_YELLOW", "STAITC_BLUE", "SLIDER_BLUE_BALANCE", "EDIT_BLUE_BALAN", "SPIN_BLUE_BALANCE", 228},
        {"STAITC_BRIGHTNESS", nullptr, "SLIDER_BRIGHTNESS", "EDIT_BRIGHTNESS", "SPIN_BRIGHTNESS", 280},
        {"STAITC_CONTRAST", nullptr, "SLIDER_CONTRAST", "EDIT_CONTRAST", "SPIN_CONTRAST", 304},
        {"STAITC_ANGLE", nullptr, "SLIDER_ANGLE", "EDIT_ANGLE", "SPIN_ANGLE", 358},
        {"STAITC_SMOOTHNESS", nullptr, "SLIDER_SMOOTH", "EDIT_SMOOTH", "SPIN_SMOOTH", 410},
        {"STAITC_CLARITY", nullptr, "SLIDER_SHARPEN", "EDIT_SHARPEN", "SPIN_SHARPEN", 434}};
    for (const Row& row : rows) {
        const int y = top + row.y;
        if (row.label2 != nullptr) {
            places.push_back({row.label, 150, y, 40, 16});
            places.push_back({row.slider, 194, y + 2, 180, 12});
            places.push_back({row.label2, 378, y, 38, 16});
        } else {
            places.push_back({row.label, 150, y, 60, 16});
            places.push_back({row.slider, 212, y + 2, 204, 12});
        }
        places.push_back({row.edit, 420, y - 2, 46, 20});
        places.push_back({row.spin, 466, y - 2, 16, 20});
    }
    return "; The picture filter dialog: presets, blend and mask, colour, brightness, rotation and "
           "smoothing.\n\n" +
           BackgroundSection() + "[MainWndPosition]\nWidth=520\nHeight=" + std::to_string(top + 504) +
           "\n\n" + Sections(places);
}

void Write(Writer& out) {
    out.Text("RightDlgRes/CosmetologyDlgSkin.ini", BeautyPageIni());
    out.Text("RightDlgRes/DoubleImageDlgSkin.ini", DoubleImagePageIni());
    out.Text("RightDlgRes/MutliChannelDlgSkin.ini", MultiChannelPageIni());
    out.Text("GeneralRes/FilterDigSkin.ini", FilterDialogIni());
}

}  // namespace beautypages

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: SkinBuilder <skin folder>\n");
        return 2;
    }
    Writer out(argv[1]);
    const std::string general = "GeneralRes/";
    out.Picture(general + "FrameTop.bmp", FrameBand());
    out.Picture(general + "FrameBottom.bmp", FrameBand());
    out.Picture(general + "FrameLeft.bmp", FrameEdge());
    out.Picture(general + "FrameRight.bmp", FrameEdge());
    out.Picture(general + "FrameTopMask.bmp", HorizontalMask(true));
    out.Picture(general + "FrameBottomMask.bmp", HorizontalMask(false));
    out.Picture(general + "FrameLeftMask.bmp", VerticalMask(true));
    out.Picture(general + "FrameRightMask.bmp", VerticalMask(false));
    out.Picture(general + "CaptionBand.bmp", CaptionBand());
    out.Picture(general + "BottomBand.bmp", BottomBand());
    out.Picture(general + "EdgeLeft.bmp", SideEdge(true));
    out.Picture(general + "EdgeRight.bmp", SideEdge(false));
    out.Picture(general + "Background.bmp", Background());
    out.Picture(general + "PushButton.bmp", PushButtonStrip());
    out.Picture(general + "CaptionMinimize.bmp", CaptionButtonStrip({MinimizeGlyph}, false));
    out.Picture(general + "CaptionMaxRestore.bmp", CaptionButtonStrip({MaximizeGlyph, RestoreGlyph}, false));
    out.Picture(general + "CaptionClose.bmp", CaptionButtonStrip({CloseGlyph}, true));
    out.Picture(general + "CheckButton.bmp", CheckButtonStrip());
    out.Picture(general + "RadioButton.bmp", RadioButtonStrip());
    out.Picture(general + "SliderTrack.bmp", SliderTrack(false, false));
    out.Picture(general + "SliderFill.bmp", SliderTrack(false, true));
    out.Picture(general + "SliderTrackVert.bmp", SliderTrack(true, false));
    out.Picture(general + "SliderFillVert.bmp", SliderTrack(true, true));
    out.Picture(general + "SliderThumb.bmp", SliderThumb(false));
    out.Picture(general + "SliderThumbDown.bmp", SliderThumb(true));
    out.Picture(general + "ProgressEmpty.bmp", ProgressBar(false));
    out.Picture(general + "ProgressFull.bmp", ProgressBar(true));
    out.Picture(general + "ComboButton.bmp", ComboButtonStrip());
    out.Picture(general + "ListScrollBar.bmp", ListScrollGrid());
    out.Picture(general + "HScrollLeft.bmp", HScrollArrow(false));
    out.Picture(general + "HScrollRight.bmp", HScrollArrow(true));
    out.Picture(general + "HScrollThumb.bmp", HScrollThumb());
    out.Picture(general + "HScrollBack.bmp", HScrollBack());
    out.Picture(general + "HeaderCtrl.bmp", HeaderPicture());
    out.Picture(general + "ListProgressEmpty.bmp", ListProgressBar(false));
    out.Picture(general + "ListProgressFull.bmp", ListProgressBar(true));
    out.Picture(general + "SandGlass.bmp", SandGlassStrip());
    out.Text(general + "skin.ini", SkinIni());
    out.Text(general + "GeneralDlgSkin.ini", GeneralDlgIni());
    out.Text(general + "skinMixerDialog.ini", SkinIni());
    WriteMixerDialog(out);
    out.Text(general + "MiniPageSkin.ini", MiniPageIni());
    out.Picture(general + "more.bmp", MoreThumb());
    out.Picture(general + "DefultURLThumb.bmp", UrlThumb());
    out.Picture(general + "DefultLocalThumb.bmp", LocalThumb());
    out.Picture(general + "DefultNOSHOWThumb.bmp", HiddenThumb());
    out.Picture(general + "Deling.bmp", MissingThumb());
    out.Picture("RightDlgRes/PageBackground.bmp", Canvas(16, 16, kPageSurface));
    out.Text("RightDlgRes/GeneralEffectDlgSkin.ini", GeneralEffectPageIni());
    out.Text("RightDlgRes/MaskEffectDlgSkin.ini", MaskEffectPageIni());
    out.Text("RightDlgRes/SetColorDlgSkin.ini", SetColorPageIni());
    out.Text("RightDlgRes/TextEffectDlgSkin.ini", TextEffectPageIni());
    out.Text("RightDlgRes/XRAYDlgSkin.ini", XRayPageIni());
    out.Text("RightDlgRes/DigImageDlgSkin.ini", DigImagePageIni());
    out.Text(general + "DigImageCaptureDlgSkin.ini", DigImageCaptureIni());
    out.Picture(general + "moreXRay.bmp", MoreThumb());
    out.Picture(general + "Downloadfial.bmp", MissingThumb());
    // The mode buttons' second state (the mode is on) carries a bar under the caption.
    const Glyph modeOn = [](Canvas& c, int x, int y, Rgb ink) { c.Fill(x + 6, y + 18, 68, 2, ink); };
    out.Picture("RightDlgRes/XRayModeButton.bmp", PageButtonStrip(80, 22, {NoGlyph, modeOn}));
    out.Picture(general + "CaptureButton.bmp", PageButtonStrip(88, 22, {NoGlyph}));
    // The scene panel, its clip-volume slider and pictures.
    out.Text("MainDlgRes/SceneEffectDlgSkin.ini", SceneEffectDlgIni(BackgroundSection()));
    out.Text("MainDlgRes/SoundSliderSkin.ini", BandSliderIni("clip volume"));
    out.Picture("MainDlgRes/BandSliderTrack.bmp", BandSliderTrack(false, true));
    out.Picture("MainDlgRes/BandSliderFill.bmp", BandSliderTrack(true, true));
    out.Picture("MainDlgRes/BandSliderThumb.bmp", BandSliderThumb(false, true));
    out.Picture("MainDlgRes/BandSliderThumbDown.bmp", BandSliderThumb(true, true));
    out.Picture("MainDlgRes/SceneTab.bmp", PageButtonStrip(60, 22, {NoGlyph}));
    out.Picture("MainDlgRes/SceneTabWide.bmp", PageButtonStrip(80, 22, {NoGlyph}));
    out.Picture("MainDlgRes/SceneVolume.bmp", SpeakerIcon());
    out.Picture("MainDlgRes/SceneLine.bmp", SectionLine(440));
    out.Picture("MainDlgRes/moresound.bmp", MoreSoundPad());
    out.Picture("RightDlgRes/ColorDefaultButton.bmp", PageButtonStrip(80, 22, {NoGlyph}));
    out.Picture(general + "PlayButton.bmp", PlayButtonStrip());
    out.Picture(general + "Microphone.bmp", MicrophonePicture());
    out.Text(general + "SoftWaveMixTestDlgSkin.ini", SoftWaveMixTestIni());
    out.Text(general + "MictipDlg.txt", MicTipIni());
    WriteSettingsDialog(out);
    out.Picture("Images/IconExclamation.bmp", ExclamationIcon());
    out.Picture("Images/IconQuestion.bmp", QuestionIcon());
    out.Picture("Images/IconInformation.bmp", InformationIcon());
    WriteRecordingDialogs(out);
    // The main window's folder holds its own frame skin, so that its look can differ from the dialogs'.
    const std::string mainDlg = "MainDlgRes/";
    out.Picture(mainDlg + "FrameTop.bmp", FrameBand());
    out.Picture(mainDlg + "FrameBottom.bmp", FrameBand());
    out.Picture(mainDlg + "FrameLeft.bmp", FrameEdge());
    out.Picture(mainDlg + "FrameRight.bmp", FrameEdge());
    out.Picture(mainDlg + "FrameTopMask.bmp", HorizontalMask(true));
    out.Picture(mainDlg + "FrameBottomMask.bmp", HorizontalMask(false));
    out.Picture(mainDlg + "FrameLeftMask.bmp", VerticalMask(true));
    out.Picture(mainDlg + "FrameRightMask.bmp", VerticalMask(false));
    out.Picture(mainDlg + "CaptionBand.bmp", CaptionBand());
    out.Picture(mainDlg + "BottomBand.bmp", BottomBand());
    out.Picture(mainDlg + "EdgeLeft.bmp", SideEdge(true));
    out.Picture(mainDlg + "EdgeRight.bmp", SideEdge(false));
    out.Picture(mainDlg + "Background.bmp", Background());
    out.Picture(mainDlg + "PushButton.bmp", PushButtonStrip());
    out.Picture(mainDlg + "CaptionMinimize.bmp", CaptionButtonStrip({MinimizeGlyph}, false));
    out.Picture(mainDlg + "CaptionMaxRestore.bmp", CaptionButtonStrip({MaximizeGlyph, RestoreGlyph}, false));
    out.Picture(mainDlg + "CaptionClose.bmp", CaptionButtonStrip({CloseGlyph}, true));
    out.Picture(mainDlg + "MenuButton.bmp", CaptionButtonStrip({MenuGlyph}, false));
    out.Picture(mainDlg + "SignShowButton.bmp", CaptionButtonStrip({SignGlyph}, false));
    out.Picture(mainDlg + "Login1.bmp", LoginPicture(false));
    out.Picture(mainDlg + "Login2.bmp", LoginPicture(true));
    out.Text(mainDlg + "skin.ini", SkinIni());
    out.Text(mainDlg + "MainDlgSkin.ini", MainDlgIni());
    WriteSelfCheckDialog(out);
    WriteLoginDialogs(out);
    WriteRenderPanel(out);
    WriteMediaBarSkin(out);
    rightside::Write(out);
    WriteLyricSearchSkin(out);
    beautypages::Write(out);
    WriteDeskLyricsSkin(out);
    webdialogs::Write(out);
    songlibrary::Write(out);
    // The guide's pages carry words: the vector drawing layer sets their text.
    ULONG_PTR gdiplus = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);
    const bool guideWritten = WriteGuide(out, argv[1]);
    Gdiplus::GdiplusShutdown(gdiplus);
    return out.ok() && guideWritten ? 0 : 1;
}
