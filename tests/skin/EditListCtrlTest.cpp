// The editable list: the first row never edits, names are cut to eight characters, must be unique (with
// regard to case) and not blank, Enter in the edit box confirms, Enter on the list reports the selected name;
// every name reaches the parent as a heap string it adopts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/ListView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/VirtualKeys.h"
#include "skin/EditListCtrl.h"
#include "tests/skin/SkinControlTestSupport.h"

using namespace skintest;
using uitest::Pump;

namespace {

// Plays the list's parent: its message table routes WM_EDITLIST_NAME to OnName, which records what
// the list reports.
class CNamesParent : public CWnd {
public:
    // Each name with the lParam it came with: the tests expect 1 for a name confirmed in the edit
    // box and 0 for Enter on the list.
    std::vector<std::pair<std::wstring, LPARAM>> names;

protected:
    static const CMessageTable& MessageTable() {
        // Built on first use and then shared. It is chained to CWnd's table, so messages other
        // than the name still get their usual handling.
        static const CMessageTable table = CMessageTable::Builder<CNamesParent>(&CWnd::MessageTable())
                                               .Message(WM_EDITLIST_NAME, &CNamesParent::OnName)
                                               .Build();
        return table;
    }
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    LRESULT OnName(WPARAM wParam, LPARAM lParam) {
        // Takes ownership of the posted string, which is then freed when the handler returns. A
        // parent that did not adopt it would leak one string per name.
        const std::unique_ptr<CString> name = ui::AdoptPayload<CString>(wParam);
        names.emplace_back(name != nullptr ? name->GetString() : L"<null>", lParam);
        return 0;
    }
};

// Sets up a two-column list with rows a0 to a4 inside the recording parent. At 20 pixels a row
// they fill 100 of the 200 available, so the rows can be clicked without scrolling.
class EditListCtrlTest : public SkinControlTest {
protected:
    void SetUp() override {
        SkinControlTest::SetUp();
        ASSERT_TRUE(
            m_host.CreateEx(0, uitest::kClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, 0));
        const DWORD style = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL |
                            LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER;
        ASSERT_TRUE(m_list.Create(style, CRect(0, 0, 300, 200), &m_host, 320));
        m_list.InsertColumn(0, L"", LVCFMT_LEFT, 150);
        m_list.InsertColumn(1, L"", LVCFMT_LEFT, 150);
        m_list.LoadSkin(WriteIni("edit.ini", "[ListCtrl]\nItemHeight=20\n").c_str());
        m_list.CreateScrollBars(0xFFFBF4);
        for (int i = 0; i < 5; ++i) m_list.InsertItem(i, (L"a" + std::to_wstring(i)).c_str());
        Pump();
    }
    void TearDown() override {
        m_list.DestroyWindow();
        m_host.DestroyWindow();
        SkinControlTest::TearDown();
    }
    void DoubleClick(int row) {
        // Asks the list for the row's rectangle instead of computing it, and clicks 10 pixels from
        // the left, which is in the first column.
        CRect rect;
        m_list.GetItemRect(row, &rect, LVIR_BOUNDS);
        m_list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, rect.top + 5));
        Pump();
    }
    // Joins the first column into one string, so a single comparison shows both the edited row and
    // that the others were left alone.
    std::wstring Names() const {
        std::wstring all;
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            all += m_list.GetItemText(i, 0).GetString() + std::wstring(L",");
        return all;
    }

    CNamesParent m_host;
    CEditListCtrl m_list;
};

TEST_F(EditListCtrlTest, TheFirstRowNeverEdits) {
    // The style given in SetUp does not contain LVS_EDITLABELS, so the list has added it itself.
    // Row 0 is therefore refused by a rule of its own and not because editing is off.
    EXPECT_NE(m_list.GetStyle() & LVS_EDITLABELS, 0u);
    DoubleClick(0);
    EXPECT_FALSE(m_list.IsEditing());
    EXPECT_EQ(m_list.GetEditControl(), nullptr);
}

