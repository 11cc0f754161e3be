// Draws the program's default skin and writes it into a skin folder: the ini files the skinned toolkit reads
// and every picture they name (the frame pieces and their outline masks, the client background bands, the
// push-button strip with its five looks, the caption buttons, the message-box icons on the magenta key). All
// pictures come from one palette and one set of measures, so the look stays coherent when a measure changes.
// Run by the build:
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
    bool Save(const std::filesystem::path& path) const {
        const image::ImageView view{m_pixels.data(), m_w, m_h, 3, static_cast<std::size_t>(m_w) * 3, false};
        return image::SaveBmp(path.string(), view, 24).ok();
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

// ---- the main window (MainDlgRes): its own copy of the frame, the menu and sign-show buttons, the login
// label's two backgrounds and the places of its parts ----

namespace mainwindow {
constexpr int kWidth = 504;  // the window, frame included
constexpr int kHeight = 474;
constexpr int kPreviewLeft = 8;
constexpr int kPreviewTop = 62;
constexpr int kPreviewWidth = 480;
constexpr int kPreviewHeight = 360;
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
           BackgroundSection() + CaptionButtonSection("BTN_CLOSE", "CaptionClose.bmp", 1, 0);
}

}  // namespace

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
    out.Text(general + "MiniPageSkin.ini", MiniPageIni());
    out.Picture("Images/IconExclamation.bmp", ExclamationIcon());
    out.Picture("Images/IconQuestion.bmp", QuestionIcon());
    out.Picture("Images/IconInformation.bmp", InformationIcon());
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
    return out.ok() ? 0 : 1;
}
