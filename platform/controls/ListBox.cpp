/*
 * Runs a list box window, both on its own and as the drop-down list of a combo box. Handle
 * receives every message and passes it to small helpers that share the items, the caret, the
 * anchor and the top index. Selection changes go through SetSelected, scrolling through SetTop,
 * and changes to the content end in Changed, which refreshes the scroll bar and the picture. When
 * m_combo is set, mouse input follows a separate path and the result is sent to the combo box with
 * kComboListDone.
 */
#include "platform/controls/ListBox.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/ComboList.h"
#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlProcs.h"
#include "platform/controls/ScrollBar.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"

namespace ui::controls {
namespace {

// A list box takes every scroll code: lines, pages, the thumb and both ends.
constexpr ScrollCodes kListBoxScrollCodes = kScrollLines | kScrollPages | kScrollThumb | kScrollEnds;

// One row. The selection flag lives here, so it moves with the row on insert and vanishes with it
// on delete. The height is read only with LBS_OWNERDRAWVARIABLE.
struct Item {
    std::wstring text;
    ULONG_PTR data = 0;
    int height = 0;
    bool selected = false;
};

// Orders by lower-cased characters, so "apple" < "Banana" < "cherry"; strings that differ only in
// case count as equal.
bool LessNoCase(const std::wstring& a, const std::wstring& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
        return std::towlower(static_cast<wint_t>(x)) < std::towlower(static_cast<wint_t>(y));
    });
}

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
    if (prefix.size() > text.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::towlower(static_cast<wint_t>(text[i])) != std::towlower(static_cast<wint_t>(prefix[i])))
            return false;
    }
    return true;
}

