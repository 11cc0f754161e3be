// The skinned list box, edit boxes, rich edit and combo box in a skinned dialog with the default skin: how
// the list box splits and shows its packed items and follows the mouse, the backgrounds an edit box's state
// asks for, the combo box's three button looks, appending to the rich edit, and what the dialog wraps.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/TextConv.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "skin/SkinComboBox.h"
#include "skin/SkinEdit.h"
#include "skin/SkinFile.h"
#include "skin/SkinListBox.h"
#include "skin/SkinRichEditCtrl.h"
#include "tests/common/BuildPaths.h"
#include "tests/skin/SkinUiFixture.h"

using namespace skintest;

namespace {

constexpr UINT kEditsDialog = 9301;
constexpr int kList = 400, kEdit = 401, kReadOnly = 402, kDisabled = 403, kRich = 404, kDropList = 405;
constexpr int kDropDown = 406;

constexpr char kTemplates[] = R"(
9301 DIALOGEX 0, 0, 280, 190
STYLE DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "搜索"
FONT 9, "宋体"
BEGIN
    LISTBOX         400, 8, 24, 150, 60, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_VSCROLL
    EDITTEXT        401, 168, 24, 100, 12, ES_AUTOHSCROLL
    EDITTEXT        402, 168, 42, 100, 12, ES_AUTOHSCROLL | ES_READONLY
    EDITTEXT        403, 168, 60, 100, 12, ES_AUTOHSCROLL | WS_DISABLED
    CONTROL         "", 404, "RICHEDIT", ES_MULTILINE | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 8, 92, 150, 60
    COMBOBOX        405, 168, 92, 100, 80, CBS_DROPDOWNLIST | WS_TABSTOP
    CONTROL         "", 406, "ComboBox", CBS_DROPDOWN | WS_TABSTOP, 168, 112, 100, 80
END
)";

