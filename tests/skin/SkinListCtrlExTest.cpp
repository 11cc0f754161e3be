// The extended skinned list: the drag table (where a dropped row lands and what the parent hears), drag
// reordering switched off, one line per wheel message, the ignored left and right keys, the hover colour and
// its absence, default colours for SetCell's zeros, the playing font's weight, icon frames by state, the
// cells' tips after the delay, and paging while a row is dragged to the list's edge.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/ListView.h"
#include "platform/controls/ToolTip.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/VirtualKeys.h"
#include "skin/SkinListCtrlEx.h"
#include "tests/common/BuildPaths.h"
#include "tests/skin/SkinControlTestSupport.h"

using namespace skintest;
using uitest::Pump;

namespace {

// The four colours differ from one another, so one pixel tells which state a row was painted in.
// Row 2 is painted with the first back colour.
constexpr COLORREF kBack1 = RGB(250, 250, 240);
constexpr COLORREF kBack2 = RGB(230, 236, 250);
constexpr COLORREF kHover = RGB(255, 230, 200);
constexpr COLORREF kHilight = RGB(40, 90, 200);
constexpr int kRowHeight = 20;
constexpr int kIconFrame = 8;
// One colour per icon frame.
constexpr std::uint32_t kFrameColours[5] = {0xFF102080, 0xFF108020, 0xFF801020, 0xFF808010, 0xFF108080};

// The parent's notification entries are bound to this id, so the list has to be created with it
// for its clicks to arrive.
constexpr UINT kListId = 310;

// Stands in for the list's owner and writes down what it is told. A move is kept as wParam, the
// row's new index, and lParam, the index it was dragged from: row 5 dropped on row 2 gives 2, 5.
class CMovesParent : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> moves;
    // The cells (row, column) of the list's clicks and double clicks.
    std::vector<std::pair<int, int>> clicks, doubleClicks;

protected:
    static const CMessageTable& MessageTable() {
        // The table is built at the first call and shared by all objects of the class. It is
        // chained to CWnd's, so messages without an entry here keep their usual handling.
        static const CMessageTable table = CMessageTable::Builder<CMovesParent>(&CWnd::MessageTable())
                                               .Message(WM_SKINLIST_ROWMOVED, &CMovesParent::OnMoved)
                                               .Notify(NM_CLICK, kListId, &CMovesParent::OnClick)
                                               .Notify(NM_DBLCLK, kListId, &CMovesParent::OnDoubleClick)
                                               .Build();
        return table;
    }
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    LRESULT OnMoved(WPARAM wParam, LPARAM lParam) {
        moves.emplace_back(wParam, lParam);
        return 0;
    }
    void OnClick(NMHDR* header, LRESULT* result) {
        // For these two notifications from a list view the header is the first member of
        // NMITEMACTIVATE, which is what makes the cast valid.
        const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(header);
        clicks.emplace_back(item->iItem, item->iSubItem);
        *result = 0;
    }
    void OnDoubleClick(NMHDR* header, LRESULT* result) {
        const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(header);
        doubleClicks.emplace_back(item->iItem, item->iSubItem);
        *result = 0;
    }
};

