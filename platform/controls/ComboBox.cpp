/*
 * Builds a combo box from the field window, a popup list that holds the items and the selection,
 * and an edit box unless the style is CBS_DROPDOWNLIST. CB_ messages about items go to the list as
 * their LB_ counterparts, and ShowSelection copies the selected text into the field. Drop
 * remembers the selection and shows the list; Choose keeps a new selection, while Close(false)
 * puts the old one back. Mouse, keys and reports from the list lead to these methods, which tell
 * the parent with CBN_ notifications.
 */
#include "platform/controls/ComboBox.h"

#include <algorithm>
#include <string>

#include "platform/controls/ComboList.h"
#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlProcs.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"

namespace ui::controls {
namespace {

// Width in pixels of the arrow button at the right end, kept free by PlaceEdit and by the field
// rectangle in Paint.
constexpr int kButtonWidth = 17;
constexpr int kEditId = 1001;

// Home and End are not among these keys: in an edit box they move the caret.
bool IsComboKey(WPARAM key) {
    return key == VK_UP || key == VK_DOWN || key == VK_F4 || key == VK_RETURN || key == VK_ESCAPE;
}

// The edit box of a drop-down combo box hands the keys that work the list to the combo box.
LRESULT ComboEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The edit box does not see a key that was handed over. Without a parent the key goes on to
    // EditProc.
    if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && IsComboKey(wParam)) {
        if (HWND combo = GetParent(hwnd)) return SendMessage(combo, message, wParam, lParam);
    }
    // Enter and Escape were dealt with as key presses; here their characters are kept from
    // entering the edit box as input.
    if (message == WM_CHAR && (wParam == L'\r' || wParam == 0x1B)) return 0;
    return EditProc(hwnd, message, wParam, lParam);
}

