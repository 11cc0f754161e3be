// The lists' picture scroll bars, the skinned scroll-bar control and the skinned header: skins accepted and
// refused, thumb sizes, stepping, repeat on the driven clock, dragging, and the ends where a divisor can be
// zero.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/controls/Header.h"
#include "platform/controls/ListView.h"
#include "platform/controls/ScrollBar.h"
#include "platform/mfc/CListCtrl.h"
#include "platform/ui/Mouse.h"
#include "skin/SkinHeaderCtrl.h"
#include "skin/SkinScrollBar.h"
#include "skin/SkinScrollStatic.h"
#include "tests/skin/ListScrollBars.h"
#include "tests/skin/SkinControlTestSupport.h"

namespace skintest {
namespace {

constexpr int kCell = 16;  // the grid cell of the test scroll-bar picture (96 x 96)

// The fixture keeps a list and the bars that work on it. A test calls MakeList first, then
// PlaceVertical when it needs known coordinates. Pointer, button and clock are all driven by the
// test, so the outcome does not depend on real time.
class ListBarsTest : public SkinControlTest {
protected:
    void SetUp() override {
        SkinControlTest::SetUp();
        // Each cell a colour of its own, so that a probe tells which cell was drawn.
        WritePicture(m_dir / "Grid.bmp", 6 * kCell, 6 * kCell,
                     [](int x, int y) { return Distinct(x / kCell, y / kCell); });
        // Both sides divide by six, giving cells of 16 by 15, so a check for whole cells alone
        // would let this picture through; it takes a comparison of width with height to refuse it.
        WritePicture(m_dir / "NotSquare.bmp", 6 * kCell, 90, [](int, int) { return 0xFF808080u; });
        // The folder named here is not where Grid.bmp was written. MakeList can load the skin
        // because the file name alone is used and looked up beside the ini.
        m_ini = WriteIni("bars.ini", "[ListCtrl]\nScrollBar=C:\\elsewhere\\Grid.bmp\n");
    }
    void TearDown() override {
        // The bars were created with a pointer to m_list, so they go before the list's window
        // does. A test that made no list has an empty pointer here and a null window handle, and
        // both are handled.
        m_bars.reset();
        if (m_list.m_hWnd != nullptr) m_list.DestroyWindow();
        SkinControlTest::TearDown();
    }

    // A list on the parent at (10, 10) with its bars; rows rows of text.
    void MakeList(DWORD style, int width, int height, int rows) {
        // A failed ASSERT leaves this helper but not the test that called it, so later failures in
        // the same test may be mere consequences of this one.
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 10 + width, 10 + height),
                                  &m_parentWnd, 100));
        // The column is 400 pixels wide, more than the report lists made here, so there is
        // something to scroll sideways. Icon views have no columns and skip this.
        if ((style & LVS_TYPEMASK) == LVS_REPORT) m_list.InsertColumn(0, L"Name", LVCFMT_LEFT, 400);
        for (int i = 0; i < rows; ++i) m_list.InsertItem(i, (L"row " + std::to_wstring(i)).c_str());
        m_bars = std::make_unique<CListScrollBars>();
        ASSERT_TRUE(m_bars->CreateScrollBars(&m_list, 0xFFFBF4, TRUE));
        ASSERT_TRUE(m_bars->LoadSkin(m_ini.c_str()));
    }
    // Needs at least one row, because the height is read from row 0. The check is an EXPECT since
    // ASSERT cannot be used in a function that returns a value.
    int RowHeight() const {
        CRect row;
        EXPECT_TRUE(m_list.GetItemRect(0, &row, LVIR_BOUNDS));
        return row.Height();
    }
    // Places the vertical bar so that its track is trackLength long.
    void PlaceVertical(int trackLength) {
        m_bars->Vertical().MoveWindow(200, 10, kCell, trackLength + 2 * kCell);
        m_bars->Vertical().UpdateThumb();
    }
    int ThumbLength() {
        CRect thumb;
        m_bars->Vertical().GetThumbRect(&thumb);
        return thumb.Height();
    }
    int Top() const { return m_list.GetTopIndex(); }
    // Takes coordinates inside the bar and leaves the button down, so that a test can hold, wait
    // or drag. The test has to call Release before it ends.
    void PressVertical(int x, int y) {
        MoveTo(m_bars->Vertical().m_hWnd, x, y);
        ui::headless::MouseDown(ui::headless::Button::Left);
        uitest::Pump();
    }
    void Release() {
        ui::headless::MouseUp(ui::headless::Button::Left);
        uitest::Pump();
    }
    // Moves the driven clock and then pumps, since a timer that has become due takes effect when
    // its message is handled.
    void Wait(DWORD ms) {
        sys::Clock::Advance(ms);
        uitest::Pump();
    }

    std::wstring m_ini;
    CListCtrl m_list;
    std::unique_ptr<CListScrollBars> m_bars;
};

