// Trackbars, progress bars and scroll bars: dragging, paging and keys and what the parent hears of them,
// custom draw of the trackbar's parts, the progress arithmetic, and the consistency rules of scroll values.
#include "platform/controls/Edit.h"
#include "platform/controls/Progress.h"
#include "platform/controls/ScrollBar.h"
#include "platform/controls/Trackbar.h"
#include "platform/controls/UpDown.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/controls/ControlTestSupport.h"

using namespace controltest;
using ui::headless::Button;

namespace {

using RangeControlTest = ControlTest;

// A horizontal trackbar of 0..100 whose positions lie two pixels apart: position p is at x = 8 + 2p.
constexpr int kTrackWidth = 217;

// Thumb messages carry the position, while the end of tracking carries 0. The release must produce
// its messages in a fixed order, with the capture notification last.
TEST_F(RangeControlTest, DraggingTheThumbTracksAndTheReleaseEndsWithReleasedCapture) {
    HWND slider = Make(TRACKBAR_CLASS, L"", TBS_HORZ, 10, 10, kTrackWidth, 30, 20);
    // Position 10 puts the thumb at x = 28, exactly where the button goes down. A press beside the
    // thumb would page instead of dragging.
    SendMessage(slider, TBM_SETPOS, TRUE, 10);
    MoveTo(slider, 8 + 20, 15);
    ui::headless::MouseDown(Button::Left);
    uitest::Pump();
    // x = 108 gives (108 - 8) / 2 = 50.
    MoveTo(slider, 8 + 100, 15);
    uitest::Pump();
    // The maximum lies at x = 208. Moves beyond the window still arrive because the slider holds
    // the mouse capture during the drag.
    MoveTo(slider, 500, 15);  // beyond the end: the thumb stops at the maximum
    uitest::Pump();
    EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), 100);
    ui::headless::MouseUp(Button::Left);
    uitest::Pump();

    // The press adds no event of its own: two moves give two TB_THUMBTRACK entries, and the rest
    // come from the release.
    const std::vector<Event> expected = {
        {WM_HSCROLL, TB_THUMBTRACK, 50},     {WM_HSCROLL, TB_THUMBTRACK, 100},
        {WM_HSCROLL, TB_THUMBPOSITION, 100}, {WM_HSCROLL, TB_ENDTRACK, 0},
        {WM_NOTIFY, NM_RELEASEDCAPTURE, 0},
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(RangeControlTest, PressingTheChannelPagesTowardsThePointerWhileHeld) {
    // The length is passed as the height, so the same scale runs down the y axis: position p is at
    // y = 8 + 2p.
    HWND slider = Make(TRACKBAR_CLASS, L"", TBS_VERT, 10, 10, 30, kTrackWidth, 21);
    SendMessage(slider, TBM_SETPAGESIZE, 0, 20);
    // The pointer rests at position 70, which is not a multiple of the page size, so the last page
    // has to be cut short.
    MoveTo(slider, 15, 8 + 2 * 70);
    ui::headless::MouseDown(Button::Left);
    uitest::Pump();
    EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), 20);
    // The press has already paged to 20. Even at one step per wait, 40, 60 and 70 need three
    // waits, so the fourth shows that the thumb does not run past the pointer.
    for (int i = 0; i < 4; ++i) {
        sys::Clock::Advance(300);
        uitest::Pump();
    }
    EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), 70) << "the paging stops at the pointer";
    ui::headless::MouseUp(Button::Left);
    uitest::Pump();
    // Guards the indexing below. How many page messages arrive depends on the repeat timing, so
    // just the first event and the last two are compared.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), (Event{WM_VSCROLL, TB_PAGEDOWN, 0}));
    EXPECT_EQ(events[events.size() - 2], (Event{WM_VSCROLL, TB_ENDTRACK, 0}));
    EXPECT_EQ(events.back(), (Event{WM_NOTIFY, NM_RELEASEDCAPTURE, 0}));
}