// Items and selection live in the list window; this object keeps the sizes, the open state and the
// selection to go back to. A null m_edit marks a drop-down list, and the methods choose their way
// by it.
class ComboBox final : public ControlBase {
public:
    explicit ComboBox(HWND hwnd)
        : ControlBase(hwnd, kFontMessages | kRedrawsOnEnable | kPaintsOwnBackground) {}

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_CREATE:
                // An answer of -1 makes the creation of the window fail when the list or the edit
                // box could not be made.
                return Create(reinterpret_cast<const CREATESTRUCT*>(lParam)) ? 0 : -1;
            case WM_DESTROY:
                // The list is a popup and not a child window, so it is destroyed here. With m_list
                // cleared, later list requests answer LB_ERR instead of going to a dead handle.
                if (m_list != nullptr) DestroyWindow(m_list);
                m_list = nullptr;
                return 0;
            case WM_GETDLGCODE:
                // While the list is open the box also asks for Enter and Escape, which a dialog
                // would otherwise use for its default and cancel buttons.
                return DLGC_WANTARROWS | DLGC_WANTCHARS | (m_dropped ? DLGC_WANTALLKEYS : 0);
            case WM_PAINT:
            case WM_PRINTCLIENT:
                // A DC in wParam asks for the whole control painted into it (a skinned combo's off-screen
                // buffer), without touching the update region.
                Paint(reinterpret_cast<HDC>(wParam));
                return 0;
            case WM_SIZE:
                PlaceEdit();
                return 0;
            case WM_SETFONT:
                Default(message, wParam, lParam);
                if (m_list != nullptr) SendMessage(m_list, WM_SETFONT, wParam, FALSE);
                if (m_edit != nullptr) SendMessage(m_edit, WM_SETFONT, wParam, FALSE);
                return 0;
            case WM_ENABLE:
                if (m_edit != nullptr) EnableWindow(m_edit, static_cast<BOOL>(wParam));
                return Default(message, wParam, lParam);
            case WM_SETFOCUS:
                // The focus moves on to the edit box, and the parent hears CBN_SETFOCUS through
                // EN_SETFOCUS, so it is not sent here as well.
                if (m_edit != nullptr) {
                    SetFocus(m_edit);
                    SendMessage(m_edit, EM_SETSEL, 0, -1);
                    return 0;
                }
                m_focused = true;
                Redraw();
                Command(CBN_SETFOCUS);
                return 0;
            case WM_KILLFOCUS:
                // This also arrives when WM_SETFOCUS passes the focus to the edit box, which is no
                // loss for the combo box as a whole. EN_KILLFOCUS reports the real loss.
                if (m_edit != nullptr) return 0;
                m_focused = false;
                Close(false);
                Redraw();
                Command(CBN_KILLFOCUS);
                return 0;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
                if (m_edit != nullptr) {
                    SetFocus(m_edit);
                } else if (GetFocus() != Hwnd()) {
                    SetFocus(Hwnd());
                }
                if (m_dropped) {
                    Close(false);
                } else {
                    Drop();
                }
                return 0;
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                if (OnKey(static_cast<int>(wParam), message == WM_SYSKEYDOWN)) return 0;
                return Default(message, wParam, lParam);
            case WM_CHAR:
                if (m_edit == nullptr) OnChar(static_cast<wchar_t>(wParam));
                return 0;
            case WM_COMMAND:
                if (m_edit != nullptr && reinterpret_cast<HWND>(lParam) == m_edit)
                    OnEditCommand(HIWORD(wParam));
                return 0;
            case kComboListDone:
                // wParam carries either kComboListCancel or the index of the chosen item.
                if (wParam == kComboListCancel) {
                    Close(false);
                } else {
                    Choose(static_cast<int>(wParam));
                }
                return 0;
            case WM_SETTEXT:
                return SetText(lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L"");
            case WM_GETTEXT:
            case WM_GETTEXTLENGTH:
                // The edit box owns the text when there is one. Otherwise it is the window's own
                // text, which ShowSelection sets from the selected item.
                if (m_edit != nullptr) return SendMessage(m_edit, message, wParam, lParam);
                return Default(message, wParam, lParam);
            case CB_ADDSTRING:
                return List(LB_ADDSTRING, wParam, lParam);
            case CB_INSERTSTRING:
                return List(LB_INSERTSTRING, wParam, lParam);
            case CB_DELETESTRING: {
                // Asked before the deletion, because afterwards the list can no longer tell
                // whether the deleted item was the selected one. Deleting another item leaves the
                // field as it is.
                const LRESULT selected = List(LB_GETCURSEL, 0, 0);
                const LRESULT result = List(LB_DELETESTRING, wParam, lParam);
                if (result != LB_ERR && selected == static_cast<LRESULT>(wParam)) ShowSelection();
                return result;
            }
            case CB_RESETCONTENT:
                List(LB_RESETCONTENT, 0, 0);
                ShowSelection();
                return CB_OKAY;
            case CB_GETCOUNT:
                return List(LB_GETCOUNT, 0, 0);
            case CB_GETCURSEL:
                return List(LB_GETCURSEL, 0, 0);
            case CB_SETCURSEL: {
                // ShowSelection runs even after LB_ERR: in the Windows API an index of -1 clears
                // the selection and returns that value too. The parent gets no CBN_SELCHANGE for a
                // selection set by message.
                const LRESULT result = List(LB_SETCURSEL, wParam, 0);
                ShowSelection();
                return result;
            }
            case CB_GETLBTEXT:
                return List(LB_GETTEXT, wParam, lParam);
            case CB_GETLBTEXTLEN:
                return List(LB_GETTEXTLEN, wParam, lParam);
            case CB_FINDSTRING:
                return List(LB_FINDSTRING, wParam, lParam);
            case CB_FINDSTRINGEXACT:
                return List(LB_FINDSTRINGEXACT, wParam, lParam);
            case CB_SELECTSTRING: {
                const LRESULT result = List(LB_SELECTSTRING, wParam, lParam);
                if (result != LB_ERR) ShowSelection();
                return result;
            }
            case CB_GETITEMDATA:
                return List(LB_GETITEMDATA, wParam, lParam);
            case CB_SETITEMDATA:
                return List(LB_SETITEMDATA, wParam, lParam);
            case CB_GETTOPINDEX:
                return List(LB_GETTOPINDEX, 0, 0);
            case CB_SETTOPINDEX:
                return List(LB_SETTOPINDEX, wParam, 0);
            case CB_GETITEMHEIGHT:
                // Index -1 means the field itself, other indexes a row of the list.
                if (static_cast<INT_PTR>(wParam) == -1) return Client().Height();
                return List(LB_GETITEMHEIGHT, wParam, 0);
            case CB_SETITEMHEIGHT:
                if (static_cast<INT_PTR>(wParam) == -1) {
                    SetWindowPos(Hwnd(), nullptr, 0, 0, Client().Width(), static_cast<int>(lParam) + 6,
                                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                    return CB_OKAY;
                }
                return List(LB_SETITEMHEIGHT, wParam, lParam);
            case CB_SHOWDROPDOWN:
                if (wParam) {
                    Drop();
                } else {
                    Close(false);
                }
                return TRUE;
            case CB_GETDROPPEDSTATE:
                return m_dropped ? TRUE : FALSE;
            case CB_GETDROPPEDCONTROLRECT:
                if (lParam != 0) {
                    RECT rect;
                    GetWindowRect(Hwnd(), &rect);
                    // m_droppedHeight counts from the top of the field, so the answer is the same
                    // whether the list is open or closed.
                    rect.bottom = rect.top + m_droppedHeight;
                    *reinterpret_cast<RECT*>(lParam) = rect;
                }
                return TRUE;
            case CB_GETDROPPEDWIDTH:
                // The list is at least as wide as the box; the initial width of 0 therefore means
                // the width of the box.
                return std::max(m_droppedWidth, Client().Width());
            case CB_SETDROPPEDWIDTH:
                m_droppedWidth = static_cast<int>(wParam);
                return std::max(m_droppedWidth, Client().Width());
            case CB_GETEDITSEL:
                if (m_edit == nullptr) return CB_ERR;
                return SendMessage(m_edit, EM_GETSEL, wParam, lParam);
            case CB_SETEDITSEL:
                if (m_edit == nullptr) return CB_ERR;
                // The casts to short keep the sign: an end of 0xFFFF becomes -1, which EM_SETSEL
                // takes as the end of the text. An lParam of 0xFFFF0000 thus selects everything.
                SendMessage(m_edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lParam))),
                            static_cast<short>(HIWORD(lParam)));
                return TRUE;
            case CB_LIMITTEXT:
                if (m_edit == nullptr) return CB_ERR;
                SendMessage(m_edit, EM_LIMITTEXT, wParam, 0);
                return TRUE;
            default:
                return Default(message, wParam, lParam);
        }
    }

