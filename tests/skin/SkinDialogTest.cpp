// The skinned dialog base, its caption buttons and its frame skin: wrapping of the standard controls, the
// caption buttons minimising, maximising, restoring and closing, Enter and Escape never closing a dialog,
// anchored layouts after a resize, and the frame's hit tests and text messages.
#include <gtest/gtest.h>

#include "platform/mfc/DialogDefs.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/RemoteInternals.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowState.h"
#include "skin/ColorStatic.h"
#include "skin/SkinButton.h"
#include "skin/StaticLink.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/skin/SkinUiFixture.h"

using namespace skintest;

namespace {

class SkinDialogTest : public SkinUiTest {};

TEST_F(SkinDialogTest, ControlsAreWrappedAndCaptionButtonsPlaced) {
    CTestSkinDlg dlg(kFullDialog);
    ASSERT_TRUE(dlg.Create(kFullDialog));
    dlg.ShowWindow(SW_SHOWNORMAL);
    EXPECT_TRUE(dlg.GetFrameSkin().IsLoaded());
    EXPECT_TRUE(dlg.GetFrameSkin().IsHooked());
    ASSERT_NE(dlg.GetButtonStrip(), nullptr);
    EXPECT_TRUE(dlg.GetButtonStrip()->IsLoaded());

    struct Case {
        int id;
        bool wrapped;
        bool skinButton;
    };
    const Case cases[] = {{IDOK, true, true},      {kApplyId, true, true}, {kCheckId, true, false},
                          {kLabelId, true, false}, {kEditId, true, false}, {kIconId, false, false}};
    for (const Case& c : cases) {
        CWnd* wrapper = dlg.GetWrapper(::GetDlgItem(dlg.m_hWnd, c.id));
        EXPECT_EQ(wrapper != nullptr, c.wrapped) << c.id;
        EXPECT_EQ(dynamic_cast<CSkinButton*>(wrapper) != nullptr, c.skinButton) << c.id;
    }
    auto* ok = dynamic_cast<CSkinButton*>(dlg.GetWrapper(::GetDlgItem(dlg.m_hWnd, IDOK)));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetStateBitmap(), dlg.GetButtonStrip());

    // The caption buttons are anchored to the right edge (Align RT): close, maximise, minimise from the
    // right.
    CRect client;
    dlg.GetClientRect(&client);
    struct Place {
        int id;
        int fromRight;
    };
    for (const Place& p :
         {Place{ID_SKIN_CLOSE, 32}, Place{ID_SKIN_MAXRESTORE, 62}, Place{ID_SKIN_MINIMIZE, 92}}) {
        CRect rect;
        dlg.GetButtonRect(p.id, &rect);
        EXPECT_EQ(rect, CRect(client.Width() - p.fromRight, 4, client.Width() - p.fromRight + 28, 26))
            << p.id;
        ASSERT_NE(dlg.GetButton(p.id), nullptr) << p.id;
        EXPECT_TRUE(dlg.IsButtonVisible(p.id)) << p.id;
    }
    EXPECT_EQ(dlg.GetButtonStateCount(ID_SKIN_MAXRESTORE), 2);
    // An id nobody registered.
    EXPECT_EQ(dlg.GetButtonState(4242), -1);
    CRect none;
    dlg.GetButtonRect(4242, &none);
    EXPECT_TRUE(none.IsRectEmpty());
}

