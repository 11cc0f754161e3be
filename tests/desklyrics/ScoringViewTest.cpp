// The desktop-lyrics window's scoring view on the headless backend: the row and its strip of note bars in
// buffer 2, the moving parts (sung bars, ball, lead-in ball, fading score) only in the picture handed to the
// system, and the window's sizing messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/UserSettings.h"
#include "desklyrics/DesktopLyrics.h"
#include "platform/image/ImageEncoder.h"
#include "platform/mfc/DialogTemplate.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ExePath.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/Window.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/NullDeskLyricNeighbours.h"
#include "tests/common/TestSupport.h"
#include "tests/ui/UiTestSupport.h"

namespace {

// Three rows: the first with two touching notes of one pitch and a third note, the second after a six-second
// pause, the third right after it.
const GradeWord kRow0Words[] = {{10000, 12000, u"第一", 2}, {12000, 14000, u"句歌", 2}};
const GradeWord kRow1Words[] = {{20000, 23000, u"第二句", 3}};
const GradeWord kRow2Words[] = {{23500, 26000, u"第三句", 3}};
const GradeNote kRow0Notes[] = {{10000, 11000, 60.0f}, {11000, 12000, 60.0005f}, {12000, 14000, 64.0f}};
const GradeNote kRow1Notes[] = {{20000, 21500, 62.0f}, {21500, 23000, 65.0f}};
const GradeNote kRow2Notes[] = {{23500, 26000, 60.0f}};
const GradeRow kRows[] = {
    {10000, 14000, kRow0Words, 2, kRow0Notes, 3},
    {20000, 23000, kRow1Words, 1, kRow1Notes, 2},
    {23500, 26000, kRow2Words, 1, kRow2Notes, 1},
};
const SongGradeData kSong = {70.0f, 50.0f, 10000, 26000, 6, kRows, 3};

LineGradeRecord Grade(float sungPitch, float rowScore = -1) {
    LineGradeRecord g{};
    g.sungPitch = sungPitch;
    g.rowScore = rowScore;
    return g;
}

int A(std::uint32_t p) {
    return static_cast<int>(p >> 24);
}
bool IsOpaqueYellow(std::uint32_t p) {
    return p == 0xFFFFFF00u;
}

class ScoringViewTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        std::string error;
        ASSERT_TRUE(LoadProgramDialogTemplates(&error)) << error;
        sys::SetExecutablePathOverride(
            CString((m_temp.path() / "bin" / "VexaVirtualCamera").wstring().c_str()));
        ui::headless::SetScreenSize(1366, 768);
        UserSettings::Instance()->SetDeskInit(1);
        sys::Clock::SetDriven(1700000000000);
        DeskLyricNeighbours::Install(&m_neighbours);
        ASSERT_TRUE(desklyrics::Create(nullptr));
        m_w = CDesktopLyrics::Instance();
        // Template 0 sings in solid yellow.
        m_w->SetColourTemplate(0);
        m_w->SetSongInfo(L"歌名", L"原唱: 歌手", L"第一句歌", 10.0f);
    }
    void TearDown() override {
        desklyrics::Destroy();
        DeskLyricNeighbours::Install(nullptr);
        ui::headless::ResetInput();
        sys::Clock::SetReal();
        sys::SetExecutablePathOverride(CString());
        uitest::UiTest::TearDown();
    }
    BOOL Tick(float time, int row, const LineGradeRecord& grade) {
        return m_w->DrawScoringLyric(&kSong, &grade, time, row);
    }
    std::uint32_t Shown(int x, int y) const { return ui::headless::ShownPixel(m_w->m_hWnd, x, y); }
    std::uint32_t Buffer2(int x, int y) const { return m_w->Painter().Pixel(1, x, y); }
    // Pixels of the shown picture that differ from buffer 2 inside [left, right) x [top, bottom). The
    // headless backend shows a layered picture only over the size of the client area (the window less its
    // sizing frame), so the comparison stays inside that.
    int Differing(int left, int top, int right, int bottom) const {
        RECT client{};
        GetClientRect(m_w->m_hWnd, &client);
        int n = 0;
        for (int y = std::max(0, top); y < std::min<int>(bottom, client.bottom); ++y)
            for (int x = std::max(0, left); x < std::min<int>(right, client.right); ++x)
                if (Shown(x, y) != Buffer2(x, y)) ++n;
        return n;
    }
    int WholeDifference() const { return Differing(0, 0, m_w->Geometry().width, m_w->Geometry().height); }
    testing_support::NullDeskLyricNeighbours m_neighbours;
    testing_support::TempDir m_temp;
    CDesktopLyrics* m_w = nullptr;
};

