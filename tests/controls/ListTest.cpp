// List boxes and combo boxes: owner-drawn variable items measured and painted by the parent, sorting and
// searching, selection by mouse and keys in the three selection modes, and combo boxes that drop, track,
// choose and cancel with the notifications in their order.
#include <set>
#include <string>

#include "platform/controls/ComboBox.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/ScrollBar.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ScopedGdi.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowState.h"
#include "tests/controls/ControlTestSupport.h"

using namespace controltest;
namespace headless = ui::headless;

namespace {

// Drives list box and combo box windows as a user and a parent window would, and checks what they
// report back. A test makes a control under the fixture's parent, fills it by messages, gives it
// clicks and keys, then reads its state by messages and its notification codes by control id. The
// codes gather until ClearNotes, so a test clears them just before the step whose exact sequence
// it compares. Paints and queued input take effect when the queue is pumped. The owner-drawn tests
// hook the parent's messages through the recorder before they make the control, because measuring
// and drawing requests can come from then on.
class ListTest : public ControlTest {
protected:
    // The message is a parameter so that one helper fills both kinds of control, with LB_ADDSTRING
    // or CB_ADDSTRING. In a sorted list the order given here is not the order of the indexes.
    static void Add(HWND list, UINT message, std::initializer_list<const wchar_t*> items) {
        for (const wchar_t* item : items) SendMessage(list, message, 0, reinterpret_cast<LPARAM>(item));
    }
    // The text messages carry no buffer length, so an item read through this helper must fit in 64
    // characters with its terminator.
    static std::wstring ItemText(HWND list, int index, UINT message = LB_GETTEXT) {
        wchar_t buffer[64] = {};
        SendMessage(list, message, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    static std::wstring Text(HWND hwnd) {
        wchar_t buffer[64] = {};
        GetWindowText(hwnd, buffer, 64);
        return buffer;
    }
    // The pointer moves before the modifier goes down, so the move itself is unmodified, and the
    // key is up again before the pump, so no later click or key inherits it.
    static void ShiftOrControlClick(HWND hwnd, int modifier, int x, int y) {
        MoveTo(hwnd, x, y);
        headless::KeyDown(modifier);
        headless::Click();
        headless::KeyUp(modifier);
        uitest::Pump();
    }
    // Focus codes are dropped because a click or SetFocus adds them depending on where the focus
    // was before. What remains can be compared as an exact sequence of drop, choice and edit
    // codes.
    std::vector<WORD> ComboCodes(int id) const {
        std::vector<WORD> codes = CommandCodes(id);
        std::erase_if(codes, [](WORD c) { return c == CBN_SETFOCUS || c == CBN_KILLFOCUS; });
        return codes;
    }
};

TEST_F(ListTest, OwnerDrawnVariableItemsAreMeasuredAndPaintedByTheParent) {
    struct Drawn {
        UINT id;
        RECT rect;
        UINT state;
        ULONG_PTR data;
    };
    std::vector<Drawn> drawn;
    std::vector<ULONG_PTR> deleted;
    // The handlers are set before the list exists: a variable-height list asks for an item's
    // height as the item is added, and an unanswered request would leave that item without its own
    // height.
    auto& recorder = uitest::Recorder::Get();
    recorder.On(Parent(), WM_MEASUREITEM, [](HWND, WPARAM, LPARAM l) -> LRESULT {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
        measure->itemHeight = static_cast<UINT>(measure->itemData);  // each item's data is its height
        return TRUE;
    });
    recorder.On(Parent(), WM_DRAWITEM, [&](HWND, WPARAM, LPARAM l) -> LRESULT {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(l);
        EXPECT_EQ(item->CtlType, ODT_LISTBOX);
        drawn.push_back({item->itemID, item->rcItem, item->itemState, item->itemData});
        return TRUE;
    });
    recorder.On(Parent(), WM_DELETEITEM, [&](HWND, WPARAM, LPARAM l) -> LRESULT {
        deleted.push_back(reinterpret_cast<DELETEITEMSTRUCT*>(l)->itemData);
        return TRUE;
    });
    // Without LBS_HASSTRINGS an owner-drawn list keeps the LPARAM of LB_ADDSTRING as the item's
    // data, so the plain numbers added below are never read as text pointers.
    HWND list = Make(WC_LISTBOX, L"", LBS_OWNERDRAWVARIABLE | LBS_NOTIFY, 10, 10, 150, 200, 60);
    const int heights[] = {20, 35, 15, 40, 25};
    for (int h : heights) SendMessage(list, LB_ADDSTRING, 0, h);
    // Running sum of the heights, which is where the next item must start: 0, 20, 55, 70, 110,
    // ending at 135. That is less than the window's 200, so the five items are in view together
    // and the first paint asks for them once each.
    int top = 0;
    for (int i = 0; i < 5; ++i) {
        RECT rect{};
        ASSERT_EQ(SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rect)),
                  LB_OKAY);
        EXPECT_EQ(rect.top, top) << "item " << i;
        EXPECT_EQ(rect.bottom, top + heights[i]) << "item " << i;
        EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, static_cast<WPARAM>(i), 0), heights[i]);
        top += heights[i];
    }
    uitest::Pump();
    ASSERT_EQ(drawn.size(), 5u);
    // 20 + 35 + 15 = 70 is the top of the fourth item, and its data is its own height, 40.
    EXPECT_EQ(drawn[3].rect.top, 70);
    EXPECT_EQ(drawn[3].data, 40u);

    drawn.clear();
    ClickAt(list, 20, 75);  // inside the fourth item
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(CommandCodes(60), (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE}));
    // The click may cause more than one draw of the item, for instance one for the selection and
    // one for the focus, so it is enough that one request carries both states.
    bool selectedDrawn = false;
    for (const Drawn& d : drawn)
        selectedDrawn |= d.id == 3 && (d.state & ODS_SELECTED) && (d.state & ODS_FOCUS);
    EXPECT_TRUE(selectedDrawn);
    // Item 2 spans 55 to 70, so y 56 is just inside it. The low word of the answer is the index
    // and the high word tells whether the point missed the items, as y 190 does with the last item
    // ending at 135.
    EXPECT_EQ(LOWORD(SendMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 56))), 2);
    EXPECT_EQ(HIWORD(SendMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 190))), 1) << "below the last item";

    // The answer is the number of items left. The removed item has data 35, and the selected item
    // slides from index 3 to 2.
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 1, 0), 4);
    EXPECT_EQ(deleted, (std::vector<ULONG_PTR>{35}));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2) << "the selection moves up with its item";
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    // One deletion from before plus the four items that the reset removes, since emptying the list
    // reports its items singly too.
    EXPECT_EQ(deleted.size(), 5u);
}