// One bar goes through all the cases, the good pictures first. The refusals that follow therefore
// also show that a failed load drops the skin loaded before it, not just that an empty bar stays
// empty.
TEST_F(ListBarsTest, SkinMustBeASquareGridAndIsReadBesideTheIni) {
    const struct {
        const char* value;
        bool loads;
        int arrow;
    } cases[] = {
        {"Grid.bmp", true, 16},      {"..\\..\\somewhere\\Grid.bmp", true, 16},  // the folder part is ignored
        {"NotSquare.bmp", false, 0}, {"", false, 0},
        {"Missing.bmp", false, 0},
    };
    CSkinVScrollStatic bar;
    ASSERT_TRUE(bar.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 16, 100), &m_parentWnd, 0xFFFF));
    for (const auto& c : cases) {
        const std::wstring ini = WriteIni("case.ini", std::string("[ListCtrl]\nScrollBar=") + c.value + "\n");
        EXPECT_EQ(bar.LoadSkin(ini.c_str()), c.loads ? TRUE : FALSE) << c.value;
        EXPECT_EQ(bar.IsLoaded(), c.loads ? TRUE : FALSE) << c.value;
        if (c.loads) {
            EXPECT_EQ(bar.GetArrowSize(), c.arrow) << c.value;
            // After a load the thumb stands at the start of the track, which is one arrow length,
            // 16 pixels, from the bar's top.
            EXPECT_EQ(bar.GetThumbTop(), c.arrow) << c.value;
        }
    }
    bar.DestroyWindow();
}

TEST_F(ListBarsTest, BarsTakeRoomOnlyWhenTheListCanScroll) {
    MakeList(LVS_REPORT | LVS_NOCOLUMNHEADER, 150, 100, 3);
    // Three rows fit: the list's limit is not positive, so neither bar needs room.
    EXPECT_EQ(m_bars->Vertical().GetBarWidth(), 0);
    EXPECT_EQ(m_bars->Horizontal().GetBarHeight(), kCell);  // the 400-pixel column is wider than the list
    // Rows 3 to 39 bring the list to 40 rows. The bar's width is asked again without any call in
    // between, so it has to come from the list's present state and not from a value kept since
    // creation.
    for (int i = 3; i < 40; ++i) m_list.InsertItem(i, L"more");
    EXPECT_EQ(m_bars->Vertical().GetBarWidth(), kCell);

    CRect list;
    m_list.GetWindowRect(&list);
    const CRect full(0, 0, 150, 100);
    // The rectangle covers the list together with its bars. Both bars are needed here, so the list
    // gives up 16 pixels each way and becomes 134 by 84; the bars then sit outside its right and
    // bottom edges, and the corner fills the square between them.
    m_bars->Reposition(full);
    CRect shrunk, vertical, horizontal, corner;
    m_list.GetWindowRect(&shrunk);
    m_bars->Vertical().GetWindowRect(&vertical);
    m_bars->Horizontal().GetWindowRect(&horizontal);
    m_bars->Corner()->GetWindowRect(&corner);
    EXPECT_EQ(shrunk.Width(), 150 - kCell);
    EXPECT_EQ(shrunk.Height(), 100 - kCell);
    EXPECT_EQ(vertical, CRect(shrunk.right, shrunk.top, shrunk.right + kCell, shrunk.bottom));
    EXPECT_EQ(horizontal, CRect(shrunk.left, shrunk.bottom, shrunk.right, shrunk.bottom + kCell));
    EXPECT_EQ(corner, CRect(shrunk.right, shrunk.bottom, shrunk.right + kCell, shrunk.bottom + kCell));
    CRect widened;
    // This is the reverse of Reposition: 134 + 16 and 84 + 16 give back the 150 by 100 that went
    // in. If the two disagreed, a list laid out again from this rectangle would shrink or grow.
    m_bars->GetFullWindowRect(&widened);
    EXPECT_EQ(widened.Width(), 150);
    EXPECT_EQ(widened.Height(), 100);
    EXPECT_EQ(m_bars->Corner()->GetBkColor(), 0xFFFBF4u);
}

