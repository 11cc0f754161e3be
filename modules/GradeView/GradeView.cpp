#include "modules/GradeView/GradeView.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <span>
#include <utility>

#include "modules/GradeView/PictureLayer.h"
#include "modules/GradeView/RoundShapes.h"
#include "modules/GradeView/ShapeSprites.h"
#include "modules/common/ExportCheck.h"
#include "modules/common/ModuleExport.h"
#include "platform/gdiplus/Gdiplus.h"

using namespace Gdiplus;

namespace gradeview {

namespace {

// Texts longer than this are cut: no lyric line comes near it, and it bounds the work of a bad pointer's
// text.
constexpr std::size_t kMaxTextUnits = 1024;
// Ink may spill this far past the outlined path's bounds (anti-aliasing); the copied box allows for it.
constexpr int kBoxMargin = 2;
constexpr REAL kOutlineWidth = 3.0f;
// A word of the pitch data holds at most this many units; the file's reader refuses longer ones.
constexpr std::size_t kMaxWordUnits = 64;
// A finished row's score shows this long after the record that closed it, fading out over the last part.
constexpr std::int64_t kScoreShowMs = 1250;
constexpr std::int64_t kScoreFadeMs = 500;
// The game view spans this much song time across its strip, with the fixed line at this share of it.
constexpr double kGameSpanMs = 4000;
constexpr double kGameLineShare = 0.25;
// The voice counts as on the note within a semitone either way, as the scoring counts it.
constexpr float kOnPitch = 1.0f;
// Records come every 40 ms: a stretch sung on pitch grows over a gap up to this long, and a new one starts
// one record's time back.
constexpr std::int64_t kStretchGapMs = 100;
constexpr std::int64_t kRecordMs = 40;
// Sung stretches older than this (and not in the current row) are forgotten.
constexpr std::int64_t kStretchKeepMs = 1500;
constexpr std::size_t kMaxStretches = 4096;

std::wstring FromUtf16(const char16_t* text, std::size_t maxUnits = kMaxTextUnits) {
    std::wstring out;
    if (!text) return out;
    for (std::size_t i = 0; i < maxUnits && text[i]; ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < maxUnits && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        out.push_back(static_cast<wchar_t>(c));
    }
    return out;
}

std::wstring RoleLabel(int part) {
    switch (part) {
        case 1:
            return L"男：";
        case 2:
            return L"女：";
        case 3:
            return L"合：";
        default:
            return {};
    }
}

bool SameSize(const GradeImage* a, const GradeImage* b) {
    return a->width == b->width && a->height == b->height;
}

// Copies the source into the target; both were checked.
void CopySource(const GradeImage* source, GradeImage* target) {
    if (source->pixels != target->pixels)
        std::memmove(target->pixels, source->pixels, static_cast<std::size_t>(target->byteSize));
}

// One text row, laid out in top-down picture coordinates: its outline path and where the ink lies.
struct TextRow {
    GraphicsPath path;
    RectF ink;  // the glyphs' bounds
};

class LyricPainter {
public:
    LyricPainter(const Style& style, GradeImage* target)
        : m_style(style), m_target(target), m_fontStyle(style.bold ? FontStyleBold : FontStyleRegular) {}

    // Row heights and positions: the lower row ends style.top pixels above the bottom, the upper one sits on
    // it.
    REAL RowHeight() const { return RowHeight(static_cast<REAL>(m_style.size)); }
    static REAL RowHeight(REAL size) { return std::round(size * 1.4f); }
    REAL LowerTop() const { return static_cast<REAL>(m_target->height - m_style.top) - RowHeight(); }
    REAL UpperTop() const { return LowerTop() - RowHeight(); }
    REAL Size() const { return static_cast<REAL>(m_style.size); }

    // The text's outline in the style's face, its line's top at rowTop; size 0 takes the style's size.
    std::unique_ptr<TextRow> Layout(const std::wstring& text, REAL rowTop, REAL size = 0) const {
        auto row = std::make_unique<TextRow>();
        // The face is looked up on the first layout only: a call drawn from kept layers lays out nothing.
        if (!m_family) m_family = std::make_unique<FontFamily>(m_style.face.c_str());
        const FontFamily* family = m_family->IsAvailable() ? m_family.get() : FontFamily::GenericSansSerif();
        StringFormat format(*StringFormat::GenericTypographic());
        format.SetFormatFlags(format.GetFormatFlags() | StringFormatFlagsMeasureTrailingSpaces);
        row->path.AddString(text.c_str(), static_cast<INT>(text.size()), family, m_fontStyle,
                            size > 0 ? size : Size(), PointF(0, rowTop), &format);
        row->path.GetBounds(&row->ink);
        return row;
    }

    // The same, made smaller where it would be wider than maxWidth, and then centred in its row's height.
    std::unique_ptr<TextRow> Fitted(const std::wstring& text, REAL rowTop, REAL size, REAL maxWidth) const {
        if (size <= 0) size = Size();
        auto row = Layout(text, rowTop, size);
        if (row->ink.Width <= maxWidth || maxWidth <= 0) return row;
        const REAL smaller = std::max(6.0f, std::floor(size * maxWidth / row->ink.Width));
        return Layout(text, rowTop + std::round((RowHeight(size) - RowHeight(smaller)) / 2), smaller);
    }

    // Moves a row sideways so that its ink starts at x.
    static void MoveTo(TextRow& row, REAL x) {
        Matrix shift;
        shift.Translate(x - row.ink.X, 0);
        row.path.Transform(&shift);
        row.ink.X = x;
    }

