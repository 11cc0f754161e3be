// Menus: item editing and queries, popup menus tracked with the mouse and the keys (cascading sub-menus,
// owner-drawn items, dismissal), and the menu resource format.
#include <functional>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/sys/Clock.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuResource.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/OwnerDraw.h"
#include "platform/ui/Painting.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;
namespace headless = ui::headless;

namespace {

// The text goes through a 64-element buffer, so more than 63 characters would be cut. The flags
// say whether item is a command id or a position.
std::wstring StringOf(HMENU menu, UINT item, UINT flags) {
    wchar_t buffer[64];
    GetMenuString(menu, item, buffer, 64, flags);
    return buffer;
}

// One menu goes through its whole life here, and each step builds on the state left by the one
// before, so moving a call changes the positions and previous states expected further down.
TEST(MenuItems, EditingAndQueries) {
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(sub, MF_STRING, 301, L"Deep"));
    ASSERT_TRUE(AppendMenu(menu, MF_STRING, 101, L"&Open\tCtrl+O"));
    ASSERT_TRUE(AppendMenu(menu, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"More"));
    ASSERT_TRUE(InsertMenu(menu, 0, MF_BYPOSITION | MF_STRING | MF_CHECKED, 100, L"First"));
    // MF_BYCOMMAND names the item to insert before, so 99 lands in front of 101. The order is now
    // 100, 99, 101, separator, sub-menu at positions 0 to 4, and the position arguments below rely
    // on it.
    ASSERT_TRUE(InsertMenu(menu, 101, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 99, L"Before open"));

    EXPECT_EQ(GetMenuItemCount(menu), 5);
    EXPECT_EQ(GetMenuItemID(menu, 0), 100u);
    EXPECT_EQ(GetMenuItemID(menu, 1), 99u);
    EXPECT_EQ(GetMenuItemID(menu, 4), static_cast<UINT>(-1)) << "an item opening a sub-menu has no id";
    // Position 5 is one past the end. It gives the same -1 as a sub-menu item, so the return value
    // alone cannot tell the two apart.
    EXPECT_EQ(GetMenuItemID(menu, 5), static_cast<UINT>(-1));
    EXPECT_EQ(GetSubMenu(menu, 4), sub);
    EXPECT_EQ(StringOf(menu, 101, MF_BYCOMMAND), L"&Open\tCtrl+O");
    EXPECT_EQ(StringOf(menu, 301, MF_BYCOMMAND), L"Deep") << "by command searches the sub-menus";
    // With no buffer the call only measures: five characters of "&Open", the tab and six of
    // "Ctrl+O" make 12, without the terminator.
    EXPECT_EQ(GetMenuString(menu, 101, nullptr, 0, MF_BYCOMMAND), 12);