// The expected order ignores case: by character code "Cherry" would come before "apricot", because
// capitals sort ahead of small letters.
TEST_F(ListTest, SortedListsFindByPrefixWithoutCase) {
    HWND list = Make(WC_LISTBOX, L"", LBS_SORT | LBS_NOTIFY, 10, 10, 150, 200, 61);
    Add(list, LB_ADDSTRING, {L"pear", L"Apple", L"banana", L"apricot", L"Cherry"});
    const wchar_t* sorted[] = {L"Apple", L"apricot", L"banana", L"Cherry", L"pear"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ItemText(list, i), sorted[i]);

    struct Case {
        // The search begins after this index and wraps round to the start, so -1 begins with the
        // first item. From 1, "AP" finds nothing in 2 to 4 and comes back to 0.
        int start;
        const wchar_t* text;
        UINT message;
        LRESULT expected;
    };
    const Case cases[] = {
        {-1, L"ap", LB_FINDSTRING, 0},
        {0, L"ap", LB_FINDSTRING, 1},
        {1, L"AP", LB_FINDSTRING, 0},
        {-1, L"cherry", LB_FINDSTRINGEXACT, 3},
        {-1, L"cher", LB_FINDSTRINGEXACT, LB_ERR},
        {-1, L"zz", LB_FINDSTRING, LB_ERR},
    };
    for (const Case& c : cases) {
        // The cast prints the text's address, because a narrow stream has no output for wide
        // strings. The message tells the cases apart by their start index.
        EXPECT_EQ(
            SendMessage(list, c.message, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)),
            c.expected)
            << "after " << c.start << " find " << static_cast<const void*>(c.text);
    }
    // LB_SELECTSTRING matches by prefix like LB_FINDSTRING and also selects what it finds; "BAN"
    // gives banana at index 2.
    EXPECT_EQ(SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"BAN")),
              2);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_TRUE(CommandCodes(61).empty()) << "a selection made by a message is not reported";
}

