// The grade view: draws lyric lines, the countdown, the song's details, the live scoring view and the result
// into 24-bit bottom-up video frames with the vector drawing layer. Every draw call checks both pictures
// first (size, byte count, same dimensions) and draws nothing when they do not fit; no exception leaves a
// call. What a call shows is drawn once into transparent layers kept for the next calls; a call that shows
// the same only blends the kept layers over the picture, so a frame costs a blend of the overlay's rows. The
// scoring view's shapes that move with every record are blended from pieces drawn once (see ShapeSprites).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "interfaces/IGradeModule.h"

namespace gradeview {

struct Style {
    std::wstring face = L"黑体";
    int size = 30;
    std::uint32_t textColor = 0xFFFFFFFF;
    std::uint32_t sungColor = 0xFF00C8FF;
    int top = 30;
    bool bold = true;
    std::uint32_t borderColor = 0xFF000000;
    std::uint32_t sungBorderColor = 0xFF000000;
};

// True when the picture's byte count is width x height x 3, counted in 64 bits, and it has pixels.
bool ValidImage(const GradeImage* image);

class GradeView final : public IGradeView {
public:
    GradeView();

    int Init() override;
    int SetPitchData(const SongGradeData* data) override;
    int DrawScoreView(const LineGradeRecord* record, const GradeImage* source, GradeImage* target,
                      int type) override;
    int DrawResult(const SongGradeRecord* record, const GradeImage* source, GradeImage* target, int mode,
                   double rankingPercent, int rankingValue, const char16_t* text, int flags) override;
    int DrawSongInfo(const char16_t* song, const char16_t* singer, const char16_t* coverSinger,
                     const GradeImage* source, GradeImage* target, int scored) override;
    int DrawDoubleLineLyric(const char16_t* text1, const char16_t* text2, int index1, double progress1,
                            double progress2, const GradeImage* source, GradeImage* target,
                            const char16_t* label1, const char16_t* label2, int part1, int part2) override;
    int DrawSingleLineLyric(const char16_t* line, const char16_t* next, int lineMode, int index, int hasNext,
                            double progress, const GradeImage* source, GradeImage* target, int part,
                            int nextPart) override;
    int SetStyle(const char16_t* face, int size, std::uint32_t textColor, std::uint32_t sungColor, int top,
                 int bold, std::uint32_t borderColor, std::uint32_t sungBorderColor) override;
    int DrawCountdown(int seconds, const GradeImage* source, GradeImage* target) override;
    void SetScoreFactor(int owner, float score) override;
    int GetScore(int* score) override;
    void Release() override;

private:
    ~GradeView();

    // The layers drawn for earlier calls (defined with the drawing code).
    struct Layers;
    // The kept layers, emptied first when the picture's size is not theirs.
    Layers& LayersFor(const GradeImage* target);

    // A stretch of a note the singer held on pitch, in song time.
    struct SungStretch {
        std::uint32_t start;
        std::uint32_t end;
        float pitch;
    };

    // Takes in one record of the running score: the sung stretches and the row score to show.
    void Track(const LineGradeRecord& record);

    Style m_style;
    const SongGradeData* m_pitchData = nullptr;
    std::vector<SungStretch> m_sung;
    std::uint32_t m_lastTime = 0;
    int m_shownScore = -1;           // the latest row score, while it shows
    std::uint32_t m_scoreTime = 0;   // when it came
    std::vector<bool> m_rowCounted;  // rows whose score went into GetScore's mean
    std::mutex m_scoreLock;          // GetScore comes from any thread
    double m_rowScoreSum = 0;
    int m_rowsDrawn = 0;
    std::atomic<float> m_ownerFactor{0.0f};
    std::unique_ptr<Layers> m_layers;
};

}  // namespace gradeview
