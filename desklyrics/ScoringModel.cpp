/*
 * Turns a row's notes and the sung pitch into rectangles and ball positions. RowPitchRange gives
 * the vertical scale, BuildPitchBars lays out the bars with it, and CPitchCursor::Track then needs
 * the same range, area and bars on each tick, or ball and bars would not line up. SmoothedY reads
 * the position Track left behind.
 */
#include "desklyrics/ScoringModel.h"

#include <algorithm>
#include <cmath>

namespace desklyrics {

namespace {
constexpr float kSamePitch = 0.001f;
}

// A zero range gives 0 instead of a division by zero; 500 of 2000 over a length of 400 gives 100.
float ScaleToWidth(int value, int range, float length) {
    return range != 0 ? static_cast<float>(value) * length / static_cast<float>(range) : 0.0f;
}

float ScaleToHeight(float value, float low, float high, float length) {
    return high != low ? (high - value) * length / (high - low) : 0.0f;
}

// Both branches rise by 0.6 per point: 1 shows 350 and 1000 shows 1000, while 0 stays 0.
int MapRowScore(const LineGradeRecord& grade) {
    const int v = std::max(0, static_cast<int>(grade.rowScore));
    if (v > 500) return static_cast<int>((v * 1.2 - 800) / 2 + 800);
    if (v > 0) return static_cast<int>((v * 1.2 - 700) / 2 + 700);
    return 0;
}

PitchRange RowPitchRange(const GradeRow& row, const SongGradeData& song) {
    PitchRange r;
    for (int i = 0; i < row.noteCount; ++i) {
        r.maximum = std::max(r.maximum, row.notes[i].pitch);
        r.minimum = std::min(r.minimum, row.notes[i].pitch);
    }
    // A row without notes leaves the range inverted, so the difference is negative and the song's
    // range is taken here too.
    if (r.maximum - r.minimum < kSamePitch) {
        r.maximum = song.pitchMax;
        r.minimum = song.pitchMin;
    }
    return r;
}

std::vector<Gdiplus::RectF> BuildPitchBars(const GradeRow& row, const Gdiplus::RectF& area,
                                           const PitchRange& range, float barHeight) {
    std::vector<Gdiplus::RectF> bars;
    const int duration = static_cast<int>(row.end - row.start);
    const int rowStart = static_cast<int>(row.start);
    int i = 0;
    while (i < row.noteCount) {
        const GradeNote& first = row.notes[i];
        int last = i;
        // Each note is compared with its neighbour, not with the run's first note, though the bar
        // takes its y from the first.
        while (last + 1 < row.noteCount && row.notes[last + 1].start == row.notes[last].end &&
               std::fabs(row.notes[last + 1].pitch - row.notes[last].pitch) <= kSamePitch)
            ++last;
        const float x = area.X + ScaleToWidth(first.start - rowStart, duration, area.Width);
        const float y = area.Y + ScaleToHeight(first.pitch, range.minimum, range.maximum, area.Height);
        const float right = area.X + ScaleToWidth(row.notes[last].end - rowStart, duration, area.Width);
        // The 2 taken off keeps touching bars apart: 1000 to 2000 ms of a 4000 ms row, 400 wide,
        // gives x 100 and width 98 before the shift.
        bars.emplace_back(x, y, right - x - 2, barHeight);
        i = last + 1;
    }
    if (!bars.empty()) {
        const float span = bars.back().X + bars.back().Width - bars.front().X;
        const float shift = std::max(0.0f, (area.Width - span) * 0.5f);
        for (Gdiplus::RectF& b : bars) b.X += shift;
    }
    return bars;
}

float LeadInRatio(float time, int rowIndex, const SongGradeData& song) {
    if (rowIndex < 0 || rowIndex >= song.rowCount || song.rows == nullptr) return 0;
    const float start = static_cast<float>(song.rows[rowIndex].start) / 1000.0f;
    const float floor = rowIndex > 0 ? static_cast<float>(song.rows[rowIndex - 1].end) / 1000.0f : 0.0f;
    const float lead = std::max(start - 4.0f, floor);
    // The 0.1 avoids dividing by zero when the previous row ends just as this one starts. With a
    // start of 10 s and a previous end of 8 s, time 9 gives 1 / 2.1, about 0.48.
    return (time - lead) / ((start - lead) + 0.1f);
}

// The smoothing history is kept; SmoothedY restarts it by itself.
void CPitchCursor::ResetRow() {
    m_sung.clear();
    m_barIndex = 0;
}

void CPitchCursor::Track(float time, const GradeRow& row, const Gdiplus::RectF& area,
                         const std::vector<Gdiplus::RectF>& bars, const PitchRange& range, float tolerance,
                         float sungPitch, float barHeight) {
    const int duration = static_cast<int>(row.end - row.start);
    if (duration <= 0 || bars.empty() || time * 1000.0f < static_cast<float>(row.start)) return;
    const int elapsed = static_cast<int>(time * 1000.0f - static_cast<float>(row.start));
    // Measured from the first bar, so the cursor takes part in the shift that centred the bars.
    m_cursorX = bars.front().X + ScaleToWidth(elapsed, duration, area.Width);

    // Between two bars no bar matches, so the remembered one stays current and no sung bar grows.
    const std::size_t remembered = m_barIndex < bars.size() ? m_barIndex : 0;
    std::size_t index = remembered;
    for (std::size_t i = 0; i < bars.size(); ++i)
        if (bars[i].X < m_cursorX && m_cursorX < bars[i].X + bars[i].Width) {
            index = i;
            break;
        }
    const Gdiplus::RectF& bar = bars[index];
    if (m_sung.empty()) m_sung.emplace_back(m_cursorX, bar.Y, 0.0f, barHeight);

    const float singerY = area.Y + ScaleToHeight(sungPitch, range.minimum, range.maximum, area.Height);
    const float deviation = singerY - bar.Y;
    const float off = std::fabs(deviation);
    // A ball far off the bar (twenty tolerances or more) is taken as noise and drawn on the bar.
    const float shown = (tolerance <= off && off < 20 * tolerance) ? deviation : 0.0f;
    m_cursorY = std::clamp(bar.Y + shown, area.Y - barHeight, area.Y + area.Height);

    Gdiplus::RectF& last = m_sung.back();
    if (index == remembered) {
        if (bar.X < m_cursorX && m_cursorX < bar.X + bar.Width) {
            // This tests the real deviation, so a ball drawn on the bar as noise still counts as
            // off pitch.
            if (off > tolerance) {
                if (last.Width > barHeight) {
                    last.Width = m_cursorX - last.X;
                    m_sung.emplace_back(m_cursorX, bar.Y, 0.0f, barHeight);
                } else {
                    // A piece no wider than barHeight is not kept: its start moves along with the
                    // cursor until the singer is on pitch.
                    last.X = m_cursorX;
                }
            } else {
                last.Width = m_cursorX - last.X;
            }
        }
    } else {
        // Moving on to the next bar completes a wide enough piece up to the old bar's end. The
        // width is set before emplace_back, which may invalidate the reference.
        if (index == remembered + 1 && last.Width > barHeight)
            last.Width = bars[remembered].X + bars[remembered].Width - last.X;
        m_sung.emplace_back(bar.X, bar.Y, 0.0f, barHeight);
    }
    m_barIndex = index;
}

float CPitchCursor::SmoothedY() {
    if (!m_historyStarted || m_cursorX < m_lastX) {
        m_history.fill(m_cursorY);
        m_historyStarted = true;
    }
    // With a history of 10, 10, 10 and a new y of 20 this gives 12.5. Each call shifts the
    // history, so it belongs once after each Track.
    const float y = (m_cursorY + m_history[0] + m_history[1] + m_history[2]) * 0.25f;
    m_history[2] = m_history[1];
    m_history[1] = m_history[0];
    m_history[0] = m_cursorY;
    m_lastX = m_cursorX;
    return y;
}

}  // namespace desklyrics
