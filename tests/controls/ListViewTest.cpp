// List views and headers: a 10,000-item report that scrolls, hit-tests and paints only its visible rows,
// selection by mouse and keys with its notifications, label editing ended by Enter, Escape and the parent's
// answers, owner-drawn rows, deletion notifications, and columns resized by dragging the header's dividers.
#include <algorithm>
#include <string>

#include "platform/controls/Header.h"
#include "platform/controls/ListView.h"
#include "platform/controls/ScrollBar.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ScopedGdi.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowState.h"
#include "tests/controls/ControlTestSupport.h"

using namespace controltest;
namespace headless = ui::headless;

namespace {

// Drives list view windows and their headers with messages, mouse and keys, and checks geometry,
// selection, drawing and the answers the parent gives. MakeReport builds the usual two-column list
// and leaves the queue pumped and the notes empty, so a test sees just the effects of its own
// steps. The small static helpers wrap single messages, and tests read positions through them
// instead of assuming a row or header height. A test that has to answer or record WM_NOTIFY puts a
// function in onNotify, which can be replaced midway to change the parent's behaviour. Time moves
// by advancing the clock, which keeps separate clicks from pairing into double clicks.
class ListViewTest : public ControlTest {
protected:
    // The columns take 120 + 80 = 200 pixels, which leaves empty space on the right of a list 300
    // wide. The defaults suit most tests; one that makes a second list must give it another id.
    HWND MakeReport(DWORD style, int items, int id = 80, int width = 300, int height = 200) {
        HWND list = Make(WC_LISTVIEW, L"", LVS_REPORT | style, 10, 10, width, height, id);
        AddColumn(list, 0, L"Name", 120);
        AddColumn(list, 1, L"Size", 80);
        for (int i = 0; i < items; ++i) {
            const std::wstring name = L"Item " + std::to_wstring(i);
            LVITEM item;
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = i;
            item.pszText = const_cast<LPWSTR>(name.c_str());
            // The item's data is its original index plus 1000. It stays with the item when indexes
            // shift, so tests can tell which item a notification means.
            item.lParam = 1000 + i;
            SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        }
        uitest::Pump();
        ClearNotes();
        return list;
    }
    static void AddColumn(HWND list, int index, const wchar_t* text, int width) {
        LVCOLUMN column;
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<LPWSTR>(text);
        column.cx = width;
        SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
    }
    // The index travels in WPARAM and the column in the structure. The text is limited to 64
    // characters with its terminator.
    static std::wstring Label(HWND list, int index, int sub = 0) {
        wchar_t buffer[64] = {};
        LVITEM item;
        item.iSubItem = sub;
        item.pszText = buffer;
        item.cchTextMax = 64;
        SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        return buffer;
    }
    static RECT Bounds(HWND list, int index, int code = LVIR_BOUNDS) {
        RECT rect{};
        // The message takes its input in the left field: the code for the part wanted goes in
        // there and is overwritten by the answer.
        rect.left = code;
        SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
        return rect;
    }
    static int Top(HWND list) { return static_cast<int>(SendMessage(list, LVM_GETTOPINDEX, 0, 0)); }
    static int PerPage(HWND list) { return static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0)); }
    // The search starts after the given index, so -1 includes the first item. The answer is -1
    // when nothing further matches.
    static int Next(HWND list, int start, UINT flags) {
        return static_cast<int>(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(start), flags));
    }
    static std::vector<int> Selected(HWND list) {
        std::vector<int> out;
        // Passing the last hit back as the start walks the selection in ascending order until -1
        // ends it.
        for (int i = Next(list, -1, LVNI_SELECTED); i >= 0; i = Next(list, i, LVNI_SELECTED))
            out.push_back(i);
        return out;
    }
    // Asks for item and column in one message and returns the item, or -1 for none. The flags and
    // the column are stored when the caller passes somewhere to put them.
    static int HitItem(HWND list, int x, int y, UINT* flags = nullptr, int* sub = nullptr) {
        LVHITTESTINFO hit;
        hit.pt = {x, y};
        const int item =
            static_cast<int>(SendMessage(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        if (flags != nullptr) *flags = hit.flags;
        if (sub != nullptr) *sub = hit.iSubItem;
        return item;
    }
};

TEST_F(ListViewTest, TenThousandItemsScrollAndHitTestAtEveryDepth) {
    HWND list = MakeReport(LVS_SINGLESEL, 10000);
    ASSERT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 10000);
    // Read while the list is at the top, so the first row's top edge is also the height of the
    // header above it.
    const RECT first = Bounds(list, 0);
    const int rowHeight = first.bottom - first.top;
    const int headerHeight = first.top;
    ASSERT_GT(rowHeight, 0);
    const int perPage = PerPage(list);
    // Integer division drops a row that is cut off at the bottom, so a page means whole rows.
    EXPECT_EQ(perPage, (200 - headerHeight) / rowHeight);

    struct Case {
        const char* name;
        std::function<void()> move;
        int top;
    };
    // The moves build on each other and must stay in this order. With 10 rows per page, for
    // example, the top goes 4991, 4988, 4991, 5001, 9990 and 0: three rows up, three down with the
    // wheel, one page on, then held at each end.
    const std::vector<Case> cases = {
        {"ensure visible in the middle", [&] { SendMessage(list, LVM_ENSUREVISIBLE, 5000, FALSE); },
         5000 - perPage + 1},
        {"scroll up three rows by pixels", [&] { SendMessage(list, LVM_SCROLL, 0, -3 * rowHeight); },
         5000 - perPage - 2},
        {"wheel down one notch",
         [&] {
             // Focus and pointer are both put on the list, so the wheel reaches it whichever of
             // the two decides where it goes.
             SetFocus(list);
             MoveTo(list, 50, 100);
             headless::MouseWheel(-WHEEL_DELTA);
             uitest::Pump();
         },
         5000 - perPage + 1},
        {"page down", [&] { SendMessage(list, WM_VSCROLL, SB_PAGEDOWN, 0); }, 5000 + 1},
        {"thumb to the end", [&] { SendMessage(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 9999), 0); },
         10000 - perPage},
        {"scroll beyond the start", [&] { SendMessage(list, LVM_SCROLL, 0, -100000 * rowHeight); }, 0},
    };
    for (const Case& c : cases) {
        c.move();
        EXPECT_EQ(Top(list), c.top) << c.name;
        // The scroll bar's position is the index of the top row, so the two must agree after each
        // kind of move.
        EXPECT_EQ(GetScrollPos(list, SB_VERT), c.top) << c.name;
        // The first, middle and last whole rows. Hit-testing from a point to an item and asking an
        // item for its place have to agree at this scroll depth.
        for (int row : {0, perPage / 2, perPage - 1}) {
            const int y = headerHeight + row * rowHeight + rowHeight / 2;
            EXPECT_EQ(HitItem(list, 20, y), c.top + row) << c.name << " row " << row;
            const RECT bounds = Bounds(list, c.top + row);
            EXPECT_EQ(bounds.top, headerHeight + row * rowHeight) << c.name;
        }
    }
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
    EXPECT_EQ(info.nMax, 9999);
    // A range up to 9999 with a page of perPage lets the top go no further than 10000 - perPage,
    // which is where the thumb case above ended.
    EXPECT_EQ(info.nPage, static_cast<UINT>(perPage));

    // A click on a deep row selects exactly that row.
    SendMessage(list, LVM_ENSUREVISIBLE, 7777, FALSE);
    const int top = Top(list);
    // Row 2 on screen, three pixels below its top edge, so the item must be top + 2.
    ClickAt(list, 30, headerHeight + 2 * rowHeight + 3);
    EXPECT_EQ(Selected(list), std::vector<int>{top + 2});
    EXPECT_EQ(Next(list, -1, LVNI_FOCUSED), top + 2);
    Press(VK_END);
    EXPECT_EQ(Selected(list), std::vector<int>{9999});
    // The End key scrolls just far enough for the last item to be the last whole row.
    EXPECT_EQ(Top(list), 10000 - perPage);
    UINT flags = 0;
    // The columns end at 200, so x 250 is beside the row rather than on it and hits no item.
    EXPECT_EQ(HitItem(list, 250, headerHeight + 2, &flags), -1) << "right of the last column";
    EXPECT_EQ(flags, LVHT_NOWHERE);
}

