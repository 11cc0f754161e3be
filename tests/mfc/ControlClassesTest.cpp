// The class library's control objects against their controls: each object's main members reach the control
// and read back what it holds; owner-drawn list boxes and list views reach their subclass's DrawItem and
// MeasureItem through the parent's reflection, and a list view subclass gets its custom draw reflected.
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/CommonControls.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CEdit.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CHeaderCtrl.h"
#include "platform/mfc/CImageList.h"
#include "platform/mfc/CListBox.h"
#include "platform/mfc/CListCtrl.h"
#include "platform/mfc/CProgressCtrl.h"
#include "platform/mfc/CRichEditCtrl.h"
#include "platform/mfc/CScrollBar.h"
#include "platform/mfc/CSliderCtrl.h"
#include "platform/mfc/CSpinButtonCtrl.h"
#include "platform/mfc/CToolTipCtrl.h"
#include "platform/mfc/CTreeCtrl.h"
#include "platform/ui/Painting.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;

namespace {

const RECT kRect{0, 0, 200, 120};

// Gives each test a visible top-level parent with the control classes already registered. The
// tests keep their control objects as locals, so those objects are destroyed when the test body
// returns, before TearDown destroys the parent. A failed assertion in SetUp skips the test body
// but not TearDown.
class ControlClassesTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ui::RegisterStandardControls();
        ASSERT_TRUE(m_parent.CreateEx(0, kClassName, L"parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300,
                                      nullptr, nullptr));
    }
    void TearDown() override {
        m_parent.DestroyWindow();
        UiTest::TearDown();
    }
    CWnd m_parent;
};

TEST_F(ControlClassesTest, EditSelectionLimitAndLines) {
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, kRect, &m_parent, 10));
    edit.SetWindowText(L"first\r\nsecond line");
    EXPECT_EQ(edit.GetLineCount(), 2);
    EXPECT_EQ(edit.LineIndex(1), 7);
    EXPECT_EQ(edit.LineLength(7), 11);
    wchar_t line[32] = {};
    // The limit of 6 copies part of the 11 characters, and the message behind GetLine adds no
    // terminating null, so the string is built with an explicit length.
    EXPECT_EQ(edit.GetLine(1, line, 6), 6);
    EXPECT_EQ(std::wstring(line, 6), L"second");

    // Selection ends are half open: 7 to 13 covers the six letters of "second", which ReplaceSel
    // then swaps for "2nd" while " line" stays in place.
    edit.SetSel(7, 13);
    int start = -1;
    int end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 7);
    EXPECT_EQ(end, 13);
    EXPECT_EQ(edit.GetSel(), static_cast<DWORD>(MAKELONG(7, 13)));
    edit.ReplaceSel(L"2nd");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString(L"first\r\n2nd line"));

    edit.SetLimitText(1);
    EXPECT_EQ(edit.GetLimitText(), 1u);
    edit.SetReadOnly(TRUE);
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
}