// Saves the picture the system was given, with straight alpha, for review.
void SaveShown(HWND hwnd, int width, int height, const std::string& name) {
    const std::filesystem::path dir(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t px = ui::headless::ShownPixel(hwnd, x, y);
            const int a = A(px);
            std::uint8_t* o = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
            for (int i = 0; i < 3; ++i) {
                const int c = static_cast<int>((px >> (8 * i)) & 0xFF);
                o[i] = static_cast<std::uint8_t>(a == 0 ? 0 : std::min(255, c * 255 / a));
            }
            o[3] = static_cast<std::uint8_t>(a);
        }
    image::ImageView view;
    view.pixels = rgba.data();
    view.width = width;
    view.height = height;
    view.bytesPerPixel = 4;
    view.stride = static_cast<std::size_t>(width * 4);
    const image::ImageStatus saved = image::SavePng((dir / name).string(), view, true);
    EXPECT_TRUE(saved.ok()) << name << " " << saved.message;
}

}  // namespace

TEST_F(ScoringViewTest, RowTextsComeFromTheWordsAndTheStripSitsAboveTheText) {
    ASSERT_TRUE(Tick(10.0f, 0, Grade(0)));
    EXPECT_EQ(m_w->RowText(), L"第一句歌");
    EXPECT_EQ(m_w->NextRowText(), L"第二句");
    // 60.0 and 60.0005 touch and merge; 64 makes the second bar, higher up.
    ASSERT_EQ(m_w->Bars().size(), 2u);
    EXPECT_LT(m_w->Bars()[1].Y, m_w->Bars()[0].Y);
    const Gdiplus::RectF area = m_w->PitchArea();
    EXPECT_NEAR(area.Height, m_w->Painter().FontSize() * 0.3f, 0.01f);
    EXPECT_GE(area.Y, 0.0f);
    // The bars are drawn in buffer 2 itself: their outline shows between the two ends of the first bar.
    const Gdiplus::RectF& bar = m_w->Bars()[0];
    const int midX = static_cast<int>(bar.X + bar.Width / 2);
    int inked = 0;
    for (int y = static_cast<int>(bar.Y) - 2; y < static_cast<int>(bar.Y + bar.Height) + 3; ++y)
        if (A(Buffer2(midX, y)) > 0) ++inked;
    EXPECT_GT(inked, 0);

    ASSERT_TRUE(Tick(24.0f, 2, Grade(60)));
    EXPECT_EQ(m_w->RowText(), L"第三句");
    EXPECT_EQ(m_w->NextRowText(), L"") << "the last row has none after it";
    EXPECT_EQ(m_w->Bars().size(), 1u) << "one flat note spread over the song's range";
}

TEST_F(ScoringViewTest, SungBarsAndTheBallReachOnlyThePicture) {
    for (float t = 10.04f; t < 11.9f; t += 0.04f) ASSERT_TRUE(Tick(t, 0, Grade(60)));
    const std::vector<Gdiplus::RectF>& sung = m_w->PitchCursor().SungBars();
    ASSERT_FALSE(sung.empty());
    const Gdiplus::RectF s = sung.front();
    EXPECT_GT(s.Width, s.Height) << "sung on pitch for most of two seconds";
    const int x = static_cast<int>(s.X + s.Width / 2);
    const int y = static_cast<int>(s.Y + s.Height / 2);
    EXPECT_TRUE(IsOpaqueYellow(Shown(x, y))) << std::hex << Shown(x, y);
    EXPECT_FALSE(IsOpaqueYellow(Buffer2(x, y))) << "buffer 2 keeps only the unsung bar";
    // Nothing is drawn past the ball: the picture is made anew from buffer 2 on every tick.
    const int past = static_cast<int>(m_w->PitchCursor().CursorX() + m_w->Painter().BarHeight()) + 2;
    EXPECT_EQ(Differing(past, 0, m_w->Geometry().width, m_w->Geometry().height), 0);
    SaveShown(m_w->m_hWnd, m_w->Geometry().width, m_w->Geometry().height, "desklyrics-scoring-view.png");
}

