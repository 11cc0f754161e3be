// The skinned message box: the buttons of each type and the result of each, the button-less types closed by
// the caption close button, the check box, sizing to the text, placing on the parent or the desktop, and
// buttons that painting leaves where the box put them.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/mfc/DialogDefs.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/skin/SkinUiFixture.h"

using namespace skintest;

namespace {

class MessageBoxTest : public SkinUiTest {};

struct Seen {
    std::vector<int> visible;
    std::vector<CRect> buttons;  // the visible buttons in the box's client coordinates
    CRect client;
    CRect window;
    CSize text;
    CSize icon;
};

// Runs a box that records what it shows and then presses answerId (0: its caption close button).
int RunBox(const wchar_t* text, UINT type, int answerId, Seen* seen = nullptr, HWND parent = nullptr) {
    CMessageBoxEx::SetAutoAnswer([&](CMessageBoxEx& box) {
        if (seen != nullptr) {
            for (int id :
                 {IDC_MSGBOX_OK, IDC_MSGBOX_YES, IDC_MSGBOX_NO, IDC_MSGBOX_CANCEL, IDC_MSGBOX_NOREMIND})
                if (box.GetDlgItem(id) != nullptr && box.GetDlgItem(id)->IsWindowVisible()) {
                    seen->visible.push_back(id);
                    CRect r;
                    box.GetDlgItem(id)->GetWindowRect(&r);
                    box.ScreenToClient(&r);
                    seen->buttons.push_back(r);
                }
            box.GetClientRect(&seen->client);
            box.GetWindowRect(&seen->window);
            seen->text = box.GetTextSize();
            seen->icon = box.GetIconSize();
        }
        box.PressButton(answerId != 0 ? answerId : ID_SKIN_CLOSE);
    });
    return CMessageBoxEx::Show(parent, text, L"提示", type);
}

TEST_F(MessageBoxTest, ButtonsAndResultsPerType) {
    using V = std::vector<int>;
    struct Case {
        UINT type;
        int press;
        int result;
        V visible;
    };
    const Case cases[] = {
        {MB_OK, IDC_MSGBOX_OK, IDOK, V{IDC_MSGBOX_OK}},
        {MB_OKCANCEL, IDC_MSGBOX_OK, IDOK, V{IDC_MSGBOX_OK, IDC_MSGBOX_CANCEL}},
        {MB_OKCANCEL, IDC_MSGBOX_CANCEL, IDCANCEL, V{IDC_MSGBOX_OK, IDC_MSGBOX_CANCEL}},
        {MB_YESNOCANCEL | MB_ICONQUESTION, IDC_MSGBOX_YES, IDYES,
         V{IDC_MSGBOX_YES, IDC_MSGBOX_NO, IDC_MSGBOX_CANCEL}},
        {MB_YESNOCANCEL, IDC_MSGBOX_NO, IDNO, V{IDC_MSGBOX_YES, IDC_MSGBOX_NO, IDC_MSGBOX_CANCEL}},
        {MB_YESNOCANCEL, IDC_MSGBOX_CANCEL, IDCANCEL, V{IDC_MSGBOX_YES, IDC_MSGBOX_NO, IDC_MSGBOX_CANCEL}},
        {MB_YESNO | MB_ICONQUESTION, IDC_MSGBOX_YES, IDYES, V{IDC_MSGBOX_YES, IDC_MSGBOX_NO}},
        {MB_YESNO, IDC_MSGBOX_NO, IDNO, V{IDC_MSGBOX_YES, IDC_MSGBOX_NO}},
        // The types without buttons close only through the caption close button, as Cancel.
        {MB_ABORTRETRYIGNORE, 0, IDCANCEL, V{}},
        {MB_RETRYCANCEL | MB_ICONEXCLAMATION, 0, IDCANCEL, V{}},
        {0x0F, 0, IDCANCEL, V{}},
        // Closing any box by its caption button is Cancel.
        {MB_YESNO, 0, IDCANCEL, V{IDC_MSGBOX_YES, IDC_MSGBOX_NO}},
    };
    for (const Case& c : cases) {
        Seen seen;
        EXPECT_EQ(RunBox(L"保存更改吗？", c.type, c.press, &seen), c.result) << c.type << " " << c.press;
        EXPECT_EQ(seen.visible, c.visible) << c.type;
        // Every button lies inside the box, even for a short text.
        for (const CRect& r : seen.buttons) {
            EXPECT_GE(r.left, 0) << c.type;
            EXPECT_LE(r.right, seen.client.right) << c.type;
            EXPECT_LE(r.bottom, seen.client.bottom) << c.type;
        }
    }
}

TEST_F(MessageBoxTest, PaintingLeavesTheButtonsWhereTheBoxLaidThemOut) {
    // A skinned button laid out at another height than its picture's corrects its height as it paints: its
    // first picture is cut at the bottom, and the rest shows only with a later paint.
    for (const UINT type : {MB_OK, MB_YESNO, MB_YESNOCANCEL}) {
        CMessageBoxEx box(nullptr, L"您确定要清空所有特效吗？", L"提示", type | MB_ICONQUESTION, FALSE);
        ASSERT_TRUE(box.Create(IDD_MESSAGEBOX)) << type;
        std::vector<std::pair<int, CRect>> laidOut;
        for (int id : {IDC_MSGBOX_OK, IDC_MSGBOX_YES, IDC_MSGBOX_NO, IDC_MSGBOX_CANCEL}) {
            CWnd* button = box.GetDlgItem(id);
            if (button == nullptr || (button->GetStyle() & WS_VISIBLE) == 0) continue;
            CRect r;
            button->GetWindowRect(&r);
            box.ScreenToClient(&r);
            laidOut.emplace_back(id, r);
        }
        ASSERT_FALSE(laidOut.empty()) << type;
        box.ShowWindow(SW_SHOWNORMAL);
        uitest::Pump();
        for (const auto& [id, before] : laidOut) {
            CRect now;
            box.GetDlgItem(id)->GetWindowRect(&now);
            box.ScreenToClient(&now);
            EXPECT_TRUE(now == before)
                << "type " << type << " button " << id << ": laid out " << before.left << "," << before.top
                << "-" << before.right << "," << before.bottom << ", painted at " << now.left << ","
                << now.top << "-" << now.right << "," << now.bottom;
        }
        box.DestroyWindow();
    }
}

TEST_F(MessageBoxTest, EnterAndEscapePressNothing) {
    CMessageBoxEx::SetAutoAnswer([](CMessageBoxEx& box) {
        box.GetDlgItem(IDC_MSGBOX_OK)->SetFocus();
        ui::headless::PressKey(VK_RETURN);
        ui::headless::PressKey(VK_ESCAPE);
        // Posted after the keys: answered only once they were handled.
        box.PostMessage(WM_COMMAND, MAKEWPARAM(IDC_MSGBOX_NO, BN_CLICKED), 0);
    });
    EXPECT_EQ(CMessageBoxEx::Show(nullptr, L"x", L"y", MB_YESNO), IDNO);
}

TEST_F(MessageBoxTest, CheckBoxIsReadWhenOkIsPressed) {
    struct Case {
        bool tick;
        int press;
        BOOL noRemind;
    };
    for (const Case& c : {Case{true, IDC_MSGBOX_OK, TRUE}, Case{false, IDC_MSGBOX_OK, FALSE},
                          Case{true, IDC_MSGBOX_CANCEL, FALSE}}) {
        CMessageBoxEx box(nullptr, L"下次不用再提醒?", L"提示", MB_OKCANCEL, TRUE);
        bool checkVisible = false;
        CMessageBoxEx::SetAutoAnswer([&](CMessageBoxEx& b) {
            checkVisible = b.GetDlgItem(IDC_MSGBOX_NOREMIND)->IsWindowVisible();
            if (c.tick) b.CheckDlgButton(IDC_MSGBOX_NOREMIND, BST_CHECKED);
            b.PressButton(c.press);
        });
        box.DoModal();
        EXPECT_TRUE(checkVisible);
        EXPECT_EQ(box.GetNoRemind(), c.noRemind) << c.tick << " " << c.press;
    }
}

TEST_F(MessageBoxTest, SizesItselfToTheText) {
    Seen shortText, longText, threeLines, crlf, withCheck;
    RunBox(L"好", MB_OK, IDC_MSGBOX_OK, &shortText);
    RunBox(L"这是一条相当长的提示文字，它比最小的宽度还要宽很多很多很多", MB_OK, IDC_MSGBOX_OK, &longText);
    RunBox(L"一\n二\n三", MB_OK, IDC_MSGBOX_OK, &threeLines);
    RunBox(L"一\r\n二\r\n三", MB_OK, IDC_MSGBOX_OK, &crlf);

    ASSERT_GT(shortText.icon.cx, 0);
    // A short line: the minimum width, and the height of the icon plus the margins.
    EXPECT_EQ(shortText.window.Width(), 220);
    EXPECT_EQ(shortText.window.Height(), shortText.icon.cy + 91);
    EXPECT_EQ(longText.window.Width(), longText.icon.cx + longText.text.cx + 55);
    EXPECT_GT(longText.window.Width(), 220);
    EXPECT_EQ(threeLines.text.cy, 3 * shortText.text.cy);
    // "\r\n" measures as "\n".
    EXPECT_EQ(crlf.text, threeLines.text);
    EXPECT_EQ(crlf.window, threeLines.window);
}

TEST_F(MessageBoxTest, CentredOnTheParentOrOnTheDesktop) {
    HWND parent = uitest::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE);
    ASSERT_NE(parent, nullptr);
    CRect desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);

    SetWindowPos(parent, nullptr, 100, 100, 600, 400, SWP_NOZORDER);
    Seen onParent;
    RunBox(L"居中", MB_OK, IDC_MSGBOX_OK, &onParent, parent);
    EXPECT_EQ(onParent.window.left, 100 + (600 - onParent.window.Width()) / 2);
    EXPECT_EQ(onParent.window.top, 100 + (400 - onParent.window.Height()) / 2);

    // Asked for by a page inside the window, it is centred over the whole window, not over the page.
    HWND page = uitest::MakeWindow(parent, WS_CHILD | WS_VISIBLE);
    ASSERT_NE(page, nullptr);
    SetWindowPos(page, nullptr, 380, 20, 200, 120, SWP_NOZORDER);
    Seen overPage;
    RunBox(L"居中", MB_OK, IDC_MSGBOX_OK, &overPage, page);
    EXPECT_EQ(overPage.window, onParent.window);

    // Near the screen's edge the box would leave the desktop: it is centred on the desktop instead.
    SetWindowPos(parent, nullptr, desktop.Width() - 150, 20, 400, 300, SWP_NOZORDER);
    Seen atEdge;
    RunBox(L"居中", MB_OK, IDC_MSGBOX_OK, &atEdge, parent);
    EXPECT_EQ(atEdge.window.left, (desktop.Width() - atEdge.window.Width()) / 2);
    EXPECT_EQ(atEdge.window.top, (desktop.Height() - atEdge.window.Height()) / 2);
    DestroyWindow(parent);
}

