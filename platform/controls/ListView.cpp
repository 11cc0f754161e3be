/*
 * Shows a list of items either as report rows under a header child or as a grid of cells for the
 * other view styles. Handle takes the window and input messages and passes the rest to
 * HandleListMessage, which reads and changes the item and column vectors. Item positions are not
 * stored: Bounds and the rectangles built on it derive them from the scroll position, column
 * widths and font, and hit testing, invalidation and painting share them. Changes of size go
 * through Layout. Selection by mouse and keys goes through ChangeState, where the parent may
 * refuse it; since a notification runs the parent's code, an index has to be tested again before
 * it is used afterwards.
 */
#include "platform/controls/ListView.h"

#include <algorithm>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlProcs.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Header.h"
#include "platform/controls/ScrollBar.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ScopedGdi.h"
#include "platform/gdi/Surface.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Timer.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"

namespace ui::controls {
namespace {

constexpr int kHeaderId = 0;
constexpr int kEditId = 1;
// Runs between the release on an already current label and the start of editing. OnPress kills it,
// so the second press of a double click does not also open the editor.
constexpr UINT_PTR kEditTimer = kControlTimerBase + 1;
// In pixels, tested on both axes separately: a move by (3, 3) is still a click, a move by (4, 0)
// starts a drag.
constexpr int kDragDistance = 4;
// Cell width and height of the icon view, and what LVM_SETICONSPACING falls back to for a zero or
// negative side.
constexpr int kDefaultSpacing = 80;
// Icon size the icon view is laid out with while it has no normal image list, so labels keep their
// place below an empty square.
constexpr int kDefaultIcon = 32;
// Blank space left and right of the text in a report cell. DrawCell leaves it free and
// SetColumnWidth adds it twice when sizing to the content; the two must agree or an autosized
// column cuts its text.
constexpr int kCellPadding = 6;
// Pixels moved by one horizontal line step, from the scroll bar or from the left and right keys in
// the report view.
constexpr int kHorizontalLine = 8;
// A list view takes every scroll code on both bars: lines, pages, the thumb and both ends.
constexpr ScrollCodes kListViewScrollCodes = kScrollLines | kScrollPages | kScrollThumb | kScrollEnds;

// One entry of the list. Insert gives texts one element, so texts[0] can be read without a test;
// the sub-item vectors grow when SetItem first writes that far, so any other sub-item has to be
// compared with the vector's size before it is read.
struct Item {
    std::vector<std::wstring> texts;  // by sub-item; [0] is the label
    std::vector<int> subImages;       // by sub-item, for LVS_EX_SUBITEMIMAGES
    // Index into the image list of the current view. A report cell draws no image when it is
    // negative.
    int image = 0;
    // The caller's own value. It goes out with notifications, is what the sort callback compares,
    // and is the itemData of an owner-drawn row.
    LPARAM param = 0;
    // LVIS_ bits. LVIS_FOCUSED is mirrored by ListView::m_focus, and the overlay bits are handed
    // on to the image list when the icon is drawn.
    UINT state = 0;
    // Counted in small image widths: 2 with 16 pixel images moves the icon and label 32 pixels to
    // the right.
    int indent = 0;
};

// A report column. The vector runs from left to right and matches the header's items index by
// index, so an insertion or removal has to be made in both. Which text a column shows is set by
// subItem, not by its place.
struct Column {
    std::wstring text;
    int fmt = LVCFMT_LEFT;
    int width = 60;
    int subItem = 0;
    int image = 0;
};

// Case-insensitive match of a against b. With prefix, a may be longer, so "Report" matches "rep"
// and an empty b matches anything; without it the sizes must be equal. The size test also keeps
// a[i] in range, because the loop runs over b.
bool EqualNoCase(const std::wstring& a, const std::wstring& b, bool prefix) {
    if (prefix ? b.size() > a.size() : a.size() != b.size()) return false;
    for (size_t i = 0; i < b.size(); ++i) {
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
            return false;
    }
    return true;
}

// Declared ahead of the class because EditLabel installs it, while its body needs the complete
// class to call EndEdit.
LRESULT LabelEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The state behind one list view window. The item indices held here use -1 for none. Insert and
// Delete move the focus, mark and edited item along with the items, so a new field that must
// follow an item has to be added in both.
class ListView final : public ControlBase {
public:
    explicit ListView(HWND hwnd) : ControlBase(hwnd, kFontMessages | kRedrawsOnEnable) {}

    // The list view behind a window of the class, for its label editor.
    static ListView* From(HWND hwnd) {
        wchar_t name[32] = {};
        // The class name is compared before the cast, since for a window of another class the
        // value at offset 0 would be something else than a ControlBase pointer.
        if (GetClassName(hwnd, name, 32) == 0 || std::wstring(name) != WC_LISTVIEW) return nullptr;
        return static_cast<ListView*>(reinterpret_cast<ControlBase*>(GetWindowLongPtr(hwnd, 0)));
    }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_CREATE:
                return OnCreate();
            case WM_DESTROY:
                // The editor is a child window and goes with the list, so it is forgotten rather
                // than ended. With m_edit null, a late EN_KILLFOCUS or EndEdit call has no effect.
                if (m_edit != nullptr) {
                    m_edit = nullptr;
                    m_editItem = -1;
                }
                return 0;
            case WM_GETDLGCODE:
                // Asks a dialog to leave arrow keys and characters to the list instead of using
                // them to move between controls.
                return DLGC_WANTARROWS | DLGC_WANTCHARS;
            case WM_ERASEBKGND:
                EraseBackground(reinterpret_cast<HDC>(wParam));
                // Reports the background as dealt with even when EraseBackground painted nothing,
                // as with CLR_NONE.
                return 1;
            case WM_PAINT:
            case WM_PRINTCLIENT:
                // A DC in wParam asks for the whole client area painted into it (a subclass's off-screen
                // buffer), without touching the update region.
                Paint(reinterpret_cast<HDC>(wParam));
                return 0;
            case WM_SETFONT:
                Default(message, wParam, lParam);
                if (m_header != nullptr) SendMessage(m_header, WM_SETFONT, wParam, lParam);
                // Has to be cleared before Measure and Layout, because both arrive at the row
                // height through the cached font height.
                m_fontHeight = 0;
                if (OwnerDrawReport()) Measure();
                Layout();
                return 0;
            case WM_WINDOWPOSCHANGED:
                // An owner-drawn report asks for its row height again with every position change,
                // so a parent can bring in a new height by having this message sent. Default still
                // has to run: in Windows the default handling of this message is what sends
                // WM_SIZE.
                if (OwnerDrawReport()) Measure();
                return Default(message, wParam, lParam);
            case WM_SIZE:
                Layout();
                return 0;
            case WM_SETFOCUS:
                // Set before the redraw because the selection highlight and the focus rectangle
                // both depend on it.
                m_focused = true;
                Redraw();
                Notify(NM_SETFOCUS);
                return 0;
            case WM_KILLFOCUS:
                m_focused = false;
                Redraw();
                Notify(NM_KILLFOCUS);
                return 0;
            case WM_LBUTTONDOWN:
                OnPress(lParam, false);
                return 0;
            case WM_LBUTTONDBLCLK:
                OnPress(lParam, true);
                return 0;
            case WM_MOUSEMOVE:
                OnMove(lParam);
                return 0;
            case WM_LBUTTONUP:
                OnRelease(lParam);
                return 0;
            case WM_CAPTURECHANGED:
                // When another window takes the capture, the press is given up, so later moves
                // start no drag. OnMove and OnRelease clear m_tracking themselves before they
                // release the capture.
                if (reinterpret_cast<HWND>(lParam) != Hwnd()) m_tracking = false;
                return 0;
            case WM_RBUTTONDOWN:
                OnRightPress(lParam);
                return 0;
            case WM_RBUTTONUP:
                ItemActivateNotify(NM_RCLICK, PointOf(lParam));
                return 0;
            case WM_TIMER:
                if (wParam == kEditTimer) {
                    // Window timers repeat, so the first tick stops it. The candidate is tested
                    // because items may have been deleted during the wait.
                    KillTimer(Hwnd(), kEditTimer);
                    if (Valid(m_editCandidate)) EditLabel(m_editCandidate);
                    m_editCandidate = -1;
                }
                return 0;
            case WM_MOUSEWHEEL:
                // One notch away from the user, a delta of 120, gives -3 rows, which is towards
                // the start. Multiplying before dividing keeps part notches: a delta of 40 gives
                // -1.
                ScrollRows(-3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
                return 0;
            case WM_KEYDOWN:
                OnKey(static_cast<int>(wParam));
                return 0;
            case WM_VSCROLL:
                OnVScroll(LOWORD(wParam), HIWORD(wParam));
                return 0;
            case WM_HSCROLL:
                OnHScroll(LOWORD(wParam), HIWORD(wParam));
                return 0;
            case WM_NOTIFY:
                return OnChildNotify(reinterpret_cast<NMHDR*>(lParam));
            case WM_COMMAND:
                // Losing the focus accepts the label. When EndEdit itself moves the focus away,
                // m_edit is already null, so the EN_KILLFOCUS this causes fails the comparison and
                // does not end the edit twice.
                if (m_edit != nullptr && reinterpret_cast<HWND>(lParam) == m_edit &&
                    HIWORD(wParam) == EN_KILLFOCUS) {
                    EndEdit(true);
                }
                return 0;
            default:
                return HandleListMessage(message, wParam, lParam);
        }
    }

    // Ends the label edit: takes the text, asks the parent, stores it if wanted and destroys the
    // editor. Does nothing when no edit is running, so callers need not be sure of one.
    void EndEdit(bool accept) {
        if (m_editItem < 0 || m_edit == nullptr) return;
        HWND edit = m_edit;
        const int item = m_editItem;
        // Cleared before anything that can send messages. The focus change, the notification and
        // SetItem may all lead back here, and such a nested call then returns at the top.
        m_edit = nullptr;
        m_editItem = -1;
        const int length = GetWindowTextLength(edit);
        // One more than the length for the terminator: a label of 5 characters needs a buffer of
        // 6.
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        GetWindowText(edit, text.data(), length + 1);
        if (GetFocus() == edit) SetFocus(Hwnd());
        NMLVDISPINFO info;
        info.item.mask = LVIF_TEXT | LVIF_PARAM;
        info.item.iItem = item;
        // A null text tells the parent that the edit was cancelled.
        info.item.pszText = accept ? text.data() : nullptr;
        info.item.cchTextMax = length + 1;
        if (Valid(item)) info.item.lParam = m_items[static_cast<size_t>(item)].param;
        const LRESULT keep = Notify(LVN_ENDLABELEDITW, &info.hdr);
        // The parent accepts the label with a non-zero answer. It may have destroyed the window or
        // deleted the item meanwhile, so both are tested. SetItem then sends LVN_ITEMCHANGING,
        // where the change can still be refused.
        if (accept && keep != 0 && IsWindow(Hwnd()) && Valid(item)) {
            LVITEM change;
            change.mask = LVIF_TEXT;
            change.iItem = item;
            change.pszText = text.data();
            SetItem(change);
        }
        DestroyWindow(edit);
    }

private:
    // ----- messages of the list -----