// A label and a check box without colours of their own sit on the dialog's surface: the space around their
// text shows the background picture's colour, not a band of a fixed shade. A colour set on a label still
// wins.
TEST_F(SkinDialogTest, LabelsAndCheckBoxesTakeTheDialogsSurfaceColour) {
    CTestSkinDlg dlg(kFullDialog);
    ASSERT_TRUE(dlg.Create(kFullDialog));
    dlg.ShowWindow(SW_SHOWNORMAL);
    const COLORREF surface = dlg.GetSurfaceColour();
    ASSERT_NE(surface, CLR_INVALID) << "the general skin has a background picture";
    ASSERT_NE(surface, COLORREF{0xF5F5F5}) << "the skin's surface must differ from the labels' default";
    dlg.UpdateWindow();
    uitest::Pump();
    for (int id : {kLabelId, kCheckId}) {
        HWND control = ::GetDlgItem(dlg.m_hWnd, id);
        CRect client;
        ::GetClientRect(control, &client);
        // The bottom-right corner lies beyond the short caption's text.
        EXPECT_EQ(ui::headless::WindowPixel(control, client.right - 1, client.bottom - 1), surface) << id;
    }
    auto* label = dynamic_cast<CColorStatic*>(dlg.GetWrapper(::GetDlgItem(dlg.m_hWnd, kLabelId)));
    ASSERT_NE(label, nullptr);
    label->SetBkColor(RGB(200, 10, 10));
    label->Invalidate();
    label->UpdateWindow();
    CRect client;
    label->GetClientRect(&client);
    EXPECT_EQ(ui::headless::WindowPixel(label->m_hWnd, client.right - 1, client.bottom - 1),
              RGB(200, 10, 10));
}

// Where the background picture is not one colour, the controls stand on the part of it beneath them, not on
// the picture's corner colour nor on a grey of their own; a link there that would be dark on dark takes its
// light colour. The picture is light in its first quarter (the corner the surface colour is read from) and
// navy in the rest, where the controls and the link are.
TEST_F(SkinDialogTest, ControlsAndLinksStandOnTheBackgroundPictureBeneathThem) {
    constexpr COLORREF kLight = RGB(240, 240, 240), kNavy = RGB(20, 30, 80);
    testing_support::TempDir dir;
    WritePicture(dir / "Ground.bmp", 4, 1, [](int x, int) { return x == 0 ? 0xFFF0F0F0u : 0xFF141E50u; });
    testing_support::WriteFileBytes(dir / "Ground.ini", "[BackGround]\r\nBackground=Ground.bmp\r\n");
    CTestSkinDlg dlg(kGroundDialog);
    dlg.onInit = [&](CTestSkinDlg& d) { d.LoadBackground((dir / "Ground.ini").wstring().c_str()); };
    ASSERT_TRUE(dlg.Create(kGroundDialog));
    ASSERT_EQ(dlg.GetSurfaceColour(), kLight);
    CStaticLink link;
    CRect label;
    ::GetWindowRect(::GetDlgItem(dlg.m_hWnd, kLabelId), &label);
    dlg.ScreenToClient(&label);
    label.OffsetRect(0, label.Height() + 40);
    ASSERT_TRUE(link.Create(L"链接 Link", WS_CHILD | WS_VISIBLE | SS_NOTIFY, label, &dlg, 107));
    dlg.ShowWindow(SW_SHOWNORMAL);
    dlg.UpdateWindow();
    uitest::Pump();

    for (const HWND control : {::GetDlgItem(dlg.m_hWnd, kCheckId), ::GetDlgItem(dlg.m_hWnd, kLabelId),
                               ::GetDlgItem(dlg.m_hWnd, kRadioId), link.m_hWnd}) {
        CRect client;
        ::GetClientRect(control, &client);
        ASSERT_FALSE(client.IsRectEmpty()) << ::GetDlgCtrlID(control);
        // The bottom-right corner lies beyond each short caption's text.
        EXPECT_EQ(ui::headless::WindowPixel(control, client.right - 1, client.bottom - 1), kNavy)
            << ::GetDlgCtrlID(control);
    }
    CRect client;
    link.GetClientRect(&client);
    int blue = 0, light = 0;
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            const COLORREF at = ui::headless::WindowPixel(link.m_hWnd, x, y);
            if (at == link.m_textColor) ++blue;
            if (at == link.m_lightTextColor) ++light;
        }
    }
    EXPECT_EQ(blue, 0) << "the link is drawn in its dark blue on the navy ground";
    EXPECT_GT(light, 0) << "the link's text is not drawn in its light colour";
}