// The host is 400 by 300 and the list covers its top left 300 by 240. The strip left over gives
// the tests a place where the pointer is outside the list but still over its parent.
class SkinListCtrlExTest : public SkinControlTest {
protected:
    void SetUp() override {
        SkinControlTest::SetUp();
        WritePicture(m_dir / "Icon.bmp", 5 * kIconFrame, kIconFrame,
                     [](int x, int) { return kFrameColours[x / kIconFrame]; });
        ASSERT_TRUE(
            m_host.CreateEx(0, uitest::kClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, 0));
    }
    void TearDown() override {
        // Several tests destroy the list at the end of each round, so there may be no window left
        // here. A list that remains goes before its parent.
        if (m_list.m_hWnd != nullptr) m_list.DestroyWindow();
        m_host.DestroyWindow();
        SkinControlTest::TearDown();
    }
    std::wstring ListIni(bool withHover) {
        // Colours are written as decimal COLORREF values with red in the lowest byte: RGB(255,
        // 230, 200) becomes 255 + 230 * 256 + 200 * 65536 = 13166335.
        const auto num = [](COLORREF c) { return std::to_string(c); };
        std::string text = "[ListCtrl]\nItemHeight=" + std::to_string(kRowHeight) +
                           "\nItemBackColor1=" + num(kBack1) + "\nItemBackColor2=" + num(kBack2) +
                           "\nItemHilightColor=" + num(kHilight) + "\nTextColor=" + num(RGB(10, 20, 30)) +
                           "\n";
        if (withHover) text += "MouseMoveColor=" + num(kHover) + "\n";
        // The extra lines come last and so still belong to the ListCtrl section. A test has to set
        // them before MakeList, which reads the skin.
        text += m_extraSkin;
        return WriteIni(withHover ? "hover.ini" : "plain.ini", text);
    }
    // Ten rows "0" to "9" in a list of five columns 60 pixels wide.
    void MakeList(bool withHover = true) {
        // Ten rows of 20 pixels take 200 of the 240 available and five columns take the full 300,
        // so nothing scrolls until a test adds rows. Without a column header, row r begins at y =
        // 20 * r, on which the pixel probes rely.
        const DWORD style = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL |
                            LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER;
        ASSERT_TRUE(m_list.Create(style, CRect(0, 0, 300, 240), &m_host, kListId));
        for (int i = 0; i < 5; ++i) m_list.InsertColumn(i, L"", LVCFMT_LEFT, 60);
        m_list.LoadSkin(ListIni(withHover).c_str());
        m_list.CreateScrollBars(0xFFFBF4);
        for (int i = 0; i < 10; ++i) ASSERT_EQ(m_list.InsertItem(i, std::to_wstring(i).c_str()), i);
        Pump();
    }
    // Gives a screen point, as the driven mouse expects. With columns 60 wide, the x values 20,
    // 90, 150, 200 and 260 fall in the first to the fifth column. The row must exist.
    CPoint RowPoint(int row, int yInRow, int x = 20) const {
        CRect rect;
        m_list.GetItemRect(row, &rect, LVIR_BOUNDS);
        CPoint p(x, rect.top + yInRow);
        m_list.ClientToScreen(&p);
        return p;
    }
    // The messages are pumped after each step, so the list sees press, move and release one after
    // another. The release may be in a different column from the press, which some columns treat
    // differently.
    void Drag(int from, int onto, int yInRow, int releaseX = 20) {
        const CPoint start = RowPoint(from, kRowHeight / 2);
        ui::headless::MouseMove(start.x, start.y);
        ui::headless::MouseDown(ui::headless::Button::Left);
        Pump();
        const CPoint end = RowPoint(onto, yInRow, releaseX);
        ui::headless::MouseMove(end.x, end.y);
        Pump();
        ui::headless::MouseUp(ui::headless::Button::Left);
        Pump();
    }
    // Each row starts with its own index as text, so the joined first column reads as the order of
    // the rows after a drag.
    std::wstring Order() const {
        std::wstring order;
        for (int i = 0; i < m_list.GetItemCount(); ++i) order += m_list.GetItemText(i, 0).GetString();
        return order;
    }

    CMovesParent m_host;
    CSkinListCtrlEx m_list;
    // More lines for the list's skin section.
    std::string m_extraSkin;
};

