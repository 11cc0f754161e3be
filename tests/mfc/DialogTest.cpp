// Dialogs: template 153's client size and control rectangles follow the dialog-unit rule on its own font,
// modal dialogs nest (owners disabled while they run and enabled afterwards, results passed out), Enter,
// Escape, closing and buttons end a dialog with the right code, the focus rule of WM_INITDIALOG, check
// boxes through messages, a dialog class under another name, and creation failures.
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/DialogWindow.h"
#include "platform/sys/Clock.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowState.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;

namespace {

constexpr UINT kMessageBoxTemplate = 153;
// Dialogs post this to themselves during initialisation; it is handled once the modal loop runs,
// and so marks the point where a dialog is fully up.
constexpr UINT kPress = WM_USER + 40;

// Test templates: a small dialog with an edit, two buttons and a check box, and variants.
constexpr char kTestTemplates[] = R"(
9001 DIALOGEX 0, 0, 120, 60
STYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Test"
FONT 9, "宋体"
BEGIN
    LTEXT           "Name", -1, 4, 4, 30, 8
    EDITTEXT        100, 36, 4, 80, 12, ES_AUTOHSCROLL
    CONTROL         "Again", 101, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 4, 22, 60, 10
    DEFPUSHBUTTON   "OK", IDOK, 4, 40, 50, 14
    PUSHBUTTON      "Cancel", IDCANCEL, 66, 40, 50, 14
END

9002 DIALOGEX 0, 0, 80, 40
STYLE DS_SETFONT | WS_POPUP | WS_CAPTION
CLASS "ZAQOVI"
CAPTION "Own class"
FONT 9, "宋体"
BEGIN
    PUSHBUTTON      "Cancel", IDCANCEL, 4, 20, 50, 14
END

9003 DIALOGEX 0, 0, 80, 40
STYLE DS_SETFONT | WS_POPUP
FONT 9, "宋体"
BEGIN
    CONTROL         "", 200, "NoSuchControlClass", WS_TABSTOP, 4, 4, 50, 14
END

9005 DIALOGEX 0, 0, 100, 50
STYLE DS_CENTER | WS_POPUP
BEGIN
    LTEXT           "x", 300, 8, 8, 20, 10
END

9004 DIALOGEX 0, 0, 80, 40
STYLE DS_SETFONT | DS_NOFAILCREATE | WS_POPUP
FONT 9, "宋体"
BEGIN
    CONTROL         "", 200, "NoSuchControlClass", WS_TABSTOP, 4, 4, 50, 14
    PUSHBUTTON      "OK", IDOK, 4, 20, 50, 14
END
)";

// Time moves only when a test advances it, so timers fall due at known points. TearDown clears the
// simulated keys first and returns to the real clock last, after the base class is done. The
// templates are registered again for each test and not removed, so registering ids that already
// exist has to succeed when tests share a process.
class DialogTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        sys::Clock::SetDriven(1700000000000);
        std::string error;
        ASSERT_TRUE(RegisterDialogTemplates(kTestTemplates, "test", &error)) << error;
    }
    void TearDown() override {
        ui::headless::ResetInput();
        UiTest::TearDown();
        sys::Clock::SetReal();
    }
};

// Runs a step from inside the dialog's own modal loop.
class CScriptedDialog : public CDialog {
public:
    using CDialog::CDialog;
    // onInit runs while WM_INITDIALOG is handled and onPress when kPress arrives. A test usually
    // posts kPress from onInit so that its real step runs inside the loop; a callback left unset
    // is skipped.
    std::function<void(CScriptedDialog&)> onInit;
    std::function<void(CScriptedDialog&)> onPress;
    // Returned from OnInitDialog: TRUE lets the dialog place the focus, FALSE says the step has
    // already done it.
    BOOL initResult = TRUE;
    std::vector<int> commands;

protected:
    // Links to CDialog's table, so the messages not listed here keep their standard handling. The
    // range covers the four buttons of template 153.
    static const CMessageTable& MessageTable() {
        static const CMessageTable table = CMessageTable::Builder<CScriptedDialog>(&CDialog::MessageTable())
                                               .Message(kPress, &CScriptedDialog::OnPress)
                                               .CommandRange(1063, 1066, &CScriptedDialog::OnButton)
                                               .Build();
        return table;
    }
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }

    BOOL OnInitDialog() override {
        // The base class comes first, so onInit finds a dialog that is set up; a step may even end
        // the dialog here.
        CDialog::OnInitDialog();
        if (onInit) onInit(*this);
        return initResult;
    }
    LRESULT OnPress(WPARAM, LPARAM) {
        if (onPress) onPress(*this);
        return 0;
    }
    void OnButton(UINT id) {
        commands.push_back(static_cast<int>(id));
        // Button 1064 is translated to IDYES; the others return their own id, so 1063 gives 1063.
        EndDialog(id == 1064 ? IDYES : static_cast<int>(id));
    }
};