TEST_F(ControlClassesTest, RichEditAppendsColouredTextAndStreamsItOut) {
    CRichEditCtrl rich;
    ASSERT_TRUE(rich.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, kRect, &m_parent, 11));
    const struct {
        const wchar_t* text;
        COLORREF colour;
    } runs[] = {{L"Hello ", RGB(255, 0, 0)}, {L"world", RGB(0, 0, 255)}};
    // Each pass appends one run: move to the end, note where that is, insert, select the inserted
    // text again and colour it. The first run takes 0 to 6 and the second 6 to 11.
    for (const auto& run : runs) {
        rich.SetSel(-1, -1);
        long start = 0;
        long end = 0;
        rich.GetSel(start, end);
        rich.ReplaceSel(run.text);
        // Inserting leaves an empty selection after the new text, and the character format acts on
        // the selection, so the run has to be selected again from the noted start.
        rich.SetSel(start, start + static_cast<long>(std::wcslen(run.text)));
        CHARFORMAT format;
        format.dwMask = CFM_COLOR;
        format.crTextColor = run.colour;
        EXPECT_TRUE(rich.SetSelectionCharFormat(format));
    }
    EXPECT_EQ(rich.GetTextLength(), 11);
    CString range;
    EXPECT_EQ(rich.GetTextRange(6, 11, range), 5);
    EXPECT_EQ(range, CString(L"world"));

    rich.SetSel(6, 8);
    CHARFORMAT read;
    rich.GetSelectionCharFormat(read);
    EXPECT_EQ(read.crTextColor, RGB(0, 0, 255));
    CHARRANGE selection;
    rich.GetSel(selection);
    EXPECT_EQ(selection.cpMin, 6);
    EXPECT_EQ(selection.cpMax, 8);

    const std::string rtf = rich.StreamOutToString(SF_RTF);
    EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u) << rtf;
    EXPECT_NE(rtf.find("\\red255\\green0\\blue0"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\red0\\green0\\blue255"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("world"), std::string::npos) << rtf;
    EXPECT_EQ(rich.StreamOutToString(SF_TEXT), "Hello world");
}

TEST_F(ControlClassesTest, ComboBoxAndListBoxHoldStringsDataAndSelection) {
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, RECT{0, 0, 120, 200}, &m_parent, 12));
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, RECT{0, 0, 120, 200}, &m_parent, 13));

    const wchar_t* names[] = {L"alpha", L"beta", L"gamma"};
    // Neither control has a sorting style, so the indexes follow the order of adding: alpha 0,
    // beta 1, gamma 2. The checks below rely on that.
    for (const wchar_t* name : names) {
        EXPECT_GE(combo.AddString(name), 0);
        EXPECT_GE(list.AddString(name), 0);
    }
    EXPECT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(list.GetCount(), 3);
    combo.SetItemData(1, 0xBEEF);
    list.SetItemData(1, 0xBEEF);
    EXPECT_EQ(combo.GetItemData(1), 0xBEEFu);
    EXPECT_EQ(list.GetItemData(1), 0xBEEFu);
    EXPECT_EQ(combo.FindStringExact(-1, L"gamma"), 2);
    EXPECT_EQ(list.FindStringExact(-1, L"gamma"), 2);
    combo.SetCurSel(2);
    list.SetCurSel(2);
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(list.GetCurSel(), 2);
    CString text;
    combo.GetLBText(1, text);
    EXPECT_EQ(text, CString(L"beta"));
    list.GetText(0, text);
    EXPECT_EQ(text, CString(L"alpha"));
    list.GetText(7, text);
    EXPECT_TRUE(text.IsEmpty());
    // Deleting returns the number of items left and moves later items down, so beta becomes 0 and
    // gamma 1.
    EXPECT_EQ(combo.DeleteString(0), 2);
    EXPECT_EQ(list.DeleteString(0), 2);

    RECT item{};
    ASSERT_NE(list.GetItemRect(1, &item), LB_ERR);
    // Starts as TRUE so that the check below fails unless ItemFromPoint itself clears it for a
    // point inside row 1.
    BOOL outside = TRUE;
    EXPECT_EQ(list.ItemFromPoint(CPoint(item.left + 2, item.top + 1), outside), 1u);
    EXPECT_FALSE(outside);
}

