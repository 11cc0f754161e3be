// The sound-effect pad: what a click does against the scene panel's clip player and the pad panel's playing
// mark (a table of situations), the progress timer's interval and ticks on the driven clock, the name cut at
// 12 display units, and the pad's colours in renders saved for review.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "audioui/EffectStatic.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/WindowGeometry.h"
#include "tests/audioui/AudioUiTestSupport.h"
#include "tests/common/BuildPaths.h"

using namespace audiouitest;

namespace {

// Playing and idle are separate flags, so a test can set both to false and give the pad a third
// state. The fake never ends a clip on its own; a test does that by setting the flags.
class FakeClipPlayer final : public ISoundClipPlayer {
public:
    explicit FakeClipPlayer(Journal& journal) : m_journal(journal) {}
    double OpenSoundClip(const CString& path) override {
        m_journal.push_back("Open(" + path.ToUtf8() + ")");
        // A path without an entry in lengths yields 0.0, which the pad takes as a missing file. No
        // real files are needed.
        const auto found = lengths.find(path.ToUtf8());
        return found != lengths.end() ? found->second : 0.0;
    }
    void PlaySoundClip() override {
        m_journal.push_back("Play");
        playing = true;
        idle = false;
    }
    void StopSoundClip() override {
        m_journal.push_back("Stop");
        playing = false;
        idle = true;
    }
    bool IsSoundClipPlaying() override { return playing; }
    bool IsSoundClipIdle() override { return idle; }

    std::map<std::string, double> lengths;
    bool playing = false;
    bool idle = true;

private:
    Journal& m_journal;
};

// The stand-in pad panel: a plain window that keeps the playing mark and hands out the clip player.
class TestPadPanel : public CWnd, public ISoundPadPanel {
public:
    CEffectStatic* GetPlayingPad() override { return playing; }
    void SetPlayingPad(CEffectStatic* pad) override { playing = pad; }
    ISoundClipPlayer* GetClipPlayer() override { return player; }