    LRESULT HandleListMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        // For messages that carry an item or column index in wParam. Going through INT_PTR keeps
        // -1 intact, which LVM_SETITEMSTATE takes as all items and LVM_GETNEXTITEM and
        // LVM_FINDITEMW as before the first.
        const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
        switch (message) {
            case LVM_GETITEMCOUNT:
                return Count();
            case LVM_INSERTITEMW:
                return lParam != 0 ? Insert(*reinterpret_cast<const LVITEM*>(lParam)) : -1;
            case LVM_DELETEITEM:
                return Delete(index) ? TRUE : FALSE;
            case LVM_DELETEALLITEMS:
                DeleteAll();
                return TRUE;
            case LVM_GETITEMW:
                return lParam != 0 && GetItem(*reinterpret_cast<LVITEM*>(lParam)) ? TRUE : FALSE;
            case LVM_SETITEMW:
                return lParam != 0 && SetItem(*reinterpret_cast<const LVITEM*>(lParam)) ? TRUE : FALSE;
            case LVM_GETITEMTEXTW: {
                if (lParam == 0) return 0;
                auto* item = reinterpret_cast<LVITEM*>(lParam);
                // The index comes from wParam and replaces what the caller's structure holds; the
                // sub-item, buffer and buffer size are the caller's. The result is the length
                // copied: "Hello" into a buffer of 4 gives 3.
                item->iItem = index;
                item->mask = LVIF_TEXT;
                return GetItem(*item) && item->pszText != nullptr
                           ? static_cast<LRESULT>(std::wcslen(item->pszText))
                           : 0;
            }
            case LVM_SETITEMTEXTW: {
                if (lParam == 0) return FALSE;
                // Works on a copy, so the caller's structure keeps its index and mask. For
                // sub-item 0 the change passes by the parent like any other SetItem.
                LVITEM item = *reinterpret_cast<const LVITEM*>(lParam);
                item.iItem = index;
                item.mask = LVIF_TEXT;
                return SetItem(item) ? TRUE : FALSE;
            }
            case LVM_SETITEMSTATE: {
                if (lParam == 0) return FALSE;
                const auto* item = reinterpret_cast<const LVITEM*>(lParam);
                if (index == -1) {
                    // Count() is read again on each pass because the notifications may change the
                    // number of items. The result is TRUE even where the parent refused an item.
                    for (int i = 0; i < Count(); ++i) SetItemState(i, item->state, item->stateMask);
                    return TRUE;
                }
                return Valid(index) && SetItemState(index, item->state, item->stateMask) ? TRUE : FALSE;
            }
            case LVM_GETITEMSTATE:
                return Valid(index) ? static_cast<LRESULT>(m_items[static_cast<size_t>(index)].state &
                                                           static_cast<UINT>(lParam))
                                    : 0;
            case LVM_GETNEXTITEM:
                return NextItem(index, static_cast<UINT>(lParam));
            case LVM_GETSELECTEDCOUNT:
                // Counted from the state bits on request; no running total has to be kept in step.
                return std::count_if(m_items.begin(), m_items.end(),
                                     [](const Item& i) { return (i.state & LVIS_SELECTED) != 0; });
            case LVM_GETSELECTIONMARK:
                return m_mark;
            case LVM_SETSELECTIONMARK: {
                const int old = m_mark;
                // Stored without a range test; the mouse and key code checks Valid(m_mark) before
                // using it as the anchor of a range.
                m_mark = static_cast<int>(lParam);
                return old;
            }
            case LVM_FINDITEMW:
                return lParam != 0 ? Find(index, *reinterpret_cast<const LVFINDINFO*>(lParam)) : -1;
            case LVM_SORTITEMS:
                return Sort(static_cast<LPARAM>(wParam), reinterpret_cast<PFNLVCOMPARE>(lParam)) ? TRUE
                                                                                                 : FALSE;
            case LVM_INSERTCOLUMNW:
                return lParam != 0 ? InsertColumn(index, *reinterpret_cast<const LVCOLUMN*>(lParam)) : -1;
            case LVM_SETCOLUMNW:
                return lParam != 0 && SetColumn(index, *reinterpret_cast<const LVCOLUMN*>(lParam)) ? TRUE
                                                                                                   : FALSE;
            case LVM_GETCOLUMNW:
                return lParam != 0 && GetColumn(index, *reinterpret_cast<LVCOLUMN*>(lParam)) ? TRUE : FALSE;
            case LVM_DELETECOLUMN:
                return DeleteColumn(index) ? TRUE : FALSE;
            case LVM_GETCOLUMNWIDTH:
                return ValidColumn(index) ? m_columns[static_cast<size_t>(index)].width : 0;
            case LVM_SETCOLUMNWIDTH:
                // The low word is read as a signed number so that the negative LVSCW_AUTOSIZE
                // codes survive.
                return SetColumnWidth(index, static_cast<short>(LOWORD(lParam))) ? TRUE : FALSE;
            case LVM_GETHEADER:
                return reinterpret_cast<LRESULT>(m_header);
            case LVM_GETITEMRECT:
                // The wanted LVIR_ code arrives in the left field of the rectangle that also
                // receives the result, so it is read before the rectangle is overwritten.
                if (!Valid(index) || lParam == 0) return FALSE;
                *reinterpret_cast<RECT*>(lParam) = ItemRect(index, reinterpret_cast<RECT*>(lParam)->left);
                return TRUE;
            case LVM_GETSUBITEMRECT: {
                if (!Valid(index) || lParam == 0) return FALSE;
                auto* rect = reinterpret_cast<RECT*>(lParam);
                // The sub-item arrives in top and the LVIR_ code in left; both are saved before
                // the answer is written over them. Sub-item 0 is answered by ItemRect, so here too
                // it means the whole row or its icon or label, not a cell.
                const int sub = rect->top;
                const int code = rect->left;
                if (sub == 0) {
                    *rect = ItemRect(index, code);
                    return TRUE;
                }
                const int column = ColumnOfSubItem(sub);
                if (!IsReport() || column < 0) return FALSE;
                *rect = CellRect(index, column);
                if (code == LVIR_ICON) rect->right = rect->left + SmallImageWidth();
                return TRUE;
            }
            case LVM_HITTEST:
            // Both messages fill in the whole structure, sub-item included, and return the item
            // index or -1.
            case LVM_SUBITEMHITTEST: {
                if (lParam == 0) return -1;
                auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
                HitTest(*info);
                return info->iItem;
            }
            case LVM_ENSUREVISIBLE:
                if (!Valid(index)) return FALSE;
                EnsureVisible(index);
                return TRUE;
            case LVM_SCROLL:
                Scroll(static_cast<int>(wParam), static_cast<int>(lParam));
                return TRUE;
            case LVM_GETTOPINDEX:
                return TopIndex();
            case LVM_GETCOUNTPERPAGE:
                return CountPerPage();
            case LVM_GETORIGIN:
                if (IsReport() || lParam == 0) return FALSE;
                *reinterpret_cast<POINT*>(lParam) = {m_scrollX, m_scrollY};
                return TRUE;
            case LVM_GETVIEWRECT:
                if (lParam == 0) return FALSE;
                *reinterpret_cast<RECT*>(lParam) = ViewRect();
                return TRUE;
            case LVM_GETITEMPOSITION:
                if (!Valid(index) || lParam == 0) return FALSE;
                {
                    const RECT bounds = ItemRect(index, LVIR_BOUNDS);
                    *reinterpret_cast<POINT*>(lParam) = {bounds.left, bounds.top};
                }
                return TRUE;
            case LVM_SETITEMPOSITION:
                // Positions follow from the index and the scroll offsets, so there is nowhere to
                // keep one of an item's own.
                return FALSE;
            case LVM_REDRAWITEMS:
            case LVM_UPDATE:
            case LVM_ARRANGE:
                Redraw();
                return TRUE;
            case LVM_EDITLABELW:
                return reinterpret_cast<LRESULT>(EditLabel(index));
            case LVM_GETEDITCONTROL:
                return reinterpret_cast<LRESULT>(m_edit);
            case LVM_GETBKCOLOR:
                return static_cast<LRESULT>(BkColour());
            case LVM_SETBKCOLOR:
                m_bk = static_cast<COLORREF>(lParam);
                Redraw();
                return TRUE;
            case LVM_GETTEXTCOLOR:
                return static_cast<LRESULT>(TextColour());
            case LVM_SETTEXTCOLOR:
                m_text = static_cast<COLORREF>(lParam);
                Redraw();
                return TRUE;
            case LVM_GETTEXTBKCOLOR:
                return static_cast<LRESULT>(TextBkColour());
            case LVM_SETTEXTBKCOLOR:
                m_textBk = static_cast<COLORREF>(lParam);
                Redraw();
                return TRUE;
            case LVM_SETIMAGELIST: {
                // wParam selects the list and indexes m_images directly, so it must lie within 0
                // to 2. The handle is just held: the previous one goes back to the caller and
                // neither is destroyed here.
                if (index < 0 || index > 2) return 0;
                HIMAGELIST old = m_images[index];
                m_images[index] = reinterpret_cast<HIMAGELIST>(lParam);
                m_fontHeight = 0;
                // Image sizes enter the row height and the cell size, so the scroll ranges have to
                // be worked out again.
                Layout();
                return reinterpret_cast<LRESULT>(old);
            }
            case LVM_GETIMAGELIST:
                return (index >= 0 && index <= 2) ? reinterpret_cast<LRESULT>(m_images[index]) : 0;
            case LVM_SETEXTENDEDLISTVIEWSTYLE: {
                const DWORD old = m_exStyle;
                // A mask of 0 means all bits. Otherwise bits outside the mask stay: with old 0x21,
                // mask 0x20 and value 0 the result is 0x01.
                const DWORD mask = wParam != 0 ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
                m_exStyle = (m_exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
                Redraw();
                return static_cast<LRESULT>(old);
            }
            case LVM_GETEXTENDEDLISTVIEWSTYLE:
                return static_cast<LRESULT>(m_exStyle);
            case LVM_SETICONSPACING: {
                // The old spacing is packed, width in the low word, before it is replaced.
                const LRESULT old =
                    MAKELONG(static_cast<WORD>(m_spacing.cx), static_cast<WORD>(m_spacing.cy));
                const short cx = static_cast<short>(LOWORD(lParam));
                const short cy = static_cast<short>(HIWORD(lParam));
                m_spacing.cx = cx <= 0 ? kDefaultSpacing : cx;
                m_spacing.cy = cy <= 0 ? kDefaultSpacing : cy;
                Layout();
                return old;
            }
            case LVM_GETITEMSPACING: {
                const SIZE cell = Cell();
                return MAKELONG(static_cast<WORD>(cell.cx), static_cast<WORD>(cell.cy));
            }
            case LVM_SETITEMCOUNT:
                // Accepted without effect: m_items grows as items are inserted.
                return TRUE;
            case LVM_SETHOTITEM: {
                const int old = m_hot;
                // Read by DrawItem, which reports the item to the parent as CDIS_HOT.
                m_hot = index;
                return old;
            }
            case LVM_GETHOTITEM:
                return m_hot;
            case LVM_GETSTRINGWIDTHW:
                return lParam != 0 ? TextWidth(reinterpret_cast<LPCWSTR>(lParam)) : 0;
            case LVM_CREATEDRAGIMAGE:
                return reinterpret_cast<LRESULT>(CreateDragImage(index, reinterpret_cast<POINT*>(lParam)));
            default:
                return Default(message, wParam, lParam);
        }
    }

    // ----- basics -----

    int Count() const { return static_cast<int>(m_items.size()); }
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    bool ValidColumn(int index) const { return index >= 0 && index < static_cast<int>(m_columns.size()); }
    bool IsReport() const { return (Style() & LVS_TYPEMASK) == LVS_REPORT; }
    bool SingleSel() const { return (Style() & LVS_SINGLESEL) != 0; }
    // LVS_OWNERDRAWFIXED counts in the report view alone; the other views draw themselves even
    // when the style is set.
    bool OwnerDrawReport() const { return IsReport() && (Style() & LVS_OWNERDRAWFIXED); }
    // CLR_DEFAULT is resolved at the time of use, so a changed system colour shows at the next
    // paint. CLR_NONE passes through, and callers have to test for it before filling.
    COLORREF BkColour() const { return m_bk == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : m_bk; }
    COLORREF TextColour() const { return m_text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : m_text; }
    COLORREF TextBkColour() const { return m_textBk == CLR_DEFAULT ? BkColour() : m_textBk; }

    // Looks up the column showing a sub-item, as the two numbers can differ. The first match wins
    // when several columns show the same one; -1 means none does.
    int ColumnOfSubItem(int sub) const {
        for (size_t c = 0; c < m_columns.size(); ++c) {
            if (m_columns[c].subItem == sub) return static_cast<int>(c);
        }
        return -1;
    }

    // Measured on first use and kept until m_fontHeight is set back to 0, as happens when the font
    // changes.
    int FontHeight() {
        if (m_fontHeight <= 0) {
            HDC dc = GetDC(Hwnd());
            DcTextScope font(dc, Font());
            m_fontHeight = TextHeight(dc);
            ReleaseDC(Hwnd(), dc);
        }
        return m_fontHeight;
    }

    // Width in pixels of a terminated text in the list's font, without the cell padding, which
    // SetColumnWidth adds itself.
    int TextWidth(LPCWSTR text) {
        HDC dc = GetDC(Hwnd());
        SIZE size{};
        {
            DcTextScope font(dc, Font());
            GetTextExtentPoint32(dc, text, static_cast<int>(std::wcslen(text)), &size);
        }
        ReleaseDC(Hwnd(), dc);
        return size.cx;
    }

