// What every lyric target asks of a loaded lyric: the song timer's and the overlay's queries answer at any
// time, and the lyric keeps to its bounds (no more lines and words than a lyric may hold, finite times).
#pragma once

#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/Logger.h"
#include "lyrics/LyricMgr.h"

namespace fuzz {

// The lyric manager with no lyric loaded (parsers may add to what is loaded).
inline CLyricMgr& FreshLyricManager() {
    static CLyricMgr* const manager = [] {
        CLogger::Instance()->SetSinks(0);
        return CLyricMgr::Instance();
    }();
    manager->ClearLyric();
    return *manager;
}

inline void CheckLyric(CLyricMgr& manager) {
    const std::vector<LyricLine> lines = manager.GetLines();
    if (lines.size() > LYRIC_MAX_LINES) std::abort();
    std::size_t words = 0;
    for (const LyricLine& line : lines) {
        if (!std::isfinite(line.start) || !std::isfinite(line.end)) std::abort();
        words += line.words.size();
        for (const LyricWord& word : line.words) {
            if (!std::isfinite(word.start) || !std::isfinite(word.end)) std::abort();
        }
    }
    if (words > LYRIC_MAX_WORDS) std::abort();
    (void)manager.GetTimeValue();
    (void)manager.GetFirstLineStart();
    (void)manager.HasOverlappingLines();
    const double times[] = {-1.0, 0.0, 0.5, 30.0, 1e9};
    for (const double t : times) {
        CString text, even, odd, evenLabel, oddLabel;
        int index = 0, part = 0, evenIndex = 0, oddIndex = 0, evenPart = 0, oddPart = 0;
        double progress = 0, evenProgress = 0, oddProgress = 0;
        (void)manager.GetLineAtTime(t, text, index, progress, part);
        (void)manager.GetDoubleLineAtTime(t, even, odd, evenIndex, oddIndex, evenProgress, oddProgress,
                                          evenPart, oddPart, evenLabel, oddLabel);
    }
    for (std::size_t i = 0; i <= lines.size() && i < 8; ++i) {
        CString text;
        int part = 0;
        (void)manager.GetNextLine(text, part);
    }
    (void)manager.IsPastEnd();
}

}  // namespace fuzz