std::string RenderPath(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

class SkinEditControlsTest : public SkinUiTest {
protected:
    void SetUp() override {
        SkinUiTest::SetUp();
        std::string error;
        ASSERT_TRUE(RegisterDialogTemplates(kTemplates, "skinned edits", &error)) << error;
        m_dlg.onInit = [this](CTestSkinDlg& d) {
            ASSERT_TRUE(m_list.SubclassWindow(::GetDlgItem(d.m_hWnd, kList)));
            for (const wchar_t* item :
                 {L"晴天^周杰伦^03:45", L"后来^刘若英^04:10", L"Yesterday^Beatles^02:05"})
                m_list.AddString(item);
        };
        ASSERT_TRUE(m_dlg.Create(kEditsDialog));
        m_dlg.ShowWindow(SW_SHOWNORMAL);
        m_dlg.SetWindowPos(nullptr, 20, 20, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
        uitest::Pump();
    }
    void TearDown() override {
        if (m_list.m_hWnd != nullptr) m_list.UnsubclassWindow();
        m_dlg.DestroyWindow();
        SkinUiTest::TearDown();
    }

    HWND Item(int id) const { return ::GetDlgItem(m_dlg.m_hWnd, id); }
    template <class T>
    T* Wrapper(int id) const {
        return dynamic_cast<T*>(m_dlg.GetWrapper(Item(id)));
    }
    // A pixel of a child's window (frame included), read from the dialog's client area.
    COLORREF ChildPixel(int id, int x, int y) const {
        RECT r;
        ::GetWindowRect(Item(id), &r);
        POINT p{r.left + x, r.top + y};
        ::ScreenToClient(m_dlg.m_hWnd, &p);
        uitest::Pump();
        return ui::headless::WindowPixel(m_dlg.m_hWnd, p.x, p.y);
    }
    // The pixel near the right end of a list row, where no text is drawn.
    COLORREF RowPixel(int row) {
        CRect r;
        m_list.GetItemRect(row, &r);
        uitest::Pump();
        return ui::headless::WindowPixel(m_list.m_hWnd, r.right - 2, r.top + 1);
    }
    void MoveOver(HWND hwnd, int x, int y) {
        POINT p{x, y};
        ::ClientToScreen(hwnd, &p);
        ui::headless::MouseMove(p.x, p.y);
        uitest::Pump();
    }
    CString SkinIni() const { return GetSkinFolder() + L"/GeneralRes/skin.ini"; }

    CTestSkinDlg m_dlg{kEditsDialog};
    CSkinListBox m_list;
};

TEST(SkinListBoxTexts, ItemsSplitAtTheirSeparators) {
    struct Case {
        const wchar_t* item;
        const wchar_t* left;
        const wchar_t* right;
    };
    const Case cases[] = {
        {L"a^b^c", L"a----b", L"c"},
        {L"abc", L"----", L"abc"},
        {L"a^b", L"----a", L"b"},
        {L"a^^b^^c", L"a----b", L"c"},
        {L"w^x^y^z", L"w^x----y", L"z"},
        {L"^^", L"----", L""},
        {L"abcdefghijklmnopqrstuvwxyz^b^c", L"abcdefghijklmnopqrstuv...----b", L"c"},
        {L"a^abcdefghij^abcdefghijkl", L"a----abcdefgh...", L"abcdefghij..."},
    };
    for (const Case& c : cases) {
        CString left, right;
        CSkinListBox::DisplayTexts(c.item, &left, &right);
        EXPECT_EQ(left, CString(c.left)) << text::WideToUtf8(c.item);
        EXPECT_EQ(right, CString(c.right)) << text::WideToUtf8(c.item);
    }
}

TEST_F(SkinEditControlsTest, ListBoxFillsTheRowUnderTheMouseInTheHoverColour) {
    const COLORREF white = RGB(255, 255, 255);
    CRect row1;
    m_list.GetItemRect(1, &row1);
    MoveOver(m_list.m_hWnd, 10, row1.top + 2);
    EXPECT_EQ(m_list.GetHoverIndex(), 1);
    // 0xC1E3FF is drawn with red 0xC1, green 0xE3 and blue 0xFF.
    EXPECT_EQ(RowPixel(1), RGB(0xC1, 0xE3, 0xFF));
    EXPECT_EQ(RowPixel(0), white);
    EXPECT_EQ(RowPixel(2), white);

    // The same position again does not repaint: the new colour shows only after a real move.
    m_list.SetHoverColor(0xE2E2E2);
    m_list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, row1.top + 2));
    EXPECT_EQ(RowPixel(1), RGB(0xC1, 0xE3, 0xFF));
    m_list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(11, row1.top + 2));
    EXPECT_EQ(RowPixel(1), RGB(0xE2, 0xE2, 0xE2));

    // Leaving the rows keeps the hover index; the owner moves it, and a repaint by the control follows it.
    CRect client;
    m_list.GetClientRect(&client);
    m_list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, client.bottom - 1));
    EXPECT_EQ(m_list.GetHoverIndex(), 1);
    m_list.SetHoverIndex(2);
    m_list.Invalidate();
    EXPECT_EQ(RowPixel(2), RGB(0xE2, 0xE2, 0xE2));
    EXPECT_EQ(RowPixel(1), white);
    m_list.SetHoverIndex(-1);
    m_list.Invalidate();
    for (int row = 0; row < 3; ++row) EXPECT_EQ(RowPixel(row), white) << row;
}

TEST_F(SkinEditControlsTest, ListBoxTextColourIsByteSwapped) {
    m_list.SetTextColor(0x0000FF);
    m_list.SetHoverIndex(-1);
    m_list.Invalidate();
    uitest::Pump();
    // Some text pixel of the first row is pure blue's neighbourhood: blue dominant, red absent.
    CRect row;
    m_list.GetItemRect(0, &row);
    bool blue = false;
    for (int y = row.top; y < row.bottom && !blue; ++y)
        for (int x = row.left; x < row.right && !blue; ++x) {
            const COLORREF c = ui::headless::WindowPixel(m_list.m_hWnd, x, y);
            blue = GetBValue(c) > 200 && GetRValue(c) < 60;
        }
    EXPECT_TRUE(blue);
}

