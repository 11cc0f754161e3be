// The sound test dialog: when a test starts, the play button during a test, the microphone bar's silence
// count, the lyric timer's look-ahead against a fake lyric manager and a driven clock, and what closing the
// dialog at any step stops; the lyric display's renders with their sung part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "audioui/SoftWaveMixTestDlg.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "tests/audioui/AudioUiTestSupport.h"
#include "tests/common/BuildPaths.h"

using namespace audiouitest;

namespace {

// Hands the dialog whatever song position, in seconds, the case last wrote to position. It never
// moves on its own, so advancing the driven clock fires timers without moving the song.
class FakeSongClock final : public ISoundTestSongClock {
public:
    double GetSongPosition() override { return position; }
    double position = 0;
};

// A lyric with a first line at firstLine seconds; every query is counted.
class FakeLyricTiming final : public ISoundTestLyricTiming {
public:
    // The counter goes up here and not in the two line queries below, so queries tells how often
    // the first line's time was asked for. The timer cases rely on that being once per tick.
    double GetTimeValue() override {
        ++queries;
        return firstLine;
    }
    // The time asked for is kept before hasLine is looked at, so lastT is right even when there is
    // no line. With no line the three out-parameters are left untouched and the result is 0.
    int GetLineAtTime(double t, CString& text, int& index, double& progress) override {
        lastT = t;
        if (!hasLine) return 0;
        text = current;
        index = lineIndex;
        progress = lineProgress;
        return 1;
    }
    // An empty next stands for the end of the song: the result is 0, though text is still
    // overwritten with the empty string.
    int GetNextLine(CString& text) override {
        text = next;
        return next.IsEmpty() ? 0 : 1;
    }
    double firstLine = 10;
    bool hasLine = true;
    CString current = L"试唱第一句歌词";
    CString next = L"第二句跟着来";
    int lineIndex = 0;
    double lineProgress = 0.5;
    int queries = 0;
    // A negative start value means no line has been asked for yet; the cases use no negative
    // positions.
    double lastT = -1;
};

// Makes the render folder on first use, as saving a picture needs it there. An existing folder is
// no error, while a folder that can't be made throws and fails the case.
std::string RenderPath(const std::string& name) {
    const std::filesystem::path dir(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Holds the fake clock and lyric source as members, so a case steers the dialog by changing them
// between timer ticks. They must outlive the dialog, which is why TearDown releases it first.
class SoftWaveMixTestDlgTest : public AudioUiTest {
protected:
    void SetUp() override {
        AudioUiTest::SetUp();
        SoundTestNeighbours::InstallSongClock(&clock);
        SoundTestNeighbours::InstallLyricTiming(&lyric);
    }
    // Closing the dialog still calls the render panel and takes the listener out of the audio
    // part, so it has to happen before the base class takes its own set-up apart.
    void TearDown() override {
        CSoftWaveMixTestDlg::Release();
        AudioUiTest::TearDown();
    }
    // Uses EXPECT and not ASSERT because a gtest ASSERT returns without a value, which a function
    // returning a reference can't do. The dialog is a single instance: a case that opens it again
    // in a loop releases it first.
    CSoftWaveMixTestDlg& Open() {
        CSoftWaveMixTestDlg* dialog = CSoftWaveMixTestDlg::Instance();
        EXPECT_TRUE(dialog->Create(IDD_SOFT_WAVE_MIX_TEST));
        return *dialog;
    }
    // Moving the clock only makes timers due; the pump is what delivers them. To get several
    // ticks, the cases call this once per period instead of taking one long step.
    static void Advance(std::uint64_t ms) {
        sys::Clock::Advance(ms);
        uitest::Pump();
    }
    static bool PlayEnabled(CSoftWaveMixTestDlg& dialog) {
        return ::IsWindowEnabled(dialog.GetButton(IDC_TEST_PLAY)->m_hWnd) != FALSE;
    }
    // Goes in through the listener interface, as the audio part would. The level reaches the
    // dialog as a posted message, so the bar changes only after the pump.
    static void Level(CSoftWaveMixTestDlg& dialog, int level) {
        static_cast<IMicValueListener&>(dialog).OnMicValue(level);
        uitest::Pump();
    }

    FakeSongClock clock;
    FakeLyricTiming lyric;
};

// Compares the whole journal, so both the order and the absence of other entries count: playback
// is stopped first, then the old test file is deleted, then the listener is set.
TEST_F(SoftWaveMixTestDlgTest, OpeningStopsEverythingAndStartsATest) {
    CSoftWaveMixTestDlg& dialog = Open();
    const Journal expected = {"panel.StopAll", "panel.DeleteSoftMixTestFile",
                              "audio.SetMicValueListener(set)"};
    EXPECT_EQ(journal, expected);
    EXPECT_TRUE(panel.running);
    ASSERT_NE(dialog.GetButton(IDC_TEST_PLAY), nullptr);
    EXPECT_FALSE(PlayEnabled(dialog));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog.m_hWnd, IDC_TEST_MIC_WARNING)));
    EXPECT_TRUE(dialog.GetGuide().IsGif());
}

