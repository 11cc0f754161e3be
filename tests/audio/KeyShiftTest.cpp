// The song's key shift on its own, as the song player's thread drives it: the pitch of a tone after a shift,
// the length kept, the song's timing kept (what comes out lines up with what went in, so the position that
// counts it leaves out SoundTouch's delay), every frame accounted for when a seek drops what is held, values
// that are ignored, and the song untouched while the shift is off.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "modules/SoundModule/KeyShifter.h"

namespace {

using soundmodule::KeyShifter;

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kPiece = 1764;  // what the media player hands on at a time, about 40 ms

// A stereo tone at half scale, silent before startFrame.
std::vector<std::int16_t> Tone(double hertz, int frames, int startFrame = 0) {
    std::vector<std::int16_t> song(static_cast<std::size_t>(frames) * kChannels, 0);
    for (int i = startFrame; i < frames; ++i) {
        const auto v =
            static_cast<std::int16_t>(std::lround(16384.0 * std::sin(2.0 * M_PI * hertz * i / kRate)));
        song[static_cast<std::size_t>(i) * 2] = v;
        song[static_cast<std::size_t>(i) * 2 + 1] = v;
    }
    return song;
}

// The song through the shifter in the player's pieces, then its end.
struct Shifted {
    std::vector<std::int16_t> samples;
    int dropped = 0;
    int Frames() const { return static_cast<int>(samples.size()) / kChannels; }
};

void Append(Shifted& out, const KeyShifter::Block& block) {
    out.samples.insert(out.samples.end(), block.samples,
                       block.samples + static_cast<std::size_t>(block.frames) * kChannels);
    out.dropped += block.dropped;
}

Shifted ShiftSong(KeyShifter& shifter, const std::vector<std::int16_t>& song) {
    Shifted out;
    const int frames = static_cast<int>(song.size()) / kChannels;
    for (int at = 0; at < frames; at += kPiece)
        Append(out, shifter.Process(song.data() + static_cast<std::size_t>(at) * kChannels,
                                    std::min(kPiece, frames - at)));
    Append(out, shifter.Finish());
    return out;
}

// The left channel's frequency from its rising zero crossings between two frames, interpolated between
// samples.
double MeasureHertz(const std::vector<std::int16_t>& samples, int from, int to) {
    double first = -1, last = -1;
    int cycles = -1;
    for (int i = from + 1; i < to; ++i) {
        const double a = samples[static_cast<std::size_t>(i - 1) * kChannels];
        const double b = samples[static_cast<std::size_t>(i) * kChannels];
        if (a < 0 && b >= 0) {
            const double at = i - 1 + a / (a - b);
            if (first < 0) first = at;
            last = at;
            ++cycles;
        }
    }
    return cycles > 0 ? cycles * kRate / (last - first) : 0;
}

TEST(KeyShiftTest, AShiftMovesThePitchAndKeepsTheLength) {
    struct Case {
        float semitones;
        double hertz;
    };
    const Case cases[] = {{2.0f, 493.88}, {-3.0f, 369.99}, {0.5f, 452.89}, {12.0f, 880.0}};
    const int frames = 5 * kRate;
    const std::vector<std::int16_t> song = Tone(440.0, frames);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.semitones);
        KeyShifter shifter(kRate, kChannels);
        shifter.Enable(true);
        ASSERT_TRUE(shifter.SetSemitones(c.semitones));
        const Shifted out = ShiftSong(shifter, song);
        EXPECT_NEAR(out.Frames(), frames, frames / 100) << "the tempo is kept";
        EXPECT_NEAR(MeasureHertz(out.samples, kRate, 4 * kRate), c.hertz, c.hertz * 0.005);
        EXPECT_EQ(out.dropped, 0);
    }
}

// A tone that starts at 1 s comes out at 1 s: the shifter's output counts the song's own frames, so a clock
// that counts what came out reads the song's position.
TEST(KeyShiftTest, WhatComesOutKeepsTheSongsTiming) {
    const int onset = kRate;
    const std::vector<std::int16_t> song = Tone(440.0, 3 * kRate, onset);
    for (float semitones : {3.0f, -3.0f}) {
        SCOPED_TRACE(semitones);
        KeyShifter shifter(kRate, kChannels);
        shifter.Enable(true);
        ASSERT_TRUE(shifter.SetSemitones(semitones));
        const Shifted out = ShiftSong(shifter, song);
        int heard = -1;
        for (int i = 0; i < out.Frames() && heard < 0; ++i)
            if (std::abs(out.samples[static_cast<std::size_t>(i) * kChannels]) > 1600) heard = i;
        EXPECT_NEAR(heard, onset, kRate / 100) << "within 10 ms";
    }
}