    // 0 without a small image list, so indents, icon cells and automatic widths then take up no
    // room.
    int SmallImageWidth() const {
        int cx = 0;
        if (m_images[LVSIL_SMALL] != nullptr) ImageList_GetIconSize(m_images[LVSIL_SMALL], &cx, nullptr);
        return cx;
    }

    // The height the parent gave in Measure wins. Otherwise the taller of text and image decides:
    // a font of 16 without images gives max(20, 1) = 20. The result is at least 1, which matters
    // because it is used as a divisor.
    int RowHeight() {
        if (m_rowHeight > 0) return m_rowHeight;
        int cy = 0;
        if (m_images[LVSIL_SMALL] != nullptr) ImageList_GetIconSize(m_images[LVSIL_SMALL], nullptr, &cy);
        return std::max(FontHeight() + 4, cy + 1);
    }

    // Asks the parent for the height of owner-drawn rows. The last answer is cleared first, so
    // RowHeight offers the natural height and not the previous one; a parent that changes nothing,
    // or no parent at all, leaves that.
    void Measure() {
        MEASUREITEMSTRUCT measure;
        measure.CtlType = ODT_LISTVIEW;
        measure.CtlID = static_cast<UINT>(Id());
        m_rowHeight = 0;
        measure.itemHeight = static_cast<UINT>(RowHeight());
        if (HWND parent = Parent())
            SendMessage(parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
        // Kept at 1 or more: 0 would mean not measured to RowHeight, and rows are found by
        // dividing by this height.
        m_rowHeight = std::max(1, static_cast<int>(measure.itemHeight));
        Layout();
    }

    // Read from the header window itself, so PlaceHeader must have sized it before geometry is
    // asked for. 0 when no header is shown, which lets rows begin at the top.
    int HeaderHeight() const {
        if (!IsReport() || (Style() & LVS_NOCOLUMNHEADER) || m_header == nullptr) return 0;
        RECT rect;
        GetClientRect(m_header, &rect);
        return rect.bottom;
    }

    int TotalWidth() const {
        int total = 0;
        for (const Column& column : m_columns) total += column.width;
        return total;
    }

    // ----- geometry -----

    SIZE Cell() {
        // The icon view uses the caller's spacing. The other views share a cell that leaves about
        // 100 pixels for the label: images of 16 pixels give max(120, 116) = 120, images of 32
        // give 132.
        if ((Style() & LVS_TYPEMASK) == LVS_ICON) return m_spacing;
        return {std::max(120, SmallImageWidth() + 100), RowHeight()};
    }
    // Cells that fit the client width, at least one: 350 pixels with cells of 80 give 4. As this
    // follows the window's width, resizing moves items to other cells.
    int PerRow() { return std::max(1, static_cast<int>(Client().Width() / std::max<LONG>(1, Cell().cx))); }
    // Counts whole rows. In the report view it can be 0 when the window is lower than one row, so
    // callers that step by it or divide a range take at least 1.
    int CountPerPage() {
        if (IsReport()) return std::max(0, (Client().Height() - HeaderHeight()) / RowHeight());
        return PerRow() * std::max(1, static_cast<int>(Client().Height() / std::max<LONG>(1, Cell().cy)));
    }
    int TopIndex() {
        if (IsReport()) return Count() == 0 ? 0 : m_top;
        // First item of the topmost row of cells: scrolled by 170 with cells of 80 and 4 in a row
        // gives 2 * 4 = 8. Capped at the count.
        return std::min(Count(), (m_scrollY / std::max<int>(1, Cell().cy)) * PerRow());
    }

    // Where an item lies in client coordinates, whether or not it is in view. This is plain
    // arithmetic, so an index equal to the count is allowed; InvalidateFrom relies on that after
    // the last item was deleted.
    RECT Bounds(int index) {
        if (IsReport()) {
            // With a header of 20, rows of 18 and m_top 5, item 7 starts at 20 + 2 * 18 = 56. Rows
            // above m_top get a position above that of the first row.
            const int top = HeaderHeight() + (index - m_top) * RowHeight();
            return {-m_scrollX, top, std::max(TotalWidth(), Client().Width()) - m_scrollX, top + RowHeight()};
        }
        const SIZE cell = Cell();
        const int perRow = PerRow();
        // Items fill rows from left to right. Item 9 with 4 in a row and cells of 80 is in column
        // 1, row 2: x = 80, and y = 160 less the scroll offset.
        const int x = (index % perRow) * cell.cx - m_scrollX;
        const int y = (index / perRow) * cell.cy - m_scrollY;
        return {x, y, x + cell.cx, y + cell.cy};
    }

    // A cell of a report row, found by adding up the widths of the columns before it. Without
    // columns, column 0 gives an empty rectangle at the left edge, which IconRect and LabelRect
    // build on.
    RECT CellRect(int index, int column) {
        const RECT bounds = Bounds(index);
        int left = -m_scrollX;
        for (int c = 0; c < column; ++c) left += m_columns[static_cast<size_t>(c)].width;
        const int width = ValidColumn(column) ? m_columns[static_cast<size_t>(column)].width : 0;
        return {left, bounds.top, left + width, bounds.bottom};
    }

    // Room for the icon. In the report view it has the full row height, starts after the indent
    // and is empty without small images; it is not cut off at the column's right edge.
    RECT IconRect(int index) {
        if (IsReport()) {
            RECT cell = CellRect(index, 0);
            cell.left += m_items[static_cast<size_t>(index)].indent * SmallImageWidth();
            cell.right = cell.left + SmallImageWidth();
            return cell;
        }
        const RECT bounds = Bounds(index);
        int cx = kDefaultIcon;
        int cy = kDefaultIcon;
        HIMAGELIST list =
            (Style() & LVS_TYPEMASK) == LVS_ICON ? m_images[LVSIL_NORMAL] : m_images[LVSIL_SMALL];
        if (list != nullptr) ImageList_GetIconSize(list, &cx, &cy);
        if ((Style() & LVS_TYPEMASK) != LVS_ICON) {
            // Without small images the icon takes no width, so the label moves up to the left edge
            // of the cell.
            if (list == nullptr) cx = 0;
            return {bounds.left + 2, bounds.top, bounds.left + 2 + cx, bounds.bottom};
        }
        // Centred across the cell: an icon of 32 in a cell of 80 starts 24 pixels in.
        const int left = bounds.left + (Cell().cx - cx) / 2;
        return {left, bounds.top + 2, left + cx, bounds.top + 2 + cy};
    }

    // Room for the label, laid out from the icon, and also where EditLabel puts the editor. A
    // report without columns lets it run to the end of the row.
    RECT LabelRect(int index) {
        if (IsReport()) {
            RECT rect = CellRect(index, 0);
            rect.left = IconRect(index).right;
            if (m_columns.empty()) rect.right = Bounds(index).right;
            return rect;
        }
        const RECT bounds = Bounds(index);
        const RECT icon = IconRect(index);
        if ((Style() & LVS_TYPEMASK) != LVS_ICON)
            return {icon.right + 2, bounds.top, bounds.right, bounds.bottom};
        // Up to two lines of text below the icon, cut at the cell's end. In a cell of 80 with an
        // icon of 32 the label starts at 36, and with a font of 16 it ends at 68.
        return {bounds.left + 2, icon.bottom + 2, bounds.right - 2,
                std::min<LONG>(bounds.bottom, icon.bottom + 2 + 2 * FontHeight())};
    }

    // Rectangle for an LVIR_ code; a code not listed is answered with the bounds.
    RECT ItemRect(int index, int code) {
        switch (code) {
            case LVIR_ICON:
                return IconRect(index);
            case LVIR_LABEL:
                return LabelRect(index);
            case LVIR_SELECTBOUNDS: {
                RECT icon = IconRect(index);
                const RECT label = LabelRect(index);
                // A report row is marked from its icon to the end of the label, or to the end of
                // the row with full row select.
                if (IsReport() && !m_columns.empty()) {
                    const RECT bounds = Bounds(index);
                    return {icon.left, bounds.top,
                            (m_exStyle & LVS_EX_FULLROWSELECT) ? bounds.right : label.right, bounds.bottom};
                }
                return {std::min(icon.left, label.left), icon.top, std::max(icon.right, label.right),
                        std::max(icon.bottom, label.bottom)};
            }
            default: {
                if (!IsReport()) return Bounds(index);
                // The bounds of a report row span every column.
                RECT bounds = Bounds(index);
                // Ends at the last column, while Bounds runs on to the window's edge when the
                // columns are narrower. InvalidateItem therefore widens this rectangle again.
                if (!m_columns.empty()) bounds.right = TotalWidth() - m_scrollX;
                return bounds;
            }
        }
    }

    // The area covered by all items, in client coordinates, so it moves as the list scrolls. An
    // empty list gives an empty rectangle.
    RECT ViewRect() {
        if (Count() == 0) return {0, 0, 0, 0};
        if (IsReport())
            return {-m_scrollX, HeaderHeight() - m_top * RowHeight(), TotalWidth() - m_scrollX,
                    HeaderHeight() + (Count() - m_top) * RowHeight()};
        const SIZE cell = Cell();
        // Rounded up so a part-filled row counts: 9 items with 4 in a row make (9 + 3) / 4 = 3
        // rows.
        const int rows = (Count() + PerRow() - 1) / PerRow();
        return {-m_scrollX, -m_scrollY, std::min(Count(), PerRow()) * cell.cx - m_scrollX,
                rows * cell.cy - m_scrollY};
    }

    // Finds the item and part under info.pt. The three result fields are reset first, so on a miss
    // iItem is -1 and the caller need not prepare them.
    void HitTest(LVHITTESTINFO& info) {
        info.iItem = -1;
        info.iSubItem = 0;
        info.flags = 0;
        const CRect client = Client();
        const POINT p = info.pt;
        if (p.y < 0) info.flags |= LVHT_ABOVE;
        if (p.y >= client.Height()) info.flags |= LVHT_BELOW;
        if (p.x < 0) info.flags |= LVHT_TOLEFT;
        if (p.x >= client.Width()) info.flags |= LVHT_TORIGHT;
        // Outside the client area the answer is the direction alone, possibly two at once, such as
        // above and to the left.
        if (info.flags != 0) return;
        int index = -1;
        if (IsReport()) {
            const int headerHeight = HeaderHeight();
            if (p.y >= headerHeight) {
                // With a header of 20, rows of 18 and m_top 5, y = 65 gives 5 + 45 / 18 = 7. A
                // position below the last row gives an index that Valid rejects further down.
                index = m_top + (p.y - headerHeight) / RowHeight();
                const int right = m_columns.empty() ? client.Width() : TotalWidth() - m_scrollX;
                if (p.x >= right) index = -1;
            }
        } else {
            const SIZE cell = Cell();
            const int column = (p.x + m_scrollX) / std::max<LONG>(1, cell.cx);
            const int row = (p.y + m_scrollY) / std::max<LONG>(1, cell.cy);
            // The strip to the right of the last whole cell belongs to no item; without this test
            // it would hit the first item of the next row.
            if (column < PerRow()) index = row * PerRow() + column;
        }
        if (!Valid(index)) {
            info.flags = LVHT_NOWHERE;
            return;
        }
        const RECT icon = IconRect(index);
        const RECT label = LabelRect(index);
        if (CRect(icon).PtInRect(p)) {
            info.flags = LVHT_ONITEMICON;
        } else if (CRect(label).PtInRect(p) || IsReport()) {
            info.flags = LVHT_ONITEMLABEL;
        } else {
            info.flags = LVHT_NOWHERE;
            return;
        }
        info.iItem = index;
        if (IsReport()) {
            int left = -m_scrollX;
            for (size_t c = 0; c < m_columns.size(); ++c) {
                // The right edge is exclusive, so a column of width 0 is not hit and the next one
                // takes its place.
                if (p.x >= left && p.x < left + m_columns[c].width) {
                    info.iSubItem = m_columns[c].subItem;
                    break;
                }
                left += m_columns[c].width;
            }
        }
    }

    // ----- scrolling -----

    int MaxTop() { return std::max(0, Count() - std::max(1, CountPerPage())); }
    int MaxScrollX() { return IsReport() ? std::max(0, TotalWidth() - Client().Width()) : 0; }
    // Overflow of the grid in pixels: three rows of 80 in a client height of 200 leave 40 to
    // scroll. The report view scrolls by m_top instead.
    int MaxScrollY() {
        if (IsReport()) return 0;
        const int rows = (Count() + PerRow() - 1) / PerRow();
        return std::max(0, static_cast<int>(rows * Cell().cy) - Client().Height());
    }

    // Moves the list to a row and pixel offset. Targets are clamped here, so callers may pass a
    // plain sum past either end. An unchanged position ends the call early, with no redraw and no
    // update of the bars.
    void SetScroll(int top, int x, int y) {
        top = std::clamp(top, 0, MaxTop());
        x = std::clamp(x, 0, MaxScrollX());
        y = std::clamp(y, 0, MaxScrollY());
        if (top == m_top && x == m_scrollX && y == m_scrollY) return;
        // The editor was placed over the label at its old position, so the edit is finished before
        // the items move.
        if (m_edit != nullptr) EndEdit(true);
        const bool movedX = x != m_scrollX;
        m_top = top;
        m_scrollX = x;
        m_scrollY = y;
        // The header does not move by itself; it has to follow the columns sideways.
        if (movedX) PlaceHeader();
        UpdateScrollInfo();
        Redraw();
    }

    void ScrollRows(int rows) {
        if (IsReport()) {
            SetScroll(m_top + rows, m_scrollX, m_scrollY);
        } else {
            SetScroll(m_top, m_scrollX, m_scrollY + rows * Cell().cy);
        }
    }

    void Scroll(int dx, int dy) {
        if (IsReport()) {
            // The report view turns pixels into whole rows, but any distance moves at least one:
            // with rows of 18, 40 gives 2 and 5 gives 1.
            int rows = dy / RowHeight();
            if (rows == 0 && dy != 0) rows = dy > 0 ? 1 : -1;
            SetScroll(m_top + rows, m_scrollX + dx, m_scrollY);
        } else {
            SetScroll(m_top, m_scrollX + dx, m_scrollY + dy);
        }
    }

    // Scrolls the least that brings an item fully into view, and not at all when it is there
    // already.
    void EnsureVisible(int index) {
        if (IsReport()) {
            const int perPage = std::max(1, CountPerPage());
            if (index < m_top) {
                SetScroll(index, m_scrollX, m_scrollY);
            } else if (index >= m_top + perPage) {
                // Makes the item the last whole row: item 25 with 10 rows to a page gives a top
                // row of 16.
                SetScroll(index - perPage + 1, m_scrollX, m_scrollY);
            }
            return;
        }
        const SIZE cell = Cell();
        const int top = (index / PerRow()) * cell.cy;
        if (top < m_scrollY) {
            SetScroll(m_top, m_scrollX, top);
        } else if (top + cell.cy > m_scrollY + Client().Height()) {
            // Lines up the bottom of the item's row with the bottom of the window: a row from 160
            // to 240 in a height of 200 scrolls to 40.
            SetScroll(m_top, m_scrollX, top + cell.cy - Client().Height());
        }
    }

    // The report view scrolls by rows, the icon view by pixels in steps of one row of cells.
    void OnVScroll(int code, int thumbPos) {
        // At least one row, so paging still moves in a window lower than a row.
        const int pageRows = IsReport() ? std::max(1, CountPerPage())
                                        : std::max<int>(1, Client().Height() / std::max<LONG>(1, Cell().cy));
        const ScrollMetrics rows{m_top, 1, pageRows, 0, MaxTop()};
        if (IsReport()) {
            if (const std::optional<int> top = ScrollTarget(code, thumbPos, rows, kListViewScrollCodes)) {
                SetScroll(*top, m_scrollX, m_scrollY);
            }
            return;
        }
        const int cell = Cell().cy;
        // Pages cover whole rows of cells: a height of 200 with cells of 80 pages by 160 pixels,
        // which keeps the rows lined up.
        const ScrollMetrics pixels{m_scrollY, cell, pageRows * cell, 0, MaxScrollY()};
        const std::optional<int> y = ScrollTarget(code, thumbPos, pixels, kListViewScrollCodes);
        if (!y) return;
        // SB_TOP and SB_BOTTOM also move the report's top row to the same end, where the list finds it when
        // it turns into a report.
        const int top = ScrollTarget(code, thumbPos, rows, kScrollEnds).value_or(m_top);
        SetScroll(top, m_scrollX, *y);
    }

    void OnHScroll(int code, int thumbPos) {
        // Outside the report view the highest position is 0, so nothing moves there.
        const ScrollMetrics pixels{m_scrollX, kHorizontalLine, Client().Width(), 0, MaxScrollX()};
        if (const std::optional<int> x = ScrollTarget(code, thumbPos, pixels, kListViewScrollCodes)) {
            SetScroll(m_top, *x, m_scrollY);
        }
    }

    // Brings the ranges and positions of both bars in line with the items. Called after changes to
    // the item count, the layout or the scroll position.
    void UpdateScrollInfo() {
        SCROLLINFO vertical;
        vertical.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        SCROLLINFO horizontal = vertical;
        if (IsReport()) {
            // The range's end is inclusive, and a bar's highest position is its end less the page
            // plus 1: 30 rows with 10 to a page give 29 - 10 + 1 = 20, the same as MaxTop.
            vertical.nMax = std::max(0, Count() - 1);
            vertical.nPage = static_cast<UINT>(std::max(0, CountPerPage()));
            vertical.nPos = m_top;
            horizontal.nMax = std::max(0, TotalWidth() - 1);
            horizontal.nPage = static_cast<UINT>(Client().Width());
            horizontal.nPos = m_scrollX;
        } else {
            const int rows = (Count() + PerRow() - 1) / PerRow();
            vertical.nMax = std::max(0, static_cast<int>(rows * Cell().cy) - 1);
            vertical.nPage = static_cast<UINT>(Client().Height());
            vertical.nPos = m_scrollY;
            horizontal.nMax = 0;
        }
        SetScrollInfo(Hwnd(), SB_VERT, &vertical, FALSE);
        SetScrollInfo(Hwnd(), SB_HORZ, &horizontal, FALSE);
        // With LVS_NOSCROLL the bars are neither shown nor hidden. Showing one takes room from the
        // client area, which the page size and the cells in a row are worked out from.
        if (!(Style() & LVS_NOSCROLL)) {
            ShowScrollBar(Hwnd(), SB_VERT, IsReport() ? MaxTop() > 0 : MaxScrollY() > 0);
            ShowScrollBar(Hwnd(), SB_HORZ, MaxScrollX() > 0);
        }
    }

    void PlaceHeader() {
        if (m_header == nullptr) return;
        if (!IsReport() || (Style() & LVS_NOCOLUMNHEADER)) {
            ShowWindow(m_header, SW_HIDE);
            return;
        }
        // The header answers HDM_LAYOUT by filling in pos for this rectangle. It is as wide as the
        // columns and shifted by the scroll offset: a client width of 300, columns of 500 and an
        // offset of 60 give -60 to 440.
        RECT rect = Client();
        rect.left -= m_scrollX;
        rect.right = std::max<LONG>(rect.right, TotalWidth() - m_scrollX);
        WINDOWPOS pos;
        HDLAYOUT layout{&rect, &pos};
        SendMessage(m_header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
        SetWindowPos(m_header, nullptr, pos.x, pos.y, pos.cx, pos.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }

    // Run after anything that changes sizes. The header comes first because the row area starts
    // below it; SetScroll then clamps the old position to the new ranges. The bars are updated
    // again afterwards, as SetScroll returns early when the position still fits.
    void Layout() {
        PlaceHeader();
        SetScroll(m_top, m_scrollX, m_scrollY);
        UpdateScrollInfo();
        Redraw();
    }

    // ----- items -----

    void NotifyList(UINT code, int index, UINT changed, UINT newState, UINT oldState, POINT at = {}) {
        NMLISTVIEW info;
        info.iItem = index;
        info.uChanged = changed;
        info.uNewState = newState;
        info.uOldState = oldState;
        info.ptAction = at;
        // The item's param is read from the list here, so a notification about an item has to be
        // sent while it is still in m_items.
        if (Valid(index)) info.lParam = m_items[static_cast<size_t>(index)].param;
        Notify(code, &info.hdr);
    }

    void InvalidateItem(int index) {
        if (!Valid(index)) return;
        RECT rect = ItemRect(index, LVIR_BOUNDS);
        // The item's bounds stop at the last column; the strip to the right of it is repainted
        // too.
        if (IsReport()) rect.right = Client().right;
        InvalidateRect(Hwnd(), &rect, TRUE);
    }

    // One item's state, after asking the parent (LVN_ITEMCHANGING; non-zero refuses).
    bool ChangeState(int index, UINT state, UINT mask) {
        Item& item = m_items[static_cast<size_t>(index)];
        const UINT old = item.state;
        // Bits outside the mask are kept: old 0x3 with state 0 and mask 0x2 becomes 0x1. When
        // nothing changes, the call succeeds without a notification.
        const UINT updated = (old & ~mask) | (state & mask);
        if (updated == old) return true;
        NMLISTVIEW changing;
        changing.iItem = index;
        changing.uChanged = LVIF_STATE;
        changing.uNewState = updated;
        changing.uOldState = old;
        changing.lParam = item.param;
        if (Notify(LVN_ITEMCHANGING, &changing.hdr) != 0) return false;
        // The parent may have deleted or inserted items during the notification, so the index is
        // tested and the item looked up anew; the reference taken above may no longer hold.
        if (!Valid(index)) return false;
        m_items[static_cast<size_t>(index)].state = updated;
        // Keeps m_focus in step with the focused bit. It is cleared only if it still names this
        // item, so that taking the bit from an old item cannot undo a newer focus.
        if ((updated & LVIS_FOCUSED) && !(old & LVIS_FOCUSED)) m_focus = index;
        if (!(updated & LVIS_FOCUSED) && (old & LVIS_FOCUSED) && m_focus == index) m_focus = -1;
        InvalidateItem(index);
        NotifyList(LVN_ITEMCHANGED, index, LVIF_STATE, updated, old);
        return true;
    }

    // Sets state bits with their side effects: one focused item, and one selected item in single-selection
    // lists.
    bool SetItemState(int index, UINT state, UINT mask) {
        if (!Valid(index)) return false;
        // Others are deselected before the new item is selected, and the parent hears of each
        // through ChangeState.
        if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && SingleSel()) {
            for (int i = 0; i < Count(); ++i) {
                if (i != index && (m_items[static_cast<size_t>(i)].state & LVIS_SELECTED))
                    ChangeState(i, 0, LVIS_SELECTED);
            }
        }
        if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED) && Valid(m_focus) && m_focus != index) {
            ChangeState(m_focus, 0, LVIS_FOCUSED);
        }
        // The changes to other items sent notifications, so the index may have gone out of range
        // by now.
        return Valid(index) && ChangeState(index, state, mask);
    }