TEST_F(ListTest, KeysMoveTheSelectionAndKeepItInView) {
    HWND list = Make(WC_LISTBOX, L"", LBS_NOTIFY | WS_VSCROLL, 10, 10, 150, 100, 62);
    for (int i = 0; i < 100; ++i)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_wstring(i).c_str()));
    const int height = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    // Counts whole rows only. With a row height of 16, for example, 100 / 16 gives 6, and Page
    // Down from the first item must select item 5, the last row wholly in view.
    const int visible = 100 / height;
    SetFocus(list);
    struct Case {
        int key;
        int selected;
    };
    // The cases build on each other, each key starting from the selection the previous one left.
    // The first Down finds nothing selected and takes item 0 rather than moving to 1.
    const Case cases[] = {{VK_DOWN, 0}, {VK_DOWN, 1}, {VK_END, 99},
                          {VK_UP, 98},  {VK_HOME, 0}, {VK_NEXT, visible - 1}};
    for (const Case& c : cases) {
        Press(c.key);
        const int selected = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
        EXPECT_EQ(selected, c.selected) << "key " << c.key;
        // The selected row must lie in the half-open range from the top index to top + visible, so
        // a row cut off at the bottom edge does not count as in view.
        const int top = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0));
        EXPECT_LE(top, selected) << "key " << c.key;
        EXPECT_LT(selected, top + visible) << "key " << c.key;
    }
    EXPECT_EQ(CommandCodes(62).size(), 6u + 1u) << "one LBN_SELCHANGE per move, and LBN_SETFOCUS";
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
    // The scroll bar counts in items, not pixels: the range ends at the last index, and the
    // position is the index of the top row.
    EXPECT_EQ(info.nMax, 99);
    EXPECT_EQ(info.nPos, static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0)));
}

TEST_F(ListTest, ExtendedSelectionTakesRangesAndToggles) {
    HWND list = Make(WC_LISTBOX, L"", LBS_EXTENDEDSEL | LBS_NOTIFY, 10, 10, 150, 200, 63);
    Add(list, LB_ADDSTRING, {L"a", L"b", L"c", L"d", L"e", L"f"});
    RECT rect{};
    SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rect));
    const int h = rect.bottom - rect.top;
    // The plain click on row 1 sets the anchor, the Shift click selects 1 to 4 from it, and the
    // Control click takes row 2 out again. That leaves 1, 3 and 4.
    ClickAt(list, 5, h + h / 2);
    ShiftOrControlClick(list, VK_SHIFT, 5, 4 * h + h / 2);
    ShiftOrControlClick(list, VK_CONTROL, 5, 2 * h + h / 2);
    // Eight slots for a list of six items; the same number goes in WPARAM as the limit on what the
    // list may write.
    int items[8] = {};
    const LRESULT count = SendMessage(list, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(items));
    EXPECT_EQ(std::vector<int>(items, items + count), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 3);
    // The caret follows the last click even though that click deselected the row, so caret and
    // selection are separate things here.
    EXPECT_EQ(SendMessage(list, LB_GETCARETINDEX, 0, 0), 2);
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 0, 0), LB_ERR)
        << "no single selection in a multiple-selection list";
}