TEST(KeyShiftTest, OffTheSongPassesUntouched) {
    const std::vector<std::int16_t> song = Tone(440.0, 2 * kRate);
    {
        SCOPED_TRACE("never on");
        KeyShifter shifter(kRate, kChannels);
        ASSERT_TRUE(shifter.SetSemitones(2.0f));
        const Shifted out = ShiftSong(shifter, song);
        EXPECT_EQ(out.samples, song);
    }
    {
        SCOPED_TRACE("switched off on the way");
        KeyShifter shifter(kRate, kChannels);
        shifter.Enable(true);
        ASSERT_TRUE(shifter.SetSemitones(2.0f));
        Shifted out;
        const int half = kRate / kPiece * kPiece;
        for (int at = 0; at < half; at += kPiece)
            Append(out, shifter.Process(song.data() + static_cast<std::size_t>(at) * kChannels, kPiece));
        shifter.Enable(false);
        const int held = half - out.Frames();
        EXPECT_GT(held, 0) << "SoundTouch held some of the song";
        const KeyShifter::Block first =
            shifter.Process(song.data() + static_cast<std::size_t>(half) * kChannels, kPiece);
        // What was held comes first, then this piece as it is.
        ASSERT_GE(first.frames, kPiece);
        const std::vector<std::int16_t> tail(
            first.samples + static_cast<std::size_t>(first.frames - kPiece) * kChannels,
            first.samples + static_cast<std::size_t>(first.frames) * kChannels);
        EXPECT_EQ(tail, std::vector<std::int16_t>(
                            song.begin() + static_cast<std::ptrdiff_t>(half) * kChannels,
                            song.begin() + static_cast<std::ptrdiff_t>(half + kPiece) * kChannels));
        EXPECT_NEAR(first.frames - kPiece, held, kRate / 100) << "the held part is flushed out whole";
        const KeyShifter::Block next =
            shifter.Process(song.data() + static_cast<std::size_t>(half + kPiece) * kChannels, kPiece);
        EXPECT_EQ(next.samples, song.data() + static_cast<std::size_t>(half + kPiece) * kChannels)
            << "the song itself";
        EXPECT_EQ(next.frames, kPiece);
    }
}

// A seek drops what SoundTouch holds; those frames are reported, so that the song's clock counts them as
// passed and stays on the new position.
TEST(KeyShiftTest, ASeekDropsWhatIsHeldAndReportsIt) {
    const std::vector<std::int16_t> song = Tone(440.0, kRate);
    KeyShifter shifter(kRate, kChannels);
    shifter.Enable(true);
    ASSERT_TRUE(shifter.SetSemitones(-2.0f));
    Shifted out;
    const int pieces = 10;
    for (int k = 0; k < pieces; ++k)
        Append(out, shifter.Process(song.data() + static_cast<std::size_t>(k) * kPiece * kChannels, kPiece));
    shifter.Clear();
    const KeyShifter::Block after = shifter.Process(song.data(), kPiece);
    EXPECT_EQ(out.Frames() + after.dropped, pieces * kPiece) << "every frame came out or was dropped";
    EXPECT_GT(after.dropped, 0);
    EXPECT_EQ(shifter.Discard() + after.frames, kPiece);
}

TEST(KeyShiftTest, ValuesOutsideTwelveSemitonesOrNotFiniteAreIgnored) {
    KeyShifter shifter(kRate, kChannels);
    ASSERT_TRUE(shifter.SetSemitones(-1.5f));
    for (float refused : {12.5f, -12.01f, 100.0f, std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(shifter.SetSemitones(refused)) << refused;
        EXPECT_EQ(shifter.Semitones(), -1.5f) << refused;
    }
    for (float taken : {-12.0f, 12.0f, 0.0f}) {
        EXPECT_TRUE(shifter.SetSemitones(taken)) << taken;
        EXPECT_EQ(shifter.Semitones(), taken);
    }
}

}  // namespace