    // The row in the sung colours left of ink.X + progress x ink.Width and in the text colours right of it,
    // inside a picture being painted; box is InkBox(row) or a box around it.
    void DrawIn(Graphics& g, const TextRow& row, double progress, const Rect& box) const {
        if (row.ink.Width <= 0 || row.ink.Height <= 0) return;
        // The split falls on a pixel edge, since clipping is pixel-exact; a whole line sung (or not yet sung)
        // takes the box's edge, so no edge pixel of the other colour is left.
        const REAL splitAt = std::round(row.ink.X + static_cast<REAL>(progress) * row.ink.Width);
        const RectF all(static_cast<REAL>(box.X), static_cast<REAL>(box.Y), static_cast<REAL>(box.Width),
                        static_cast<REAL>(box.Height));
        const REAL split = progress >= 1 ? all.X + all.Width : (progress <= 0 ? all.X : splitAt);
        if (split > all.X) {
            g.SetClip(RectF(all.X, all.Y, split - all.X, all.Height));
            Fill(g, row.path, m_style.sungColor, m_style.sungBorderColor);
        }
        if (split < all.X + all.Width) {
            g.SetClip(RectF(split, all.Y, all.X + all.Width - split, all.Height));
            Fill(g, row.path, m_style.textColor, m_style.borderColor);
        }
        g.ResetClip();
    }

    // The pixels a row's ink and outline may touch.
    static Rect InkBox(const TextRow& row) {
        const int pad = static_cast<int>(std::ceil(kOutlineWidth)) + kBoxMargin;
        return Rect(static_cast<int>(std::floor(row.ink.X)) - pad,
                    static_cast<int>(std::floor(row.ink.Y)) - pad,
                    static_cast<int>(std::ceil(row.ink.Width)) + 2 * pad + 1,
                    static_cast<int>(std::ceil(row.ink.Height)) + 2 * pad + 1);
    }

    static void Fill(Graphics& g, const GraphicsPath& path, std::uint32_t fill, std::uint32_t border,
                     REAL borderWidth = kOutlineWidth) {
        FillOutlined(g, path, fill, border, borderWidth);
    }

    int Width() const { return m_target->width; }

private:
    const Style& m_style;
    GradeImage* m_target;
    mutable std::unique_ptr<FontFamily> m_family;
    INT m_fontStyle;
};

// A lyric row drawn once in the sung colours and once in the text colours, each when first needed; a draw
// takes the sung layer left of the split and the text layer right of it, so a moving split draws nothing.
struct RowLayers {
    std::wstring key;
    std::unique_ptr<TextRow> row;
    Layer sung;
    Layer text;
    bool sungDrawn = false;
    bool textDrawn = false;
    std::uint64_t used = 0;
};

// A whole drawing kept under the key of what it shows.
struct SceneLayer {
    std::wstring key;
    bool drawn = false;
    Layer layer;

    bool Holds(const std::wstring& shown) const { return drawn && key == shown; }