    // Both pointers are borrowed. Tests write them directly to arrange a situation, and the pad
    // changes the mark through SetPlayingPad.
    CEffectStatic* playing = nullptr;
    ISoundClipPlayer* player = nullptr;
};

std::string RenderPath(const std::string& name) {
    const std::filesystem::path dir(testing_support::SkinRenderDir());
    // Succeeds without change when the folder already exists, so renders can share it.
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

class EffectStaticTest : public AudioUiTest {
protected:
    void SetUp() override {
        AudioUiTest::SetUp();
        m_panel.player = &m_player;
        // The panel window has to exist before the pads, which are created as its children.
        ASSERT_TRUE(
            m_panel.CreateEx(0, uitest::kClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 120, nullptr, 0));
        // Lengths are in seconds, keyed by the UTF-8 path. On a 102 pixel pad, 5.0 s gives a tick
        // every 50 ms.
        m_player.lengths = {{"/clips/applause.wav", 5.0}, {"/clips/laugh.wav", 2.0}};
        m_itemA = {L"掌声", L"/clips/applause.wav", 0, nullptr};
        m_itemB = {L"笑声", L"/clips/laugh.wav", 0, nullptr};
        // This path is left out of lengths on purpose, so opening it returns 0.0.
        m_itemMissing = {L"欢呼", L"/clips/gone.wav", 0, nullptr};
        MakePad(m_padA, 10, 102, &m_itemA);
        MakePad(m_padB, 120, 102, &m_itemB);
        MakePad(m_padMissing, 230, 102, &m_itemMissing);
        // Answers the box from code, so no test waits for a user. The text is saved before the
        // button press closes the box.
        CMessageBoxEx::SetAutoAnswer([this](CMessageBoxEx& box) {
            m_boxes.push_back(box.GetText().ToUtf8());
            box.PressButton(IDC_MSGBOX_OK);
        });
    }
    void TearDown() override {
        // The child pads go before their parent panel, and all windows go before the base fixture
        // is taken down.
        m_padA.DestroyWindow();
        m_padB.DestroyWindow();
        m_padMissing.DestroyWindow();
        m_panel.DestroyWindow();
        AudioUiTest::TearDown();
    }
    // Pads are 30 pixels high and as wide as asked; the drawing tests rely on both sizes.
    void MakePad(CEffectStatic& pad, int x, int width, SoundPadItem* item) {
        ASSERT_TRUE(pad.Create(L"", WS_CHILD | WS_VISIBLE, CRect(x, 10, x + width, 40), &m_panel, 0xFFFF));
        pad.SetItem(item);
    }
    // Sends just the button release, which is what the pad acts on. SendMessage returns after the
    // handler has run, and the pump then delivers whatever the handler queued.
    static void Click(CEffectStatic& pad) {
        pad.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        uitest::Pump();
    }
    // Ticks of the driven clock, one millisecond at a time around the expected moments.
    static void Advance(std::uint64_t ms) {
        // The clock moves first, so that the pump finds the timers that have fallen due.
        sys::Clock::Advance(ms);
        uitest::Pump();
    }

    // Separate from the inherited journal, so clip calls can be compared as a complete list. It
    // must be declared before m_player, which keeps a reference to it.
    Journal m_clips;
    FakeClipPlayer m_player{m_clips};
    TestPadPanel m_panel;
    SoundPadItem m_itemA, m_itemB, m_itemMissing;
    CEffectStatic m_padA, m_padB, m_padMissing;
    std::vector<std::string> m_boxes;
};

TEST_F(EffectStaticTest, ClicksAgainstTheClipPlayerAndThePlayingMark) {
    enum class Pad { None, A, B, Missing };
    // Other means neither playing nor idle. A click on the marked pad then makes no call, while
    // Playing stops the clip and Idle opens it again.
    enum class State { Idle, Playing, Other };
    struct Case {
        const char* name;
        Pad playingBefore;
        State state;
        Pad clicked;
        Journal calls;
        Pad playingAfter;
        bool boxShown;
        bool otherReset;  // pad A shows full progress afterwards (when A is not the one clicked)
    };
    const std::string kMissingText = "该特效文件已被删除！";
    // The mark moves only after a successful open: with A playing, a click on B moves it to B,
    // while a click on the missing pad shows the box and leaves it on A. Stopping a pad keeps its
    // mark, so the next click on it starts the clip again.
    const Case cases[] = {
        {"idle board, first pad",
         Pad::None,
         State::Idle,
         Pad::A,
         {"Open(/clips/applause.wav)", "Play"},
         Pad::A,
         false,
         false},
        {"playing pad while it plays", Pad::A, State::Playing, Pad::A, {"Stop"}, Pad::A, false, false},
        {"playing pad after its clip ended",
         Pad::A,
         State::Idle,
         Pad::A,
         {"Open(/clips/applause.wav)", "Play"},
         Pad::A,
         false,
         false},
        {"playing pad in another state", Pad::A, State::Other, Pad::A, {}, Pad::A, false, false},
        {"another pad while one plays",
         Pad::A,
         State::Playing,
         Pad::B,
         {"Open(/clips/laugh.wav)", "Play"},
         Pad::B,
         false,
         true},
        {"another pad, missing file, while one plays",
         Pad::A,
         State::Playing,
         Pad::Missing,
         {"Open(/clips/gone.wav)"},
         Pad::A,
         true,
         false},
        {"another pad while none plays",
         Pad::A,
         State::Idle,
         Pad::B,
         {"Open(/clips/laugh.wav)", "Play"},
         Pad::B,
         false,
         false},
        {"missing file on an idle board",
         Pad::None,
         State::Idle,
         Pad::Missing,
         {"Open(/clips/gone.wav)"},
         Pad::None,
         true,
         false},
    };
    // None becomes a null pointer, so the same mapping serves for setting the playing mark and for
    // checking it.
    const auto pad = [this](Pad p) -> CEffectStatic* {
        switch (p) {
            case Pad::A:
                return &m_padA;
            case Pad::B:
                return &m_padB;
            case Pad::Missing:
                return &m_padMissing;
            default:
                return nullptr;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets the mark and the player's flags afresh, but the pads are shared: their
        // colours and progress carry over from the case before.
        m_panel.playing = pad(c.playingBefore);
        m_player.playing = c.state == State::Playing;
        m_player.idle = c.state == State::Idle;
        if (m_panel.playing != nullptr) {
            // The playing pad's progress is under way.
            m_panel.playing->SetTimer(kPadProgressTimer, 50);
        }
        // Cleared just before the click, so the comparison sees this click's calls alone.
        m_clips.clear();
        m_boxes.clear();
        CEffectStatic* clicked = pad(c.clicked);
        Click(*clicked);
        // Compares the whole list, so an extra call, a missing one or a changed order fails.
        EXPECT_EQ(m_clips, c.calls);
        EXPECT_EQ(m_panel.playing, pad(c.playingAfter));
        EXPECT_EQ(m_boxes.size(), c.boxShown ? 1u : 0u);
        if (c.boxShown) {
            EXPECT_EQ(m_boxes[0], kMissingText);
            // After a failed open the pad looks idle again: the idle fill, and a progress of 101,
            // which is full for a width of 102.
            EXPECT_EQ(clicked->GetFillColor(), kPadIdleFill);
            EXPECT_EQ(clicked->GetProgress(), 101);
        } else {
            EXPECT_EQ(clicked->GetFillColor(), kPadClickedFill);
        }
        // Stopping a pad also returns it to full progress. The std::string makes this compare text
        // instead of pointers. The name must match the table entry exactly, or this check is
        // silently skipped.
        if (c.otherReset || c.name == std::string("playing pad while it plays")) {
            EXPECT_EQ(m_padA.GetProgress(), 101);
        }
        // Ends the running timers so that no tick from this case changes a pad in the next one.
        m_padA.KillTimer(kPadProgressTimer);
        m_padB.KillTimer(kPadProgressTimer);
    }
}

// A pad without an item still takes the clicked colour, but opens nothing, shows no box and leaves
// the playing mark alone.
TEST_F(EffectStaticTest, WithoutAnItemOrAPlayerAClickCallsNothing) {
    m_padA.SetItem(nullptr);
    Click(m_padA);
    EXPECT_TRUE(m_clips.empty());
    EXPECT_EQ(m_panel.playing, nullptr);
    EXPECT_EQ(m_padA.GetFillColor(), kPadClickedFill);

    // No clip player: the clip counts as missing.
    m_padA.SetItem(&m_itemA);
    m_panel.player = nullptr;
    Click(m_padA);
    // One box in total also proves that the earlier click, without an item, showed none.
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_panel.playing, nullptr);
}

TEST_F(EffectStaticTest, RightClickPostsThePadToThePadPanel) {
    // The queue is not pumped after this, because a pump would dispatch the posted message before
    // PeekMessage could fetch it. The filter accepts just that one message.
    m_padA.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_padA.m_hWnd), MAKELPARAM(20, 20));
    MSG msg{};
    ASSERT_TRUE(
        ::PeekMessage(&msg, m_panel.m_hWnd, WM_USER_SOUND_PAD_MENU, WM_USER_SOUND_PAD_MENU, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u);
    // The message carries the address of the pad object, which tells the panel which pad was
    // clicked.
    EXPECT_EQ(msg.lParam, reinterpret_cast<LPARAM>(&m_padA));
}

TEST_F(EffectStaticTest, TimerIntervalCountsAtLeastOnePixelAndTenMilliseconds) {
    struct Case {
        double length;
        int width;
        UINT interval;
    };
    // The values follow from the length in milliseconds divided by the width less 2, rounded down.
    // 5.0 s on 102 pixels is 5000 / 100 = 50, and 2.0 s on 89 is 2000 / 87 = 22. Widths of 2 and
    // below divide by 1, giving 5000. Results under 10 are raised to 10, as for 0.01 s on 102
    // pixels.
    const Case cases[] = {
        {5.0, 102, 50},  {5.0, 2, 5000}, {5.0, 1, 5000}, {5.0, 0, 5000},
        {0.01, 102, 10}, {1.0, 3, 1000}, {2.0, 89, 22},  {0.0, 50, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CEffectStatic::ProgressInterval(c.length, c.width), c.interval)
            << c.length << " s on " << c.width << " px";
}

TEST_F(EffectStaticTest, A102PixelPadWithAFiveSecondClipTicksEvery50Ms) {
    Click(m_padA);
    ASSERT_EQ(m_padA.GetTimerInterval(), 50u);
    // Progress starts at 1 as soon as the clip starts, before any tick.
    EXPECT_EQ(m_padA.GetProgress(), 1);
    // 49 ms is one short of the interval, so nothing may move; the next millisecond brings the
    // first tick.
    Advance(49);
    EXPECT_EQ(m_padA.GetProgress(), 1);
    Advance(1);
    EXPECT_EQ(m_padA.GetProgress(), 2);
    // The light part reaches width - 1 and the timer stops there.
    for (int i = 0; i < 120; ++i) Advance(50);
    // From 2, 99 more ticks reach 101. The loop gives 120, so the surplus shows that progress does
    // not run past the end.
    EXPECT_EQ(m_padA.GetProgress(), 101);
}

TEST_F(EffectStaticTest, NarrowPadsAndShortClipsKeepASaneTimer) {
    struct Case {
        int width;
        double length;
        UINT interval;
    };
    const Case cases[] = {{2, 5.0, 5000}, {1, 5.0, 5000}, {102, 0.01, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " px, " << c.length << " s");
        CEffectStatic pad;
        SoundPadItem item{L"x", L"/clips/short.wav", 0, nullptr};
        // All cases share one path, so its length is replaced before each click.
        m_player.lengths["/clips/short.wav"] = c.length;
        ASSERT_TRUE(pad.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 50, c.width, 80), &m_panel, 0xFFFF));
        pad.SetItem(&item);
        // The previous case left the mark on a pad that no longer exists, and the player playing.
        // Both are reset so that this click starts from an idle board.
        m_panel.playing = nullptr;
        m_player.playing = false;
        m_player.idle = true;
        Click(pad);
        EXPECT_EQ(pad.GetTimerInterval(), c.interval);
        const int before = pad.GetProgress();
        // One full interval must give exactly one step, even on pads too narrow to have room
        // inside the frame.
        Advance(c.interval);
        EXPECT_EQ(pad.GetProgress(), before + 1);
        // The pad is local to the loop, so its window is destroyed before the object goes out of
        // scope.
        pad.DestroyWindow();
    }
}