TEST_F(ListViewTest, PaintingTouchesOnlyTheVisibleRows) {
    HWND list = MakeReport(0, 10000);
    std::vector<DWORD_PTR> painted;
    int prepaints = 0;
    // Custom drawing is opt-in by stages: unless the answer to CDDS_PREPAINT is
    // CDRF_NOTIFYITEMDRAW, the list sends no notification for single items and nothing would be
    // counted.
    onNotify = [&](NMHDR* header) -> LRESULT {
        if (header->code != NM_CUSTOMDRAW) return 0;
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
            ++prepaints;
            return CDRF_NOTIFYITEMDRAW;
        }
        if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) painted.push_back(draw->nmcd.dwItemSpec);
        return CDRF_DODEFAULT;
    };
    SendMessage(list, LVM_ENSUREVISIBLE, 6000, FALSE);
    uitest::Pump();
    // The scroll has caused paints of its own; they are dropped here so that the counts cover one
    // full repaint.
    painted.clear();
    prepaints = 0;
    InvalidateRect(list, nullptr, TRUE);
    // Sends the paint at once instead of waiting for the queue, so exactly this WM_PAINT is
    // measured.
    UpdateWindow(list);
    EXPECT_EQ(prepaints, 1) << "one WM_PAINT";
    const int perPage = PerPage(list);
    const int top = Top(list);
    EXPECT_GE(static_cast<int>(painted.size()), perPage);
    // One more than a page is allowed for the row cut off at the bottom. Its index is top +
    // perPage, which is why the bound below includes that value.
    EXPECT_LE(static_cast<int>(painted.size()), perPage + 1);
    for (DWORD_PTR item : painted) {
        EXPECT_GE(static_cast<int>(item), top);
        EXPECT_LE(static_cast<int>(item), top + perPage);
    }
}