// The length is the track times the rows shown over the rows there are. With five rows shown of 20
// it is 100 * 5 / 20 = 25; with 200 rows it is 2 after rounding down, below the least length of
// 24.
TEST_F(ListBarsTest, ThumbLengthFollowsTheShareOfTheContentShown) {
    MakeList(LVS_REPORT | LVS_NOCOLUMNHEADER, 150, 100, 0);
    const struct {
        int times;
        int length;
    } cases[] = {
        {4, 25},          // a track of 100 over four screens of rows
        {40, kCell + 8},  // 2 computed, raised to the least a thumb can be
    };
    // The list is made empty, and a row's height can be measured only once a row exists. The probe
    // is deleted again in the first case.
    m_list.InsertItem(0, L"probe");
    const int rowHeight = RowHeight();
    ASSERT_GT(rowHeight, 0);
    m_list.MoveWindow(10, 10, 150, rowHeight * 5);
    for (const auto& c : cases) {
        m_list.DeleteAllItems();
        for (int i = 0; i < 5 * c.times; ++i) m_list.InsertItem(i, L"row");
        // Placing the bar again after the rows have changed also updates the thumb, so the length
        // read next belongs to this case's row count.
        PlaceVertical(100);
        EXPECT_EQ(ThumbLength(), c.length) << c.times;
    }
}

// The press itself moves one row. The next 250 ms bring nothing, and the end of the delay only
// starts the repeat; from then on a row follows after every 50 ms, so the second row comes at 300
// ms and the third at 350 ms.
TEST_F(ListBarsTest, HoldingTheDownArrowRepeatsAfterTheDelay) {
    MakeList(LVS_REPORT | LVS_NOCOLUMNHEADER, 150, 100, 60);
    PlaceVertical(100);
    // y is 124, the middle of the down arrow, which covers 116 to 131.
    PressVertical(kCell / 2, 100 + kCell + kCell / 2);
    EXPECT_EQ(Top(), 1);
    Wait(249);
    EXPECT_EQ(Top(), 1);
    Wait(1);  // the delay ends; the repeat starts
    EXPECT_EQ(Top(), 1);
    Wait(50);
    EXPECT_EQ(Top(), 2);
    Wait(50);
    EXPECT_EQ(Top(), 3);
    // Off the arrow the repeat waits; back on it, it goes on.
    MoveTo(m_bars->Vertical().m_hWnd, kCell / 2, 60);
    // Long enough for two repeats of 50 ms, so an unchanged top row means they were held back and
    // not merely still to come.
    Wait(100);
    EXPECT_EQ(Top(), 3);
    MoveTo(m_bars->Vertical().m_hWnd, kCell / 2, 100 + kCell + kCell / 2);
    Wait(50);
    EXPECT_EQ(Top(), 4);
    Release();
    // Longer than the delay and several repeats together: neither timer may outlive the button.
    // The capture taken for the press has to be gone as well, or the bar would go on receiving the
    // mouse.
    Wait(500);
    EXPECT_EQ(Top(), 4);
    EXPECT_EQ(::GetCapture(), nullptr);
}

// A press in the track pages the list and does not take hold of the thumb. The clock stands still
// throughout, so no repeat can move the thumb and hide a wrong answer.
TEST_F(ListBarsTest, TrackPressPagesAndAMoveLeavesTheThumb) {
    MakeList(LVS_REPORT | LVS_NOCOLUMNHEADER, 150, 100, 60);
    PlaceVertical(100);
    const int before = m_bars->Vertical().GetThumbTop();
    PressVertical(kCell / 2, 100);  // below the thumb
    EXPECT_GT(Top(), 1);
    const int paged = m_bars->Vertical().GetThumbTop();
    EXPECT_GT(paged, before);
    // The pointer moves with the button still down, first further along the track and then back up
    // to 40. If the press had started a drag, the thumb would follow and its top would no longer
    // equal the paged one.
    MoveTo(m_bars->Vertical().m_hWnd, kCell / 2, 110);
    MoveTo(m_bars->Vertical().m_hWnd, kCell / 2, 40);
    EXPECT_EQ(m_bars->Vertical().GetThumbTop(), paged);
    EXPECT_FALSE(m_bars->Vertical().IsDragging());
    Release();
}

