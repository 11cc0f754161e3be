// The skinned report list: the cells the list owns behind each row's item data, bad indexes of every
// operation, progress clamping and repaint, the one sand-glass timer, row moves at both ends, the
// notifications the list keeps from its parent, and the pixels of bands, selected playing rows and narrow
// progress cells. A render of a report list is saved for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/controls/ListView.h"
#include "platform/controls/ScrollBar.h"
#include "platform/mfc/CButton.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/Timer.h"
#include "skin/SkinListCtrl.h"
#include "skin/SkinScrollStatic.h"
#include "tests/common/BuildPaths.h"
#include "tests/skin/SkinControlTestSupport.h"

using namespace skintest;
using uitest::Pump;

namespace {

// Each test builds a list on a host window, changes it through its own calls, then compares cells,
// pixels or the codes the host recorded. The fixture first writes the pictures and an ini made
// from these constants, then creates the host; MakeList adds the columns before the rows, because
// a row has cells only for the columns present when it was inserted. Pump delivers pending work
// between a change and its check, and the simulated clock drives the timer. Tests that need other
// bars or another skin use a local list in place of the fixture's.
constexpr COLORREF kBack1 = RGB(250, 250, 240);
constexpr COLORREF kBack2 = RGB(230, 236, 250);
constexpr COLORREF kHilight = RGB(40, 90, 200);
constexpr COLORREF kSplitter = RGB(200, 160, 120);
constexpr COLORREF kSelectedText = RGB(255, 255, 0);
constexpr COLORREF kPlayingText = RGB(0, 160, 0);
// Written to the ini as ItemHeight and also used to work out where each band is sampled, so both
// sides follow one value.
constexpr int kRowHeight = 20;
constexpr int kListId = 300;

// A parent that goes through the class library, so that the list sees its reflected notifications; it keeps
// the codes of the notifications that reached it.
class CListParent : public CWnd {
public:
    // Tests clear this once the list is built, so that only the notifications of the steps under
    // test are judged.
    std::vector<UINT> codes;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        // The base class first reflects the notification to the control that sent it. TRUE means
        // the list consumed it, so only codes the list let through are recorded.
        if (CWnd::OnNotify(wParam, lParam, result)) return TRUE;
        codes.push_back(reinterpret_cast<const NMHDR*>(lParam)->code);
        return FALSE;
    }
};

// The host must exist before any list, and the list is destroyed before the host, whose
// destruction would take its child windows along.
class SkinListCtrlTest : public SkinControlTest {
protected:
    void SetUp() override {
        SkinControlTest::SetUp();
        // Columns 0-1 and 18-19 are magenta caps around 16 middle columns, matching ProgressLeft=2
        // and ProgressRight=2 in the ini.
        WritePicture(m_dir / "ListTrack.bmp", 20, 8, [](int x, int) {
            return x < 2 ? kMagenta : x >= 18 ? kMagenta : kTrackMiddle;
        });
        WritePicture(m_dir / "ListFill.bmp", 20, 8, [](int x, int) {
            return x < 2 ? kMagenta : x >= 18 ? kMagenta : kFillMiddle;
        });
        // 24 pixels at SandGlassWidth=12 make two frames, the left half in one colour and the
        // right half in the other.
        WritePicture(m_dir / "Sand.bmp", 24, 10, [](int x, int) { return x < 12 ? kFillStart : kFillEnd; });
        const auto num = [](COLORREF c) { return std::to_string(c); };
        // The progress value names another folder: only its file name counts.
        m_ini = WriteIni(
            "list.ini",
            "[ListCtrl]\nItemHeight=" + std::to_string(kRowHeight) +
                "\nTopSpace=2\nItemBackColor1=" + num(kBack1) + "\nItemBackColor2=" + num(kBack2) +
                "\nItemHilightColor=" + num(kHilight) + "\nItemSpliterColor=" + num(kSplitter) +
                "\nSelectedTextColor=" + num(kSelectedText) + "\nPlayingTextColor=" + num(kPlayingText) +
                "\nProgress1=..\\..\\ListTrack.bmp\nProgress2=ListFill.bmp\n"
                "ProgressLeft=2\nProgressRight=2\nSandGlass=Sand.bmp\n"
                "SandGlassWidth=12\n");
        ASSERT_TRUE(
            m_host.CreateEx(0, uitest::kClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, 0));
    }
    void TearDown() override {
        // Tests with a local list never create this one, so its handle can still be null here.
        if (m_list.m_hWnd != nullptr) m_list.DestroyWindow();
        m_host.DestroyWindow();
        SkinControlTest::TearDown();
    }