// The height of 200 given at creation belongs to field and dropped list together. The closed
// window shrinks to the field, while the dropped rectangle keeps the full 200.
TEST_F(ListTest, AComboBoxDropsTracksAndChoosesWithTheClick) {
    HWND combo = Make(WC_COMBOBOX, L"", CBS_DROPDOWNLIST, 20, 20, 120, 200, 70);
    Add(combo, CB_ADDSTRING, {L"red", L"green", L"blue", L"black"});
    RECT field;
    GetWindowRect(combo, &field);
    EXPECT_LT(field.bottom - field.top, 40) << "the window keeps the height of its field";
    RECT dropped{};
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, 200);

    ClickAt(combo, 30, 8);
    ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(ComboCodes(70), (std::vector<WORD>{CBN_DROPDOWN}));
    // The dropped list holds the mouse capture, which is how the test gets at its handle without
    // asking the combo box for it.
    HWND list = GetCapture();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));
    RECT listRect;
    GetWindowRect(list, &listRect);
    EXPECT_EQ(listRect.top, field.bottom);

    const int itemHeight = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    // Clears the CBN_DROPDOWN checked above, so that the sequence below holds just the codes of
    // the choice.
    ClearNotes();
    // Two and a half item heights down is the middle of the third item, index 2, "blue".
    ClickAt(list, 10, 2 * itemHeight + itemHeight / 2);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Text(combo), L"blue");
    // The acceptance comes first, then the closing, and the change of selection last. A parent
    // that acts on CBN_SELCHANGE therefore sees the list already closed.
    EXPECT_EQ(ComboCodes(70), (std::vector<WORD>{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ListTest, EscapeAndAClickElsewhereCancelTheDropAndRestoreTheSelection) {
    HWND combo = Make(WC_COMBOBOX, L"", CBS_DROPDOWNLIST, 20, 20, 120, 200, 71);
    Add(combo, CB_ADDSTRING, {L"one", L"two", L"three"});
    // A known selection to return to. Both ways of cancelling must bring back item 0 after the
    // pointer has moved the list to item 2.
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    const int itemHeight = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    for (int way = 0; way < 2; ++way) {
        ClickAt(combo, 30, 8);
        HWND list = GetCapture();
        ASSERT_NE(list, nullptr);
        MoveTo(list, 10, 2 * itemHeight + 2);  // the pointer picks the third item on the way
        uitest::Pump();
        // Moving the pointer alone, with no button held, moves the list's own selection. The combo
        // box's selection must not follow for good until the choice is accepted.
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
        ClearNotes();
        if (way == 0) {
            Press(VK_ESCAPE);
        } else {
            // The point is on the parent, well away from the combo box and its list.
            ClickAt(Parent(), 400, 400);
        }
        // No CBN_SELCHANGE follows a cancel, since the selection ends where it began.
        EXPECT_EQ(ComboCodes(71), (std::vector<WORD>{CBN_SELENDCANCEL, CBN_CLOSEUP})) << "way " << way;
        EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0) << "way " << way;
        EXPECT_EQ(Text(combo), L"one");
        EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
        sys::Clock::Advance(1000);  // no double click next time
    }
}

TEST_F(ListTest, KeysWorkAComboBoxClosedAndDropped) {
    HWND combo = Make(WC_COMBOBOX, L"", CBS_DROPDOWNLIST, 20, 20, 120, 200, 72);
    Add(combo, CB_ADDSTRING, {L"alpha", L"beta", L"gamma", L"delta"});
    SetFocus(combo);
    uitest::Pump();
    ClearNotes();
    // Nothing is selected at first, so the first Down takes "alpha" and the second "beta". While
    // the list is closed each move counts at once and is reported.
    Press(VK_DOWN);
    Press(VK_DOWN);
    EXPECT_EQ(Text(combo), L"beta");
    EXPECT_EQ(ComboCodes(72), (std::vector<WORD>{CBN_SELCHANGE, CBN_SELCHANGE}));
    // A typed letter selects the item that starts with it, here index 3. The Up below then starts
    // from "delta" and reaches "gamma".
    Type(L"d");
    EXPECT_EQ(Text(combo), L"delta");

    ClearNotes();
    Press(VK_F4);
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    Press(VK_UP);
    EXPECT_EQ(Text(combo), L"delta") << "moving in the dropped list changes nothing yet";
    Press(VK_RETURN);
    EXPECT_EQ(Text(combo), L"gamma");
    EXPECT_EQ(ComboCodes(72), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));

    // Alt has to be held while Down is pressed, so the strokes are given separately and pumped
    // together once Alt is up.
    headless::KeyDown(VK_MENU);
    headless::PressKey(VK_DOWN);
    headless::KeyUp(VK_MENU);
    uitest::Pump();
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0)) << "Alt+Down drops";
}

TEST_F(ListTest, ADropDownComboBoxEditsItsTextAndTakesChoicesIntoIt) {
    HWND combo = Make(WC_COMBOBOX, L"", CBS_DROPDOWN, 20, 20, 120, 200, 73);
    Add(combo, CB_ADDSTRING, {L"Song A", L"Song B"});
    SetFocus(combo);
    uitest::Pump();
    ClearNotes();
    // Four characters, one of them outside the Latin alphabet. Each must give one update and one
    // change, so a character reported twice or split would spoil the counts.
    Type(L"my 歌");
    EXPECT_EQ(Text(combo), L"my 歌");
    const std::vector<WORD> codes = ComboCodes(73);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_EDITCHANGE), 4);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_EDITUPDATE), 4);

    ClearNotes();
    Press(VK_F4);
    // The typed text matches no item and nothing is selected, so Down goes to the first item.
    Press(VK_DOWN);
    Press(VK_RETURN);
    EXPECT_EQ(Text(combo), L"Song A");
    EXPECT_EQ(ComboCodes(73), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}))
        << "a choice is no edit";
    DWORD from = 0;
    DWORD to = 0;
    SendMessage(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    // "Song A" has six characters, so the selection spans the whole text and further typing would
    // replace it.
    EXPECT_EQ(to - from, 6u) << "the chosen text is selected";
}