TEST_F(SkinEditControlsTest, DialogWrapsEditsRichEditAndComboBoxes) {
    EXPECT_NE(Wrapper<CSkinEdit>(kEdit), nullptr);
    EXPECT_NE(Wrapper<CSkinEdit>(kReadOnly), nullptr);
    EXPECT_NE(Wrapper<CSkinRichEditCtrl>(kRich), nullptr);
    EXPECT_NE(Wrapper<CSkinComboBox>(kDropList), nullptr);
    auto* dropDown = Wrapper<CSkinComboBox>(kDropDown);
    ASSERT_NE(dropDown, nullptr);
    // The drop-down combo box's own edit field is left to the combo box.
    HWND field = ::GetWindow(dropDown->m_hWnd, GW_CHILD);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(m_dlg.GetWrapper(field), nullptr);
}

TEST_F(SkinEditControlsTest, EditBackgroundsFollowDisabledAndReadOnly) {
    const CString ini = SkinIni();
    const auto colour = [&](const wchar_t* key) {
        return static_cast<COLORREF>(SkinReadInt(ini, L"Edit", key, -1));
    };
    const COLORREF frame = colour(L"FrameColor"), normal = colour(L"NormalColor");
    const COLORREF disabled = colour(L"DisableColor");
    ASSERT_NE(normal, disabled);
    struct Case {
        int id;
        COLORREF background;
    };
    for (const Case& c : {Case{kEdit, normal}, Case{kReadOnly, disabled}, Case{kDisabled, disabled}}) {
        RECT r;
        ::GetWindowRect(Item(c.id), &r);
        EXPECT_EQ(ChildPixel(c.id, 0, 0), frame) << c.id;
        EXPECT_EQ(ChildPixel(c.id, r.right - r.left - 1, r.bottom - r.top - 1), frame) << c.id;
        // Past the frame, and the client's right end where no text is drawn.
        EXPECT_EQ(ChildPixel(c.id, 1, 1), c.background) << c.id;
        RECT client;
        ::GetClientRect(Item(c.id), &client);
        EXPECT_EQ(ui::headless::WindowPixel(Item(c.id), client.right - 2, client.bottom / 2), c.background)
            << c.id;
    }
    // Enabling repaints with the normal background at once, the frame's inner ring too.
    ::EnableWindow(Item(kDisabled), TRUE);
    EXPECT_EQ(ChildPixel(kDisabled, 1, 1), normal);
    RECT client;
    ::GetClientRect(Item(kDisabled), &client);
    uitest::Pump();
    EXPECT_EQ(ui::headless::WindowPixel(Item(kDisabled), client.right - 2, client.bottom / 2), normal);
    ::EnableWindow(Item(kEdit), FALSE);
    EXPECT_EQ(ChildPixel(kEdit, 1, 1), disabled);
}

TEST_F(SkinEditControlsTest, ComboButtonShowsNormalHotAndPressed) {
    auto* combo = Wrapper<CSkinComboBox>(kDropList);
    ASSERT_NE(combo, nullptr);
    combo->AddString(L"麦克风");
    combo->AddString(L"线路输入");
    combo->SetCurSel(0);
    // The default skin's button picture is 60 pixels wide: three 20-pixel looks.
    EXPECT_EQ(combo->GetButtonWidth(), 20);
    const CRect button = combo->GetButtonRect();
    const auto buttonPixel = [&] {
        uitest::Pump();
        return ui::headless::WindowPixel(combo->m_hWnd, button.left + 3, button.top + 1);
    };
    EXPECT_EQ(combo->GetButtonSourceX(), 0);
    const COLORREF normal = buttonPixel();

    MoveOver(combo->m_hWnd, button.left + 4, button.top + 4);
    EXPECT_TRUE(combo->IsHot());
    EXPECT_EQ(combo->GetButtonSourceX(), 20);
    const COLORREF hot = buttonPixel();
    EXPECT_NE(hot, normal);

    // Opening the list shows the pressed look, which wins over hot.
    combo->ShowDropDown(TRUE);
    uitest::Pump();
    EXPECT_TRUE(combo->IsDropped());
    EXPECT_EQ(combo->GetButtonSourceX(), 40);
    const COLORREF pressed = buttonPixel();
    EXPECT_NE(pressed, hot);
    EXPECT_NE(pressed, normal);

    // Closing it with the pointer still over the control shows the hot look.
    combo->ShowDropDown(FALSE);
    uitest::Pump();
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_TRUE(combo->IsHot());
    EXPECT_EQ(buttonPixel(), hot);
    ::ReleaseCapture();

    // Leaving the control shows the normal look again.
    MoveOver(m_dlg.m_hWnd, 2, 60);
    EXPECT_FALSE(combo->IsHot());
    EXPECT_EQ(buttonPixel(), normal);
}