    // A report list with the given column widths (no header row when widths is empty) and rows.
    void MakeList(const std::vector<int>& widths, int rows, DWORD extraStyle = 0) {
        MakeListOn(m_list, widths, rows, extraStyle);
    }
    void MakeListOn(CSkinListCtrl& list, const std::vector<int>& widths, int rows, DWORD extraStyle = 0) {
        // LVS_OWNERDRAWFIXED hands row painting to the list class, and LVS_SHOWSELALWAYS keeps the
        // selection visible when the list has no focus.
        const DWORD style = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL |
                            LVS_SHOWSELALWAYS | extraStyle;
        // The 300 by 200 rectangle is the baseline for the later checks of what the list and its
        // bars cover.
        ASSERT_TRUE(list.Create(style, CRect(10, 10, 310, 210), &m_host, kListId));
        for (size_t i = 0; i < widths.size(); ++i)
            list.InsertColumn(static_cast<int>(i), L"", LVCFMT_LEFT, widths[i]);
        list.LoadSkin(m_ini.c_str());
        list.CreateScrollBars(0xFFFBF4);
        // Rows are appended in order, so row i starts with the text "row i" in column 0; tests use
        // that text to recognise a row after a move or deletion.
        for (int i = 0; i < rows; ++i)
            ASSERT_EQ(list.InsertItem(i, (L"row " + std::to_wstring(i)).c_str()), i);
        // Paints caused by the setup are finished here, so they can't be mistaken for the effect
        // of a later call.
        Pump();
    }
    COLORREF ListPixel(int x, int y) { return Pixel(m_list.m_hWnd, x, y); }
    // Paints a mark over a cell straight onto the window, so that a later paint shows as the mark's loss.
    void Scribble(const CRect& rect) {
        CClientDC dc(&m_list);
        // This colour is none of the skin's colours, so finding it again proves that nothing
        // painted over the spot.
        dc.FillSolidRect(&rect, RGB(1, 2, 3));
    }

    std::wstring m_ini;
    CListParent m_host;
    CSkinListCtrl m_list;
};

TEST_F(SkinListCtrlTest, EveryOperationRefusesBadIndexes) {
    MakeList({100, 100}, 2);
    // A column added after the rows were inserted has no cell in them.
    m_list.InsertColumn(2, L"", LVCFMT_LEFT, 50);
    ASSERT_EQ(m_list.GetColumnCount(), 3);
    // The valid range is rows 0-1 and cells 0-1. {2, 0} is one past the last row, {0, 2} names a
    // column the control has but the row has no cell for, and {1, 3} is past the columns too.
    const struct { int row, column; } bad[] = {{-1, 0}, {2, 0}, {0, -1}, {0, 2}, {1, 3}, {100, 100}};
    for (const auto& index : bad) {
        SCOPED_TRACE(testing::Message() << "row " << index.row << " column " << index.column);
        EXPECT_FALSE(m_list.SetItemText(index.row, index.column, L"x"));
        EXPECT_FALSE(m_list.SetCellText(index.row, index.column, L"x", 1, 2, 3));
        EXPECT_EQ(m_list.GetItemText(index.row, index.column), CString());
        CRect rect;
        // This fails for {0, 2} as well, although the control itself has a column 2: the row's
        // cells decide, not the column count.
        EXPECT_FALSE(m_list.GetCellRect(index.row, index.column, LVIR_BOUNDS, &rect));
        // These four calls return nothing, so their check is that they come back and that the
        // count of text cells after the loop is unchanged.
        m_list.SetCellType(index.row, index.column, SKIN_CELL_SANDGLASS);
        m_list.SetCellProgress(index.row, index.column, 50);
        m_list.SetCellPlaying(index.row, index.column, TRUE);
        m_list.RedrawCell(index.row, index.column);
        EXPECT_EQ(m_list.GetCell(index.row, index.column), nullptr);
    }
    // Two rows with two cells each give 4. A sand glass or progress value that landed in a real
    // cell would lower the count.
    EXPECT_EQ(m_list.CountCellsOfType(SKIN_CELL_TEXT), 4) << "nothing changed any cell";
    // -1 and 2 are the neighbours of the valid rows 0 and 1.
    for (int row : {-1, 2}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(m_list.GetItemData(row), nullptr);
        EXPECT_FALSE(m_list.SetItemData(row, this));
        EXPECT_FALSE(m_list.DeleteItem(row));
        EXPECT_EQ(m_list.MoveItem(row, TRUE), -1);
        EXPECT_EQ(m_list.MoveItem(row, FALSE), -1);
    }
    // A negative position is refused, not taken as "append"; the final count of 2 confirms that
    // neither insert added a row.
    EXPECT_EQ(m_list.InsertItem(-1, L"x"), -1);
    LVITEM item{};
    item.mask = LVIF_TEXT;
    item.iItem = -3;
    item.pszText = const_cast<LPTSTR>(L"x");
    EXPECT_EQ(m_list.InsertItemStruct(&item), -1);
    EXPECT_EQ(m_list.GetItemCount(), 2);
}