    // Draws the layer again for what it shows now.
    template <typename Draw>
    void Redraw(const std::wstring& shown, const Rect& box, int width, int height, Draw&& draw) {
        drawn = false;
        PaintLayer(layer, box, width, height, std::forward<Draw>(draw));
        key = shown;
        drawn = true;
    }
};

// Blends a kept row with progress sung, split where LyricPainter::DrawIn splits it.
void BlendRow(const Style& style, RowLayers& kept, GradeImage* target, double progress) {
    const TextRow& row = *kept.row;
    if (row.ink.Width <= 0 || row.ink.Height <= 0) return;
    const Rect box = LyricPainter::InkBox(row);
    const int left = box.X;
    const int right = box.X + box.Width;
    const int split =
        progress >= 1 ? right
        : progress <= 0
            ? left
            : static_cast<int>(std::round(row.ink.X + static_cast<REAL>(progress) * row.ink.Width));
    if (split > left) {
        if (!kept.sungDrawn)
            PaintLayer(kept.sung, box, target->width, target->height, [&](Graphics& g) {
                LyricPainter::Fill(g, row.path, style.sungColor, style.sungBorderColor);
            });
        kept.sungDrawn = true;
        BlendLayer(kept.sung, target, left, split);
    }
    if (split < right) {
        if (!kept.textDrawn)
            PaintLayer(kept.text, box, target->width, target->height, [&](Graphics& g) {
                LyricPainter::Fill(g, row.path, style.textColor, style.borderColor);
            });
        kept.textDrawn = true;
        BlendLayer(kept.text, target, split, right);
    }
}

// The kept rows are looked up by a key naming the text and its place in the frame.
std::wstring RowKey(const wchar_t* place, const std::wstring& text) {
    return std::wstring(place) + L"|" + text;
}

// The upper row at the left edge or the lower row at the right edge, as the two-row lyrics place them.
template <typename KeptLayers>
RowLayers& EdgeRow(KeptLayers& layers, const LyricPainter& painter, const std::wstring& text, bool above) {
    return layers.Row(RowKey(above ? L"upper" : L"lower", text), [&] {
        const REAL width = static_cast<REAL>(painter.Width());
        const REAL edge = std::round(width / 20);
        // A line wider than the frame between its margins is made smaller, so none is cut at an edge.
        auto row = painter.Fitted(text, above ? painter.UpperTop() : painter.LowerTop(), 0, width - 2 * edge);
        LyricPainter::MoveTo(*row, above ? edge : std::round(width - edge - row->ink.Width));
        return row;
    });
}

double ClampProgress(double progress) {
    if (!(progress > 0)) return 0;  // NaN too
    return std::min(progress, 1.0);
}

// A line with its role label before it, as one row.
std::wstring Labelled(const std::wstring& label, const char16_t* text) {
    return label + FromUtf16(text);
}

// The colour with its alpha scaled by share (0..1).
ARGB Faded(std::uint32_t color, double share) {
    const auto alpha = static_cast<std::uint32_t>(std::lround((color >> 24) * std::clamp(share, 0.0, 1.0)));
    return static_cast<ARGB>((color & 0x00FFFFFFu) | (alpha << 24));
}

Rect Union(const Rect& a, const Rect& b) {
    if (a.Width <= 0 || a.Height <= 0) return b;
    if (b.Width <= 0 || b.Height <= 0) return a;
    const int left = std::min(a.X, b.X);
    const int top = std::min(a.Y, b.Y);
    const int right = std::max(a.X + a.Width, b.X + b.Width);
    const int bottom = std::max(a.Y + a.Height, b.Y + b.Height);
    return Rect(left, top, right - left, bottom - top);
}

Rect Enclosing(const RectF& r, int pad) {
    const int left = static_cast<int>(std::floor(r.X)) - pad;
    const int top = static_cast<int>(std::floor(r.Y)) - pad;
    return Rect(left, top, static_cast<int>(std::ceil(r.X + r.Width)) + pad + 1 - left,
                static_cast<int>(std::ceil(r.Y + r.Height)) + pad + 1 - top);
}

// The pixels of a rectangle whose edges lie on pixel edges, as the score view's clips do.
Rect PixelRect(const RectF& r) {
    const auto left = static_cast<int>(std::lround(r.X));
    const auto top = static_cast<int>(std::lround(r.Y));
    return Rect(left, top, static_cast<int>(std::lround(r.X + r.Width)) - left,
                static_cast<int>(std::lround(r.Y + r.Height)) - top);
}

bool ValidRow(const SongGradeData* data, int row) {
    return data && data->rows && row >= 0 && row < data->rowCount;
}

std::span<const GradeNote> Notes(const GradeRow& row) {
    if (!row.notes || row.noteCount <= 0) return {};
    return {row.notes, static_cast<std::size_t>(row.noteCount)};
}

// The note of the row sounding at time, if any.
const GradeNote* NoteAt(const GradeRow& row, std::int64_t time) {
    for (const GradeNote& note : Notes(row))
        if (time >= note.start && time < note.end) return &note;
    return nullptr;
}

// The row's words run together, as the row text.
std::wstring RowText(const GradeRow& row) {
    std::wstring text;
    if (!row.words || row.wordCount <= 0) return text;
    for (int i = 0; i < row.wordCount && text.size() < kMaxTextUnits; ++i)
        text += FromUtf16(row.words[i].text, kMaxWordUnits);
    return text;
}

// The sung share of the row text at time: every word counts by its length, in proportion to its own time.
double RowProgress(const GradeRow& row, std::int64_t time) {
    if (!row.words || row.wordCount <= 0) return 0;
    double total = 0;
    double sung = 0;
    for (int i = 0; i < row.wordCount; ++i) {
        const GradeWord& word = row.words[i];
        const double weight = std::clamp<double>(word.length, 1, static_cast<double>(kMaxWordUnits));
        total += weight;
        if (time >= static_cast<std::int64_t>(word.end))
            sung += weight;
        else if (time > static_cast<std::int64_t>(word.start) && word.end > word.start)
            sung += weight * static_cast<double>(time - word.start) / (word.end - word.start);
    }
    return total > 0 ? sung / total : 0;
}

// Maps pitches to heights inside the note strip: a bar's top for its pitch, the higher pitch the higher bar.
struct PitchScale {
    float low = 0;
    float high = 0;
    REAL top = 0;
    REAL span = 0;  // the strip's height less a bar's

    REAL BarTop(float pitch) const {
        const float p = std::clamp(pitch, low, high);
        return top + static_cast<REAL>((high - p) / (high - low)) * span;
    }
};

// The pitch range of some notes; a range too small to spread falls back to the given one, then to an
// octave around the notes.
std::pair<float, float> PitchRange(std::span<const GradeNote> notes, float fallbackLow, float fallbackHigh) {
    float low = 1e9f;
    float high = -1e9f;
    for (const GradeNote& note : notes)
        if (std::isfinite(note.pitch)) {
            low = std::min(low, note.pitch);
            high = std::max(high, note.pitch);
        }
    if (high - low >= 0.001f) return {low, high};
    if (std::isfinite(fallbackLow) && std::isfinite(fallbackHigh) && fallbackHigh - fallbackLow >= 0.001f)
        return {fallbackLow, fallbackHigh};
    const float mid = high >= low ? (low + high) / 2 : 60.0f;
    return {mid - 6, mid + 6};
}

// Where the score view's parts lie in a frame: the note strip above the lower lyric row, the row text in it.
struct ScoreLayout {
    RectF strip;
    REAL barHeight = 0;
    REAL textTop = 0;
};

ScoreLayout LayoutScoreView(const LyricPainter& painter, int width, int height) {
    ScoreLayout layout;
    layout.textTop = painter.LowerTop();
    const REAL w = std::round(static_cast<REAL>(width) * 0.76f);
    const REAL h = std::round(static_cast<REAL>(height) * 0.3f);
    layout.strip = RectF(std::round((static_cast<REAL>(width) - w) / 2),
                         std::round(layout.textTop - painter.RowHeight() * 0.4f - h), w, h);
    layout.barHeight = std::max(4.0f, std::round(h / 10));
    return layout;
}

}  // namespace

// What earlier calls drew, for one picture size, style and pitch data.
struct GradeView::Layers {
    // Enough for the rows of a few calls in turn (the lyric's two, the countdown, the score view's row).
    static constexpr std::size_t kKeptRows = 8;