TEST_F(SkinDialogTest, CaptionButtonsMinimiseMaximiseAndRestore) {
    CTestSkinDlg dlg(kFullDialog);
    ASSERT_TRUE(dlg.Create(kFullDialog));
    dlg.ShowWindow(SW_SHOWNORMAL);

    dlg.SendMessage(WM_COMMAND, ID_SKIN_MAXRESTORE);
    EXPECT_TRUE(dlg.IsZoomed());
    EXPECT_EQ(dlg.GetButtonState(ID_SKIN_MAXRESTORE), 1);
    EXPECT_EQ(dlg.GetButton(ID_SKIN_MAXRESTORE)->GetToolText(), CString(L"还原"));
    // The caption buttons follow the new width.
    CRect client, close;
    dlg.GetClientRect(&client);
    dlg.GetButton(ID_SKIN_CLOSE)->GetWindowRect(&close);
    dlg.ScreenToClient(&close);
    EXPECT_EQ(close.left, client.Width() - 32);

    dlg.SendMessage(WM_COMMAND, ID_SKIN_MAXRESTORE);
    EXPECT_FALSE(dlg.IsZoomed());
    EXPECT_EQ(dlg.GetButtonState(ID_SKIN_MAXRESTORE), 0);
    EXPECT_EQ(dlg.GetButton(ID_SKIN_MAXRESTORE)->GetToolText(), CString(L"最大化"));

    dlg.SendMessage(WM_COMMAND, ID_SKIN_MINIMIZE);
    EXPECT_TRUE(dlg.IsIconic());
    EXPECT_EQ(dlg.GetFrameSkin().GetWindowState(), 2);
    dlg.SendMessage(WM_COMMAND, ID_SKIN_MINIMIZE);
    EXPECT_FALSE(dlg.IsIconic());
    EXPECT_EQ(dlg.GetFrameSkin().GetWindowState(), 0);

    // Maximising by the system command (a double click on the caption, the system menu) switches the button.
    dlg.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
    EXPECT_EQ(dlg.GetButtonState(ID_SKIN_MAXRESTORE), 1);
    dlg.SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    EXPECT_EQ(dlg.GetButtonState(ID_SKIN_MAXRESTORE), 0);
}