TEST_F(SkinListCtrlTest, ItemDataLivesInTheFirstCellAndMovesWithTheRow) {
    MakeList({100, 100}, 3);
    int a = 1;
    EXPECT_EQ(m_list.GetItemData(0), nullptr) << "null until set";
    EXPECT_TRUE(m_list.SetItemData(0, &a));
    EXPECT_EQ(m_list.GetItemData(0), &a);
    m_list.SetItemText(0, 1, L"second");

    // TRUE moves a row up and FALSE moves it down. At either end the call returns -1 and the rows
    // keep their order.
    EXPECT_EQ(m_list.MoveItem(0, TRUE), -1) << "no row above the first";
    EXPECT_EQ(m_list.MoveItem(2, FALSE), -1) << "no row below the last";
    EXPECT_EQ(m_list.GetItemText(0, 0), CString(L"row 0"));
    EXPECT_EQ(m_list.GetItemText(2, 0), CString(L"row 2"));

    // A successful move returns the new index. Row 0 becomes row 1 with its pointer and its second
    // cell, while "row 1" goes up to index 0.
    EXPECT_EQ(m_list.MoveItem(0, FALSE), 1);
    EXPECT_EQ(m_list.GetItemData(1), &a);
    EXPECT_EQ(m_list.GetItemText(1, 1), CString(L"second"));
    EXPECT_EQ(m_list.GetItemText(0, 0), CString(L"row 1"));
    // The test never selected this row, so the selection and focus come from the move itself.
    EXPECT_TRUE(m_list.GetItemState(1, LVIS_SELECTED | LVIS_FOCUSED) == (LVIS_SELECTED | LVIS_FOCUSED));
}

TEST_F(SkinListCtrlTest, AnOverwrittenItemDataIsNeitherFreedNorLeaked) {
    MakeList({100}, 3);
    // The address is valid but was never allocated on the heap, so an attempt to free it as a
    // row's cells would be an error the sanitizer can report.
    static int foreign = 0;
    // Someone writes their own pointer through the plain list interface.
    m_list.CListCtrl::SetItemData(1, reinterpret_cast<DWORD_PTR>(&foreign));
    // With a foreign value in the item data, lookups act as if the row had no cells: empty text, a
    // null pointer and a refused SetItemData.
    EXPECT_EQ(m_list.GetItemText(1, 0), CString()) << "a row without cells";
    EXPECT_EQ(m_list.GetItemData(1), nullptr);
    EXPECT_FALSE(m_list.SetItemData(1, this));
    // The row still exists in the control, so it can be deleted although it has no cells; "row 2"
    // then moves to index 1.
    EXPECT_TRUE(m_list.DeleteItem(1));
    EXPECT_EQ(m_list.GetItemText(1, 0), CString(L"row 2"));
    // A row the plain interface deletes takes its cells along; the sanitizer sees the rest freed once.
    EXPECT_TRUE(m_list.CListCtrl::DeleteItem(0));
    EXPECT_EQ(m_list.GetItemCount(), 1);
    // One row is left at this point, so the bulk deletion also has cells to release.
    EXPECT_TRUE(m_list.DeleteAllItems());
    EXPECT_EQ(m_list.GetItemCount(), 0);
}