    EXPECT_EQ(GetMenuState(menu, 100, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(GetMenuState(menu, 3, MF_BYPOSITION), MF_SEPARATOR);
    // The sub-menu holds one item, hence 1 << 8 beside the flag in the low byte.
    EXPECT_EQ(GetMenuState(menu, 4, MF_BYPOSITION), (1u << 8) | MF_POPUP) << "item count in the high byte";
    EXPECT_EQ(GetMenuState(menu, 555, MF_BYCOMMAND), static_cast<UINT>(-1));

    // The previous state comes back; a missing item gives -1.
    EXPECT_EQ(EnableMenuItem(menu, 99, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    // The item was enabled by the call just before, so that is the previous state handed back, not
    // the grayed state it was created with.
    EXPECT_EQ(EnableMenuItem(menu, 99, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(GetMenuState(menu, 99, MF_BYCOMMAND), MF_DISABLED | MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(menu, 555, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(CheckMenuItem(menu, 0, MF_BYPOSITION | MF_UNCHECKED), MF_CHECKED);
    // Without MF_BYPOSITION the id is looked up by command, and 301 lives only in the sub-menu.
    // The check therefore lands there, as the next line confirms through sub itself.
    EXPECT_EQ(CheckMenuItem(menu, 301, MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(GetMenuState(sub, 0, MF_BYPOSITION), MF_CHECKED);

    // ModifyMenu replaces the whole item: a grayed, checked item made owner-drawn comes back plain.
    CheckMenuItem(menu, 99, MF_CHECKED);
    // With MF_OWNERDRAW the last argument is a value kept for the owner and not text, so 0x1234 is
    // never read as a string. It comes back below as dwItemData.
    ASSERT_TRUE(ModifyMenu(menu, 1, MF_BYPOSITION | MF_OWNERDRAW, 98, reinterpret_cast<LPCWSTR>(0x1234)));
    EXPECT_EQ(GetMenuState(menu, 98, MF_BYCOMMAND), MF_OWNERDRAW);
    MENUITEMINFO info;
    info.fMask = MIIM_DATA | MIIM_ID | MIIM_FTYPE;
    ASSERT_TRUE(GetMenuItemInfo(menu, 1, TRUE, &info));
    EXPECT_EQ(info.dwItemData, 0x1234u);
    EXPECT_EQ(info.wID, 98u);
    EXPECT_EQ(info.fType, MFT_OWNERDRAW);

    // Removing keeps a sub-menu alive; deleting destroys it.
    ASSERT_TRUE(RemoveMenu(menu, 4, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(sub));
    // The removal left four items, so appending puts the sub-menu back at position 4, where the
    // delete below expects it.
    ASSERT_TRUE(AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"Again"));
    ASSERT_TRUE(DeleteMenu(menu, 4, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sub));
    EXPECT_EQ(GetMenuItemCount(menu), 4);

    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(menu));
    // A dead handle gives -1, which keeps it distinct from a live but empty menu with a count of
    // 0.
    EXPECT_EQ(GetMenuItemCount(menu), -1);
    EXPECT_FALSE(AppendMenu(menu, MF_STRING, 1, L"x"));
}

// A menu owns the sub-menus attached to it. The chain here is menu, first, nested: replacing the
// item that holds first destroys first and, through it, nested.
TEST(MenuItems, DestroyingAMenuDestroysItsSubMenusAndModifyReplacesThem) {
    HMENU menu = CreatePopupMenu();
    HMENU first = CreatePopupMenu();
    HMENU second = CreatePopupMenu();
    HMENU nested = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(first, MF_POPUP, reinterpret_cast<UINT_PTR>(nested), L"Nested"));
    ASSERT_TRUE(AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(first), L"First"));
    ASSERT_TRUE(ModifyMenu(menu, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(second), L"Second"));
    EXPECT_FALSE(IsMenu(first));
    EXPECT_FALSE(IsMenu(nested));
    EXPECT_EQ(GetSubMenu(menu, 0), second);
    EXPECT_FALSE(AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(first), L"Dead")) << "a dead sub-menu";
    // A menu attached to itself would form a cycle in that ownership, so the call has to fail.
    EXPECT_FALSE(AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), L"Itself"));
    ASSERT_TRUE(DestroyMenu(menu));
    // Attaching second by ModifyMenu handed it over to menu, so it needs no DestroyMenu of its
    // own.
    EXPECT_FALSE(IsMenu(second));
}

// The ids 10 to 13 sit at positions 0 to 3. The test switches between the two ways of naming an
// item, so id 11 and position 1 are the same one.
TEST(MenuItems, ItemInfoAndRadioAndDefault) {
    HMENU menu = CreatePopupMenu();
    for (UINT id = 10; id < 14; ++id) AppendMenu(menu, MF_STRING, id, L"item");
    MENUITEMINFO set;
    // fMask selects the fields that take part in the call; the set and the get below use the same
    // three.
    set.fMask = MIIM_STRING | MIIM_STATE | MIIM_DATA;
    wchar_t text[] = L"Renamed";
    set.dwTypeData = text;
    set.fState = MFS_GRAYED;
    set.dwItemData = 77;
    ASSERT_TRUE(SetMenuItemInfo(menu, 11, FALSE, &set));
    wchar_t small[4];
    MENUITEMINFO get;
    get.fMask = MIIM_STRING | MIIM_STATE | MIIM_DATA;
    get.dwTypeData = small;
    // On the way in cch is the room in the buffer, terminator included: 4 leaves three characters
    // of "Renamed". On the way out it is the full length, 7, so a caller can tell that the text
    // was cut.
    get.cch = 4;
    ASSERT_TRUE(GetMenuItemInfo(menu, 1, TRUE, &get));
    EXPECT_EQ(std::wstring(small), L"Ren") << "cut to the room given";
    EXPECT_EQ(get.cch, 7u) << "the whole length comes back";
    EXPECT_EQ(get.fState, MFS_GRAYED);
    EXPECT_EQ(get.dwItemData, 77u);

    ASSERT_TRUE(CheckMenuRadioItem(menu, 10, 13, 12, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuState(menu, 12, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    // A radio check clears the rest of its range. Checking position 0, which is id 10, must
    // therefore take the mark off id 12, set by the call above.
    ASSERT_TRUE(CheckMenuRadioItem(menu, 0, 3, 0, MF_BYPOSITION));
    EXPECT_EQ(GetMenuState(menu, 12, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(GetMenuState(menu, 10, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);

    EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, 0), static_cast<UINT>(-1));
    // TRUE makes the 2 a position, which is id 12. The two queries below read the same default
    // back once as an id and once as a position.
    ASSERT_TRUE(SetMenuDefaultItem(menu, 2, TRUE));
    EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, 0), 12u);
    EXPECT_EQ(GetMenuDefaultItem(menu, TRUE, 0), 2u);
    DestroyMenu(menu);
}

// Popup menus run their own loop, so a test drives them from inside it: the steps run in the owner's handler
// of a message posted before the menu is tracked, which the menu loop retrieves once the popup is shown.
constexpr UINT kScript = WM_USER + 7;
// The menu opens at this screen point, clear of the owner window at 0,0 to 100,100, so a click on
// the popup cannot be mistaken for one on the owner.
constexpr int kMenuX = 300;
constexpr int kMenuY = 200;

// Each test gets a visible, active owner and the same menu: Alpha (11) at position 0, a separator
// at 1, the grayed item (12) at 2, Gamma (13) at 3 and a sub-menu with 21 and 22 at 4. The
// positions and key sequences in the tests count on this layout.
class PopupMenuTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        sys::Clock::SetDriven(1700000000000, 1000);
        m_owner = CreateWindowEx(0, kClassName, L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(m_owner, nullptr);
        // The owner has to start out active, because losing the activation is one of the things
        // that dismiss a menu.
        ASSERT_EQ(GetActiveWindow(), m_owner);
        m_menu = CreatePopupMenu();
        AppendMenu(m_menu, MF_STRING, 11, L"&Alpha");
        AppendMenu(m_menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(m_menu, MF_STRING | MF_GRAYED, 12, L"Grayed");
        AppendMenu(m_menu, MF_STRING, 13, L"&Gamma");
        m_sub = CreatePopupMenu();
        AppendMenu(m_sub, MF_STRING, 21, L"Sub one");
        AppendMenu(m_sub, MF_STRING, 22, L"Sub two");
        AppendMenu(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(m_sub), L"&More");
    }
    void TearDown() override {
        // This takes m_sub along, since it is attached to m_menu. The real clock returns last,
        // after the base class has cleaned up on the driven one.
        DestroyMenu(m_menu);
        headless::ResetInput();
        UiTest::TearDown();
        sys::Clock::SetReal();
    }

    // Tracks the menu; script runs inside the menu loop.
    BOOL Track(UINT flags, std::function<void()> script, HMENU menu = nullptr) {
        Recorder::Get().On(m_owner, kScript, [script](HWND, WPARAM, LPARAM) {
            script();
            return 0;
        });
        // Posting, not sending, is essential: a sent message would run the script at once, before
        // there is a popup to act on.
        PostMessage(m_owner, kScript, 0, 0);
        return TrackPopupMenu(menu ? menu : m_menu, flags, kMenuX, kMenuY, 0, m_owner, nullptr);
    }

    // The screen point in the middle of an item of the popup showing menu.
    static POINT ItemCenter(HMENU menu, int position, int itemHeight) {
        RECT r{};
        GetWindowRect(ui::PopupWindowOf(menu), &r);
        int top = r.top + 2;
        for (int i = 0; i < position; ++i) {
            top += (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) ? 8 : itemHeight;
        }
        return POINT{r.left + 20, top + itemHeight / 2};
    }

    // Click takes no point and acts where the pointer is, so the move has to come first.
    static void ClickAt(POINT p) {
        headless::MouseMove(p.x, p.y);
        headless::Click();
    }

    HWND m_owner = nullptr;
    HMENU m_menu = nullptr;
    HMENU m_sub = nullptr;
};

TEST_F(PopupMenuTest, AClickOnAnItemReturnsItsCommandAndTheOwnerHearsTheMenuLoop) {
    const BOOL result = Track(TPM_RETURNCMD, [&] {
        ASSERT_TRUE(IsWindowVisible(ui::PopupWindowOf(m_menu)));
        EXPECT_EQ(GetActiveWindow(), m_owner) << "the popup does not take the activation";
        ClickAt(ItemCenter(m_menu, 3, 20));
    });
    EXPECT_EQ(result, 13);
    EXPECT_EQ(ui::PopupWindowOf(m_menu), nullptr) << "the popup is gone";
    EXPECT_EQ(GetCapture(), nullptr);
    // A command would be posted, not sent, so the queue must be emptied before a count of zero
    // proves anything.
    Pump();
    EXPECT_EQ(Recorder::Get().Count(m_owner, WM_COMMAND), 0) << "TPM_RETURNCMD posts nothing";
    const auto order =
        Recorder::Get().Only({WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_EXITMENULOOP});
    const std::vector<std::pair<HWND, UINT>> expected{{m_owner, WM_ENTERMENULOOP},
                                                      {m_owner, WM_INITMENU},
                                                      {m_owner, WM_INITMENUPOPUP},
                                                      {m_owner, WM_EXITMENULOOP}};
    EXPECT_EQ(order, expected);
    // The highlight was reported: the chosen item, then the menu closing.
    std::vector<WPARAM> selects;
    for (const Call& call : Recorder::Get().Calls()) {
        if (call.message == WM_MENUSELECT) selects.push_back(call.wParam);
    }
    // The next line indexes the last entry but one, which needs at least two. Earlier entries are
    // left open, since the pointer may report other highlights on its way.
    ASSERT_GE(selects.size(), 2u);
    EXPECT_EQ(LOWORD(selects[selects.size() - 2]), 13);
    EXPECT_EQ(selects.back(), MAKEWPARAM(0, 0xFFFF));
}

TEST_F(PopupMenuTest, WithoutReturnCmdTheChoiceIsPostedAsACommand) {
    // Position 0 is Alpha, id 11. Without TPM_RETURNCMD the result only says that the call
    // succeeded, and the id travels in WM_COMMAND.
    const BOOL result = Track(0, [&] { ClickAt(ItemCenter(m_menu, 0, 20)); });
    EXPECT_EQ(result, TRUE);
    Pump();
    ASSERT_EQ(Recorder::Get().Count(m_owner, WM_COMMAND), 1);
    for (const Call& call : Recorder::Get().Calls()) {
        if (call.message == WM_COMMAND) {
            EXPECT_EQ(call.wParam, 11u);
        }
    }
}

// Both cases make the same right click on Alpha. The Escape is there for the case where that click
// is ignored: without it nothing would end the loop. It is pressed from a further posted message,
// so it queues up behind the click and cannot beat a valid choice.
TEST_F(PopupMenuTest, TheRightButtonChoosesOnlyWithTpmRightButton) {
    struct Case {
        const char* name;
        UINT flags;
        BOOL expected;
    };
    const Case cases[] = {
        {"right button allowed", TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_RIGHTALIGN, 11},
        {"left button only", TPM_RETURNCMD, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BOOL result = Track(c.flags, [&] {
            const POINT first = ItemCenter(m_menu, 0, 20);
            headless::MouseMove(first.x, first.y);
            headless::Click(headless::Button::Right);
            PostMessage(m_owner, kScript + 1, 0, 0);
            Recorder::Get().On(m_owner, kScript + 1, [](HWND, WPARAM, LPARAM) {
                headless::PressKey(VK_ESCAPE);
                return 0;
            });
        });
        EXPECT_EQ(result, c.expected);
    }
}

// All keys of a case are queued at once and the menu loop works through them in order, so every
// sequence must finish by choosing an item or dismissing the whole menu.
TEST_F(PopupMenuTest, KeysMoveTheHighlightAndChoose) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        BOOL expected;
    };
    // Down stops at Alpha, the grayed item, Gamma and the sub-menu, then wraps to Alpha: three
    // presses reach 13, and two followed by Return choose nothing. Right opens the sub-menu with
    // its first item highlighted, so one Down gives 22. The mnemonic opens it with no highlight,
    // so one Down gives 21.
    const Case cases[] = {
        {"down selects the first item", {VK_DOWN, VK_RETURN}, 11},
        {"the separator is skipped", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 13},
        {"up from nothing wraps to the last item, right opens it", {VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN}, 22},
        {"a grayed item is not chosen", {VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE}, 0},
        {"escape in a sub-menu closes only it", {VK_UP, VK_RIGHT, VK_ESCAPE, VK_UP, VK_RETURN}, 13},
        {"left closes the sub-menu", {VK_UP, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN}, 11},
        {"escape dismisses", {VK_ESCAPE}, 0},
        {"a mnemonic chooses", {'G'}, 13},
        {"a mnemonic opens a sub-menu", {'M', VK_DOWN, VK_RETURN}, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BOOL result = Track(TPM_RETURNCMD, [&] {
            for (int key : c.keys) headless::PressKey(key);
        });
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(ui::PopupWindowOf(m_sub), nullptr);
        // Drains what the finished menu left in the queue, so that it cannot leak into the next
        // case's loop.
        Pump();
    }
}

TEST_F(PopupMenuTest, TheMouseOpensASubMenuBesideItsItem) {
    RECT parentRect{};
    RECT subRect{};
    const BOOL result = Track(TPM_RETURNCMD, [&] {
        const POINT more = ItemCenter(m_menu, 4, 20);
        headless::MouseMove(more.x, more.y);
        // The main popup's own WM_INITMENUPOPUP was handled before the script started, so a
        // handler installed now hears only about the sub-menu.
        Recorder::Get().On(m_owner, WM_INITMENUPOPUP, [&](HWND, WPARAM w, LPARAM l) {
            EXPECT_EQ(reinterpret_cast<HMENU>(w), m_sub);
            EXPECT_EQ(LOWORD(l), 4) << "the item's position in its menu";
            return 0;
        });
        // Posted after the move, this runs once the loop has dealt with the pointer and the
        // sub-menu is open. Looking for its window directly in the script would be too early.
        PostMessage(m_owner, kScript + 1, 0, 0);
        Recorder::Get().On(m_owner, kScript + 1, [&](HWND, WPARAM, LPARAM) {
            const HWND subWindow = ui::PopupWindowOf(m_sub);
            // The ASSERT macros return without a value, which a lambda returning an int does not
            // allow, so this has to be an EXPECT.
            EXPECT_NE(subWindow, nullptr);
            GetWindowRect(ui::PopupWindowOf(m_menu), &parentRect);
            GetWindowRect(subWindow, &subRect);
            ClickAt(ItemCenter(m_sub, 1, 20));
            return 0;
        });
    });
    EXPECT_EQ(result, 22);
    // The sub-menu may overlap its parent by up to 4 pixels, and no more.
    EXPECT_GE(subRect.left, parentRect.right - 4);
    EXPECT_EQ(ui::PopupWindowOf(m_sub), nullptr);
}

// Every case has to end the menu with 0 and leave no popup behind, whatever the cause: a click
// elsewhere, a lost activation or capture, a message or a call.
TEST_F(PopupMenuTest, ClicksOutsideActivationLossAndCancelModeDismiss) {
    struct Case {
        const char* name;
        std::function<void(HWND other)> step;
    };
    const HWND other = CreateWindowEx(0, kClassName, L"other", WS_POPUP | WS_VISIBLE, 600, 0, 50, 50, nullptr,
                                      nullptr, nullptr, nullptr);
    // The other window was shown last and so took the activation; the owner gets it back before
    // any menu is tracked.
    SetActiveWindow(m_owner);
    const Case cases[] = {
        {"a click outside",
         [](HWND) {
             ClickAt(POINT{10, 10});
         }},
        {"a right click outside",
         [](HWND) {
             headless::MouseMove(700, 700);
             headless::Click(headless::Button::Right);
         }},
        {"another window activated", [](HWND o) { SetActiveWindow(o); }},
        {"WM_CANCELMODE", [this](HWND) { SendMessage(ui::PopupWindowOf(m_menu), WM_CANCELMODE, 0, 0); }},
        {"EndMenu", [](HWND) { EndMenu(); }},
        {"the capture taken", [](HWND o) { SetCapture(o); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Repeated for every case, because the one that activates the other window leaves it
        // active.
        SetActiveWindow(m_owner);
        const BOOL result = Track(TPM_RETURNCMD, [&] {
            // 12 pixels down is the 2-pixel border plus half of a 20-pixel item, so Alpha is
            // highlighted. The result of 0 then shows that dismissing does not choose the
            // highlighted item.
            headless::MouseMove(kMenuX + 10, kMenuY + 12);  // highlight the first item first
            c.step(other);
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(ui::PopupWindowOf(m_menu), nullptr);
        // The last case leaves the capture with the other window, so the menu's end does not clear
        // it.
        ReleaseCapture();
        Pump();
    }
}

TEST_F(PopupMenuTest, AlignmentFlagsPlaceTheMenuAndItStaysOnTheScreen) {
    struct Case {
        const char* name;
        UINT flags;
        int x;
        int y;
        bool rightAt;   // the menu's right edge is at x (else its left edge)
        bool bottomAt;  // its bottom edge is at y (else its top edge)
    };
    // The last two cases open 5 pixels from an edge of a 1920 by 1080 screen. The menu does not
    // fit there, so it flips to the other side of the point: at x = 1915 its right edge, not its
    // left, ends up at 1915.
    const Case cases[] = {
        {"left and top", TPM_LEFTALIGN | TPM_TOPALIGN, 300, 200, false, false},
        {"right aligned", TPM_RIGHTALIGN, 300, 200, true, false},
        {"bottom aligned", TPM_BOTTOMALIGN, 300, 200, false, true},
        {"past the right edge flips left", 0, 1920 - 5, 200, true, false},
        {"past the bottom flips up", 0, 300, 1080 - 5, false, true},
    };
    headless::ResetInput();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT r{};
        // This repeats what Track does because Track always opens at the fixed point, while each
        // case here needs its own. The rectangle is read inside the loop, since the popup is gone
        // once TrackPopupMenu returns.
        Recorder::Get().On(m_owner, kScript, [&](HWND, WPARAM, LPARAM) {
            GetWindowRect(ui::PopupWindowOf(m_menu), &r);
            headless::PressKey(VK_ESCAPE);
            return 0;
        });
        PostMessage(m_owner, kScript, 0, 0);
        TrackPopupMenu(m_menu, c.flags | TPM_RETURNCMD, c.x, c.y, 0, m_owner, nullptr);
        EXPECT_EQ(c.rightAt ? r.right : r.left, c.x);
        EXPECT_EQ(c.bottomAt ? r.bottom : r.top, c.y);
    }
}

// The owner reports a width of 90 and heights of 20, 10 and 20. With 2 pixels of border on each
// side, the popup must come out 94 wide and 54 high.
TEST_F(PopupMenuTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwner) {
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_OWNERDRAW, 31, reinterpret_cast<LPCWSTR>(0xA1));
    AppendMenu(menu, MF_OWNERDRAW | MF_GRAYED, 32, reinterpret_cast<LPCWSTR>(0xA2));
    AppendMenu(menu, MF_OWNERDRAW | MF_CHECKED, 33, reinterpret_cast<LPCWSTR>(0xA3));
    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
    HMENU measuredMenu = nullptr;
    Recorder::Get().On(m_owner, WM_MEASUREITEM, [&](HWND, WPARAM, LPARAM l) {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
        // Asked from inside the handler, because the answer concerns the measuring in progress.
        measuredMenu = ui::MenuBeingMeasured();
        mis->itemWidth = 90;
        mis->itemHeight = mis->itemID == 32 ? 10 : 20;
        // A copy is kept because the structure behind lParam belongs to the sender and is only
        // good during the message. The same goes for the draw records below.
        measured.push_back(*mis);
        return TRUE;
    });
    Recorder::Get().On(m_owner, WM_DRAWITEM, [&](HWND, WPARAM, LPARAM l) {
        drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(l));
        return TRUE;
    });
    RECT popup{};
    const BOOL result = Track(
        TPM_RETURNCMD,
        [&] {
            GetWindowRect(ui::PopupWindowOf(menu), &popup);
            UpdateWindow(ui::PopupWindowOf(menu));  // paint waits behind posted messages: paint now
            // Hover the third item (below 20 + 10 pixels of items), then leave with Escape.
            headless::MouseMove(popup.left + 10, popup.top + 2 + 30 + 5);
            PostMessage(m_owner, kScript + 1, 0, 0);
            Recorder::Get().On(m_owner, kScript + 1, [&](HWND, WPARAM, LPARAM) {
                // The move only changes the highlight; painting would come later, so it is forced
                // here before Escape closes the popup. Without it the selected state might never
                // be drawn.
                UpdateWindow(ui::PopupWindowOf(menu));
                headless::PressKey(VK_ESCAPE);
                return 0;
            });
        },
        menu);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(measured.size(), 3u);
    EXPECT_EQ(measuredMenu, menu);
    for (const MEASUREITEMSTRUCT& m : measured) EXPECT_EQ(m.CtlType, ODT_MENU);
    EXPECT_EQ(measured[0].itemData, 0xA1u);
    EXPECT_EQ(popup.right - popup.left, 90 + 4) << "the widest item and the border";
    EXPECT_EQ(popup.bottom - popup.top, 50 + 4);

    // Repainting adds further records, so only a minimum is asked for. The first three come from
    // the first full paint, in menu order.
    ASSERT_GE(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].CtlType, ODT_MENU);
    EXPECT_EQ(drawn[0].hwndItem, reinterpret_cast<HWND>(menu)) << "the menu's handle identifies it";
    EXPECT_EQ(drawn[0].itemData, 0xA1u);
    EXPECT_EQ(drawn[0].rcItem.bottom - drawn[0].rcItem.top, 20);
    EXPECT_EQ(drawn[1].itemState & ODS_GRAYED, ODS_GRAYED);
    EXPECT_EQ(drawn[2].itemState & ODS_CHECKED, ODS_CHECKED);
    EXPECT_EQ(drawn[2].rcItem.top, drawn[1].rcItem.bottom);
    // The hovered item is drawn again, selected.
    bool selectedDrawn = false;
    // The redraw for the hover can sit anywhere among the records, so all of them are searched for
    // item 33 in the selected state.
    for (const DRAWITEMSTRUCT& d : drawn) selectedDrawn |= d.itemID == 33 && (d.itemState & ODS_SELECTED);
    EXPECT_TRUE(selectedDrawn);
    DestroyMenu(menu);
}

TEST_F(PopupMenuTest, TheDefaultLookHighlightsTheSelectedItemAndGraysTheDisabledOne) {
    COLORREF selected = 0;
    COLORREF plain = 0;
    COLORREF grayedBackground = 0;
    // The colours are sampled inside the loop, while the popup still exists, and compared after it
    // has closed.
    Track(TPM_RETURNCMD, [&] {
        headless::PressKey(VK_DOWN);
        // The paint and the sampling wait for a later message, so that the loop has first handled
        // the Down key and moved the highlight to Alpha.
        PostMessage(m_owner, kScript + 1, 0, 0);
        Recorder::Get().On(m_owner, kScript + 1, [&](HWND, WPARAM, LPARAM) {
            HWND popup = ui::PopupWindowOf(m_menu);
            UpdateWindow(popup);
            HDC dc = GetDC(popup);
            const POINT first = ItemCenter(m_menu, 0, 20);
            const POINT grayed = ItemCenter(m_menu, 2, 20);
            const POINT gamma = ItemCenter(m_menu, 3, 20);
            RECT r{};
            GetWindowRect(popup, &r);
            // Subtracting the popup's corner turns the screen point into one relative to the
            // popup. ItemCenter is 20 pixels in, so the extra 60 samples 80 pixels from the left
            // edge; the point must hit background, as a pixel of the item's text would have
            // another colour.
            selected = GetPixel(dc, first.x - r.left + 60, first.y - r.top);
            grayedBackground = GetPixel(dc, grayed.x - r.left + 60, grayed.y - r.top);
            plain = GetPixel(dc, gamma.x - r.left + 60, gamma.y - r.top);
            ReleaseDC(popup, dc);
            headless::PressKey(VK_ESCAPE);
            return 0;
        });
    });
    EXPECT_EQ(selected, GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(plain, GetSysColor(COLOR_MENU));
    EXPECT_EQ(grayedBackground, GetSysColor(COLOR_MENU));
}

TEST_F(PopupMenuTest, TheMenuEndsWhenItsOwnerIsDestroyed) {
    // The default handling of WM_CLOSE destroys the window, so the owner disappears while its menu
    // is being tracked. The loop has to notice this by itself, as no key or click follows.
    const BOOL result = Track(TPM_RETURNCMD, [&] { PostMessage(m_owner, WM_CLOSE, 0, 0); });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(IsWindow(m_owner));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(PopupMenuTest, RefusesABadMenuOrOwnerAndASecondMenuAtOnce) {
    EXPECT_FALSE(TrackPopupMenu(reinterpret_cast<HMENU>(0x7777), TPM_RETURNCMD, 0, 0, 0, m_owner, nullptr));
    EXPECT_FALSE(TrackPopupMenu(m_menu, TPM_RETURNCMD, 0, 0, 0, reinterpret_cast<HWND>(0x7777), nullptr));
    // Starting from TRUE means the final check passes only if the inner call really ran and was
    // refused.
    BOOL nested = TRUE;
    Track(TPM_RETURNCMD, [&] {
        nested = TrackPopupMenu(m_sub, TPM_RETURNCMD, 0, 0, 0, m_owner, nullptr);
        // The refused call must leave the outer menu running, and this Escape is what ends it.
        headless::PressKey(VK_ESCAPE);
    });
    EXPECT_FALSE(nested);
}

// The first half parses a nested menu, builds it and checks it through the ordinary menu calls.
// The second feeds in texts with one mistake each and checks the line reported.
TEST(MenuResources, ParsesMenusAndReportsMistakes) {
    const char* text =
        "# comment\n"
        "MENU 389\n"
        "  POPUP \"Options\"\n"
        "    ITEM 32802 \"Browse \\\"lyrics\\\"\\tCtrl+B\" GRAYED\n"
        "    SEPARATOR\n"
        "    POPUP \"More\" DISABLED\n"
        "      ITEM 7 \"\xE5\x8D\x95\xE8\xA1\x8C\" CHECKED DEFAULT\n"
        "    END\n"
        "  END\n"
        "END\n";
    std::vector<ui::MenuResourceProblem> problems;
    auto menus = ui::ParseMenuResources(text, &problems);
    EXPECT_TRUE(problems.empty());
    // Checked before menus[389] is used, because indexing a missing key would quietly add an empty
    // entry instead of failing.
    ASSERT_EQ(menus.count(389u), 1u);
    HMENU bar = ui::BuildMenu(menus[389]);
    ASSERT_NE(bar, nullptr);
    HMENU options = GetSubMenu(bar, 0);
    ASSERT_EQ(GetMenuItemCount(options), 3);
    EXPECT_EQ(StringOf(options, 32802, MF_BYCOMMAND), L"Browse \"lyrics\"\tCtrl+B");
    EXPECT_EQ(GetMenuState(options, 32802, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_EQ(GetMenuState(options, 1, MF_BYPOSITION), MF_SEPARATOR);
    // The high byte holds the sub-menu's item count, 1 here, so the mask keeps just the flags.
    EXPECT_EQ(GetMenuState(options, 2, MF_BYPOSITION) & 0xFF, MF_POPUP | MF_DISABLED);
    // The escaped bytes in the source are UTF-8: six of them become these two wide characters.
    EXPECT_EQ(StringOf(options, 7, MF_BYCOMMAND), L"\u5355\u884C");
    EXPECT_EQ(GetMenuState(options, 7, MF_BYCOMMAND), MF_CHECKED | MF_DEFAULT);
    DestroyMenu(bar);

    struct Bad {
        const char* name;
        const char* text;
        // Lines count from 1. A missing END belongs to no single line and is reported as 0.
        int line;
    };
    const Bad bad[] = {
        {"unknown flag", "MENU 1\nITEM 2 \"x\" BOLD\nEND\n", 2},
        {"id not a number", "MENU 1\nITEM two \"x\"\nEND\n", 2},
        {"id too large", "MENU 1\nITEM 70000 \"x\"\nEND\n", 2},
        {"unterminated text", "MENU 1\nITEM 2 \"x\nEND\n", 2},
        {"item outside a menu", "ITEM 2 \"x\"\n", 1},
        {"menu without end", "MENU 1\nITEM 2 \"x\"\n", 0},
        {"repeated id", "MENU 1\nEND\nMENU 1\nEND\n", 4},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        std::vector<ui::MenuResourceProblem> found;
        auto parsed = ui::ParseMenuResources(b.text, &found);
        // Exactly one problem is expected, so a mistake must not set off follow-up reports from
        // the lines after it.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].line, b.line);
        // The repeated id is exempt because its first MENU 1 is well formed, so an entry under
        // that id does not mean a broken menu got through.
        if (std::string(b.name) != "repeated id") {
            EXPECT_EQ(parsed.count(1u), 0u) << "the broken menu is left out";
        }
    }
    // The menus built into the program must parse without a problem too, and an id that none of
    // them has loads as null.
    EXPECT_TRUE(ui::CompiledMenuResourceProblems().empty());
    EXPECT_EQ(LoadMenu(nullptr, 65000u), nullptr);
}

}  // namespace