TEST_F(SkinDialogTest, CloseButtonEndsTheDialogWithCancel) {
    CTestSkinDlg dlg(kFullDialog);
    dlg.script.push_back([](CTestSkinDlg& d) { d.SendMessage(WM_COMMAND, ID_SKIN_CLOSE); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(SkinDialogTest, ADialogObjectShownAgainIsSkinnedAgain) {
    CTestSkinDlg dlg(kFullDialog);
    for (int round = 0; round < 2; ++round) {
        dlg.script.assign({[&](CTestSkinDlg& d) {
            EXPECT_NE(d.GetButton(ID_SKIN_CLOSE), nullptr) << round;
            EXPECT_TRUE(d.GetButton(ID_SKIN_CLOSE) != nullptr &&
                        d.GetButton(ID_SKIN_CLOSE)->m_hWnd != nullptr)
                << round;
            EXPECT_NE(d.GetWrapper(::GetDlgItem(d.m_hWnd, IDOK)), nullptr) << round;
            d.SendMessage(WM_COMMAND, ID_SKIN_CLOSE);
        }});
        dlg.ResetScript();
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << round;
    }
}

TEST_F(SkinDialogTest, ButtonClickThatDestroysTheDialogIsSafe) {
    CTestSkinDlg dlg(kFullDialog);
    ASSERT_TRUE(dlg.Create(kFullDialog));
    dlg.ShowWindow(SW_SHOWNORMAL);
    int applied = 0;
    // A modeless dialog that goes away on a button: the button's wrapper is deleted inside its own click.
    dlg.onApply = [&](CTestSkinDlg& d) {
        ++applied;
        d.DestroyWindow();
    };
    const HWND apply = ::GetDlgItem(dlg.m_hWnd, kApplyId);
    ASSERT_NE(dlg.GetWrapper(apply), nullptr);
    ::SendMessage(apply, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    ::SendMessage(apply, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    ::SendMessage(apply, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(SkinDialogTest, CloseToMinimiseMinimisesAndThenDoesNothing) {
    CTestSkinDlg dlg(kFullDialog);
    ASSERT_TRUE(dlg.Create(kFullDialog));
    dlg.ShowWindow(SW_SHOWNORMAL);
    dlg.SetCloseToMinimize(TRUE);
    dlg.SendMessage(WM_COMMAND, ID_SKIN_CLOSE);
    EXPECT_TRUE(dlg.IsIconic());
    dlg.sysCommands.clear();
    dlg.SendMessage(WM_COMMAND, ID_SKIN_CLOSE);
    EXPECT_TRUE(::IsWindow(dlg.m_hWnd));
    EXPECT_TRUE(dlg.IsIconic());
    EXPECT_TRUE(dlg.sysCommands.empty());
}

TEST_F(SkinDialogTest, EnterAndEscapeDoNotCloseTheDialog) {
    CTestSkinDlg dlg(kFullDialog);
    dlg.script.push_back([](CTestSkinDlg& d) {
        d.GetDlgItem(kEditId)->SetFocus();
        ui::headless::PressKey(VK_RETURN);
        ui::headless::PressKey(VK_ESCAPE);
    });
    dlg.script.push_back([](CTestSkinDlg& d) {
        d.GetDlgItem(IDOK)->SetFocus();
        ui::headless::PressKey(VK_RETURN);
        ui::headless::PressKey(VK_ESCAPE);
    });
    dlg.script.push_back([](CTestSkinDlg& d) { d.EndDialog(42); });
    EXPECT_EQ(dlg.DoModal(), 42);
}

TEST_F(SkinDialogTest, DialogsWithoutMaximiseBoxOrCaption) {
    CTestSkinDlg noMax(kNoMaxDialog);
    ASSERT_TRUE(noMax.Create(kNoMaxDialog));
    int x = 0, y = 0;
    // BTN_MINIMIZE2 puts the minimise button where the maximise button would be.
    ASSERT_TRUE(noMax.GetButtonPos(ID_SKIN_MINIMIZE, &x, &y));
    EXPECT_EQ(x, 62);
    EXPECT_EQ(noMax.GetButtonState(ID_SKIN_MAXRESTORE), -1);
    EXPECT_NE(noMax.GetButton(ID_SKIN_CLOSE), nullptr);

    CTestSkinDlg plain(kPlainDialog);
    ASSERT_TRUE(plain.Create(kPlainDialog));
    EXPECT_FALSE(plain.GetFrameSkin().IsHooked());
    EXPECT_EQ(plain.GetButton(ID_SKIN_CLOSE), nullptr);
    EXPECT_EQ(plain.GetButton(ID_SKIN_MINIMIZE), nullptr);
    // One row of the top band: the whole picture height.
    EXPECT_EQ(plain.GetTopHeight(), 60);
    EXPECT_FALSE(plain.HasCaption());
}

TEST_F(SkinDialogTest, ShowWindowIgnoresMinimiseCommands) {
    CTestSkinDlg dlg(kFullDialog);
    ASSERT_TRUE(dlg.Create(kFullDialog));
    dlg.ShowWindow(SW_SHOWNORMAL);
    for (int command : {SW_MINIMIZE, SW_SHOWMINIMIZED, 10, 12}) {
        EXPECT_TRUE(dlg.ShowWindow(command)) << command;
        EXPECT_FALSE(dlg.IsIconic()) << command;
        EXPECT_TRUE(dlg.IsWindowVisible()) << command;
    }
    EXPECT_TRUE(dlg.ShowWindow(SW_SHOWMAXIMIZED));
    EXPECT_TRUE(dlg.IsZoomed());
    EXPECT_TRUE(dlg.ShowWindow(SW_RESTORE));
    EXPECT_FALSE(dlg.IsZoomed());
}

TEST_F(SkinDialogTest, LayoutsFollowTheWindowSize) {
    testing_support::TempDir dir;
    testing_support::WriteFileBytes(dir / "layout.ini",
                                    "[BT_APPLY]\nRight=20\nBottom=10\nWidth=60\nHeight=20\nAlign=RB\n"
                                    "[BT_OTHER]\nLeft=1\nTop=1\nWidth=5\nHeight=5\nAlign=LT\n");
    const std::wstring ini = (dir / "layout.ini").wstring();
    CTestSkinDlg dlg(kFullDialog);
    dlg.onInit = [&](CTestSkinDlg& d) {
        d.AddLayout(ini.c_str(), L"BT_APPLY", d.GetDlgItem(kApplyId), TRUE);
        // A second entry for the same control is ignored.
        d.AddLayout(ini.c_str(), L"BT_OTHER", d.GetDlgItem(kApplyId), TRUE);
        d.AddLayoutRect(CRect(10, 40, 30, 60), L"LTA", d.GetDlgItem(kEditId), FALSE);
        d.AddLayout(ini.c_str(), L"NO_SUCH_SECTION", d.GetDlgItem(kLabelId), FALSE);
        d.ApplyLayouts();
    };
    ASSERT_TRUE(dlg.Create(kFullDialog));
    const auto rectOf = [&](int id) {
        CRect r;
        dlg.GetDlgItem(id)->GetWindowRect(&r);
        dlg.ScreenToClient(&r);
        return r;
    };
    for (const CSize size : {CSize(400, 300), CSize(520, 260)}) {
        dlg.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        CRect client;
        dlg.GetClientRect(&client);
        EXPECT_EQ(rectOf(kApplyId),
                  CRect(client.right - 80, client.bottom - 30, client.right - 20, client.bottom - 10))
            << size.cx;
        EXPECT_EQ(rectOf(kEditId), CRect(10, 40, client.right - 30, client.bottom - 60)) << size.cx;
    }
    // A missing section still gives an entry (of zeros, no anchor: the label keeps its place).
    EXPECT_TRUE(dlg.RemoveLayout(dlg.GetDlgItem(kLabelId)));
    EXPECT_FALSE(dlg.RemoveLayout(dlg.GetDlgItem(kLabelId)));
}

TEST_F(SkinDialogTest, FrameTakesItsThicknessFromTheClientArea) {
    CTestSkinDlg dlg(kFullDialog);
    ASSERT_TRUE(dlg.Create(kFullDialog));
    dlg.ShowWindow(SW_SHOWNORMAL);
    dlg.SetWindowPos(nullptr, 10, 10, 300, 200, SWP_NOZORDER);
    const CRect borders = dlg.GetFrameSkin().GetBorders();
    CRect window, client;
    dlg.GetWindowRect(&window);
    dlg.GetClientRect(&client);
    EXPECT_EQ(client.Width(), window.Width() - borders.left - borders.right);
    EXPECT_EQ(client.Height(), window.Height() - borders.top - borders.bottom);
    CPoint origin(0, 0);
    dlg.ClientToScreen(&origin);
    EXPECT_EQ(origin, CPoint(window.left + borders.left, window.top + borders.top));
}

TEST_F(SkinDialogTest, FrameHitTestsAndDragByTheClientArea) {
    CTestSkinDlg dlg(kFullDialog);
    ASSERT_TRUE(dlg.Create(kFullDialog));
    dlg.ShowWindow(SW_SHOWNORMAL);
    dlg.SetWindowPos(nullptr, 100, 100, 300, 200, SWP_NOZORDER);
    CSkinWin& frame = dlg.GetFrameSkin();
    const CRect borders = frame.GetBorders();
    struct Case {
        CPoint at;
        LRESULT code;
    };
    const Case cases[] = {
        {CPoint(299, 199), skinhit::kBottomRight}, {CPoint(291, 191), skinhit::kBottomRight},
        {CPoint(0, 0), skinhit::kTopLeft},         {CPoint(297, 2), skinhit::kTopRight},
        {CPoint(1, 198), skinhit::kBottomLeft},    {CPoint(2, 100), skinhit::kLeft},
        {CPoint(297, 100), skinhit::kRight},       {CPoint(150, 197), skinhit::kBottom},
        {CPoint(150, 1), skinhit::kTop},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dlg.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(100 + c.at.x, 100 + c.at.y)), c.code)
            << c.at.x << "," << c.at.y;
    // Inside the borders the ordinary hit test answers.
    EXPECT_EQ(dlg.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(100 + 150, 100 + 100)), HTCLIENT);
    EXPECT_EQ(dlg.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(100 + borders.left + 1, 100 + 6)),
              skinhit::kSysMenu);

    dlg.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(dlg.m_hWnd),
                    MAKELPARAM(skinhit::kTopRight, WM_MOUSEMOVE));
    EXPECT_EQ(frame.GetCursorId(), skincursor::kSizeNESW);

    // A press in the client area starts moving the window; while maximised it does not.
    dlg.sysCommands.clear();
    dlg.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 100));
    ASSERT_EQ(dlg.sysCommands.size(), 1u);
    EXPECT_EQ(dlg.sysCommands[0], 0xF012u);
    dlg.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
    dlg.sysCommands.clear();
    dlg.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 100));
    EXPECT_TRUE(dlg.sysCommands.empty());
}