// Opening the dialog tries to start a test by itself, so the refusal is checked twice per case:
// once from Open and once from the direct StartTest call. The deleted file and the set listener
// are the traces a start would leave.
TEST_F(SoftWaveMixTestDlgTest, StartTestDoesNothingWhileATestRunsOrWithoutTheRenderPanel) {
    struct Case {
        const char* name;
        bool panelPresent;
        bool running;
    };
    // In the second case running is false, so the missing panel is the sole reason for the
    // refusal.
    const Case cases[] = {{"test running", true, true}, {"no render panel", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The release at the end of the previous round writes journal entries too; they must not
        // count for this round.
        journal.clear();
        panel.running = c.running;
        SoundTestNeighbours::InstallRenderPanel(c.panelPresent ? &panel : nullptr);
        CSoftWaveMixTestDlg& dialog = Open();
        EXPECT_FALSE(Logged("panel.DeleteSoftMixTestFile"));
        EXPECT_FALSE(Logged("audio.SetMicValueListener(set)"));
        EXPECT_EQ(audio.listener, nullptr);
        dialog.StartTest();
        EXPECT_FALSE(Logged("panel.DeleteSoftMixTestFile"));
        CSoftWaveMixTestDlg::Release();
    }
}

TEST_F(SoftWaveMixTestDlgTest, PlayDuringATestDoesNothingAndWorksAgainAfterTheLastStep) {
    CSoftWaveMixTestDlg& dialog = Open();
    journal.clear();
    // The commands are sent straight to the dialog, which passes by the disabled state of the
    // button. The handler itself therefore has to refuse them while a test runs.
    for (const int id : {IDC_TEST_PLAY, IDC_TEST_PLAY_COMMAND}) {
        dialog.SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0);
        EXPECT_TRUE(journal.empty()) << id;
    }
    // With 0 the run goes on and the button stays disabled; with 1, further down, the run ends and
    // the button can be pressed again.
    dialog.SetPlayButton(0);
    EXPECT_TRUE(panel.running);
    EXPECT_FALSE(PlayEnabled(dialog));

    // The button looks disabled while the test runs: grey where it is blue when it can be pressed.
    dialog.ShowWindow(SW_SHOWNORMAL);
    uitest::Pump();
    const HWND play = dialog.GetButton(IDC_TEST_PLAY)->m_hWnd;
    // Without the invalidation UpdateWindow would have nothing to paint, and the pixel could still
    // be the face from before the state changed.
    const auto face = [play] {
        ::InvalidateRect(play, nullptr, FALSE);
        ::UpdateWindow(play);
        uitest::Pump();
        return ui::headless::WindowPixel(play, 6, 18);
    };
    const COLORREF disabledFace = face();
    // Grey means that red and blue lie less than 40 apart; the next check, red above 100, rules
    // out black. The enabled face needs blue more than 100 above red, so one colour can't pass
    // both tests.
    EXPECT_LT(std::abs(GetBValue(disabledFace) - GetRValue(disabledFace)), 40) << std::hex << disabledFace;
    EXPECT_GT(GetRValue(disabledFace), 100) << std::hex << disabledFace;

    dialog.SetPlayButton(1);
    EXPECT_FALSE(panel.running);
    EXPECT_TRUE(PlayEnabled(dialog));
    const COLORREF enabledFace = face();
    EXPECT_GT(GetBValue(enabledFace) - GetRValue(enabledFace), 100) << std::hex << enabledFace;
    dialog.SendMessage(WM_COMMAND, static_cast<WPARAM>(IDC_TEST_PLAY), 0);
    EXPECT_TRUE(Logged("panel.DeleteSoftMixTestFile"));
    EXPECT_FALSE(PlayEnabled(dialog));
}

