// The picture-drawn sliders and progress bar: track presses, drags that clamp, SetPos held off during a drag,
// the NM_RELEASEDCAPTURE notifications, horizontal and vertical fills, the caps-only track of a skin whose
// fixed ends are longer than the picture, a track with no room to drag, the progress bar's fill; and the
// picture-cutting helpers the list controls share.
#include <gtest/gtest.h>

#include <string>

#include "platform/controls/Progress.h"
#include "platform/controls/Trackbar.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/Mouse.h"
#include "skin/SkinBitmapParts.h"
#include "skin/SkinProgressCtrl.h"
#include "skin/SkinSlider.h"
#include "tests/skin/SkinControlTestSupport.h"

using namespace skintest;
using uitest::Pump;

namespace {

constexpr int kSliderId = 50;
constexpr int kLength = 100;

class SkinSliderTest : public SkinControlTest {
protected:
    // Orientation only swaps the sides of the rectangle: kThickness lies across the track and
    // length along it, always from (10, 10) of the parent. The skin is loaded after the range is
    // set. An ini left empty means the fixture's own Ini(). As m_slider is a single member, a test
    // that loops over cases has to destroy its window before calling this again.
    void MakeSlider(int minPos, int maxPos, DWORD style = 0, int length = kLength,
                    const std::wstring& ini = L"") {
        const CRect rect = (style & TBS_VERT) ? CRect(10, 10, 10 + kThickness, 10 + length)
                                              : CRect(10, 10, 10 + length, 10 + kThickness);
        ASSERT_TRUE(m_slider.Create(WS_CHILD | WS_VISIBLE | style, rect, &m_parentWnd, kSliderId));
        m_slider.SetRange(minPos, maxPos);
        ASSERT_TRUE(m_slider.LoadSkin(ini.empty() ? Ini().c_str() : ini.c_str()));
        Pump();
    }
    // The slider is a child of m_parentWnd, so it goes before the base fixture takes its own
    // things down. Tests that loop have already destroyed it by then, so this call also meets a
    // control without a window.
    void TearDown() override {
        m_slider.DestroyWindow();
        SkinControlTest::TearDown();
    }
    // The pointer is moved first because the button event carries no position of its own. The
    // button stays down on return, so later MoveTo calls act as a drag until Release.
    void Press(int x, int y) {
        MoveTo(m_slider.m_hWnd, x, y);
        ui::headless::MouseDown(ui::headless::Button::Left);
        Pump();
    }
    void Release() {
        ui::headless::MouseUp(ui::headless::Button::Left);
        Pump();
    }