TEST_F(ScoringViewTest, LeadInBallRunsInOverTheFourSecondsBeforeARow) {
    // Row 1 starts at 20 s after the first ended at 14 s: the lead-in starts at 16 s.
    struct Case {
        float time;
        bool shown;
    } cases[] = {{15.9f, false}, {18.0f, true}, {19.99f, true}, {20.2f, false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Tick(c.time, 1, Grade(0, 50)));
        const Gdiplus::RectF area = m_w->PitchArea();
        const float d = m_w->Painter().BarHeight();
        const float r = desklyrics::LeadInRatio(c.time, 1, kSong);
        const int x = static_cast<int>(m_w->Bars().front().X + (r - 1) * 50 + d / 2);
        const int y = static_cast<int>(area.Y + area.Height + d / 2);
        if (c.time == 18.0f) {
            // Two seconds before: about half way, some 25 pixels left of the first bar.
            EXPECT_NEAR(m_w->Bars().front().X - static_cast<float>(x), 25.0f, d);
        }
        if (c.shown) {
            EXPECT_TRUE(IsOpaqueYellow(Shown(x, y))) << c.time << " " << std::hex << Shown(x, y);
        }
        if (c.time == 15.9f) {
            EXPECT_EQ(WholeDifference(), 0) << "nothing moves before the lead-in";
        }
    }
}

TEST_F(ScoringViewTest, FinishedRowScoreShowsLeftOfTheBarsThenFades) {
    ASSERT_TRUE(Tick(13.9f, 0, Grade(60)));
    // The panel's grade holds the finished row's score when the next row comes in.
    ASSERT_TRUE(Tick(14.1f, 1, Grade(0, 500)));
    EXPECT_EQ(m_w->RowScore(), 650);
    const int firstBar = static_cast<int>(m_w->Bars().front().X);
    const int scoreTop = static_cast<int>(m_w->PitchArea().Y);
    const int scoreBottom = scoreTop + static_cast<int>(m_w->Painter().FontSize() * 0.6f) + 4;
    // The score ends 50 pixels left of the bars, give or take its glyphs' side bearing and outline.
    const int scoreEnd = firstBar - 40;
    EXPECT_GT(Differing(0, scoreTop, scoreEnd, scoreBottom), 0) << "the score, left of the bars";
    EXPECT_EQ(Differing(scoreEnd, 0, m_w->Geometry().width, m_w->Geometry().height), 0);

    // Held for 0.75 s, then 12 steps a tick.
    struct Step {
        float time;
        int fade;
        bool shown;
    } steps[] = {
        {14.5f, 0, true}, {14.74f, 0, true}, {14.8f, 12, true}, {14.9f, 24, true}, {15.3f, 24, false}};
    for (const Step& s : steps) {
        ASSERT_TRUE(Tick(s.time, 1, Grade(0, 500)));
        EXPECT_EQ(m_w->FadeCounter(), s.fade) << s.time;
        EXPECT_EQ(Differing(0, scoreTop, scoreEnd, scoreBottom) > 0, s.shown) << s.time;
    }
}

TEST_F(ScoringViewTest, AfterTheLastRowTheSloganAndTheLastScore) {
    ASSERT_TRUE(Tick(25.9f, 2, Grade(60)));
    const int quarter = m_w->Geometry().width / 4;
    ASSERT_TRUE(Tick(26.05f, 3, Grade(0, 800)));
    EXPECT_EQ(m_w->RowScore(), 880);
    EXPECT_EQ(m_w->FadeCounter(), 0);
    EXPECT_GT(Differing(0, 0, quarter - 40, m_w->Geometry().height), 0);
    EXPECT_EQ(Differing(quarter - 40, 0, m_w->Geometry().width, m_w->Geometry().height), 0);
    // The slogan is buffer 2's plain text.
    int inked = 0;
    for (int x = 0; x < m_w->Geometry().width; ++x)
        if (A(Buffer2(x, m_w->Geometry().height / 2)) == 255) ++inked;
    EXPECT_GT(inked, 0);
    ASSERT_TRUE(Tick(26.2f, 3, Grade(0, 800)));
    EXPECT_EQ(m_w->RowScore(), 880) << "kept once past the end";
    ASSERT_TRUE(Tick(27.3f, 3, Grade(0, 800)));
    EXPECT_EQ(WholeDifference(), 0) << "faded out";
}

