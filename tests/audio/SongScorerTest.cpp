// The singing score, offline: a synthetic voice (a fundamental with three harmonics, 5 Hz vibrato of +/-15
// cents, noise 30 dB below the voice) sings a small song's notes in different ways, fed to the scorer in
// 10 ms blocks with the song time, and the rows, the total and the line records are checked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "modules/SoundModule/PitchFile.h"
#include "modules/SoundModule/SongScorer.h"

namespace {

using soundmodule::SongScorer;

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Six rows of four 450 ms notes, 50 ms apart, across a tenth; rows 600 ms apart.
std::unique_ptr<soundmodule::PitchData> MakeSong() {
    const double melody[] = {60, 62, 64, 65, 67, 65, 64, 62, 57, 59, 60, 62,
                             64, 67, 69, 67, 55, 57, 59, 60, 62, 60, 59, 57};
    std::vector<soundmodule::PitchRowSpec> rows;
    std::uint32_t at = 1000;
    int n = 0;
    for (int r = 0; r < 6; ++r) {
        soundmodule::PitchRowSpec row{at, 0, {}, {}};
        for (int k = 0; k < 4; ++k, ++n) {
            row.notes.push_back({at, at + 450, melody[n]});
            row.words.push_back({at, at + 450, "la"});
            at += 500;
        }
        row.end = at - 50;
        rows.push_back(row);
        at += 600;
    }
    soundmodule::PitchParseError error;
    auto data = soundmodule::ParsePitchText(soundmodule::WritePitchText(rows), error);
    EXPECT_TRUE(data) << error.reason;
    return data;
}

// What the singer sings at a time: the MIDI pitch, or 0 for silence.
using Singing = std::function<double(const SongGradeData&, double ms)>;

// The note sounding at ms (0 between notes), shifted by `semitones`, `lateMs` late, only every other note
// when `alternate` (the others a major third off).
Singing Sing(double semitones, double lateMs = 0, bool alternate = false) {
    return [=](const SongGradeData& song, double ms) {
        const double t = ms - lateMs;
        int index = 0;
        for (int r = 0; r < song.rowCount; ++r)
            for (int n = 0; n < song.rows[r].noteCount; ++n, ++index) {
                const GradeNote& note = song.rows[r].notes[n];
                if (t >= note.start && t < note.end)
                    return note.pitch + semitones + (alternate && index % 2 ? 4.0 : 0.0);
            }
        return 0.0;
    };
}

struct Collected final : soundmodule::IGradeSink {
    void OnLine(const LineGradeRecord& record) override { lines.push_back(record); }
    void OnSong(const SongGradeRecord& record) override {
        songs.push_back(record);
        linesBeforeSong = static_cast<int>(lines.size());
    }
    std::vector<LineGradeRecord> lines;
    std::vector<SongGradeRecord> songs;
    int linesBeforeSong = -1;