// Pixels for 4 horizontal and 8 vertical dialog units: a length of n units is n * x / 4 across and
// n * y / 8 down.
struct BaseUnits {
    int x;
    int y;
};

// The base units of "宋体" at 9 points, measured here as the rule says.
BaseUnits MeasureBaseUnits() {
    const HDC dc = CreateCompatibleDC(nullptr);
    LOGFONTW lf{};
    // Nine points at 96 dots per inch are 9 * 96 / 72 = 12 pixels. The minus sign asks for that
    // character height rather than a cell height.
    lf.lfHeight = -MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72);
    const std::wstring face = L"宋体";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    const HFONT font = CreateFontIndirectW(&lf);
    const HGDIOBJ old = SelectObject(dc, font);
    // The letters' width divided by 26 is twice the average, and adding 1 before halving rounds
    // it: 338 pixels give 13, then 14 / 2 = 7, for an average of 6.5.
    SIZE letters{};
    EXPECT_TRUE(
        GetTextExtentPoint32(dc, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters));
    TEXTMETRICW metrics{};
    EXPECT_TRUE(GetTextMetrics(dc, &metrics));
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    // The average of the 52 letters, rounded.
    return BaseUnits{static_cast<int>((letters.cx / 26 + 1) / 2), static_cast<int>(metrics.tmHeight)};
}

RECT ChildRect(HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    // A RECT is laid out as two points, so one call moves both corners from screen to client
    // coordinates of the dialog.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(&r), 2);
    return r;
}

TEST_F(DialogTest, MessageBoxTemplateFollowsTheDialogUnitRule) {
    std::string error;
    ASSERT_TRUE(LoadProgramDialogTemplates(&error)) << error;
    const BaseUnits units = MeasureBaseUnits();
    // A 12-pixel CJK face: plausible units, so a broken measurement cannot pass as a rule.
    EXPECT_GE(units.x, 4);
    EXPECT_LE(units.x, 9);
    EXPECT_GE(units.y, 11);
    EXPECT_LE(units.y, 16);

    CDialog dialog(kMessageBoxTemplate);
    ASSERT_TRUE(dialog.Create(kMessageBoxTemplate));
    RECT client{};
    dialog.GetClientRect(&client);
    // With units of 6 by 12 the client would be 186 * 6 / 4 = 279 wide and 95 * 12 / 8 = 142.5,
    // rounded to 143, high. The template gives the client area, so caption and frame are not part
    // of it.
    EXPECT_EQ(client.right, MulDiv(186, units.x, 4));
    EXPECT_EQ(client.bottom, MulDiv(95, units.y, 8));
    EXPECT_EQ(static_cast<DWORD>(dialog.GetStyle()) & ~WS_VISIBLE, 0x80C800C0u);
    CString caption;
    dialog.GetWindowText(caption);
    EXPECT_EQ(caption, CString(L"Dialog"));

    struct Control {
        int id;
        const wchar_t* text;
        int x, y, cx, cy;  // dialog units, as in res/Dialogs.rc
    };
    const Control controls[] = {
        {1063, L"确定", 7, 74, 50, 14},           {1064, L"是", 68, 74, 50, 14},
        {1065, L"否", 129, 74, 50, 14},           {1066, L"取消", 129, 56, 50, 14},
        {1213, L"下次不用再提醒", 7, 58, 72, 10},
    };
    const HFONT dialogFont = reinterpret_cast<HFONT>(dialog.SendMessage(WM_GETFONT));
    ASSERT_NE(dialogFont, nullptr);
    for (const Control& c : controls) {
        const HWND item = GetDlgItem(dialog, c.id);
        ASSERT_NE(item, nullptr) << c.id;
        const RECT r = ChildRect(dialog, c.id);
        EXPECT_EQ(r.left, MulDiv(c.x, units.x, 4)) << c.id;
        EXPECT_EQ(r.top, MulDiv(c.y, units.y, 8)) << c.id;
        // The far edge is converted from the sum, not from the rounded position plus the rounded
        // size. With x units of 5, 57 * 5 / 4 gives 71, while 9 + 63 would give 72.
        EXPECT_EQ(r.right, MulDiv(c.x + c.cx, units.x, 4)) << c.id;
        EXPECT_EQ(r.bottom, MulDiv(c.y + c.cy, units.y, 8)) << c.id;
        CString text;
        dialog.GetDlgItemText(c.id, text);
        EXPECT_EQ(text, CString(c.text)) << c.id;
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(item, WM_GETFONT, 0, 0)), dialogFont) << c.id;
    }
    wchar_t className[32];
    GetClassName(GetDlgItem(dialog, 1213), className, 32);
    EXPECT_STREQ(className, L"Button");
    // Four by eight dialog units are exactly one base unit each way, so mapping them gives the
    // units back.
    RECT mapped{0, 0, 4, 8};
    dialog.MapDialogRect(&mapped);
    EXPECT_EQ(mapped.right, units.x);
    EXPECT_EQ(mapped.bottom, units.y);
    dialog.DestroyWindow();
}