TEST_F(ListViewTest, LabelEditingEndsOnEnterAndEscapeAsTheParentAnswers) {
    HWND list = MakeReport(LVS_EDITLABELS | LVS_SINGLESEL, 10);
    struct Case {
        const char* name;
        int key;
        // The parent's answer to LVN_ENDLABELEDIT. It decides when Enter has given a text; in the
        // Escape case it is TRUE and still changes nothing, because there is no text to keep.
        LRESULT parentKeeps;
        std::wstring label;
        bool textGiven;
    };
    const Case cases[] = {
        {"enter, kept", VK_RETURN, TRUE, L"renamed", true},
        {"enter, refused by the parent", VK_RETURN, FALSE, L"Item 3", true},
        {"escape", VK_ESCAPE, TRUE, L"Item 3", false},
    };
    for (const Case& c : cases) {
        // Puts the old label back, since the first case really renames the item. The cast to a
        // const reference allows the address of a temporary to be taken, and the temporary lives
        // until SendMessage has returned.
        SendMessage(list, LVM_SETITEMTEXT, 3,
                    reinterpret_cast<LPARAM>(
                        &(const LVITEM&)LVITEM{LVIF_TEXT, 3, 0, 0, 0, const_cast<LPWSTR>(L"Item 3")}));
        int begun = -1;
        bool ended = false;
        bool gotText = false;
        std::wstring ending;
        HWND editDuringBegin = nullptr;
        // The cast is made before the code is known, but its result is used just for the two label
        // notifications, which carry an NMLVDISPINFO.
        onNotify = [&](NMHDR* header) -> LRESULT {
            auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
            if (header->code == LVN_BEGINLABELEDIT) {
                begun = info->item.iItem;
                // Asked from inside the notification, to show that a parent can already reach the
                // editor here, for instance to limit its text.
                editDuringBegin = reinterpret_cast<HWND>(SendMessage(list, LVM_GETEDITCONTROL, 0, 0));
                // FALSE lets the edit go on; TRUE would refuse it, as the end of this test does.
                return FALSE;
            }
            if (header->code == LVN_ENDLABELEDIT) {
                ended = true;
                // A null text means the edit was cancelled, so it must be tested before the text
                // is copied.
                gotText = info->item.pszText != nullptr;
                if (gotText) ending = info->item.pszText;
                return c.parentKeeps;
            }
            return 0;
        };
        HWND edit = reinterpret_cast<HWND>(SendMessage(list, LVM_EDITLABEL, 3, 0));
        ASSERT_NE(edit, nullptr) << c.name;
        EXPECT_EQ(begun, 3) << c.name;
        EXPECT_EQ(editDuringBegin, edit) << "the editor exists while the parent hears of it";
        EXPECT_EQ(GetFocus(), edit);
        // The ending text must be exactly "renamed", which also shows that the old label starts
        // out selected and is replaced by the first letter.
        Type(L"renamed");
        Press(c.key);
        EXPECT_TRUE(ended) << c.name;
        EXPECT_EQ(gotText, c.textGiven) << c.name;
        if (c.textGiven) {
            EXPECT_EQ(ending, L"renamed") << c.name;
        }
        EXPECT_EQ(Label(list, 3), c.label) << c.name;
        // After the end the editor's window is destroyed, the list no longer names one, and the
        // focus is back on the list.
        EXPECT_FALSE(IsWindow(edit)) << c.name;
        EXPECT_EQ(SendMessage(list, LVM_GETEDITCONTROL, 0, 0), 0) << c.name;
        EXPECT_EQ(GetFocus(), list) << c.name;
    }

    onNotify = [](NMHDR* header) -> LRESULT { return header->code == LVN_BEGINLABELEDIT ? TRUE : 0; };
    // A refused edit returns no window, and no editor may be left behind.
    EXPECT_EQ(SendMessage(list, LVM_EDITLABEL, 4, 0), 0) << "the parent may refuse the edit";
    EXPECT_EQ(SendMessage(list, LVM_GETEDITCONTROL, 0, 0), 0);
}