TEST_F(ListBarsTest, DraggingTheThumbScrollsTheListAndStaysInTheTrack) {
    MakeList(LVS_REPORT | LVS_NOCOLUMNHEADER, 150, 100, 60);
    PlaceVertical(100);
    // y is 18, two pixels into a thumb whose top is at 16, so this press starts a drag where a
    // press lower in the track would page.
    PressVertical(kCell / 2, kCell + 2);
    EXPECT_TRUE(m_bars->Vertical().IsDragging());
    // The target is far below the bar's 132 pixels. The thumb has to stop with its bottom at 116,
    // the end of the track, and the list has to reach its exact last position; a rounding loss in
    // the conversion would leave it a row short.
    MoveTo(m_bars->Vertical().m_hWnd, kCell / 2, 400);
    CRect thumb;
    m_bars->Vertical().GetThumbRect(&thumb);
    EXPECT_EQ(thumb.bottom, 100 + kCell);
    EXPECT_EQ(Top(), m_list.GetScrollLimit(SB_VERT));
    // Still the same drag, now far above the bar. The thumb comes back to 16 and the list to row
    // 0, so overshooting at one end leaves no offset behind.
    MoveTo(m_bars->Vertical().m_hWnd, kCell / 2, -300);
    EXPECT_EQ(m_bars->Vertical().GetThumbTop(), kCell);
    EXPECT_EQ(Top(), 0);
    Release();
    EXPECT_FALSE(m_bars->Vertical().IsDragging());
}

// Two rows fit, so the scroll limit is zero or less. Turning a thumb position into a row then has
// no range to work with, and the drag has to leave the list where it is without dividing by that
// range.
TEST_F(ListBarsTest, DraggingWithNothingToScrollScrollsNothing) {
    MakeList(LVS_REPORT | LVS_NOCOLUMNHEADER, 150, 100, 2);
    PlaceVertical(100);
    ASSERT_LE(m_list.GetScrollLimit(SB_VERT), 0);
    PressVertical(kCell / 2, kCell + 2);
    MoveTo(m_bars->Vertical().m_hWnd, kCell / 2, 90);
    EXPECT_EQ(Top(), 0);
    Release();
}

// In whole numbers 60 / 80 gives no icon per row, and sharing 30 icons among rows of none would
// divide by zero. The count has to be held at one, which makes 30 rows and a thumb shorter than
// its track.
TEST_F(ListBarsTest, NarrowIconViewPaintsAndScrolls) {
    // 60 pixels hold less than one 80-pixel cell: a row still holds one icon.
    MakeList(LVS_ICON, 60, 100, 30);
    PlaceVertical(100);
    EXPECT_LT(ThumbLength(), 100);
    EXPECT_GE(ThumbLength(), kCell + 8);
    EXPECT_GT(m_list.GetScrollLimit(SB_VERT), 0);
    // The track is drawn (the thumb is shorter than it).
    const COLORREF trackColour = Ref(Distinct(4, 0));
    EXPECT_EQ(Pixel(m_bars->Vertical().m_hWnd, 1, 100 + kCell - 3), trackColour);
    PressVertical(kCell / 2, kCell + 2);
    MoveTo(m_bars->Vertical().m_hWnd, kCell / 2, 70);
    // The scroll position is read here and not the top index, because a list view in icon view
    // reports a top index of zero.
    EXPECT_GT(m_list.GetScrollPos(SB_VERT), 0);
    Release();
}

TEST_F(ListBarsTest, AnIconViewCountsRowsOfItsOwnSpacing) {
    // Six 118 x 100 cells in 240 pixels make three rows, 300 pixels, more than the 200 shown; counted in
    // 80-pixel cells they would seem to fit in two rows and the bar would show nothing to scroll.
    MakeList(LVS_ICON, 240, 200, 6);
    // The spacing changes after the bars are made, so the thumb has to be worked out from the
    // list's spacing at the time of PlaceVertical.
    m_list.SetIconSpacing(118, 100);
    PlaceVertical(100);
    EXPECT_GT(ThumbLength(), 0);
    // 240 / 118 gives two icons in a row and six icons make three rows. The thumb is then 100 *
    // 200 / 300 = 66 pixels, with two pixels allowed for rounding and for the list's own margins.
    EXPECT_NEAR(ThumbLength(), 100 * 200 / 300, 2);
    Release();
}