// Single silent levels must not make the bar flicker: it holds the last level while zeros are
// counted, and the 26th zero in a row empties it and sets the count back to 0.
TEST_F(SoftWaveMixTestDlgTest, TheBarKeepsALevelThrough25SilentLevelsAndDropsAtThe26th) {
    CSoftWaveMixTestDlg& dialog = Open();
    const HWND d = dialog.m_hWnd;
    // The second round would fail early if the count were kept: the bar would then drop before its
    // 26th zero.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first silence" : "the count starts over");
        Level(dialog, 40);
        EXPECT_EQ(ProgressPos(d, IDC_TEST_MIC_LEVEL), 40);
        for (int i = 1; i <= 25; ++i) {
            Level(dialog, 0);
            ASSERT_EQ(ProgressPos(d, IDC_TEST_MIC_LEVEL), 40) << "after " << i << " levels of 0";
        }
        Level(dialog, 0);
        EXPECT_EQ(ProgressPos(d, IDC_TEST_MIC_LEVEL), 0);
        EXPECT_EQ(dialog.GetSilenceCount(), 0);
    }
    // A level between silences starts the count again.
    Level(dialog, 30);
    // There are 20 + 25 = 45 zeros in all, but the 35 between them restarts the count, so the
    // longest run is 25 and the bar still shows 35.
    for (int i = 0; i < 20; ++i) Level(dialog, 0);
    Level(dialog, 35);
    for (int i = 0; i < 25; ++i) Level(dialog, 0);
    EXPECT_EQ(ProgressPos(d, IDC_TEST_MIC_LEVEL), 35);
}

// Calls OnMicValue directly and looks into the queue without pumping, since a pump would deliver
// the message before it could be seen. The filter lets through the level message alone.
TEST_F(SoftWaveMixTestDlgTest, LevelsOutsideZeroToHundredAreNotPosted) {
    CSoftWaveMixTestDlg& dialog = Open();
    for (const int level : {101, -1, 1000, -100}) {
        static_cast<IMicValueListener&>(dialog).OnMicValue(level);
        MSG msg{};
        EXPECT_FALSE(
            ::PeekMessage(&msg, dialog.m_hWnd, WM_USER_TEST_MIC_LEVEL, WM_USER_TEST_MIC_LEVEL, PM_NOREMOVE))
            << level;
    }
    // Both ends of the range are valid. The message is removed after each look, or the round for
    // 100 would find the 0 still waiting.
    for (const int level : {0, 100}) {
        static_cast<IMicValueListener&>(dialog).OnMicValue(level);
        MSG msg{};
        EXPECT_TRUE(
            ::PeekMessage(&msg, dialog.m_hWnd, WM_USER_TEST_MIC_LEVEL, WM_USER_TEST_MIC_LEVEL, PM_REMOVE))
            << level;
        EXPECT_EQ(msg.wParam, static_cast<WPARAM>(level));
    }
}

