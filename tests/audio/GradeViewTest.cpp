// The grade view module as the program loads it: picture checks, the lyric rows' placement and their sung
// share, the countdown, the song's details, both scoring views, the result and the score. Every drawn frame
// is saved as PNG under the build folder for review.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "interfaces/IGradeModule.h"
#include "platform/base/CString.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageView.h"
#include "platform/sys/Module.h"
#include "tests/common/BuildPaths.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;
constexpr std::uint8_t kGrey = 0x80;

struct Entries {
    InitGradeViewDllFunc init = nullptr;
    UnInitGradeViewDllFunc uninit = nullptr;
    CreateGradeViewObjectFunc create = nullptr;
};

Entries LoadGradeView() {
    static HMODULE module = [] {
        const std::string path =
            (std::filesystem::path(testing_support::BuildAppDir()) / "bin" / "VexaGradeView.so").string();
        return LoadLibrary(CString(path).GetString());
    }();
    Entries e;
    if (!module) return e;
    e.init = reinterpret_cast<InitGradeViewDllFunc>(GetProcAddress(module, "InitGradeViewDll"));
    e.uninit = reinterpret_cast<UnInitGradeViewDllFunc>(GetProcAddress(module, "UnInitGradeViewDll"));
    e.create = reinterpret_cast<CreateGradeViewObjectFunc>(GetProcAddress(module, "CreateGradeViewObject"));
    return e;
}

// A 24-bit bottom-up picture that owns its pixels.
struct Frame {
    std::vector<std::uint8_t> bytes;
    GradeImage image{};

    Frame(int width, int height, std::uint8_t fill)
        : bytes(static_cast<std::size_t>(width) * height * 3, fill) {
        image = GradeImage{width, height, static_cast<std::int32_t>(bytes.size()), bytes.data()};
    }
    // Pixel at x, y counted from the top, as blue, green, red.
    const std::uint8_t* At(int x, int y) const {
        return bytes.data() + (static_cast<std::size_t>(image.height - 1 - y) * image.width + x) * 3;
    }
    bool IsGrey(int x, int y) const {
        const std::uint8_t* p = At(x, y);
        return p[0] == kGrey && p[1] == kGrey && p[2] == kGrey;
    }
    void Save(const std::string& name) const {
        std::filesystem::create_directories(testing_support::SkinRenderDir());
        const std::string path = std::string(testing_support::SkinRenderDir()) + "/" + name + ".png";
        const image::ImageStatus saved = image::SavePng(
            path, image::ImageView::Bgr24BottomUp(bytes.data(), image.width, image.height), false);
        EXPECT_TRUE(saved.ok()) << path << ": " << saved.message;
    }
};

struct InkBounds {
    int left = kWidth, right = -1, top = kHeight, bottom = -1;
    bool Empty() const { return right < 0; }
};

InkBounds Ink(const Frame& f) {
    InkBounds b;
    for (int y = 0; y < f.image.height; ++y)
        for (int x = 0; x < f.image.width; ++x)
            if (!f.IsGrey(x, y)) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// A song's pitch data built in the test: rows of notes and words, the pointers fixed once all are added.
struct PitchData {
    struct RowPlan {
        std::uint32_t start, end;
        std::vector<GradeNote> notes;
        std::vector<std::u16string> words;  // spread evenly over the row
    };
    std::vector<RowPlan> plans;
    std::vector<std::vector<GradeNote>> notes;
    std::vector<std::vector<GradeWord>> words;
    std::vector<GradeRow> rows;
    SongGradeData data{};

    explicit PitchData(std::vector<RowPlan> rowPlans) : plans(std::move(rowPlans)) {
        float low = 1e9f, high = -1e9f;
        for (const RowPlan& plan : plans) {
            notes.push_back(plan.notes);
            std::vector<GradeWord> ws;
            const auto count = static_cast<std::uint32_t>(plan.words.size());
            for (std::uint32_t i = 0; i < count; ++i) {
                const std::uint32_t span = (plan.end - plan.start) / count;
                ws.push_back(GradeWord{plan.start + i * span, plan.start + (i + 1) * span,
                                       plan.words[i].c_str(),
                                       static_cast<std::int32_t>(plan.words[i].size())});
            }
            words.push_back(std::move(ws));
            for (const GradeNote& n : plan.notes) {
                low = std::min(low, n.pitch);
                high = std::max(high, n.pitch);
            }
        }
        for (std::size_t i = 0; i < plans.size(); ++i)
            rows.push_back(GradeRow{plans[i].start, plans[i].end, words[i].data(),
                                    static_cast<std::int32_t>(words[i].size()), notes[i].data(),
                                    static_cast<std::int32_t>(notes[i].size())});
        data = SongGradeData{high,
                             low,
                             plans.front().start,
                             plans.back().end,
                             0,
                             rows.data(),
                             static_cast<std::int32_t>(rows.size())};
    }
};

// Row 0 (0..4000 ms) climbs from 60 to 67 and back; the two touching notes at 64 and 64.0005 make one bar.
// Row 1 (4500..8000 ms) carries the lyric.
PitchData TwoRows(bool words = false) {
    std::vector<std::u16string> none;
    return PitchData(
        {{0,
          4000,
          {{0, 1000, 60}, {1000, 2000, 67}, {2000, 2500, 64}, {2500, 3000, 64.0005f}, {3200, 4000, 62}},
          words ? std::vector<std::u16string>{u"月亮", u"代表", u"我的心"} : none},
         {4500,
          8000,
          {{4500, 5500, 62}, {5500, 8000, 65}},
          words ? std::vector<std::u16string>{u"你问", u"我爱你", u"有多深"} : none}});
}

LineGradeRecord Record(std::uint32_t time, int row, float sung) {
    LineGradeRecord r{};
    r.time = time;
    r.sungPitch = sung;
    r.row = row;
    r.scoredRow = -1;
    r.rowScore = -1.0f;
    return r;
}

// Runs of adjacent columns that hold a pixel the predicate picks, with the mean row of those pixels.
struct ColumnRun {
    int left, right;
    double meanY;
};

template <typename Pick>
std::vector<ColumnRun> ColumnRuns(const Frame& f, Pick pick) {
    std::vector<ColumnRun> runs;
    double sumY = 0;
    int count = 0;
    bool open = false;
    for (int x = 0; x < f.image.width; ++x) {
        bool any = false;
        for (int y = 0; y < f.image.height; ++y)
            if (pick(f.At(x, y))) {
                any = true;
                sumY += y;
                ++count;
            }
        if (any && !open) runs.push_back({x, x, 0});
        if (any) runs.back().right = x;
        if (!any && open) {
            runs.back().meanY = sumY / count;
            sumY = 0;
            count = 0;
        }
        open = any;
    }
    if (open) runs.back().meanY = sumY / count;
    return runs;
}

class GradeViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_entries = LoadGradeView();
        ASSERT_TRUE(m_entries.init && m_entries.uninit && m_entries.create)
            << "the module or an export is missing";
        m_entries.init();
        m_view = m_entries.create();
        ASSERT_NE(m_view, nullptr);
        ASSERT_EQ(m_view->Init(), 0);
    }
    void TearDown() override {
        if (m_view) m_view->Release();
        if (m_entries.uninit) m_entries.uninit();
    }
    // Plain colours without outlines, so that each pixel's colour tells which share drew it.
    void PlainStyle(int top = 30) {
        ASSERT_EQ(m_view->SetStyle(u"黑体", 32, 0xFFFFFFFF, 0xFFFF0000, top, 1, 0x00000000, 0x00000000), 0);
    }

    Entries m_entries;
    IGradeView* m_view = nullptr;
};

