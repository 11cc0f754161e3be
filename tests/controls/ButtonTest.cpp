// Buttons and statics driven with the mouse and keys: automatic radio groups, the check cycle of each button
// type, a press released outside, owner draw, and the notifications and colours of statics.
#include <cstdint>
#include <functional>
#include <map>

#include "platform/controls/Button.h"
#include "platform/controls/Static.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ScopedGdi.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/controls/ControlTestSupport.h"

using namespace controltest;

namespace {

using ButtonTest = ControlTest;

// WS_GROUP marks where a group starts: B and C belong to A's because they are created after it
// without the style, and D's own WS_GROUP ends that group.
TEST_F(ButtonTest, AutomaticRadioGroupsMoveTheCheckWithinTheirGroupOnly) {
    HWND a = Make(WC_BUTTON, L"A", BS_AUTORADIOBUTTON | WS_GROUP, 10, 10, 100, 20, 1);
    HWND b = Make(WC_BUTTON, L"B", BS_AUTORADIOBUTTON, 10, 30, 100, 20, 2);
    HWND c = Make(WC_BUTTON, L"C", BS_AUTORADIOBUTTON, 10, 50, 100, 20, 3);
    HWND other = Make(WC_BUTTON, L"D", BS_AUTORADIOBUTTON | WS_GROUP, 10, 70, 100, 20, 4);
    // Both groups start with a checked button, so the click on B has one check to take away and
    // one to leave alone.
    SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);

    ClickAt(b, 5, 10);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
    EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED)) << "another group";
    EXPECT_EQ(CommandCodes(2), std::vector<WORD>{BN_CLICKED});

    ClickAt(c, 5, 10);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
    EXPECT_EQ(IsDlgButtonChecked(Parent(), 3), BST_CHECKED);
    EXPECT_TRUE(GetWindowLong(c, GWL_STYLE) & WS_TABSTOP) << "the checked radio is the group's tab stop";
    EXPECT_FALSE(GetWindowLong(b, GWL_STYLE) & WS_TABSTOP);

    // Checks id 1 and clears the rest of the range 1 to 3, so C loses its check without a click.
    EXPECT_TRUE(CheckRadioButton(Parent(), 1, 3, 1));
    EXPECT_EQ(IsDlgButtonChecked(Parent(), 1), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(Parent(), 3), BST_UNCHECKED);
}

// A subclass that keeps the check itself (as a skinned radio does) answers BM_GETCHECK from its own state;
// the automatic radio must tell it of its own check as it tells the siblings, and before the parent hears.
struct OwnCheck {
    // One slot serves both radios, since they are of the same class and had the same procedure
    // before. Subclassing one window twice would store Proc here and make it call itself.
    static WNDPROC& Previous() {
        static WNDPROC previous = nullptr;
        return previous;
    }
    // Keyed by window; a window not seen before reads as 0, which is BST_UNCHECKED.
    static std::map<HWND, LRESULT>& Checks() {
        static std::map<HWND, LRESULT> checks;
        return checks;
    }
    // Neither check message reaches the button's own procedure, so BM_GETCHECK shows only what
    // somebody sent with BM_SETCHECK. A radio that changed its inner state without sending the
    // message would still read as unchecked.
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == BM_GETCHECK) return Checks()[hwnd];
        if (message == BM_SETCHECK) {
            Checks()[hwnd] = static_cast<LRESULT>(wParam);
            return 0;
        }
        return CallWindowProc(Previous(), hwnd, message, wParam, lParam);
    }
};

TEST_F(ButtonTest, AutomaticRadioTellsASubclassOfItsOwnCheckBeforeTheClick) {
    HWND a = Make(WC_BUTTON, L"A", BS_AUTORADIOBUTTON | WS_GROUP, 10, 10, 100, 20, 1);
    HWND b = Make(WC_BUTTON, L"B", BS_AUTORADIOBUTTON, 10, 30, 100, 20, 2);
    // The map is static and outlives a test, so an old entry could otherwise answer for a new
    // window with the same handle value.
    OwnCheck::Checks().clear();
    for (HWND h : {a, b})
        OwnCheck::Previous() = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OwnCheck::Proc)));
    // No check state has this value, so the last comparison also fails when the parent gets no
    // command from B at all.
    LRESULT checkWhenTold = -1;
    uitest::Recorder::Get().On(Parent(), WM_COMMAND, [&](HWND, WPARAM w, LPARAM) -> LRESULT {
        // Asks while B's notification is still being handled; asking after the click could not
        // show which came first.
        if (LOWORD(w) == 2) checkWhenTold = SendMessage(b, BM_GETCHECK, 0, 0);
        return 0;
    });
    SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);

    ClickAt(b, 5, 10);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
    EXPECT_EQ(checkWhenTold, static_cast<LRESULT>(BST_CHECKED))
        << "the parent heard before the check was set";
}

