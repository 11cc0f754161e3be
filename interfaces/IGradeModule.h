// The grade-view module's object and exports. The view draws lyric lines, the song's details, the countdown,
// the live scoring view and the result into 24-bit video frames (GradeImage): every draw call first copies
// the source picture into the target, then draws over the target. Texts are UTF-16 and terminated, and are
// not kept after the call. An int result of 0 means drawn; any other value means the arguments were refused
// and the target was left as it was.
//
// Threads: the draw calls, Init, SetStyle and SetPitchData come from the frame tick's thread one at a time;
// SetScoreFactor and GetScore from any thread.
#pragma once

#include "interfaces/IPartGrade.h"

class IGradeView {
public:
    virtual int Init() = 0;
    // The song's pitch data for the scoring view; it stays owned by the grade part (null forgets it).
    virtual int SetPitchData(const SongGradeData* data) = 0;
    // type 0: the current row's notes between the row's lowest and highest pitch; 1: the notes scrolling by.
    virtual int DrawScoreView(const LineGradeRecord* record, const GradeImage* source, GradeImage* target,
                              int type) = 0;
    virtual int DrawResult(const SongGradeRecord* record, const GradeImage* source, GradeImage* target,
                           int mode, double rankingPercent, int rankingValue, const char16_t* text,
                           int flags) = 0;
    virtual int DrawSongInfo(const char16_t* song, const char16_t* singer, const char16_t* coverSinger,
                             const GradeImage* source, GradeImage* target, int scored) = 0;
    // Both rows of a two-line lyric, each with its own sung share, role part and label.
    virtual int DrawDoubleLineLyric(const char16_t* text1, const char16_t* text2, int index1,
                                    double progress1, double progress2, const GradeImage* source,
                                    GradeImage* target, const char16_t* label1, const char16_t* label2,
                                    int part1, int part2) = 0;
    // lineMode 1: the current line alone, centred; 2: the even-indexed line above at the left and the other
    // below at the right. progress is the sung share of the current line, 0..1.
    virtual int DrawSingleLineLyric(const char16_t* line, const char16_t* next, int lineMode, int index,
                                    int hasNext, double progress, const GradeImage* source,
                                    GradeImage* target, int part, int nextPart) = 0;
    // Colours are ARGB. top is the text's distance from the bottom of the frame, in pixels.
    virtual int SetStyle(const char16_t* face, int size, std::uint32_t textColor, std::uint32_t sungColor,
                         int top, int bold, std::uint32_t borderColor, std::uint32_t sungBorderColor) = 0;
    virtual int DrawCountdown(int seconds, const GradeImage* source, GradeImage* target) = 0;
    // owner 1's factor is added to the score GetScore reports.
    virtual void SetScoreFactor(int owner, float score) = 0;
    // The mean row score the view has drawn, plus owner 1's factor, at most 100.
    virtual int GetScore(int* score) = 0;
    virtual void Release() = 0;

protected:
    ~IGradeView() = default;
};

// The grade-view module's exports.
using InitGradeViewDllFunc = void (*)();
using UnInitGradeViewDllFunc = void (*)();
using CreateGradeViewObjectFunc = IGradeView* (*)();
