// The records of a loaded lyric: `LyricWord` (one timed word), `LyricLine` (one timed line with its words)
// and `LrcTag` (one time tag of an LRC file before the lines are built). Plain values copied whole; the lyric
// manager (LyricMgr.h) keeps them under its lock. Any thread for a value it owns.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/CString.h"

// Room of the fixed text fields, terminator included.
constexpr int LYRIC_WORD_TEXT_UNITS = 32;
constexpr int LYRIC_LINE_TEXT_UNITS = 512;
constexpr int LYRIC_LABEL_UNITS = 10;

// Bounds on one loaded lyric, far past any real song (a long song has a few hundred lines and a few thousand
// words): a hostile or broken file costs at most a few tens of megabytes. Lines past them are dropped.
constexpr std::size_t LYRIC_MAX_LINES = 5000;
constexpr std::size_t LYRIC_MAX_WORDS = 50000;

// Voice and role codes of a line (LyricLine::part); a line that keeps the role of the line before it carries
// the code + LYRIC_PART_SAME_ROLE.
constexpr int LYRIC_PART_ANNOUNCE = -2;
constexpr int LYRIC_PART_NONE = -1;
constexpr int LYRIC_PART_BOTH = 0;
constexpr int LYRIC_PART_MALE = 1;
constexpr int LYRIC_PART_FEMALE = 2;
constexpr int LYRIC_PART_CUSTOM = 10;  // 10, 11, 12: the lyric's first, second and third own role name
constexpr int LYRIC_PART_SAME_ROLE = 3;

struct LyricWord {
    double start = 0;
    double end = 0;
    double duration = 0;  // 0 for an untimed word
    int width = 0;        // pixels, from CLyricMgr::MeasureWords
    int x = 0;            // left edge within the line, pixels
    wchar_t text[LYRIC_WORD_TEXT_UNITS] = {};
    int textLength = 1;  // units stored, terminator included

    // Stores at most 31 characters of text; count counts the terminator, as the stored length does.
    void SetText(const wchar_t* value, int count);
    void SetText(const CString& value) { SetText(value.GetString(), value.GetLength() + 1); }
    CString GetText() const { return CString(text); }
};

struct LyricLine {
    double start = 0;
    double end = 0;
    int width = 0;
    int part = LYRIC_PART_NONE;
    std::vector<LyricWord> words;
    wchar_t text[LYRIC_LINE_TEXT_UNITS] = {};
    wchar_t label[LYRIC_LABEL_UNITS] = {};
    int textLength = 1;
    int labelLength = 1;

    // At most 511 and 9 characters are kept; counts include the terminator.
    void SetText(const wchar_t* value, int count);
    void SetText(const CString& value) { SetText(value.GetString(), value.GetLength() + 1); }
    void SetLabel(const wchar_t* value, int count);
    void SetLabel(const CString& value) { SetLabel(value.GetString(), value.GetLength() + 1); }
    CString GetText() const { return CString(text); }
    CString GetLabel() const { return CString(label); }
};

struct LrcTag {
    double time = 0;
    CString text;
};