// In the picture the column chooses the part and the row its state: columns 0 and 1 are the
// arrows, 2 the top of the thumb and 4 the track, while rows 0, 1 and 2 are normal, hover and
// pressed.
TEST_F(ListBarsTest, PaintsArrowsThumbAndTrackFromTheirCells) {
    MakeList(LVS_REPORT | LVS_NOCOLUMNHEADER, 150, 100, 60);
    PlaceVertical(100);
    // A pointer left over the bar would put one of its parts in the hover state, and the normal
    // cells could not be checked.
    MoveTo(m_parent, 290, 190);  // pointer away from the bar
    const HWND bar = m_bars->Vertical().m_hWnd;
    EXPECT_EQ(Pixel(bar, 1, 1), Ref(Distinct(0, 0)));                // up arrow, normal
    EXPECT_EQ(Pixel(bar, 1, 100 + kCell + 1), Ref(Distinct(1, 0)));  // down arrow, normal
    EXPECT_EQ(Pixel(bar, 1, kCell + 1), Ref(Distinct(2, 0)));        // thumb body's top
    EXPECT_EQ(Pixel(bar, 1, 100 + kCell - 3), Ref(Distinct(4, 0)));  // track
    MoveTo(bar, 2, 2);
    EXPECT_EQ(Pixel(bar, 1, 1), Ref(Distinct(0, 1)));  // hover
    ui::headless::MouseDown(ui::headless::Button::Left);
    uitest::Pump();
    EXPECT_EQ(Pixel(bar, 1, 1), Ref(Distinct(0, 2)));  // pressed
    Release();
}

// ---- the skinned scroll-bar control ----

constexpr int kArrowW = 10, kThumbW = 20, kBarH = 12;

// With the bar 150 wide, the left arrow covers x 0 to 9 and the right arrow 140 to 149. The thumb
// of 20 can therefore have its left edge from 10 to 120, a travel of 110 pixels, and the expected
// positions below come from this.
class SkinScrollBarTest : public SkinControlTest {
protected:
    void SetUp() override {
        SkinControlTest::SetUp();
        WritePicture(m_dir / "Left.bmp", kArrowW, kBarH, [](int, int) { return kCellColours[0]; });
        WritePicture(m_dir / "Right.bmp", kArrowW, kBarH, [](int, int) { return kCellColours[1]; });
        WritePicture(m_dir / "Thumb.bmp", kThumbW, kBarH, [](int, int) { return kCellColours[2]; });
        WritePicture(m_dir / "Back.bmp", 4, kBarH, [](int, int) { return kCellColours[3]; });
        // The right arrow's value carries a folder part that does not exist in the skin folder, so
        // loading works only if that part is dropped.
        m_ini = WriteIni("bar.ini",
                         "[HScrollBar]\nLeftArrow=Left.bmp\nRightArrow=x/y/Right.bmp\nThumb=Thumb.bmp\n"
                         "Back=Back.bmp\n");
        ASSERT_TRUE(m_bar.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 160, 40), &m_parentWnd, 7));
    }
    void TearDown() override {
        if (m_bar.m_hWnd != nullptr) m_bar.DestroyWindow();
        SkinControlTest::TearDown();
    }
    // The range is 0 to 100 and the last position is 100 - page + 1, so a page of 10 ends at 91
    // and a page of 101 leaves only 0. No redraw is asked for; a test that looks at pixels has to
    // cause a paint itself.
    void SetRange(int pos, int page) {
        SCROLLINFO info{};
        info.fMask = SIF_ALL;
        info.nMin = 0;
        info.nMax = 100;
        info.nPage = static_cast<UINT>(page);
        info.nPos = pos;
        m_bar.SetScrollInfo(&info, FALSE);
    }
    // The height used is that of the skinned bar, so LoadSkin has to come first.
    void ClickAt(int x) {
        MoveTo(m_bar.m_hWnd, x, kBarH / 2);
        ui::headless::Click();
        uitest::Pump();
    }
    // The last WM_HSCROLL the parent received: code and position.
    std::pair<int, int> LastScroll() const {
        std::pair<int, int> last{-1, -1};
        for (const uitest::Call& call : uitest::Recorder::Get().Calls())
            if (call.hwnd == m_parent && call.message == WM_HSCROLL &&
                call.lParam == reinterpret_cast<LPARAM>(m_bar.m_hWnd))
                last = {LOWORD(call.wParam), HIWORD(call.wParam)};
        return last;
    }

    std::wstring m_ini;
    CSkinScrollBar m_bar;
};