TEST_F(EffectStaticTest, ALongNameIsCutAtTwelveUnitsWithDots) {
    // Latin letters count one unit and Chinese characters two. "ApplauseAndL" is exactly 12 and
    // stays whole; the six characters kept from the wide name also make 12. The names already
    // ending in dots are 15 units long, so they are cut too and come out unchanged.
    SoundPadItem longName{L"ApplauseAndLaughter", L"/clips/applause.wav", 0, nullptr};
    SoundPadItem cut{L"ApplauseAndL...", L"/clips/applause.wav", 0, nullptr};
    SoundPadItem fits{L"ApplauseAndL", L"/clips/applause.wav", 0, nullptr};
    SoundPadItem wide{L"欢呼声和掌声很长", L"/clips/applause.wav", 0, nullptr};
    SoundPadItem wideCut{L"欢呼声和掌声...", L"/clips/applause.wav", 0, nullptr};
    // Draws each name in the same pad and reads back all 102 by 30 pixels, so two equal results
    // mean the same visible text. The forced repaint keeps the previous name from being read.
    const auto pixels = [this](SoundPadItem* item) {
        m_padB.SetItem(item);
        m_padB.Invalidate(FALSE);
        m_padB.UpdateWindow();
        uitest::Pump();
        std::vector<COLORREF> out;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 102; ++x) out.push_back(ui::headless::WindowPixel(m_padB.m_hWnd, x, y));
        return out;
    };
    EXPECT_EQ(pixels(&longName), pixels(&cut));
    // Shows that the comparison can see the dots at all; without it, equal pictures would prove
    // little.
    EXPECT_NE(pixels(&fits), pixels(&cut));
    EXPECT_EQ(pixels(&wide), pixels(&wideCut));
}