    CSkinSlider m_slider;
};

TEST_F(SkinSliderTest, APressOnTheTrackJumpsThereAndTheLastTenthIsTheEnd) {
    struct Case {
        int minPos, maxPos, x, expected;
    };
    // The expected value is min + x * (max - min) / 100 for the 100 pixel track: 25 on 0..200
    // gives 50, and 50 on 20..120 gives 70. Beyond x = 90 the maximum is taken instead: 95 gives
    // 100, not 95, and 99 on 20..120 gives 120. The case at 90 itself still gives 90, which fixes
    // the border.
    const Case cases[] = {
        {0, 100, 50, 50}, {0, 100, 95, 100}, {0, 100, 90, 90},
        {0, 200, 25, 50}, {20, 120, 50, 70}, {20, 120, 99, 120},
    };
    for (const Case& c : cases) {
        MakeSlider(c.minPos, c.maxPos);
        Press(c.x, 4);
        Release();
        EXPECT_EQ(m_slider.GetPos(), c.expected) << c.minPos << ".." << c.maxPos << " at " << c.x;
        EXPECT_FALSE(m_slider.IsDragging()) << "a jump is no drag";
        // The next case creates m_slider again with another range.
        m_slider.DestroyWindow();
    }
}

TEST_F(SkinSliderTest, DraggingClampsHoldsOffSetPosAndNotifiesOnPressMovesAndRelease) {
    MakeSlider(0, 100);
    // Recording starts after the slider is set up, so the list compared at the end holds just what
    // the pointer caused.
    RecordNotifications();
    // Hovering notifies nothing.
    MoveTo(m_slider.m_hWnd, 50, 4);
    // A second move with no button down, so that a real change of place inside the window is
    // covered as well.
    MoveTo(m_slider.m_hWnd, 60, 4);
    EXPECT_TRUE(m_notifications.empty());

    // The thumb is at the left end here. The 2 pixels between its edge and the pointer are kept
    // through the drag: the thumb's left edge is the pointer's x minus 2.
    Press(2, 3);  // on the thumb, 2 pixels into it
    EXPECT_TRUE(m_slider.IsDragging());
    EXPECT_EQ(Pixel(m_slider.m_hWnd, 2, 3), Ref(kThumbDown));
    // The pointer is outside the window here and at 400 below; the moves still have to reach the
    // slider. The thumb's edge would be at -42 and is held at 0.
    MoveTo(m_slider.m_hWnd, -40, 3);
    EXPECT_EQ(m_slider.GetPos(), 0);
    // The thumb's edge comes to 49 - 2 = 47. A 6 pixel thumb has 100 - 6 = 94 pixels of travel, so
    // 47 is exactly half and the position is 50.
    MoveTo(m_slider.m_hWnd, 2 + 47, 3);
    EXPECT_EQ(m_slider.GetPos(), 50);
    m_slider.SetPos(10);
    EXPECT_EQ(m_slider.GetPos(), 50) << "the hand wins over a program update";
    MoveTo(m_slider.m_hWnd, 400, 3);
    EXPECT_EQ(m_slider.GetPos(), 100);
    Release();
    EXPECT_FALSE(m_slider.IsDragging());
    // The release must also give the mouse capture back, or later mouse input would keep going to
    // the slider.
    EXPECT_EQ(GetCapture(), nullptr);
    m_slider.SetPos(10);
    EXPECT_EQ(m_slider.GetPos(), 10);
    // SetPos keeps what it is given; the thumb still stays on the track.
    m_slider.SetPos(250);
    EXPECT_EQ(m_slider.GetPos(), 250);
    CRect thumb;
    m_slider.GetThumbRect(&thumb);
    // Position 250 on a range of 0..100 would put the thumb far past the end; its rectangle is
    // held to the last kThumb pixels although the position itself is not limited.
    EXPECT_EQ(thumb, CRect(kLength - kThumb, 0, kLength, kThumb));

    // The list is compared whole, so it also shows that the SetPos calls, both during and after
    // the drag, notify nothing.
    const std::vector<int> expected(5, static_cast<int>(NM_RELEASEDCAPTURE));
    EXPECT_EQ(m_notifications, expected) << "press, three moves, release";
}

TEST_F(SkinSliderTest, FillsGrowFromTheLeftOrTheTopWithTheCapsAtTheEnds) {
    // Halfway along the range in each case: a non-zero minimum counts from the minimum.
    struct Case {
        DWORD style;
        int minPos, maxPos, pos;
    };
    // All four are at 50%: 70 on 20..120 is (70 - 20) / 100, and 10 on -40..60 is (10 + 40) / 100.
    // The same pixels can therefore be checked for every case; a fill computed from the bare
    // position would fail the last two.
    const Case cases[] = {{0, 0, 100, 50}, {TBS_VERT, 0, 100, 50}, {0, 20, 120, 70}, {TBS_VERT, -40, 60, 10}};
    for (const Case& c : cases) {
        MakeSlider(c.minPos, c.maxPos, c.style);
        m_slider.SetPos(c.pos);
        const bool vertical = c.style == TBS_VERT;
        const std::string name = std::to_string(c.minPos) + ".." + std::to_string(c.maxPos) +
                                 (vertical ? " vertical" : " horizontal");
        // Reads the bar at a distance along the track, 7 pixels across it. The thumb takes up the
        // first 6 pixels across, so it never hides the bar here.
        const auto at = [&](int along) {
            return vertical ? Pixel(m_slider.m_hWnd, 7, along) : Pixel(m_slider.m_hWnd, along, 7);
        };
        EXPECT_EQ(at(0), Ref(kFillStart)) << name;
        EXPECT_EQ(at(20), Ref(kFillMiddle)) << name;
        // The fill ends at 100 * 50 / 100 = 50, so 49 is its last pixel. It has the middle colour:
        // the fill's end cap is not drawn at a half-way position.
        EXPECT_EQ(at(49), Ref(kFillMiddle)) << name;
        // The thumb covers 47..52 across its first 6 pixels; past it the empty track shows.
        EXPECT_EQ(vertical ? Pixel(m_slider.m_hWnd, 2, 48) : Pixel(m_slider.m_hWnd, 48, 2), Ref(kThumbNormal))
            << name;
        EXPECT_EQ(at(70), Ref(kTrackMiddle)) << name;
        EXPECT_EQ(at(kLength - 1), Ref(kTrackEnd)) << name;
        m_slider.DestroyWindow();
    }
}

TEST_F(SkinSliderTest, EndsLongerThanThePictureGiveATrackOfTheCapsOnly) {
    const std::wstring ini = WriteIni(
        "caps.ini",
        "[SliderCtrl]\nSliderCtrlBmp1=Track.bmp\nSliderCtrlBmp2=Fill.bmp\nSliderThumbNormalBmp=Thumb.bmp\n"
        "SliderThumbDownBmp=ThumbDown.bmp\nSliderCtrlStart=12\nSliderCtrlEnd=12\n");
    MakeSlider(0, 100, 0, kLength, ini);
    EXPECT_EQ(m_slider.GetTrack().Width(), kLength);
    // Pixel 11 is the last column of the 12 pixel start part. It lies past the coloured cap of the
    // picture, so it shows the middle colour; a start part cut to the cap's usual width would not
    // prove this.
    EXPECT_EQ(Pixel(m_slider.m_hWnd, 11, 7), Ref(kTrackMiddle)) << "the start part is the picture's first 12";
    EXPECT_EQ(Pixel(m_slider.m_hWnd, kLength - 1, 7), Ref(kTrackEnd));
}

TEST_F(SkinSliderTest, ATrackNoLongerThanTheThumbKeepsThePositionWhileDragging) {
    // With the length equal to the thumb's, the travel is kThumb - kThumb = 0. A position worked
    // out from the pointer would divide by that, so the drag has to leave the old one alone.
    MakeSlider(0, 100, 0, kThumb);
    m_slider.SetPos(40);
    Press(2, 3);
    ASSERT_TRUE(m_slider.IsDragging());
    MoveTo(m_slider.m_hWnd, 30, 3);
    EXPECT_EQ(m_slider.GetPos(), 40);
    Release();
}

TEST_F(SkinSliderTest, AMissingPictureFailsTheLoad) {
    const std::wstring ini =
        WriteIni("half.ini", "[SliderCtrl]\nSliderCtrlBmp1=Track.bmp\nSliderCtrlBmp2=Gone.bmp\n");
    // Created by hand, as MakeSlider asserts that the skin loads. One of the two named pictures is
    // not there, and that alone has to make LoadSkin report failure.
    ASSERT_TRUE(m_slider.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 8), &m_parentWnd, kSliderId));
    EXPECT_FALSE(m_slider.LoadSkin(ini.c_str()));
}