// The dialog looks 0.2 s ahead of the song position. A first line later than 4 s is due 4 s early,
// an earlier one at its own time. For a line at 10 s, position 5.8 gives 6.0, which reaches 10 - 4
// = 6, while 5.79 gives 5.99 and does not.
TEST_F(SoftWaveMixTestDlgTest, ALyricIsDueFourSecondsAheadOfALateFirstLine) {
    struct Case {
        double firstLine;
        double position;
        bool due;
    };
    // Exactly 4 s is not yet late: it needs position 3.8, whereas 4.01 s is due from position 0,
    // because 0.2 is past 4.01 - 4 = 0.01.
    const Case cases[] = {
        {10, 5.8, true}, {10, 5.79, false}, {10, 0, false},  {3, 2.8, true}, {3, 2.79, false},
        {4, 3.8, true},  {4, 3.79, false},  {4.01, 0, true}, {0, 0, true},   {4.5, 0.3, true},
    };
    CSoftWaveMixTestDlg& dialog = Open();
    dialog.SetDrawing(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "first line " << c.firstLine << " s, position " << c.position << " s");
        lyric.firstLine = c.firstLine;
        clock.position = c.position;
        Advance(kTestLyricTimerMs);
        CDrawTestSongStatic* graph = dialog.GetGraph();
        if (c.due) {
            EXPECT_EQ(graph->GetUpperText(), lyric.current);
            EXPECT_EQ(graph->GetLowerText(), lyric.next);
            EXPECT_FLOAT_EQ(graph->GetProgress(), 0.5f);
            EXPECT_EQ(graph->GetNextLineFlag(), 1);
            EXPECT_DOUBLE_EQ(lyric.lastT, c.position + 0.2);
        } else {
            // Several of these cases follow one that filled the display, so the empty texts show
            // that a tick before the due time clears the lines and doesn't just leave them unset.
            EXPECT_TRUE(graph->GetUpperText().IsEmpty());
            EXPECT_TRUE(graph->GetLowerText().IsEmpty());
            EXPECT_EQ(graph->GetLineIndex(), 0);
            EXPECT_FLOAT_EQ(graph->GetProgress(), 0.0f);
        }
        // IsLyricDue expects the time with the 0.2 s already added; it doesn't add the look-ahead
        // itself.
        EXPECT_EQ(CSoftWaveMixTestDlg::IsLyricDue(c.firstLine, c.position + 0.2), c.due);
    }
}

TEST_F(SoftWaveMixTestDlgTest, NoLineAtTheTimeLeavesTheDisplayAsItWas) {
    CSoftWaveMixTestDlg& dialog = Open();
    dialog.SetDrawing(true);
    clock.position = 20;
    Advance(kTestLyricTimerMs);
    ASSERT_EQ(dialog.GetGraph()->GetUpperText(), lyric.current);
    // Changing the text as well makes a wrong update visible. Unlike a tick before the due time,
    // which clears the display, a tick that finds no line keeps the old one.
    lyric.hasLine = false;
    lyric.current = L"不该出现";
    Advance(kTestLyricTimerMs);
    EXPECT_EQ(dialog.GetGraph()->GetUpperText(), CString(L"试唱第一句歌词"));
}

TEST_F(SoftWaveMixTestDlgTest, SetDrawingArmsAndKillsTimerOne) {
    CSoftWaveMixTestDlg& dialog = Open();
    Advance(100);
    EXPECT_EQ(lyric.queries, 0);
    EXPECT_TRUE(dialog.GetGraph()->IsIdle());

    dialog.SetDrawing(true);
    EXPECT_FALSE(dialog.GetGraph()->IsIdle());
    // Stops one millisecond short of the period, so the next step proves that the first tick comes
    // after a full period and not at once.
    Advance(kTestLyricTimerMs - 1);
    EXPECT_EQ(lyric.queries, 0);
    Advance(1);
    EXPECT_EQ(lyric.queries, 1);
    // Four more ticks after the first make 5 queries, the number that must then stand still once
    // drawing is switched off.
    for (int i = 0; i < 4; ++i) Advance(kTestLyricTimerMs);
    EXPECT_EQ(lyric.queries, 5);

    journal.clear();
    dialog.SetDrawing(false);
    EXPECT_TRUE(dialog.GetGraph()->IsIdle());
    EXPECT_EQ(journal, Journal{"audio.SetMicValueListener(null)"});
    Advance(500);
    EXPECT_EQ(lyric.queries, 5);
}