    int width = 0;
    int height = 0;
    std::vector<RowLayers> rows;
    std::uint64_t uses = 0;
    SceneLayer songInfo;
    SceneLayer result;
    SceneLayer scorePanel;
    SceneLayer rowScore;
    ShapeSprites sprites;

    // The row kept under key; when none is, make() lays it out in place of the least recently used one.
    template <typename Make>
    RowLayers& Row(const std::wstring& key, Make&& make) {
        ++uses;
        for (RowLayers& kept : rows)
            if (kept.key == key) {
                kept.used = uses;
                return kept;
            }
        RowLayers* slot = nullptr;
        if (rows.size() < kKeptRows) {
            slot = &rows.emplace_back();
        } else {
            slot = &*std::min_element(rows.begin(), rows.end(),
                                      [](const RowLayers& a, const RowLayers& b) { return a.used < b.used; });
            *slot = RowLayers{};
        }
        slot->row = make();
        slot->key = key;
        slot->used = uses;
        return *slot;
    }
};

GradeView::GradeView() = default;
GradeView::~GradeView() = default;

GradeView::Layers& GradeView::LayersFor(const GradeImage* target) {
    if (!m_layers || m_layers->width != target->width || m_layers->height != target->height) {
        m_layers = std::make_unique<Layers>();
        m_layers->width = target->width;
        m_layers->height = target->height;
    }
    return *m_layers;
}

bool ValidImage(const GradeImage* image) {
    if (!image || !image->pixels || image->width <= 0 || image->height <= 0) return false;
    const std::int64_t bytes = static_cast<std::int64_t>(image->width) * image->height * 3;
    return bytes == image->byteSize;
}

int GradeView::Init() {
    return 0;
}

int GradeView::SetPitchData(const SongGradeData* data) {
    try {
        m_pitchData = data;
        m_layers.reset();
        m_sung.clear();
        m_lastTime = 0;
        m_shownScore = -1;
        m_rowCounted.assign(
            data && data->rows && data->rowCount > 0 ? static_cast<std::size_t>(data->rowCount) : 0, false);
        std::lock_guard<std::mutex> lock(m_scoreLock);
        m_rowScoreSum = 0;
        m_rowsDrawn = 0;
        return 0;
    } catch (...) {
        return -1;
    }
}

void GradeView::Track(const LineGradeRecord& record) {
    const std::int64_t now = record.time;
    // A position before the last one is a new start (a seek or the song again): what was sung goes.
    if (now < m_lastTime) m_sung.clear();
    m_lastTime = record.time;

    std::int64_t rowStart = now;
    if (ValidRow(m_pitchData, record.row)) {
        const GradeRow& row = m_pitchData->rows[record.row];
        rowStart = row.start;
        const GradeNote* note = NoteAt(row, now);
        if (note && std::isfinite(record.sungPitch) && record.sungPitch > 0 &&
            std::fabs(record.sungPitch - note->pitch) <= kOnPitch) {
            SungStretch* last = m_sung.empty() ? nullptr : &m_sung.back();
            if (last && last->pitch == note->pitch && now >= last->end && now - last->end <= kStretchGapMs &&
                last->start >= static_cast<std::uint32_t>(std::max(0, note->start))) {
                last->end = record.time;
            } else {
                const std::int64_t from = std::max<std::int64_t>(note->start, now - kRecordMs);
                m_sung.push_back(
                    {static_cast<std::uint32_t>(std::max<std::int64_t>(0, from)), record.time, note->pitch});
            }
        }
    }
    const std::int64_t cutoff = std::min(rowStart, now - kStretchKeepMs);
    std::erase_if(m_sung, [&](const SungStretch& s) { return static_cast<std::int64_t>(s.end) < cutoff; });
    if (m_sung.size() > kMaxStretches)
        m_sung.erase(m_sung.begin(),
                     m_sung.begin() + static_cast<std::ptrdiff_t>(m_sung.size() - kMaxStretches));

    if (record.scoredRow >= 0 && std::isfinite(record.rowScore) && record.rowScore > -1.0f) {
        const float score = std::clamp(record.rowScore, 0.0f, 100.0f);
        m_shownScore = static_cast<int>(std::lround(score));
        m_scoreTime = record.time;
        const auto scored = static_cast<std::size_t>(record.scoredRow);
        if (scored < m_rowCounted.size() && !m_rowCounted[scored]) {
            m_rowCounted[scored] = true;
            std::lock_guard<std::mutex> lock(m_scoreLock);
            m_rowScoreSum += score;
            ++m_rowsDrawn;
        }
    }
}

int GradeView::DrawScoreView(const LineGradeRecord* record, const GradeImage* source, GradeImage* target,
                             int type) {
    if (!record || !m_pitchData || (type != 0 && type != 1)) return -1;
    if (!ValidImage(source) || !ValidImage(target) || !SameSize(source, target)) return -1;
    try {
        CopySource(source, target);
        Track(*record);
        const SongGradeData& song = *m_pitchData;
        LyricPainter painter(m_style, target);
        const ScoreLayout layout = LayoutScoreView(painter, target->width, target->height);
        const RectF& strip = layout.strip;
        const REAL barH = layout.barHeight;
        const std::int64_t now = record->time;
        const bool rowValid = ValidRow(m_pitchData, record->row);
        const GradeRow* row = rowValid ? &song.rows[record->row] : nullptr;

        // The pitch scale: the row's own range for the row view, the song's for the scrolling one, so bars
        // keep their heights as they pass.
        std::pair<float, float> range;
        if (type == 0)
            range =
                PitchRange(row ? Notes(*row) : std::span<const GradeNote>{}, song.pitchMin, song.pitchMax);
        else
            range = PitchRange({}, song.pitchMin, song.pitchMax);
        const PitchScale scale{range.first, range.second, strip.Y, strip.Height - barH};

        // Song time to x: the row across the strip, or the time around now scrolling past the fixed line.
        double origin = 0;
        double perMs = 0;
        if (type == 0) {
            if (row && row->end > row->start) {
                origin = row->start;
                perMs = strip.Width / static_cast<double>(row->end - row->start);
            }
        } else {
            perMs = strip.Width / kGameSpanMs;
            origin = static_cast<double>(now) - kGameLineShare * kGameSpanMs;
        }
        auto xAt = [&](std::int64_t t) {
            return strip.X + static_cast<REAL>((static_cast<double>(t) - origin) * perMs);
        };

        // Bars: touching notes of one pitch make one bar.
        std::vector<RectF> bars;
        auto addNotes = [&](std::span<const GradeNote> notes) {
            for (std::size_t i = 0; i < notes.size(); ++i) {
                const GradeNote& first = notes[i];
                if (!std::isfinite(first.pitch)) continue;
                std::size_t j = i;
                while (j + 1 < notes.size() && notes[j + 1].start == notes[j].end &&
                       std::fabs(notes[j + 1].pitch - first.pitch) <= 0.001f)
                    ++j;
                const REAL x = xAt(first.start);
                bars.emplace_back(x, scale.BarTop(first.pitch), xAt(notes[j].end) - x - 2, barH);
                i = j;
            }
        };
        if (perMs > 0) {
            if (type == 0) {
                if (row) addNotes(Notes(*row));
            } else if (song.rows) {
                const double from = static_cast<double>(now) - kGameLineShare * kGameSpanMs;
                const double to = from + kGameSpanMs;
                for (int k = 0; k < song.rowCount; ++k) {
                    const GradeRow& r = song.rows[k];
                    if (static_cast<double>(r.end) >= from && static_cast<double>(r.start) <= to)
                        addNotes(Notes(r));
                }
            }
        }

        Layers& layers = LayersFor(target);
        const Style& style = m_style;
        const int width = target->width;
        const int height = target->height;
        const RectF panel(strip.X - barH, strip.Y - barH, strip.Width + 2 * barH, strip.Height + 2 * barH);
        // Notes are cut where the strip's time ends; the ball may stand out to the panel's edge.
        const RectF notesClip(strip.X, panel.Y, strip.Width, panel.Height);

        // The panel with what stands still on it: the game view's fixed line, the row view's notes. A dim
        // panel keeps the bars readable on a bright picture; the fixed line lies under the notes passing it.
        const std::wstring panelShown =
            type == 0 ? L"row|" + std::to_wstring(rowValid ? record->row : -1) : L"game";
        if (!layers.scorePanel.Holds(panelShown))
            layers.scorePanel.Redraw(
                panelShown, Enclosing(panel, kBoxMargin), width, height, [&](Graphics& g) {
                    SolidBrush dim(Color(0x50000000));
                    g.FillRectangle(&dim, panel);
                    if (type == 1) {
                        Pen line(Color(Faded(style.sungColor, 0.6)), 2.0f);
                        const REAL lineX = xAt(now);
                        g.DrawLine(&line, lineX, strip.Y, lineX, strip.Y + strip.Height);
                    } else {
                        g.SetClip(notesClip);
                        for (const RectF& bar : bars)
                            FillCapsule(g, bar, style.textColor, style.borderColor, 1.5f);
                        g.ResetClip();
                    }
                });
        BlendLayer(layers.scorePanel.layer, target);

        // What moves with the records is blended from pieces drawn once, over the panel: the game view's
        // notes, the stretches sung on pitch and the ball.
        const Rect notesCut = PixelRect(notesClip);
        if (type == 1)
            for (const RectF& bar : bars)
                layers.sprites.BlendCapsule(target, bar, {style.textColor, style.borderColor, 1.5f},
                                            notesCut);
        for (const SungStretch& s : m_sung) {
            const REAL x = xAt(s.start);
            const REAL w = xAt(s.end) - x;
            if (w < 1) continue;
            layers.sprites.BlendCapsule(target, RectF(x, scale.BarTop(s.pitch), w, barH),
                                        {style.sungColor, style.sungBorderColor, 1.0f}, notesCut);
        }
        REAL cursorX = -1;
        if (type == 1) {
            cursorX = xAt(now);
        } else if (row && perMs > 0 && now >= row->start && now <= row->end) {
            cursorX = xAt(now);
        }
        if (cursorX >= 0 && std::isfinite(record->sungPitch) && record->sungPitch > 0) {
            const REAL d = std::round(barH * 1.6f);
            const REAL cy = scale.BarTop(record->sungPitch) + barH / 2;
            layers.sprites.BlendDisc(target, RectF(cursorX - d / 2, cy - d / 2, d, d),
                                     {style.sungColor, style.sungBorderColor, 1.0f}, PixelRect(panel));
        }

        if (row) {
            const std::wstring rowText = RowText(*row);
            RowLayers& kept = layers.Row(RowKey(L"score", rowText), [&] {
                auto text = painter.Fitted(rowText, layout.textTop, 0, std::round(target->width * 0.9f));
                LyricPainter::MoveTo(*text,
                                     std::round((static_cast<REAL>(target->width) - text->ink.Width) / 2));
                return text;
            });
            BlendRow(style, kept, target, RowProgress(*row, now));
        }
        if (m_shownScore >= 0 && now >= m_scoreTime && now - m_scoreTime < kScoreShowMs) {
            const std::int64_t age = now - m_scoreTime;
            const double share =
                age <= kScoreShowMs - kScoreFadeMs
                    ? 1.0
                    : static_cast<double>(kScoreShowMs - age) / static_cast<double>(kScoreFadeMs);
            const ARGB fill = Faded(style.sungColor, share);
            const ARGB border = Faded(style.sungBorderColor, share);
            const std::wstring shown =
                std::to_wstring(m_shownScore) + L"|" + std::to_wstring(fill) + L"|" + std::to_wstring(border);
            if (!layers.rowScore.Holds(shown)) {
                auto score = painter.Layout(std::to_wstring(m_shownScore), strip.Y - barH, painter.Size());
                LyricPainter::MoveTo(*score,
                                     std::max(4.0f, std::round(strip.X - barH - 6 - score->ink.Width)));
                layers.rowScore.Redraw(shown, LyricPainter::InkBox(*score), width, height, [&](Graphics& g) {
                    LyricPainter::Fill(g, score->path, fill, border);
                });
            }
            BlendLayer(layers.rowScore.layer, target);
        }
        return 0;
    } catch (...) {
        return -1;
    }
}

int GradeView::DrawResult(const SongGradeRecord* record, const GradeImage* source, GradeImage* target, int,
                          double rankingPercent, int rankingValue, const char16_t* text, int) {
    if (!record) return -1;
    if (!ValidImage(source) || !ValidImage(target) || !SameSize(source, target)) return -1;
    try {
        CopySource(source, target);
        LyricPainter painter(m_style, target);
        const REAL width = static_cast<REAL>(target->width);
        const REAL height = static_cast<REAL>(target->height);
        const RectF panel(std::round(width * 0.1f), std::round(height * 0.1f), std::round(width * 0.8f),
                          std::round(height * 0.8f));
        // Everything scales with the panel, so the result fits whatever the frame's size.
        const REAL unit = panel.Height / 12;
        const Style& style = m_style;

        const float total = std::isfinite(record->total) ? std::clamp(record->total, 0.0f, 1000.0f) : 0.0f;
        wchar_t number[32];
        std::swprintf(number, 32, L"%.1f 分", static_cast<double>(total) / 10);

        struct Line {
            const wchar_t* label;
            double share;
            int value;
        };
        const int rowCount = m_pitchData && m_pitchData->rowCount > 0 ? m_pitchData->rowCount : 0;
        const int rows = std::max(0, record->rowsScored);
        const Line lines[] = {
            {L"音准", std::clamp(record->pitch, 0, 100) / 100.0, std::clamp(record->pitch, 0, 100)},
            {L"节奏", std::clamp(record->rhythm, 0, 100) / 100.0, std::clamp(record->rhythm, 0, 100)},
            {L"稳定", std::clamp(record->stability, 0, 100) / 100.0, std::clamp(record->stability, 0, 100)},
            {L"完整", std::clamp(record->completeness, 0, 100) / 100.0,
             std::clamp(record->completeness, 0, 100)},
            {L"句数",
             rowCount > 0 ? std::min(1.0, static_cast<double>(rows) / rowCount) : (rows > 0 ? 1.0 : 0.0),
             rows},
        };
        std::wstring rankingText;
        if (std::isfinite(rankingPercent) && rankingPercent >= 0 && rankingPercent <= 100) {
            wchar_t ranking[64];
            std::swprintf(ranking, 64, L"超过了 %.0f%% 的歌友", rankingPercent);
            rankingText = ranking;
        }
        if (rankingValue > 0)
            rankingText += (rankingText.empty() ? L"" : L"  ") + std::wstring(L"排名第 ") +
                           std::to_wstring(rankingValue);
        const std::wstring extra = FromUtf16(text);
        if (!extra.empty()) rankingText += (rankingText.empty() ? L"" : L"  ") + extra;
        SceneLayer& kept = LayersFor(target).result;
        std::wstring shown = number;
        for (const Line& line : lines) shown += L"|" + std::to_wstring(line.value);
        shown += L"|" + std::to_wstring(rowCount) + L"|" + rankingText;
        if (kept.Holds(shown)) {
            BlendLayer(kept.layer, target);
            return 0;
        }
        auto totalRow = painter.Layout(number, panel.Y + unit * 0.4f, unit * 1.8f);
        LyricPainter::MoveTo(*totalRow, std::round(panel.X + (panel.Width - totalRow->ink.Width) / 2));
        const REAL labelSize = unit * 0.8f;
        const REAL trackLeft = panel.X + unit * 3.5f;
        const REAL trackRight = panel.X + panel.Width - unit * 3.0f;
        const REAL trackH = std::round(unit * 0.5f);
        std::vector<std::unique_ptr<TextRow>> labels;
        std::vector<RectF> tracks;
        std::vector<RectF> fills;
        for (std::size_t i = 0; i < std::size(lines); ++i) {
            const REAL rowTop = panel.Y + unit * (3.0f + 1.4f * static_cast<REAL>(i));
            auto label = painter.Layout(lines[i].label, rowTop, labelSize);
            LyricPainter::MoveTo(*label, std::round(panel.X + unit));
            const REAL mid = rowTop + LyricPainter::RowHeight(labelSize) / 2;
            auto value = painter.Layout(std::to_wstring(lines[i].value), rowTop, labelSize);
            LyricPainter::MoveTo(*value, std::round(trackRight + unit * 0.5f));
            const RectF track(std::round(trackLeft), std::round(mid - trackH / 2),
                              std::round(trackRight - trackLeft), trackH);
            tracks.push_back(track);
            if (lines[i].share > 0)
                fills.emplace_back(track.X, track.Y,
                                   std::round(track.Width * static_cast<REAL>(lines[i].share)), track.Height);
            labels.push_back(std::move(label));
            labels.push_back(std::move(value));
        }

        std::unique_ptr<TextRow> ranking;
        if (!rankingText.empty()) {
            ranking = painter.Fitted(rankingText, panel.Y + unit * 10.3f, labelSize, panel.Width - 2 * unit);
            LyricPainter::MoveTo(*ranking, std::round(panel.X + (panel.Width - ranking->ink.Width) / 2));
        }

        const Rect box = Enclosing(panel, kBoxMargin);
        kept.Redraw(shown, box, target->width, target->height, [&](Graphics& g) {
            g.SetClip(panel);
            SolidBrush dim(Color(0xA0000000));
            g.FillRectangle(&dim, panel);
            LyricPainter::Fill(g, totalRow->path, style.sungColor, style.sungBorderColor);
            for (const auto& label : labels)
                LyricPainter::Fill(g, label->path, style.textColor, style.borderColor, 2);
            for (const RectF& track : tracks) FillCapsule(g, track, 0x50FFFFFF, 0, 0);
            for (const RectF& fill : fills) FillCapsule(g, fill, style.sungColor, 0, 0);
            if (ranking) LyricPainter::Fill(g, ranking->path, style.textColor, style.borderColor, 2);
            g.ResetClip();
        });
        BlendLayer(kept.layer, target);
        return 0;
    } catch (...) {
        return -1;
    }
}

int GradeView::DrawSongInfo(const char16_t* song, const char16_t* singer, const char16_t* coverSinger,
                            const GradeImage* source, GradeImage* target, int scored) {
    if (!ValidImage(source) || !ValidImage(target) || !SameSize(source, target)) return -1;
    try {
        CopySource(source, target);
        const std::wstring name = FromUtf16(song);
        const std::wstring original = FromUtf16(singer);
        const std::wstring cover = FromUtf16(coverSinger);
        std::wstring byline;
        if (!original.empty()) byline = L"原唱：" + original;
        if (!cover.empty()) byline += (byline.empty() ? L"" : L"   ") + (L"翻唱：" + cover);
        if (name.empty() && byline.empty() && !scored) return 0;
        SceneLayer& kept = LayersFor(target).songInfo;
        const std::wstring shown = name + L"|" + byline + L"|" + std::to_wstring(scored);
        if (kept.Holds(shown)) {
            BlendLayer(kept.layer, target);
            return 0;
        }

        LyricPainter painter(m_style, target);
        const REAL width = static_cast<REAL>(target->width);
        const REAL size = painter.Size();
        const REAL markSize = std::round(size * 0.55f);
        const REAL markPad = std::round(markSize * 0.4f);
        std::unique_ptr<TextRow> mark;
        if (scored) mark = painter.Layout(L"评分", 0, markSize);
        // The title and the scoring mark after it are centred as one.
        const REAL markWidth = mark ? mark->ink.Width + 2 * markPad : 0;
        const REAL gap = mark && !name.empty() ? std::round(size * 0.3f) : 0;
        const REAL fitWidth = std::round(width * 0.9f);
        auto title = painter.Fitted(name, painter.UpperTop(), size, fitWidth - gap - markWidth);
        const REAL titleWidth = name.empty() ? 0 : title->ink.Width;
        const REAL left = std::round((width - titleWidth - gap - markWidth) / 2);
        if (!name.empty()) LyricPainter::MoveTo(*title, left);
        RectF badge;
        if (mark) {
            const REAL rowMid = painter.UpperTop() + painter.RowHeight() / 2;
            badge = RectF(left + titleWidth + gap, std::round(rowMid - mark->ink.Height / 2 - markPad / 2),
                          markWidth, mark->ink.Height + markPad);
            LyricPainter::MoveTo(*mark, badge.X + markPad);
            Matrix down;
            down.Translate(0, badge.Y + markPad / 2 - mark->ink.Y);
            mark->path.Transform(&down);
        }
        std::unique_ptr<TextRow> by;
        if (!byline.empty()) {
            by = painter.Fitted(byline, painter.LowerTop() + std::round(size * 0.2f), std::round(size * 0.7f),
                                fitWidth);
            LyricPainter::MoveTo(*by, std::round((width - by->ink.Width) / 2));
        }

        Rect box;
        if (!name.empty()) box = LyricPainter::InkBox(*title);
        if (mark) box = Union(box, Enclosing(badge, kBoxMargin));
        if (by) box = Union(box, LyricPainter::InkBox(*by));
        const Style& style = m_style;
        kept.Redraw(shown, box, target->width, target->height, [&](Graphics& g) {
            if (!name.empty()) painter.DrawIn(g, *title, 0, box);
            if (mark) {
                FillCapsule(g, badge, style.sungColor, 0, 0);
                LyricPainter::Fill(g, mark->path, style.textColor, 0);
            }
            if (by) painter.DrawIn(g, *by, 0, box);
        });
        BlendLayer(kept.layer, target);
        return 0;
    } catch (...) {
        return -1;
    }
}

int GradeView::DrawSingleLineLyric(const char16_t* line, const char16_t* next, int lineMode, int index,
                                   int hasNext, double progress, const GradeImage* source, GradeImage* target,
                                   int part, int nextPart) {
    if (!ValidImage(source) || !ValidImage(target) || !SameSize(source, target)) return -1;
    try {
        CopySource(source, target);
        Layers& layers = LayersFor(target);
        LyricPainter painter(m_style, target);
        const REAL width = static_cast<REAL>(painter.Width());
        if (lineMode != 2) {
            const std::wstring text = Labelled(RoleLabel(part), line);
            RowLayers& kept = layers.Row(RowKey(L"centre", text), [&] {
                auto row = painter.Fitted(text, painter.LowerTop(), 0, width - 2 * std::round(width / 20));
                LyricPainter::MoveTo(*row, std::round((width - row->ink.Width) / 2));
                return row;
            });
            BlendRow(m_style, kept, target, ClampProgress(progress));
            return 0;
        }
        // The even-indexed line keeps the upper row at the left, the odd one the lower row at the right; the
        // next line waits in the other row, unsung.
        const bool currentAbove = index % 2 == 0;
        auto place = [&](const std::wstring& text, bool above, double share) {
            BlendRow(m_style, EdgeRow(layers, painter, text, above), target, share);
        };
        place(Labelled(RoleLabel(part), line), currentAbove, ClampProgress(progress));
        if (hasNext && next) place(Labelled(RoleLabel(nextPart), next), !currentAbove, 0);
        return 0;
    } catch (...) {
        return -1;
    }
}

int GradeView::DrawDoubleLineLyric(const char16_t* text1, const char16_t* text2, int, double progress1,
                                   double progress2, const GradeImage* source, GradeImage* target,
                                   const char16_t* label1, const char16_t* label2, int part1, int part2) {
    if (!ValidImage(source) || !ValidImage(target) || !SameSize(source, target)) return -1;
    try {
        CopySource(source, target);
        Layers& layers = LayersFor(target);
        LyricPainter painter(m_style, target);
        auto label = [](const char16_t* given, int part) {
            return given && given[0] ? FromUtf16(given) + L"：" : RoleLabel(part);
        };
        BlendRow(m_style, EdgeRow(layers, painter, Labelled(label(label1, part1), text1), true), target,
                 ClampProgress(progress1));
        BlendRow(m_style, EdgeRow(layers, painter, Labelled(label(label2, part2), text2), false), target,
                 ClampProgress(progress2));
        return 0;
    } catch (...) {
        return -1;
    }
}

int GradeView::SetStyle(const char16_t* face, int size, std::uint32_t textColor, std::uint32_t sungColor,
                        int top, int bold, std::uint32_t borderColor, std::uint32_t sungBorderColor) {
    // Sizes and distances a frame cannot hold are refused; the style stays as it was.
    if (size < 6 || size > 400 || top < 0 || top > 8192) return -1;
    try {
        Style style;
        style.face = FromUtf16(face);
        if (style.face.empty()) style.face = m_style.face;
        style.size = size;
        style.textColor = textColor;
        style.sungColor = sungColor;
        style.top = top;
        style.bold = bold != 0;
        style.borderColor = borderColor;
        style.sungBorderColor = sungBorderColor;
        m_style = std::move(style);
        m_layers.reset();
        return 0;
    } catch (...) {
        return -1;
    }
}

int GradeView::DrawCountdown(int seconds, const GradeImage* source, GradeImage* target) {
    if (!ValidImage(source) || !ValidImage(target) || !SameSize(source, target)) return -1;
    try {
        CopySource(source, target);
        if (seconds <= 0) return 0;
        LyricPainter painter(m_style, target);
        const std::wstring text = std::to_wstring(seconds);
        RowLayers& kept = LayersFor(target).Row(RowKey(L"countdown", text), [&] {
            auto row = painter.Layout(text, painter.UpperTop() - painter.RowHeight());
            LyricPainter::MoveTo(*row, std::round((static_cast<REAL>(painter.Width()) - row->ink.Width) / 2));
            return row;
        });
        BlendRow(m_style, kept, target, 1.0);
        return 0;
    } catch (...) {
        return -1;
    }
}

void GradeView::SetScoreFactor(int owner, float score) {
    if (owner == 1 && std::isfinite(score)) m_ownerFactor.store(score);
}

int GradeView::GetScore(int* score) {
    if (!score) return -1;
    double mean = 0;
    {
        std::lock_guard<std::mutex> lock(m_scoreLock);
        if (m_rowsDrawn > 0) mean = m_rowScoreSum / m_rowsDrawn;
    }
    const double total = std::clamp(mean + m_ownerFactor.load(), 0.0, 100.0);
    *score = static_cast<int>(std::lround(total));
    return 0;
}

void GradeView::Release() {
    delete this;
}

}  // namespace gradeview

namespace {
ULONG_PTR g_gdiplusToken = 0;
}

VEXA_MODULE_EXPORT void InitGradeViewDll() {
    if (g_gdiplusToken) return;
    GdiplusStartupInput input;
    if (GdiplusStartup(&g_gdiplusToken, &input, nullptr) != Ok) g_gdiplusToken = 0;
}

VEXA_MODULE_EXPORT void UnInitGradeViewDll() {
    if (!g_gdiplusToken) return;
    GdiplusShutdown(g_gdiplusToken);
    g_gdiplusToken = 0;
}

VEXA_MODULE_EXPORT IGradeView* CreateGradeViewObject() {
    try {
        return new gradeview::GradeView();
    } catch (...) {
        return nullptr;
    }
}

// Every export of the list is defined here with its listed type.
#define MODULE_EXPORT VEXA_CHECK_EXPORT
#include "interfaces/GradeViewExports.def"