TEST_F(DialogTest, WithoutATemplateFontTheSystemFontSetsTheUnitsAndDsCenterCentres) {
    const LONG units = GetDialogBaseUnits();
    const int bx = LOWORD(units);
    const int by = HIWORD(units);
    ASSERT_GT(bx, 0);
    ASSERT_GT(by, 0);
    CDialog dialog(9005);
    ASSERT_TRUE(dialog.Create(9005));
    CRect window;
    dialog.GetWindowRect(&window);
    // The template has neither caption nor border, so the window's size equals its client size and
    // can be compared directly.
    EXPECT_EQ(window.Width(), MulDiv(100, bx, 4));
    EXPECT_EQ(window.Height(), MulDiv(50, by, 8));
    // Centred on the screen, as it has no owner.
    EXPECT_EQ(window.left, (GetSystemMetrics(SM_CXSCREEN) - window.Width()) / 2);
    EXPECT_EQ(window.top, (GetSystemMetrics(SM_CYSCREEN) - window.Height()) / 2);
    const RECT label = ChildRect(dialog, 300);
    EXPECT_EQ(label.left, MulDiv(8, bx, 4));
    EXPECT_EQ(label.bottom, MulDiv(18, by, 8));
    EXPECT_EQ(dialog.SendMessage(WM_GETFONT), 0);  // no font of its own
    dialog.DestroyWindow();
}

// Centred over its owner, but kept whole on the work area when the owner stands at the screen's edge.
TEST_F(DialogTest, DsCenterCentresOverTheOwnerAndKeepsTheDialogOnTheScreen) {
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    // Each owner is 300 by 200. The first has room around it; the two at the right push a centred
    // dialog past the edge, and the last has its centre exactly on the work area's top left
    // corner.
    const struct {
        const char* name;
        int ownerX, ownerY;
    } cases[] = {{"owner inside", 200, 150},
                 {"owner at the right edge", work.right - 60, 150},
                 {"owner at the bottom right", work.right - 60, work.bottom - 30},
                 {"owner at the top left", work.left - 150, work.top - 100}};
    for (const auto& c : cases) {
        CWnd owner;
        ASSERT_TRUE(owner.CreateEx(0, kClassName, L"owner", WS_POPUP | WS_VISIBLE, c.ownerX, c.ownerY, 300,
                                   200, nullptr, nullptr));
        CDialog dialog(9005);
        ASSERT_TRUE(dialog.Create(9005, &owner)) << c.name;
        CRect window;
        dialog.GetWindowRect(&window);
        EXPECT_GE(window.left, work.left) << c.name;
        EXPECT_GE(window.top, work.top) << c.name;
        EXPECT_LE(window.right, work.right) << c.name;
        EXPECT_LE(window.bottom, work.bottom) << c.name;
        // Only the first case can be centred exactly: 200 + 150 = 350 and 150 + 100 = 250, give or
        // take a pixel for odd sizes. The others are moved to fit.
        if (c.ownerX == 200) {
            EXPECT_NEAR(window.CenterPoint().x, 350, 1) << c.name;
            EXPECT_NEAR(window.CenterPoint().y, 250, 1) << c.name;
        }
        dialog.DestroyWindow();
        owner.DestroyWindow();
    }
}