private:
    // The low two bits form one number and are not separate flags, so the kind is compared as a
    // whole.
    DWORD Kind() const { return Style() & 0x3; }

    // LB_ERR and CB_ERR are both -1 in the Windows API, so the list's answers can be returned for
    // CB_ messages unchanged.
    LRESULT List(UINT message, WPARAM wParam, LPARAM lParam) const {
        return m_list != nullptr ? SendMessage(m_list, message, wParam, lParam) : LB_ERR;
    }

    // Makes the list, works out the field height, adds the edit box if the kind has one, and
    // shrinks the window to the field. PlaceEdit comes last because it needs the final size.
    bool Create(const CREATESTRUCT* create) {
        DWORD listStyle = WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY;
        const DWORD style = Style();
        if (style & CBS_OWNERDRAWFIXED) listStyle |= LBS_OWNERDRAWFIXED;
        if (style & CBS_OWNERDRAWVARIABLE) listStyle |= LBS_OWNERDRAWVARIABLE;
        if (style & CBS_HASSTRINGS) listStyle |= LBS_HASSTRINGS;
        if (style & CBS_SORT) listStyle |= LBS_SORT;
        // The size of 10 by 10 is provisional; Drop sets the real one each time the list opens.
        m_list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kComboListClass, L"", listStyle, 0, 0, 10,
                                10, Hwnd(), nullptr, nullptr, Hwnd());
        if (m_list == nullptr) return false;
        // Taken before the window is shrunk below. It includes the field: 200 with a field 22 high
        // leaves 178 for the rows.
        m_droppedHeight = create != nullptr ? create->cy : 100;
        // The window keeps the height of its field; the height it was made with is the dropped height.
        HDC dc = GetDC(Hwnd());
        int fieldHeight = 0;
        {
            // The block ends the text scope, and with it the use of the DC, before ReleaseDC.
            DcTextScope font(dc, Font());
            fieldHeight = TextHeight(dc) + 6;
        }
        ReleaseDC(Hwnd(), dc);
        if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
            MEASUREITEMSTRUCT measure;
            measure.CtlType = ODT_COMBOBOX;
            measure.CtlID = static_cast<UINT>(Id());
            measure.itemID = static_cast<UINT>(-1);
            // Starts as the plain text height, so a parent that leaves the value alone gets the
            // usual field. An itemID of -1 stands for the field instead of a row. An answer of 20
            // makes the field 26 high.
            measure.itemHeight = static_cast<UINT>(fieldHeight - 6);
            if (HWND parent = Parent())
                SendMessage(parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
            fieldHeight = static_cast<int>(measure.itemHeight) + 6;
        }
        if (Kind() != CBS_DROPDOWNLIST) {
            m_edit = CreateWindowEx(0, WC_EDIT, create != nullptr ? create->lpszName : L"",
                                    WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 10, 10, Hwnd(),
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), nullptr, nullptr);
            if (m_edit == nullptr) return false;
            // ComboEditProc calls EditProc by name, so the replaced procedure need not be kept.
            SetWindowLongPtr(m_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboEditProc));
        }
        if (create != nullptr) {
            SetWindowPos(Hwnd(), nullptr, 0, 0, create->cx, fieldHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        PlaceEdit();
        return true;
    }

    void PlaceEdit() {
        if (m_edit == nullptr) return;
        const CRect client = Client();
        // Two pixels stay free on each side, and the arrow button on the right: a client area of
        // 120 by 22 gives an edit box of 99 by 18. The lower limit of 0 prevents negative sizes in
        // a very small window.
        MoveWindow(m_edit, 2, 2, std::max(0, client.Width() - kButtonWidth - 4),
                   std::max(0, client.Height() - 4), TRUE);
    }

    CRect ButtonRect() const {
        const CRect client = Client();
        return {client.right - kButtonWidth, 0, client.right, client.bottom};
    }

    // Shows the selected item's text in the field (the edit box of a drop-down box).
    void ShowSelection() {
        const LRESULT index = List(LB_GETCURSEL, 0, 0);
        std::wstring text;
        if (index >= 0) {
            const LRESULT length = List(LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
            if (length > 0) {
                // The extra character is room for the terminator, cut off again below. With no
                // selection the text stays empty, which clears the field.
                text.assign(static_cast<size_t>(length) + 1, L'\0');
                List(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
                text.resize(static_cast<size_t>(length));
            }
        }
        if (m_edit != nullptr) {
            // Silences OnEditCommand during the change, so the parent does not take text set by
            // the program for typing.
            m_settingText = true;
            SetWindowText(m_edit, text.c_str());
            m_settingText = false;
            SendMessage(m_edit, EM_SETSEL, 0, -1);
        } else {
            // Default stores the text directly. Sending WM_SETTEXT to the window would lead
            // through SetText back into this method.
            Default(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        Redraw();
    }

    LRESULT SetText(LPCWSTR text) {
        if (m_edit != nullptr) {
            m_settingText = true;
            SetWindowText(m_edit, text);
            m_settingText = false;
            return TRUE;
        }
        // A drop-down list shows only its items: the text selects the item that matches it whole.
        const LRESULT index =
            List(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
        // Without a match the selection and the shown text stay as they were.
        if (index == LB_ERR) return CB_ERR;
        List(LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        ShowSelection();
        return TRUE;
    }

    void OnEditCommand(WORD code) {
        if (m_settingText) return;
        switch (code) {
            case EN_UPDATE:
                Command(CBN_EDITUPDATE);
                break;
            case EN_CHANGE:
                Command(CBN_EDITCHANGE);
                break;
            case EN_SETFOCUS:
                m_focused = true;
                Command(CBN_SETFOCUS);
                break;
            case EN_KILLFOCUS:
                m_focused = false;
                // Leaving the edit box closes an open list as a cancel, before the parent hears of
                // the lost focus.
                Close(false);
                Command(CBN_KILLFOCUS);
                break;
            default:
                break;
        }
    }

    void Drop() {
        if (m_dropped || m_list == nullptr) return;
        Command(CBN_DROPDOWN);
        // While answering CBN_DROPDOWN the parent may fill the list or destroy the box, so the box
        // is checked again and the items are counted after it.
        if (!IsWindow(Hwnd()) || m_list == nullptr) return;
        RECT rect;
        GetWindowRect(Hwnd(), &rect);
        const int count = static_cast<int>(List(LB_GETCOUNT, 0, 0));
        int itemsHeight = 0;
        // Adding stops once the full height is reached, as a longer list is cut to it anyway.
        for (int i = 0; i < count && itemsHeight < m_droppedHeight; ++i) {
            itemsHeight += static_cast<int>(List(LB_GETITEMHEIGHT, static_cast<WPARAM>(i), 0));
        }
        const int fieldHeight = rect.bottom - rect.top;
        const int minimum = static_cast<int>(List(LB_GETITEMHEIGHT, 0, 0));
        // With a dropped height of 200, a field of 22 and rows of 16, five items give 80 + 2 = 82,
        // and twenty are limited to 178 + 2 = 180. The minimum of one row keeps the list from
        // collapsing when little height is left.
        const int height = std::max(minimum, std::min(m_droppedHeight - fieldHeight, itemsHeight)) + 2;
        const int width = std::max(m_droppedWidth, static_cast<int>(rect.right - rect.left));
        // Arrow keys move the list's selection while it is open, so the old one is kept for
        // Close(false).
        m_selectionBefore = List(LB_GETCURSEL, 0, 0);
        m_dropped = true;
        SetWindowPos(m_list, HWND_TOPMOST, rect.left, rect.bottom, width, height,
                     SWP_SHOWWINDOW | SWP_NOACTIVATE);
        if (m_selectionBefore >= 0) List(LB_SETTOPINDEX, static_cast<WPARAM>(m_selectionBefore), 0);
        // With the capture, clicks outside the list reach it as well.
        SetCapture(m_list);
        Redraw();
    }

    // Hides the list; without a choice the selection goes back to what it was and the parent hears
    // CBN_SELENDCANCEL first.
    void Close(bool chosen) {
        if (!m_dropped) return;
        // Cleared first: giving up the capture or notifying the parent can lead back here, and the
        // second call must then do nothing.
        m_dropped = false;
        if (m_list != nullptr) {
            // If another window has taken the capture meanwhile, it keeps it.
            if (GetCapture() == m_list) ReleaseCapture();
            SetWindowPos(m_list, nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            if (!chosen) List(LB_SETCURSEL, static_cast<WPARAM>(m_selectionBefore), 0);
        }
        Redraw();
        if (!chosen) Command(CBN_SELENDCANCEL);
        Command(CBN_CLOSEUP);
    }

    // Makes the item the new selection. The field already shows it when the parent hears
    // CBN_SELENDOK; CBN_CLOSEUP follows from Close, and CBN_SELCHANGE comes last.
    void Choose(int index) {
        List(LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        ShowSelection();
        Command(CBN_SELENDOK);
        Close(true);
        Command(CBN_SELCHANGE);
    }

    // Moves the selection of a closed box by delta items (or to an end) and tells the parent.
    void Step(int target) {
        const int count = static_cast<int>(List(LB_GETCOUNT, 0, 0));
        if (count == 0) return;
        // With five items, -1 becomes 0 and 5 becomes 4, so the arrow keys stop at the ends. A
        // target that is already selected sends no notification.
        target = std::clamp(target, 0, count - 1);
        if (target == List(LB_GETCURSEL, 0, 0)) return;
        List(LB_SETCURSEL, static_cast<WPARAM>(target), 0);
        // In an open list the highlight alone moves; the field and the parent wait for Choose.
        if (m_dropped) return;
        ShowSelection();
        Command(CBN_SELCHANGE);
    }

    // True means the key was used; on false the caller passes it to Default. Keys from the edit
    // box arrive here too, by way of ComboEditProc.
    bool OnKey(int key, bool alt) {
        const int current = static_cast<int>(List(LB_GETCURSEL, 0, 0));
        if (key == VK_F4 || (alt && (key == VK_DOWN || key == VK_UP))) {
            if (m_dropped) {
                const int hot = current;
                // Closing with these keys accepts a selection that has moved since the list
                // opened; an unchanged one counts as a cancel.
                if (hot >= 0 && hot != m_selectionBefore) {
                    Choose(hot);
                } else {
                    Close(false);
                }
            } else {
                Drop();
            }
            return true;
        }
        switch (key) {
            case VK_UP:
                // Without a selection current is -1, and both Up and Down then go to item 0.
                Step(current < 0 ? 0 : current - 1);
                return true;
            case VK_DOWN:
                Step(current + 1);
                return true;
            case VK_HOME:
                if (m_edit != nullptr) return false;
                Step(0);
                return true;
            case VK_END:
                if (m_edit != nullptr) return false;
                Step(static_cast<int>(List(LB_GETCOUNT, 0, 0)) - 1);
                return true;
            case VK_RETURN:
                if (!m_dropped) return false;
                // Unlike F4, Enter accepts the selection even when it has not moved.
                if (current >= 0) {
                    Choose(current);
                } else {
                    Close(false);
                }
                return true;
            case VK_ESCAPE:
                if (!m_dropped) return false;
                Close(false);
                return true;
            default:
                return false;
        }
    }

    // A typed character in a drop-down list selects the next item that starts with it.
    void OnChar(wchar_t ch) {
        // Control characters, such as those of Enter and Tab, are not searched for.
        if (ch < 0x20) return;
        const wchar_t text[2] = {ch, L'\0'};
        const LRESULT index = List(LB_FINDSTRING, static_cast<WPARAM>(List(LB_GETCURSEL, 0, 0)),
                                   reinterpret_cast<LPARAM>(text));
        // Step tells the parent when the list is closed and just moves the highlight when it is
        // open.
        if (index != LB_ERR) Step(static_cast<int>(index));
    }

    void Paint(HDC given) {
        PAINTSTRUCT ps;
        HDC hdc = given != nullptr ? given : BeginPaint(Hwnd(), &ps);
        if (hdc == nullptr) return;
        // The caller's DC is handed back as it came.
        const int saved = SaveDC(hdc);
        const CRect client = Client();
        const bool enabled = IsWindowEnabled(Hwnd());
        DcTextScope font(hdc, Font());
        // The parent is asked for the colours of an edit box or of a list box, depending on
        // whether the field can be typed into.
        HBRUSH back = CtlColor(m_edit != nullptr ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX, hdc, COLOR_WINDOW);
        FillRect(hdc, &client, back);
        DrawEdge3d(hdc, client, true);
        CRect field(2, 2, client.right - kButtonWidth - 2, client.bottom - 2);
        if (m_edit == nullptr && field.Width() > 0) {
            const LRESULT index = List(LB_GETCURSEL, 0, 0);
            // While the list is open the highlight is shown there, so the field is drawn plain.
            const bool hot = m_focused && !m_dropped;
            if (Style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
                DRAWITEMSTRUCT draw;
                draw.CtlType = ODT_COMBOBOX;
                draw.CtlID = static_cast<UINT>(Id());
                // Without a selection the parent is still asked to draw, with an itemID of
                // 0xFFFFFFFF and item data of 0.
                draw.itemID = static_cast<UINT>(index);
                draw.itemAction = ODA_DRAWENTIRE;
                draw.itemState =
                    ODS_COMBOBOXEDIT | (hot ? (ODS_SELECTED | ODS_FOCUS) : 0) | (enabled ? 0 : ODS_DISABLED);
                draw.hwndItem = Hwnd();
                draw.hDC = hdc;
                draw.rcItem = field;
                draw.itemData =
                    index >= 0 ? static_cast<ULONG_PTR>(List(LB_GETITEMDATA, static_cast<WPARAM>(index), 0))
                               : 0;
                if (HWND parent = Parent())
                    SendMessage(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
            } else {
                const int length = static_cast<int>(Default(WM_GETTEXTLENGTH, 0, 0));
                std::wstring text(static_cast<size_t>(length) + 1, L'\0');
                Default(WM_GETTEXT, static_cast<WPARAM>(length + 1), reinterpret_cast<LPARAM>(text.data()));
                if (hot) {
                    gdi::FillSolidRect(hdc, field, GetSysColor(COLOR_HIGHLIGHT));
                    SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
                }
                SetBkMode(hdc, TRANSPARENT);
                CRect textRect = field;
                textRect.left += 2;
                // DT_NOPREFIX shows an ampersand in an item as it is instead of underlining the
                // next character.
                DrawText(hdc, text.c_str(), length, &textRect,
                         DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
                if (hot) DrawFocusRect(hdc, &field);
            }
        }
        CRect button = ButtonRect();
        button.DeflateRect(1, 1);
        gdi::FillSolidRect(hdc, button, GetSysColor(COLOR_BTNFACE));
        DrawEdge3d(hdc, button, m_dropped);
        const COLORREF arrow = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
        const int cx = (button.left + button.right) / 2;
        const int cy = (button.top + button.bottom) / 2 - 1;
        for (int row = 0; row < 4; ++row) {
            // Four centred rows, 7, 5, 3 and 1 pixels wide, form a triangle pointing down: row 0
            // runs from cx - 3 to cx + 3, and row 3 is cx alone.
            gdi::FillSolidRect(hdc, {cx - 3 + row, cy + row, cx + 4 - row, cy + row + 1}, arrow);
        }
        RestoreDC(hdc, saved);
        // A DC from the caller did not come from BeginPaint, so EndPaint must not be called for
        // it.
        if (given == nullptr) EndPaint(Hwnd(), &ps);
    }

    HWND m_list = nullptr;
    HWND m_edit = nullptr;
    // Height of the field and the open list together, taken from the size the window was created
    // with.
    int m_droppedHeight = 100;
    int m_droppedWidth = 0;
    // The list's selection at the last opening, -1 for none; used while the list is open.
    LRESULT m_selectionBefore = -1;
    bool m_dropped = false;
    // True while the box or its edit box has the focus; in the second case it is set through
    // OnEditCommand.
    bool m_focused = false;
    bool m_settingText = false;
};

}  // namespace

LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProc<ComboBox>(hwnd, message, wParam, lParam);
}

}  // namespace ui::controls