    std::vector<float> RowScores() const {
        std::vector<float> scores;
        for (const LineGradeRecord& line : lines)
            if (line.scoredRow >= 0) scores.push_back(line.rowScore);
        return scores;
    }
};

// Sings the whole song into a scorer in 441-frame blocks, reporting every 40 ms of song time, and returns the
// records. The voice reaches the scorer latencyMs after it was sung; the scorer is told the same latency.
Collected SingSong(const SongGradeData& song, const Singing& singing, double latencyMs = 0) {
    SongScorer scorer(song, kRate, latencyMs);
    Collected sink;
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    // Voice RMS of the four partials below, 0.3 * sqrt((1 + 0.25 + 0.09 + 0.04) / 2) = 0.249; noise 30 dB
    // less.
    const float noiseRms = 0.249f * std::pow(10.0f, -30.0f / 20.0f);
    const int block = kRate / 100;
    std::vector<float> samples(static_cast<std::size_t>(block));
    double phase = 0;
    std::int64_t frame = 0;
    const double endMs = song.lastEnd + 1500.0;
    for (int b = 0; frame * 1000.0 / kRate < endMs; ++b) {
        const double blockMs = frame * 1000.0 / kRate;
        for (int i = 0; i < block; ++i, ++frame) {
            const double ms = frame * 1000.0 / kRate;
            const double sungAtMs = ms - latencyMs;
            const double midi = singing(song, sungAtMs);
            float value = 0;
            if (midi > 0) {
                const double vibrato = 0.15 * std::sin(2 * kPi * 5.0 * sungAtMs / 1000.0);
                const double hz = 440.0 * std::pow(2.0, (midi + vibrato - 69.0) / 12.0);
                phase += 2 * kPi * hz / kRate;
                value = static_cast<float>(0.3 * (std::sin(phase) + 0.5 * std::sin(2 * phase) +
                                                  0.3 * std::sin(3 * phase) + 0.2 * std::sin(4 * phase))) +
                        noiseRms * noise(random);
            }
            samples[static_cast<std::size_t>(i)] = value;
        }
        scorer.Feed(samples.data(), block, blockMs);
        if (b % 4 == 3) scorer.Report(frame * 1000.0 / kRate, sink);
    }
    return sink;
}

TEST(SongScorer, RowsAndTotalFollowHowTheSongIsSung) {
    const auto data = MakeSong();
    ASSERT_TRUE(data);
    const SongGradeData& song = data->Data();
    struct Case {
        const char* name;
        Singing singing;
        double latencyMs;
        float rowLow, rowHigh;
    };
    const Case cases[] = {
        {"on pitch", Sing(0), 0, 90, 100},
        {"an octave lower", Sing(-12), 0, 90, 100},
        {"an octave higher", Sing(12), 0, 90, 100},
        {"1.5 semitones sharp", Sing(1.5), 0, 0, 20},
        {"silent", [](const SongGradeData&, double) { return 0.0; }, 0, 0, 0},
        {"every other note right", Sing(0, 0, true), 0, 40, 60},
        {"120 ms late", Sing(0, 120), 0, 80, 100},
        // Beyond the grace at the note edges: only the latency correction keeps these rows.
        {"on pitch through 300 ms of capture latency", Sing(0), 300, 90, 100},
    };
    for (const Case& c : cases) {
        const Collected result = SingSong(song, c.singing, c.latencyMs);
        const std::vector<float> scores = result.RowScores();
        ASSERT_EQ(scores.size(), 6u) << c.name;
        double sum = 0;
        for (std::size_t r = 0; r < scores.size(); ++r) {
            EXPECT_GE(scores[r], c.rowLow) << c.name << ", row " << r;
            EXPECT_LE(scores[r], c.rowHigh) << c.name << ", row " << r;
            sum += scores[r];
        }
        ASSERT_EQ(result.songs.size(), 1u) << c.name;
        EXPECT_NEAR(result.songs[0].total, 10.0 * sum / 6, 0.01) << c.name;
        EXPECT_EQ(result.songs[0].rowsScored, 6) << c.name;
    }
}

TEST(SongScorer, TheTotalOfAGoodSingerAndTheSubScores) {
    const auto data = MakeSong();
    ASSERT_TRUE(data);
    const Collected good = SingSong(data->Data(), Sing(0));
    ASSERT_EQ(good.songs.size(), 1u);
    EXPECT_GE(good.songs[0].total, 900.0f);
    EXPECT_GE(good.songs[0].pitch, 90);
    EXPECT_GE(good.songs[0].rhythm, 90);
    EXPECT_GE(good.songs[0].stability, 70);
    EXPECT_GE(good.songs[0].completeness, 90);

    const Collected silent = SingSong(data->Data(), [](const SongGradeData&, double) { return 0.0; });
    ASSERT_EQ(silent.songs.size(), 1u);
    EXPECT_EQ(silent.songs[0].total, 0.0f);
    EXPECT_EQ(silent.songs[0].completeness, 0);
    EXPECT_EQ(silent.songs[0].rhythm, 0);
}

TEST(SongScorer, LineRecordsCarryThePitchRowsInOrderAndOneSongRecord) {
    const auto data = MakeSong();
    ASSERT_TRUE(data);
    const SongGradeData& song = data->Data();
    const Singing singing = Sing(0);
    const Collected result = SingSong(song, singing);

    int voicedChecked = 0;
    int expectedRow = 0;
    int lastRow = 0;
    for (const LineGradeRecord& line : result.lines) {
        // Well inside a note the ball is at the sung pitch.
        const double sung = singing(song, line.time);
        if (sung > 0 && singing(song, line.time - 100) == sung && singing(song, line.time + 60) == sung) {
            EXPECT_NEAR(line.sungPitch, sung, 0.25) << "at " << line.time;
            ++voicedChecked;
        }
        EXPECT_GE(line.row, lastRow) << "at " << line.time;
        lastRow = line.row;
        if (line.scoredRow >= 0) {
            EXPECT_EQ(line.scoredRow, expectedRow++);
            EXPECT_EQ(line.row, line.scoredRow + 1) << "the record closing a row moves on to the next";
        } else {
            EXPECT_EQ(line.rowScore, -1.0f);
        }
    }
    EXPECT_GT(voicedChecked, 50);
    EXPECT_EQ(expectedRow, 6);
    ASSERT_EQ(result.songs.size(), 1u);
    ASSERT_GT(result.linesBeforeSong, 0);
    EXPECT_EQ(result.lines[static_cast<std::size_t>(result.linesBeforeSong) - 1].scoredRow, 5)
        << "the song record follows the record of the last row";
    EXPECT_EQ(result.lines.back().row, song.rowCount);

    const Collected silent = SingSong(song, [](const SongGradeData&, double) { return 0.0; });
    for (const LineGradeRecord& line : silent.lines) {
        EXPECT_EQ(line.sungPitch, 0.0f) << "at " << line.time;
        EXPECT_EQ(line.level, 0.0f) << "at " << line.time;
    }
}

TEST(SongScorer, FlushClosesEveryRowLeftWhenTheSongStopsEarly) {
    const auto data = MakeSong();
    ASSERT_TRUE(data);
    SongScorer scorer(data->Data(), kRate, 0);
    Collected sink;
    scorer.Report(5000, sink);
    scorer.Flush(5000, sink);
    EXPECT_TRUE(scorer.Finished());
    const std::vector<float> scores = sink.RowScores();
    EXPECT_EQ(scores, std::vector<float>(6, 0.0f));
    ASSERT_EQ(sink.songs.size(), 1u);
    EXPECT_EQ(sink.lines.back().row, 6);
    scorer.Flush(6000, sink);
    EXPECT_EQ(sink.songs.size(), 1u) << "the song record comes once";
}

}  // namespace