// Range and position controls: a position beyond the range is held at its end.
TEST_F(ControlClassesTest, RangeControlsKeepThePositionInTheRange) {
    CSliderCtrl slider;
    CProgressCtrl progress;
    CSpinButtonCtrl spin;
    CScrollBar bar;
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | TBS_VERT, kRect, &m_parent, 20));
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, kRect, &m_parent, 21));
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 16, 30}, &m_parent, 22));
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, RECT{0, 0, 16, 100}, &m_parent, 23));

    // One row per control. The classes name their range and position members differently, and the
    // callables hide that, so one loop can put the same demands on all four.
    struct Case {
        const char* name;
        std::function<void(int, int)> setRange;
        std::function<void(int)> setPos;
        std::function<int()> getPos;
        std::function<std::pair<int, int>()> getRange;
    };
    const Case cases[] = {
        {"slider", [&](int a, int b) { slider.SetRange(a, b, TRUE); }, [&](int p) { slider.SetPos(p); },
         [&] { return slider.GetPos(); },
         [&] {
             int a = 0, b = 0;
             slider.GetRange(a, b);
             return std::make_pair(a, b);
         }},
        {"progress", [&](int a, int b) { progress.SetRange32(a, b); }, [&](int p) { progress.SetPos(p); },
         [&] { return progress.GetPos(); },
         [&] {
             int a = 0, b = 0;
             progress.GetRange(a, b);
             return std::make_pair(a, b);
         }},
        {"spin", [&](int a, int b) { spin.SetRange32(a, b); }, [&](int p) { spin.SetPos32(p); },
         [&] { return spin.GetPos32(); },
         [&] {
             int a = 0, b = 0;
             spin.GetRange32(a, b);
             return std::make_pair(a, b);
         }},
        {"scroll bar", [&](int a, int b) { bar.SetScrollRange(a, b); }, [&](int p) { bar.SetScrollPos(p); },
         [&] { return bar.GetScrollPos(); },
         [&] {
             int a = 0, b = 0;
             bar.GetScrollRange(&a, &b);
             return std::make_pair(a, b);
         }},
    };
    for (const Case& c : cases) {
        // With the range 10 to 90, 40 is kept as it is, 500 comes back as 90 and -5 as 10. The
        // scroll bar can reach 90 here because no page size has been set yet.
        c.setRange(10, 90);
        EXPECT_EQ(c.getRange(), std::make_pair(10, 90)) << c.name;
        c.setPos(40);
        EXPECT_EQ(c.getPos(), 40) << c.name;
        c.setPos(500);
        EXPECT_EQ(c.getPos(), 90) << c.name;
        c.setPos(-5);
        EXPECT_EQ(c.getPos(), 10) << c.name;
    }

    // The scroll bar's last position leaves room for its page.
    SCROLLINFO info;
    // The mask limits the call to the page, so the range of 10 to 90 from the loop still holds.
    // The limit is the maximum less the page plus one: 90 - 20 + 1 = 71.
    info.fMask = SIF_PAGE;
    info.nPage = 20;
    bar.SetScrollInfo(&info);
    EXPECT_EQ(bar.GetScrollLimit(), 71);
    slider.SetPageSize(7);
    EXPECT_EQ(slider.GetPageSize(), 7);
    progress.SetBarColor(RGB(1, 2, 3));
    EXPECT_EQ(progress.GetBarColor(), RGB(1, 2, 3));
}

TEST_F(ControlClassesTest, ListCtrlReportViewItemsStatesHitTestsAndScrolling) {
    CListCtrl list;
    // Report view is needed for the columns and sub-items, and the edit-label style for EditLabel
    // near the end of the test.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_EDITLABELS, RECT{0, 0, 300, 200},
                            &m_parent, 30));
    EXPECT_EQ(list.InsertColumn(0, L"Name", LVCFMT_LEFT, 120), 0);
    EXPECT_EQ(list.InsertColumn(1, L"Size", LVCFMT_RIGHT, 80), 1);
    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetItemCount(), 2);
    EXPECT_EQ(list.GetColumnWidth(1), 80);

    constexpr int kCount = 1000;
    for (int i = 0; i < kCount; ++i) {
        const std::wstring name = L"item " + std::to_wstring(i);
        ASSERT_EQ(list.InsertItem(i, name.c_str()), i);
        list.SetItemText(i, 1, std::to_wstring(i * 10).c_str());
        // The offset of 7 keeps the stored value apart from the row index, so returning the index
        // by mistake fails: row 999 must give 1006.
        list.SetItemData(i, static_cast<DWORD_PTR>(i) + 7);
    }
    EXPECT_EQ(list.GetItemCount(), kCount);
    EXPECT_EQ(list.GetItemText(5, 0), CString(L"item 5"));
    EXPECT_EQ(list.GetItemText(5, 1), CString(L"50"));
    EXPECT_EQ(list.GetItemData(999), 1006u);

    // A text longer than the first buffer the object tries.
    const std::wstring longText(700, L'x');
    list.SetItemText(3, 1, longText.c_str());
    EXPECT_EQ(list.GetItemText(3, 1), CString(longText));

    list.SetItemState(4, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(9, LVIS_SELECTED, LVIS_SELECTED);
    std::vector<int> selected;
    // GetNextSelectedItem returns the item at p and moves p on, to null after the last one, so the
    // loop header has no step of its own.
    for (POSITION p = list.GetFirstSelectedItemPosition(); p != nullptr;)
        selected.push_back(list.GetNextSelectedItem(p));
    EXPECT_EQ(selected, (std::vector<int>{4, 9}));
    EXPECT_EQ(list.GetSelectedCount(), 2u);
    // Index -1 addresses all items; a state of 0 under the selected mask clears just that bit on
    // each.
    list.SetItemState(-1, 0, LVIS_SELECTED);
    EXPECT_EQ(list.GetFirstSelectedItemPosition(), nullptr);

    RECT row{};
    ASSERT_TRUE(list.GetItemRect(2, &row, LVIR_BOUNDS));
    UINT flags = 0;
    EXPECT_EQ(list.HitTest(CPoint(row.left + 5, (row.top + row.bottom) / 2), &flags), 2);
    EXPECT_TRUE(flags & LVHT_ONITEM);
    CRect cell;
    ASSERT_TRUE(list.GetSubItemRect(2, 1, LVIR_BOUNDS, cell));
    EXPECT_EQ(cell.left, 120);

    EXPECT_EQ(list.GetTopIndex(), 0);
    ASSERT_TRUE(list.EnsureVisible(500, FALSE));
    const int top = list.GetTopIndex();
    // The exact top row depends on the row height, so only bounds are checked: row 500 must be at
    // or below the top, and the page must reach past it, as in top 489 with 12 rows, where 489 +
    // 12 = 501.
    EXPECT_GT(top, 400);
    EXPECT_LE(top, 500);
    EXPECT_GE(top + list.GetCountPerPage(), 501);
    const int rowHeight = row.bottom - row.top;
    // Scroll takes pixels, not rows, and a negative height moves towards the start of the list.
    // Ten row heights therefore lower the top index by exactly 10.
    list.Scroll(CSize(0, -10 * rowHeight));
    EXPECT_EQ(list.GetTopIndex(), top - 10);

    // Label editing gives the running editor, the same window GetEditControl gives.
    CEdit* editor = list.EditLabel(top);
    ASSERT_NE(editor, nullptr);
    CEdit* running = list.GetEditControl();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->m_hWnd, editor->m_hWnd);
    CString label;
    editor->GetWindowText(label);
    EXPECT_EQ(label, list.GetItemText(top, 0));

    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32, 1, 1));
    EXPECT_EQ(list.SetImageList(&images, LVSIL_SMALL), nullptr);
    EXPECT_EQ(list.GetImageList(LVSIL_SMALL), images.m_hImageList);
    POINT origin{};
    const std::unique_ptr<CImageList> drag = list.CreateDragImage(top, &origin);
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->GetImageCount(), 1);
    // Locals are destroyed in reverse order, so images goes before list. Taking it off the control
    // first keeps the control from holding a destroyed handle.
    list.SetImageList(nullptr, LVSIL_SMALL);
}