class ListBox final : public ControlBase {
public:
    explicit ListBox(HWND hwnd) : ControlBase(hwnd, kFontMessages | kPaintsOwnBackground) {}

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_NCCREATE: {
                wchar_t name[32] = {};
                GetClassName(Hwnd(), name, 32);
                const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
                // The class name tells the two roles apart. A combo box passes its own window as
                // the create parameter, and from then on notifications go to it and not to the
                // parent.
                if (std::wstring(name) == kComboListClass && create != nullptr) {
                    m_combo = reinterpret_cast<HWND>(create->lpCreateParams);
                    SetNotifyTarget(m_combo);
                }
                return Default(message, wParam, lParam);
            }
            case WM_CREATE:
                // Fixed owner-drawn rows share one height, asked for once here; variable rows are
                // measured one by one in Insert.
                if (Style() & LBS_OWNERDRAWFIXED) m_itemHeight = Measure(0, 0);
                return 0;
            case WM_GETDLGCODE:
                return DLGC_WANTARROWS | DLGC_WANTCHARS;
            case WM_PAINT:
                Paint();
                return 0;
            case WM_SETFONT:
                Default(message, wParam, lParam);
                // Zero marks the cached height as unknown, and FontHeight measures again when it
                // is next needed.
                m_fontHeight = 0;
                return 0;
            case WM_SETFOCUS:
                m_focused = true;
                Redraw();
                if (Style() & LBS_NOTIFY) Command(LBN_SETFOCUS);
                return 0;
            case WM_KILLFOCUS:
                m_focused = false;
                Redraw();
                if (Style() & LBS_NOTIFY) Command(LBN_KILLFOCUS);
                return 0;
            case WM_LBUTTONDOWN:
                if (m_combo != nullptr) {
                    ComboPress(lParam);
                } else {
                    OnPress(GET_Y_LPARAM(lParam), GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0);
                }
                return 0;
            case WM_MOUSEMOVE:
                if (m_combo != nullptr) {
                    // The list picks the row under the pointer without a button being held, but
                    // ignores positions outside its client area.
                    if (Client().PtInRect({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
                        HotTrack(GET_Y_LPARAM(lParam));
                } else if (m_dragging && !(Style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))) {
                    // Clamping keeps the drag on a row when the pointer leaves the window: above
                    // the top it gives the row just before m_top, below the end the last one.
                    const int index = ItemAt(GET_Y_LPARAM(lParam), true);
                    if (index >= 0 && index != m_caret) SelectSingle(index, true);
                }
                return 0;
            case WM_LBUTTONUP:
                if (m_combo != nullptr) {
                    ComboRelease(lParam);
                } else if (m_dragging) {
                    m_dragging = false;
                    ReleaseCapture();
                }
                return 0;
            case WM_CAPTURECHANGED:
                m_dragging = false;
                // Capture going to another window closes the drop-down. A plain release has lParam
                // 0 and does not cancel, nor does capture returning to this window.
                if (m_combo != nullptr && IsWindowVisible(Hwnd()) && lParam != 0 &&
                    reinterpret_cast<HWND>(lParam) != Hwnd()) {
                    SendMessage(m_combo, kComboListDone, kComboListCancel, 0);
                }
                return 0;
            case WM_LBUTTONDBLCLK:
                // The second press of a quick pair arrives as a double click, and the drop-down
                // has to treat it as a normal press.
                if (m_combo != nullptr) return Handle(WM_LBUTTONDOWN, wParam, lParam);
                if (ItemAt(GET_Y_LPARAM(lParam), false) >= 0 && (Style() & LBS_NOTIFY)) Command(LBN_DBLCLK);
                return 0;
            case WM_MOUSEWHEEL:
                // One notch (120) moves three rows, and a positive delta scrolls up. Multiplying
                // before dividing keeps finer steps: a delta of 40 still gives 3 * 40 / 120 = 1
                // row.
                SetTop(m_top - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
                return 0;
            case WM_KEYDOWN:
                OnKey(static_cast<int>(wParam));
                return 0;
            case WM_CHAR:
                // Arrow keys move only the caret in this style, so the space bar is what toggles
                // the caret's row.
                if (wParam == L' ' && (Style() & LBS_MULTIPLESEL) && Valid(m_caret)) {
                    SetSelected(m_caret, !m_items[static_cast<size_t>(m_caret)].selected);
                    Changed(true);
                }
                return 0;
            case WM_VSCROLL:
                OnScroll(LOWORD(wParam), HIWORD(wParam));
                return 0;
            case LB_ADDSTRING:
                return Insert(-1, lParam, true);
            case LB_INSERTSTRING:
                // The cast through INT_PTR keeps -1 negative; Insert takes it as a request to
                // append.
                return Insert(static_cast<int>(static_cast<INT_PTR>(wParam)), lParam, false);
            case LB_DELETESTRING:
                return Delete(static_cast<int>(wParam));
            case LB_RESETCONTENT:
                Reset();
                return LB_OKAY;
            case LB_GETCOUNT:
                return static_cast<LRESULT>(m_items.size());
            case LB_GETTEXT:
                return GetText(static_cast<int>(wParam), lParam);
            case LB_GETTEXTLEN:
                if (!Valid(static_cast<int>(wParam))) return LB_ERR;
                // Without strings the "text" is the item's data value, so its size is given in
                // characters: an 8-byte value is 4 characters where wchar_t has 2 bytes.
                return HasStrings() ? static_cast<LRESULT>(m_items[wParam].text.size())
                                    : static_cast<LRESULT>(sizeof(ULONG_PTR) / sizeof(wchar_t));
            case LB_GETITEMDATA:
                if (!Valid(static_cast<int>(wParam))) return LB_ERR;
                return static_cast<LRESULT>(m_items[wParam].data);
            case LB_SETITEMDATA:
                if (!Valid(static_cast<int>(wParam))) return LB_ERR;
                m_items[wParam].data = static_cast<ULONG_PTR>(lParam);
                return LB_OKAY;
            case LB_GETCURSEL:
                // With multiple selection there is no single selected row, so the caret is
                // reported.
                if (Multiple()) return m_caret;
                return SelectedSingle();
            case LB_SETCURSEL: {
                const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
                if (Multiple()) return LB_ERR;
                // An index outside the list, -1 included, clears the selection and returns LB_ERR,
                // so LB_ERR here does not mean that nothing changed.
                SelectSingle(Valid(index) ? index : -1, false);
                if (Valid(index)) EnsureVisible(index);
                return Valid(index) ? index : LB_ERR;
            }
            case LB_GETSEL:
                if (!Valid(static_cast<int>(wParam))) return LB_ERR;
                return m_items[wParam].selected ? 1 : 0;
            case LB_SETSEL: {
                if (!Multiple()) return LB_ERR;
                const int index = static_cast<int>(static_cast<INT_PTR>(lParam));
                // An index of -1 applies the state to every row and leaves the caret where it is.
                if (index == -1) {
                    for (size_t i = 0; i < m_items.size(); ++i) SetSelected(static_cast<int>(i), wParam != 0);
                } else if (Valid(index)) {
                    SetSelected(index, wParam != 0);
                    m_caret = index;
                } else {
                    return LB_ERR;
                }
                return LB_OKAY;
            }
            case LB_SELITEMRANGE: {
                if (!Multiple()) return LB_ERR;
                const int first = static_cast<int>(LOWORD(lParam));
                const int last = static_cast<int>(HIWORD(lParam));
                // The bounds are 16-bit halves of lParam. The walk stops at the first index past
                // the end, and does nothing when first is above last.
                for (int i = first; i <= last && Valid(i); ++i) SetSelected(i, wParam != 0);
                return LB_OKAY;
            }
            case LB_GETSELCOUNT: {
                if (!Multiple()) return LB_ERR;
                return std::count_if(m_items.begin(), m_items.end(),
                                     [](const Item& i) { return i.selected; });
            }
            case LB_GETSELITEMS: {
                if (!Multiple() || lParam == 0) return LB_ERR;
                auto* out = reinterpret_cast<int*>(lParam);
                int count = 0;
                // wParam is the room in the caller's array; rows selected beyond it are not
                // reported.
                for (size_t i = 0; i < m_items.size() && count < static_cast<int>(wParam); ++i) {
                    if (m_items[i].selected) out[count++] = static_cast<int>(i);
                }
                return count;
            }
            case LB_GETTOPINDEX:
                return m_top;
            case LB_SETTOPINDEX:
                // Index 0 is accepted even for an empty list, where no index is valid.
                if (!Valid(static_cast<int>(wParam)) && wParam != 0) return LB_ERR;
                SetTop(static_cast<int>(wParam));
                return LB_OKAY;
            case LB_GETCARETINDEX:
                return m_caret;
            case LB_SETCARETINDEX:
                if (!Valid(static_cast<int>(wParam))) return LB_ERR;
                m_caret = static_cast<int>(wParam);
                EnsureVisible(m_caret);
                Redraw();
                return LB_OKAY;
            case LB_GETANCHORINDEX:
                return m_anchor;
            case LB_SETANCHORINDEX:
                m_anchor = static_cast<int>(wParam);
                return LB_OKAY;
            case LB_GETITEMHEIGHT:
                return HeightOf(static_cast<int>(wParam));
            case LB_SETITEMHEIGHT: {
                const int height = static_cast<int>(LOWORD(lParam));
                if (height <= 0 || height > 255) return LB_ERR;
                // A variable list changes one row and so needs a valid index; otherwise the height
                // applies to all rows and the index is ignored.
                if (Style() & LBS_OWNERDRAWVARIABLE) {
                    if (!Valid(static_cast<int>(wParam))) return LB_ERR;
                    m_items[wParam].height = height;
                } else {
                    m_itemHeight = height;
                }
                Changed(false);
                return LB_OKAY;
            }
            case LB_GETITEMRECT: {
                // For an empty list, index 0 is allowed and yields the place the first row would
                // take.
                if (lParam == 0 || (!Valid(static_cast<int>(wParam)) && !(m_items.empty() && wParam == 0)))
                    return LB_ERR;
                *reinterpret_cast<RECT*>(lParam) = ItemRect(static_cast<int>(wParam));
                return LB_OKAY;
            }
            case LB_ITEMFROMPOINT: {
                const int index = ItemAt(GET_Y_LPARAM(lParam), false);
                const bool outside = index < 0;
                // The low word is the row and the high word is 1 for a point below the rows or
                // above the client area. Such a point reports the last row, or 0 for an empty
                // list.
                const int reported = outside ? std::max(0, static_cast<int>(m_items.size()) - 1) : index;
                return MAKELONG(static_cast<WORD>(reported), outside ? 1 : 0);
            }
            case LB_FINDSTRING:
            case LB_FINDSTRINGEXACT:
                return Find(static_cast<int>(static_cast<INT_PTR>(wParam)), lParam,
                            message == LB_FINDSTRINGEXACT);
            case LB_SELECTSTRING: {
                const LRESULT index = Find(static_cast<int>(static_cast<INT_PTR>(wParam)), lParam, false);
                if (index == LB_ERR || Multiple()) return LB_ERR;
                SelectSingle(static_cast<int>(index), false);
                EnsureVisible(static_cast<int>(index));
                return index;
            }
            default:
                return Default(message, wParam, lParam);
        }
    }

private:
    bool OwnerDraw() const { return (Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
    // False only for owner-drawn lists without LBS_HASSTRINGS. Insert, GetText and Find then treat
    // the message's value as item data and not as a string pointer.
    bool HasStrings() const { return !OwnerDraw() || (Style() & LBS_HASSTRINGS); }
    bool Multiple() const { return (Style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
    bool Valid(int index) const { return index >= 0 && index < static_cast<int>(m_items.size()); }

    // Owner-drawn items of a combo box's list are the combo box's items to its parent.
    HWND DrawTarget() const { return m_combo != nullptr ? GetParent(m_combo) : Parent(); }
    UINT DrawType() const { return m_combo != nullptr ? ODT_COMBOBOX : ODT_LISTBOX; }
    UINT DrawId() const { return static_cast<UINT>(GetDlgCtrlID(m_combo != nullptr ? m_combo : Hwnd())); }
    HWND DrawItemWindow() const { return m_combo != nullptr ? m_combo : Hwnd(); }

    // Row height for the current font with 2 pixels to spare, measured on first use and cached
    // until WM_SETFONT clears it.
    int FontHeight() {
        if (m_fontHeight <= 0) {
            HDC dc = GetDC(Hwnd());
            DcTextScope font(dc, Font());
            m_fontHeight = TextHeight(dc) + 2;
            ReleaseDC(Hwnd(), dc);
        }
        return m_fontHeight;
    }

    // Asks the parent for a row's height. The structure starts with the font's height, so a parent
    // that leaves the message alone gets that default, and the result is at least 1.
    int Measure(int index, ULONG_PTR data) {
        MEASUREITEMSTRUCT measure;
        measure.CtlType = DrawType();
        measure.CtlID = DrawId();
        measure.itemID = static_cast<UINT>(index);
        measure.itemWidth = static_cast<UINT>(Client().Width());
        measure.itemHeight = static_cast<UINT>(FontHeight());
        measure.itemData = data;
        if (HWND target = DrawTarget())
            SendMessage(target, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
        return std::max(1, static_cast<int>(measure.itemHeight));
    }

    // Every position in the list is a sum of these heights. An invalid index falls back to the
    // common height, which the rectangle for an empty list relies on.
    int HeightOf(int index) {
        if ((Style() & LBS_OWNERDRAWVARIABLE) && Valid(index))
            return m_items[static_cast<size_t>(index)].height;
        return m_itemHeight > 0 ? m_itemHeight : FontHeight();
    }

    // Positions are relative to the top row, so rows above it come out negative. With 20-pixel
    // rows and m_top 2, row 5 spans 60..80 and row 0 spans -40..-20.
    RECT ItemRect(int index) {
        int y = 0;
        if (index >= m_top) {
            for (int i = m_top; i < index; ++i) y += HeightOf(i);
        } else {
            for (int i = index; i < m_top; ++i) y -= HeightOf(i);
        }
        return {0, y, Client().Width(), y + HeightOf(index)};
    }

    // The item at a height of the client area; -1 below the last item (or, with clamp, the nearest item).
    int ItemAt(int y, bool clamp) {
        if (m_items.empty()) return -1;
        if (y < 0) return clamp ? std::max(0, m_top - 1) : -1;
        int top = 0;
        for (int i = m_top; i < static_cast<int>(m_items.size()); ++i) {
            const int h = HeightOf(i);
            if (y < top + h) return i;
            top += h;
        }
        return clamp ? static_cast<int>(m_items.size()) - 1 : -1;
    }

    // Counts the rows that fit completely from m_top on. The result is at least 1, so a window
    // lower than one row still has a page size and EnsureVisible can settle.
    int VisibleCount() {
        int count = 0;
        int y = 0;
        for (int i = m_top; i < static_cast<int>(m_items.size()) && y + HeightOf(i) <= Client().Height();
             ++i) {
            y += HeightOf(i);
            ++count;
        }
        return std::max(1, count);
    }

    // Serves both add and insert; only adding obeys LBS_SORT. Returns the index the row ended up
    // at, which the caller cannot know in advance for a sorted list.
    LRESULT Insert(int index, LPARAM value, bool add) {
        Item item;
        if (HasStrings()) {
            item.text = value != 0 ? reinterpret_cast<LPCWSTR>(value) : L"";
        } else {
            item.data = static_cast<ULONG_PTR>(value);
        }
        if (add && HasStrings() && (Style() & LBS_SORT)) {
            // upper_bound puts a new string after those equal to it: adding "banana" to apple,
            // Banana, cherry gives index 2. The search relies on the rows already being in order.
            const auto at =
                std::upper_bound(m_items.begin(), m_items.end(), item,
                                 [](const Item& a, const Item& b) { return LessNoCase(a.text, b.text); });
            index = static_cast<int>(at - m_items.begin());
        } else if (index < 0 || index > static_cast<int>(m_items.size())) {
            // For an insert, -1 means append, while any other index outside 0..size is refused
            // before the list is touched.
            if (!add && index != -1) return LB_ERR;
            index = static_cast<int>(m_items.size());
        }
        m_items.insert(m_items.begin() + index, item);
        if (Style() & LBS_OWNERDRAWVARIABLE)
            m_items[static_cast<size_t>(index)].height = Measure(index, item.data);
        // Keeps the caret on the same row: caret 3 becomes 4 when a row is inserted at 1.
        if (m_caret >= index && m_caret >= 0 && static_cast<int>(m_items.size()) > 1) ++m_caret;
        if (m_anchor >= index && m_anchor >= 0 && static_cast<int>(m_items.size()) > 1) ++m_anchor;
        Changed(false);
        return index;
    }

    // Returns the number of rows left. Deleting the caret's row leaves no caret, while a caret
    // further down moves up with its row.
    LRESULT Delete(int index) {
        if (!Valid(index)) return LB_ERR;
        // Sent before the erase, because the message carries the row's index and data.
        SendDeleteItem(index);
        m_items.erase(m_items.begin() + index);
        if (m_caret == index) {
            m_caret = -1;
        } else if (m_caret > index) {
            --m_caret;
        }
        if (m_anchor >= static_cast<int>(m_items.size())) m_anchor = -1;
        // Keeps the top index inside the shortened list; an empty list gives 0.
        m_top = std::clamp(m_top, 0, std::max(0, static_cast<int>(m_items.size()) - 1));
        Changed(false);
        return static_cast<LRESULT>(m_items.size());
    }

    // Tells the parent that an owner-drawn row is going away, so that it can release what the item
    // data refers to. Other lists send nothing.
    void SendDeleteItem(int index) {
        if (!OwnerDraw()) return;
        DELETEITEMSTRUCT info;
        info.CtlType = DrawType();
        info.CtlID = DrawId();
        info.itemID = static_cast<UINT>(index);
        info.hwndItem = DrawItemWindow();
        info.itemData = m_items[static_cast<size_t>(index)].data;
        if (HWND target = DrawTarget())
            SendMessage(target, WM_DELETEITEM, info.CtlID, reinterpret_cast<LPARAM>(&info));
    }

    void Reset() {
        // The rows are reported from last to first while they are all still present; the list is
        // cleared only afterwards.
        for (int i = static_cast<int>(m_items.size()) - 1; i >= 0; --i) SendDeleteItem(i);
        m_items.clear();
        m_caret = -1;
        m_anchor = -1;
        m_top = 0;
        Changed(false);
    }

    // Writes without knowing the buffer's size: the caller must provide room for the length from
    // LB_GETTEXTLEN plus the terminating zero.
    LRESULT GetText(int index, LPARAM buffer) const {
        if (!Valid(index) || buffer == 0) return LB_ERR;
        const Item& item = m_items[static_cast<size_t>(index)];
        if (!HasStrings()) {
            std::memcpy(reinterpret_cast<void*>(buffer), &item.data, sizeof(item.data));
            return static_cast<LRESULT>(sizeof(ULONG_PTR) / sizeof(wchar_t));
        }
        auto* out = reinterpret_cast<LPWSTR>(buffer);
        std::copy(item.text.begin(), item.text.end(), out);
        out[item.text.size()] = L'\0';
        return static_cast<LRESULT>(item.text.size());
    }

    // Searches after start (from the first item when start is -1), wrapping round; prefix or whole-text
    // match without regard to case.
    LRESULT Find(int start, LPARAM value, bool exact) const {
        const int count = static_cast<int>(m_items.size());
        if (count == 0) return LB_ERR;
        // With 5 rows and start 3 the order is 4, 0, 1, 2, 3, so the start row itself is tried
        // last. A start outside the list begins at row 0.
        const int first = (start < -1 || start >= count) ? 0 : start + 1;
        for (int n = 0; n < count; ++n) {
            const int i = (first + n) % count;
            const Item& item = m_items[static_cast<size_t>(i)];
            if (!HasStrings()) {
                // Rows without strings are matched by their data value, for the prefix and the
                // exact search alike.
                if (item.data == static_cast<ULONG_PTR>(value)) return i;
                continue;
            }
            const std::wstring wanted = value != 0 ? reinterpret_cast<LPCWSTR>(value) : L"";
            const bool match =
                exact ? (item.text.size() == wanted.size() && StartsWithNoCase(item.text, wanted))
                      : StartsWithNoCase(item.text, wanted);
            if (match) return i;
        }
        return LB_ERR;
    }

    // The first selected row, or LB_ERR when none is; LB_ERR is negative, so it never equals a
    // real index.
    int SelectedSingle() const {
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i].selected) return static_cast<int>(i);
        }
        return LB_ERR;
    }

    void SetSelected(int index, bool selected) {
        if (!Valid(index)) return;
        Item& item = m_items[static_cast<size_t>(index)];
        // Unchanged rows are skipped, so walking the whole list in SelectSingle repaints only the
        // rows that really change.
        if (item.selected == selected) return;
        item.selected = selected;
        InvalidateItem(index);
    }

    void InvalidateItem(int index) {
        if (Style() & LBS_NOREDRAW) return;
        const RECT rect = ItemRect(index);
        InvalidateRect(Hwnd(), &rect, TRUE);
    }

    // Selects one item alone (-1: none); with notify the parent hears LBN_SELCHANGE.
    void SelectSingle(int index, bool notify) {
        for (size_t i = 0; i < m_items.size(); ++i)
            SetSelected(static_cast<int>(i), static_cast<int>(i) == index);
        // SetSelected repaints only changes of selection. The old and the new caret rows are
        // invalidated as well, because the focus rectangle moves between them.
        if (Valid(m_caret)) InvalidateItem(m_caret);
        m_caret = index;
        m_anchor = index;
        if (Valid(index)) InvalidateItem(index);
        // Sent last, so a parent that queries the list while handling it already sees the new
        // selection and caret.
        if (notify && (Style() & LBS_NOTIFY)) Command(LBN_SELCHANGE);
    }

    // The common end of content and selection changes. LBS_NOREDRAW holds back the repaint but not
    // the scroll bar update or the notification.
    void Changed(bool notify) {
        UpdateScrollInfo();
        if (!(Style() & LBS_NOREDRAW)) Redraw();
        if (notify && (Style() & LBS_NOTIFY)) Command(LBN_SELCHANGE);
    }

    // Handles a press in a stand-alone list. LBS_MULTIPLESEL is tested before LBS_EXTENDEDSEL and
    // wins when both are set; only single selection goes on to start a drag.
    void OnPress(int y, bool shift, bool control) {
        if (GetFocus() != Hwnd()) SetFocus(Hwnd());
        const int index = ItemAt(y, false);
        // Focus has been taken by now, so a press on empty space activates the list without
        // changing the selection.
        if (index < 0 || (Style() & LBS_NOSEL)) return;
        if (Style() & LBS_MULTIPLESEL) {
            SetSelected(index, !m_items[static_cast<size_t>(index)].selected);
            m_caret = index;
            Changed(true);
            return;
        }
        if (Style() & LBS_EXTENDEDSEL) {
            if (shift && Valid(m_anchor)) {
                for (size_t i = 0; i < m_items.size(); ++i) {
                    const int n = static_cast<int>(i);
                    // With the anchor at 2, a shift-press on 5 selects 2..5 and clears the rest;
                    // holding control too keeps the rows selected elsewhere. The anchor stays, so
                    // the next shift-press measures from 2 again.
                    SetSelected(n, (n >= std::min(m_anchor, index) && n <= std::max(m_anchor, index)) ||
                                       (control && m_items[i].selected));
                }
            } else if (control) {
                SetSelected(index, !m_items[static_cast<size_t>(index)].selected);
                m_anchor = index;
            } else {
                for (size_t i = 0; i < m_items.size(); ++i)
                    SetSelected(static_cast<int>(i), static_cast<int>(i) == index);
                m_anchor = index;
            }
            m_caret = index;
            Changed(true);
            return;
        }
        SelectSingle(index, true);
        m_dragging = true;
        // Capture keeps the mouse moves coming when the pointer leaves the window, and ensures
        // that the release which ends the drag is seen.
        SetCapture(Hwnd());
    }

    // Works out the target row first, then applies it by style: some styles move only the caret,
    // the others select the target.
    void OnKey(int key) {
        if (m_items.empty()) return;
        const int count = static_cast<int>(m_items.size());
        int target = m_caret < 0 ? 0 : m_caret;
        switch (key) {
            case VK_UP:
                target = std::max(0, target - 1);
                break;
            case VK_DOWN:
                // Without a caret the first Down lands on row 0; target already stands at 0 then,
                // and adding one would skip that row.
                target = m_caret < 0 ? 0 : std::min(count - 1, target + 1);
                break;
            case VK_PRIOR:
                // A page moves one row less than what is visible, keeping one row in common: from
                // row 10 with 5 visible, Page Up goes to 6 and Page Down to 14.
                target = std::max(0, target - VisibleCount() + 1);
                break;
            case VK_NEXT:
                target = std::min(count - 1, target + VisibleCount() - 1);
                break;
            case VK_HOME:
                target = 0;
                break;
            case VK_END:
                target = count - 1;
                break;
            default:
                return;
        }
        if (Style() & LBS_NOSEL) {
            m_caret = target;
            EnsureVisible(target);
            Redraw();
            return;
        }
        if (Style() & LBS_MULTIPLESEL) {
            m_caret = target;
            EnsureVisible(target);
            Redraw();
            return;
        }
        // A key that changes nothing, such as Up on the selected first row, sends no
        // LBN_SELCHANGE. The selection is compared too, because the caret can stand on an
        // unselected row.
        if (target == m_caret && SelectedSingle() == target) return;
        SelectSingle(target, true);
        EnsureVisible(target);
    }

    // The last top item: the one that shows the last item at the bottom.
    int MaxTop() { return std::max(0, static_cast<int>(m_items.size()) - VisibleCountFromEnd()); }

    // The route for every scroll request. Clamping here lets callers pass raw results such as
    // m_top + 1 or a negative wheel target.
    void SetTop(int top) {
        top = std::clamp(top, 0, MaxTop());
        if (top == m_top) return;
        m_top = top;
        UpdateScrollInfo();
        Redraw();
    }

    // How many items fit when the last item is at the bottom.
    int VisibleCountFromEnd() {
        int y = 0;
        int count = 0;
        for (int i = static_cast<int>(m_items.size()) - 1; i >= 0; --i) {
            y += HeightOf(i);
            if (y > Client().Height()) break;
            ++count;
        }
        return std::max(1, count);
    }

    // Upwards the row becomes the top row. Downwards the list moves one row at a time, because
    // VisibleCount depends on the heights from the current top; the loop ends at the latest at
    // MaxTop, where the last row is in view.
    void EnsureVisible(int index) {
        if (!Valid(index)) return;
        if (index < m_top) {
            SetTop(index);
            return;
        }
        while (index >= m_top + VisibleCount() && m_top < index) SetTop(m_top + 1);
    }

    void OnScroll(int code, int thumbPos) {
        // Everything is counted in rows: a line is one row, a page is what is visible, and the
        // limits are 0 and MaxTop. A code that yields no target leaves the list where it is.
        const ScrollMetrics items{m_top, 1, VisibleCount(), 0, MaxTop()};
        if (const std::optional<int> top = ScrollTarget(code, thumbPos, items, kListBoxScrollCodes))
            SetTop(*top);
    }

    void UpdateScrollInfo() {
        if (!(Style() & WS_VSCROLL)) return;
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // The range is inclusive, so it ends at the last index. Ten rows with a page of 5 let the
        // thumb reach 9 - 5 + 1 = 5, which equals MaxTop when rows have equal heights.
        info.nMax = std::max(0, static_cast<int>(m_items.size()) - 1);
        info.nPage = static_cast<UINT>(VisibleCount());
        info.nPos = m_top;
        SetScrollInfo(Hwnd(), SB_VERT, &info, FALSE);
    }

    // The drop-down list of a combo box: a press outside dismisses it, the pointer picks the hot item, and
    // the release over an item chooses it.
    void ComboPress(LPARAM lParam) {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (!Client().PtInRect(p)) {
            SendMessage(m_combo, kComboListDone, kComboListCancel, 0);
            return;
        }
        HotTrack(p.y);
    }
    void ComboRelease(LPARAM lParam) {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // A release outside leaves the drop-down open, which lets the click that opened it end
        // without choosing anything.
        if (!Client().PtInRect(p)) return;
        const int index = ItemAt(p.y, false);
        if (index >= 0) SendMessage(m_combo, kComboListDone, static_cast<WPARAM>(index), 0);
    }
    void HotTrack(int y) {
        const int index = ItemAt(y, false);
        // Moves the highlight without notifying; the choice counts only when ComboRelease reports
        // it.
        if (index >= 0 && index != m_caret) SelectSingle(index, false);
    }

    // Draws the rows from m_top down to the lower edge, then fills what is left below. Each pixel
    // is painted here because the control takes care of its own background.
    void Paint() {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(Hwnd(), &ps);
        if (hdc == nullptr) return;
        const CRect client = Client();
        DcTextScope font(hdc, Font());
        HBRUSH back = CtlColor(WM_CTLCOLORLISTBOX, hdc, COLOR_WINDOW);
        // Read after CtlColor, which gives the parent a chance to set the colour. It is put back
        // for each unselected row, since a selected row changes it.
        const COLORREF textColour = GetTextColor(hdc);
        int y = 0;
        for (int i = m_top; i < static_cast<int>(m_items.size()) && y < client.bottom; ++i) {
            const int h = HeightOf(i);
            const CRect rect(0, y, client.right, y + h);
            // Advanced before the clip test, so that skipped rows still push the following ones
            // down.
            y += h;
            // Rows outside the area to repaint are skipped, which also spares the parent needless
            // WM_DRAWITEM messages.
            if (rect.bottom <= ps.rcPaint.top || rect.top >= ps.rcPaint.bottom) continue;
            const Item& item = m_items[static_cast<size_t>(i)];
            const bool focusItem = m_focused && i == m_caret;
            if (OwnerDraw()) {
                // The parent paints the whole row, selection and focus included, from the state
                // bits given here; nothing is drawn over it afterwards.
                DRAWITEMSTRUCT draw;
                draw.CtlType = DrawType();
                draw.CtlID = DrawId();
                draw.itemID = static_cast<UINT>(i);
                draw.itemAction = ODA_DRAWENTIRE;
                draw.itemState = (item.selected ? ODS_SELECTED : 0) | (focusItem ? ODS_FOCUS : 0) |
                                 (IsWindowEnabled(Hwnd()) ? 0 : ODS_DISABLED);
                draw.hwndItem = DrawItemWindow();
                draw.hDC = hdc;
                draw.rcItem = rect;
                draw.itemData = item.data;
                if (HWND target = DrawTarget())
                    SendMessage(target, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
                continue;
            }
            if (item.selected) {
                gdi::FillSolidRect(hdc, rect, GetSysColor(COLOR_HIGHLIGHT));
                SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            } else {
                FillRect(hdc, &rect, back);
                SetTextColor(hdc, textColour);
            }
            SetBkMode(hdc, TRANSPARENT);
            CRect textRect = rect;
            textRect.left += 2;
            DrawText(hdc, item.text.c_str(), static_cast<int>(item.text.size()), &textRect,
                     DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            if (focusItem) DrawFocusRect(hdc, &rect);
        }
        if (y < client.bottom) {
            const RECT rest{0, y, client.right, client.bottom};
            FillRect(hdc, &rest, back);
        }
        EndPaint(Hwnd(), &ps);
    }

    std::vector<Item> m_items;
    // The row that has the focus rectangle and from which the keys move; -1 when there is none. It
    // need not be selected.
    int m_caret = -1;
    // The fixed end of a shift-press range; -1 when there is none.
    int m_anchor = -1;
    // Index of the first row shown. Scrolling is by whole rows, so this is the only scroll
    // position kept.
    int m_top = 0;
    // Height shared by all rows, set by the parent's measurement or LB_SETITEMHEIGHT; 0 means the
    // font decides.
    int m_itemHeight = 0;
    int m_fontHeight = 0;
    bool m_focused = false;
    bool m_dragging = false;
    // The owning combo box when this is a drop-down list, otherwise null. Set during WM_NCCREATE,
    // before WM_CREATE measures rows, because Measure uses it to find whom to ask.
    HWND m_combo = nullptr;
};

}  // namespace

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProc<ListBox>(hwnd, message, wParam, lParam);
}

}  // namespace ui::controls