TEST_F(SkinListCtrlTest, ProgressClampsAndRepaintsOnlyOnChange) {
    MakeList({100, 200}, 2);
    CRect cell;
    ASSERT_TRUE(m_list.GetCellRect(0, 1, LVIR_BOUNDS, &cell));
    // Values outside 0-100 are stored as the nearest end. The last case leaves 40 in the cell,
    // which the repaint check below starts from.
    const struct { int given, stored; } cases[] = {{150, 100}, {-5, 0}, {40, 40}};
    for (const auto& c : cases) {
        m_list.SetCellProgress(0, 1, c.given);
        EXPECT_EQ(m_list.GetCell(0, 1)->percent, c.stored) << c.given;
        // Setting a progress value also turns a text cell into a progress cell, with no separate
        // SetCellType call.
        EXPECT_EQ(m_list.GetCell(0, 1)->type, SKIN_CELL_PROGRESS);
    }
    // Repaints from the loop must be done before the mark is drawn; a pending one would wipe it
    // and look like a repaint for the unchanged value.
    Pump();
    Scribble(cell);
    m_list.SetCellProgress(0, 1, 40);
    EXPECT_EQ(ListPixel(cell.left + 1, cell.top + 1), RGB(1, 2, 3)) << "the same value paints nothing";
    // No Pump follows, so the new paint has to be on the window by the time the pixel is read.
    m_list.SetCellProgress(0, 1, 41);
    EXPECT_EQ(ListPixel(cell.left + 1, cell.top + 1), kBack1) << "a new value repaints the cell";
}

TEST_F(SkinListCtrlTest, OneSandGlassTimerServesEveryCellAndStopsAfterTheLast) {
    MakeList({100, 100}, 2);
    m_list.SetCellType(0, 0, SKIN_CELL_SANDGLASS);
    m_list.SetCellType(1, 1, SKIN_CELL_SANDGLASS);
    EXPECT_EQ(m_list.CountCellsOfType(SKIN_CELL_SANDGLASS), 2);
    // Moves the simulated clock by one animation period without waiting; Pump then delivers the
    // timer message.
    sys::Clock::Advance(500);
    Pump();
    // One timer steps every cell once per period; a second timer would have stepped them twice.
    EXPECT_EQ(m_list.GetCell(0, 0)->frame, 1u);
    EXPECT_EQ(m_list.GetCell(1, 1)->frame, 1u);
    // The second step takes the frame from 1 to 2, which wraps to 0 because the strip holds 24 /
    // 12 = 2 frames.
    sys::Clock::Advance(500);
    Pump();
    EXPECT_EQ(m_list.GetCell(0, 0)->frame, 0u) << "two frames in the strip: back to the first";

    // Changing the last sand glass to another type leaves the timer running. It ends on the next
    // tick, so the clock must advance once more before the check.
    m_list.SetCellType(0, 0, SKIN_CELL_TEXT);
    m_list.SetCellType(1, 1, SKIN_CELL_PROGRESS);
    // Shows that KillTimer returns FALSE for an id with no timer, which gives the same result for
    // id 1 below its meaning.
    EXPECT_TRUE(::KillTimer(m_list.m_hWnd, 99) == FALSE);
    sys::Clock::Advance(500);
    Pump();
    EXPECT_FALSE(::KillTimer(m_list.m_hWnd, 1)) << "the tick that found no sand glass killed its timer";
}