TEST_F(ListViewTest, ASecondClickOnTheCurrentItemEditsItsLabelUnlessADoubleClickFollows) {
    HWND list = MakeReport(LVS_EDITLABELS | LVS_SINGLESEL, 10);
    const RECT row = Bounds(list, 2);
    const int y = (row.top + row.bottom) / 2;
    ClickAt(list, 30, y);
    // Longer than the double-click time, so the next click counts as a second single click on an
    // item that is already current.
    sys::Clock::Advance(1000);
    ClickAt(list, 30, y);
    EXPECT_EQ(SendMessage(list, LVM_GETEDITCONTROL, 0, 0), 0) << "not before the double-click time";
    // The list holds the edit back until a double click can no longer follow. The clock has to
    // pass that time and the queue be pumped before the editor appears.
    sys::Clock::Advance(GetDoubleClickTime() + 1);
    uitest::Pump();
    HWND edit = reinterpret_cast<HWND>(SendMessage(list, LVM_GETEDITCONTROL, 0, 0));
    ASSERT_NE(edit, nullptr);
    Press(VK_ESCAPE);

    sys::Clock::Advance(1000);
    ClearNotes();
    // Item 2 is still current, so the first click of the pair could start the delayed edit. The
    // second must call it off, and the wait below is long enough to show an edit that was not
    // cancelled.
    DoubleClickAt(list, 30, y);
    sys::Clock::Advance(GetDoubleClickTime() + 1);
    uitest::Pump();
    EXPECT_EQ(SendMessage(list, LVM_GETEDITCONTROL, 0, 0), 0);
    EXPECT_EQ(CountNotes(NM_DBLCLK), 1);
    // The double click activates the item once in place of editing it.
    EXPECT_EQ(CountNotes(LVN_ITEMACTIVATE), 1);
}

TEST_F(ListViewTest, SelectionFollowsClicksAndKeysWithItsNotifications) {
    HWND list = MakeReport(0, 20);
    const RECT row = Bounds(list, 0);
    const int h = row.bottom - row.top;
    auto rowY = [&](int i) { return row.top + i * h + h / 2; };
    std::vector<std::pair<int, UINT>> changes;  // item, new state
    onNotify = [&](NMHDR* header) -> LRESULT {
        if (header->code == LVN_ITEMCHANGED) {
            auto* info = reinterpret_cast<NMLISTVIEW*>(header);
            changes.emplace_back(info->iItem, info->uNewState);
            // Checked inside the handler, so each reported change must name the item that its data
            // belongs to.
            EXPECT_EQ(info->lParam, 1000 + info->iItem);
        }
        return 0;
    };
    ClickAt(list, 30, rowY(2));
    // Selection and focus arrive together in one LVN_ITEMCHANGED, not as two.
    EXPECT_EQ(changes, (std::vector<std::pair<int, UINT>>{{2, LVIS_SELECTED | LVIS_FOCUSED}}));
    EXPECT_EQ(CountNotes(NM_CLICK), 1);

    // Time passes between clicks so that none of them is taken for the second half of a double
    // click.
    sys::Clock::Advance(1000);
    headless::KeyDown(VK_SHIFT);
    ClickAt(list, 30, rowY(5));
    headless::KeyUp(VK_SHIFT);
    // The plain click on 2 set the anchor, and the Shift click extends from there to 5.
    EXPECT_EQ(Selected(list), (std::vector<int>{2, 3, 4, 5}));
    sys::Clock::Advance(1000);
    headless::KeyDown(VK_CONTROL);
    // Takes 3 out of the selection but moves the focus to it, which is why Down then goes to 4 and
    // not to 6.
    ClickAt(list, 30, rowY(3));
    headless::KeyUp(VK_CONTROL);
    uitest::Pump();
    EXPECT_EQ(Selected(list), (std::vector<int>{2, 4, 5}));

    Press(VK_DOWN);
    EXPECT_EQ(Selected(list), std::vector<int>{4});
    EXPECT_EQ(Next(list, -1, LVNI_FOCUSED), 4);
    EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);

    LVITEM none;
    none.stateMask = LVIS_SELECTED;
    // Index -1 addresses the whole list in one call, and the mask limits the change to the
    // selected bit.
    SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    EXPECT_TRUE(Selected(list).empty());

    // A refusal of LVN_ITEMCHANGING keeps the state.
    onNotify = [](NMHDR* header) -> LRESULT { return header->code == LVN_ITEMCHANGING ? TRUE : 0; };
    // With TRUE as the answer to LVN_ITEMCHANGING the click on row 7 must leave the selection
    // empty.
    sys::Clock::Advance(1000);
    ClickAt(list, 30, rowY(7));
    EXPECT_TRUE(Selected(list).empty());
}