// The control is created 30 pixels high and takes 12 from the Back picture, while its width stays.
// The second ini lacks RightArrow and Back, and loading it has to unload the first skin and not
// keep a mixture.
TEST_F(SkinScrollBarTest, LoadsFourPicturesAndTakesTheBackHeight) {
    ASSERT_TRUE(m_bar.LoadSkin(m_ini.c_str()));
    CRect window;
    m_bar.GetWindowRect(&window);
    EXPECT_EQ(window.Height(), kBarH);
    EXPECT_EQ(window.Width(), 150);
    const std::wstring missing =
        WriteIni("missing.ini", "[HScrollBar]\nLeftArrow=Left.bmp\nThumb=Thumb.bmp\n");
    EXPECT_FALSE(m_bar.LoadSkin(missing.c_str()));
    EXPECT_FALSE(m_bar.IsLoaded());
}

// A click moves by one page: 50 + 10 gives 60, 5 - 10 is held at 0, and on the right nothing
// passes 91. The parent gets SB_RIGHT or SB_LEFT with the position already reached, so a handler
// has to read the position and not take the code to mean the far end.
TEST_F(SkinScrollBarTest, PageClicksClampAndTellTheParent) {
    ASSERT_TRUE(m_bar.LoadSkin(m_ini.c_str()));
    const struct {
        int pos;
        bool right;
        int code;
        int result;
    } cases[] = {
        {95, true, SB_RIGHT, 91},  // the control clamps to max - page + 1
        {5, false, SB_LEFT, 0},    // not below the minimum
        {50, true, SB_RIGHT, 60},
    };
    for (const auto& c : cases) {
        SetRange(c.pos, 10);
        CRect thumb;
        m_bar.GetThumbRect(&thumb);
        ClickAt(c.right ? 150 - 2 : 2);  // on the arrows, which are part of the paging areas
        EXPECT_EQ(m_bar.GetScrollPos(), c.result) << c.pos;
        // Neighbouring cases differ in code and position, so a message left over from the case
        // before would not pass here.
        EXPECT_EQ(LastScroll(), std::make_pair(c.code, c.result)) << c.pos;
        CRect moved;
        m_bar.GetThumbRect(&moved);
        // The rectangle worked out for the thumb and the position the control keeps for it have to
        // agree after a click, or a later press would be tested against a place where no thumb is
        // drawn.
        EXPECT_EQ(m_bar.GetThumbPosition(), moved.TopLeft()) << c.pos;
    }
}

// Two divisors become zero here. With a page of 101 the number of positions is 100 - 0 - 101 + 1 =
// 0; with a bar 40 wide, two arrows and the thumb leave 40 - 20 - 20 = 0 pixels of travel.
TEST_F(SkinScrollBarTest, RangeWithinOnePageKeepsTheThumbAtTheLeftEnd) {
    ASSERT_TRUE(m_bar.LoadSkin(m_ini.c_str()));
    SetRange(0, 101);  // max - min - page + 1 == 0
    CRect thumb;
    m_bar.GetThumbRect(&thumb);
    EXPECT_EQ(thumb.left, kArrowW);
    // A bar too short for its thumb: dragging keeps the position.
    m_bar.MoveWindow(10, 10, 2 * kArrowW + kThumbW, kBarH);
    SetRange(40, 10);
    m_bar.GetThumbRect(&thumb);
    MoveTo(m_bar.m_hWnd, thumb.left + 2, 4);
    ui::headless::MouseDown(ui::headless::Button::Left);
    uitest::Pump();
    ASSERT_TRUE(m_bar.IsDragging());
    // The pointer goes ten pixels to the right in a real drag, but with no travel there is no
    // ratio of pixels to positions, so the position stays at 40.
    MoveTo(m_bar.m_hWnd, thumb.left + 12, 4);
    EXPECT_EQ(m_bar.GetScrollPos(), 40);
    ui::headless::MouseUp(ui::headless::Button::Left);
    uitest::Pump();
}