TEST_F(ButtonTest, EachTypeChangesItsCheckOnAClickAsItShould) {
    struct Case {
        const char* name;
        DWORD style;
        // One entry per click, so the length also sets how often the button is clicked: {1, 2, 0}
        // means three clicks, through checked and indeterminate back to unchecked.
        std::vector<LRESULT> checksAfterClicks;
        // Whether a click sends a command to the parent; a group box sends none.
        bool clicked;
    };
    const Case cases[] = {
        {"push", BS_PUSHBUTTON, {0, 0}, true},
        {"plain check box", BS_CHECKBOX, {0, 0}, true},
        {"automatic check box", BS_AUTOCHECKBOX, {1, 0}, true},
        {"automatic three-state", BS_AUTO3STATE, {1, 2, 0}, true},
        {"plain radio", BS_RADIOBUTTON, {0}, true},
        {"automatic radio stays checked", BS_AUTORADIOBUTTON | WS_GROUP, {1, 1}, true},
        {"group box", BS_GROUPBOX, {0}, false},
    };
    int id = 100;
    for (const Case& c : cases) {
        ClearNotes();
        HWND button = Make(WC_BUTTON, L"x", c.style, 200, 10, 120, 24, ++id);
        for (size_t i = 0; i < c.checksAfterClicks.size(); ++i) {
            ClickAt(button, 20, 12);
            EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), c.checksAfterClicks[i])
                << c.name << " click " << i;
        }
        // Counts one command per click: three for the automatic three-state, two for the push
        // button, none for the group box.
        EXPECT_EQ(CommandCodes(id).size(), c.clicked ? c.checksAfterClicks.size() : 0u) << c.name;
        DestroyWindow(button);
    }
}

TEST_F(ButtonTest, APressReleasedOutsideIsNoClickAndSpaceClicks) {
    HWND button = Make(WC_BUTTON, L"OK", BS_PUSHBUTTON, 10, 10, 80, 24, 7);
    MoveTo(button, 40, 12);
    ui::headless::MouseDown(ui::headless::Button::Left);
    uitest::Pump();
    // BM_GETSTATE answers several flags in one value, check and focus among them, so the pushed
    // bit is masked out rather than compared whole.
    EXPECT_TRUE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
    // Far outside the 80 by 24 button. The button still learns of the move because it holds the
    // mouse capture since the press.
    MoveTo(button, 200, 200);
    uitest::Pump();
    EXPECT_FALSE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED) << "dragged off, the button pops up";
    ui::headless::MouseUp(ui::headless::Button::Left);
    uitest::Pump();
    EXPECT_TRUE(CommandCodes(7).empty());
    // A capture kept after the release would go on sending the parent's mouse input to this
    // button.
    EXPECT_EQ(GetCapture(), nullptr);

    EXPECT_EQ(GetFocus(), button) << "a press takes the focus";
    // The key reaches the button through the focus the abandoned press left on it. No command had
    // come before, so the single BN_CLICKED below belongs to the space bar.
    Press(VK_SPACE);
    EXPECT_EQ(CommandCodes(7), std::vector<WORD>{BN_CLICKED});
}