// A skinned dialog that has its window icon, as the program's dialogs set it before they are created.
class CIconSkinDlg : public CTestSkinDlg {
public:
    explicit CIconSkinDlg(HICON icon) : CTestSkinDlg(kFullDialog) { m_hIcon = icon; }
};

TEST_F(SkinDialogTest, FrameEdgesShowTheirSizingCursorsAndTheWindowCarriesItsIcon) {
    const HICON icon = LoadIcon(nullptr, IDI_APPLICATION);
    ASSERT_NE(icon, nullptr);
    CIconSkinDlg dlg(icon);
    ASSERT_TRUE(dlg.Create(kFullDialog));
    dlg.ShowWindow(SW_SHOWNORMAL);
    dlg.SetWindowPos(nullptr, 100, 100, 300, 200, SWP_NOZORDER);
    EXPECT_EQ(reinterpret_cast<HICON>(dlg.SendMessage(WM_GETICON, ICON_BIG)), icon);
    EXPECT_EQ(reinterpret_cast<HICON>(dlg.SendMessage(WM_GETICON, ICON_SMALL)), icon);

    // Each point of the frame is hit-tested by the frame skin, and the code it gives picks the cursor.
    struct Case {
        CPoint at;  // window coordinates
        LPCWSTR cursor;
        const char* what;
    };
    const Case cases[] = {
        {CPoint(2, 100), IDC_SIZEWE, "left"},         {CPoint(297, 100), IDC_SIZEWE, "right"},
        {CPoint(150, 1), IDC_SIZENS, "top"},          {CPoint(150, 197), IDC_SIZENS, "bottom"},
        {CPoint(0, 0), IDC_SIZENWSE, "top left"},     {CPoint(295, 195), IDC_SIZENWSE, "bottom right"},
        {CPoint(297, 2), IDC_SIZENESW, "top right"},  {CPoint(1, 198), IDC_SIZENESW, "bottom left"},
        {CPoint(150, 100), IDC_ARROW, "client area"},
    };
    const HCURSOR before = GetCursor();
    for (const Case& c : cases) {
        SetCursor(nullptr);
        const LRESULT hit = dlg.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(100 + c.at.x, 100 + c.at.y));
        EXPECT_TRUE(dlg.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(dlg.m_hWnd),
                                    MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE)))
            << c.what;
        EXPECT_EQ(GetCursor(), LoadCursor(nullptr, c.cursor)) << c.what;
    }
    // The pointer moved onto the frame gets there the same way.
    for (const Case& c : {cases[0], cases[5]}) {
        SetCursor(nullptr);
        ui::headless::MouseMove(100 + c.at.x, 100 + c.at.y);
        uitest::Pump();
        EXPECT_EQ(GetCursor(), LoadCursor(nullptr, c.cursor)) << c.what << ", by the pointer";
    }
    SetCursor(before);
}

