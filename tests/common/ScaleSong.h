// A scoring song for the benchmarks that draw the scoring view: forty rows of eight 400 ms notes running a
// scale up and down from 57, with a 400 ms rest after each row, and four 800 ms words per row whose texts
// the caller gives (terminated literals, which outlive the song). The records point into the song itself,
// so it is neither copied nor moved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "interfaces/IPartGrade.h"

namespace testing_support {

struct ScaleSong {
    std::vector<std::vector<GradeNote>> notes;
    std::vector<std::vector<GradeWord>> words;
    std::vector<GradeRow> rows;
    SongGradeData data{};

    // The first note starts at firstNoteMs.
    ScaleSong(std::int32_t firstNoteMs, const char16_t* const (&texts)[4]) {
        std::int32_t at = firstNoteMs;
        for (int r = 0; r < 40; ++r) {
            const auto start = static_cast<std::uint32_t>(at);
            std::vector<GradeNote> n;
            for (int i = 0; i < 8; ++i, at += 400)
                n.push_back({at, at + 400, 57.0f + static_cast<float>(i < 4 ? i : 8 - i)});
            std::vector<GradeWord> w;
            for (std::uint32_t i = 0; i < 4; ++i)
                w.push_back({start + i * 800, start + (i + 1) * 800, texts[i],
                             static_cast<std::int32_t>(std::char_traits<char16_t>::length(texts[i]))});
            notes.push_back(std::move(n));
            words.push_back(std::move(w));
            at += 400;
        }
        for (std::size_t r = 0; r < notes.size(); ++r)
            rows.push_back({static_cast<std::uint32_t>(notes[r].front().start),
                            static_cast<std::uint32_t>(notes[r].back().end), words[r].data(), 4,
                            notes[r].data(), 8});
        data = {61.0f,
                57.0f,
                rows.front().start,
                rows.back().end,
                320,
                rows.data(),
                static_cast<std::int32_t>(rows.size())};
    }
    ScaleSong(const ScaleSong&) = delete;
    ScaleSong& operator=(const ScaleSong&) = delete;
};

}  // namespace testing_support