TEST_F(EditListCtrlTest, OnlyUniqueNonBlankNamesAreTakenCutToEightCharacters) {
    // Ten typed characters become eight. Row 3 already holds a3, so that name is refused, while A3
    // differs in case and passes. Confirming a2 unchanged posts nothing, three blanks count as
    // empty, and the blanks around b are removed.
    const struct {
        const wchar_t* typed;
        const wchar_t* names;
        std::vector<std::pair<std::wstring, LPARAM>> posted;
    } cases[] = {
        {L"ABCDEFGHIJ", L"a0,a1,ABCDEFGH,a3,a4,", {{L"ABCDEFGH", 1}}},
        {L"a3", L"a0,a1,a2,a3,a4,", {}},
        {L"a2", L"a0,a1,a2,a3,a4,", {}},
        {L"A3", L"a0,a1,A3,a3,a4,", {{L"A3", 1}}},
        {L"   ", L"a0,a1,a2,a3,a4,", {}},
        {L"  b ", L"a0,a1,b,a3,a4,", {{L"b", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "typed '" << std::string(c.typed, c.typed + wcslen(c.typed)) << "'");
        // Undoes the renaming of the previous case, so row 2 starts as a2 each time and the
        // expected lists do not depend on the order of the cases.
        m_list.SetItemText(2, 0, L"a2");
        m_host.names.clear();
        DoubleClick(2);
        ASSERT_TRUE(m_list.IsEditing());
        CEdit* editor = m_list.GetEditControl();
        ASSERT_NE(editor, nullptr);
        CString shown;
        editor->GetWindowText(shown);
        EXPECT_EQ(shown, CString(L"          a2")) << "the name after ten blanks";
        CRect cell, box;
        m_list.GetCellRect(2, 0, LVIR_BOUNDS, &cell);
        editor->GetWindowRect(&box);
        // The box is measured in screen coordinates and the cell in the list's, so one must be
        // converted before they can be compared.
        m_list.ScreenToClient(&box);
        EXPECT_EQ(box, cell) << "the box lies over the first cell";
        ui::headless::TypeText(c.typed);
        ui::headless::PressKey(VK_RETURN);
        Pump();
        EXPECT_FALSE(m_list.IsEditing());
        EXPECT_EQ(Names(), c.names);
        // Comparing the whole vector also catches a name posted twice or one posted for a refused
        // entry.
        EXPECT_EQ(m_host.names, c.posted);
    }
}

TEST_F(EditListCtrlTest, EnterOnTheListPostsTheSelectedName) {
    // The key goes to the window with the focus. Here that is the list itself with no edit box
    // open, which is the other way a name is reported.
    m_list.SetFocus();
    m_list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetSelectionMark(3);
    m_host.names.clear();
    ui::headless::PressKey(VK_RETURN);
    Pump();
    const std::vector<std::pair<std::wstring, LPARAM>> expected = {{L"a3", 0}};
    EXPECT_EQ(m_host.names, expected);
}

TEST_F(EditListCtrlTest, LosingTheFocusForgetsTheEditedRowOnlyWhenThePointerLeftForAnotherWindow) {
    CWnd other;
    ASSERT_TRUE(
        other.CreateEx(0, uitest::kClassName, L"", WS_CHILD | WS_VISIBLE, 320, 0, 40, 40, m_host.m_hWnd, 0));
    // Includes the room for the scroll bars, which still counts as being over the list: the third
    // case puts the pointer 2 pixels inside its bottom-right corner.
    CRect full;
    m_list.GetFullWindowRect(&full);
    // The row is forgotten, shown as -1, when both conditions hold: the pointer is outside and
    // another window has the focus. The last three cases each break one of them and keep row 2.
    const struct {
        const char* what;
        CPoint pointer;
        bool focusOther;  // else the focus goes to no window
        int editRow;
    } cases[] = {
        {"pointer outside, another window focused", CPoint(full.right + 5, full.top + 5), true, -1},
        {"pointer over the list", CPoint(full.left + 5, full.top + 5), true, 2},
        {"pointer over the list's bar room", CPoint(full.right - 2, full.bottom - 2), true, 2},
        {"pointer outside, no window focused", CPoint(full.right + 5, full.top + 5), false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An edit ended with the pointer over the list keeps its row.
        ::SetCursorPos(full.left + 5, full.top + 5);
        DoubleClick(2);
        ASSERT_TRUE(m_list.IsEditing());
        ui::headless::PressKey(VK_RETURN);
        Pump();
        ASSERT_FALSE(m_list.IsEditing());
        // Confirms the starting point: the edit is over but its row is still remembered. Without
        // this, a -1 later on could not be put down to the loss of focus.
        ASSERT_EQ(m_list.GetEditRow(), 2);
        ASSERT_EQ(::GetFocus(), m_list.m_hWnd);

        ::SetCursorPos(c.pointer.x, c.pointer.y);
        if (c.focusOther) {
            other.SetFocus();
        } else {
            ::SetFocus(nullptr);
        }
        Pump();
        EXPECT_EQ(m_list.GetEditRow(), c.editRow);
        m_list.SetFocus();
        Pump();
    }
    other.DestroyWindow();
}

TEST_F(EditListCtrlTest, ANameForAParentThatIsGoneIsFreed) {
    // The parent dies with the name still queued: the sanitizer sees the string freed by its disposer.
    DoubleClick(1);
    ASSERT_TRUE(m_list.IsEditing());
    ui::headless::TypeText(L"zz");
    ui::headless::PressKey(VK_RETURN);
    // Nothing is pumped between Enter and these two calls, because that would deliver the name to
    // the parent and leave no queued string to dispose of.
    m_list.DestroyWindow();
    m_host.DestroyWindow();
    Pump();
    // The CWnd object outlives its window, so its record can still be read. It is empty because
    // OnName never ran.
    EXPECT_TRUE(m_host.names.empty());
}

}  // namespace