// A list view subclass that answers custom draw through its own table.
class CCountingList : public CListCtrl {
public:
    // Both members add up over all paints since the object was made: prePaints counts paint
    // passes, items gets the row index of each row announced.
    int prePaints = 0;
    std::vector<DWORD_PTR> items;

protected:
    // Builds the table once, on first use, and links it to CListCtrl's table, which serves as the
    // parent for what is not listed here.
    static const CMessageTable& MessageTable() {
        static const CMessageTable table = CMessageTable::Builder<CCountingList>(&CListCtrl::MessageTable())
                                               .ReflectNotify(NM_CUSTOMDRAW, &CCountingList::OnCustomDraw)
                                               .Build();
        return table;
    }
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }

private:
    // Item stages arrive only if the whole-control stage asked for them, so the first branch must
    // answer CDRF_NOTIFYITEMDRAW; without it items would stay empty. The second branch notes the
    // row and leaves the drawing to the control.
    void OnCustomDraw(NMHDR* header, LRESULT* result) {
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
            ++prePaints;
            *result = CDRF_NOTIFYITEMDRAW;
        } else if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            items.push_back(draw->nmcd.dwItemSpec);
            *result = CDRF_DODEFAULT;
        }
    }
};

TEST_F(ControlClassesTest, ListCtrlSubclassGetsItsCustomDrawReflected) {
    CCountingList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 300, 120}, &m_parent, 31));
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 200);
    for (int i = 0; i < 50; ++i) list.InsertItem(i, L"row");
    list.Invalidate();
    list.UpdateWindow();
    EXPECT_GE(list.prePaints, 1);
    ASSERT_FALSE(list.items.empty());
    EXPECT_EQ(list.items.front(), 0u);
    // Only the rows on screen are painted.
    EXPECT_LE(static_cast<int>(list.items.size()), (list.GetCountPerPage() + 1) * list.prePaints);
}

// An owner-drawn list box subclass measures and draws its own items; its parent never sees them.
class COwnerList : public CListBox {
public:
    std::vector<UINT> measured;
    std::vector<UINT> drawn;