bool IsSung(const std::uint8_t* p) {  // red
    return p[2] > 200 && p[1] < 60 && p[0] < 60;
}
bool IsText(const std::uint8_t* p) {  // white
    return p[2] > 200 && p[1] > 200 && p[0] > 200;
}

TEST_F(GradeViewTest, BadPicturesLeaveTheTargetUntouched) {
    const PitchData song = TwoRows(true);
    ASSERT_EQ(m_view->SetPitchData(&song.data), 0);
    const LineGradeRecord record = Record(1500, 0, 63.5f);
    const SongGradeRecord result{865, 90, 80, 70, 60, 2};
    Frame good(kWidth, kHeight, kGrey);
    Frame other(kWidth, kHeight - 1, kGrey);
    std::vector<std::uint8_t> few(16, kGrey);
    struct Case {
        const char* what;
        GradeImage source;
    };
    // 65536 x 65536 x 3 wraps to 0 in 32 bits: only a 64-bit product refuses it.
    const Case cases[] = {
        {"byte count one short", {kWidth, kHeight, kWidth * kHeight * 3 - 1, good.bytes.data()}},
        {"byte count wraps in 32 bits", {65536, 65536, 0, few.data()}},
        {"no pixels", {kWidth, kHeight, kWidth * kHeight * 3, nullptr}},
        {"zero width", {0, kHeight, 0, few.data()}},
        {"negative size", {-kWidth, -kHeight, kWidth * kHeight * 3, good.bytes.data()}},
        {"other size than the target", other.image},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame target(kWidth, kHeight, 0x5A);
        const std::vector<std::uint8_t> before = target.bytes;
        EXPECT_NE(
            m_view->DrawSingleLineLyric(u"一行", u"下一行", 2, 0, 1, 0.5, &c.source, &target.image, 0, 0), 0);
        EXPECT_NE(
            m_view->DrawDoubleLineLyric(u"一", u"二", 0, 0.5, 0.5, &c.source, &target.image, u"", u"", 0, 0),
            0);
        EXPECT_NE(m_view->DrawCountdown(3, &c.source, &target.image), 0);
        for (int type : {0, 1}) EXPECT_NE(m_view->DrawScoreView(&record, &c.source, &target.image, type), 0);
        EXPECT_NE(m_view->DrawResult(&result, &c.source, &target.image, 2, 50, 3, u"", 0), 0);
        EXPECT_NE(m_view->DrawSongInfo(u"月亮代表我的心", u"原唱", u"翻唱", &c.source, &target.image, 1), 0);
        EXPECT_TRUE(target.bytes == before);
    }
    // A bad target refuses too, with a good source; the target's pixels stay as they were.
    Frame target(kWidth, kHeight, 0x5A);
    GradeImage shortTarget = target.image;
    shortTarget.byteSize -= 3;
    EXPECT_NE(m_view->DrawSingleLineLyric(u"一行", nullptr, 1, 0, 0, 0.5, &good.image, &shortTarget, 0, 0),
              0);
    EXPECT_NE(m_view->DrawCountdown(3, &shortTarget, &shortTarget), 0);
    EXPECT_EQ(target.bytes, std::vector<std::uint8_t>(target.bytes.size(), 0x5A));
    EXPECT_NE(m_view->DrawSingleLineLyric(u"一行", nullptr, 1, 0, 0, 0.5, nullptr, &target.image, 0, 0), 0);
}