TEST_F(RangeControlTest, KeysMoveTheThumbWithinTheRange) {
    HWND slider = Make(TRACKBAR_CLASS, L"", 0, 10, 10, kTrackWidth, 30, 22);
    // The minimum is in the low word and the maximum in the high word. The thumb is pulled up to
    // 10, the start for the first key.
    SendMessage(slider, TBM_SETRANGE, FALSE, MAKELPARAM(10, 50));
    SendMessage(slider, TBM_SETPAGESIZE, 0, 15);
    SetFocus(slider);
    struct Case {
        int key;
        int expected;
        WORD code;
    };
    // The rows form one sequence, each starting where the previous one ended: 10, 11, 11 + 15 =
    // 26, 50, 50, 50 - 15 = 35, 10, 10. Reordering them changes the expected positions.
    const Case cases[] = {
        {VK_RIGHT, 11, TB_LINEDOWN}, {VK_NEXT, 26, TB_PAGEDOWN}, {VK_END, 50, TB_BOTTOM},
        {VK_DOWN, 50, TB_LINEDOWN},  {VK_PRIOR, 35, TB_PAGEUP},  {VK_HOME, 10, TB_TOP},
        {VK_LEFT, 10, TB_LINEUP},
    };
    for (const Case& c : cases) {
        ClearNotes();
        Press(c.key);
        EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), c.expected) << "key " << c.key;
        // A key that cannot move the thumb, such as VK_DOWN at 50 or VK_LEFT at 10, is still
        // reported with both messages.
        const std::vector<Event> expected = {{WM_HSCROLL, c.code, 0}, {WM_HSCROLL, TB_ENDTRACK, 0}};
        EXPECT_EQ(events, expected) << "key " << c.key;
    }
    SendMessage(slider, TBM_SETPOS, TRUE, 500);
    EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), 50);
    SendMessage(slider, TBM_SETRANGEMAX, TRUE, 30);
    EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), 30) << "a smaller range pulls the position in";
    EXPECT_EQ(SendMessage(slider, TBM_GETRANGEMIN, 0, 0), 10);
    EXPECT_EQ(SendMessage(slider, TBM_GETRANGEMAX, 0, 0), 30);
}

TEST_F(RangeControlTest, CustomDrawCanPaintTheThumbItself) {
    const COLORREF magenta = RGB(255, 0, 255);
    std::vector<DWORD_PTR> parts;
    // The handler captures locals by reference, so it may run only while this test's frame is
    // alive. It is installed before the slider is made, so that the first paint is covered too.
    onNotify = [&](NMHDR* header) -> LRESULT {
        if (header->code != NM_CUSTOMDRAW) return 0;
        auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(header);
        // Asking for item notifications here is what brings the CDDS_ITEMPREPAINT calls for the
        // separate parts.
        if (draw->dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
        if (draw->dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
        // Recorded before the thumb is singled out, so the parts left to default drawing are
        // listed as well.
        parts.push_back(draw->dwItemSpec);
        if (draw->dwItemSpec != TBCD_THUMB) return CDRF_DODEFAULT;
        gdi::FillSolidRect(draw->hdc, draw->rc, magenta);
        // Without this answer the control would draw its own thumb over the magenta.
        return CDRF_SKIPDEFAULT;
    };
    HWND slider = Make(TRACKBAR_CLASS, L"", 0, 10, 10, kTrackWidth, 30, 23);
    SendMessage(slider, TBM_SETPOS, TRUE, 50);
    // Position 50 is at x = 108, and y = 15 is the middle of the 30 pixel height. The second
    // sample, at position 10, lies on the channel away from the thumb.
    EXPECT_EQ(PixelAt(slider, 8 + 100, 15), magenta);
    EXPECT_NE(PixelAt(slider, 8 + 20, 15), magenta);
    // Painting may happen more than once, so the test looks for each part rather than comparing
    // the whole list.
    EXPECT_NE(std::find(parts.begin(), parts.end(), TBCD_CHANNEL), parts.end());
    EXPECT_NE(std::find(parts.begin(), parts.end(), TBCD_THUMB), parts.end());
}

TEST_F(RangeControlTest, ProgressBarsKeepTheirPositionInRangeAndFillTheirShare) {
    HWND bar = Make(PROGRESS_CLASS, L"", 0, 10, 10, 102, 12, 30);
    // The reply is the previous range, packed with the minimum low and the maximum high: the
    // default 0..100.
    EXPECT_EQ(SendMessage(bar, PBM_SETRANGE32, 0, 200), MAKELONG(0, 100));
    EXPECT_EQ(SendMessage(bar, PBM_SETPOS, 100, 0), 0);
    // The reply is the position before the change; 100 + 500 = 600 is then cut to 200.
    EXPECT_EQ(SendMessage(bar, PBM_DELTAPOS, 500, 0), 100);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 200) << "clamped to the range";
    SendMessage(bar, PBM_SETSTEP, 30, 0);
    // 200 + 30 = 230 is 30 past the end, so stepping ends at 30, unlike PBM_DELTAPOS, which
    // clamps.
    SendMessage(bar, PBM_STEPIT, 0, 0);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 30) << "stepping past the end wraps round";
    PBRANGE range;
    // TRUE asks for the low limit as the result; the structure receives both limits.
    EXPECT_EQ(SendMessage(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 0);
    EXPECT_EQ(range.iHigh, 200);

    // 100 of 200 fills half of the 102 pixel bar, up to about x = 51, so x = 30 lies inside the
    // fill and x = 80 outside.
    SendMessage(bar, PBM_SETPOS, 100, 0);
    SendMessage(bar, PBM_SETBARCOLOR, 0, RGB(0, 0, 255));
    EXPECT_EQ(PixelAt(bar, 30, 6), RGB(0, 0, 255));
    EXPECT_NE(PixelAt(bar, 80, 6), RGB(0, 0, 255));
}

TEST_F(RangeControlTest, ScrollValuesStayConsistent) {
    HWND window = uitest::MakeChild(Parent());
    struct Case {
        const char* name;
        SCROLLINFO set;
        int pos;
        UINT page;
    };
    // The rows act on one bar in turn, and fields outside fMask keep their earlier values. The
    // largest position is max - page + 1: first 99 - 10 + 1 = 90. A page of 500 is cut to the
    // range's 100 values, leaving position 0 alone. With page 0, position 99 is reachable, and the
    // new range 10..20 then pulls it to 20.
    const Case cases[] = {
        {"position beyond the last page", {sizeof(SCROLLINFO), SIF_ALL, 0, 99, 10, 95, 0}, 90, 10},
        {"position below the minimum", {sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, -5, 0}, 0, 10},
        {"page larger than the range", {sizeof(SCROLLINFO), SIF_PAGE | SIF_POS, 0, 0, 500, 50, 0}, 0, 100},
        {"no page", {sizeof(SCROLLINFO), SIF_PAGE | SIF_POS, 0, 0, 0, 99, 0}, 99, 0},
        {"range moved", {sizeof(SCROLLINFO), SIF_RANGE, 10, 20, 0, 0, 0}, 20, 0},
    };
    for (const Case& c : cases) {
        // The return value is the position after correction, not the one asked for.
        EXPECT_EQ(SetScrollInfo(window, SB_VERT, &c.set, TRUE), c.pos) << c.name;
        SCROLLINFO got;
        got.fMask = SIF_ALL;
        ASSERT_TRUE(GetScrollInfo(window, SB_VERT, &got));
        EXPECT_EQ(got.nPos, c.pos) << c.name;
        EXPECT_EQ(got.nPage, c.page) << c.name;
    }
    // SetScrollPos returns the previous position, unlike SetScrollInfo above.
    EXPECT_EQ(SetScrollPos(window, SB_HORZ, 30, FALSE), 0);
    EXPECT_EQ(GetScrollPos(window, SB_HORZ), 30);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 20) << "the bars are separate";
    DestroyWindow(window);
    // The window's scroll state goes with it, so the 30 set before is no longer reported.
    EXPECT_EQ(GetScrollPos(window, SB_HORZ), 0);
}

