// A grade view that draws nothing of its own: each drawing call copies the source into the target and marks
// the target's first byte (the bottom row's first pixel, the pictures being bottom-up), so a frame the view
// painted is told from one left alone. The style, the countdown and the score are no-ops.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "interfaces/IGradeModule.h"

namespace testing_support {

class MarkingGradeView final : public IGradeView {
public:
    int Init() override { return 0; }
    int SetPitchData(const SongGradeData*) override { return 0; }
    int DrawScoreView(const LineGradeRecord*, const GradeImage* s, GradeImage* t, int) override {
        return Mark(s, t);
    }
    int DrawResult(const SongGradeRecord*, const GradeImage* s, GradeImage* t, int, double, int,
                   const char16_t*, int) override {
        return Mark(s, t);
    }
    int DrawSongInfo(const char16_t*, const char16_t*, const char16_t*, const GradeImage* s, GradeImage* t,
                     int) override {
        return Mark(s, t);
    }
    int DrawDoubleLineLyric(const char16_t*, const char16_t*, int, double, double, const GradeImage* s,
                            GradeImage* t, const char16_t*, const char16_t*, int, int) override {
        return Mark(s, t);
    }
    int DrawSingleLineLyric(const char16_t*, const char16_t*, int, int, int, double, const GradeImage* s,
                            GradeImage* t, int, int) override {
        return Mark(s, t);
    }
    int SetStyle(const char16_t*, int, std::uint32_t, std::uint32_t, int, int, std::uint32_t,
                 std::uint32_t) override {
        return 0;
    }
    int DrawCountdown(int, const GradeImage*, GradeImage*) override { return 0; }
    void SetScoreFactor(int, float) override {}
    int GetScore(int* score) override {
        *score = ownScore;
        return 0;
    }
    void Release() override {}

    // The score the view reports as its own.
    int ownScore = 0;

private:
    static int Mark(const GradeImage* s, GradeImage* t) {
        // The feeds may draw a frame in place (the same picture as source and target).
        std::memmove(t->pixels, s->pixels, std::size_t(s->byteSize));
        t->pixels[0] = 0xFF;
        return 0;
    }
};

}  // namespace testing_support