// Every lyric draw inks only the lyric band above the bottom margin; the rest of the frame is the source.
TEST_F(GradeViewTest, LyricsInkOnlyTheirBand) {
    const int top = 30;
    PlainStyle(top);
    ASSERT_EQ(m_view->SetStyle(u"黑体", 32, 0xFFFFFFFF, 0xFF00C8FF, top, 1, 0xFF000000, 0xFF303030), 0);
    const Frame source(kWidth, kHeight, kGrey);
    // Two rows of at most 1.4 x size each, their outline and anti-aliasing allowed for.
    const int bandTop = kHeight - top - 2 * 45 - 4;
    const int bandBottom = kHeight - top + 4;
    struct Case {
        std::string name;
        int mode;
        int index;
        double progress;
        bool doubleLine;
    };
    std::vector<Case> cases;
    for (int mode : {1, 2})
        for (int index : {0, 1})
            for (double p : {0.0, 0.5, 1.0})
                cases.push_back({"lyric-mode" + std::to_string(mode) + "-line" + std::to_string(index) +
                                     "-p" + std::to_string(static_cast<int>(p * 100)),
                                 mode, index, p, false});
    for (double p : {0.0, 0.5, 1.0})
        cases.push_back({"lyric-double-p" + std::to_string(static_cast<int>(p * 100)), 2, 0, p, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame target(kWidth, kHeight, 0);
        const int rc = c.doubleLine ? m_view->DrawDoubleLineLyric(
                                          u"月亮代表我的心 Moon", u"你问我爱你有多深", c.index, c.progress,
                                          1 - c.progress, &source.image, &target.image, u"男", u"", 0, 2)
                                    : m_view->DrawSingleLineLyric(u"月亮代表我的心 Moon", u"你问我爱你有多深",
                                                                  c.mode, c.index, 1, c.progress,
                                                                  &source.image, &target.image, 1, 0);
        ASSERT_EQ(rc, 0);
        target.Save("gradeview-" + c.name);
        const InkBounds ink = Ink(target);
        ASSERT_FALSE(ink.Empty());
        int outline = 0;
        for (int y = ink.top; y <= ink.bottom; ++y)
            for (int x = ink.left; x <= ink.right; ++x)
                if (target.At(x, y)[2] < 0x40 && target.At(x, y)[1] < 0x40) ++outline;
        EXPECT_GT(outline, 0) << "the dark outlines show";
        EXPECT_GE(ink.top, bandTop);
        EXPECT_LE(ink.bottom, bandBottom);
        if (c.mode == 1) {
            EXPECT_NEAR(ink.left, kWidth - 1 - ink.right, 6) << "one line is centred";
            EXPECT_GT(ink.top, kHeight - top - 45 - 4) << "one line keeps to the lower row";
        } else {
            EXPECT_LT(ink.left, kWidth / 8) << "the upper line starts at the left";
            EXPECT_GT(ink.right, kWidth * 7 / 8) << "the lower line ends at the right";
        }
    }
}

// The sung share is progress x the line's ink width from its left edge, in the sung colour; the rest is in
// the text colour.
TEST_F(GradeViewTest, SungShareEndsAtTheSplit) {
    PlainStyle();
    const Frame source(kWidth, kHeight, kGrey);
    for (double progress : {0.0, 0.25, 0.5, 1.0}) {
        SCOPED_TRACE(progress);
        Frame target(kWidth, kHeight, 0);
        ASSERT_EQ(m_view->DrawSingleLineLyric(u"HHHH 月亮代表我的心 HHHH", nullptr, 1, 0, 0, progress,
                                              &source.image, &target.image, 0, 0),
                  0);
        target.Save("gradeview-split-p" + std::to_string(static_cast<int>(progress * 100)));
        const InkBounds ink = Ink(target);
        ASSERT_FALSE(ink.Empty());
        const double split = ink.left + progress * (ink.right + 1 - ink.left);
        int sung = 0, text = 0;
        for (int y = ink.top; y <= ink.bottom; ++y)
            for (int x = ink.left; x <= ink.right; ++x) {
                const std::uint8_t* p = target.At(x, y);
                if (IsSung(p)) {
                    ++sung;
                    EXPECT_LE(x, split + 2) << "sung colour at " << x << "," << y;
                }
                if (IsText(p)) {
                    ++text;
                    EXPECT_GE(x, split - 2) << "text colour at " << x << "," << y;
                }
            }
        EXPECT_EQ(sung > 0, progress > 0);
        EXPECT_EQ(text > 0, progress < 1);
    }
}

// A line's ink grows with its glyphs: a full-width glyph is about one em wide, so n of them ink about n ems.
// Glyphs far from the text's origin must not be lost on the way.
TEST_F(GradeViewTest, EveryGlyphOfALongLineIsInked) {
    const int size = 24;
    ASSERT_EQ(m_view->SetStyle(u"黑体", size, 0xFFFFFFFF, 0xFFFF0000, 30, 0, 0, 0), 0);
    const Frame source(kWidth, kHeight, kGrey);
    const std::u16string glyphs = u"月亮代表我的心你问我爱你有多深我爱你有几分";
    for (int count : {4, 12, 18}) {
        SCOPED_TRACE(count);
        const std::u16string line = glyphs.substr(0, static_cast<std::size_t>(count));
        Frame target(kWidth, kHeight, 0);
        ASSERT_EQ(m_view->DrawSingleLineLyric(line.c_str(), nullptr, 1, 0, 0, 0.5, &source.image,
                                              &target.image, 0, 0),
                  0);
        target.Save("gradeview-glyphs-" + std::to_string(count));
        const InkBounds ink = Ink(target);
        ASSERT_FALSE(ink.Empty());
        EXPECT_NEAR(ink.right + 1 - ink.left, count * size, size);
    }
}

TEST_F(GradeViewTest, CountdownShowsTheSecondsAboveTheRows) {
    const int top = 30;
    PlainStyle(top);
    Frame three(kWidth, kHeight, kGrey);
    Frame two(kWidth, kHeight, kGrey);
    // The program draws the countdown onto the frame it already drew the lyrics on: one picture for both.
    ASSERT_EQ(m_view->DrawCountdown(3, &three.image, &three.image), 0);
    ASSERT_EQ(m_view->DrawCountdown(2, &two.image, &two.image), 0);
    three.Save("gradeview-countdown-3");
    two.Save("gradeview-countdown-2");
    EXPECT_NE(three.bytes, two.bytes);
    const InkBounds ink = Ink(three);
    ASSERT_FALSE(ink.Empty());
    EXPECT_LT(ink.bottom, kHeight - top - 2 * 45 + 4) << "above both lyric rows";
    EXPECT_NEAR(ink.left, kWidth - 1 - ink.right, 6) << "centred";
}

TEST_F(GradeViewTest, ScoreAddsTheOwnersFactorUpToAHundred) {
    int score = -5;
    EXPECT_NE(m_view->GetScore(nullptr), 0);
    ASSERT_EQ(m_view->GetScore(&score), 0);
    EXPECT_EQ(score, 0) << "no row drawn yet";
    m_view->SetScoreFactor(2, 40.0f);
    ASSERT_EQ(m_view->GetScore(&score), 0);
    EXPECT_EQ(score, 0) << "only owner 1's factor counts";
    m_view->SetScoreFactor(1, 40.0f);
    ASSERT_EQ(m_view->GetScore(&score), 0);
    EXPECT_EQ(score, 40);
    m_view->SetScoreFactor(1, 250.0f);
    ASSERT_EQ(m_view->GetScore(&score), 0);
    EXPECT_EQ(score, 100);
}

TEST_F(GradeViewTest, StyleRefusesSizesNoFrameHolds) {
    EXPECT_NE(m_view->SetStyle(u"黑体", 0, 0xFFFFFFFF, 0xFFFF0000, 30, 1, 0, 0), 0);
    EXPECT_NE(m_view->SetStyle(u"黑体", 32, 0xFFFFFFFF, 0xFFFF0000, -1, 1, 0, 0), 0);
}

// The scoring calls refuse what they cannot draw: no record, no pitch data, an unknown view type. The
// target stays as it was.
TEST_F(GradeViewTest, ScoringCallsRefuseMissingArguments) {
    const Frame source(kWidth, kHeight, kGrey);
    Frame target(kWidth, kHeight, 0x5A);
    const std::vector<std::uint8_t> before = target.bytes;
    const LineGradeRecord record = Record(1500, 0, 63.5f);
    EXPECT_NE(m_view->DrawScoreView(&record, &source.image, &target.image, 0), 0) << "no pitch data yet";
    const PitchData song = TwoRows();
    ASSERT_EQ(m_view->SetPitchData(&song.data), 0);
    EXPECT_NE(m_view->DrawScoreView(nullptr, &source.image, &target.image, 0), 0);
    EXPECT_NE(m_view->DrawScoreView(&record, &source.image, &target.image, 2), 0);
    EXPECT_NE(m_view->DrawScoreView(&record, &source.image, &target.image, -1), 0);
    EXPECT_NE(m_view->DrawResult(nullptr, &source.image, &target.image, 2, 50, 0, u"", 0), 0);
    EXPECT_EQ(target.bytes, before);
    ASSERT_EQ(m_view->SetPitchData(nullptr), 0);
    EXPECT_NE(m_view->DrawScoreView(&record, &source.image, &target.image, 0), 0) << "pitch data forgotten";
    EXPECT_EQ(target.bytes, before);
}

// The row view: one bar per run of touching notes of one pitch, as wide as the notes last, a higher note's
// bar higher, heights spread evenly over the row's pitch range; the ball at the sung pitch's height where the
// row's time has got to; nothing outside the strip and the lyric row.
TEST_F(GradeViewTest, RowViewPlacesBarsAndBallByPitch) {
    PlainStyle();
    const PitchData song = TwoRows();
    ASSERT_EQ(m_view->SetPitchData(&song.data), 0);
    const Frame source(kWidth, kHeight, kGrey);
    Frame target(kWidth, kHeight, 0);
    const LineGradeRecord record = Record(1500, 0, 63.5f);  // well off the note (67): no sung stretch
    ASSERT_EQ(m_view->DrawScoreView(&record, &source.image, &target.image, 0), 0);
    target.Save("gradeview-score-bars");

    const std::vector<ColumnRun> bars = ColumnRuns(target, IsText);
    ASSERT_EQ(bars.size(), 4u) << "60, 67, 64 with 64.0005 as one, 62";
    const int w0 = bars[0].right - bars[0].left;
    for (int i : {1, 2}) EXPECT_NEAR(bars[i].right - bars[i].left, w0, 2) << "a second's bar, " << i;
    EXPECT_NEAR(bars[3].right - bars[3].left, w0 * 0.8, 3) << "0.8 s";
    EXPECT_NEAR(bars[2].left - bars[0].left, 2 * (bars[1].left - bars[0].left), 2) << "time runs evenly";
    // Heights: 60 lowest, 67 highest, 64 and 62 between at even steps.
    const double perSemitone = (bars[0].meanY - bars[1].meanY) / 7;
    EXPECT_GT(perSemitone, 5) << "the bars spread over the strip";
    EXPECT_NEAR(bars[2].meanY, bars[0].meanY - 4 * perSemitone, 2);
    EXPECT_NEAR(bars[3].meanY, bars[0].meanY - 2 * perSemitone, 2);

    const std::vector<ColumnRun> ball = ColumnRuns(target, IsSung);
    ASSERT_EQ(ball.size(), 1u) << "the ball alone is in the sung colour";
    EXPECT_NEAR((ball[0].left + ball[0].right) / 2.0, (bars[1].left + bars[1].right + 2) / 2.0, 3)
        << "half way through the note";
    EXPECT_NEAR(ball[0].meanY, bars[0].meanY - 3.5 * perSemitone, 3) << "at 63.5";

    const InkBounds ink = Ink(target);
    EXPECT_GT(ink.top, kHeight / 5) << "the top of the frame is the source";
    EXPECT_LT(ink.bottom, kHeight - 30 + 4) << "so is everything below the lyric row";

    // Unvoiced: no ball.
    const LineGradeRecord silent = Record(1540, 0, 0);
    ASSERT_EQ(m_view->DrawScoreView(&silent, &source.image, &target.image, 0), 0);
    EXPECT_TRUE(ColumnRuns(target, IsSung).empty());
}

// Sung on pitch, a note's bar is covered in the sung colour as far as it was sung; off pitch it is not; a
// jump back in the song forgets what was sung after it.
TEST_F(GradeViewTest, RowViewMarksWhatWasSungOnPitch) {
    PlainStyle();
    const PitchData song = TwoRows();
    ASSERT_EQ(m_view->SetPitchData(&song.data), 0);
    const Frame source(kWidth, kHeight, kGrey);
    Frame target(kWidth, kHeight, 0);
    // On the first note (60) for its first 760 ms, silent for a while, then two semitones flat of the second
    // (67): far enough from every bar for the ball to stand alone.
    for (std::uint32_t t = 0; t <= 1800; t += 40) {
        const float sung = t < 800 ? 60.4f : (t < 1000 ? 0.0f : 65.0f);
        const LineGradeRecord record = Record(t, 0, sung);
        ASSERT_EQ(m_view->DrawScoreView(&record, &source.image, &target.image, 0), 0);
    }
    target.Save("gradeview-score-sung");
    const std::vector<ColumnRun> bars = ColumnRuns(target, IsText);
    ASSERT_EQ(bars.size(), 4u) << "the unsung rest of the first bar, then the others";
    const std::vector<ColumnRun> sung = ColumnRuns(target, IsSung);
    ASSERT_EQ(sung.size(), 2u) << "the first note's sung stretch and the ball";
    // The first bar runs from the stretch's left to the rest's right, 2 px short of the note's end.
    const double firstBar = bars[0].right + 1 - sung[0].left + 2;
    EXPECT_NEAR(sung[0].right + 1 - sung[0].left, 0.76 * firstBar, 4) << "760 of the note's 1000 ms";
    EXPECT_NEAR(sung[0].meanY, bars[0].meanY, 2) << "on the note's bar";
    EXPECT_GT(sung[1].left, bars[1].left) << "the ball over the second note";
    EXPECT_LT(sung[1].right - sung[1].left, 24) << "and nothing sung on it";
    EXPECT_GT(sung[1].meanY, bars[1].meanY + 10) << "below it, as sung";

    // Back to the row's start: the stretch goes, a new one starts.
    const LineGradeRecord back = Record(40, 0, 0);
    ASSERT_EQ(m_view->DrawScoreView(&back, &source.image, &target.image, 0), 0);
    EXPECT_TRUE(ColumnRuns(target, IsSung).empty());
}

// The game view: the song's notes pass right to left, all at one speed, past a fixed line where the ball is.
TEST_F(GradeViewTest, GameViewScrollsTheNotesPastTheLine) {
    PlainStyle();
    const PitchData song = TwoRows();
    ASSERT_EQ(m_view->SetPitchData(&song.data), 0);
    const Frame source(kWidth, kHeight, kGrey);
    std::vector<std::vector<ColumnRun>> frames;
    std::vector<double> ballX;
    for (std::uint32_t t : {2000u, 2500u}) {
        Frame target(kWidth, kHeight, 0);
        const LineGradeRecord record = Record(t, 0, 65.5f);  // off the note: the ball alone
        ASSERT_EQ(m_view->DrawScoreView(&record, &source.image, &target.image, 1), 0);
        target.Save("gradeview-score-game-" + std::to_string(t));
        frames.push_back(ColumnRuns(target, IsText));
        const std::vector<ColumnRun> ball = ColumnRuns(target, IsSung);
        ASSERT_EQ(ball.size(), 1u);
        ballX.push_back((ball[0].left + ball[0].right) / 2.0);
        ASSERT_GE(frames.back().size(), 3u);
    }
    // Left to right in both frames: the bar of 67 (1000..2000 ms), of 64 (2000..3000), of 62 (3200..4000).
    EXPECT_NEAR(ballX[1], ballX[0], 1) << "the line stays";
    EXPECT_NEAR(frames[0][1].left, ballX[0], 3) << "a note starting now starts at the line";
    const double shift = frames[0][2].left - frames[1][2].left;
    EXPECT_GT(shift, 20) << "moved left";
    EXPECT_NEAR(frames[0][2].right - frames[1][2].right, shift, 2);
    EXPECT_NEAR(frames[0][1].left - frames[1][1].left, shift, 2);
    EXPECT_NEAR(frames[0][2].left - frames[0][1].left, shift * 2.4, 4) << "1200 ms apart, 500 ms per shift";
}

// A finished row's score shows beside the strip and goes again; the view's score is the mean of the rows it
// showed, each counted once, plus owner 1's factor.
TEST_F(GradeViewTest, RowScoreShowsAndCounts) {
    PlainStyle();
    const PitchData song = TwoRows();
    ASSERT_EQ(m_view->SetPitchData(&song.data), 0);
    const Frame source(kWidth, kHeight, kGrey);
    Frame target(kWidth, kHeight, 0);
    LineGradeRecord closing = Record(4040, 1, 0);
    closing.scoredRow = 0;
    closing.rowScore = 87.0f;
    for (int twice = 0; twice < 2; ++twice)
        ASSERT_EQ(m_view->DrawScoreView(&closing, &source.image, &target.image, 0), 0);
    target.Save("gradeview-score-rowscore");
    const InkBounds shown = [&] {
        InkBounds b;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (IsSung(target.At(x, y))) {
                    b.left = std::min(b.left, x);
                    b.right = std::max(b.right, x);
                }
        return b;
    }();
    ASSERT_FALSE(shown.Empty()) << "the score shows";
    const std::vector<ColumnRun> bars = ColumnRuns(target, IsText);
    ASSERT_FALSE(bars.empty());
    EXPECT_LT(shown.right, bars.front().left) << "left of the bars";
    int score = 0;
    ASSERT_EQ(m_view->GetScore(&score), 0);
    EXPECT_EQ(score, 87);

    const LineGradeRecord later = Record(4040 + 1300, 1, 0);
    ASSERT_EQ(m_view->DrawScoreView(&later, &source.image, &target.image, 0), 0);
    EXPECT_TRUE(ColumnRuns(target, IsSung).empty()) << "gone after 1.25 s";

    LineGradeRecord last = Record(8040, 2, 0);
    last.scoredRow = 1;
    last.rowScore = 62.0f;
    ASSERT_EQ(m_view->DrawScoreView(&last, &source.image, &target.image, 1), 0) << "after the last row";
    ASSERT_EQ(m_view->GetScore(&score), 0);
    EXPECT_EQ(score, 75);
    m_view->SetScoreFactor(1, 10.0f);
    ASSERT_EQ(m_view->GetScore(&score), 0);
    EXPECT_EQ(score, 85);
    ASSERT_EQ(m_view->SetPitchData(&song.data), 0);
    m_view->SetScoreFactor(1, 0.0f);
    ASSERT_EQ(m_view->GetScore(&score), 0);
    EXPECT_EQ(score, 0) << "a new song starts the mean again";
}

// The result: the total, and the sub-scores as bars whose filled length is their share of the track; the
// frame outside the result's panel stays the source.
TEST_F(GradeViewTest, ResultBarsShowTheSubScores) {
    PlainStyle();
    const PitchData song = TwoRows();
    ASSERT_EQ(m_view->SetPitchData(&song.data), 0);
    const Frame source(kWidth, kHeight, kGrey);
    struct Case {
        const char* name;  // also the render's
        SongGradeRecord record;
        std::vector<double> shares;  // of pitch, rhythm, stability, completeness, rows
    };
    // 3 rows of a 2-row song fill the last bar; values out of range fill no more than the track, nor less
    // than nothing.
    const Case cases[] = {
        {"bars", {865.0f, 100, 50, 25, 0, 3}, {1, 0.5, 0.25, 0, 1}},
        {"out-of-range", {std::nanf(""), 150, -5, 100, 25, -1}, {1, 0, 1, 0.25, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame target(kWidth, kHeight, 0);
        ASSERT_EQ(m_view->DrawResult(&c.record, &source.image, &target.image, 2, 72.0, 0, u"", 0), 0);
        target.Save(std::string("gradeview-result-") + c.name);
        // Bands of rows holding the sung colour: the total's digits first, then the filled bars.
        struct Band {
            int top, bottom, widest;
        };
        std::vector<Band> bands;
        bool open = false;
        for (int y = 0; y < kHeight; ++y) {
            int count = 0;
            for (int x = 0; x < kWidth; ++x) count += IsSung(target.At(x, y)) ? 1 : 0;
            if (count > 0 && !open) bands.push_back({y, y, 0});
            if (count > 0) {
                bands.back().bottom = y;
                bands.back().widest = std::max(bands.back().widest, count);
            }
            open = count > 0;
        }
        std::vector<double> filled;
        for (double share : c.shares)
            if (share > 0) filled.push_back(share);
        ASSERT_EQ(bands.size(), 1 + filled.size()) << "the total and the filled bars";
        const int full = kWidth / 2;  // about: the track is the panel less the labels and values
        int widest = 0;
        for (std::size_t i = 1; i < bands.size(); ++i) widest = std::max(widest, bands[i].widest);
        EXPECT_NEAR(widest, full, kWidth / 8);
        for (std::size_t i = 0; i < filled.size(); ++i)
            EXPECT_NEAR(bands[i + 1].widest, filled[i] * widest, 3) << "bar " << i;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool outside = x < kWidth / 10 - 3 || x >= kWidth * 9 / 10 + 3 ||
                                     y < kHeight / 10 - 3 || y >= kHeight * 9 / 10 + 3;
                if (outside) {
                    ASSERT_TRUE(target.IsGrey(x, y)) << x << "," << y;
                }
            }
    }
}

// The song's details: the title on the upper row, the singers below, and the scoring mark only for a scored
// song; no texts and no mark draw nothing.
TEST_F(GradeViewTest, SongInfoShowsTheTitleSingersAndMark) {
    const int top = 30;
    PlainStyle(top);
    const Frame source(kWidth, kHeight, kGrey);
    for (int scored : {0, 1}) {
        SCOPED_TRACE(scored);
        Frame target(kWidth, kHeight, 0);
        ASSERT_EQ(
            m_view->DrawSongInfo(u"月亮代表我的心", u"邓丽君", u"小明", &source.image, &target.image, scored),
            0);
        target.Save("gradeview-songinfo-" + std::to_string(scored));
        const InkBounds ink = Ink(target);
        ASSERT_FALSE(ink.Empty());
        EXPECT_GE(ink.top, kHeight - top - 2 * 45 - 4);
        EXPECT_LE(ink.bottom, kHeight - top + 4);
        EXPECT_NEAR(ink.left, kWidth - 1 - ink.right, 6) << "centred";
        EXPECT_EQ(ColumnRuns(target, IsSung).empty(), scored == 0) << "the mark in the sung colour";
        // Seven glyphs of the title at 32 px: about 7 ems wide.
        EXPECT_GT(ink.right - ink.left, 7 * 32 - 16);
    }
    Frame target(kWidth, kHeight, 0);
    ASSERT_EQ(m_view->DrawSongInfo(u"", nullptr, u"", &source.image, &target.image, 0), 0);
    EXPECT_EQ(target.bytes, source.bytes);
}

// Every draw that keeps to the lyric rows moves with the style's top: 40 more raises its ink by exactly 40
// rows. The picture is stored bottom-up, so what lies higher lands in later rows of the buffer.
TEST_F(GradeViewTest, TopRaisesTheInkOfEveryRowDraw) {
    const PitchData song = TwoRows(true);
    ASSERT_EQ(m_view->SetPitchData(&song.data), 0);
    const Frame source(kWidth, kHeight, kGrey);
    struct Case {
        const char* name;
        std::function<int(Frame&)> draw;
    };
    const LineGradeRecord record = Record(5000, 1, 62.2f);
    const Case cases[] = {
        {"single line",
         [&](Frame& f) {
             return m_view->DrawSingleLineLyric(u"月亮代表我的心", nullptr, 1, 0, 0, 0.5, &source.image,
                                                &f.image, 0, 0);
         }},
        {"two lines",
         [&](Frame& f) {
             return m_view->DrawDoubleLineLyric(u"月亮", u"代表", 0, 0.5, 0, &source.image, &f.image, u"",
                                                u"", 0, 0);
         }},
        {"countdown", [&](Frame& f) { return m_view->DrawCountdown(3, &source.image, &f.image); }},
        {"song info",
         [&](Frame& f) {
             return m_view->DrawSongInfo(u"月亮代表我的心", u"邓丽君", u"", &source.image, &f.image, 1);
         }},
        {"row view", [&](Frame& f) { return m_view->DrawScoreView(&record, &source.image, &f.image, 0); }},
        {"game view", [&](Frame& f) { return m_view->DrawScoreView(&record, &source.image, &f.image, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<InkBounds> inks;
        for (int top : {30, 70}) {
            PlainStyle(top);
            Frame target(kWidth, kHeight, 0);
            ASSERT_EQ(c.draw(target), 0);
            const InkBounds ink = Ink(target);
            ASSERT_FALSE(ink.Empty());
            inks.push_back(ink);
            // The buffer's rows that differ from the source, counted from the start of the buffer.
            const std::size_t stride = static_cast<std::size_t>(kWidth) * 3;
            int first = -1, last = -1;
            for (int row = 0; row < kHeight; ++row)
                if (!std::equal(target.bytes.begin() + row * stride,
                                target.bytes.begin() + (row + 1) * stride,
                                source.bytes.begin() + row * stride)) {
                    if (first < 0) first = row;
                    last = row;
                }
            EXPECT_EQ(first, kHeight - 1 - ink.bottom);
            EXPECT_EQ(last, kHeight - 1 - ink.top);
        }
        EXPECT_EQ(inks[0].top - inks[1].top, 40);
        EXPECT_EQ(inks[0].bottom - inks[1].bottom, 40);
        EXPECT_EQ(inks[0].left, inks[1].left);
        EXPECT_EQ(inks[0].right, inks[1].right);
    }
}

// Texts too long for the frame are drawn smaller so that they fit: the song's details, the row text under the
// scoring view and the result's ranking line keep a margin at both sides.
TEST_F(GradeViewTest, LongTextsAreMadeToFit) {
    PlainStyle();
    const PitchData song(
        {{0,
          4000,
          {{0, 4000, 60}},
          {u"月亮代表我的心", u"你问我爱你有多深", u"我爱你有几分", u"我的情也真", u"我的爱也真"}}});
    ASSERT_EQ(m_view->SetPitchData(&song.data), 0);
    const Frame source(kWidth, kHeight, kGrey);
    const std::u16string longTitle = u"月亮代表我的心你问我爱你有多深我爱你有几分我的情也真我的爱也真";
    const std::u16string longText = u"这是一段很长很长的附加说明文字，用来检查结果页的最后一行也不会超出面板";
    const std::u16string longLyric = u"该歌词来自互联网~ 月亮代表我的心你问我爱你有多深我爱你有几分";
    const LineGradeRecord record = Record(2000, 0, 0);
    const SongGradeRecord result{700.0f, 70, 70, 70, 70, 1};
    struct Case {
        const char* name;  // also the render's
        std::function<int(Frame&)> draw;
        int left, right;  // where every text pixel must lie
    };
    const Case cases[] = {
        {"songinfo",
         [&](Frame& f) {
             return m_view->DrawSongInfo(longTitle.c_str(), longTitle.c_str(), u"小明", &source.image,
                                         &f.image, 1);
         },
         kWidth / 20 - 4, kWidth - kWidth / 20 + 4},
        {"row", [&](Frame& f) { return m_view->DrawScoreView(&record, &source.image, &f.image, 0); },
         kWidth / 20 - 4, kWidth - kWidth / 20 + 4},
        {"result",
         [&](Frame& f) {
             return m_view->DrawResult(&result, &source.image, &f.image, 2, 50.0, 3, longText.c_str(), 0);
         },
         kWidth / 10 + 4, kWidth - kWidth / 10 - 4},
        // A lyric line wider than the frame, unsung, in each way the rows are laid out.
        {"lyric-centred",
         [&](Frame& f) {
             return m_view->DrawSingleLineLyric(longLyric.c_str(), nullptr, 1, 0, 0, 0, &source.image,
                                                &f.image, 0, 0);
         },
         kWidth / 20 - 4, kWidth - kWidth / 20 + 4},
        {"lyric-upper",
         [&](Frame& f) {
             return m_view->DrawSingleLineLyric(longLyric.c_str(), u"短", 2, 0, 1, 0, &source.image, &f.image,
                                                0, 0);
         },
         kWidth / 20 - 4, kWidth - kWidth / 20 + 4},
        {"lyric-lower",
         [&](Frame& f) {
             return m_view->DrawSingleLineLyric(u"短", longLyric.c_str(), 2, 0, 1, 0, &source.image, &f.image,
                                                0, 0);
         },
         kWidth / 20 - 4, kWidth - kWidth / 20 + 4},
        {"lyric-double",
         [&](Frame& f) {
             return m_view->DrawDoubleLineLyric(longLyric.c_str(), longLyric.c_str(), 0, 0, 0, &source.image,
                                                &f.image, u"男", u"女", 0, 1);
         },
         kWidth / 20 - 4, kWidth - kWidth / 20 + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame target(kWidth, kHeight, 0);
        ASSERT_EQ(c.draw(target), 0);
        target.Save(std::string("gradeview-fit-") + c.name);
        const std::vector<ColumnRun> text = ColumnRuns(target, IsText);
        ASSERT_FALSE(text.empty());
        EXPECT_GE(text.front().left, c.left);
        EXPECT_LE(text.back().right, c.right);
    }
}

// What a user sees, in the program's outlined style: both score views part way through a row with the last
// row's score showing, the result and the song's details.
// The view keeps what it drew for the next calls. A frame drawn over the kept layers, in place as the feeds
// draw it, must be the frame a new view draws from scratch, whatever changed since the last call: the
// split, the line, the rows, the countdown's seconds, the song, the record, the frame's size.
TEST_F(GradeViewTest, DrawsOverKeptLayersMatchFreshDraws) {
    const auto style = [](IGradeView* view) {
        return view->SetStyle(u"黑体", 30, 0xFFFFFFFF, 0xFF00C8FF, 30, 1, 0xFF000000, 0xFF303030);
    };
    ASSERT_EQ(style(m_view), 0);
    const PitchData song = TwoRows(true);
    ASSERT_EQ(m_view->SetPitchData(&song.data), 0);
    using Draw = std::function<int(IGradeView*, const GradeImage*, GradeImage*)>;
    const auto single = [](const char16_t* line, const char16_t* next, int mode, int index, double progress) {
        return Draw([=](IGradeView* v, const GradeImage* s, GradeImage* t) {
            return v->DrawSingleLineLyric(line, next, mode, index, 1, progress, s, t, 0, 0);
        });
    };
    const auto twoRows = [](double progress1, double progress2) {
        return Draw([=](IGradeView* v, const GradeImage* s, GradeImage* t) {
            return v->DrawDoubleLineLyric(u"月亮代表我的心", u"你问我爱你有多深", 0, progress1, progress2, s,
                                          t, u"", u"", 1, 2);
        });
    };
    // Off every note, so the ball shows and nothing counts as sung: what is drawn depends on the record only.
    const auto scoring = [](std::uint32_t time, int row, int type) {
        return Draw([=](IGradeView* v, const GradeImage* s, GradeImage* t) {
            const LineGradeRecord record = Record(time, row, 50.0f);
            return v->DrawScoreView(&record, s, t, type);
        });
    };
    const auto result = [](float total, int pitch) {
        return Draw([=](IGradeView* v, const GradeImage* s, GradeImage* t) {
            const SongGradeRecord record{total, pitch, 76, 69, 95, 2};
            return v->DrawResult(&record, s, t, 2, 86.0, 12, u"", 0);
        });
    };
    struct Step {
        const char* name;
        int width, height;
        Draw draw;
    };
    const Step steps[] = {
        {"a line begins", kWidth, kHeight, single(u"月亮代表我的心", u"你问我爱你有多深", 2, 0, 0.2)},
        {"the split moves on", kWidth, kHeight, single(u"月亮代表我的心", u"你问我爱你有多深", 2, 0, 0.6)},
        {"the line is sung", kWidth, kHeight, single(u"月亮代表我的心", u"你问我爱你有多深", 2, 0, 1.0)},
        {"the next line, rows swapped", kWidth, kHeight,
         single(u"你问我爱你有多深", u"月亮代表我的心", 2, 1, 0.1)},
        {"one centred line", kWidth, kHeight, single(u"你问我爱你有多深", nullptr, 1, 1, 0.5)},
        {"two rows", kWidth, kHeight, twoRows(0.3, 0.0)},
        {"two rows, the lower one moves", kWidth, kHeight, twoRows(1.0, 0.4)},
        {"countdown 3", kWidth, kHeight,
         [](IGradeView* v, const GradeImage* s, GradeImage* t) { return v->DrawCountdown(3, s, t); }},
        {"countdown 2", kWidth, kHeight,
         [](IGradeView* v, const GradeImage* s, GradeImage* t) { return v->DrawCountdown(2, s, t); }},
        {"a song's details", kWidth, kHeight,
         [](IGradeView* v, const GradeImage* s, GradeImage* t) {
             return v->DrawSongInfo(u"月亮代表我的心", u"邓丽君", u"小明", s, t, 1);
         }},
        {"another song's details", kWidth, kHeight,
         [](IGradeView* v, const GradeImage* s, GradeImage* t) {
             return v->DrawSongInfo(u"甜蜜蜜", u"邓丽君", u"", s, t, 0);
         }},
        {"row view", kWidth, kHeight, scoring(1500, 0, 0)},
        {"row view, later", kWidth, kHeight, scoring(2600, 0, 0)},
        {"row view, the next row", kWidth, kHeight, scoring(5000, 1, 0)},
        {"game view", kWidth, kHeight, scoring(5000, 1, 1)},
        {"game view, later", kWidth, kHeight, scoring(5400, 1, 1)},
        {"result", kWidth, kHeight, result(812.0f, 88)},
        {"result, other scores", kWidth, kHeight, result(640.0f, 52)},
        {"a larger frame", 640, 480, single(u"你问我爱你有多深", u"月亮代表我的心", 2, 1, 0.1)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // A picture of stripes, so that a layer blended twice, at the wrong place or not at all shows.
        Frame source(step.width, step.height, 0);
        for (std::size_t i = 0; i < source.bytes.size(); ++i)
            source.bytes[i] =
                static_cast<std::uint8_t>((i / 3 * 7 + i / (std::size_t(step.width) * 3) * 5) & 0xFF);
        Frame kept = source;
        kept.image.pixels = kept.bytes.data();
        ASSERT_EQ(step.draw(m_view, &kept.image, &kept.image), 0);

        IGradeView* fresh = m_entries.create();
        ASSERT_NE(fresh, nullptr);
        ASSERT_EQ(style(fresh), 0);
        ASSERT_EQ(fresh->SetPitchData(&song.data), 0);
        Frame drawn(step.width, step.height, 0);
        const int status = step.draw(fresh, &source.image, &drawn.image);
        fresh->Release();
        ASSERT_EQ(status, 0);
        ASSERT_NE(drawn.bytes, source.bytes) << "nothing was drawn";
        std::size_t differ = 0;
        for (std::size_t i = 0; i < drawn.bytes.size(); ++i) differ += drawn.bytes[i] != kept.bytes[i];
        EXPECT_EQ(differ, 0u) << "bytes that differ from a fresh draw";
    }
}

TEST_F(GradeViewTest, RendersOfTheScoringViews) {
    ASSERT_EQ(m_view->SetStyle(u"黑体", 30, 0xFFFFFFFF, 0xFF00C8FF, 30, 1, 0xFF000000, 0xFF303030), 0);
    const PitchData song = TwoRows(true);
    ASSERT_EQ(m_view->SetPitchData(&song.data), 0);
    const Frame source(kWidth, kHeight, kGrey);
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        Frame target(kWidth, kHeight, 0);
        ASSERT_EQ(m_view->SetPitchData(&song.data), 0);
        // On pitch, then sharp of the first note; the first row's score still shows.
        for (std::uint32_t t = 4500; t <= 5200; t += 40) {
            LineGradeRecord record = Record(t, 1, t < 5000 ? 62.3f : 63.8f);
            if (t == 4500) {
                record.scoredRow = 0;
                record.rowScore = 92;
            }
            ASSERT_EQ(m_view->DrawScoreView(&record, &source.image, &target.image, type), 0);
        }
        target.Save(type == 0 ? "gradeview-score-ktv" : "gradeview-score-game");
        EXPECT_GT(Ink(target).top, kHeight / 5);
    }
    Frame result(kWidth, kHeight, 0);
    const SongGradeRecord record{812.0f, 88, 76, 69, 95, 2};
    ASSERT_EQ(m_view->DrawResult(&record, &source.image, &result.image, 2, 86.0, 12, u"", 0), 0);
    result.Save("gradeview-result");
    Frame info(kWidth, kHeight, 0);
    ASSERT_EQ(m_view->DrawSongInfo(u"月亮代表我的心", u"邓丽君", u"小明", &source.image, &info.image, 1), 0);
    info.Save("gradeview-songinfo");
}

}  // namespace
