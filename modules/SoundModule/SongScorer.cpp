#include "modules/SoundModule/SongScorer.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>

namespace soundmodule {
namespace {

// The distance to the note, octaves folded: -6..6 semitones.
float Folded(float sung, float note) {
    const float d = sung - note;
    return d - 12.0f * std::round(d / 12.0f);
}

}  // namespace

SongScorer::SongScorer(const SongGradeData& data, int rate, double captureLatencyMs)
    : m_data(data),
      m_rate(rate),
      m_hop(rate / 100),
      m_delayMs(captureLatencyMs + kWindowFrames * 500.0 / rate),
      m_hopSamples(static_cast<std::size_t>(rate / 100)) {
    m_pitch = new_aubio_pitch("yinfft", kWindowFrames, static_cast<uint_t>(m_hop), static_cast<uint_t>(rate));
    if (m_pitch) {
        aubio_pitch_set_unit(m_pitch, "midi");
        aubio_pitch_set_silence(m_pitch, kSilenceDb);
    }
    int notes = 0;
    for (int r = 0; r < m_data.rowCount; ++r) {
        m_noteFirst.push_back(notes);
        notes += m_data.rows[r].noteCount;
    }
    m_hits.assign(static_cast<std::size_t>(notes), 0);
    m_voiced.assign(static_cast<std::size_t>(notes), 0);
    m_onset.assign(static_cast<std::size_t>(notes), 0);
    m_deviation.assign(static_cast<std::size_t>(notes), 0.0);
}

SongScorer::~SongScorer() {
    if (m_pitch) del_aubio_pitch(m_pitch);
}

double SongScorer::VoiceTime(double heardMs) const {
    return heardMs - m_delayMs;
}

void SongScorer::Feed(const float* voice, int frames, double songMs) {
    if (!voice) return;
    for (int i = 0; i < frames; ++i) {
        m_hopSamples[static_cast<std::size_t>(m_fill++)] = voice[i];
        if (m_fill == m_hop) {
            m_fill = 0;
            Analyse(songMs + (i + 1) * 1000.0 / m_rate);
        }
    }
}

void SongScorer::Analyse(double hopEndMs) {
    double energy = 0;
    for (float sample : m_hopSamples) energy += static_cast<double>(sample) * sample;
    const float level = static_cast<float>(std::sqrt(energy / m_hop));
    float pitch = 0;
    if (m_pitch) {
        fvec_t in{static_cast<uint_t>(m_hop), m_hopSamples.data()};
        smpl_t result = 0;
        fvec_t out{1, &result};
        aubio_pitch_do(m_pitch, &in, &out);
        pitch = static_cast<float>(result);
    }
    const bool voiced = level > std::pow(10.0f, kSilenceDb / 20.0f) && std::isfinite(pitch) && pitch > 0;
    m_lastPitch = voiced ? pitch : 0.0f;
    m_lastLevel = std::min(level, 1.0f);
    if (voiced) Count(VoiceTime(hopEndMs), pitch);
}

void SongScorer::Count(double voiceMs, float pitch) {
    for (int r = m_closedRows; r < m_data.rowCount; ++r) {
        const GradeRow& row = m_data.rows[r];
        if (row.start > voiceMs + kGraceMs) break;
        if (row.end + kGraceMs < voiceMs) continue;
        for (int n = 0; n < row.noteCount; ++n) {
            const GradeNote& note = row.notes[n];
            if (note.start > voiceMs + kGraceMs) break;
            if (note.end + kGraceMs < voiceMs) continue;
            const std::size_t at = static_cast<std::size_t>(m_noteFirst[static_cast<std::size_t>(r)] + n);
            ++m_voiced[at];
            const float distance = std::fabs(Folded(pitch, note.pitch));
            if (distance > 1.0f) continue;
            ++m_hits[at];
            m_deviation[at] += distance;
            if (voiceMs <= note.start + kGraceMs) m_onset[at] = 1;
        }
    }
}

float SongScorer::RowScore(int r) const {
    const GradeRow& row = m_data.rows[r];
    double total = 0, sung = 0;
    for (int n = 0; n < row.noteCount; ++n) {
        const GradeNote& note = row.notes[n];
        const double length = note.end - note.start;
        const std::size_t at = static_cast<std::size_t>(m_noteFirst[static_cast<std::size_t>(r)] + n);
        total += length;
        sung += std::min(length, m_hits[at] * 10.0);
    }
    if (total <= 0) return -1.0f;
    return static_cast<float>(100.0 * sung / total);
}

void SongScorer::CloseRow(LineGradeRecord& record) {
    const int r = m_closedRows++;
    const float score = RowScore(r);
    if (score >= 0) {
        m_scoreSum += score;
        ++m_scoredWithNotes;
    }
    record.scoredRow = r;
    record.rowScore = std::max(score, 0.0f);
}

void SongScorer::FillLine(double voiceMs, LineGradeRecord& record) const {
    record.time = static_cast<std::uint32_t>(std::clamp(voiceMs, 0.0, static_cast<double>(UINT32_MAX)));
    int row = 0;
    while (row < m_data.rowCount && m_data.rows[row].end <= voiceMs) ++row;
    // The row moves on only once the one before has been scored, so that the record that moves it carries
    // the score.
    record.row = m_closedRows == m_data.rowCount ? m_data.rowCount : std::min(row, m_closedRows);
    record.targetPitch = 0;
    if (record.row < m_data.rowCount) {
        const GradeRow& current = m_data.rows[record.row];
        for (int n = 0; n < current.noteCount; ++n)
            if (current.notes[n].start <= voiceMs && voiceMs < current.notes[n].end)
                record.targetPitch = current.notes[n].pitch;
    }
    record.sungPitch = m_lastPitch;
    if (m_lastPitch > 0 && record.targetPitch > 0)
        record.sungPitch = record.targetPitch + Folded(m_lastPitch, record.targetPitch);
    record.level = m_lastLevel;
    record.runningTotal =
        m_scoredWithNotes ? static_cast<float>(10.0 * m_scoreSum / m_scoredWithNotes) : 0.0f;
    record.rowsScored = m_closedRows;
}

void SongScorer::Report(double songMs, IGradeSink& sink) {
    const double voiceMs = VoiceTime(songMs);
    LineGradeRecord record{};
    record.scoredRow = -1;
    record.rowScore = -1.0f;
    if (m_closedRows < m_data.rowCount && m_data.rows[m_closedRows].end + kGraceMs < voiceMs)
        CloseRow(record);
    FillLine(voiceMs, record);
    sink.OnLine(record);
    if (!m_songReported && m_closedRows == m_data.rowCount) {
        m_songReported = true;
        sink.OnSong(SongRecord());
    }
}

void SongScorer::Flush(double songMs, IGradeSink& sink) {
    const double voiceMs = VoiceTime(songMs);
    while (m_closedRows < m_data.rowCount) {
        LineGradeRecord record{};
        CloseRow(record);
        FillLine(voiceMs, record);
        sink.OnLine(record);
    }
    if (!m_songReported) {
        m_songReported = true;
        sink.OnSong(SongRecord());
    }
}

SongGradeRecord SongScorer::SongRecord() const {
    SongGradeRecord song{};
    song.total = m_scoredWithNotes ? static_cast<float>(10.0 * m_scoreSum / m_scoredWithNotes) : 0.0f;
    double noteTime = 0, onPitch = 0, voiced = 0, deviation = 0;
    int hits = 0, onsets = 0;
    const int notes = static_cast<int>(m_hits.size());
    for (int r = 0; r < m_data.rowCount; ++r) {
        for (int n = 0; n < m_data.rows[r].noteCount; ++n) {
            const GradeNote& note = m_data.rows[r].notes[n];
            const std::size_t at = static_cast<std::size_t>(m_noteFirst[static_cast<std::size_t>(r)] + n);
            const double length = note.end - note.start;
            noteTime += length;
            onPitch += std::min(length, m_hits[at] * 10.0);
            voiced += std::min(length, m_voiced[at] * 10.0);
            deviation += m_deviation[at];
            hits += m_hits[at];
            onsets += m_onset[at];
        }
    }
    auto percent = [](double part, double whole) {
        return whole > 0
                   ? static_cast<std::int32_t>(std::lround(std::clamp(100.0 * part / whole, 0.0, 100.0)))
                   : 0;
    };
    song.pitch = percent(onPitch, voiced);
    song.rhythm = percent(onsets, notes);
    song.stability = hits ? percent(1.0 - deviation / hits, 1.0) : 0;
    song.completeness = percent(voiced, noteTime);
    song.rowsScored = m_closedRows;
    return song;
}

}  // namespace soundmodule