TEST_F(SkinEditControlsTest, ComboFrameAndEditTextColour) {
    auto* combo = Wrapper<CSkinComboBox>(kDropDown);
    ASSERT_NE(combo, nullptr);
    const COLORREF frame = static_cast<COLORREF>(SkinReadInt(SkinIni(), L"ComboBox", L"FrameColor", -1));
    combo->Invalidate();
    EXPECT_EQ(ChildPixel(kDropDown, 0, 0), frame);
    combo->SetEditTextColor(RGB(220, 0, 0));
    combo->SetWindowText(L"WWWWWW");
    HWND field = ::GetWindow(combo->m_hWnd, GW_CHILD);
    ASSERT_NE(field, nullptr);
    ::InvalidateRect(field, nullptr, TRUE);
    uitest::Pump();
    RECT client;
    ::GetClientRect(field, &client);
    bool red = false;
    for (int y = 0; y < client.bottom && !red; ++y)
        for (int x = 0; x < client.right && !red; ++x) {
            const COLORREF c = ui::headless::WindowPixel(field, x, y);
            red = GetRValue(c) > 150 && GetGValue(c) < 60 && GetBValue(c) < 60;
        }
    EXPECT_TRUE(red);
}

TEST_F(SkinEditControlsTest, ComboWithoutButtonPictureStaysPlain) {
    testing_support::TempDir dir;
    const auto write = [&](const char* name, const std::string& text) {
        testing_support::WriteFileBytes(dir / name, text);
        return CString((dir / name).wstring().c_str());
    };
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"none.ini", "[ComboBox]\nFrameColor=255\n"},
        {"empty.ini", "[ComboBox]\nButton=\n"},
        {"missing.ini", "[ComboBox]\nButton=NoSuchPicture.bmp\n"},
        // Only the file name counts: a picture outside the skin folder is never read.
        {"outside.ini", "[ComboBox]\nButton=../GeneralRes/ComboButton.bmp\n"},
    };
    for (const Case& c : cases) {
        CSkinComboBox combo;
        EXPECT_FALSE(combo.LoadSkin(write(c.name, c.text))) << c.name;
    }
    // The dialog drops such a combo box and its rich edit keeps the plain [Edit]-less defaults.
    class CPlainComboDlg : public CTestSkinDlg {
    public:
        CPlainComboDlg(UINT id, CString ini) : CTestSkinDlg(id), m_ini(std::move(ini)) {}
        CString GetSkinFile() override { return m_ini; }
        CString m_ini;
    };
    m_dlg.DestroyWindow();
    CPlainComboDlg plain(kEditsDialog, write("plain.ini", "[Edit]\nFrameColor=255\n"));
    plain.onInit = [](CTestSkinDlg&) {};
    ASSERT_TRUE(plain.Create(kEditsDialog));
    EXPECT_EQ(plain.GetWrapper(::GetDlgItem(plain.m_hWnd, kDropList)), nullptr);
    EXPECT_EQ(plain.GetWrapper(::GetDlgItem(plain.m_hWnd, kDropDown)), nullptr);
    auto* edit = dynamic_cast<CSkinEdit*>(plain.GetWrapper(::GetDlgItem(plain.m_hWnd, kEdit)));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetFrameColor(), COLORREF{255});
    EXPECT_EQ(edit->GetNormalColor(), COLORREF{0xFFFFFF});
    EXPECT_EQ(edit->GetDisableColor(), COLORREF{0xC8D0D4});
    plain.DestroyWindow();
}

