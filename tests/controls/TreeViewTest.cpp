// Tree views filled lazily as a folder picker fills them: children inserted when an item first expands, child
// counts asked for on demand, selection by mouse and keys with its notifications, and refused stale handles.
#include <cstring>
#include <string>

#include "platform/controls/TreeView.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowState.h"
#include "tests/controls/ControlTestSupport.h"

using namespace controltest;

namespace {

class TreeViewTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        m_tree = Make(WC_TREEVIEW, L"", TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 10, 10, 200,
                      300, 100);
        // Folders "0" .. "2" under each folder; the depth travels as the item data and three levels exist.
        onNotify = [this](NMHDR* header) -> LRESULT {
            if (header->code == TVN_ITEMEXPANDING) {
                auto* info = reinterpret_cast<NMTREEVIEW*>(header);
                if (info->action == TVE_EXPAND && Child(info->itemNew.hItem) == nullptr) {
                    ++populated;
                    if (info->itemNew.lParam < 2) {
                        for (int i = 0; i < 3; ++i)
                            Insert(info->itemNew.hItem, std::to_wstring(i), info->itemNew.lParam + 1);
                    }
                }
                return refuseExpand;
            }
            if (header->code == TVN_GETDISPINFO) {
                auto* info = reinterpret_cast<NMTVDISPINFO*>(header);
                if (info->item.mask & TVIF_CHILDREN) info->item.cChildren = info->item.lParam < 2 ? 1 : 0;
            }
            if (header->code == TVN_SELCHANGED)
                selected.push_back(reinterpret_cast<NMTREEVIEW*>(header)->itemNew.hItem);
            if (header->code == TVN_SELCHANGING) return refuseSelect;
            return 0;
        };
        m_root = Insert(TVI_ROOT, L"Desktop", 0);
    }

    HTREEITEM Insert(HTREEITEM parent, const std::wstring& text, LPARAM depth) {
        TVINSERTSTRUCT insert;
        insert.hParent = parent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
        insert.item.pszText = const_cast<LPWSTR>(text.c_str());
        insert.item.lParam = depth;
        insert.item.cChildren = I_CHILDRENCALLBACK;
        return reinterpret_cast<HTREEITEM>(
            SendMessage(m_tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
    }
    HTREEITEM Child(HTREEITEM item) const { return NextItem(TVGN_CHILD, item); }
    HTREEITEM NextItem(WPARAM code, HTREEITEM item) const {
        return reinterpret_cast<HTREEITEM>(
            SendMessage(m_tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    bool Expanded(HTREEITEM item) const {
        return (SendMessage(m_tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) &
                TVIS_EXPANDED) != 0;
    }
    RECT LabelRect(HTREEITEM item) const {
        RECT rect{};
        std::memcpy(static_cast<void*>(&rect), &item,
                    sizeof(item));  // the item travels in the rectangle's first bytes
        SendMessage(m_tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
        return rect;
    }
    std::wstring Text(HTREEITEM item) const {
        wchar_t buffer[32] = {};
        TVITEM query;
        query.mask = TVIF_TEXT;
        query.hItem = item;
        query.pszText = buffer;
        query.cchTextMax = 32;
        SendMessage(m_tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&query));
        return buffer;
    }

    HWND m_tree = nullptr;
    HTREEITEM m_root = nullptr;
    int populated = 0;
    LRESULT refuseExpand = 0;
    LRESULT refuseSelect = 0;
    std::vector<HTREEITEM> selected;
};

TEST_F(TreeViewTest, ChildrenAreFilledWhenAnItemFirstExpands) {
    EXPECT_EQ(Child(m_root), nullptr);
    EXPECT_TRUE(SendMessage(m_tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(m_root)));
    EXPECT_EQ(populated, 1);
    EXPECT_TRUE(Expanded(m_root));
    HTREEITEM first = Child(m_root);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Text(first), L"0");
    EXPECT_EQ(Text(NextItem(TVGN_NEXT, first)), L"1");
    EXPECT_EQ(SendMessage(m_tree, TVM_GETCOUNT, 0, 0), 4);

    SendMessage(m_tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(m_root));
    EXPECT_FALSE(Expanded(m_root));
    SendMessage(m_tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(m_root));
    EXPECT_EQ(populated, 1) << "children already there are kept";

    // A click on the button of a child expands it; its own children come from the parent then.
    const RECT label = LabelRect(first);
    const int indent = static_cast<int>(SendMessage(m_tree, TVM_GETINDENT, 0, 0));
    ClickAt(m_tree, label.left - indent / 2 - 1, (label.top + label.bottom) / 2);
    EXPECT_TRUE(Expanded(first));
    EXPECT_EQ(populated, 2);
    HTREEITEM deep = Child(first);
    ASSERT_NE(deep, nullptr);

    // An item that turns out to have nothing under it does not expand.
    EXPECT_FALSE(SendMessage(m_tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(deep)));
    EXPECT_FALSE(Expanded(deep));

    refuseExpand = TRUE;
    HTREEITEM second = NextItem(TVGN_NEXT, first);
    EXPECT_FALSE(SendMessage(m_tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(second)));
    EXPECT_FALSE(Expanded(second));
}

TEST_F(TreeViewTest, SelectionFollowsClicksAndKeys) {
    SendMessage(m_tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(m_root));
    HTREEITEM first = Child(m_root);
    HTREEITEM second = NextItem(TVGN_NEXT, first);
    const RECT label = LabelRect(second);
    ClickAt(m_tree, label.left + 2, label.top + 2);
    EXPECT_EQ(NextItem(TVGN_CARET, nullptr), second);
    EXPECT_EQ(selected, std::vector<HTREEITEM>{second});
    EXPECT_EQ(CountNotes(NM_CLICK), 1);

    struct Case {
        int key;
        HTREEITEM expected;
        bool rootExpanded;
    };
    const Case cases[] = {
        {VK_UP, first, true},     {VK_LEFT, m_root, true}, {VK_LEFT, m_root, false},
        {VK_RIGHT, m_root, true}, {VK_RIGHT, first, true}, {VK_END, NextItem(TVGN_NEXT, second), true},
    };
    for (const Case& c : cases) {
        Press(c.key);
        EXPECT_EQ(NextItem(TVGN_CARET, nullptr), c.expected) << "key " << c.key;
        EXPECT_EQ(Expanded(m_root), c.rootExpanded) << "key " << c.key;
    }

    refuseSelect = TRUE;
    Press(VK_HOME);
    EXPECT_EQ(NextItem(TVGN_CARET, nullptr), NextItem(TVGN_NEXT, second)) << "TVN_SELCHANGING refused";
}

TEST_F(TreeViewTest, DeletedItemsAreGoneForGood) {
    SendMessage(m_tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(m_root));
    HTREEITEM first = Child(m_root);
    SendMessage(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
    EXPECT_TRUE(SendMessage(m_tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(m_root)));
    EXPECT_EQ(CountNotes(TVN_DELETEITEM), 4);
    EXPECT_EQ(SendMessage(m_tree, TVM_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(NextItem(TVGN_CARET, nullptr), nullptr);
    TVITEM query;
    query.mask = TVIF_PARAM;
    query.hItem = first;
    EXPECT_FALSE(SendMessage(m_tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&query)));
    EXPECT_FALSE(SendMessage(m_tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(first)));
}

}  // namespace