TEST_F(SkinListCtrlTest, TheParentHearsNoItemChangesWhileTheBarsFollowTheRows) {
    MakeList({100, 100}, 0);
    m_host.codes.clear();
    // 30 rows of 20 pixels need 600 pixels in a window 200 high, so the list has to scroll.
    for (int i = 0; i < 30; ++i) m_list.InsertItem(i, L"row");
    Pump();
    m_list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    // Deleting from the end keeps the remaining indexes valid. Two rows stay for DeleteAllItems,
    // so single and bulk deletion are both exercised.
    for (int i = 29; i >= 2; --i) m_list.DeleteItem(i);
    m_list.DeleteAllItems();
    Pump();
    for (UINT code : m_host.codes) {
        EXPECT_NE(code, static_cast<UINT>(LVN_ITEMCHANGED));
        EXPECT_NE(code, static_cast<UINT>(LVN_DELETEITEM));
        EXPECT_NE(code, static_cast<UINT>(LVN_DELETEALLITEMS));
    }
    // Other notifications still reach the parent.
    EXPECT_NE(std::find(m_host.codes.begin(), m_host.codes.end(), static_cast<UINT>(LVN_INSERTITEM)),
              m_host.codes.end());
}

// A bar that needs 16 pixels whenever its list can scroll its way, as the bitmap bars do.
class CFakeBar : public ISkinListBar {
public:
    explicit CFakeBar(bool vertical) : m_vertical(vertical) {}
    CWnd& GetBarWindow() override { return m_window; }
    void SetList(CListCtrl* list) override { m_list = list; }
    BOOL LoadSkin(const wchar_t*) override { return TRUE; }
    int GetBarSize() override {
        // The list may ask for the size before the bar has a window or a list; it then takes no
        // room.
        if (m_window.m_hWnd == nullptr || m_list == nullptr) return 0;
        // A scroll limit of 0 means that everything fits, so the size switches between 0 and 16 as
        // rows come and go.
        return m_list->GetScrollLimit(m_vertical ? SB_VERT : SB_HORZ) != 0 ? 16 : 0;
    }
    void ClampThumb() override {}
    void UpdateThumb() override {}

private:
    bool m_vertical;
    // The bar never creates this window itself; it only hands it out through GetBarWindow.
    CStatic m_window;
    // Not owned, and null until SetList is called.
    CListCtrl* m_list = nullptr;
};

TEST_F(SkinListCtrlTest, TheBarsAppearAndVanishWithTheRowsWhileTheParentHearsNoItemChange) {
    // The fixture's m_list was constructed before this call and so lacks the fake bars; only a
    // list constructed after it gets them.
    SetSkinListBarFactory(
        [](bool vertical) -> std::unique_ptr<ISkinListBar> { return std::make_unique<CFakeBar>(vertical); });
    // The bars are made with the list object.
    CSkinListCtrl list;
    // Restored as soon as the list object exists, so lists constructed by later tests don't get
    // the fake bars.
    SetSkinListBarFactory(nullptr);
    MakeListOn(list, {100, 100}, 0);
    m_host.codes.clear();
    // Converts to the host's client coordinates, the ones the list was created with, so the
    // rectangles can be compared directly.
    const auto rectOf = [this](CWnd& wnd) {
        CRect rect;
        wnd.GetWindowRect(&rect);
        m_host.ScreenToClient(&rect);
        return rect;
    };
    EXPECT_EQ(rectOf(list), CRect(10, 10, 310, 210));

    for (int i = 0; i < 30; ++i) list.InsertItem(i, L"row");
    Pump();
    EXPECT_EQ(rectOf(list), CRect(10, 10, 294, 210)) << "the list makes room for the vertical bar";
    // The bar takes the 16 pixels the list gave up, 294 to 310. The columns need only 200 of the
    // remaining 284 pixels, so no horizontal bar appears and the bottom stays at 210.
    EXPECT_EQ(rectOf(list.GetVScrollBar().GetBarWindow()), CRect(294, 10, 310, 210));
    CRect full;
    // The full rectangle spans list and bar, 284 + 16 = 300, the width the list was created with.
    list.GetFullWindowRect(&full);
    EXPECT_EQ(full.Width(), 300);

    // Two rows of 20 pixels remain, which fit again, so the bar shrinks to nothing and the list
    // takes its width back.
    for (int i = 29; i >= 2; --i) list.DeleteItem(i);
    Pump();
    EXPECT_EQ(rectOf(list), CRect(10, 10, 310, 210)) << "the rows fit again";
    EXPECT_EQ(rectOf(list.GetVScrollBar().GetBarWindow()).Width(), 0);
    for (UINT code : m_host.codes) EXPECT_NE(code, static_cast<UINT>(LVN_ITEMCHANGED));
    // The list object ends with this test, before TearDown destroys the host, so its window must
    // go first.
    list.DestroyWindow();
}