TEST_F(SkinEditControlsTest, RichEditAppendsIndentedColouredLines) {
    auto* rich = Wrapper<CSkinRichEditCtrl>(kRich);
    ASSERT_NE(rich, nullptr);
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    rich->AppendLine(200, L"hello", red);
    rich->AppendLine(0, L"world", blue);
    CString text;
    rich->GetWindowText(text);
    EXPECT_EQ(text.Find(L"hello"), 0);
    EXPECT_GT(text.Find(L"world"), 5);
    const long length = rich->GetTextLength();
    EXPECT_EQ(length, 12);
    long start = -2, end = -2;
    rich->GetSel(start, end);
    EXPECT_EQ(start, length);
    EXPECT_EQ(end, length);

    struct Line {
        long at;
        COLORREF colour;
        LONG indent;
    };
    for (const Line& line : {Line{0, red, 200}, Line{7, blue, 0}}) {
        rich->SetSel(line.at, line.at + 5);
        CHARFORMAT cf;
        cf.dwMask = CFM_COLOR | CFM_SIZE | CFM_FACE;
        rich->GetSelectionCharFormat(cf);
        EXPECT_EQ(cf.crTextColor, line.colour) << line.at;
        EXPECT_EQ(cf.yHeight, 180) << line.at;
        EXPECT_EQ(CString(cf.szFaceName), CString(L"Arial")) << line.at;
        PARAFORMAT pf;
        rich->GetParaFormat(pf);
        EXPECT_EQ(pf.dxStartIndent, line.indent) << line.at;
    }

    const CString rtf = rich->GetRtfText();
    EXPECT_EQ(rtf.Find(L"{\\rtf"), 0);
    EXPECT_GE(rtf.Find(L"hello"), 0);
    EXPECT_GE(rtf.Find(L"world"), 0);
}

TEST_F(SkinEditControlsTest, RichEditKeepsItsSelectionAcrossFocus) {
    auto* rich = Wrapper<CSkinRichEditCtrl>(kRich);
    ASSERT_NE(rich, nullptr);
    rich->AppendText(0, L"selection kept", 0);
    rich->SetFocus();
    rich->SetSel(2, 7);
    ::SetFocus(Item(kEdit));
    rich->SetSel(0, 0);
    rich->SetFocus();
    long start = 0, end = 0;
    rich->GetSel(start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 7);
}

TEST_F(SkinEditControlsTest, RenderWithHoveredListEditsRichEditAndCombo) {
    auto* dropList = Wrapper<CSkinComboBox>(kDropList);
    auto* rich = Wrapper<CSkinRichEditCtrl>(kRich);
    ASSERT_NE(dropList, nullptr);
    ASSERT_NE(rich, nullptr);
    dropList->AddString(L"默认声卡");
    dropList->SetCurSel(0);
    ::SetWindowText(Item(kEdit), L"周杰伦");
    ::SetWindowText(Item(kReadOnly), L"只读");
    ::SetWindowText(Item(kDisabled), L"禁用");
    ::SetWindowText(Item(kDropDown), L"可输入");
    rich->AppendLine(0, L"欢迎来到房间", RGB(30, 82, 140));
    rich->AppendLine(200, L"系统消息：演唱开始", RGB(214, 64, 58));
    m_list.SetHoverColor(0xE2E2E2);
    m_dlg.Invalidate();
    uitest::Pump();
    CRect row;
    m_list.GetItemRect(1, &row);
    MoveOver(m_list.m_hWnd, 20, row.top + 3);
    ASSERT_TRUE(ui::headless::SaveWindowPng(m_dlg.m_hWnd, RenderPath("SkinnedEdits.png")));

    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const CRect button = dropList->GetButtonRect();
    struct Probe {
        const char* piece;
        COLORREF colour;
    };
    const Probe probes[] = {
        {"list hover row", RowPixel(1)},
        {"Edit frame", ChildPixel(kEdit, 0, 0)},
        {"Edit NormalColor", ChildPixel(kEdit, 1, 1)},
        {"Edit DisableColor", ChildPixel(kReadOnly, 1, 1)},
        {"rich edit frame", ChildPixel(kRich, 0, 0)},
        {"ComboBox frame", ChildPixel(kDropList, 0, 0)},
        {"ComboBox Button", ui::headless::WindowPixel(dropList->m_hWnd, button.left + 3, button.top + 1)},
    };
    for (const Probe& p : probes) {
        EXPECT_NE(p.colour, CLR_INVALID) << p.piece;
        EXPECT_NE(p.colour, face) << p.piece;
    }
}

}  // namespace
