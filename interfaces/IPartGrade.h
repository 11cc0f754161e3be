// The scoring records shared by the sound module's grade part, the grade view, the right-hand panel and the
// desktop lyrics: a song's pitch data (read only once loaded), the records the scoring reports, the image the
// grade view draws into, the listener that receives the reports and the grade part itself.
//
// Threads: IPartGrade's calls from any thread (the panel's and the playback worker's); the listener is called
// on the sound module's grade thread, never after ISoundModuleManager::UninitGradeModule has returned.
#pragma once

#include <cstddef>
#include <cstdint>

// One timed note of a row: times in ms of the song, pitch in MIDI semitones (fractions allowed).
struct GradeNote {
    std::int32_t start;
    std::int32_t end;
    float pitch;
};

// One word of a row: its text is UTF-16, terminated, length in units without the terminator.
struct GradeWord {
    std::uint32_t start;
    std::uint32_t end;
    const char16_t* text;
    std::int32_t length;
};

struct GradeRow {
    std::uint32_t start;
    std::uint32_t end;
    const GradeWord* words;
    std::int32_t wordCount;
    const GradeNote* notes;
    std::int32_t noteCount;
};

// A song's pitch data. The readers rely on the field order: the pitch range first, the rows sixth and their
// count seventh. The three fields between are ours.
struct SongGradeData {
    float pitchMax;
    float pitchMin;
    std::uint32_t firstStart;  // the first row's start, ms
    std::uint32_t lastEnd;     // the latest row end, ms
    std::int32_t noteCount;    // notes of every row
    const GradeRow* rows;
    std::int32_t rowCount;
};

// One report of the running score, every 40 ms while the song plays.
struct LineGradeRecord {
    std::uint32_t time;        // song position the voice was sung at, ms
    float sungPitch;           // on the notes' scale, octave moved next to the target; 0 while unvoiced
    std::int32_t row;          // the row being sung; the row count after the last row
    float targetPitch;         // the note at that time, 0 between notes
    float level;               // the voice's RMS over the last 10 ms, 0..1
    std::int32_t scoredRow;    // the row that closed with this record, else -1 (the panel resets it)
    float rowScore;            // that row's score 0..100, else -1
    float runningTotal;        // ten times the mean score of the rows closed so far
    std::int32_t rowsScored;   // rows closed so far
    std::int32_t reserved[6];  // zero
};

// The song's result, once after the last row.
struct SongGradeRecord {
    float total;                // 0..1000: ten times the mean row score
    std::int32_t pitch;         // 0..100: share of the voiced note time on pitch
    std::int32_t rhythm;        // 0..100: share of notes whose start was sung on pitch
    std::int32_t stability;     // 0..100: how close to the note the on-pitch voice stayed
    std::int32_t completeness;  // 0..100: share of note time voiced at all
    std::int32_t rowsScored;
};

// A 24-bit picture (blue, green, red; bottom-up rows) handed to the grade view. byteSize must equal
// width * height * 3; the pixels belong to whoever built the image.
struct GradeImage {
    std::int32_t width;
    std::int32_t height;
    std::int32_t byteSize;
    std::uint8_t* pixels;
};

static_assert(sizeof(GradeNote) == 12);
static_assert(offsetof(GradeWord, text) == 8 && offsetof(GradeWord, length) == 8 + sizeof(void*));
static_assert(offsetof(GradeRow, start) == 0 && offsetof(GradeRow, end) == 4 &&
              offsetof(GradeRow, words) == 8);
static_assert(offsetof(SongGradeData, pitchMax) == 0 && offsetof(SongGradeData, pitchMin) == 4);
static_assert(offsetof(SongGradeData, rows) == (sizeof(void*) == 8 ? 24 : 20));
static_assert(offsetof(SongGradeData, rowCount) == offsetof(SongGradeData, rows) + sizeof(void*));
static_assert(sizeof(LineGradeRecord) == 60);
static_assert(offsetof(LineGradeRecord, time) == 0 && offsetof(LineGradeRecord, sungPitch) == 4);
static_assert(offsetof(LineGradeRecord, row) == 8 && offsetof(LineGradeRecord, scoredRow) == 20);
static_assert(offsetof(LineGradeRecord, rowScore) == 24);
static_assert(sizeof(SongGradeRecord) == 24);
static_assert(offsetof(SongGradeRecord, pitch) == 4 && offsetof(SongGradeRecord, rowsScored) == 20);
static_assert(offsetof(GradeImage, byteSize) == 8 &&
              offsetof(GradeImage, pixels) == (sizeof(void*) == 8 ? 16 : 12));

class IAvGradeListener {
public:
    virtual void OnLineGrade(const LineGradeRecord* record) = 0;
    virtual void OnSongGrade(const SongGradeRecord* record) = 0;

protected:
    ~IAvGradeListener() = default;
};

// The sound module's scoring part. The Reserved slots are never called.
class IPartGrade {
public:
    // Parses a song's pitch file; 0 and the data in *handle, which stays valid until the grade module is
    // uninitialised. Non-zero and a null *handle when the file is missing or refused (an Error line says
    // why). The newest data is the one the next song is scored against.
    virtual int LoadPitchData(const char* path, SongGradeData** handle) = 0;
    virtual int Reserved1() = 0;
    virtual int Reserved2() = 0;
    virtual int Reserved3() = 0;
    // 1: songs with pitch data are scored; 0: nothing is scored or reported.
    virtual int Enable(int on) = 0;
    // Kept for the callers; they change nothing in this module.
    virtual int SetStartOptionA(int value) = 0;
    virtual int Reserved6() = 0;
    virtual int Reserved7() = 0;
    virtual int Reserved8() = 0;
    virtual int SetStartOptionB(int value) = 0;

protected:
    ~IPartGrade() = default;
};