TEST_F(MessageBoxTest, IconPictureByType) {
    struct Case {
        UINT type;
        const char* picture;
    };
    const Case cases[] = {{MB_ICONEXCLAMATION, "IconExclamation"},      {MB_ICONQUESTION, "IconQuestion"},
                          {MB_ICONINFORMATION, "IconInformation"},      {MB_ICONSTOP, "IconInformation"},
                          {MB_ICONQUESTION | MB_YESNO, "IconQuestion"}, {0, "IconInformation"}};
    // (15, 9) of the pictures tells the three apart (the information dot, the question mark's hollow, the
    // warning triangle); the box draws its picture at (15, 41).
    const auto pictureAt = [&](const char* name) {
        CMyBitmap picture;
        const auto path = m_app.root() / "SkinFile/Images" / (std::string(name) + ".bmp");
        EXPECT_TRUE(picture.ReloadImage(path.wstring().c_str()));
        Canvas canvas(picture.Width(), picture.Height(), 0);
        picture.Draw(&canvas.dc, 0, 0);
        return canvas.At(15, 9);
    };
    ASSERT_NE(pictureAt("IconInformation"), pictureAt("IconQuestion"));
    ASSERT_NE(pictureAt("IconQuestion"), pictureAt("IconExclamation"));
    for (const Case& c : cases) {
        COLORREF shown = CLR_INVALID;
        CMessageBoxEx::SetAutoAnswer([&](CMessageBoxEx& box) {
            box.Invalidate(TRUE);
            box.UpdateWindow();
            shown = ui::headless::WindowPixel(box.m_hWnd, 15 + 15, 41 + 9);
            box.PressButton(ID_SKIN_CLOSE);
        });
        CMessageBoxEx::Show(nullptr, L"图标", L"提示", c.type);
        EXPECT_EQ(shown, pictureAt(c.picture)) << c.type;
    }
}

}  // namespace