    // Makes one item the whole selection and gives it the focus. An index of -1 clears the
    // selection and leaves the focus where it is. An item already selected is not switched off and
    // on again, which spares the parent two notifications.
    void SelectOnly(int index) {
        for (int i = 0; i < Count(); ++i) {
            if (i != index && (m_items[static_cast<size_t>(i)].state & LVIS_SELECTED))
                ChangeState(i, 0, LVIS_SELECTED);
        }
        if (Valid(index)) SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }

    // Selects all items between two indices given in either order: from 7 to 3 takes 3 to 7. With
    // keepOthers the items outside keep their state. The focus is left to the caller, and callers
    // rule out single-selection lists first, because nothing here does.
    void SelectRange(int from, int to, bool keepOthers) {
        const int low = std::min(from, to);
        const int high = std::max(from, to);
        for (int i = 0; i < Count(); ++i) {
            const bool inside = i >= low && i <= high;
            if (inside) {
                ChangeState(i, LVIS_SELECTED, LVIS_SELECTED);
            } else if (!keepOthers && (m_items[static_cast<size_t>(i)].state & LVIS_SELECTED)) {
                ChangeState(i, 0, LVIS_SELECTED);
            }
        }
    }

    int Insert(const LVITEM& source) {
        // Creates items only; the texts and images of sub-items are added afterwards through
        // SetItem.
        if (source.iSubItem != 0) return -1;
        Item item;
        item.texts.resize(1);
        if ((source.mask & LVIF_TEXT) && source.pszText != nullptr && source.pszText != LPSTR_TEXTCALLBACK) {
            item.texts[0] = source.pszText;
        }
        if (source.mask & LVIF_IMAGE) item.image = source.iImage;
        if (source.mask & LVIF_PARAM) item.param = source.lParam;
        if (source.mask & LVIF_INDENT) item.indent = source.iIndent;
        if (source.mask & LVIF_STATE) item.state = source.state & source.stateMask;
        // An index past the end appends: 1000 in a list of 3 becomes 3.
        int index = std::clamp(source.iItem, 0, Count());
        if (Style() & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
            const bool descending = (Style() & LVS_SORTDESCENDING) != 0;
            // A sorting style overrides the requested index. The scan stops at the first label
            // that belongs after the new one, so an equal label stays ahead: "b" put into a, b, c
            // lands at 2. The comparison is by character code and so minds case.
            index = 0;
            while (index < Count()) {
                const std::wstring& other = m_items[static_cast<size_t>(index)].texts[0];
                const bool before = descending ? other < item.texts[0] : item.texts[0] < other;
                if (before) break;
                ++index;
            }
        }
        if (SingleSel() && (item.state & LVIS_SELECTED)) {
            // The bits of the other items are cleared directly here, without the LVN_ITEMCHANGING
            // and LVN_ITEMCHANGED that ChangeState would send.
            for (Item& other : m_items) other.state &= ~LVIS_SELECTED;
        }
        if (item.state & LVIS_FOCUSED) {
            if (Valid(m_focus)) m_items[static_cast<size_t>(m_focus)].state &= ~LVIS_FOCUSED;
            m_focus = -1;
        }
        m_items.insert(m_items.begin() + index, std::move(item));
        // Indices at or behind the insertion point follow their items. An index of -1 stays, as
        // the insertion point is not below 0.
        if (m_focus >= index) ++m_focus;
        if (m_mark >= index) ++m_mark;
        if (m_editItem >= index) ++m_editItem;
        // Set after the shift above, which would otherwise move the new focus one too far.
        if (m_items[static_cast<size_t>(index)].state & LVIS_FOCUSED) m_focus = index;
        // Sent once the item is in place, so the notification carries its param.
        NotifyList(LVN_INSERTITEM, index, 0, 0, 0);
        UpdateScrollInfo();
        InvalidateFrom(index);
        return index;
    }