TEST_F(ListTest, OwnerDrawnComboBoxesDrawTheirFieldAndItemsThroughTheParent) {
    std::vector<std::pair<UINT, UINT>> drawn;  // item, state
    uitest::Recorder::Get().On(Parent(), WM_DRAWITEM, [&](HWND, WPARAM, LPARAM l) -> LRESULT {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(l);
        EXPECT_EQ(item->CtlType, ODT_COMBOBOX);
        EXPECT_EQ(item->CtlID, 74u);
        drawn.emplace_back(item->itemID, item->itemState);
        return TRUE;
    });
    HWND combo = Make(WC_COMBOBOX, L"", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 20, 20, 120, 200, 74);
    // With neither strings nor CBS_HASSTRINGS the LPARAM is the item's data, which CB_GETITEMDATA
    // hands back below.
    SendMessage(combo, CB_ADDSTRING, 0, 11);
    SendMessage(combo, CB_ADDSTRING, 0, 22);
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 1, 0), 22);
    uitest::Pump();
    ASSERT_FALSE(drawn.empty());
    // Drawing the field is asked for with the index of the chosen item and ODS_COMBOBOXEDIT. That
    // flag is what tells the field from the same item's row in the list.
    EXPECT_EQ(drawn.back().first, 1u);
    EXPECT_TRUE(drawn.back().second & ODS_COMBOBOXEDIT);
    drawn.clear();
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    uitest::Pump();
    // Each row of the dropped list is drawn by the parent (the chosen row may be drawn again as it is
    // marked chosen).
    std::set<UINT> listItems;
    for (const auto& [item, state] : drawn)
        if (!(state & ODS_COMBOBOXEDIT)) listItems.insert(item);
    EXPECT_EQ(listItems, (std::set<UINT>{0, 1}));
}

TEST_F(ListTest, AComboBoxPaintsIntoTheDcGivenWithWmPaint) {
    // A skinned combo box has the platform's combo painted into its own buffer: the buffer must get the
    // pixels the screen would, the caller's DC must come back as it was, and the paint on screen must still
    // be owed.
    HWND combo = Make(WC_COMBOBOX, L"", CBS_DROPDOWNLIST, 20, 20, 120, 200, 75);
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Microphone"));
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    uitest::Pump();
    RECT client{};
    GetClientRect(combo, &client);
    ASSERT_GT(client.bottom, 0);
    // A colour the combo box is not expected to use, so a pixel still holding it was never
    // painted.
    constexpr COLORREF kUntouched = RGB(1, 2, 3);
    constexpr COLORREF kCallersText = RGB(9, 8, 7);
    HBITMAP buffer = CreateBitmap(client.right, client.bottom, 1, 32, nullptr);
    gdi::ScopedBitmapDC dc(buffer);
    gdi::FillSolidRect(dc.Get(), client, kUntouched);
    // Distinct values for text colour and background mode, to be found unchanged after the paint.
    // A control that set its own and did not restore them would be caught.
    SetTextColor(dc.Get(), kCallersText);
    SetBkMode(dc.Get(), OPAQUE);
    // Makes a paint on screen due. Sending WM_PAINT directly with a DC must not settle it, which
    // GetUpdateRect shows below by still finding a region.
    InvalidateRect(combo, nullptr, FALSE);
    SendMessage(combo, WM_PAINT, reinterpret_cast<WPARAM>(dc.Get()), 0);
    EXPECT_EQ(GetTextColor(dc.Get()), kCallersText);
    EXPECT_EQ(GetBkMode(dc.Get()), OPAQUE);
    RECT pending{};
    EXPECT_TRUE(GetUpdateRect(combo, &pending, FALSE)) << "the given DC leaves the update region alone";

    // Now the owed paint reaches the screen, so that the window's pixels can be compared with the
    // buffer's.
    uitest::Pump();
    int differences = 0, untouched = 0, textPixels = 0;
    const COLORREF field = headless::WindowPixel(combo, 3, 3);  // inside the field, above the text
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            const COLORREF got = GetPixel(dc.Get(), x, y);
            differences += got != headless::WindowPixel(combo, x, y) ? 1 : 0;
            untouched += got == kUntouched ? 1 : 0;
            // Keeps to the left half and away from the edges, so borders and whatever is drawn at
            // the right end do not count as text.
            const bool inField = x >= 4 && x < client.right / 2 && y >= 3 && y < client.bottom - 3;
            textPixels += (inField && got != field) ? 1 : 0;
        }
    }
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(untouched, 0);
    // Equal pixels alone would also hold if both paints had left out the text.
    EXPECT_GT(textPixels, 0) << "the chosen item's text is drawn";
    DeleteObject(buffer);
}

}  // namespace