// Opens a new dialog for each step, brings it there and closes it. The panel must be told to stop
// even after the last step, where SetPlayButton(1) has already ended the run.
TEST_F(SoftWaveMixTestDlgTest, ClosingAtAnyStepStopsTheRecordingAndThePlayer) {
    struct Case {
        const char* name;
        std::function<void(CSoftWaveMixTestDlg&)> reach;
    };
    const Case cases[] = {
        {"prompt", [](CSoftWaveMixTestDlg&) {}},
        {"recording", [](CSoftWaveMixTestDlg& d) { d.SetDrawing(true); }},
        {"after recording",
         [](CSoftWaveMixTestDlg& d) {
             d.SetDrawing(true);
             d.SetDrawing(false);
         }},
        {"after the last step", [](CSoftWaveMixTestDlg& d) { d.SetPlayButton(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSoftWaveMixTestDlg& dialog = Open();
        c.reach(dialog);
        // Cleared after the step is reached, so that the stop entry checked below can only come
        // from the closing.
        journal.clear();
        lyric.queries = 0;
        CSoftWaveMixTestDlg::Release();
        EXPECT_TRUE(Logged("panel.RunSoftMixTest(0)"));
        EXPECT_FALSE(panel.running);
        EXPECT_EQ(audio.listener, nullptr);
        // Matters most for the recording case, which closes with the lyric timer still armed: a
        // timer that outlived the dialog would query the lyric here.
        Advance(100);
        EXPECT_EQ(lyric.queries, 0);
    }
}

// Here the window goes without Release being called. The listener must go with it, or the audio
// part would keep sending levels to a dialog that has no window.
TEST_F(SoftWaveMixTestDlgTest, AWindowDestroyedFromOutsideRemovesTheListener) {
    CSoftWaveMixTestDlg& dialog = Open();
    ASSERT_NE(audio.listener, nullptr);
    ::DestroyWindow(dialog.m_hWnd);
    EXPECT_EQ(audio.listener, nullptr);
}

TEST_F(SoftWaveMixTestDlgTest, WithoutTheAudioPartsTheBarStaysEmpty) {
    // Must come before Open, because opening starts the test and that is when the listener would
    // be set. The test still starts, as the deleted file shows.
    partAudio.store(nullptr);
    CSoftWaveMixTestDlg& dialog = Open();
    EXPECT_TRUE(Logged("panel.DeleteSoftMixTestFile"));
    EXPECT_FALSE(Logged("audio.SetMicValueListener(set)"));
    EXPECT_EQ(ProgressPos(dialog.m_hWnd, IDC_TEST_MIC_LEVEL), 0);
}

TEST_F(SoftWaveMixTestDlgTest, LinesGoUpAndDownByTheParityOfTheIndex) {
    CDrawTestSongStatic graph;
    struct Case {
        int index;
        const wchar_t* upper;
        const wchar_t* lower;
    };
    const Case cases[] = {
        {0, L"当前", L"下一句"}, {1, L"下一句", L"当前"}, {2, L"当前", L"下一句"}, {3, L"下一句", L"当前"}};
    for (const Case& c : cases) {
        graph.SetLines(L"当前", L"下一句", c.index, 1, 0.25f);
        EXPECT_EQ(graph.GetUpperText(), CString(c.upper)) << c.index;
        EXPECT_EQ(graph.GetLowerText(), CString(c.lower)) << c.index;
    }
    // Progress beyond the end of the line is held at 1.
    graph.SetLines(L"a", L"b", 0, 0, 1.5f);
    EXPECT_FLOAT_EQ(graph.GetProgress(), 1.0f);
}

// The yellow of the sung text (anti-aliased edges count when clearly yellow).
bool IsSungYellow(COLORREF c) {
    // White fails on its blue value of 255, so the background never counts as sung text.
    return GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) < 90;
}
// White fails here on red and green. Pale edge pixels fail too, so the counts made with this are
// lower than the real ink.
bool IsUnsungBlue(COLORREF c) {
    return GetBValue(c) > 200 && GetRValue(c) < 90 && GetGValue(c) < 90;
}

// Where the display's outermost rows and columns are not white: text cut by the display's edge inks them.
std::string InkOnTheEdges(HWND graph, int w, int h) {
    // Returns the positions as text, so that a failed comparison with "" prints where the ink is.
    // A corner lies on a row and a column and can be listed twice.
    std::string found;
    const auto check = [&](int x, int y) {
        // The length limit keeps the message short when a whole edge is inked; the result is still
        // not empty.
        if (ui::headless::WindowPixel(graph, x, y) != RGB(255, 255, 255) && found.size() < 200)
            found += " " + std::to_string(x) + "," + std::to_string(y);
    };
    for (int x = 0; x < w; ++x) {
        check(x, 0);
        check(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        check(0, y);
        check(w - 1, y);
    }
    return found;
}

// Checks the idle slogan first, then sends four pairs of lines through the lyric timer and
// examines the pixels of each. A picture of each state is saved for viewing; the checks read the
// window itself.
TEST_F(SoftWaveMixTestDlgTest, RendersOfTheIdleAndTheSingingDisplay) {
    CSoftWaveMixTestDlg& dialog = Open();
    dialog.ShowWindow(SW_SHOWNORMAL);
    uitest::Pump();
    const HWND graph = dialog.GetGraph()->m_hWnd;
    CRect client;
    ::GetClientRect(graph, &client);
    const int w = client.Width(), h = client.Height();
    ASSERT_GT(w, 100);
    ASSERT_GT(h, 30);

    ASSERT_TRUE(ui::headless::SaveWindowPng(dialog.m_hWnd, RenderPath("SoundTestIdle.png")));
    // The slogan over both lines: blue ink on the left of the upper half and on the right of the lower half,
    // nothing yellow.
    int upperLeft = 0, lowerRight = 0, yellow = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = ui::headless::WindowPixel(graph, x, y);
            if (IsSungYellow(c)) ++yellow;
            if (!IsUnsungBlue(c)) continue;
            if (y < h / 2 && x < w / 2) ++upperLeft;
            // The rows around the middle are left out, so that strokes of the upper line reaching
            // a little below the half don't count for the lower one.
            if (y > h / 2 + 2 && x > w / 2) ++lowerRight;
        }
    EXPECT_GT(upperLeft, 50);
    EXPECT_GT(lowerRight, 20);
    EXPECT_EQ(yellow, 0);
    // The whole slogan, split after its comma, made small enough for the display where needed: every
    // character of each line inks its share of the line's width (the marks only a little), and nothing
    // touches an edge.
    const struct {
        const wchar_t* text;
        int top, bottom;
    } sloganLines[] = {{L"美声美色，", 0, h / 2}, {L"畅享视听新体验！", h / 2 + 2, h}};
    for (const auto& line : sloganLines) {
        const CString slogan = line.text;
        const int characters = slogan.GetLength();
        // The start values are the wrong way round on purpose: the first inked pixel sets both,
        // and a line without ink leaves -1 against w, which fails the check after the loop.
        int inkLeft = w, inkRight = -1;
        for (int y = line.top; y < line.bottom; ++y)
            for (int x = 0; x < w; ++x)
                if (IsUnsungBlue(ui::headless::WindowPixel(graph, x, y))) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
        ASSERT_GT(inkRight, inkLeft);
        for (int i = 0; i < characters; ++i) {
            // Cuts the inked width into equal shares, multiplying before dividing so that
            // neighbouring shares meet without a gap. With ink from 10 to 109 and 5 characters,
            // character 1 gets columns 30 to 49.
            const int left = inkLeft + (inkRight + 1 - inkLeft) * i / characters;
            const int right = inkLeft + (inkRight + 1 - inkLeft) * (i + 1) / characters;
            int ink = 0;
            for (int y = line.top; y < line.bottom; ++y)
                for (int x = left; x < right; ++x)
                    if (IsUnsungBlue(ui::headless::WindowPixel(graph, x, y))) ++ink;
            const bool mark = slogan[i] == L'，' || slogan[i] == L'！';
            // A missing or cut character leaves its share nearly empty, which the total ink count
            // wouldn't reveal. Punctuation has few pixels and gets the lower limit.
            EXPECT_GT(ink, mark ? 3 : 25) << "character " << i << " of " << line.top;
        }
    }
    EXPECT_EQ(InkOnTheEdges(graph, w, h), "") << "the slogan is cut";
    // The lower line ends at the right edge, inside the control.
    int rightmost = -1;
    for (int y = h / 2 + 2; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (IsUnsungBlue(ui::headless::WindowPixel(graph, x, y))) rightmost = std::max(rightmost, x);
    // Together with the next check this allows columns w - 8 to w - 2: for a width of 300, 292 to
    // 298. The last column has to stay free.
    EXPECT_GE(rightmost, w - 8);
    EXPECT_LT(rightmost, w - 1);
    // The edges are as white as the rest of the background.
    for (const CPoint p : {CPoint(0, 2), CPoint(2, 0), CPoint(w - 1, 2), CPoint(2, h - 1)})
        EXPECT_EQ(ui::headless::WindowPixel(graph, p.x, p.y), RGB(255, 255, 255)) << p.x << "," << p.y;
    // The microphone picture is drawn beside the bar.
    const HWND mic = ::GetDlgItem(dialog.m_hWnd, IDC_TEST_MIC_PICTURE);
    int micInk = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const COLORREF c = ui::headless::WindowPixel(mic, x, y);
            if (GetBValue(c) > GetRValue(c) + 60) ++micInk;
        }
    EXPECT_GT(micInk, 20);

    dialog.SetDrawing(true);
    // At position 12 a first line at 1 s is long due, so each tick below puts lines on the
    // display. The fake's progress stays at 0.5, which puts the split inside the active line.
    lyric.firstLine = 1;
    clock.position = 12;
    // Short lines at their full size, and lines far too long for the display, which are shown smaller.
    const CString longLine = L"这一句歌词长得在显示里放不下还要更长";
    // Index 2 sings the upper line and index 3 the lower, each with short and with overlong text,
    // so shrinking is tested in both places.
    const struct {
        int index;
        CString current;
        CString next;
        const char* render;
    } lines[] = {{2, L"当前一句", L"下一句", "SoundTestLine2.png"},
                 {3, L"当前一句", L"下一句", "SoundTestLine3.png"},
                 {2, longLine, longLine, "SoundTestLongLine2.png"},
                 {3, longLine, longLine, "SoundTestLongLine3.png"}};
    for (const auto& line : lines) {
        SCOPED_TRACE(testing::Message() << line.render);
        const int index = line.index;
        lyric.lineIndex = index;
        lyric.current = line.current;
        lyric.next = line.next;
        // The new texts reach the display only through a timer tick; the repaint must follow
        // before pixels are read.
        Advance(kTestLyricTimerMs);
        uitest::Pump();
        ::UpdateWindow(graph);
        ASSERT_TRUE(ui::headless::SaveWindowPng(dialog.m_hWnd, RenderPath(line.render)));
        EXPECT_EQ(InkOnTheEdges(graph, w, h), "") << "a line is cut at the display's edge";
        // The lower line ends at the right edge.
        int lowerRight = -1;
        for (int y = h / 2 + 2; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (ui::headless::WindowPixel(graph, x, y) != RGB(255, 255, 255))
                    lowerRight = std::max(lowerRight, x);
        EXPECT_GE(lowerRight, w - 8);
        const int split = dialog.GetGraph()->GetLastSplitX();
        const CRect active = dialog.GetGraph()->GetLastActiveRect();
        ASSERT_GE(split, 0);
        int sung = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const COLORREF c = ui::headless::WindowPixel(graph, x, y);
                if (!IsSungYellow(c)) continue;
                ++sung;
                // Two columns are allowed for smoothed glyph edges at the split.
                EXPECT_LE(x, split + 2) << "yellow right of the split at " << x << "," << y;
                EXPECT_TRUE(active.PtInRect(CPoint(x, y)))
                    << "yellow outside the active line at " << x << "," << y;
            }
        // Without this, a display that drew no yellow at all would pass the two position checks in
        // the loop.
        EXPECT_GT(sung, 20);
        if (index == 3) {
            // The current line is the lower one, right-aligned.
            EXPECT_GT(active.top, h / 2 - 10);
            EXPECT_GT(active.right, w - 12);
            EXPECT_EQ(dialog.GetGraph()->GetLowerText(), line.current);
        } else {
            EXPECT_LT(active.bottom, h / 2 + 8);
            EXPECT_EQ(dialog.GetGraph()->GetUpperText(), line.current);
        }
    }
}

}  // namespace