    // Repaints what moved when an item was added or removed: in a report the rows from this one
    // down, without the header; in the other views everything, as later items change cells.
    void InvalidateFrom(int index) {
        if (!IsReport()) {
            Redraw();
            return;
        }
        RECT rect = Client();
        rect.top = std::max<LONG>(HeaderHeight(), Bounds(index).top);
        if (rect.top < rect.bottom) InvalidateRect(Hwnd(), &rect, TRUE);
    }

    bool Delete(int index) {
        if (!Valid(index)) return false;
        // The edit is cancelled before the item goes, while the parent can still be told which
        // item it was about.
        if (m_editItem == index) EndEdit(false);
        NotifyList(LVN_DELETEITEM, index, 0, 0, 0);
        // The parent is told before the erase, so it can still use the param to free what belongs
        // to it. If it deleted items itself in the meantime, the index may have run out.
        if (!Valid(index)) return false;
        m_items.erase(m_items.begin() + index);
        // Corrects a stored index after the erase. With item 3 deleted, a mark at 5 becomes 4 and
        // a focus on 3 becomes -1; no neighbour takes over the focus.
        auto shift = [index](int& value) {
            if (value == index) {
                value = -1;
            } else if (value > index) {
                --value;
            }
        };
        shift(m_focus);
        shift(m_mark);
        shift(m_editItem);
        shift(m_hot);
        UpdateScrollInfo();
        // A shorter list may leave the old position beyond the new end, so it is clamped again.
        SetScroll(m_top, m_scrollX, m_scrollY);
        InvalidateFrom(index);
        return true;
    }

    void DeleteAll() {
        if (m_edit != nullptr) EndEdit(false);
        NMLISTVIEW all;
        all.iItem = -1;
        // A non-zero answer means the parent does not want LVN_DELETEITEM for the single items.
        // The items are cleared after these notifications, so their params can still be read.
        const bool quiet = Notify(LVN_DELETEALLITEMS, &all.hdr) != 0;
        if (!quiet) {
            for (int i = 0; i < Count(); ++i) NotifyList(LVN_DELETEITEM, i, 0, 0, 0);
        }
        m_items.clear();
        m_focus = m_mark = m_hot = -1;
        // Set directly, as there is nothing left to clamp against. The horizontal offset stays
        // because the columns do.
        m_top = 0;
        m_scrollY = 0;
        UpdateScrollInfo();
        Redraw();
    }

    // Fills in the fields the mask asks for and leaves the others alone. A sub-item that was never
    // set is answered with an empty text and image 0, not with a failure.
    bool GetItem(LVITEM& out) {
        if (!Valid(out.iItem)) return false;
        const Item& item = m_items[static_cast<size_t>(out.iItem)];
        const int sub = out.iSubItem;
        if (sub < 0) return false;
        if ((out.mask & LVIF_TEXT) && out.pszText != nullptr && out.cchTextMax > 0) {
            const std::wstring empty;
            const std::wstring& text =
                static_cast<size_t>(sub) < item.texts.size() ? item.texts[static_cast<size_t>(sub)] : empty;
            // The buffer size includes the terminator: "Report" into a buffer of 4 gives "Rep".
            const size_t count = std::min(text.size(), static_cast<size_t>(out.cchTextMax) - 1);
            std::copy_n(text.begin(), count, out.pszText);
            out.pszText[count] = L'\0';
        }
        if (out.mask & LVIF_IMAGE) {
            out.iImage = sub == 0 ? item.image
                                  : (static_cast<size_t>(sub) < item.subImages.size()
                                         ? item.subImages[static_cast<size_t>(sub)]
                                         : 0);
        }
        if (out.mask & LVIF_PARAM) out.lParam = item.param;
        // Bits outside the caller's stateMask come back as 0.
        if (out.mask & LVIF_STATE) out.state = item.state & out.stateMask;
        if (out.mask & LVIF_INDENT) out.iIndent = item.indent;
        return true;
    }

    bool SetItem(const LVITEM& in) {
        if (!Valid(in.iItem) || in.iSubItem < 0) return false;
        const int index = in.iItem;
        const size_t sub = static_cast<size_t>(in.iSubItem);
        // Sub-items are changed at once, without asking or telling the parent, and only their text
        // and image can be set. The vectors grow to reach the index; the gap is filled with empty
        // texts and image 0.
        if (sub > 0) {
            Item& item = m_items[static_cast<size_t>(index)];
            if ((in.mask & LVIF_TEXT) && in.pszText != nullptr && in.pszText != LPSTR_TEXTCALLBACK) {
                if (item.texts.size() <= sub) item.texts.resize(sub + 1);
                item.texts[sub] = in.pszText;
            }
            if (in.mask & LVIF_IMAGE) {
                if (item.subImages.size() <= sub) item.subImages.resize(sub + 1);
                item.subImages[sub] = in.iImage;
            }
            InvalidateItem(index);
            return true;
        }
        // State is left out here because SetItemState sends notifications of its own for it.
        const UINT fields = in.mask & (LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT);
        if (fields != 0) {
            NMLISTVIEW changing;
            changing.iItem = index;
            changing.uChanged = fields;
            changing.lParam = m_items[static_cast<size_t>(index)].param;
            // A refusal ends the whole call, so a state change asked for along with it is not made
            // either.
            if (Notify(LVN_ITEMCHANGING, &changing.hdr) != 0 || !Valid(index)) return false;
            Item& item = m_items[static_cast<size_t>(index)];
            if ((in.mask & LVIF_TEXT) && in.pszText != nullptr && in.pszText != LPSTR_TEXTCALLBACK)
                item.texts[0] = in.pszText;
            if (in.mask & LVIF_IMAGE) item.image = in.iImage;
            if (in.mask & LVIF_PARAM) item.param = in.lParam;
            if (in.mask & LVIF_INDENT) item.indent = in.iIndent;
            InvalidateItem(index);
            NotifyList(LVN_ITEMCHANGED, index, fields, item.state, item.state);
        }
        if ((in.mask & LVIF_STATE) && Valid(index)) return SetItemState(index, in.state, in.stateMask);
        return true;
    }

    // Next item from start, or -1. With a direction flag it is the neighbour in that direction and
    // the state flags are ignored; without one it is the next item having all the wanted states.
    int NextItem(int start, UINT flags) {
        const UINT geometry = flags & (LVNI_ABOVE | LVNI_BELOW | LVNI_TOLEFT | LVNI_TORIGHT);
        if (geometry != 0) {
            if (!Valid(start)) return -1;
            // Above and below are one row away in a report and a row of cells away otherwise:
            // below item 5 with 4 in a row is item 9. Left and right go by index, so they run on
            // into the neighbouring row.
            const int step = IsReport() ? 1 : PerRow();
            int next = start;
            if (geometry & LVNI_ABOVE) next = start - step;
            if (geometry & LVNI_BELOW) next = start + step;
            if (geometry & LVNI_TOLEFT) next = IsReport() ? -1 : start - 1;
            if (geometry & LVNI_TORIGHT) next = IsReport() ? -1 : start + 1;
            return Valid(next) ? next : -1;
        }
        // The LVNI_ state flags have the same values as the LVIS_ bits, so they can be compared
        // with the item's state directly. With no flag set, the next item matches.
        const UINT wanted = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
        for (int i = std::max(0, start + 1); i < Count(); ++i) {
            if ((m_items[static_cast<size_t>(i)].state & wanted) == wanted) return i;
        }
        return -1;
    }

    int Find(int start, const LVFINDINFO& info) {
        const int count = Count();
        if (count == 0) return -1;
        const int first = std::max(0, start + 1);
        // The search begins after start. With wrap it covers all items and tests start last: from
        // 7 of 10 the order is 8, 9, 0 and on to 7. Without it just 8 and 9 are tried, and a start
        // at the end gives an empty span.
        const int span = (info.flags & LVFI_WRAP) ? count : count - first;
        for (int n = 0; n < span; ++n) {
            const int i = (first + n) % count;
            const Item& item = m_items[static_cast<size_t>(i)];
            // A search by param leaves the text flags out of account.
            if (info.flags & LVFI_PARAM) {
                if (item.param == info.lParam) return i;
                continue;
            }
            if ((info.flags & (LVFI_STRING | LVFI_PARTIAL)) && info.psz != nullptr &&
                EqualNoCase(item.texts[0], info.psz, (info.flags & LVFI_PARTIAL) != 0)) {
                return i;
            }
        }
        return -1;
    }

    // The callback receives the params of two items and the caller's value, not indices. Items
    // that compare equal keep their order.
    bool Sort(LPARAM sortParam, PFNLVCOMPARE compare) {
        if (compare == nullptr) return false;
        // The edited item would move to another index, so the edit is dropped first.
        if (m_edit != nullptr) EndEdit(false);
        std::stable_sort(m_items.begin(), m_items.end(), [&](const Item& a, const Item& b) {
            return compare(a.param, b.param, sortParam) < 0;
        });
        // Items carry their state bits along, so the focused index is found again from the bits.
        m_focus = -1;
        for (int i = 0; i < Count(); ++i) {
            if (m_items[static_cast<size_t>(i)].state & LVIS_FOCUSED) m_focus = i;
        }
        Redraw();
        return true;
    }

    // ----- columns -----

    static int HeaderFormat(int fmt) { return (fmt & LVCFMT_JUSTIFYMASK) | HDF_STRING; }

    int InsertColumn(int index, const LVCOLUMN& source) {
        Column column;
        if (source.mask & LVCF_FMT) column.fmt = source.fmt;
        if (source.mask & LVCF_WIDTH) column.width = std::max(0, source.cx);
        if ((source.mask & LVCF_TEXT) && source.pszText != nullptr) column.text = source.pszText;
        if (source.mask & LVCF_IMAGE) column.image = source.iImage;
        index = std::clamp(index, 0, static_cast<int>(m_columns.size()));
        // Without an explicit sub-item a column shows the one with its own index.
        column.subItem = (source.mask & LVCF_SUBITEM) ? source.iSubItem : index;
        // The first column is always left aligned.
        if (index == 0) column.fmt &= ~LVCFMT_JUSTIFYMASK;
        m_columns.insert(m_columns.begin() + index, column);
        // The header gets an item at the same index, which keeps its items parallel to m_columns.
        if (m_header != nullptr) {
            HDITEM item;
            item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
            item.cxy = column.width;
            item.pszText = m_columns[static_cast<size_t>(index)].text.data();
            item.fmt = HeaderFormat(column.fmt);
            SendMessage(m_header, HDM_INSERTITEM, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(&item));
        }
        Layout();
        return index;
    }