TEST_F(ScoringViewTest, SongInformationLongBeforeTheFirstRow) {
    ASSERT_TRUE(Tick(5.0f, 0, Grade(0)));
    EXPECT_TRUE(m_w->Bars().empty()) << "no row laid out yet";
    EXPECT_EQ(WholeDifference(), 0);
    const int h = m_w->Geometry().height;
    int upper = 0;
    int lower = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < m_w->Geometry().width; x += 2)
            if (A(Shown(x, y)) == 255) ++(y < h / 2 ? upper : lower);
    EXPECT_GT(upper, 0) << "the title";
    EXPECT_GT(lower, 0) << "the singer";
}

TEST_F(ScoringViewTest, NewFontsLayTheStripOutAgainAndForgetTheSungBars) {
    for (float t = 10.04f; t < 11.0f; t += 0.04f) ASSERT_TRUE(Tick(t, 0, Grade(60)));
    ASSERT_FALSE(m_w->PitchCursor().SungBars().empty());
    const Gdiplus::RectF before = m_w->PitchArea();
    m_w->ChangeFontSize(-4);
    // The first call after the change only lays out; the next tick starts a fresh sung bar.
    ASSERT_TRUE(Tick(11.04f, 0, Grade(60)));
    EXPECT_LT(m_w->PitchArea().Height, before.Height);
    EXPECT_LE(m_w->PitchCursor().SungBars().size(), 1u);
    EXPECT_LE(m_w->PitchCursor().SungBars().front().Width, 1.0f);
    ASSERT_TRUE(Tick(11.2f, 0, Grade(60)));
    EXPECT_GT(m_w->PitchCursor().SungBars().front().Width, 1.0f) << "laid out once, not on every tick";
}

TEST_F(ScoringViewTest, NothingWithoutScoringData) {
    const LineGradeRecord grade = Grade(0);
    EXPECT_FALSE(m_w->DrawScoringLyric(nullptr, &grade, 12.0f, 0));
    EXPECT_FALSE(m_w->DrawScoringLyric(&kSong, nullptr, 12.0f, 0));
}

TEST_F(ScoringViewTest, SizingAndMovingFollowTheProposedRectangle) {
    RECT proposed{100, 200, 800, 320};
    SendMessage(m_w->m_hWnd, WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&proposed));
    EXPECT_EQ(m_w->Geometry().left, 100);
    EXPECT_EQ(m_w->Geometry().top, 200);
    EXPECT_EQ(m_w->Geometry().width, 700);
    EXPECT_EQ(m_w->Geometry().height, 120);
    EXPECT_TRUE(m_w->IsHover());
    // The fonts follow the new height at the next draw.
    ASSERT_TRUE(m_w->ShowSlogan());
    EXPECT_NEAR(m_w->Painter().FontSize(), 120 * 0.35f, 0.01f);

    RECT moved{300, 250, 300 + 10, 250 + 10};
    SendMessage(m_w->m_hWnd, WM_MOVING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&moved));
    RECT r{};
    GetWindowRect(m_w->m_hWnd, &r);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 250);
    EXPECT_EQ(r.right - r.left, 700) << "the size is kept while moving";
    EXPECT_EQ(r.bottom - r.top, 120);
}

TEST_F(ScoringViewTest, StartingToSizeStopsTheHoverTimer) {
    ASSERT_TRUE(m_w->ShowSlogan());
    RECT r{};
    GetWindowRect(m_w->m_hWnd, &r);
    for (const bool sizing : {false, true}) {
        ui::headless::MouseMove(r.left + 50, r.top - 200);
        uitest::Pump();
        // Hovered, then left with the cursor away: timer 10 clears the hover on its next tick.
        SendMessage(m_w->m_hWnd, WM_MOUSEMOVE, 0, 0);
        uitest::Pump();
        ASSERT_TRUE(m_w->IsHover());
        if (sizing) SendMessage(m_w->m_hWnd, WM_SYSCOMMAND, SC_SIZE | WMSZ_RIGHT, 0);
        for (int tick = 0; tick < 3; ++tick) {
            sys::Clock::Advance(CDesktopLyrics::kHoverTimerMs);
            uitest::Pump();
        }
        EXPECT_EQ(m_w->IsHover(), sizing) << sizing;
    }
}