TEST_F(ButtonTest, OwnerDrawButtonsAskTheParentToPaintWithTheirState) {
    std::vector<UINT> states;
    // Keeps the state of each paint in order, so that states.back() is how the button last asked
    // to be drawn.
    uitest::Recorder::Get().On(Parent(), WM_DRAWITEM, [&](HWND, WPARAM, LPARAM l) -> LRESULT {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(l);
        EXPECT_EQ(item->CtlType, ODT_BUTTON);
        EXPECT_EQ(item->CtlID, 9u);
        states.push_back(item->itemState);
        gdi::FillSolidRect(item->hDC, item->rcItem, RGB(255, 0, 255));
        return TRUE;
    });
    HWND button = Make(WC_BUTTON, L"", BS_OWNERDRAW, 10, 10, 50, 20, 9);
    // PixelAt pumps first, which brings the first WM_DRAWITEM; the magenta then proves that the
    // parent's drawing reached the button's surface.
    EXPECT_EQ(PixelAt(button, 25, 10), RGB(255, 0, 255));
    MoveTo(button, 5, 5);
    ui::headless::MouseDown(ui::headless::Button::Left);
    uitest::Pump();
    // Stops the test here when no paint came, as back() on an empty vector is undefined.
    ASSERT_FALSE(states.empty());
    EXPECT_TRUE(states.back() & ODS_SELECTED);
    EXPECT_TRUE(states.back() & ODS_FOCUS);
    ui::headless::MouseUp(ui::headless::Button::Left);
    uitest::Pump();
    // Holds only if the release caused another paint; otherwise the last recorded state would
    // still be the selected one.
    EXPECT_FALSE(states.back() & ODS_SELECTED);
}

TEST_F(ButtonTest, CheckBoxesShowTheirCheck) {
    HWND box = Make(WC_BUTTON, L"", BS_AUTOCHECKBOX, 10, 10, 40, 20, 5);
    // The tick crosses the box's middle column a little below its centre.
    auto darkPixels = [&] {
        int dark = 0;
        // Scans 13 by 13 pixels at the control's left edge, columns 0 to 12 and rows 4 to 16,
        // where the box is drawn.
        for (int y = 4; y < 17; ++y) {
            for (int x = 0; x < 13; ++x) {
                const COLORREF c = PixelAt(box, x, y);
                dark += (GetRValue(c) < 64 && GetGValue(c) < 64 && GetBValue(c) < 64) ? 1 : 0;
            }
        }
        return dark;
    };
    // The empty box may have dark pixels of its own, so its count is the base and the tick has to
    // add more than ten to it.
    const int unchecked = darkPixels();
    ClickAt(box, 6, 10);
    EXPECT_GT(darkPixels(), unchecked + 10);
}

// A focused check box frames its label, not the empty rest of the control.
TEST_F(ButtonTest, AFocusedCheckBoxFramesOnlyItsLabel) {
    HWND box = Make(WC_BUTTON, L"ab", BS_AUTOCHECKBOX, 10, 10, 200, 20, 6);
    // Read before the click, far to the right of the short label, to have the plain face colour
    // for comparison.
    const COLORREF face = PixelAt(box, 190, 10);
    ClickAt(box, 6, 10);
    ASSERT_EQ(GetFocus(), box);
    // Past the label the control keeps its face colour along its whole height.
    for (int x = 80; x < 200; x += 7)
        for (int y = 0; y < 20; ++y) ASSERT_EQ(PixelAt(box, x, y), face) << x << "," << y;
    // Around the label the dotted frame shows: some pixel just left of the text differs from the face.
    int marked = 0;
    // Looks down a single column over all 20 rows. A dotted line colours only some of its pixels,
    // hence a lower bound instead of an exact count.
    for (int y = 0; y < 20; ++y) marked += PixelAt(box, 16, y) != face ? 1 : 0;
    EXPECT_GT(marked, 2);
}

TEST_F(ButtonTest, StaticsNotifyOnlyWithTheNotifyStyleAndTakeTheParentsColours) {
    HWND quiet = Make(WC_STATIC, L"quiet", SS_LEFT, 10, 10, 100, 20, 11);
    HWND notifying = Make(WC_STATIC, L"link", SS_LEFT | SS_NOTIFY, 10, 40, 100, 20, 12);
    ClickAt(quiet, 5, 5);
    ClickAt(notifying, 5, 5);
    EXPECT_TRUE(CommandCodes(11).empty());
    EXPECT_EQ(CommandCodes(12), std::vector<WORD>{STN_CLICKED});

    gdi::ScopedObject<HBRUSH> green(CreateSolidBrush(RGB(0, 200, 0)));
    uitest::Recorder::Get().On(Parent(), WM_CTLCOLORSTATIC, [&](HWND, WPARAM, LPARAM l) -> LRESULT {
        // lParam names the control that asks, so one handler can give the first static a green
        // brush and answer 0 for the second, which then paints with its default face colour.
        return reinterpret_cast<HWND>(l) == quiet ? reinterpret_cast<LRESULT>(green.Get()) : 0;
    });
    // The colour is asked for during painting, so both statics need a new paint after the handler
    // is in place.
    InvalidateRect(quiet, nullptr, TRUE);
    InvalidateRect(notifying, nullptr, TRUE);
    // Near the bottom right corner, clear of the short text at the left, so that the pixel is
    // background.
    EXPECT_EQ(PixelAt(quiet, 95, 18), RGB(0, 200, 0));
    EXPECT_EQ(PixelAt(notifying, 95, 18), GetSysColor(COLOR_BTNFACE));
}