TEST_F(DialogTest, ModalDialogsNestAndGiveTheirOwnersBack) {
    CWnd main;
    ASSERT_TRUE(
        main.CreateEx(0, kClassName, L"main", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    CScriptedDialog outer(9001, &main);
    INT_PTR innerResult = 0;
    bool mainDisabledInside = false;
    bool outerDisabledInside = false;
    bool outerEnabledAfterInner = false;

    class CInner : public CScriptedDialog {
    public:
        using CScriptedDialog::CScriptedDialog;

    protected:
        void OnTimer(UINT_PTR id) override {
            KillTimer(id);
            EndDialog(42);
        }
    };
    // The outer dialog runs the inner one from a message of its own loop; the inner ends from a timer.
    outer.onPress = [&](CScriptedDialog& self) {
        CInner inner(9001, &self);
        inner.onInit = [&](CScriptedDialog& in) {
            // Read during the inner initialisation, so both owners have to be disabled before
            // WM_INITDIALOG is sent. main is disabled by the outer dialog and stays so.
            mainDisabledInside = !main.IsWindowEnabled();
            outerDisabledInside = !self.IsWindowEnabled();
            in.SetTimer(5, 50);
            // Makes the 50 ms timer due at once; its message is then handled in the inner loop,
            // which ends with 42.
            sys::Clock::Advance(50);
        };
        // Blocks inside the outer dialog's message handler until the inner loop ends; the outer
        // window must be enabled again by the time it returns.
        innerResult = inner.DoModal();
        outerEnabledAfterInner = self.IsWindowEnabled() != FALSE;
        self.EndDialog(7);
    };
    // Posted and not sent, as sending would start the inner dialog before the outer loop runs.
    outer.onInit = [](CScriptedDialog& self) { self.PostMessage(kPress); };

    EXPECT_EQ(outer.DoModal(), 7);
    EXPECT_EQ(innerResult, 42);
    EXPECT_TRUE(mainDisabledInside);
    EXPECT_TRUE(outerDisabledInside);
    EXPECT_TRUE(outerEnabledAfterInner);
    EXPECT_TRUE(main.IsWindowEnabled());
    EXPECT_EQ(outer.m_hWnd, nullptr);
}

TEST_F(DialogTest, KeysCloseAndButtonsEndTheDialogWithTheirCodes) {
    struct Case {
        const char* name;
        std::function<void(CScriptedDialog&)> act;
        INT_PTR result;
    };
    // Each act runs when kPress arrives, with the focus already placed on the edit, the first tab
    // stop. So Enter in the first case reaches the default button OK, while in the last the
    // focused Cancel button takes it over.
    const Case cases[] = {
        {"Enter presses the default button", [](CScriptedDialog&) { ui::headless::PressKey(VK_RETURN); },
         IDOK},
        {"Escape cancels", [](CScriptedDialog&) { ui::headless::PressKey(VK_ESCAPE); }, IDCANCEL},
        {"closing the window cancels", [](CScriptedDialog& d) { d.SendMessage(WM_CLOSE); }, IDCANCEL},
        {"the Cancel button",
         [](CScriptedDialog& d) { SendMessage(GetDlgItem(d, IDCANCEL), BM_CLICK, 0, 0); }, IDCANCEL},
        {"Enter on a focused push button presses it",
         [](CScriptedDialog& d) {
             SetFocus(GetDlgItem(d, IDCANCEL));
             ui::headless::PressKey(VK_RETURN);
         },
         IDCANCEL},
    };
    for (const Case& c : cases) {
        CScriptedDialog dialog(9001);
        dialog.onInit = [](CScriptedDialog& self) { self.PostMessage(kPress); };
        dialog.onPress = c.act;
        EXPECT_EQ(dialog.DoModal(), c.result) << c.name;
        ui::headless::ResetInput();
    }
}

TEST_F(DialogTest, TableButtonsOfTheMessageBoxTemplate) {
    CScriptedDialog dialog(kMessageBoxTemplate);
    dialog.onInit = [](CScriptedDialog& self) { self.PostMessage(kPress); };
    // The click goes through the command range to OnButton, which notes 1064 and ends the dialog
    // with IDYES; the two checks cover both effects.
    dialog.onPress = [](CScriptedDialog& self) { SendMessage(GetDlgItem(self, 1064), BM_CLICK, 0, 0); };
    EXPECT_EQ(dialog.DoModal(), IDYES);
    EXPECT_EQ(dialog.commands, (std::vector<int>{1064}));
}

TEST_F(DialogTest, FocusGoesToTheFirstTabStopUnlessInitialisationChoseOne) {
    HWND focusAtPress = nullptr;
    HWND edit = nullptr;
    HWND cancel = nullptr;
    {
        CScriptedDialog dialog(9001);
        dialog.onInit = [&](CScriptedDialog& self) {
            // The edit is the first control with a tab stop, as the label before it has none.
            edit = GetDlgItem(self, 100);
            self.PostMessage(kPress);
        };
        dialog.onPress = [&](CScriptedDialog& self) {
            focusAtPress = GetFocus();
            self.EndDialog(IDOK);
        };
        dialog.DoModal();
        EXPECT_EQ(focusAtPress, edit);
    }
    {
        CScriptedDialog dialog(9001);
        // FALSE keeps the dialog from moving the focus, so it must still be on Cancel when kPress
        // arrives.
        dialog.initResult = FALSE;
        dialog.onInit = [&](CScriptedDialog& self) {
            cancel = GetDlgItem(self, IDCANCEL);
            SetFocus(cancel);
            self.PostMessage(kPress);
        };
        dialog.onPress = [&](CScriptedDialog& self) {
            focusAtPress = GetFocus();
            self.EndDialog(IDOK);
        };
        dialog.DoModal();
        EXPECT_EQ(focusAtPress, cancel);
    }
}

TEST_F(DialogTest, EndingDuringInitialisationReturnsAtOnce) {
    CWnd main;
    ASSERT_TRUE(
        main.CreateEx(0, kClassName, L"main", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    CScriptedDialog dialog(9001, &main);
    // Nothing is posted here, so a loop that started in spite of EndDialog would wait for ever.
    dialog.onInit = [&](CScriptedDialog& self) { self.EndDialog(IDNO); };
    EXPECT_EQ(dialog.DoModal(), IDNO);
    EXPECT_TRUE(main.IsWindowEnabled());
}

TEST_F(DialogTest, CheckBoxesThroughMessages) {
    CDialog dialog(9001);
    ASSERT_TRUE(dialog.Create(9001));
    EXPECT_EQ(dialog.IsDlgButtonChecked(101), BST_UNCHECKED);
    dialog.CheckDlgButton(101, BST_CHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(101), BST_CHECKED);
    EXPECT_EQ(::IsDlgButtonChecked(dialog, 101), BST_CHECKED);
    SendMessage(GetDlgItem(dialog, 101), BM_CLICK, 0, 0);  // an automatic check box toggles
    EXPECT_EQ(dialog.IsDlgButtonChecked(101), BST_UNCHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(4242), 0u);  // no such control
    dialog.SetDlgItemText(100, L"名字");
    CString text;
    dialog.GetDlgItemText(100, text);
    EXPECT_EQ(text, CString(L"名字"));
    dialog.DestroyWindow();
}

TEST_F(DialogTest, DialogClassUnderTheProductName) {
    ASSERT_TRUE(RegisterDialogClassAs(L"ZAQOVI"));
    EXPECT_TRUE(RegisterDialogClassAs(L"ZAQOVI"));  // again: already there
    CScriptedDialog dialog(9002);
    wchar_t className[32] = {};
    dialog.onInit = [&](CScriptedDialog& self) {
        GetClassName(self, className, 32);
        self.PostMessage(kPress);
    };
    dialog.onPress = [](CScriptedDialog& self) { self.SendMessage(WM_CLOSE); };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_STREQ(className, L"ZAQOVI");
}

TEST_F(DialogTest, ControlsThatCannotBeMadeFailTheDialogUnlessAsked) {
    CWnd main;
    ASSERT_TRUE(
        main.CreateEx(0, kClassName, L"main", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    CScriptedDialog failing(9003, &main);
    // The unknown control class makes creation fail as a whole: no handle is left, the result is
    // -1, and the owner is enabled again.
    EXPECT_EQ(failing.DoModal(), -1);
    EXPECT_TRUE(main.IsWindowEnabled());
    EXPECT_EQ(failing.m_hWnd, nullptr);

    CScriptedDialog tolerant(9004, &main);
    // Template 9004 has DS_NOFAILCREATE, so the unknown control is left out and the OK button
    // after it is still made.
    tolerant.onInit = [](CScriptedDialog& self) {
        EXPECT_EQ(GetDlgItem(self, 200), nullptr);
        EXPECT_NE(GetDlgItem(self, IDOK), nullptr);
        self.EndDialog(IDOK);
    };
    EXPECT_EQ(tolerant.DoModal(), IDOK);

    // No template is found for id 4321, so there is no window at all, yet the owner has to be
    // usable afterwards.
    CScriptedDialog missing(4321, &main);
    EXPECT_EQ(missing.DoModal(), -1);
    EXPECT_TRUE(main.IsWindowEnabled());
}

TEST_F(DialogTest, DestroyingAModalDialogEndsItsLoop) {
    CScriptedDialog dialog(9001);
    dialog.onInit = [](CScriptedDialog& self) { self.PostMessage(kPress); };
    // Bypasses EndDialog, so there is no result to return and the loop must notice that its window
    // is gone. The object itself lives on the test's stack and outlasts the window.
    dialog.onPress = [](CScriptedDialog& self) { ::DestroyWindow(self.m_hWnd); };
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

}  // namespace