TEST_F(SkinDialogTest, TextMessagesSetTheDrawnTextsOnlyFromThisProcess) {
    CTestSkinDlg dlg(kFullDialog);
    ASSERT_TRUE(dlg.Create(kFullDialog));
    CSkinWin& frame = dlg.GetFrameSkin();
    CString title;
    frame.GetTitle(title);
    EXPECT_EQ(title, CString(L"皮肤对话框"));

    const char* caption = "新标题";
    dlg.SendMessage(GetCustomSetTextMessage(), 0, reinterpret_cast<LPARAM>(caption));
    frame.GetTitle(title);
    EXPECT_EQ(title, CString(L"新标题"));
    CString windowText;
    dlg.GetWindowText(windowText);
    EXPECT_EQ(windowText, CString(L"皮肤对话框"));

    dlg.SetWindowText(L"Both");
    frame.GetTitle(title);
    EXPECT_EQ(title, CString(L"Both"));

    const char* bottom = "bottom text";
    dlg.SendMessage(GetSetBottomTextMessage(), reinterpret_cast<WPARAM>(bottom), 0);
    EXPECT_EQ(frame.GetBottomText(), CString(L"bottom text"));

    // Both carry a pointer into the sender's memory: the cross-process layer refuses them.
    EXPECT_TRUE(ui::detail::CarriesPointer(GetCustomSetTextMessage()));
    EXPECT_TRUE(ui::detail::CarriesPointer(GetSetBottomTextMessage()));
    EXPECT_EQ(GetCustomSetTextMessage(), RegisterWindowMessage(L"CustomSetText"));
}