TEST_F(RangeControlTest, ScrollBarControlsReportAndLeaveThePositionToTheParent) {
    HWND bar = Make(WC_SCROLLBAR, L"", SBS_VERT, 10, 10, 16, 216, 40);
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    info.nMax = 99;
    info.nPage = 10;
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
    // The arrows take 16 pixels at each end of the 216, so y = 210 falls on the lower one.
    ClickAt(bar, 8, 210);
    EXPECT_EQ(events, (std::vector<Event>{{WM_VSCROLL, SB_LINEDOWN, 0}, {WM_VSCROLL, SB_ENDSCROLL, 0}}));
    // The control has reported the click but left its position alone; storing a new one is up to
    // the parent.
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);

    // The track is 184 pixels; the thumb a tenth of it; the rest maps onto positions 0..90.
    ClearNotes();
    // The thumb at position 0 begins below the upper arrow, at y = 16, and is about 18 pixels
    // long, so y = 20 grabs it.
    MoveTo(bar, 8, 20);
    ui::headless::MouseDown(Button::Left);
    uitest::Pump();
    // The thumb can travel 184 - 18 = 166 pixels, so 83 is half way: 90 / 2 = 45.
    MoveTo(bar, 8, 20 + 83);
    uitest::Pump();
    ui::headless::MouseUp(Button::Left);
    uitest::Pump();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].code, static_cast<UINT>(SB_THUMBTRACK));
    EXPECT_EQ(events[0].pos, 45);
    EXPECT_EQ(events[1], (Event{WM_VSCROLL, SB_THUMBPOSITION, 45}));
    EXPECT_EQ(events[2], (Event{WM_VSCROLL, SB_ENDSCROLL, 0}));
    // The previous position is still 0, which shows that the drag itself stored nothing; this call
    // does what a parent would do.
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 45, TRUE), 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 45);
}

