// The geometry of the desktop lyrics' scoring view: the note bars of a row, the cursor that follows the
// singer's pitch and leaves sung bars where the singer was on pitch, the smoothed ball, the lead-in ball and
// the shown row score. Pure arithmetic over the grade records; the window draws what this computes. UI
// thread (one object per window).
#pragma once

#include <array>
#include <vector>

#include "interfaces/IPartGrade.h"
#include "platform/gdiplus/GdiplusTypes.h"

namespace desklyrics {

// value x length / range.
float ScaleToWidth(int value, int range, float length);
// (high - value) x length / (high - low): higher pitches sit higher.
float ScaleToHeight(float value, float low, float high, float length);

// The score a finished row shows: its score truncated (negative as 0) and spread so that 500 shows 650 and
// 501 shows 700.
int MapRowScore(const LineGradeRecord& grade);

struct PitchRange {
    float maximum = -999.9f;
    float minimum = 999.9f;
};
// The row's pitch range, or the song's when the row's notes all share one pitch (within 0.001).
PitchRange RowPitchRange(const GradeRow& row, const SongGradeData& song);

// One bar per run of touching notes whose pitches differ by at most 0.001, placed in the area and centred
// as a group.
std::vector<Gdiplus::RectF> BuildPitchBars(const GradeRow& row, const Gdiplus::RectF& area,
                                           const PitchRange& range, float barHeight);

// How far the lead-in ball has come before a row: 0..1 over the four seconds before its start (or the time
// since the previous row ended, when shorter); the ball shows only strictly between 0 and 1.
float LeadInRatio(float time, int rowIndex, const SongGradeData& song);

class CPitchCursor {
public:
    // Starts a row: no sung bars, the bar index at 0.
    void ResetRow();
    // One tick while the row plays (time in seconds at or after the row start).
    void Track(float time, const GradeRow& row, const Gdiplus::RectF& area,
               const std::vector<Gdiplus::RectF>& bars, const PitchRange& range, float tolerance,
               float sungPitch, float barHeight);
    // The ball's y averaged with the three before it; restarts when the cursor moved left (a new row).
    float SmoothedY();

    float CursorX() const { return m_cursorX; }
    float CursorY() const { return m_cursorY; }
    const std::vector<Gdiplus::RectF>& SungBars() const { return m_sung; }

private:
    std::vector<Gdiplus::RectF> m_sung;
    std::size_t m_barIndex = 0;
    float m_cursorX = 0;
    float m_cursorY = 0;
    std::array<float, 3> m_history{};
    bool m_historyStarted = false;
    float m_lastX = 0;
};

}  // namespace desklyrics
