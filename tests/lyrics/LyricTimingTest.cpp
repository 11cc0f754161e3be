// The timing queries over lyrics built in the test: the current line and its progress, the walk after a seek
// (how many calls it takes), the past-end flag, the word search in gaps and at the edges, untimed words, the
// next line, and the two-row query for lyrics sung by two voices.
#include <gtest/gtest.h>

#include <vector>

#include "core/BasePlatform/ThreadWatchdog.h"
#include "core/Logger.h"
#include "core/UserSettings.h"
#include "lyrics/LyricMgr.h"

namespace {

// The lyric manager starts the process's watchdog and logger on first use; they go when the program ends.
class ReleaseProcessServices : public ::testing::Environment {
public:
    // Made here, before any worker thread could race the test thread to make them.
    void SetUp() override {
        CLogger::Instance();
        UserSettings::Instance();
    }
    void TearDown() override {
        CLyricMgr::Release();
        ReleaseThreadWatchdog();
        UserSettings::Release();
        CLogger::Release();
    }
};
const ::testing::Environment* const kReleaseProcessServices =
    ::testing::AddGlobalTestEnvironment(new ReleaseProcessServices);

// Line i runs from 10 i to 10 i + 8 (a 2 s gap after each) with two words of 4 s, each 50 px wide.
std::vector<LyricLine> MakeLines(int count) {
    std::vector<LyricLine> lines;
    for (int i = 0; i < count; ++i) {
        LyricLine line;
        line.start = 10.0 * i;
        line.end = line.start + 8;
        line.part = i;
        line.SetText(CString(L"line ") + CString(std::to_wstring(i)));
        line.SetLabel(L"L:");
        for (int j = 0; j < 2; ++j) {
            LyricWord word;
            word.start = line.start + 4 * j;
            word.end = word.start + 4;
            word.duration = 4;
            word.x = 50 * j;
            word.width = 50;
            word.SetText(L"w");
            line.words.push_back(word);
        }
        line.width = 100;
        lines.push_back(line);
    }
    return lines;
}

struct Answer {
    int result = -1;
    CString text = L"untouched";
    int index = -7;
    double progress = -7;
    int part = -7;
};

class LyricTimingTest : public ::testing::Test {
protected:
    void SetUp() override { m_mgr = CLyricMgr::Instance(); }
    void TearDown() override { CLyricMgr::Release(); }
    Answer At(double t) {
        Answer a;
        a.result = m_mgr->GetLineAtTime(t, a.text, a.index, a.progress, a.part);
        return a;
    }
    CLyricMgr* m_mgr = nullptr;
};

}  // namespace

TEST_F(LyricTimingTest, NoLinesLeaveTheOutputsAndSetPastEnd) {
    const Answer a = At(3);
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(std::wstring(a.text), L"untouched");
    EXPECT_EQ(a.index, -7);
    EXPECT_TRUE(m_mgr->IsPastEnd());
    CString text = L"x";
    int part = 9;
    EXPECT_EQ(m_mgr->GetNextLine(text, part), 0);
    EXPECT_EQ(std::wstring(text), L"x");
}

TEST_F(LyricTimingTest, CurrentLineAndProgress) {
    m_mgr->SetLines(MakeLines(20));
    const struct {
        double t;
        int result;
        int index;
        double progress;
    } steps[] = {
        {-2, 1, 0, -0.25},  // before the first word: line 0, left of its edge
        {0, 1, 0, 0},         {2, 1, 0, 0.25}, {6, 1, 0, 0.75}, {8, 1, 0, 1.0},  // a line's end belongs to it
        {8.5, 1, 1, -0.1875},  // just after: the next line, before its first word
        {12, 1, 1, 0.25},
    };
    for (const auto& s : steps) {
        const Answer a = At(s.t);
        EXPECT_EQ(a.result, s.result) << "t=" << s.t;
        EXPECT_EQ(a.index, s.index) << "t=" << s.t;
        EXPECT_NEAR(a.progress, s.progress, 1e-9) << "t=" << s.t;
        EXPECT_EQ(a.part, s.index) << "t=" << s.t;
        EXPECT_FALSE(m_mgr->IsPastEnd()) << "t=" << s.t;
    }
    CString next;
    int part = 0;
    ASSERT_EQ(m_mgr->GetNextLine(next, part), 1);
    EXPECT_EQ(std::wstring(next), L"line 2");
    EXPECT_EQ(part, 2);
}