    bool SetColumn(int index, const LVCOLUMN& source) {
        if (!ValidColumn(index)) return false;
        Column& column = m_columns[static_cast<size_t>(index)];
        // The first column stays left aligned here as well.
        if (source.mask & LVCF_FMT) column.fmt = index == 0 ? (source.fmt & ~LVCFMT_JUSTIFYMASK) : source.fmt;
        if ((source.mask & LVCF_TEXT) && source.pszText != nullptr) column.text = source.pszText;
        if (source.mask & LVCF_IMAGE) column.image = source.iImage;
        if (source.mask & LVCF_SUBITEM) column.subItem = source.iSubItem;
        if (m_header != nullptr) {
            HDITEM item;
            item.mask = HDI_TEXT | HDI_FORMAT;
            item.pszText = column.text.data();
            item.fmt = HeaderFormat(column.fmt);
            SendMessage(m_header, HDM_SETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        }
        // The width takes the route of LVM_SETCOLUMNWIDTH, so the automatic codes work here too
        // and the list is laid out anew.
        if (source.mask & LVCF_WIDTH) SetColumnWidth(index, source.cx);
        Redraw();
        return true;
    }

    bool GetColumn(int index, LVCOLUMN& out) const {
        if (!ValidColumn(index)) return false;
        const Column& column = m_columns[static_cast<size_t>(index)];
        if (out.mask & LVCF_FMT) out.fmt = column.fmt;
        if (out.mask & LVCF_WIDTH) out.cx = column.width;
        if ((out.mask & LVCF_TEXT) && out.pszText != nullptr && out.cchTextMax > 0) {
            const size_t count = std::min(column.text.size(), static_cast<size_t>(out.cchTextMax) - 1);
            std::copy_n(column.text.begin(), count, out.pszText);
            out.pszText[count] = L'\0';
        }
        if (out.mask & LVCF_SUBITEM) out.iSubItem = column.subItem;
        if (out.mask & LVCF_IMAGE) out.iImage = column.image;
        // Columns have no separate order; the place in the vector is the order on screen.
        if (out.mask & LVCF_ORDER) out.iOrder = index;
        return true;
    }

    // Removes the column and its header item but leaves the items' texts. The remaining columns
    // keep their sub-item numbers: after column 1 goes, the former column 2 sits at index 1 and
    // still shows sub-item 2.
    bool DeleteColumn(int index) {
        if (!ValidColumn(index)) return false;
        m_columns.erase(m_columns.begin() + index);
        if (m_header != nullptr) SendMessage(m_header, HDM_DELETEITEM, static_cast<WPARAM>(index), 0);
        Layout();
        return true;
    }

    bool SetColumnWidth(int index, int width) {
        if (!ValidColumn(index)) return false;
        // Both automatic codes measure the item texts; the header variant starts from the width of
        // the column's own title, so that fits as well.
        if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
            const int sub = m_columns[static_cast<size_t>(index)].subItem;
            int widest = width == LVSCW_AUTOSIZE_USEHEADER
                             ? TextWidth(m_columns[static_cast<size_t>(index)].text.c_str())
                             : 0;
            for (const Item& item : m_items) {
                if (static_cast<size_t>(sub) < item.texts.size())
                    widest = std::max(widest, TextWidth(item.texts[static_cast<size_t>(sub)].c_str()));
            }
            // A widest text of 50, the padding of 6 on both sides and images of 16 in the label
            // column give 78.
            width = widest + 2 * kCellPadding + (sub == 0 ? SmallImageWidth() : 0);
        }
        width = std::max(0, width);
        // In Windows the header answers a change of width with HDN_ITEMCHANGED, which comes back
        // through OnChildNotify and stores the width there. The test below then finds nothing left
        // to do and saves a second layout.
        if (m_header != nullptr) {
            HDITEM item;
            item.mask = HDI_WIDTH;
            item.cxy = width;
            SendMessage(m_header, HDM_SETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        }
        if (ValidColumn(index) && m_columns[static_cast<size_t>(index)].width != width) {
            m_columns[static_cast<size_t>(index)].width = width;
            Layout();
        }
        return true;
    }

    // Turns what the user does in the header into changes of the list. Notifications from any
    // other window are ignored.
    LRESULT OnChildNotify(NMHDR* header) {
        if (header == nullptr || header->hwndFrom != m_header) return 0;
        switch (header->code) {
            // Both character versions are accepted, because the index, mask and width read here do
            // not depend on the text type.
            case HDN_ITEMCHANGEDW:
            case HDN_ITEMCHANGEDA: {
                auto* change = reinterpret_cast<NMHEADER*>(header);
                if (change->pitem != nullptr && (change->pitem->mask & HDI_WIDTH) &&
                    ValidColumn(change->iItem)) {
                    // Follows a divider dragged in the header. The header already has the new
                    // width, so it is just copied and the rows are laid out to match.
                    m_columns[static_cast<size_t>(change->iItem)].width = change->pitem->cxy;
                    Layout();
                }
                return 0;
            }
            case HDN_ITEMCLICKW:
            case HDN_ITEMCLICKA: {
                auto* click = reinterpret_cast<NMHEADER*>(header);
                if (Style() & LVS_NOSORTHEADER) return 0;
                NMLISTVIEW info;
                info.iItem = -1;
                // The parent is told the sub-item the clicked column shows, which is what it sorts
                // by, and not the column's place.
                info.iSubItem = ValidColumn(click->iItem)
                                    ? m_columns[static_cast<size_t>(click->iItem)].subItem
                                    : click->iItem;
                Notify(LVN_COLUMNCLICK, &info.hdr);
                return 0;
            }
            default:
                return 0;
        }
    }

    // ----- input -----

    static POINT PointOf(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

    void ItemActivateNotify(UINT code, POINT at) {
        LVHITTESTINFO hit;
        // Tests the point afresh, so a release is reported for the item under the pointer then,
        // which may differ from the one pressed.
        hit.pt = at;
        HitTest(hit);
        NMITEMACTIVATE info;
        info.iItem = hit.iItem;
        info.iSubItem = hit.iSubItem;
        info.ptAction = at;
        if (Valid(hit.iItem)) info.lParam = m_items[static_cast<size_t>(hit.iItem)].param;
        if (GetKeyState(VK_SHIFT) < 0) info.uKeyFlags |= 0x0004;
        if (GetKeyState(VK_CONTROL) < 0) info.uKeyFlags |= 0x0001;
        Notify(code, &info.hdr);
        // A double click also activates the item. It is tested again because the parent may have
        // deleted it while handling the first notification.
        if ((code == NM_DBLCLK) && Valid(hit.iItem)) {
            NMITEMACTIVATE activate = info;
            Notify(LVN_ITEMACTIVATE, &activate.hdr);
        }
    }

    void OnPress(LPARAM lParam, bool doubleClick) {
        // Must be read before SetFocus: the click that brings the focus to the list must not count
        // as the second click that opens the label editor.
        const bool hadFocus = GetFocus() == Hwnd();
        KillTimer(Hwnd(), kEditTimer);
        m_editCandidate = -1;
        if (!hadFocus) SetFocus(Hwnd());
        // The focus change runs handlers of other windows, which may have destroyed this one.
        if (!IsWindow(Hwnd())) return;
        const POINT at = PointOf(lParam);
        LVHITTESTINFO hit;
        hit.pt = at;
        HitTest(hit);
        const int index = hit.iItem;
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        const bool control = GetKeyState(VK_CONTROL) < 0;
        m_deferredSelect = -1;
        // Taken before the selection changes below, which would make any pressed item look as if
        // it had been current already.
        const bool wasCurrent = Valid(index) && hadFocus && index == m_focus &&
                                (m_items[static_cast<size_t>(index)].state & LVIS_SELECTED);
        if (Valid(index)) {
            // With Control, a press toggles the item and leaves the rest selected. The item
            // becomes the anchor for a later Shift range.
            if (control && !SingleSel()) {
                const bool selected = (m_items[static_cast<size_t>(index)].state & LVIS_SELECTED) != 0;
                SetItemState(index, (selected ? 0 : LVIS_SELECTED) | LVIS_FOCUSED,
                             LVIS_SELECTED | LVIS_FOCUSED);
                m_mark = index;
            } else if (shift && !SingleSel() && Valid(m_mark)) {
                // The mark is not moved, so another Shift press redraws the range from the same
                // anchor.
                SelectRange(m_mark, index, false);
                SetItemState(index, LVIS_FOCUSED, LVIS_FOCUSED);
            } else if ((m_items[static_cast<size_t>(index)].state & LVIS_SELECTED) && !SingleSel()) {
                // A press on a selected item keeps the others selected until the release, so they can be
                // dragged.
                SetItemState(index, LVIS_FOCUSED, LVIS_FOCUSED);
                m_deferredSelect = index;
                m_mark = index;
            } else {
                SelectOnly(index);
                m_mark = index;
            }
        } else if (!control) {
            // A press on empty space clears the selection; with Control held it is kept.
            SelectOnly(-1);
        }
        if (doubleClick) {
            // Without tracking, the release that follows the double click is ignored by OnRelease
            // and sends no further NM_CLICK.
            m_tracking = false;
            ItemActivateNotify(NM_DBLCLK, at);
            return;
        }
        m_pressItem = index;
        m_pressPoint = at;
        // A click opens the editor only on the label itself. In a report the whole row reports as
        // label, hence the test for sub-item 0.
        m_pressWasCurrent = wasCurrent && (hit.flags & LVHT_ONITEMLABEL) && hit.iSubItem == 0;
        m_tracking = true;
        // The capture brings moves and the release here even when the pointer leaves the window.
        SetCapture(Hwnd());
    }

    void OnMove(LPARAM lParam) {
        if (!m_tracking || !Valid(m_pressItem)) return;
        const POINT at = PointOf(lParam);
        if (std::abs(at.x - m_pressPoint.x) < kDragDistance &&
            std::abs(at.y - m_pressPoint.y) < kDragDistance)
            return;
        // Cleared before the capture is released, and the drag is announced last. Dropping the
        // deferred selection keeps all selected items selected, so they can be dragged together.
        m_tracking = false;
        m_deferredSelect = -1;
        ReleaseCapture();
        // Carries the point of the press and not the current one, so the parent can work out where
        // within the item it was grabbed.
        NotifyList(LVN_BEGINDRAG, m_pressItem, 0, 0, 0, m_pressPoint);
    }

    void OnRelease(LPARAM lParam) {
        if (!m_tracking) return;
        m_tracking = false;
        ReleaseCapture();
        // No drag came of the press, so the selection now shrinks to the pressed item.
        if (Valid(m_deferredSelect)) SelectOnly(m_deferredSelect);
        m_deferredSelect = -1;
        // Copied before NM_CLICK goes out, since the parent's handler may run messages that alter
        // these fields.
        const int pressed = m_pressItem;
        const bool edit = m_pressWasCurrent && (Style() & LVS_EDITLABELS);
        ItemActivateNotify(NM_CLICK, PointOf(lParam));
        if (edit && IsWindow(Hwnd()) && Valid(pressed)) {
            // A second click on the current item edits its label once no double click follows.
            m_editCandidate = pressed;
            SetTimer(Hwnd(), kEditTimer, GetDoubleClickTime(), nullptr);
        }
    }

    void OnRightPress(LPARAM lParam) {
        if (GetFocus() != Hwnd()) SetFocus(Hwnd());
        LVHITTESTINFO hit;
        hit.pt = PointOf(lParam);
        HitTest(hit);
        // A right press on a selected item keeps the whole selection, so a menu can apply to all
        // of it. On empty space nothing changes.
        if (Valid(hit.iItem) && !(m_items[static_cast<size_t>(hit.iItem)].state & LVIS_SELECTED)) {
            SelectOnly(hit.iItem);
            m_mark = hit.iItem;
        }
    }

    void OnKey(int key) {
        NMLVKEYDOWN down;
        down.wVKey = static_cast<WORD>(key);
        // The parent hears of the key first, also when the list is empty, and may close the window
        // in response.
        Notify(LVN_KEYDOWN, &down.hdr);
        if (!IsWindow(Hwnd()) || Count() == 0) return;
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        const bool control = GetKeyState(VK_CONTROL) < 0;
        // Without a focused item the vertical and page keys start at the first item.
        const int current = Valid(m_focus) ? m_focus : -1;
        const int step = IsReport() ? 1 : PerRow();
        // A page in a report is one row short, so one row stays in view: with 10 rows visible it
        // moves by 9.
        const int page = std::max(1, CountPerPage() - (IsReport() ? 1 : 0));
        int target = current;
        switch (key) {
            case VK_UP:
                target = current < 0 ? 0 : current - step;
                break;
            case VK_DOWN:
                target = current < 0 ? 0 : current + step;
                break;
            case VK_LEFT:
                // A report has nothing to the left or right of an item, so these keys scroll the
                // columns and leave the selection alone.
                if (IsReport()) {
                    OnHScroll(SB_LINELEFT, 0);
                    return;
                }
                target = current - 1;
                break;
            case VK_RIGHT:
                if (IsReport()) {
                    OnHScroll(SB_LINERIGHT, 0);
                    return;
                }
                target = current + 1;
                break;
            case VK_PRIOR:
                target = current < 0 ? 0 : current - page;
                break;
            case VK_NEXT:
                target = current < 0 ? 0 : current + page;
                break;
            case VK_HOME:
                target = 0;
                break;
            case VK_END:
                target = Count() - 1;
                break;
            case VK_RETURN: {
                Notify(NM_RETURN);
                // Looked up after NM_RETURN, because the parent may have changed the list while
                // handling it.
                if (Valid(m_focus)) {
                    NMITEMACTIVATE activate;
                    activate.iItem = m_focus;
                    activate.lParam = m_items[static_cast<size_t>(m_focus)].param;
                    Notify(LVN_ITEMACTIVATE, &activate.hdr);
                }
                return;
            }
            case VK_F2:
                if ((Style() & LVS_EDITLABELS) && Valid(m_focus)) EditLabel(m_focus);
                return;
            case VK_SPACE:
                // Control and space toggles the focused item, which goes with moving the focus
                // alone by Control and the arrows.
                if (control && Valid(m_focus)) {
                    const bool selected = (m_items[static_cast<size_t>(m_focus)].state & LVIS_SELECTED) != 0;
                    SetItemState(m_focus, selected ? 0 : LVIS_SELECTED, LVIS_SELECTED);
                }
                return;
            default:
                return;
        }
        // Stops at both ends: Up on item 0 stays at 0 and Down on the last item stays there.
        target = std::clamp(target, 0, Count() - 1);
        if (shift && !SingleSel() && Valid(m_mark)) {
            // Shift extends from the mark, which stays put. With Control as well, items outside
            // the range keep their selection.
            SelectRange(m_mark, target, control);
            SetItemState(target, LVIS_FOCUSED, LVIS_FOCUSED);
        } else if (control && !SingleSel()) {
            // Control alone moves the focus and leaves the selection and the mark as they are.
            SetItemState(target, LVIS_FOCUSED, LVIS_FOCUSED);
        } else {
            SelectOnly(target);
            m_mark = target;
        }
        EnsureVisible(target);
    }

    // ----- label editing -----

    HWND EditLabel(int index) {
        // An edit in progress is accepted first. This notifies the parent, which may delete items
        // or close the window, so the index is tested after it.
        if (m_edit != nullptr) EndEdit(true);
        if (!Valid(index) || !IsWindow(Hwnd())) return nullptr;
        if (GetFocus() != Hwnd()) SetFocus(Hwnd());
        // Has to come before the label's position is read, because scrolling moves the label.
        EnsureVisible(index);
        const RECT label = LabelRect(index);
        const Item& item = m_items[static_cast<size_t>(index)];
        // Created without WS_VISIBLE, so an edit the parent refuses is never seen. A narrow column
        // still gets an editor 40 pixels wide.
        HWND edit = CreateWindowEx(0, WC_EDIT, item.texts[0].c_str(), WS_CHILD | WS_BORDER | ES_AUTOHSCROLL,
                                   label.left, label.top, std::max<LONG>(label.right - label.left, 40),
                                   label.bottom - label.top, Hwnd(),
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), nullptr, nullptr);
        if (edit == nullptr) return nullptr;
        SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
        // From here on LabelEditProc sees the editor's messages first and hands on what it does
        // not use to EditProc.
        SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LabelEditProc));
        // Set before the notification, so that the parent can get the editor with
        // LVM_GETEDITCONTROL while handling it.
        m_edit = edit;
        m_editItem = index;
        NMLVDISPINFO info;
        info.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
        info.item.iItem = index;
        // A copy, so the parent is handed a buffer of its own and not the item's stored text.
        std::wstring text = item.texts[0];
        info.item.pszText = text.data();
        info.item.cchTextMax = static_cast<int>(text.size()) + 1;
        info.item.lParam = item.param;
        info.item.state = item.state;
        // A non-zero answer refuses the edit. If the edit was ended during the notification,
        // m_edit no longer names this editor, and the fields are left as they are because they may
        // describe another edit.
        if (Notify(LVN_BEGINLABELEDITW, &info.hdr) != 0 || m_edit != edit) {
            if (m_edit == edit) {
                m_edit = nullptr;
                m_editItem = -1;
            }
            DestroyWindow(edit);
            return nullptr;
        }
        ShowWindow(edit, SW_SHOW);
        // Shown, focused and fully selected last, so typing replaces the old label at once.
        SetFocus(edit);
        SendMessage(edit, EM_SETSEL, 0, -1);
        return edit;
    }