TEST_F(SkinDialogTest, InactiveFrameSwitchesTheCaptionButtons) {
    CTestSkinDlg dlg(kFullDialog);
    ASSERT_TRUE(dlg.Create(kFullDialog));
    dlg.ShowWindow(SW_SHOWNORMAL);
    dlg.SendMessage(WM_NCACTIVATE, FALSE);
    EXPECT_FALSE(dlg.GetFrameSkin().IsActive());
    EXPECT_EQ(dlg.GetButton(ID_SKIN_CLOSE)->GetLookColumn(), STATE_LOOK_INACTIVE);
    dlg.SendMessage(WM_NCACTIVATE, TRUE);
    EXPECT_EQ(dlg.GetButton(ID_SKIN_CLOSE)->GetLookColumn(), STATE_LOOK_NORMAL);
}

TEST_F(SkinDialogTest, MissingSkinGivesAnUnskinnedDialog) {
    struct CNoSkinDlg : CTestSkinDlg {
        using CTestSkinDlg::CTestSkinDlg;
        CString GetSkinFile() override { return L"/nonexistent/skin.ini"; }
    };
    CNoSkinDlg dlg(kFullDialog);
    ASSERT_TRUE(dlg.Create(kFullDialog));
    EXPECT_FALSE(dlg.GetFrameSkin().IsLoaded());
    EXPECT_FALSE(dlg.GetFrameSkin().IsHooked());
    EXPECT_FALSE(dlg.GetButtonStrip()->IsLoaded());
    EXPECT_EQ(dlg.GetTitleColor(), GetSysColor(COLOR_CAPTIONTEXT));
    // The dialog's own skin file is the caption buttons' fallback: without it there are none.
    EXPECT_EQ(dlg.GetButton(ID_SKIN_CLOSE), nullptr);
    EXPECT_EQ(dlg.GetButtonState(ID_SKIN_CLOSE), -1);
}

}  // namespace