TEST_F(LyricTimingTest, SeeksWalkFromTheCursor) {
    m_mgr->SetLines(MakeLines(20));
    ASSERT_EQ(At(1).index, 0);
    // Forward into line 9 in one call: the walk goes on while the cursor is strictly inside.
    EXPECT_EQ(At(92).index, 9);
    // Back to line 0 takes two: the first call stops on reaching line 0 without examining it.
    const Answer first = At(1);
    EXPECT_EQ(first.result, 0);
    EXPECT_EQ(first.index, -7);
    EXPECT_EQ(At(1).index, 0);
    // Forward to the last line: the same, from the other end.
    EXPECT_EQ(At(192).result, 0);
    EXPECT_EQ(At(192).index, 19);
    // Past the end: the cursor stays on the last line, no progress, the flag set; a progress clears it.
    const Answer late = At(500);
    EXPECT_EQ(late.result, 0);
    EXPECT_TRUE(m_mgr->IsPastEnd());
    EXPECT_EQ(At(195).index, 19);
    EXPECT_FALSE(m_mgr->IsPastEnd());
    CString next = L"x";
    int part = 0;
    EXPECT_EQ(m_mgr->GetNextLine(next, part), 0);
}

TEST_F(LyricTimingTest, GapsBetweenWordsAndUntimedWords) {
    auto lines = MakeLines(2);
    // Words 0-1, 3-4 and 6-8 with gaps, and an untimed word on line 1.
    lines[0].words.clear();
    for (const auto& [b, e] : {std::pair{0.0, 1.0}, {3.0, 4.0}, {6.0, 8.0}}) {
        LyricWord w;
        w.start = b;
        w.end = e;
        w.duration = e - b;
        w.x = int(lines[0].words.size()) * 10;
        w.width = 10;
        lines[0].words.push_back(w);
    }
    lines[0].width = 30;
    lines[1].words[1].duration = 0;
    m_mgr->SetLines(lines);
    // In a gap the search stops at a neighbour instead of turning back and forth.
    for (const double t : {2.0, 5.0, 0.5, 7.0, 4.5, 1.5}) {
        const Answer a = At(t);
        EXPECT_EQ(a.result, 1) << "t=" << t;
        EXPECT_EQ(a.index, 0) << "t=" << t;
    }
    EXPECT_NEAR(At(7).progress, (20 + 10 * 0.5) / 30, 1e-9);
    // An untimed word gives no progress, but the line is still reported (the first call stops on reaching the
    // last line).
    EXPECT_EQ(At(15).index, -7);
    const Answer a = At(15);
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(a.index, 1);
    EXPECT_EQ(std::wstring(a.text), L"line 1");
    // Unmeasured lines give no progress either.
    lines[1].width = 0;
    lines[1].words[1].duration = 4;
    m_mgr->SetLines(lines);
    At(15);
    const Answer b = At(15);
    EXPECT_EQ(b.result, 0);
    EXPECT_EQ(b.index, 1);
}

TEST_F(LyricTimingTest, TwoRows) {
    auto lines = MakeLines(6);
    // Odd lines overlap the even ones: line i runs from 10 i to 10 i + 14.
    for (auto& line : lines) line.end = line.start + 14;
    m_mgr->SetLines(lines);
    struct Rows {
        int result;
        int even;
        int odd;
    };
    const auto rows = [&](double t) {
        CString et, ot, el, ol;
        int ei = -1, oi = -1, ep = 0, op = 0;
        double eg = 0, og = 0;
        const int r = m_mgr->GetDoubleLineAtTime(t, et, ot, ei, oi, eg, og, ep, op, el, ol);
        return Rows{r, ei, oi};
    };
    const struct {
        double t;
        Rows want;
    } steps[] = {
        {1, {1, 0, 1}},   // line 1 needs no earlier line: current (before its start) from the beginning
        {12, {1, 0, 1}},  // both rows sung at once
        {15, {1, 2, 1}},  // line 0 ended: line 2 follows at once, before its start
        {22, {1, 2, 1}},    {33, {1, 2, 3}}, {52, {1, 4, 5}},  // a seek forward, one call
        {300, {0, -1, -1}},                                    // after the end: nothing current
    };
    for (const auto& s : steps) {
        const Rows got = rows(s.t);
        EXPECT_EQ(got.result, s.want.result) << "t=" << s.t;
        EXPECT_EQ(got.even, s.want.even) << "t=" << s.t;
        EXPECT_EQ(got.odd, s.want.odd) << "t=" << s.t;
    }
    // A single line shows only in the even row.
    m_mgr->SetLines(MakeLines(1));
    const Rows single = rows(2);
    EXPECT_EQ(single.result, 1);
    EXPECT_EQ(single.even, 0);
    EXPECT_EQ(single.odd, -1);
}