TEST_F(EffectStaticTest, RendersShowTheFourColoursWhereTheyBelong) {
    const int w = 102, h = 30;
    struct Shot {
        const char* file;
        std::function<void()> arrange;
        COLORREF right;  // the fill right of the light part
        bool light;      // a light part on the left
    };
    // The shots run in order and build on each other. The idle one must come first, because the
    // second clicks the same pad.
    const Shot shots[] = {
        {"SoundPadIdle.png", [] {}, kPadIdleFill, true},
        {"SoundPadHalfPlayed.png",
         [this] {
             Click(m_padA);
             // The click sets progress to 1 and 50 ticks add 50, giving 51, about half of 102.
             for (int i = 0; i < 50; ++i) Advance(50);
         },
         kPadClickedFill, true},
        {"SoundPadMissingFile.png", [this] { Click(m_padMissing); }, kPadIdleFill, true},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.file);
        s.arrange();
        CEffectStatic& pad = std::string(s.file) == "SoundPadMissingFile.png" ? m_padMissing : m_padA;
        // Paints whatever is still pending, so the saved picture and the sampled pixels show the
        // current state.
        pad.UpdateWindow();
        ASSERT_TRUE(ui::headless::SaveWindowPng(pad.m_hWnd, RenderPath(s.file)));
        const auto at = [&](int x, int y) { return ui::headless::WindowPixel(pad.m_hWnd, x, y); };
        // The corner pixels keep the background colour, while the middle of the edges shows the
        // frame.
        EXPECT_EQ(at(0, 0), kPadBackground);
        EXPECT_EQ(at(w - 1, h - 1), kPadBackground);
        EXPECT_EQ(at(w / 2, 0), kPadFrame);
        EXPECT_EQ(at(0, h / 2), kPadFrame);
        EXPECT_EQ(at(w - 1, h / 2), kPadFrame);
        // The light part uses the idle fill, so this point near the left has the same colour in
        // every shot. An idle pad is light across its width because its progress is full.
        EXPECT_EQ(at(3, 4), kPadIdleFill);
        EXPECT_EQ(at(w - 4, 4), s.right);
    }
    // Half played: the light part ends near the middle.
    EXPECT_EQ(m_padA.GetProgress(), 51);
    // The points lie on either side of 51. Pad A still stands there after the last shot, since the
    // failed click on another pad neither reset it nor moved the clock.
    EXPECT_EQ(ui::headless::WindowPixel(m_padA.m_hWnd, 45, 4), kPadIdleFill);
    EXPECT_EQ(ui::headless::WindowPixel(m_padA.m_hWnd, 56, 4), kPadClickedFill);
}

}  // namespace
