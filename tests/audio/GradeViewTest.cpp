// The grade view module as the program loads it: picture checks, the lyric rows' placement and their sung
// share, the countdown and the score. Every drawn frame is saved as PNG under the build folder for review.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "interfaces/IGradeModule.h"
#include "platform/base/CString.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageView.h"
#include "platform/sys/Module.h"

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
            (std::filesystem::path(VEXA_BUILD_APP_DIR) / "bin" / "VexaGradeView.so").string();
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
        std::filesystem::create_directories(VEXA_GRADE_RENDER_DIR);
        const std::string path = std::string(VEXA_GRADE_RENDER_DIR) + "/" + name + ".png";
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

}  // namespace