TEST_F(SkinListCtrlTest, ListsGetThePictureBarsUnlessToldOtherwise) {
    WritePicture(m_dir / "Grid.bmp", 96, 96, [](int, int) { return kTrackMiddle; });
    const std::wstring ini = WriteIni("bars.ini", "[ListCtrl]\nScrollBar=Grid.bmp\n");
    CSkinListCtrl list;
    // Created directly instead of through MakeListOn, which would load the fixture's ini and not
    // the one naming the scroll bar picture.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(10, 10, 310, 210),
                            &m_host, kListId));
    list.InsertColumn(0, L"", LVCFMT_LEFT, 100);
    list.LoadSkin(ini.c_str());
    list.CreateScrollBars(0xFFFBF4);
    // The cast also proves the bar's type: with no factory set, the list must have made a
    // CSkinVScrollStatic.
    auto* bar = dynamic_cast<CSkinVScrollStatic*>(&list.GetVScrollBar().GetBarWindow());
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->IsLoaded()) << "the list hands its skin to its bars";
    for (int i = 0; i < 30; ++i) list.InsertItem(i, L"row");
    Pump();
    CRect listRect, barRect;
    list.GetWindowRect(&listRect);
    bar->GetWindowRect(&barRect);
    EXPECT_GT(barRect.Width(), 0);
    EXPECT_EQ(listRect.right, barRect.left) << "the bar sits against the list's right edge";
    list.DestroyWindow();
}

TEST_F(SkinListCtrlTest, AnEmptyListPaintsAlternatingBandsBelowItsHeader) {
    MakeList({100, 100}, 0);
    m_list.Invalidate();
    Pump();
    CHeaderCtrl* header = m_list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    CRect headerRect;
    header->GetWindowRect(&headerRect);
    // Bands start below the header, so each sample is offset by the header's height.
    const int top = headerRect.Height();
    EXPECT_EQ(ListPixel(50, top + 2), kBack1);
    EXPECT_EQ(ListPixel(50, top + kRowHeight + 2), kBack2);
    // Bands alternate from 0, so band 6 has the first colour again. The extra 2 pixels keep each
    // sample off the band's top edge.
    EXPECT_EQ(ListPixel(50, top + 6 * kRowHeight + 2), kBack1);
    // The first column covers x 0 to 99, so its line is the last pixel inside it.
    EXPECT_EQ(ListPixel(99, top + 2), kSplitter) << "the first column's line";
    // The two columns end at 200, so x 250 lies in the part of the band that no column covers.
    EXPECT_EQ(ListPixel(250, top + kRowHeight + 2), kBack2) << "bands run the whole width";
}

TEST_F(SkinListCtrlTest, ASelectedPlayingCellUsesTheSelectedColour) {
    MakeList({150, 150}, 2);
    for (int row : {0, 1}) {
        // Full block characters give large solid areas, so the pure text colour outnumbers blended
        // edge pixels.
        m_list.SetItemText(row, 0, L"████████");
        m_list.SetCellPlaying(row, 0, TRUE);
    }
    // Both rows are playing but only row 0 is selected, so any difference in text colour comes
    // from the selection.
    m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    m_list.Invalidate();
    Pump();
    // Each row's first cell: the text's colour is the most common colour that is not the background.
    const auto textColour = [this](int row) {
        CRect cell;
        EXPECT_TRUE(m_list.GetCellRect(row, 0, LVIR_BOUNDS, &cell));
        // The background depends on the selection, so it's asked for each row; otherwise the
        // highlight would be counted as the text colour.
        const COLORREF back = m_list.GetRowBkColor(row);
        std::map<COLORREF, int> counts;
        for (int x = cell.left + 7; x < cell.left + 60; ++x)
            for (int y = cell.top + 2; y < cell.bottom - 2; ++y)
                if (COLORREF c = ListPixel(x, y); c != back) ++counts[c];
        // With no text painted this stays the background colour, which matches neither expected
        // text colour.
        COLORREF best = back;
        int most = 0;
        for (auto [c, n] : counts)
            if (n > most) best = c, most = n;
        return best;
    };
    EXPECT_EQ(m_list.GetRowBkColor(0), kHilight);
    EXPECT_EQ(textColour(0), kSelectedText);
    EXPECT_EQ(textColour(1), kPlayingText);
}