    // ----- painting -----

    void EraseBackground(HDC hdc) {
        // With CLR_NONE whatever is already in the DC stays as the background.
        if (m_bk == CLR_NONE || hdc == nullptr) return;
        gdi::FillSolidRect(hdc, Client(), BkColour());
    }

    LRESULT CustomDraw(NMLVCUSTOMDRAW& draw, DWORD stage, int item, int sub, const RECT& rect) {
        // The same structure goes out at different stages, so a colour the parent sets in it is
        // still there when the caller goes on to draw. dwItemSpec is unsigned, so a negative item
        // is sent as 0.
        draw.nmcd.dwDrawStage = stage;
        draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(std::max(0, item));
        draw.nmcd.rc = rect;
        draw.iSubItem = sub;
        return Notify(NM_CUSTOMDRAW, &draw.nmcd.hdr);
    }

    // A list without the focus hides its selection unless LVS_SHOWSELALWAYS is set. The item's
    // state is not touched by this.
    bool ShowsSelection(const Item& item) const {
        return (item.state & LVIS_SELECTED) && (m_focused || (Style() & LVS_SHOWSELALWAYS));
    }

    // Draws the items that meet the update area, or all visible ones when a DC is given;
    // BeginPaint and EndPaint then stay out of it.
    void Paint(HDC given) {
        PAINTSTRUCT ps;
        HDC hdc = given;
        if (given != nullptr) {
            ps.rcPaint = Client();
        } else {
            hdc = BeginPaint(Hwnd(), &ps);
        }
        if (hdc == nullptr) return;
        // The matching RestoreDC takes back the clipping, colours and background mode, which
        // matters most for a DC that belongs to the caller.
        const int saved = SaveDC(hdc);
        DcTextScope font(hdc, Font());
        SetBkMode(hdc, TRANSPARENT);
        const CRect client = Client();
        NMLVCUSTOMDRAW draw;
        draw.nmcd.hdc = hdc;
        draw.clrText = TextColour();
        draw.clrTextBk = TextBkColour();
        const bool ownerDraw = OwnerDrawReport();
        // An owner-drawn report skips custom draw altogether and uses WM_DRAWITEM for its rows.
        const LRESULT answer = ownerDraw ? CDRF_DODEFAULT : CustomDraw(draw, CDDS_PREPAINT, 0, 0, client);
        if (!(answer & CDRF_SKIPDEFAULT)) {
            const int headerHeight = HeaderHeight();
            // Keeps items out of the strip the header covers.
            IntersectClipRect(hdc, 0, headerHeight, client.right, client.bottom);
            const CRect paint(ps.rcPaint);
            int first = 0;
            int last = -1;
            if (IsReport()) {
                const int rowHeight = RowHeight();
                // First and last row touching the update area. Its bottom is exclusive, hence the
                // -1: with a header of 20, rows of 18 and m_top 5, the area from 56 to 74 gives
                // row 7 for both.
                first = m_top + std::max(0, static_cast<int>(paint.top) - headerHeight) / rowHeight;
                last = m_top + std::max(0, static_cast<int>(paint.bottom) - headerHeight - 1) / rowHeight;
            } else {
                const SIZE cell = Cell();
                // Takes in whole rows of cells, from the first item of the top row to the last of
                // the bottom one: an unscrolled area from 0 to 160, with cells of 80 and 4 in a
                // row, gives 0 to 7. Cells beside the area are skipped in the loop.
                first = ((paint.top + m_scrollY) / std::max<LONG>(1, cell.cy)) * PerRow();
                last = ((paint.bottom - 1 + m_scrollY) / std::max<LONG>(1, cell.cy) + 1) * PerRow() - 1;
            }
            // For an empty list this is -1, so the loop does not run.
            last = std::min(last, Count() - 1);
            for (int i = std::max(0, first); i <= last; ++i) {
                const RECT bounds = ItemRect(i, LVIR_BOUNDS);
                if (!CRect().IntersectRect(bounds, paint)) continue;
                if (ownerDraw) {
                    DrawOwnerRow(hdc, i);
                } else {
                    DrawItem(hdc, draw, answer, i);
                }
            }
            // Drawn after the rows, or their backgrounds would cover the lines.
            if (IsReport() && (m_exStyle & LVS_EX_GRIDLINES)) DrawGrid(hdc);
        }
        if (answer & CDRF_NOTIFYPOSTPAINT) CustomDraw(draw, CDDS_POSTPAINT, 0, 0, client);
        RestoreDC(hdc, saved);
        if (given == nullptr) EndPaint(Hwnd(), &ps);
    }