class SkinProgressTest : public SkinControlTest {
protected:
    void TearDown() override {
        m_bar.DestroyWindow();
        SkinControlTest::TearDown();
    }
    CSkinProgressCtrl m_bar;
};

TEST_F(SkinProgressTest, TheFullBarShowsAsFarAsThePositionAndTheWindowTakesTheBarsSize) {
    ASSERT_TRUE(m_bar.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 10 + kLength, 40), &m_parentWnd, 60));
    ASSERT_TRUE(m_bar.LoadSkin(Ini().c_str()));
    CRect client;
    m_bar.GetClientRect(&client);
    // The window was created 30 pixels high (10 to 40); loading the skin brings it down to
    // kThickness, while the width stays at kLength.
    EXPECT_EQ(client, CRect(0, 0, kLength, kThickness));

    struct Case {
        int lower, upper, pos;
        int filledUpTo;  // the first pixel of the empty bar
    };
    // The filled length is (pos - lower) * 100 / (upper - lower): 125 on 100..200 gives 25. The
    // range 50..50 has no extent to divide by and must show an empty bar.
    const Case cases[] = {
        {0, 100, 50, 50}, {0, 100, 0, 0}, {50, 50, 50, 0}, {100, 200, 125, 25}, {0, 100, 100, 100}};
    for (const Case& c : cases) {
        // The range goes first. Progress bars limit a position to the range in force, so 125 sent
        // while the range is still 50..50 would be cut to 50.
        m_bar.SendMessage(PBM_SETRANGE32, c.lower, c.upper);
        m_bar.SendMessage(PBM_SETPOS, c.pos);
        m_bar.Invalidate();
        // An empty bar has no last filled pixel (it would be at -1), and a full one has no first
        // empty pixel, hence the two guards.
        if (c.filledUpTo > 0) {
            // The fill is the full-width bar cut off at the position, so its end cap appears only
            // at 100; at 50, pixel 49 still has the middle colour.
            EXPECT_EQ(Pixel(m_bar.m_hWnd, c.filledUpTo - 1, 4),
                      Ref(c.filledUpTo == kLength ? kFillEnd : kFillMiddle))
                << c.lower << ".." << c.upper << " at " << c.pos;
        }
        if (c.filledUpTo < kLength) {
            // With nothing filled, pixel 0 belongs to the track's start cap. Probing no earlier
            // than kCap lands on the middle part.
            EXPECT_EQ(Pixel(m_bar.m_hWnd, std::max(c.filledUpTo, kCap), 4), Ref(kTrackMiddle))
                << c.lower << ".." << c.upper << " at " << c.pos;
        }
    }
}

