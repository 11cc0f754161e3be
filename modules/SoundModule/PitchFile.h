// A song's pitch file and the pitch data parsed from it. The file is ours, UTF-8 text:
//
//   VEXAPITCH 1
//   row <start ms> <end ms>
//   word <start ms> <end ms> <text to the end of the line>
//   note <start ms> <end ms> <MIDI pitch>
//
// words and notes belonging to the row above them; blank lines are skipped. The file comes from the network,
// so everything is bounded (the limits below) and any violation refuses the whole file.
//
// Threads: any; a PitchData is read only once built.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/IPartGrade.h"

namespace soundmodule {

constexpr std::size_t kPitchFileMaxBytes = 4u << 20;
constexpr int kPitchMaxRows = 2000;
constexpr int kPitchMaxWordsPerRow = 200;
constexpr int kPitchMaxNotesPerRow = 500;
constexpr int kPitchMaxWordUnits = 64;
constexpr std::uint32_t kPitchMaxTimeMs = 24u * 3600u * 1000u;

// The parsed data and the storage behind SongGradeData's pointers.
class PitchData {
public:
    const SongGradeData& Data() const { return m_data; }
    SongGradeData* Handle() { return &m_data; }

private:
    friend class PitchParser;
    struct RowSpan {
        std::uint32_t start, end;
        std::size_t firstWord, wordCount, firstNote, noteCount;
    };
    struct WordSpan {
        std::uint32_t start, end;
        std::size_t firstUnit, length;
    };
    void Wire();

    SongGradeData m_data{};
    std::vector<RowSpan> m_rowSpans;
    std::vector<WordSpan> m_wordSpans;
    std::vector<GradeRow> m_rows;
    std::vector<GradeWord> m_words;
    std::vector<GradeNote> m_notes;
    // Every word's text, each followed by its terminator.
    std::u16string m_text;
};

struct PitchParseError {
    int line = 0;  // 0: the file as a whole
    std::string reason;
};

// Parses a file's text; null and the error when it is refused.
std::unique_ptr<PitchData> ParsePitchText(std::string_view text, PitchParseError& error);
// Reads and parses a file; null when it is missing or refused, with an Error line naming file, line and
// reason.
std::unique_ptr<PitchData> LoadPitchFile(const char* path);

// What the writer takes: rows of timed words and notes.
struct PitchNoteSpec {
    std::uint32_t start, end;
    double pitch;
};
struct PitchWordSpec {
    std::uint32_t start, end;
    std::string text;  // UTF-8
};
struct PitchRowSpec {
    std::uint32_t start, end;
    std::vector<PitchWordSpec> words;
    std::vector<PitchNoteSpec> notes;
};
std::string WritePitchText(const std::vector<PitchRowSpec>& rows);

}  // namespace soundmodule