TEST_F(ListViewTest, DeletionTellsTheParentAsItAsks) {
    HWND list = MakeReport(0, 5);
    std::vector<LPARAM> deleted;
    // The handler reads this by reference, so the answer to LVN_DELETEALLITEMS can be switched
    // later without installing another handler.
    LRESULT allAnswer = FALSE;
    onNotify = [&](NMHDR* header) -> LRESULT {
        if (header->code == LVN_DELETEITEM) deleted.push_back(reinterpret_cast<NMLISTVIEW*>(header)->lParam);
        return header->code == LVN_DELETEALLITEMS ? allAnswer : 0;
    };
    EXPECT_TRUE(SendMessage(list, LVM_DELETEITEM, 1, 0));
    EXPECT_EQ(deleted, std::vector<LPARAM>{1001});
    // The items after the deleted one move up, so index 1 now holds what was item 2.
    EXPECT_EQ(Label(list, 1), L"Item 2");
    // Four items are left, so 9 is out of range and the call fails.
    EXPECT_FALSE(SendMessage(list, LVM_DELETEITEM, 9, 0));
    deleted.clear();
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    // FALSE asks for a notification per item. They come in index order, and 1001 is missing
    // because it went earlier.
    EXPECT_EQ(deleted, (std::vector<LPARAM>{1000, 1002, 1003, 1004}));

    // A second list under the same parent, so the same handler hears it; hence the id of its own.
    HWND quiet = MakeReport(0, 3, 81);
    allAnswer = TRUE;
    deleted.clear();
    SendMessage(quiet, LVM_DELETEALLITEMS, 0, 0);
    EXPECT_TRUE(deleted.empty()) << "LVN_DELETEALLITEMS answered TRUE suppresses the single notifications";
    // The answer silences the notifications, not the deletion.
    EXPECT_EQ(SendMessage(quiet, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(ListViewTest, OwnerDrawnRowsTakeTheMeasuredHeightAndAreDrawnByTheParent) {
    int rowHeight = 24;
    std::vector<UINT> drawn;
    auto& recorder = uitest::Recorder::Get();
    // Set before the list is made, because a list with a fixed owner-drawn height asks for it once
    // for all rows and may do so while it is being created.
    recorder.On(Parent(), WM_MEASUREITEM, [&](HWND, WPARAM, LPARAM l) -> LRESULT {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
        EXPECT_EQ(measure->CtlType, ODT_LISTVIEW);
        measure->itemHeight = static_cast<UINT>(rowHeight);
        return TRUE;
    });
    recorder.On(Parent(), WM_DRAWITEM, [&](HWND, WPARAM, LPARAM l) -> LRESULT {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(l);
        EXPECT_EQ(item->CtlType, ODT_LISTVIEW);
        EXPECT_EQ(item->rcItem.bottom - item->rcItem.top, rowHeight);
        EXPECT_EQ(item->itemData, 1000u + item->itemID);
        drawn.push_back(item->itemID);
        return TRUE;
    });
    HWND list = MakeReport(LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER, 50, 82, 300, 240);
    const RECT first = Bounds(list, 1);
    EXPECT_EQ(first.top, 24) << "no header: rows start at the top";
    EXPECT_EQ(first.bottom - first.top, 24);
    drawn.clear();
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    // Without a header, 240 / 24 gives exactly ten rows, with none cut off to make an eleventh.
    EXPECT_EQ(drawn.size(), 10u);

    // The list asks again when its position changes, as a skin that changes the row height relies on.
    rowHeight = 30;
    // Position and size stay as they were; SWP_FRAMECHANGED makes the position change go through
    // all the same, and with it the new request for the height. The handler reads rowHeight by
    // reference and now answers 30.
    SetWindowPos(list, nullptr, 0, 0, 300, 240, SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    const RECT again = Bounds(list, 1);
    EXPECT_EQ(again.bottom - again.top, 30);
}

TEST_F(ListViewTest, DraggingAHeaderDividerResizesTheColumn) {
    HWND list = MakeReport(0, 3);
    HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(IsWindowVisible(header));
    RECT item{};
    SendMessage(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.right, 120);
    // One pixel left of the divider at 120, close enough to take hold of it.
    MoveTo(header, 119, 5);
    headless::MouseDown(headless::Button::Left);
    uitest::Pump();
    // The pointer moves 40 pixels, from 119 to 159, and the width grows by the same 40, from 120
    // to 160. The one pixel between pointer and divider is kept, so the column does not jump to
    // the pointer.
    MoveTo(header, 159, 5);
    uitest::Pump();
    headless::MouseUp(headless::Button::Left);
    uitest::Pump();
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0), 160);
    const RECT bounds = Bounds(list, 0);
    // The second column keeps its 80 pixels and is pushed to the right.
    EXPECT_EQ(bounds.right, 160 + 80);
    int sub = -1;
    HitItem(list, 150, bounds.top + 2, nullptr, &sub);
    EXPECT_EQ(sub, 0) << "x 150 now lies in the wider first column";

    // A click on a title is a column click for the list's parent.
    ClearNotes();
    sys::Clock::Advance(1000);
    // x 200 is in the second column, which now spans 160 to 240, and far from either divider, so
    // this is a click and not a drag.
    ClickAt(header, 200, 5);
    EXPECT_EQ(CountNotes(LVN_COLUMNCLICK), 1);

    RECT area{0, 0, 200, 100};
    WINDOWPOS pos;
    // The header does not move itself here: it writes the place it wants into pos and cuts its own
    // height off the top of area, so the two values must match.
    HDLAYOUT layout{&area, &pos};
    SendMessage(header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
    EXPECT_EQ(area.top, pos.cy);
    EXPECT_GT(pos.cy, 0);
}

TEST_F(ListViewTest, SubItemsCustomDrawAndColumnsKeepTheirText) {
    HWND list = MakeReport(0, 4);
    for (int i = 0; i < 4; ++i) {
        const std::wstring size = std::to_wstring(i * 10) + L" KB";
        LVITEM sub;
        sub.iSubItem = 1;
        sub.pszText = const_cast<LPWSTR>(size.c_str());
        SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&sub));
    }
    // The second column of item 2 holds 2 * 10 = 20 KB, and its first column is untouched by the
    // write.
    EXPECT_EQ(Label(list, 2, 1), L"20 KB");
    EXPECT_EQ(Label(list, 2, 0), L"Item 2");
    std::vector<std::pair<DWORD_PTR, int>> cells;
    onNotify = [&](NMHDR* header) -> LRESULT {
        if (header->code != NM_CUSTOMDRAW) return 0;
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
        // Cells are reached in two steps: the list's stage must ask for items, and the item's
        // stage must ask for subitems. If either answer is missing, no cell is reported.
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
        if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) return CDRF_NOTIFYSUBITEMDRAW;
        if (draw->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
            cells.emplace_back(draw->nmcd.dwItemSpec, draw->iSubItem);
            if (draw->iSubItem == 1) {
                gdi::FillSolidRect(draw->nmcd.hdc, draw->nmcd.rc, RGB(255, 0, 255));
                // Keeps the list from drawing over the fill, so the magenta can be found on screen
                // afterwards.
                return CDRF_SKIPDEFAULT;
            }
        }
        return CDRF_DODEFAULT;
    };
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    // Four rows of two columns, the item's own label counting as subitem 0.
    EXPECT_EQ(cells.size(), 8u);
    const RECT row = Bounds(list, 1);
    // x 150 is in the second column, 120 to 200, and x 100 in the first, which is drawn by the
    // list as usual.
    EXPECT_EQ(PixelAt(list, 150, row.top + 2), RGB(255, 0, 255));
    EXPECT_NE(PixelAt(list, 100, row.top + 2), RGB(255, 0, 255));

    LVFINDINFO find;
    find.flags = LVFI_PARAM;
    find.lParam = 1003;
    EXPECT_EQ(SendMessage(list, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 3);
    find.flags = LVFI_STRING | LVFI_PARTIAL;
    // A partial search matches the start of the label and ignores case, so "item 1" finds "Item
    // 1".
    find.psz = L"item 1";
    EXPECT_EQ(SendMessage(list, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 1);
}

TEST_F(ListViewTest, IconViewsLayItemsOutInAGridAndHitTestThem) {
    HWND list = Make(WC_LISTVIEW, L"", LVS_ICON, 10, 10, 250, 200, 83);
    for (int i = 0; i < 7; ++i) {
        LVITEM item;
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = const_cast<LPWSTR>(L"icon");
        SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    // Set after the items are in, so the list has to lay them out again on the new grid. 250 / 80
    // gives three columns and leaves ten pixels over.
    SendMessage(list, LVM_SETICONSPACING, 0, MAKELPARAM(80, 90));
    // Three per row in 250 pixels: item 4 is the second of the second row.
    const RECT bounds = Bounds(list, 4);
    EXPECT_EQ(bounds.left, 80);
    EXPECT_EQ(bounds.top, 90);
    const RECT icon = Bounds(list, 4, LVIR_ICON);
    UINT flags = 0;
    EXPECT_EQ(HitItem(list, (icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2, &flags), 4);
    EXPECT_EQ(flags, LVHT_ONITEMICON);
    // The three columns end at 240, so x 245 lies in the strip left over.
    EXPECT_EQ(HitItem(list, 245, 10, &flags), -1) << "beyond the last column of the grid";
    // The neighbour below is one row of three further on: 1 + 3 = 4.
    EXPECT_EQ(Next(list, 1, LVNI_BELOW), 4);
}

TEST_F(ListViewTest, ASubclassCanHaveTheRowsPaintedIntoItsOwnBuffer) {
    // The list never gets the focus here, and LVS_SHOWSELALWAYS keeps the selection drawn without
    // it.
    HWND list = MakeReport(LVS_SHOWSELALWAYS, 30);
    LVITEM select;
    select.state = select.stateMask = LVIS_SELECTED;
    SendMessage(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&select));
    uitest::Pump();
    // Makes a paint on screen due, which must still be due after the list has painted into the
    // buffer.
    InvalidateRect(list, nullptr, FALSE);
    HBITMAP buffer = CreateBitmap(300, 200, 1, 32, nullptr);
    {
        // The inner block ends the DC before DeleteObject below, since a bitmap cannot be deleted
        // while it is selected into a DC.
        gdi::ScopedBitmapDC dc(buffer);
        gdi::FillSolidRect(dc.Get(), {0, 0, 300, 200}, RGB(1, 2, 3));
        SendMessage(list, WM_PAINT, reinterpret_cast<WPARAM>(dc.Get()), 0);
        const RECT row = Bounds(list, 1);
        // x 2 is near the row's left edge, where the row's background is expected rather than its
        // text.
        EXPECT_EQ(GetPixel(dc.Get(), 2, (row.top + row.bottom) / 2), GetSysColor(COLOR_HIGHLIGHT))
            << "the selected row";
    }
    RECT pending{};
    EXPECT_TRUE(GetUpdateRect(list, &pending, FALSE))
        << "painting into a given DC leaves the update region alone";
    DeleteObject(buffer);

    // A drag image holds the item's picture, placed at its top-left corner.
    POINT corner{};
    HIMAGELIST image = reinterpret_cast<HIMAGELIST>(
        SendMessage(list, LVM_CREATEDRAGIMAGE, 1, reinterpret_cast<LPARAM>(&corner)));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(image), 1);
    EXPECT_EQ(corner.y, Bounds(list, 1).top);
    // The image list made for the drag belongs to the caller, who has to destroy it.
    ImageList_Destroy(image);
}

}  // namespace