    void MeasureItem(LPMEASUREITEMSTRUCT item) override {
        measured.push_back(item->itemID);
        // Each item gets its own height, 20, 21 and 22, so a height taken from the wrong item
        // shows up in the test.
        item->itemHeight = 20 + item->itemID;
    }
    void DrawItem(LPDRAWITEMSTRUCT item) override {
        EXPECT_EQ(item->CtlType, ODT_LISTBOX);
        EXPECT_NE(item->hDC, nullptr);
        drawn.push_back(item->itemID);
    }
};

TEST_F(ControlClassesTest, OwnerDrawnListBoxSubclassMeasuresAndDrawsItsItems) {
    COwnerList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS,
                            RECT{0, 0, 150, 200}, &m_parent, 40));
    Recorder::Get().Clear();
    for (int i = 0; i < 3; ++i) list.AddString(L"entry");
    EXPECT_EQ(list.measured, (std::vector<UINT>{0, 1, 2}));
    EXPECT_EQ(list.GetItemHeight(2), 22);
    list.Invalidate();
    list.UpdateWindow();
    // The heights add up to 63 pixels of the 200, so all three items are visible, and the exact
    // match also shows that each is drawn once.
    EXPECT_EQ(list.drawn, (std::vector<UINT>{0, 1, 2}));
    EXPECT_EQ(Recorder::Get().Count(m_parent.m_hWnd, WM_DRAWITEM), 0);
    EXPECT_EQ(Recorder::Get().Count(m_parent.m_hWnd, WM_MEASUREITEM), 0);
}

TEST_F(ControlClassesTest, TreeCtrlItemsNavigationAndHitTests) {
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, RECT{0, 0, 200, 200},
                            &m_parent, 50));
    const HTREEITEM root = tree.InsertItem(L"root");
    const HTREEITEM first = tree.InsertItem(L"first", root);
    const HTREEITEM second = tree.InsertItem(L"second", 1, 2, root);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(tree.GetCount(), 3u);
    EXPECT_EQ(tree.GetRootItem(), root);
    EXPECT_EQ(tree.GetChildItem(root), first);
    EXPECT_EQ(tree.GetNextSiblingItem(first), second);
    EXPECT_EQ(tree.GetParentItem(second), root);
    EXPECT_TRUE(tree.ItemHasChildren(root));
    EXPECT_FALSE(tree.ItemHasChildren(second));
    EXPECT_EQ(tree.GetItemText(second), CString(L"second"));
    int image = 0;
    int selectedImage = 0;
    ASSERT_TRUE(tree.GetItemImage(second, image, selectedImage));
    EXPECT_EQ(image, 1);
    EXPECT_EQ(selectedImage, 2);
    tree.SetItemData(first, 77);
    EXPECT_EQ(tree.GetItemData(first), 77u);
    tree.SetItemText(first, L"renamed");
    EXPECT_EQ(tree.GetItemText(first), CString(L"renamed"));

    // A child has a rectangle only while its parent is expanded, so this must come before
    // GetItemRect for "second".
    tree.Expand(root, TVE_EXPAND);
    EXPECT_TRUE(tree.GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED);
    RECT rect{};
    // TRUE asks for the text's rectangle instead of the full row, so a point two pixels in hits
    // the label and not the button or lines to its left.
    ASSERT_TRUE(tree.GetItemRect(second, &rect, TRUE));
    UINT flags = 0;
    EXPECT_EQ(tree.HitTest(CPoint(rect.left + 2, (rect.top + rect.bottom) / 2), &flags), second);
    EXPECT_TRUE(flags & TVHT_ONITEMLABEL);
    ASSERT_TRUE(tree.SelectItem(second));
    EXPECT_EQ(tree.GetSelectedItem(), second);
    EXPECT_TRUE(tree.DeleteItem(first));
    EXPECT_EQ(tree.GetItemText(first), CString());
}