TEST_F(SkinListCtrlTest, ANarrowProgressCellShowsOnlyItsCentredPercentage) {
    // 38 pixels plus both caps is too narrow for the bar; 120 is wide enough.
    MakeList({100, 42, 120}, 1);
    m_list.SetCellProgress(0, 1, 50);
    m_list.SetCellProgress(0, 2, 50);
    m_list.Invalidate();
    Pump();
    CRect narrow, wide;
    ASSERT_TRUE(m_list.GetCellRect(0, 1, LVIR_BOUNDS, &narrow));
    ASSERT_TRUE(m_list.GetCellRect(0, 2, LVIR_BOUNDS, &wide));
    const auto count = [this](const CRect& r, COLORREF colour) {
        int n = 0;
        for (int x = r.left; x < r.right; ++x)
            for (int y = r.top; y < r.bottom; ++y) n += ListPixel(x, y) == colour;
        return n;
    };
    const COLORREF trackColour = RGB(0x40, 0x50, 0x60), fillColour = RGB(0xC0, 0x40, 0x40);
    // Both counts are at least 0, so a sum of 0 means that neither track nor fill was drawn in the
    // narrow cell.
    EXPECT_EQ(count(narrow, trackColour) + count(narrow, fillColour), 0);
    // At 50 percent the fill covers only part of the track, so both colours must show.
    EXPECT_GT(count(wide, trackColour), 0);
    EXPECT_GT(count(wide, fillColour), 0);
    EXPECT_EQ(count(wide, RGB(255, 0, 255)), 0) << "the caps are drawn with magenta transparent";
    // The centred text leaves both edges of the narrow cell in the background colour.
    EXPECT_EQ(ListPixel(narrow.left + 3, narrow.top + narrow.Height() / 2), kBack1);
    EXPECT_EQ(ListPixel(narrow.right - 4, narrow.top + narrow.Height() / 2), kBack1);
    EXPECT_GT(count(narrow, kBack1), 0);
    // Something besides the one-pixel column line must be drawn, namely the text. In a 42 by 20
    // cell the line accounts for 20 of 840 pixels, so the background must cover fewer than 820.
    EXPECT_LT(count(narrow, kBack1), narrow.Width() * narrow.Height() - narrow.Height());
}

TEST_F(SkinListCtrlTest, ReportListRender) {
    // The columns add up to 296 of the list's 300 pixels, and six rows fit its height, so the
    // picture needs no scrolling.
    MakeList({110, 80, 106}, 6);
    for (int row = 0; row < 6; ++row) {
        m_list.SetItemText(row, 0, (L"Song " + std::to_wstring(row + 1)).c_str());
        m_list.SetItemText(row, 1, L"Singer");
    }
    // From here each special state gets its own row: partial and full progress, sand glass,
    // playing and selected; row 5 stays plain for comparison.
    m_list.SetCellProgress(0, 2, 35);
    m_list.SetCellProgress(1, 2, 100);
    m_list.SetItemText(2, 2, L"Loading");
    m_list.SetCellType(2, 2, SKIN_CELL_SANDGLASS);
    m_list.SetCellPlaying(3, 0, TRUE);
    m_list.SetCellPlaying(3, 1, TRUE);
    m_list.SetItemState(4, LVIS_SELECTED, LVIS_SELECTED);
    m_list.Invalidate();
    Pump();
    const std::filesystem::path dir(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    // Saves the host's window rather than the list's, so the list is seen in place on its parent.
    EXPECT_TRUE(ui::headless::SaveWindowPng(m_host.m_hWnd, (dir / "SkinListCtrl.png").string()));
}

}  // namespace
