// Scores one song's singing against its pitch data. The voice (as captured) is tracked in 10 ms
// hops with aubio's YIN-FFT in MIDI pitch; a hop quieter than the silence gate counts as unvoiced. Each hop
// is placed on the song's time line at the position heard when it was captured, less the capture latency and
// half the analysis window (the middle of what the hop's estimate saw).
//
// A row's score is the share of its note time sung within a semitone of the note, octaves folded, where a hop
// counts for a note from 150 ms before its start to 150 ms after its end (at most the note's own length is
// counted). The total is ten times the mean score of the rows that have notes.
//
// The scorer is fed voice blocks and song times and reports on request, so it runs the same offline as on the
// module's grade thread. One thread at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "interfaces/IPartGrade.h"

struct _aubio_pitch_t;

namespace soundmodule {

class IGradeSink {
public:
    virtual void OnLine(const LineGradeRecord& record) = 0;
    virtual void OnSong(const SongGradeRecord& record) = 0;

protected:
    ~IGradeSink() = default;
};

class SongScorer {
public:
    static constexpr int kGraceMs = 150;
    static constexpr int kWindowFrames = 2048;
    // Hops quieter than this (RMS, dB of full scale) are unvoiced.
    static constexpr float kSilenceDb = -45.0f;

    // data outlives the scorer.
    SongScorer(const SongGradeData& data, int rate, double captureLatencyMs);
    ~SongScorer();
    SongScorer(const SongScorer&) = delete;
    SongScorer& operator=(const SongScorer&) = delete;

    // A block of mono voice in -1..1; songMs is the song position heard when its first sample was captured.
    void Feed(const float* voice, int frames, double songMs);
    // One line record for the song position heard now: it closes at most one row whose notes can no longer be
    // sung, and after the last row has closed the song record follows once.
    void Report(double songMs, IGradeSink& sink);
    // When the song ends or stops: closes every row left, one line record each, then the song record.
    void Flush(double songMs, IGradeSink& sink);
    bool Finished() const { return m_songReported; }

private:
    void Analyse(double hopEndMs);
    void Count(double voiceMs, float pitch);
    // 0..100, or -1 for a row without note time.
    float RowScore(int row) const;
    void CloseRow(LineGradeRecord& record);
    void FillLine(double voiceMs, LineGradeRecord& record) const;
    SongGradeRecord SongRecord() const;
    double VoiceTime(double heardMs) const;

    const SongGradeData& m_data;
    const int m_rate;
    const int m_hop;
    const double m_delayMs;
    _aubio_pitch_t* m_pitch = nullptr;
    std::vector<float> m_hopSamples;
    int m_fill = 0;

    // Per note, in the data's order: hops on pitch, hops voiced, whether its start was sung on pitch, and the
    // summed distance from the note while on pitch.
    std::vector<int> m_noteFirst;  // each row's first note's index
    std::vector<int> m_hits;
    std::vector<int> m_voiced;
    std::vector<char> m_onset;
    std::vector<double> m_deviation;

    // The last hop: its pitch (0 unvoiced) and level.
    float m_lastPitch = 0;
    float m_lastLevel = 0;
    int m_closedRows = 0;
    double m_scoreSum = 0;
    int m_scoredWithNotes = 0;
    bool m_songReported = false;
};

}  // namespace soundmodule