TEST(SkinBitmapPartsTest, PartsOfNoWidthOrHeightAreEmpty) {
    CMyBitmap picture;
    LoadPicture(picture, 20, 8, Distinct);
    Canvas canvas(4, 4, 0);
    struct Case {
        int left, top, right, bottom;
        int width, height;  // 0 for an empty part
    };
    // Right and bottom are exclusive: 3 to 17 is 14 wide. The last two have right before left (12
    // to 8) and right equal to left (5 to 5); both must give a 0 by 0 part, with the height
    // dropped too.
    const Case cases[] = {{0, 0, 3, 8, 3, 8}, {3, 0, 17, 8, 14, 8}, {12, 0, 8, 8, 0, 0}, {5, 5, 5, 8, 0, 0}};
    for (const Case& c : cases) {
        CMyBitmap part;
        LoadPicture(part, 2, 2, Distinct);  // a previous part is replaced
        CopyBitmapPart(&canvas.dc, &part, &picture, c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(part.Width(), c.width) << c.left << "," << c.right;
        EXPECT_EQ(part.Height(), c.height) << c.left << "," << c.right;
        if (c.width > 0) {
            Canvas out(c.width, c.height, 0);
            part.Draw(&out.dc, 0, 0);
            // The part's first pixel must be the source's pixel at (left, top), which shows that
            // the copy starts at the right place and not merely that the size is right.
            EXPECT_EQ(out.At(0, 0), Ref(Distinct(c.left, c.top)));
        }
    }
    CMyBitmap none;
    CMyBitmap untouched;
    LoadPicture(untouched, 2, 2, Distinct);
    // Unlike an empty rectangle, which clears the part, a source with no picture leaves the part
    // as it was.
    CopyBitmapPart(&canvas.dc, &untouched, &none, 0, 0, 1, 1);
    EXPECT_EQ(untouched.Width(), 2) << "nothing happens without a source";
}

TEST(SkinBitmapPartsTest, CellRectsFollowTheGrid) {
    struct Case {
        unsigned type;
        int column, row;
    };
    // The cells are not numbered row by row: type 7 is in column 0, row 1, while type 9 is in
    // column 1, row 0. With cells of 16 pixels, type 9 gives the rectangle (16, 0) to (32, 16).
    const Case cases[] = {{0, 0, 3},  {2, 0, 5},  {5, 1, 5},  {6, 0, 0},  {7, 0, 1},  {9, 1, 0}, {14, 4, 5},
                          {15, 3, 3}, {20, 2, 5}, {21, 4, 0}, {26, 3, 2}, {29, 2, 2}, {30, 0, 0}};
    for (const Case& c : cases) {
        CRect rect;
        // The function hands back the pointer it was given, so that a call can be used directly as
        // an argument.
        EXPECT_EQ(GetSkinCellRect(&rect, c.type, 16), &rect);
        EXPECT_EQ(rect, CRect(16 * c.column, 16 * c.row, 16 * c.column + 16, 16 * c.row + 16)) << c.type;
    }
}

}  // namespace