TEST_F(SkinScrollBarTest, DraggingKeepsTheThumbBetweenTheArrows) {
    ASSERT_TRUE(m_bar.LoadSkin(m_ini.c_str()));
    SetRange(0, 10);
    Pixel(m_bar.m_hWnd, 0, 0);  // first paint places the thumb
    MoveTo(m_bar.m_hWnd, kArrowW + 5, 4);
    ui::headless::MouseDown(ui::headless::Button::Left);
    uitest::Pump();
    ASSERT_TRUE(m_bar.IsDragging());
    // Both targets lie outside the window and need the mouse capture to be seen. The bounds are
    // the ends of the travel, 10 and 120.
    for (const int x : {400, -400}) {
        MoveTo(m_bar.m_hWnd, x, 4);
        EXPECT_GE(m_bar.GetThumbPosition().x, kArrowW) << x;
        EXPECT_LE(m_bar.GetThumbPosition().x, 150 - kArrowW - kThumbW) << x;
    }
    MoveTo(m_bar.m_hWnd, 400, 4);
    EXPECT_EQ(m_bar.GetThumbPosition().x, 150 - kArrowW - kThumbW);
    EXPECT_EQ(LastScroll().first, SB_THUMBTRACK);
    // The owner's position does not take the thumb from under the hand.
    m_bar.SetScrollPos(0);
    // SetScrollPos(0) changes the control's position, yet the thumb stays at 120 while the button
    // is down. An owner that answers SB_THUMBTRACK by setting a position would otherwise make the
    // thumb jump.
    EXPECT_EQ(m_bar.GetThumbPosition().x, 150 - kArrowW - kThumbW);
    ui::headless::MouseUp(ui::headless::Button::Left);
    uitest::Pump();
    EXPECT_FALSE(m_bar.IsDragging());
}

TEST_F(SkinScrollBarTest, OwnerSetPositionMovesTheDrawnThumb) {
    ASSERT_TRUE(m_bar.LoadSkin(m_ini.c_str()));
    SetRange(0, 10);
    EXPECT_EQ(Pixel(m_bar.m_hWnd, kArrowW + 1, 4), Ref(kCellColours[2]));
    // 91 is the last position for a page of 10 and puts the thumb at x 120 to 139. The probe at
    // 138 has to show the thumb, and the one at 11, where it was, the background again.
    m_bar.SetScrollPos(91);
    EXPECT_EQ(Pixel(m_bar.m_hWnd, 150 - kArrowW - 2, 4), Ref(kCellColours[2]));
    EXPECT_EQ(Pixel(m_bar.m_hWnd, kArrowW + 1, 4), Ref(kCellColours[3]));
    EXPECT_EQ(Pixel(m_bar.m_hWnd, 1, 4), Ref(kCellColours[0]));
    EXPECT_EQ(Pixel(m_bar.m_hWnd, 148, 4), Ref(kCellColours[1]));
}

// The ini is the one the other tests load, so the refusal comes from SBS_VERT. The pixel is taken
// before the load and must survive a forced repaint.
TEST_F(SkinScrollBarTest, VerticalBarIsNotSkinnedAndDrawsNothing) {
    CSkinScrollBar vertical;
    ASSERT_TRUE(vertical.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(200, 10, 216, 150), &m_parentWnd, 8));
    const COLORREF before = Pixel(vertical.m_hWnd, 8, 70);
    EXPECT_FALSE(vertical.LoadSkin(m_ini.c_str()));
    vertical.Invalidate();
    EXPECT_EQ(Pixel(vertical.m_hWnd, 8, 70), before);
    // Without this the test would also pass if the pixel had held a skin colour from the start.
    for (const COLORREF colour : kCellColours) EXPECT_NE(Pixel(vertical.m_hWnd, 8, 70), Ref(colour));
    vertical.DestroyWindow();
}

// ---- the skinned header ----

class SkinHeaderTest : public SkinControlTest {
protected:
    void SetUp() override {
        SkinControlTest::SetUp();
        // Columns 0 to 2 are the left piece, 3 to 56 the middle and 57 to 59 the right, so a start
        // and an end of 3 cut exactly along the colours.
        WritePicture(m_dir / "Head.bmp", 60, 18, [](int x, int) {
            return x < 3 ? kCellColours[0] : x >= 57 ? kCellColours[2] : kCellColours[1];
        });
    }
};