    void DrawOwnerRow(HDC hdc, int index) {
        const Item& item = m_items[static_cast<size_t>(index)];
        DRAWITEMSTRUCT draw;
        draw.CtlType = ODT_LISTVIEW;
        draw.CtlID = static_cast<UINT>(Id());
        draw.itemID = static_cast<UINT>(index);
        draw.itemAction = ODA_DRAWENTIRE;
        // The selected flag is passed on whether or not the list has the focus; the parent decides
        // how it looks. The focus flag needs both the focused item and a focused list.
        draw.itemState = ((item.state & LVIS_SELECTED) ? ODS_SELECTED : 0) |
                         ((m_focused && (item.state & LVIS_FOCUSED)) ? ODS_FOCUS : 0);
        draw.hwndItem = Hwnd();
        draw.hDC = hdc;
        draw.rcItem = ItemRect(index, LVIR_BOUNDS);
        draw.itemData = static_cast<ULONG_PTR>(item.param);
        if (HWND parent = Parent())
            SendMessage(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
    }

    void DrawItem(HDC hdc, NMLVCUSTOMDRAW& draw, LRESULT answer, int index) {
        const Item& item = m_items[static_cast<size_t>(index)];
        // The structure is reused from item to item, so the colours are set back first; a colour
        // the parent chose for one item would otherwise carry over to the next.
        draw.clrText = TextColour();
        draw.clrTextBk = TextBkColour();
        draw.nmcd.uItemState = ((item.state & LVIS_SELECTED) ? CDIS_SELECTED : 0) |
                               ((m_focused && (item.state & LVIS_FOCUSED)) ? CDIS_FOCUS : 0) |
                               (index == m_hot ? CDIS_HOT : 0);
        draw.nmcd.lItemlParam = item.param;
        LRESULT itemAnswer = CDRF_DODEFAULT;
        const RECT bounds = ItemRect(index, LVIR_BOUNDS);
        // The parent is asked about single items only if it requested that in its answer to the
        // first stage; this saves a message for each item otherwise.
        if (answer & CDRF_NOTIFYITEMDRAW) {
            itemAnswer = CustomDraw(draw, CDDS_ITEMPREPAINT, index, 0, bounds);
            if (itemAnswer & CDRF_SKIPDEFAULT) return;
            if (!Valid(index)) return;
        }
        const bool selected = ShowsSelection(item);
        if (IsReport()) {
            // A report without columns still draws one cell, the label across the whole row.
            const int columns = std::max<int>(1, static_cast<int>(m_columns.size()));
            for (int c = 0; c < columns; ++c) {
                const RECT cell = m_columns.empty() ? bounds : CellRect(index, c);
                // Cells scrolled out at either side are skipped, and no sub-item stage is sent for
                // them.
                if (cell.right <= 0 || cell.left >= Client().right) continue;
                const int sub = m_columns.empty() ? 0 : m_columns[static_cast<size_t>(c)].subItem;
                // Each cell starts from a copy of the item's settings: colours set for the item
                // reach all its cells, while those set for one cell stay there.
                NMLVCUSTOMDRAW cellDraw = draw;
                if (itemAnswer & CDRF_NOTIFYSUBITEMDRAW) {
                    const LRESULT cellAnswer =
                        CustomDraw(cellDraw, CDDS_ITEMPREPAINT | CDDS_SUBITEM, index, sub, cell);
                    if (cellAnswer & CDRF_SKIPDEFAULT) continue;
                    if (!Valid(index)) return;
                }
                DrawCell(hdc, cellDraw, index, c, sub, cell, selected);
            }
            // Follows the cells, whose backgrounds would otherwise cover it.
            if (m_focused && (item.state & LVIS_FOCUSED)) {
                const RECT focus = ItemRect(index, LVIR_SELECTBOUNDS);
                DrawFocusRect(hdc, &focus);
            }
        } else {
            DrawIconItem(hdc, draw, index, selected);
        }
        if (itemAnswer & CDRF_NOTIFYPOSTPAINT) CustomDraw(draw, CDDS_ITEMPOSTPAINT, index, 0, bounds);
    }

    void DrawCell(HDC hdc, const NMLVCUSTOMDRAW& draw, int index, int column, int sub, const RECT& cell,
                  bool selected) {
        const Item& item = m_items[static_cast<size_t>(index)];
        // Without full row select, the highlight covers the first column alone.
        const bool highlight = selected && (column == 0 || (m_exStyle & LVS_EX_FULLROWSELECT));
        RECT area = cell;
        int image = -1;
        if (sub == 0) {
            image = item.image;
            area.left += item.indent * SmallImageWidth();
        } else if ((m_exStyle & LVS_EX_SUBITEMIMAGES) && static_cast<size_t>(sub) < item.subImages.size()) {
            image = item.subImages[static_cast<size_t>(sub)];
        }
        if (m_images[LVSIL_SMALL] != nullptr && image >= 0 &&
            (sub == 0 || (m_exStyle & LVS_EX_SUBITEMIMAGES))) {
            int cx = 0;
            int cy = 0;
            ImageList_GetIconSize(m_images[LVSIL_SMALL], &cx, &cy);
            // Centred in the row: an image of 16 in a row of 20 sits 2 pixels down. The overlay
            // bits of the state sit where the draw flags expect them, so they are passed on
            // unshifted.
            ImageList_Draw(m_images[LVSIL_SMALL], image, hdc, area.left,
                           area.top + (area.bottom - area.top - cy) / 2,
                           ILD_TRANSPARENT | (item.state & LVIS_OVERLAYMASK));
            // The highlight and the text start to the right of the image, which stays on the plain
            // background.
            area.left += cx;
        }
        if (highlight) {
            gdi::FillSolidRect(hdc, area, GetSysColor(COLOR_HIGHLIGHT));
            SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            // The list's own background has been erased already, so a fill is needed only for a
            // different colour.
            if (draw.clrTextBk != CLR_NONE && draw.clrTextBk != BkColour())
                gdi::FillSolidRect(hdc, area, draw.clrTextBk);
            SetTextColor(hdc, draw.clrText);
        }
        // Tested after the fill, so a cell without text still gets its background or highlight.
        if (static_cast<size_t>(sub) >= item.texts.size()) return;
        const std::wstring& text = item.texts[static_cast<size_t>(sub)];
        if (text.empty()) return;
        CRect textRect(area);
        textRect.DeflateRect(kCellPadding, 0);
        UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
        const int fmt = m_columns.empty() ? LVCFMT_LEFT : m_columns[static_cast<size_t>(column)].fmt;
        if ((fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) format |= DT_CENTER;
        if ((fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) format |= DT_RIGHT;
        DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &textRect, format);
    }

    void DrawIconItem(HDC hdc, const NMLVCUSTOMDRAW& draw, int index, bool selected) {
        const Item& item = m_items[static_cast<size_t>(index)];
        const RECT icon = IconRect(index);
        HIMAGELIST list =
            (Style() & LVS_TYPEMASK) == LVS_ICON ? m_images[LVSIL_NORMAL] : m_images[LVSIL_SMALL];
        if (list != nullptr) {
            ImageList_Draw(list, item.image, hdc, icon.left, icon.top,
                           ILD_TRANSPARENT | (selected ? ILD_SELECTED : 0) | (item.state & LVIS_OVERLAYMASK));
        }
        CRect label(LabelRect(index));
        UINT format = DT_NOPREFIX | DT_END_ELLIPSIS;
        // The icon view centres and wraps the label within the space LabelRect gives it; the other
        // views keep it on one line next to the icon.
        format |=
            (Style() & LVS_TYPEMASK) == LVS_ICON ? (DT_CENTER | DT_WORDBREAK) : (DT_SINGLELINE | DT_VCENTER);
        if (selected) {
            gdi::FillSolidRect(hdc, label, GetSysColor(COLOR_HIGHLIGHT));
            SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            SetTextColor(hdc, draw.clrText);
        }
        DrawText(hdc, item.texts[0].c_str(), static_cast<int>(item.texts[0].size()), &label, format);
        if (m_focused && (item.state & LVIS_FOCUSED)) DrawFocusRect(hdc, &label);
    }

    void DrawGrid(HDC hdc) {
        const CRect client = Client();
        const COLORREF line = GetSysColor(COLOR_BTNFACE);
        int x = -m_scrollX;
        for (const Column& column : m_columns) {
            x += column.width;
            // Lines take the last pixel of a column or row: an unscrolled first column of 100 has
            // its line at x = 99.
            gdi::FillSolidRect(hdc, {x - 1, HeaderHeight(), x, client.bottom}, line);
        }
        // Runs on to the bottom of the window, past the last item.
        for (int y = HeaderHeight() + RowHeight(); y < client.bottom; y += RowHeight()) {
            gdi::FillSolidRect(hdc, {0, y - 1, client.right, y}, line);
        }
    }

    // A picture of the item (icon and label) for dragging it; its top-left in client coordinates.
    HIMAGELIST CreateDragImage(int index, POINT* topLeft) {
        // An invalid index gives null and leaves topLeft untouched. The list does not keep the
        // returned image list.
        if (!Valid(index)) return nullptr;
        RECT bounds = ItemRect(index, LVIR_SELECTBOUNDS);
        const int width = std::max<LONG>(1, bounds.right - bounds.left);
        const int height = std::max<LONG>(1, bounds.bottom - bounds.top);
        auto surface = gdi::Surface::Create(width, height, 32, true);
        if (!surface) return nullptr;
        HBITMAP bitmap = gdi::BitmapFromSurface(surface, true);
        {
            gdi::ScopedBitmapDC dc(bitmap);
            if (dc.Get() != nullptr) {
                // The drawing code works in client coordinates; shifting the origin brings the
                // item's top-left corner to 0, 0 of the bitmap.
                SetViewportOrgEx(dc.Get(), -bounds.left, -bounds.top, nullptr);
                gdi::FillSolidRect(dc.Get(), bounds, BkColour());
                DcTextScope font(dc.Get(), Font());
                SetBkMode(dc.Get(), TRANSPARENT);
                NMLVCUSTOMDRAW draw;
                draw.clrText = TextColour();
                draw.clrTextBk = TextBkColour();
                if (IsReport()) {
                    // In a report the picture shows the first column's cell, drawn as not selected
                    // so that no highlight gets into it.
                    DrawCell(dc.Get(), draw, index, 0, m_columns.empty() ? 0 : m_columns[0].subItem,
                             m_columns.empty() ? bounds : CellRect(index, 0), false);
                } else {
                    DrawIconItem(dc.Get(), draw, index, false);
                }
            }
        }
        // Everything drawn is opaque.
        std::vector<std::uint32_t> row(static_cast<size_t>(width));
        // GDI drawing does not maintain the alpha byte, so it is filled in afterwards, once the DC
        // is closed and before the image list is made from the bitmap.
        for (int y = 0; y < height; ++y) {
            gdi::LoadRow(surface->View(), 0, y, width, row.data());
            for (auto& p : row) p |= 0xFF000000u;
            gdi::StoreRow(surface->View(), 0, y, width, row.data());
        }
        HIMAGELIST list = ImageListFromBitmap(bitmap);
        DeleteObject(bitmap);
        if (topLeft != nullptr) *topLeft = {bounds.left, bounds.top};
        return list;
    }

    // Creates the header before the first layout, which sizes it. It starts empty and hidden until
    // PlaceHeader shows it. Returning -1 from WM_CREATE makes the creation of the list fail.
    LRESULT OnCreate() {
        m_header = CreateWindowEx(0, WC_HEADER, L"", WS_CHILD | HDS_BUTTONS | HDS_HORZ, 0, 0, 0, 0, Hwnd(),
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kHeaderId)), nullptr, nullptr);
        if (m_header == nullptr) return -1;
        if (OwnerDrawReport()) Measure();
        Layout();
        return 0;
    }

    // In display order; an item's index is its place on screen.
    std::vector<Item> m_items;
    std::vector<Column> m_columns;
    HWND m_header = nullptr;
    // The label editor, or null. Set and cleared together with m_editItem.
    HWND m_edit = nullptr;
    int m_editItem = -1;
    // Item whose editor opens when kEditTimer fires; a new press takes it back.
    int m_editCandidate = -1;
    // First row shown in a report, counted in items. The offsets below are pixels; m_scrollY
    // serves the other views, and SetScroll keeps all three in range.
    int m_top = 0;
    int m_scrollX = 0;
    int m_scrollY = 0;
    // Row height given by the parent for owner-drawn rows; 0 means RowHeight works it out.
    int m_rowHeight = 0;
    int m_fontHeight = 0;
    // The item with LVIS_FOCUSED, or -1. Not to be confused with m_focused below, which tells
    // whether the window has the keyboard focus.
    int m_focus = -1;
    // The anchor from which Shift extends a selection.
    int m_mark = -1;
    int m_hot = -1;
    bool m_focused = false;
    // True from a press until it turns out to be a click or a drag.
    bool m_tracking = false;
    bool m_pressWasCurrent = false;
    int m_pressItem = -1;
    // A selected item that was pressed and becomes the only selection at the release, unless a
    // drag starts first.
    int m_deferredSelect = -1;
    POINT m_pressPoint{};
    COLORREF m_bk = CLR_DEFAULT;
    COLORREF m_text = CLR_DEFAULT;
    COLORREF m_textBk = CLR_DEFAULT;
    // Indexed by the LVSIL_ codes. The handles stay the caller's; nothing here destroys them.
    HIMAGELIST m_images[3] = {};
    DWORD m_exStyle = 0;
    SIZE m_spacing{kDefaultSpacing, kDefaultSpacing};
};

// The label editor: Enter keeps the new label, Escape drops it; losing the focus keeps it (through
// EN_KILLFOCUS at the list).
LRESULT LabelEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_GETDLGCODE:
            // Claims all keys, so that in a dialog Enter and Escape end the edit instead of
            // pressing the dialog's buttons.
            return DLGC_WANTALLKEYS | EditProc(hwnd, message, wParam, lParam);
        case WM_KEYDOWN:
            if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
                // EndEdit destroys this window, so the procedure returns right away and does not
                // pass the key on to EditProc.
                if (ListView* list = ListView::From(GetParent(hwnd))) list->EndEdit(wParam == VK_RETURN);
                return 0;
            }
            break;
        case WM_CHAR:
            // Swallows the characters belonging to Enter and Escape, so that EditProc does not
            // treat them as typed text.
            if (wParam == L'\r' || wParam == 0x1B) return 0;
            break;
        default:
            break;
    }
    return EditProc(hwnd, message, wParam, lParam);
}

}  // namespace

// The window procedure of the class; ControlProc, instantiated for ListView, leads to
// ListView::Handle.
LRESULT ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProc<ListView>(hwnd, message, wParam, lParam);
}

}  // namespace ui::controls
