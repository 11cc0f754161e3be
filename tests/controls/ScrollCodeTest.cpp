// The scroll codes each scrolling control takes from WM_VSCROLL and WM_HSCROLL: for every code, where the
// control's first line, top item or offset goes from a position in the middle of its range, including the
// codes a control leaves alone (the edit takes no thumb, only the edit, the list box and the list view take
// the ends, and no control moves on SB_ENDSCROLL).
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/ListView.h"
#include "platform/controls/RichEdit.h"
#include "platform/controls/ScrollBar.h"
#include "platform/controls/TreeView.h"
#include "platform/ui/Mouse.h"
#include "tests/controls/ControlTestSupport.h"

using namespace controltest;

namespace {

// The first line or top item the line-based cases start from, and the thumb position sent with each code.
constexpr int kStart = 5;
constexpr int kThumb = 3;

std::wstring Lines(int count) {
    std::wstring text;
    for (int i = 0; i < count; ++i) text += L"Line " + std::to_wstring(i) + L"\r\n";
    return text;
}

class ScrollCodeTest : public ControlTest {
protected:
    void FillListView(HWND list, int items) {
        LVCOLUMN column;
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<LPWSTR>(L"Name");
        column.cx = 600;
        SendMessage(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
        for (int i = 0; i < items; ++i) {
            const std::wstring name = L"Row " + std::to_wstring(i);
            LVITEM item;
            item.mask = LVIF_TEXT;
            item.iItem = i;
            item.pszText = const_cast<LPWSTR>(name.c_str());
            SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        }
    }
    static int RowHeight(HWND list) {
        RECT rect{};
        rect.left = LVIR_BOUNDS;
        SendMessage(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rect));
        return rect.bottom - rect.top;
    }
    void FillTree(HWND tree, int items) {
        for (int i = 0; i < items; ++i) {
            const std::wstring name = L"Node " + std::to_wstring(i);
            TVINSERTSTRUCT insert;
            insert.hParent = TVI_ROOT;
            insert.hInsertAfter = TVI_LAST;
            insert.item.mask = TVIF_TEXT;
            insert.item.pszText = const_cast<LPWSTR>(name.c_str());
            SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert));
        }
    }
};

struct Case {
    const char* name;
    UINT message;
    std::function<HWND()> make;         // the control, scrolled into its range
    std::function<int(HWND)> position;  // where it is scrolled to now
    int start;                          // the position make() leaves it at
    std::vector<int> expected;          // after each code from SB_LINEUP to SB_ENDSCROLL, then code 9
};