TEST_F(ButtonTest, BitmapButtonsShowTheirBitmapCentred) {
    // Opaque green: the byte 0xC0 is 192, the value the pixels are compared with below.
    std::vector<std::uint32_t> bits(10 * 6, 0xFF00C000u);
    HBITMAP bitmap = CreateBitmap(10, 6, 1, 32, bits.data());
    HWND button = Make(WC_BUTTON, L"text", BS_PUSHBUTTON | BS_BITMAP, 10, 10, 40, 20, 14);
    SendMessage(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    EXPECT_EQ(SendMessage(button, BM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LPARAM>(bitmap));
    EXPECT_EQ(PixelAt(button, 20, 10), RGB(0, 192, 0));
    // The bitmap covers columns 15 to 24 and, with (20 - 6) / 2 = 7, rows 7 to 12. Row 10 lies
    // inside it, and column 14 is the first one outside.
    EXPECT_EQ(PixelAt(button, 15, 10), RGB(0, 192, 0)) << "the bitmap's left edge at (40 - 10) / 2";
    EXPECT_NE(PixelAt(button, 14, 10), RGB(0, 192, 0));
    // The button goes first because it still refers to the bitmap, which the test made and deletes
    // itself.
    DestroyWindow(button);
    DeleteObject(bitmap);
}

TEST_F(ButtonTest, BitmapStaticsTakeTheBitmapsSize) {
    // Made without pixel data, since only the size matters here.
    HBITMAP bitmap = CreateBitmap(30, 12, 1, 32, nullptr);
    // Starts at 100 by 100, so the 30 by 12 read below can only come from setting the image.
    HWND picture = Make(WC_STATIC, L"", SS_BITMAP, 10, 10, 100, 100, 13);
    SendMessage(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    RECT rect;
    GetClientRect(picture, &rect);
    EXPECT_EQ(rect.right, 30);
    EXPECT_EQ(rect.bottom, 12);
    EXPECT_EQ(SendMessage(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bitmap));
    DestroyWindow(picture);
    DeleteObject(bitmap);
}

// A parent may destroy a control from inside the notification the control sends; the control's code that
// runs after the notification must not touch freed memory (the sanitizer build would catch it).
TEST_F(ButtonTest, ControlsSurviveAParentThatDestroysThemMidNotification) {
    struct Case {
        const char* name;
        const wchar_t* cls;
        DWORD style;
        // Does to the control whatever makes it send its notification.
        std::function<void(HWND)> act;
    };
    const std::vector<Case> cases = {
        {"auto check box clicked", WC_BUTTON, BS_AUTOCHECKBOX, [](HWND h) { ClickAt(h, 5, 5); }},
        {"button clicked by key", WC_BUTTON, BS_PUSHBUTTON,
         [](HWND h) {
             // Keys go to the focused window, so without this the space bar would not reach the
             // button.
             SetFocus(h);
             Press(VK_SPACE);
         }},
        {"static clicked", WC_STATIC, SS_NOTIFY, [](HWND h) { ClickAt(h, 5, 5); }},
    };
    for (const Case& c : cases) {
        HWND control = Make(c.cls, L"x", c.style, 10, 10, 80, 24, 120);
        uitest::Recorder::Get().On(Parent(), WM_COMMAND, [control](HWND, WPARAM, LPARAM) -> LRESULT {
            // The check keeps a second command from the same control from destroying it again.
            if (IsWindow(control)) DestroyWindow(control);
            return 0;
        });
        c.act(control);
        EXPECT_FALSE(IsWindow(control)) << c.name;
    }
}

}  // namespace