TEST_F(ControlClassesTest, ToolTipToolsTextAndDelays) {
    CWnd target;
    ASSERT_TRUE(target.CreateEx(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, m_parent.m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(60))));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&m_parent));
    EXPECT_TRUE(tip.AddTool(&target, L"Microphone"));
    EXPECT_EQ(tip.GetToolCount(), 1);
    tip.UpdateTipText(L"Muted", &target);
    wchar_t text[80] = {};
    TOOLINFO info;
    info.lpszText = text;
    ASSERT_TRUE(tip.GetToolInfo(info, &target));
    // The first call leaves info describing the tool, and the raw message finds the tool by that
    // description. The text pointer is set again so that the message writes into the local buffer
    // whatever the first call did to it.
    info.lpszText = text;
    ASSERT_TRUE(SendMessage(tip.m_hWnd, TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ(std::wstring(text), L"Muted");
    tip.SetDelayTime(TTDT_INITIAL, 250);
    EXPECT_EQ(tip.GetDelayTime(TTDT_INITIAL), 250);
    tip.DelTool(&target);
    EXPECT_EQ(tip.GetToolCount(), 0);
}

TEST_F(ControlClassesTest, ImageListOwnsItsHandle) {
    CBitmap strip;
    const HDC screen = GetDC(nullptr);
    // 32 by 16 pixels hold two 16 by 16 images side by side, which is why one Add below returns
    // index 0 yet raises the count to 2.
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 16);
    ReleaseDC(nullptr, screen);
    ASSERT_TRUE(strip.Attach(bitmap));
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 1));
    EXPECT_FALSE(images.Create(16, 16, ILC_COLOR32, 2, 1));
    EXPECT_EQ(images.Add(&strip, RGB(255, 0, 255)), 0);
    EXPECT_EQ(images.GetImageCount(), 2);
    int cx = 0;
    int cy = 0;
    ASSERT_TRUE(images.GetIconSize(cx, cy));
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(images.Add(nullptr, nullptr), -1);
    EXPECT_TRUE(images.Remove(-1));
    EXPECT_EQ(images.GetImageCount(), 0);

    // Ownership moves with the handle: Detach empties images without destroying the list, Attach
    // hands it to other, and DeleteImageList destroys it, so it is destroyed once.
    const HIMAGELIST kept = images.Detach();
    EXPECT_EQ(images.GetSafeHandle(), nullptr);
    CImageList other;
    ASSERT_TRUE(other.Attach(kept));
    EXPECT_TRUE(other.DeleteImageList());
    // A destroyed handle is refused.
    EXPECT_FALSE(ImageList_GetIconSize(kept, &cx, &cy));
}

TEST_F(ControlClassesTest, ACopiedImageListKeepsItsImagesWhenTheOriginalChangesOrGoes) {
    // Two 4 x 4 images: red, then blue with a white (transparent) corner.
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 4);
    const HBITMAP target = CreateCompatibleBitmap(screen, 4, 4);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    gdi::FillSolidRect(dc, RECT{0, 0, 4, 4}, RGB(255, 0, 0));
    gdi::FillSolidRect(dc, RECT{4, 0, 8, 4}, RGB(0, 0, 255));
    // Pixel (4, 0) is the top left corner of the second image. White is the mask colour given to
    // Add, so that corner becomes transparent.
    SetPixel(dc, 4, 0, RGB(255, 255, 255));
    // The bitmap must be out of the device context before the image list reads it.
    SelectObject(dc, old);
    CBitmap strip;
    ASSERT_TRUE(strip.Attach(bitmap));

    CImageList original;
    ASSERT_TRUE(original.Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 1));
    ASSERT_EQ(original.Add(&strip, RGB(255, 255, 255)), 0);
    CImageList copy;
    EXPECT_FALSE(copy.Create(nullptr));
    CImageList empty;
    EXPECT_FALSE(copy.Create(&empty)) << "a source without a list";
    ASSERT_TRUE(copy.Create(&original));
    EXPECT_NE(copy.m_hImageList, original.m_hImageList);
    EXPECT_FALSE(copy.Create(&original)) << "the object already holds a list";
    // Emptying and then destroying the original would show in copy if the two shared images; copy
    // must still hold 2.
    EXPECT_TRUE(original.Remove(-1));
    EXPECT_TRUE(original.DeleteImageList());
    ASSERT_EQ(copy.GetImageCount(), 2);

    // The copy draws the blue image, its corner transparent over green.
    old = SelectObject(dc, target);
    gdi::FillSolidRect(dc, RECT{0, 0, 4, 4}, RGB(0, 255, 0));
    // Image 1 is the blue one. At (2, 2) it covers the green, while at (0, 0) the mask lets the
    // green through.
    EXPECT_TRUE(ImageList_Draw(copy, 1, dc, 0, 0, ILD_TRANSPARENT));
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0));
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    EXPECT_EQ(ImageList_Duplicate(nullptr), nullptr);
}

}  // namespace
