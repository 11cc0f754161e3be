// The scoring view's bars, cursor, lead-in ball and shown score.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "desklyrics/ScoringModel.h"

using namespace desklyrics;

namespace {

GradeRow RowOf(const std::vector<GradeNote>& notes, std::uint32_t start, std::uint32_t end) {
    return GradeRow{start, end, nullptr, 0, notes.data(), static_cast<std::int32_t>(notes.size())};
}

}  // namespace

TEST(DeskLyricScoring, RowScoreShown) {
    struct Case {
        float score;
        int shown;
    } cases[] = {{0, 0}, {500, 650}, {501, 700}, {800, 880}, {-5, 0}, {1, 350}, {0.9f, 0}};
    for (const Case& c : cases) {
        LineGradeRecord grade{};
        grade.rowScore = c.score;
        EXPECT_EQ(MapRowScore(grade), c.shown) << c.score;
    }
}

TEST(DeskLyricScoring, TouchingNotesOfOnePitchMergeIntoOneBar) {
    struct Case {
        const char* name;
        GradeNote second;
        std::size_t bars;
    } cases[] = {
        {"same pitch within 0.001", {500, 1000, 60.0005f}, 1},
        {"pitch 0.01 apart", {500, 1000, 60.01f}, 2},
        {"same pitch after a gap", {600, 1000, 60.0f}, 2},
    };
    const SongGradeData song{72, 48, 0, 1000, 2, nullptr, 0};
    for (const Case& c : cases) {
        const std::vector<GradeNote> notes = {{0, 500, 60.0f}, c.second};
        const GradeRow row = RowOf(notes, 0, 1000);
        const PitchRange range = RowPitchRange(row, song);
        const auto bars = BuildPitchBars(row, Gdiplus::RectF(10, 5, 200, 30), range, 4);
        ASSERT_EQ(bars.size(), c.bars) << c.name;
        // Bars span the area less two pixels at each run's end and stay centred as a group.
        const float span = bars.back().X + bars.back().Width - bars.front().X;
        EXPECT_NEAR(bars.front().X - 10, (200 - span) / 2, 0.01f) << c.name;
    }
}

TEST(DeskLyricScoring, FlatRowUsesTheSongsRange) {
    const std::vector<GradeNote> notes = {{0, 400, 60.0f}, {400, 1000, 60.0004f}};
    const SongGradeData song{72, 48, 0, 1000, 2, nullptr, 0};
    const GradeRow row = RowOf(notes, 0, 1000);
    const PitchRange range = RowPitchRange(row, song);
    EXPECT_FLOAT_EQ(range.maximum, 72);
    EXPECT_FLOAT_EQ(range.minimum, 48);
    const auto bars = BuildPitchBars(row, Gdiplus::RectF(0, 0, 100, 24), range, 4);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_FLOAT_EQ(bars[0].Y, 12) << "pitch 60 half way between 48 and 72";
}

TEST(DeskLyricScoring, CursorFollowsThePitchWithinTheTolerances) {
    // One note over 0..2 s at pitch 60 in a range of 50..70; the area is 30 high, so one semitone is 1.5 px
    // and the tolerance (area height / 3) is 10 px.
    const std::vector<GradeNote> notes = {{0, 2000, 60.0f}};
    const GradeRow row = RowOf(notes, 0, 2000);
    const PitchRange range{70, 50};
    const Gdiplus::RectF area(0, 0, 200, 30);
    const float barHeight = 4;
    const float tolerance = area.Height / 3;
    const auto bars = BuildPitchBars(row, area, range, barHeight);
    ASSERT_EQ(bars.size(), 1u);
    struct Case {
        float tolerances;
        bool ballShowsOffset;
        std::size_t sungBars;
    } cases[] = {{0.5f, false, 1}, {5, true, 2}, {25, false, 2}};
    for (const Case& c : cases) {
        CPitchCursor cursor;
        cursor.ResetRow();
        const float offPitch = 60.0f - c.tolerances * tolerance / 1.5f;
        for (int tick = 1; tick < 20; ++tick) {
            const bool off = tick >= 8 && tick < 12;
            cursor.Track(tick * 0.1f, row, area, bars, range, tolerance, off ? offPitch : 60.0f, barHeight);
            if (tick == 10) {
                const float expected = c.ballShowsOffset ? bars[0].Y + c.tolerances * tolerance : bars[0].Y;
                EXPECT_NEAR(cursor.CursorY(), std::min(expected, area.Y + area.Height), 0.01f)
                    << c.tolerances;
            }
        }
        ASSERT_EQ(cursor.SungBars().size(), c.sungBars) << c.tolerances;
        EXPECT_NEAR(cursor.SungBars().back().X + cursor.SungBars().back().Width, cursor.CursorX(), 0.01f)
            << "the last sung bar reaches the ball " << c.tolerances;
        if (c.sungBars == 2) {
            // Nothing is recorded while off pitch: a gap lies between the two sung bars.
            const auto& s = cursor.SungBars();
            EXPECT_GT(s[1].X - (s[0].X + s[0].Width), 3 * barHeight) << c.tolerances;
        }
    }
}

TEST(DeskLyricScoring, LeadInBallHalfWayTwoSecondsBeforeARowAfterALongPause) {
    const std::vector<GradeRow> rows = {{0, 1000, nullptr, 0, nullptr, 0},
                                        {20000, 22000, nullptr, 0, nullptr, 0},
                                        {23000, 24000, nullptr, 0, nullptr, 0}};
    const SongGradeData song{72, 48, 0, 24000, 0, rows.data(), 3};
    const float r = LeadInRatio(18.0f, 1, song);
    EXPECT_NEAR(r, 2.0f / 4.1f, 1e-4f);
    EXPECT_NEAR((r - 1) * 50, -25.6f, 0.1f) << "about 25 pixels left of the first bar";
    // After a short pause the lead-in starts where the previous row ended.
    EXPECT_NEAR(LeadInRatio(22.5f, 2, song), 0.5f / 1.1f, 1e-4f);
    EXPECT_LE(LeadInRatio(15.0f, 1, song), 0.0f) << "not yet";
}

TEST(DeskLyricScoring, BallSmoothingAveragesFourValuesAndRestartsOnANewRow) {
    const std::vector<GradeNote> notes = {{0, 1000, 60.0f}};
    const GradeRow row = RowOf(notes, 0, 1000);
    const PitchRange range{70, 50};
    const Gdiplus::RectF area(0, 0, 200, 30);
    const auto bars = BuildPitchBars(row, area, range, 4);
    CPitchCursor cursor;
    cursor.Track(0.1f, row, area, bars, range, 10, 60.0f, 4);
    EXPECT_FLOAT_EQ(cursor.SmoothedY(), cursor.CursorY());
    // Seven semitones up: 10.5 px above the bar, shown; the average moves a quarter of the way.
    cursor.Track(0.2f, row, area, bars, range, 10, 53.0f, 4);
    const float onBar = bars[0].Y;
    EXPECT_NEAR(cursor.SmoothedY(), onBar + 0.25f * 10.5f, 0.01f);
    // A new row (the cursor moved left) starts the history again.
    cursor.ResetRow();
    cursor.Track(0.05f, row, area, bars, range, 10, 53.0f, 4);
    EXPECT_FLOAT_EQ(cursor.SmoothedY(), cursor.CursorY());
}