TEST_F(ScrollCodeTest, EachControlTakesItsOwnScrollCodes) {
    constexpr int kLastCode = 9;  // one past SB_ENDSCROLL: a code no control knows
    const std::vector<Case> cases = {
        {"multiline edit",
         WM_VSCROLL,
         [&] {
             HWND edit = Make(WC_EDIT, Lines(30).c_str(), ES_MULTILINE | WS_VSCROLL, 10, 10, 200, 100, 1);
             SendMessage(edit, EM_LINESCROLL, 0, kStart);
             return edit;
         },
         [](HWND h) { return static_cast<int>(SendMessage(h, EM_GETFIRSTVISIBLELINE, 0, 0)); },
         5,
         {4, 6, 0, 12, 5, 5, 0, 30, 5, 5}},
        {"rich edit",
         WM_VSCROLL,
         [&] {
             HWND rich = Make(RICHEDIT_CLASS, Lines(30).c_str(), ES_MULTILINE, 10, 10, 200, 100, 2);
             SendMessage(rich, EM_LINESCROLL, 0, kStart);
             return rich;
         },
         [](HWND h) { return static_cast<int>(SendMessage(h, EM_GETFIRSTVISIBLELINE, 0, 0)); },
         5,
         {4, 6, 0, 11, 3, 3, 5, 5, 5, 5}},
        {"list box",
         WM_VSCROLL,
         [&] {
             HWND list = Make(WC_LISTBOX, L"", WS_VSCROLL, 10, 10, 200, 100, 3);
             for (int i = 0; i < 30; ++i) {
                 const std::wstring item = L"Item " + std::to_wstring(i);
                 SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
             }
             SendMessage(list, LB_SETTOPINDEX, kStart, 0);
             return list;
         },
         [](HWND h) { return static_cast<int>(SendMessage(h, LB_GETTOPINDEX, 0, 0)); },
         5,
         {4, 6, 0, 11, 3, 3, 0, 24, 5, 5}},
        {"tree view",
         WM_VSCROLL,
         [&] {
             HWND tree = Make(WC_TREEVIEW, L"", 0, 10, 10, 200, 100, 4);
             FillTree(tree, 30);
             // The wheel turns three rows a notch: five rows down.
             SendMessage(tree, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-kStart * WHEEL_DELTA / 3)), 0);
             return tree;
         },
         [](HWND h) { return GetScrollPos(h, SB_VERT); },
         5,
         {4, 6, 0, 11, 3, 3, 5, 5, 5, 5}},
        {"report list view, rows",
         WM_VSCROLL,
         [&] {
             HWND list = Make(WC_LISTVIEW, L"", LVS_REPORT, 10, 10, 200, 120, 5);
             FillListView(list, 30);
             SendMessage(list, LVM_SCROLL, 0, kStart * RowHeight(list));
             return list;
         },
         [](HWND h) { return static_cast<int>(SendMessage(h, LVM_GETTOPINDEX, 0, 0)); },
         5,
         {4, 6, 0, 10, 3, 3, 0, 25, 5, 5}},
        {"report list view, columns",
         WM_HSCROLL,
         [&] {
             HWND list = Make(WC_LISTVIEW, L"", LVS_REPORT, 10, 10, 200, 120, 6);
             FillListView(list, 30);
             SendMessage(list, LVM_SCROLL, 100, 0);
             return list;
         },
         [](HWND h) { return GetScrollPos(h, SB_HORZ); },
         100,
         {92, 108, 0, 300, 3, 3, 0, 400, 100, 100}},
        {"icon list view, pixels",
         WM_VSCROLL,
         [&] {
             HWND list = Make(WC_LISTVIEW, L"", LVS_ICON, 10, 10, 200, 250, 7);
             FillListView(list, 30);
             SendMessage(list, LVM_SCROLL, 0, 250);
             return list;
         },
         [](HWND h) { return GetScrollPos(h, SB_VERT); },
         250,
         {170, 330, 10, 490, 3, 3, 0, 950, 250, 250}},
    };
    for (const Case& c : cases) {
        for (int code = SB_LINEUP; code <= kLastCode; ++code) {
            HWND control = c.make();
            ASSERT_NE(control, nullptr) << c.name;
            ASSERT_EQ(c.position(control), c.start) << c.name;
            SendMessage(control, c.message, MAKEWPARAM(code, kThumb), 0);
            EXPECT_EQ(c.position(control), c.expected[static_cast<size_t>(code)])
                << c.name << ", code " << code;
            DestroyWindow(control);
        }
    }
}

// The icon view scrolls by pixels, but its SB_TOP and SB_BOTTOM also move the report view's top row to the
// same end, where the list finds it when it turns into a report.
TEST_F(ScrollCodeTest, IconViewEndsAlsoMoveTheReportTopRow) {
    struct EndCase {
        int code;
        int top;  // the report's top row after the list turns into a report
    };
    // From the bottom, where the icon view's SB_BOTTOM put the report's top row on its last page.
    for (const EndCase c : {EndCase{SB_BOTTOM, 24}, EndCase{SB_TOP, 0}, EndCase{SB_PAGEUP, 24}}) {
        HWND list = Make(WC_LISTVIEW, L"", LVS_ICON, 10, 10, 200, 250, 8);
        FillListView(list, 30);
        SendMessage(list, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
        SendMessage(list, WM_VSCROLL, MAKEWPARAM(c.code, 0), 0);
        SetWindowLong(list, GWL_STYLE, (GetWindowLong(list, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_REPORT);
        EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), c.top) << "code " << c.code;
        DestroyWindow(list);
    }
}

}  // namespace