// A row is 20 high, so 5 lies in its upper half and 15 in its lower. A row lands above the one it
// is dropped on, and taking it out first shifts the rows below: 2 dropped on 5 ends at 4. Dropping
// 4 on 5 would put it back where it was, so nothing is moved or sent.
TEST_F(SkinListCtrlExTest, ADroppedRowLandsWhereTheMarkShowed) {
    const struct {
        const char* name;
        int from, onto, yInRow;
        const wchar_t* order;
        std::vector<std::pair<WPARAM, LPARAM>> moves;
    } cases[] = {
        {"up onto a row takes its place", 5, 2, 5, L"0152346789", {{2, 5}}},
        {"down onto a row lands above it", 2, 5, 5, L"0134256789", {{4, 2}}},
        {"onto the last row's lower half lands last", 2, 9, 15, L"0134567892", {{9, 2}}},
        {"onto the last row's upper half lands above it", 2, 9, 5, L"0134567829", {{8, 2}}},
        {"onto itself", 4, 4, 5, L"0123456789", {}},
        {"onto the next row", 4, 5, 5, L"0123456789", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeList();
        // The host outlives the lists made in this loop, so the moves of the case before have to
        // be cleared.
        m_host.moves.clear();
        Drag(c.from, c.onto, c.yInRow);
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(m_host.moves, c.moves);
        if (!c.moves.empty()) {
            const int target = static_cast<int>(c.moves[0].first);
            // The selection follows the row to its new index and does not stay at the old one.
            EXPECT_EQ(m_list.GetItemState(target, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
        }
        // -1 means that no row is being dragged; a finished drop has to reset it even when nothing
        // moved.
        EXPECT_EQ(m_list.GetDragRow(), -1);
        m_list.DestroyWindow();
    }
}

// x 200 is in the fourth column, which covers 180 to 239. A release there reorders nothing and
// leaves both rows of the drag readable, unlike a release over the first column, after which the
// drag row is -1.
TEST_F(SkinListCtrlExTest, AReleaseOverTheFourthColumnKeepsTheDragState) {
    MakeList();
    Drag(5, 2, 5, 200);
    EXPECT_EQ(Order(), L"0123456789");
    EXPECT_TRUE(m_host.moves.empty());
    EXPECT_EQ(m_list.GetDragRow(), 5);
    EXPECT_EQ(m_list.GetDropRow(), 2);
}

// Owners answer a cell's picture (play, delete) from the list's click: a click there is told like any other,
// with its column, and so is a double click; only a drag released there drops nothing.
TEST_F(SkinListCtrlExTest, ClicksOnEveryColumnReachTheParentWithTheirCell) {
    MakeList();
    const struct {
        const char* name;
        int row, x;
        bool twice;
        std::vector<std::pair<int, int>> clicks, doubleClicks;
    } cases[] = {
        {"the second column", 3, 90, false, {{3, 1}}, {}},
        {"the fourth column", 4, 200, false, {{4, 3}}, {}},
        {"the fifth column", 6, 260, false, {{6, 4}}, {}},
        {"a double click on the second column", 2, 90, true, {{2, 1}}, {{2, 1}}},
        {"a double click on the fourth column", 5, 200, true, {{5, 3}}, {{5, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_host.clicks.clear();
        m_host.doubleClicks.clear();
        const CPoint at = RowPoint(c.row, kRowHeight / 2, c.x);
        ui::headless::MouseMove(at.x, at.y);
        ui::headless::Click();
        // The clock has not moved since the first click, so the second press pairs with it. The
        // parent then hears one click and one double click, not two clicks.
        if (c.twice) ui::headless::Click();
        Pump();
        EXPECT_EQ(m_host.clicks, c.clicks);
        EXPECT_EQ(m_host.doubleClicks, c.doubleClicks);
        EXPECT_TRUE(m_host.moves.empty());
        EXPECT_EQ(::GetCapture(), nullptr) << "the press's capture ends with the release";
        // The next case's first press must not pair with this one's.
        sys::Clock::Advance(GetDoubleClickTime() + 1);
    }
}

// The gesture is the same as in the first case of the drop table, where it does move a row, so the
// difference comes from the switch alone. Reordering is on unless an owner turns it off.
TEST_F(SkinListCtrlExTest, WithDragReorderOffADragMovesAndSendsNothing) {
    MakeList();
    EXPECT_TRUE(m_list.IsDragReorderEnabled());
    m_list.EnableDragReorder(FALSE);
    Drag(5, 2, 5);
    EXPECT_EQ(Order(), L"0123456789");
    EXPECT_TRUE(m_host.moves.empty());
}

TEST_F(SkinListCtrlExTest, TheWheelMovesOneLineAndSideKeysDoNothing) {
    MakeList();
    for (int i = 10; i < 40; ++i) m_list.InsertItem(i, L"more");
    // The keys further down go to the window with the focus, so the list must have it before they
    // are pressed.
    m_list.SetFocus();
    const CPoint p = RowPoint(1, 5);
    ui::headless::MouseMove(p.x, p.y);
    // Three notches in one message, negative meaning down. A list that counted notches would go
    // further than row 1.
    ui::headless::MouseWheel(-3 * 120);
    Pump();
    EXPECT_EQ(m_list.GetTopIndex(), 1) << "one line for one message, however far the wheel went";
    ui::headless::MouseWheel(120);
    Pump();
    EXPECT_EQ(m_list.GetTopIndex(), 0);

    // The row gets the focus as well as the selection, because the down key moves on from the
    // focused row: from 3 to 4.
    m_list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    for (int key : {VK_LEFT, VK_RIGHT}) {
        ui::headless::PressKey(key);
        Pump();
    }
    EXPECT_EQ(m_list.GetNextItem(-1, LVNI_SELECTED), 3);
    ui::headless::PressKey(VK_DOWN);
    Pump();
    EXPECT_EQ(m_list.GetNextItem(-1, LVNI_SELECTED), 4) << "other keys keep their default handling";
}

// The hover row is followed in both rounds. Without a colour in the skin the hover colour falls
// back to the first back colour, so the row looks unchanged although it is known.
TEST_F(SkinListCtrlExTest, TheRowUnderTheMouseTakesTheHoverColourOnlyWhenTheSkinHasOne) {
    for (bool withHover : {true, false}) {
        SCOPED_TRACE(withHover ? "MouseMoveColor set" : "no MouseMoveColor");
        MakeList(withHover);
        EXPECT_EQ(m_list.GetHoverColor(), withHover ? kHover : kBack1);
        const CPoint p = RowPoint(2, 5);
        ui::headless::MouseMove(p.x, p.y);
        Pump();
        EXPECT_EQ(m_list.GetHoverRow(), 2);
        // The probe is at y 41, near the top of row 2, and in the third column, which has no text
        // that could cover the background.
        EXPECT_EQ(Pixel(m_list.m_hWnd, 150, 2 * kRowHeight + 1), withHover ? kHover : kBack1);
        const CPoint next = RowPoint(3, 5);
        ui::headless::MouseMove(next.x, next.y);
        Pump();
        // Leaving a row has to repaint it; otherwise it would keep the hover colour until
        // something else redrew it.
        EXPECT_EQ(Pixel(m_list.m_hWnd, 150, 2 * kRowHeight + 1), kBack1) << "the row left behind";
        m_list.DestroyWindow();
    }
}

// Zero stands for the default, so black cannot be asked for through these arguments. The text
// colour then comes from the skin, while the selected and playing colours have fixed values.
TEST_F(SkinListCtrlExTest, ZeroColoursGiveTheListDefaults) {
    MakeList();
    ASSERT_TRUE(m_list.SetCell(1, 2, L"x", FALSE, CString(), CString(), 0, 0, 0));
    const CSkinListCell* cell = m_list.GetCell(1, 2);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->textColor, RGB(10, 20, 30));
    EXPECT_EQ(cell->selectedColor, 0xFFFFFFu);
    EXPECT_EQ(cell->playingColor, 0x009F78u);
    // The pointer fetched before this call is read again after it, so the test also relies on
    // SetCell changing the existing cell in place and not replacing it.
    ASSERT_TRUE(m_list.SetCell(1, 2, L"y", FALSE, CString(), L"tip", 5, 6, 7));
    EXPECT_EQ(cell->textColor, 5u);
    EXPECT_EQ(cell->selectedColor, 6u);
    EXPECT_EQ(cell->playingColor, 7u);
    EXPECT_EQ(cell->tip, CString(L"tip"));
}

// The weight is the base plus 700, held at 1000: 100 gives 800, while 400 would give 1100 and 700
// would give 1400, and both end at the limit.
TEST_F(SkinListCtrlExTest, ThePlayingFontStaysWithinTheWeightRange) {
    const struct {
        LONG base, expected;
    } cases[] = {{0, 700}, {FW_NORMAL, 1000}, {FW_BOLD, 1000}, {100, 800}};
    for (const auto& c : cases) EXPECT_EQ(CSkinListCtrlEx::PlayingFontWeight(c.base), c.expected) << c.base;
}

TEST_F(SkinListCtrlExTest, IconFramesFollowSelectionHoverAndTheMouse) {
    MakeList();
    const CString icon((m_dir / "Icon.bmp").wstring().c_str());
    m_list.SetCell(1, 0, L"a", TRUE, icon, CString(), 0, 0, 0);
    m_list.SetCell(2, 0, L"b", TRUE, icon, CString(), 0, 0, 0);
    // Two cells name the same file, and the picture is kept once for both.
    EXPECT_EQ(m_list.GetIconCacheSize(), 1) << "one cache entry per file";
    m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    // The icon sits at (0, 2) in its cell; probe its middle.
    const auto frameAt = [this](int row) {
        // For row 1 this is the point (4, 26), the middle of an 8-pixel frame that begins 2 pixels
        // below the row's top.
        return Pixel(m_list.m_hWnd, kIconFrame / 2, row * kRowHeight + 2 + kIconFrame / 2);
    };
    const auto colour = [](std::uint32_t argb) {
        // The frame colours hold red in the higher byte and a COLORREF holds it in the lowest, so
        // the channels are taken apart and put together again before comparing.
        return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    };
    // Row 6 is neither of the rows with icons, so the first two probes see no hover.
    const CPoint away = RowPoint(6, 5, 150);
    ui::headless::MouseMove(away.x, away.y);
    m_list.Invalidate();
    Pump();
    EXPECT_EQ(frameAt(1), colour(kFrameColours[0])) << "normal";
    EXPECT_EQ(frameAt(2), colour(kFrameColours[2])) << "selected";
    // x 150 is inside row 1 but well away from its icon, which tells hovering over the row from
    // hovering over the icon.
    const CPoint overRow = RowPoint(1, 5, 150);
    ui::headless::MouseMove(overRow.x, overRow.y);
    Pump();
    EXPECT_EQ(frameAt(1), colour(kFrameColours[1])) << "row under the mouse";
    // The pointer stays in the same row, so the row has to be repainted even though the hover row
    // does not change.
    const CPoint overIcon = RowPoint(1, 2 + kIconFrame / 2, kIconFrame / 2);
    ui::headless::MouseMove(overIcon.x, overIcon.y);
    Pump();
    EXPECT_EQ(frameAt(1), colour(kFrameColours[3])) << "mouse on the icon";
    // Removing the rows also empties the picture cache, so it does not keep pictures that no cell
    // uses any more.
    m_list.DeleteAllItems();
    EXPECT_EQ(m_list.GetIconCacheSize(), 0);
}

// The list's window serves both as owner and as id of the tool, and the request has to name the
// same pair to find the text. The buffer starts zeroed and so reads as an empty string if nothing
// is written; its 80 characters match the size passed with the message.
std::wstring TipText(HWND tip, HWND list) {
    wchar_t buffer[80] = {};
    TOOLINFO tool;
    tool.hwnd = list;
    tool.uId = reinterpret_cast<UINT_PTR>(list);
    tool.lpszText = buffer;
    ::SendMessage(tip, TTM_GETTEXT, 80, reinterpret_cast<LPARAM>(&tool));
    return buffer;
}

TEST_F(SkinListCtrlExTest, ACellsTipShowsOverItAfterTheDelayAndGoesOnPressOrLeave) {
    enum class Then { LeftPress, RightPress, Leave };
    // FIXME: the right press comes last: after one, a new list's leave is not seen (its mouse tracking
    // finds no tracked window), which belongs to the platform's mouse tracking.
    const struct {
        const char* name;
        Then then;
    } cases[] = {{"a press hides it", Then::LeftPress},
                 {"leaving the list hides it", Then::Leave},
                 {"a right press (the row's menu opens) hides it", Then::RightPress}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeList();
        // Two neighbouring cells have different tips, so moving from one to the other shows
        // whether the text and the delay start anew.
        m_list.SetCell(2, 1, L"a", FALSE, L"", L"Second column", 0, 0, 0);
        m_list.SetCell(2, 2, L"b", FALSE, L"", L"Third column", 0, 0, 0);
        const CPoint second = RowPoint(2, 5, 90);
        ui::headless::MouseMove(second.x, second.y);
        Pump();
        const HWND tip = m_list.GetTipWindow();
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(TipText(tip, m_list.m_hWnd), L"Second column");
        // The text is already set while the tip is still hidden. Stopping one millisecond short
        // and then adding it pins the delay exactly.
        sys::Clock::Advance(m_list.GetTipDelay() - 1);
        Pump();
        EXPECT_FALSE(::IsWindowVisible(tip)) << "not before the delay";
        sys::Clock::Advance(1);
        Pump();
        ASSERT_TRUE(::IsWindowVisible(tip));
        CRect cell, shown;
        m_list.GetCellRect(2, 1, LVIR_BOUNDS, &cell);
        // The cell's rectangle is in list coordinates and the tip's in screen coordinates, so one
        // is converted before the centres are compared. A pixel of difference is allowed because
        // halving an odd width rounds.
        m_list.ClientToScreen(&cell);
        ::GetWindowRect(tip, &shown);
        EXPECT_NEAR(shown.CenterPoint().x, cell.CenterPoint().x, 1) << "centred on the cell";

        // The next cell hides the tip until its own delay has passed, then shows its own text.
        const CPoint third = RowPoint(2, 5, 150);
        ui::headless::MouseMove(third.x, third.y);
        Pump();
        EXPECT_FALSE(::IsWindowVisible(tip));
        EXPECT_EQ(TipText(tip, m_list.m_hWnd), L"Third column");
        sys::Clock::Advance(m_list.GetTipDelay());
        Pump();
        EXPECT_TRUE(::IsWindowVisible(tip));

        if (c.then != Then::Leave) {
            const auto button =
                c.then == Then::LeftPress ? ui::headless::Button::Left : ui::headless::Button::Right;
            ui::headless::MouseDown(button);
            Pump();
            ui::headless::MouseUp(button);
        } else {
            // The point is beyond the list's 300 by 240 and still inside the host.
            CPoint outside(350, 280);
            m_host.ClientToScreen(&outside);
            ui::headless::MouseMove(outside.x, outside.y);
        }
        Pump();
        EXPECT_FALSE(::IsWindowVisible(tip));
        // After a press the pointer still rests on the cell. Another full delay shows that hiding
        // the tip also stopped its timer.
        sys::Clock::Advance(m_list.GetTipDelay());
        Pump();
        EXPECT_FALSE(::IsWindowVisible(tip)) << "no late reappearance";
        m_list.DestroyWindow();
        // The tip window belongs to the list and has to go with it, or each list made in this loop
        // would leave one behind.
        EXPECT_FALSE(::IsWindow(tip));
    }
}

TEST_F(SkinListCtrlExTest, DraggingToAnEdgePagesOnceASecondUntilThePointerMovesAway) {
    // The bar pages towards the pointer only when it knows where its thumb is, which takes its picture.
    WritePicture(m_dir / "Grid.bmp", 96, 96, [](int, int) { return 0xFF808080; });
    m_extraSkin = "ScrollBar=Grid.bmp\n";
    MakeList();
    // 40 rows of 20 pixels are 800, far more than the 240 shown, so there is room for several
    // pages.
    for (int i = 10; i < 40; ++i) m_list.InsertItem(i, L"more");
    Pump();
    CRect client;
    m_list.GetClientRect(&client);
    // Takes y in the list's own coordinates, not a row, because the edges stay in place while the
    // rows scroll under them.
    const auto moveTo = [this](int y) {
        CPoint p(20, y);
        m_list.ClientToScreen(&p);
        ui::headless::MouseMove(p.x, p.y);
        Pump();
    };
    const auto tick = [](int ms) {
        sys::Clock::Advance(ms);
        Pump();
    };
    moveTo(3 * kRowHeight + 5);
    ui::headless::MouseDown(ui::headless::Button::Left);
    Pump();
    moveTo(3 * kRowHeight + 6);
    EXPECT_EQ(::GetCapture(), m_list.m_hWnd)
        << "a move that stops the bar's repeat leaves the list's press alone";
    // The pointer is at the top edge, but the list is at row 0 and has nowhere to go, so no timer
    // starts. The same point arms it further down, once the list has scrolled.
    moveTo(5);
    EXPECT_FALSE(m_list.IsAutoScrollArmed()) << "the first row cannot scroll further up";
    moveTo(client.bottom - 3);
    ASSERT_TRUE(m_list.IsAutoScrollArmed());
    // One millisecond short of the interval nothing has moved. The first page comes after a full
    // second and not at once on reaching the edge.
    tick(999);
    EXPECT_EQ(m_list.GetTopIndex(), 0);
    tick(1);
    const int afterOne = m_list.GetTopIndex();
    EXPECT_GT(afterOne, 1) << "a page, not a line";
    tick(1000);
    EXPECT_GT(m_list.GetTopIndex(), afterOne);

    // The middle is away from both edges, so the timer stops with the button still down. Three
    // more seconds would give three pages if it had not.
    moveTo(client.Height() / 2);
    EXPECT_FALSE(m_list.IsAutoScrollArmed());
    const int resting = m_list.GetTopIndex();
    tick(3000);
    EXPECT_EQ(m_list.GetTopIndex(), resting);

    moveTo(5);
    ASSERT_TRUE(m_list.IsAutoScrollArmed());
    tick(1000);
    EXPECT_LT(m_list.GetTopIndex(), resting) << "the top edge pages up";
    // The release has to stop the timer even though the pointer is still at the edge; a list that
    // kept it would go on paging with no button held.
    ui::headless::MouseUp(ui::headless::Button::Left);
    Pump();
    EXPECT_FALSE(m_list.IsAutoScrollArmed());
    const int released = m_list.GetTopIndex();
    tick(3000);
    EXPECT_EQ(m_list.GetTopIndex(), released);
}

// Makes a picture to be looked at and checks only that it could be saved. It brings alternating
// icon flags, a playing row, a selected row and a running drag together in one view.
TEST_F(SkinListCtrlExTest, ExtendedListRender) {
    MakeList();
    const CString icon((m_dir / "Icon.bmp").wstring().c_str());
    const wchar_t* titles[] = {L"Moon River", L"Yesterday", L"Imagine", L"Let It Be", L"Hey Jude"};
    for (int row = 0; row < 5; ++row)
        m_list.SetCell(row, 0, titles[row], row % 2 == 0, icon, CString(), 0, 0, 0);
    // The titles do not fit the usual 60 pixels, so the first column is widened before painting.
    m_list.SetColumnWidth(0, 150);
    m_list.SetTextOffset(4, 0);
    m_list.SetCellPlaying(1, 0, TRUE);
    m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    m_list.Invalidate();
    Pump();
    // A drag from row 4 held over row 1 shows where the row would land.
    const CPoint start = RowPoint(4, 5);
    ui::headless::MouseMove(start.x, start.y);
    ui::headless::MouseDown(ui::headless::Button::Left);
    Pump();
    const CPoint over = RowPoint(1, 5);
    ui::headless::MouseMove(over.x, over.y);
    Pump();
    const std::filesystem::path dir(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(ui::headless::SaveWindowPng(m_host.m_hWnd, (dir / "SkinListCtrlEx.png").string()));
    // The button is released after the picture is saved: earlier, the drop mark would be gone, and
    // a button left down would carry over into the next test.
    ui::headless::MouseUp(ui::headless::Button::Left);
    Pump();
}

TEST_F(SkinListCtrlExTest, CellTipRender) {
    MakeList();
    m_list.SetCell(1, 1, L"Yesterday", FALSE, L"", L"Recorded 1965, 2:05", 0, 0, 0);
    const CPoint p = RowPoint(1, 5, 90);
    ui::headless::MouseMove(p.x, p.y);
    Pump();
    sys::Clock::Advance(m_list.GetTipDelay());
    Pump();
    // The tip has to be on the screen before it is saved, so the delay is run out first. It is a
    // window of its own and is saved from its own handle, not from the host's.
    ASSERT_TRUE(::IsWindowVisible(m_list.GetTipWindow()));
    const std::filesystem::path dir(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(ui::headless::SaveWindowPng(m_list.GetTipWindow(), (dir / "SkinListCtrlExTip.png").string()));
}

}  // namespace