// The widths add up to the picture's 60: 3 + 54 + 3 as given, and 1 + 58 + 1 when the keys are
// absent. The third value leads to a picture that does exist one folder up, so its refusal is not
// just a missing file. One header serves all cases, and a failed load has to set its widths back
// to zero.
TEST_F(SkinHeaderTest, CutsThreePiecesAndReadsOnlyInsideTheSkinFolder) {
    CSkinHeaderCtrl header;
    ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 30), &m_parentWnd, 9));
    // A picture beside the skin folder's parent that a relative value would reach.
    std::filesystem::create_directories(m_dir / "inner");
    WritePicture(m_dir / "Outside.bmp", 30, 10, [](int, int) { return kMagenta; });
    const struct {
        const char* ini;
        bool loads;
        int left, middle, right;
    } cases[] = {
        {"[HeaderCtrl]\nHeaderCtrlBmp=Head.bmp\nHeaderCtrlStart=3\nHeaderCtrlEnd=3\n", true, 3, 54, 3},
        {"[HeaderCtrl]\nHeaderCtrlBmp=Head.bmp\n", true, 1, 58, 1},
        {"[HeaderCtrl]\nHeaderCtrlBmp=../Outside.bmp\n", false, 0, 0, 0},
        {"[HeaderCtrl]\n", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        testing_support::WriteFileBytes(m_dir / "inner" / "skin.ini", c.ini);
        const std::wstring ini = (m_dir / "inner" / "skin.ini").wstring();
        // Two cases copy the same file, and without the overwrite option the second copy would
        // fail because the target is already there.
        if (c.loads) {
            // The picture sits beside the ini.
            std::filesystem::copy_file(m_dir / "Head.bmp", m_dir / "inner" / "Head.bmp",
                                       std::filesystem::copy_options::overwrite_existing);
        }
        EXPECT_EQ(header.LoadSkin(ini.c_str()), c.loads ? TRUE : FALSE) << c.ini;
        EXPECT_EQ(header.GetLeftWidth(), c.left) << c.ini;
        EXPECT_EQ(header.GetMiddleWidth(), c.middle) << c.ini;
        EXPECT_EQ(header.GetRightWidth(), c.right) << c.ini;
    }
    header.DestroyWindow();
}

TEST_F(SkinHeaderTest, LayoutTakesThePictureHeightAndPaintsPieces) {
    CSkinHeaderCtrl header;
    ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 30), &m_parentWnd, 9));
    const std::wstring ini =
        WriteIni("head.ini", "[HeaderCtrl]\nHeaderCtrlBmp=Head.bmp\nHeaderCtrlStart=3\nHeaderCtrlEnd=3\n");
    ASSERT_TRUE(header.LoadSkin(ini.c_str()));
    RECT area{0, 0, 200, 100};
    WINDOWPOS pos{};
    HDLAYOUT layout{&area, &pos};
    // Layout fills in the two structures and does not move the window. The header takes 18 pixels,
    // the picture's height, and the area left for the list begins below them.
    header.Layout(&layout);
    EXPECT_EQ(pos.cy, 18);
    EXPECT_EQ(area.top, 18);
    header.MoveWindow(0, 0, 200, 18);
    // No items: only the tiled middle.
    EXPECT_EQ(Pixel(header.m_hWnd, 0, 5), Ref(kCellColours[1]));
    EXPECT_EQ(Pixel(header.m_hWnd, 199, 5), Ref(kCellColours[1]));
    HDITEM item;
    item.mask = HDI_TEXT | HDI_WIDTH;
    item.cxy = 80;
    wchar_t title[] = L"A very long column title that cannot fit";
    item.pszText = title;
    header.InsertItem(0, &item);
    header.Invalidate();
    // The left piece from its second column, the right piece ending at the item's right edge.
    EXPECT_EQ(Pixel(header.m_hWnd, 0, 2), Ref(kCellColours[0]));
    // The left piece has three columns and is drawn from its second, so x 0 and 1 are the whole of
    // it on the screen.
    EXPECT_EQ(Pixel(header.m_hWnd, 1, 2), Ref(kCellColours[0]));
    EXPECT_EQ(Pixel(header.m_hWnd, 79, 2), Ref(kCellColours[2]));
    // The item is 80 wide and the right piece 3, so 77 is the first column of that piece and 79
    // the last.
    EXPECT_EQ(Pixel(header.m_hWnd, 77, 2), Ref(kCellColours[2]));
    // The long title is cut with an ellipsis inside its column: past it only the tiled middle shows.
    int titlePixels = 0;
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 200; ++x) {
            const COLORREF pixel = ui::headless::WindowPixel(header.m_hWnd, x, y);
            // Beyond the item an ASSERT stops at the first wrong pixel; an EXPECT could report 120
            // * 18 = 2160 of them.
            if (x >= 80) {
                ASSERT_EQ(pixel, Ref(kCellColours[1])) << x << "," << y;
            } else if (pixel != Ref(kCellColours[0]) && pixel != Ref(kCellColours[1]) &&
                       pixel != Ref(kCellColours[2])) {
                ++titlePixels;
            }
        }
    }
    // A least number of title pixels shows that the text was drawn at all, since a header without
    // any text would pass the check beyond the column too. It is a low bound because the exact
    // count depends on the font.
    EXPECT_GT(titlePixels, 20);
    header.DestroyWindow();
}

}  // namespace
}  // namespace skintest