TEST_F(RangeControlTest, SpinButtonsAskTheParentAndKeepTheirBuddyInStep) {
    // The edit must be made first: UDS_AUTOBUDDY takes the window that precedes the spin button
    // among its siblings.
    HWND buddy = Make(WC_EDIT, L"", 0, 10, 10, 80, 22, 90);
    // The position and height given here do not matter, because UDS_ALIGNRIGHT places the control
    // against its buddy.
    HWND spin = Make(UPDOWN_CLASS, L"", UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY, 0, 0, 10, 10, 91);
    EXPECT_EQ(SendMessage(spin, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(buddy));
    RECT spinRect;
    GetWindowRect(spin, &spinRect);
    RECT buddyRect;
    GetWindowRect(buddy, &buddyRect);
    EXPECT_EQ(spinRect.left, buddyRect.right) << "aligned at the buddy's right edge";
    SendMessage(spin, UDM_SETRANGE32, 0, 10);
    // UDS_SETBUDDYINT makes the control write the new position into the edit, as the text check
    // shows.
    SendMessage(spin, UDM_SETPOS32, 0, 5);
    wchar_t text[16] = {};
    GetWindowText(buddy, text, 16);
    EXPECT_STREQ(text, L"5");

    std::vector<int> deltas;
    // Captured by reference, so changing it later changes the handler's answer: non-zero vetoes
    // the step.
    LRESULT refuse = 0;
    onNotify = [&](NMHDR* header) -> LRESULT {
        // The step is recorded before the answer is given, so refused steps are listed too.
        if (header->code == UDN_DELTAPOS) deltas.push_back(reinterpret_cast<NMUPDOWN*>(header)->iDelta);
        return refuse;
    };
    const int height = spinRect.bottom - spinRect.top;
    ClearNotes();
    // y = 2 is in the upper arrow, and the range runs from 0 up to 10, so this steps 5 to 6.
    ClickAt(spin, 4, 2);
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 6);
    std::erase_if(events, [](const Event& e) { return e.message == WM_COMMAND; });  // the buddy's own changes
    // The parent is asked before the position changes; the scroll messages that follow already
    // carry the new value 6.
    EXPECT_EQ(events, (std::vector<Event>{{WM_NOTIFY, UDN_DELTAPOS, 0},
                                          {WM_VSCROLL, SB_THUMBPOSITION, 6},
                                          {WM_VSCROLL, SB_ENDSCROLL, 6}}));
    GetWindowText(buddy, text, 16);
    EXPECT_STREQ(text, L"6");

    // The number typed into the buddy is where the next step starts; the end of the range holds.
    SetWindowText(buddy, L"9");
    // The first click reads 9 from the buddy and gives 10; the second would give 11 and is held at
    // 10. Starting from the old position 6, two clicks would reach just 8.
    ClickAt(spin, 4, 2);
    ClickAt(spin, 4, 2);
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 10);

    refuse = TRUE;
    // Just inside the bottom edge, on the lower arrow; without the veto the position would fall to
    // 9.
    ClickAt(spin, 4, height - 2);
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 10) << "refused by the parent";
    refuse = 0;

    // Holding the lower arrow repeats on the clock.
    deltas.clear();
    MoveTo(spin, 4, height - 2);
    ui::headless::MouseDown(Button::Left);
    uitest::Pump();
    // The press steps once straight away and each 500 ms wait adds one repeat, so there are four
    // steps of -1, from 10 to 6.
    for (int i = 0; i < 3; ++i) {
        sys::Clock::Advance(500);
        uitest::Pump();
    }
    ui::headless::MouseUp(Button::Left);
    uitest::Pump();
    EXPECT_EQ(deltas, (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 6);
}

// The lower limit is larger than the upper one by default, so the upper arrow, which moves towards
// the upper limit, counts down.
TEST_F(RangeControlTest, TheDefaultSpinRangeRunsDownwardsAndWrapsWhenAsked) {
    HWND spin = Make(UPDOWN_CLASS, L"", UDS_WRAP, 10, 10, 16, 30, 92);
    int lower = 0;
    int upper = 0;
    // The limits come back through two pointers, the lower one in WPARAM and the upper one in
    // LPARAM.
    SendMessage(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    EXPECT_EQ(lower, 100);
    EXPECT_EQ(upper, 0);
    std::vector<int> deltas;
    onNotify = [&](NMHDR* header) -> LRESULT {
        if (header->code == UDN_DELTAPOS) deltas.push_back(reinterpret_cast<NMUPDOWN*>(header)->iDelta);
        return 0;
    };
    SendMessage(spin, UDM_SETPOS32, 0, 1);
    ClickAt(spin, 8, 3);  // up: towards 0
    ClickAt(spin, 8, 3);  // past 0: wraps to 100
    // The wrapping click also announces -1: the note carries the requested step, not the jump from
    // 0 to 100.
    EXPECT_EQ(deltas, (std::vector<int>{-1, -1}));
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 100);
}

}  // namespace
