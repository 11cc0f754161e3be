/*
 * Turns window messages into the behaviour of push buttons, check boxes, radio buttons, group
 * boxes and owner-drawn buttons, chosen by the low four style bits. Mouse and Space input first
 * change the pressed look through SetPushed; a release that counts goes on to Click, which updates
 * the check mark and then sends the parent BN_CLICKED. Painting draws from the stored check, press
 * and focus flags, so a change of state has to ask for a redraw. The dialog functions at the end
 * keep no state and reach the buttons by message.
 */
#include "platform/controls/Button.h"

#include <algorithm>
#include <vector>

#include "platform/controls/ControlBase.h"
#include "platform/controls/ControlProcs.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ScopedGdi.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"

namespace ui::controls {
namespace {

// Side in pixels of the check box square or radio circle. The offsets in PaintIndicator are laid
// out for 13, so the two change together.
constexpr int kBoxSize = 13;

// State and behaviour of one button window. The type is read from the window style at each use and
// not cached, so BM_SETSTYLE can turn a living button into another type.
class Button final : public ControlBase {
public:
    explicit Button(HWND hwnd) : ControlBase(hwnd, kFontMessages | kRedrawsOnEnable | kPaintsOwnBackground) {}

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_GETDLGCODE:
                // CheckInGroup asks its siblings this same question to tell radio buttons from
                // other controls.
                return DialogCode();
            case WM_PAINT:
                Paint();
                return 0;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
                if (Type() == BS_GROUPBOX) return 0;
                // Buttons that do not report double clicks take the second press as an ordinary
                // one, so two quick clicks give two BN_CLICKED. For the others no tracking starts,
                // and the button-up that follows does nothing.
                if (message == WM_LBUTTONDBLCLK && NotifiesDoubleClicks()) {
                    Command(BN_DOUBLECLICKED);
                    return 0;
                }
                SetFocus(Hwnd());
                // The capture keeps mouse messages coming when the pointer leaves the button, so
                // the release is seen outside it too.
                SetCapture(Hwnd());
                m_tracking = true;
                SetPushed(true);
                return 0;
            case WM_MOUSEMOVE:
                // Dragging off the button lifts it and dragging back presses it again, so during
                // tracking m_pushed also records whether the pointer is inside.
                if (m_tracking) SetPushed(Client().PtInRect({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
                return 0;
            case WM_LBUTTONUP:
                if (!m_tracking) return 0;
                // Cleared before ReleaseCapture, so that the WM_CAPTURECHANGED it causes finds no
                // press to cancel.
                m_tracking = false;
                {
                    // Read before SetPushed(false) clears it. Click comes last because nothing may
                    // touch the window after the parent has answered.
                    const bool inside = m_pushed;
                    SetPushed(false);
                    ReleaseCapture();
                    if (inside) Click();
                }
                return 0;
            case WM_CAPTURECHANGED:
                // Another window has taken the capture and the release will not arrive here, so
                // the press ends without a click.
                if (m_tracking && reinterpret_cast<HWND>(lParam) != Hwnd()) {
                    m_tracking = false;
                    SetPushed(false);
                }
                return 0;
            case WM_KEYDOWN:
                // Space presses on key-down and clicks on key-up; the repeats of a held key change
                // nothing in SetPushed.
                if (wParam == VK_SPACE && Type() != BS_GROUPBOX) SetPushed(true);
                return 0;
            case WM_KEYUP:
                if (wParam == VK_SPACE && m_pushed) {
                    SetPushed(false);
                    Click();
                }
                return 0;
            case WM_CHAR:
                return 0;
            case WM_SETFOCUS:
                m_focused = true;
                Redraw();
                if (Style() & BS_NOTIFY) Command(BN_SETFOCUS);
                return 0;
            case WM_KILLFOCUS:
                m_focused = false;
                // A press by keyboard is dropped, since its key-up will go to another window. A
                // mouse press is left to the capture handling.
                if (m_pushed && !m_tracking) SetPushed(false);
                Redraw();
                if (Style() & BS_NOTIFY) Command(BN_KILLFOCUS);
                return 0;
            case WM_SETTEXT: {
                // Paint reads the caption back from the window, so the new text is stored before
                // the redraw.
                const LRESULT result = Default(message, wParam, lParam);
                Redraw();
                return result;
            }
            case BM_GETCHECK:
                // A button without a check mark answers unchecked whatever m_check holds, for
                // example after BM_SETSTYLE has changed its type.
                return static_cast<LRESULT>(IsCheckType() ? m_check : BST_UNCHECKED);
            case BM_SETCHECK:
                SetCheck(wParam);
                return 0;
            case BM_GETSTATE:
                // The check value takes 0 to 2, the press adds 4 and the focus 8: a checked button
                // with the focus gives 1 | 8 = 9.
                return static_cast<LRESULT>(m_check | (m_pushed ? BST_PUSHED : 0) |
                                            (m_focused ? BST_FOCUS : 0));
            case BM_SETSTATE:
                // Changes the pressed look without a click or a notification.
                SetPushed(wParam != 0);
                return 0;
            case BM_SETSTYLE: {
                // The button styles are the low 16 bits; the window styles above them are kept.
                // Style 0x50010003 with a wParam of 9 becomes 0x50010009.
                const DWORD style = (Style() & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFFu);
                SetWindowLong(Hwnd(), GWL_STYLE, static_cast<LONG>(style));
                if (lParam) Redraw();
                return 0;
            }
            case BM_CLICK:
                Click();
                return 0;
            case BM_SETIMAGE: {
                // The previous handle goes back to the caller. The button does not delete images,
                // so ownership stays outside.
                HANDLE old = m_image;
                m_image = reinterpret_cast<HANDLE>(lParam);
                m_imageType = static_cast<UINT>(wParam);
                Redraw();
                return reinterpret_cast<LRESULT>(old);
            }
            case BM_GETIMAGE:
                // The handle is given out under the image type it was set with; another type gets
                // 0.
                return wParam == m_imageType ? reinterpret_cast<LRESULT>(m_image) : 0;
            default:
                return Default(message, wParam, lParam);
        }
    }

private:
    // The type is a number and not a set of flags: BS_AUTORADIOBUTTON is 9, which a test of single
    // bits would confuse with types 1 and 8.
    DWORD Type() const { return Style() & BS_TYPEMASK; }
    bool IsRadio() const { return Type() == BS_RADIOBUTTON || Type() == BS_AUTORADIOBUTTON; }
    bool IsCheckType() const {
        const DWORD t = Type();
        return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE || IsRadio();
    }
    bool NotifiesDoubleClicks() const { return (Style() & BS_NOTIFY) || IsRadio() || Type() == BS_OWNERDRAW; }

    LRESULT DialogCode() const {
        switch (Type()) {
            case BS_DEFPUSHBUTTON:
                return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            case BS_PUSHBUTTON:
            case BS_OWNERDRAW:
                return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            case BS_RADIOBUTTON:
            case BS_AUTORADIOBUTTON:
                return DLGC_BUTTON | DLGC_RADIOBUTTON;
            case BS_GROUPBOX:
                return DLGC_STATIC;
            default:
                return DLGC_BUTTON;
        }
    }

    void SetPushed(bool pushed) {
        // An unchanged state costs no redraw, which matters because WM_MOUSEMOVE calls this again
        // and again during a press.
        if (pushed == m_pushed) return;
        m_pushed = pushed;
        Redraw();
    }

    // Brings the value into the range of the type before storing it: 7 becomes 1 on each check
    // type, while 2 stays 2 on a three-state box but becomes 1 on a plain check box or radio
    // button. Nothing happens when the type has no check mark or the value is already set.
    void SetCheck(WPARAM check) {
        if (!IsCheckType()) return;
        if (check > BST_INDETERMINATE) check = BST_CHECKED;
        if (check == BST_INDETERMINATE && Type() != BS_3STATE && Type() != BS_AUTO3STATE) check = BST_CHECKED;
        if (check == m_check) return;
        m_check = check;
        // A checked radio button is the one the Tab key reaches in its group.
        if (IsRadio()) {
            DWORD style = Style();
            style = m_check == BST_CHECKED ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
            SetWindowLong(Hwnd(), GWL_STYLE, static_cast<LONG>(style));
        }
        Redraw();
    }

    // What a click does: automatic buttons change their check first, then the parent hears BN_CLICKED. The
    // window may be gone once the parent has answered.
    void Click() {
        switch (Type()) {
            case BS_AUTOCHECKBOX:
                SetCheck(m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
                break;
            case BS_AUTO3STATE:
                // Runs through 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
                SetCheck((m_check + 1) % 3);
                break;
            case BS_AUTORADIOBUTTON:
                CheckInGroup();
                break;
            case BS_GROUPBOX:
                // Even BM_CLICK does not make a group box notify its parent.
                return;
            // BS_CHECKBOX and BS_RADIOBUTTON end up here too: their check stays as it is until
            // someone sends BM_SETCHECK.
            default:
                break;
        }
        Command(BN_CLICKED);
    }

    // The siblings of the radio group: back to the first window with WS_GROUP, on to before the next one.
    std::vector<HWND> Group() const {
        std::vector<HWND> group;
        HWND parent = Parent();
        // Without a parent there are no siblings to walk, so the button is a group of its own.
        if (parent == nullptr) return {Hwnd()};
        HWND start = Hwnd();
        // With siblings A (WS_GROUP), B, C and D (WS_GROUP), a walk from C goes back to A. If no
        // earlier window has the style, it stops at the first sibling.
        while (!(GetWindowLong(start, GWL_STYLE) & WS_GROUP)) {
            HWND previous = GetWindow(start, GW_HWNDPREV);
            if (previous == nullptr) break;
            start = previous;
        }
        for (HWND h = start; h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
            // The start may carry WS_GROUP itself and must not end the walk. In the example D ends
            // it, and the result is A, B, C.
            if (h != start && (GetWindowLong(h, GWL_STYLE) & WS_GROUP)) break;
            group.push_back(h);
        }
        return group;
    }

    // Unchecks the others first and checks this button last. The handles are gathered before the
    // first message goes out, so the walk does not depend on what the receivers do.
    void CheckInGroup() {
        for (HWND h : Group()) {
            if (h == Hwnd()) continue;
            // A group can hold labels or edit boxes as well; BM_ messages go to windows that call
            // themselves radio buttons.
            if (!(SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
            if (SendMessage(h, BM_GETCHECK, 0, 0) != BST_UNCHECKED)
                SendMessage(h, BM_SETCHECK, BST_UNCHECKED, 0);
        }
        // Through the window, as for the siblings, so that a subclass that keeps the check itself hears it.
        SendMessage(Hwnd(), BM_SETCHECK, BST_CHECKED, 0);
    }

    // Draws the control in one of four ways: through the parent, as a push button, as a group
    // frame, or as an indicator with a label. Once BeginPaint has given a DC, each way out must
    // call EndPaint.
    void Paint() {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(Hwnd(), &ps);
        if (hdc == nullptr) return;
        const CRect client = Client();
        const bool enabled = IsWindowEnabled(Hwnd());
        if (Type() == BS_OWNERDRAW) {
            DRAWITEMSTRUCT item;
            item.CtlType = ODT_BUTTON;
            item.CtlID = static_cast<UINT>(Id());
            item.itemAction = ODA_DRAWENTIRE;
            item.itemState = (m_pushed ? ODS_SELECTED : 0) | (m_focused ? ODS_FOCUS : 0) |
                             (enabled ? 0 : ODS_DISABLED) | (m_check == BST_CHECKED ? ODS_CHECKED : 0);
            item.hwndItem = Hwnd();
            item.hDC = hdc;
            item.rcItem = client;
            // SendMessage returns after the parent has drawn, so the item can live on the stack
            // and the DC is still open during the drawing.
            if (HWND parent = Parent())
                SendMessage(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
            EndPaint(Hwnd(), &ps);
            return;
        }
        DcTextScope text(hdc, Font());
        SetBkMode(hdc, TRANSPARENT);
        const int length = GetWindowTextLength(Hwnd());
        // The extra character is room for the terminator that GetWindowText writes; the resize
        // drops it again.
        std::wstring caption(static_cast<size_t>(length) + 1, L'\0');
        GetWindowText(Hwnd(), caption.data(), length + 1);
        caption.resize(static_cast<size_t>(length));

        const bool pushLike = Type() == BS_PUSHBUTTON || Type() == BS_DEFPUSHBUTTON || Type() == BS_PUSHBOX ||
                              (Style() & BS_PUSHLIKE) || Type() == BS_USERBUTTON;
        if (pushLike) {
            HBRUSH face = CtlColor(WM_CTLCOLORBTN, hdc, COLOR_BTNFACE);
            FillRect(hdc, &client, face);
            SetTextColor(hdc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
            // A push-like check box or radio button stays down while it is checked, not just while
            // it is pressed.
            const bool down = m_pushed || ((Style() & BS_PUSHLIKE) && m_check == BST_CHECKED);
            DrawEdge3d(hdc, client, down);
            if (Type() == BS_DEFPUSHBUTTON) {
                HBRUSH frame = GetSysColorBrush(COLOR_WINDOWFRAME);
                FrameRect(hdc, &client, frame);
            }
            CRect textRect = client;
            // Caption and bitmap both move one pixel right and down with the pressed face, as both
            // are placed in this rectangle.
            if (down) textRect.OffsetRect(1, 1);
            if (DrawImage(hdc, textRect)) {
                EndPaint(Hwnd(), &ps);
                return;
            }
            DrawText(hdc, caption.c_str(), length, &textRect,
                     HorizontalFormat(DT_CENTER) | DT_VCENTER | DT_SINGLELINE);
            if (m_focused) {
                CRect focus = client;
                focus.DeflateRect(3, 3);
                DrawFocusRect(hdc, &focus);
            }
        } else if (Type() == BS_GROUPBOX) {
            HBRUSH back = CtlColor(WM_CTLCOLORSTATIC, hdc, COLOR_BTNFACE);
            FillRect(hdc, &client, back);
            const int th = TextHeight(hdc);
            CRect frame = client;
            // The top line runs at half the text height, so it meets the caption at its middle.
            frame.top += th / 2;
            DrawEdge3d(hdc, frame, true);
            if (length > 0) {
                SIZE extent{};
                GetTextExtentPoint32(hdc, caption.c_str(), length, &extent);
                // Clears a gap in the frame, two pixels wider than the text on each side: a text
                // 40 wide clears 8 to 52 and starts at 10.
                CRect label(8, 0, 8 + static_cast<int>(extent.cx) + 4, th);
                FillRect(hdc, &label, back);
                label.left += 2;
                DrawText(hdc, caption.c_str(), length, &label, DT_LEFT | DT_SINGLELINE);
            }
        } else {
            HBRUSH back = CtlColor(WM_CTLCOLORSTATIC, hdc, COLOR_BTNFACE);
            FillRect(hdc, &client, back);
            const bool boxRight = (Style() & BS_LEFTTEXT) != 0;
            // Centred, rounding down: in a control 20 high the box starts at (20 - 13) / 2 = 3.
            const int top = (client.Height() - kBoxSize) / 2;
            CRect box(0, top, kBoxSize, top + kBoxSize);
            if (boxRight) box.OffsetRect(client.Width() - kBoxSize, 0);
            PaintIndicator(hdc, box, enabled);
            CRect textRect = client;
            if (boxRight) {
                textRect.right = box.left - 4;
            } else {
                textRect.left = box.right + 4;
            }
            const UINT format = HorizontalFormat(DT_LEFT);
            DrawText(hdc, caption.c_str(), length, &textRect, format | DT_VCENTER | DT_SINGLELINE);
            // The focus frame surrounds the label itself, not the rest of the control.
            if (m_focused && length > 0) {
                SIZE extent{};
                GetTextExtentPoint32(hdc, caption.c_str(), length, &extent);
                // A left-aligned label that starts at 17 and is 50 wide gets a frame from 16 to
                // 68, one pixel beyond the text on both sides. The limits keep the frame no larger
                // than the label area when the text is too long.
                const int width = std::min(static_cast<int>(extent.cx) + 2, textRect.Width());
                const int height = std::min(static_cast<int>(extent.cy) + 2, textRect.Height());
                int left = textRect.left;
                if (format & DT_RIGHT)
                    left = textRect.right - width;
                else if (format & DT_CENTER)
                    left = textRect.left + (textRect.Width() - width) / 2;
                const int top = textRect.top + (textRect.Height() - height) / 2;
                CRect focus(left - 1, top, left - 1 + width, top + height);
                DrawFocusRect(hdc, &focus);
            }
        }
        EndPaint(Hwnd(), &ps);
    }

    // A BS_BITMAP button shows its bitmap centred in place of the caption; false when there is none.
    bool DrawImage(HDC hdc, const CRect& area) {
        if (!(Style() & BS_BITMAP) || m_imageType != IMAGE_BITMAP || m_image == nullptr) return false;
        HBITMAP bitmap = reinterpret_cast<HBITMAP>(m_image);
        BITMAP info{};
        // The size is needed for centring. When it cannot be had, the caller draws the caption
        // instead.
        if (GetObject(bitmap, sizeof(info), &info) == 0) return false;
        gdi::ScopedBitmapDC source(bitmap);
        if (source.Get() == nullptr) return false;
        // A bitmap larger than the area gets a negative offset and stays centred: 30 wide in 20
        // starts 5 to the left.
        BitBlt(hdc, area.left + (area.Width() - info.bmWidth) / 2,
               area.top + (area.Height() - info.bmHeight) / 2, info.bmWidth, info.bmHeight, source.Get(), 0,
               0, SRCCOPY);
        return true;
    }

    void PaintIndicator(HDC hdc, const CRect& box, bool enabled) {
        const COLORREF fill = GetSysColor((m_pushed || !enabled) ? COLOR_BTNFACE : COLOR_WINDOW);
        const COLORREF mark = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
        if (IsRadio()) {
            HBRUSH brush = CreateSolidBrush(fill);
            HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
            HGDIOBJ oldBrush = SelectObject(hdc, brush);
            HGDIOBJ oldPen = SelectObject(hdc, pen);
            Ellipse(hdc, box.left, box.top, box.right, box.bottom);
            if (m_check == BST_CHECKED) {
                HBRUSH dot = CreateSolidBrush(mark);
                SelectObject(hdc, dot);
                SelectObject(hdc, GetStockObject(NULL_PEN));
                Ellipse(hdc, box.left + 4, box.top + 4, box.right - 3, box.bottom - 3);
                // The fill brush goes back in before the dot is deleted, because a brush still
                // selected into a DC must not be deleted.
                SelectObject(hdc, brush);
                DeleteObject(dot);
            }
            // The DC gets its own brush and pen back for the same reason, before the two made here
            // are deleted.
            SelectObject(hdc, oldBrush);
            SelectObject(hdc, oldPen);
            DeleteObject(brush);
            DeleteObject(pen);
            return;
        }
        gdi::FillSolidRect(hdc, box, fill);
        DrawEdge3d(hdc, box, true);
        if (m_check == BST_CHECKED) {
            // A tick: two short strokes, three pixels thick.
            for (int i = 0; i < 3; ++i) {
                // The short stroke goes down to the right: columns 3, 4 and 5 of the box start at
                // rows 5, 6 and 7.
                gdi::FillSolidRect(
                    hdc, {box.left + 3 + i, box.top + 5 + i, box.left + 4 + i, box.top + 8 + i}, mark);
            }
            for (int i = 0; i < 4; ++i) {
                // The long stroke goes up to the right: columns 6 to 9 start at rows 6, 5, 4 and
                // 3.
                gdi::FillSolidRect(
                    hdc, {box.left + 6 + i, box.top + 6 - i, box.left + 7 + i, box.top + 9 - i}, mark);
            }
        } else if (m_check == BST_INDETERMINATE) {
            CRect inner = box;
            inner.DeflateRect(3, 3);
            gdi::FillSolidRect(hdc, inner, GetSysColor(COLOR_GRAYTEXT));
        }
    }

    // BS_CENTER (0x300) is BS_LEFT and BS_RIGHT together and so also serves as their mask. With
    // neither bit set the fallback decides: centred for push buttons, left for labels.
    UINT HorizontalFormat(UINT fallback) const {
        switch (Style() & BS_CENTER) {
            case BS_LEFT:
                return DT_LEFT;
            case BS_RIGHT:
                return DT_RIGHT;
            case BS_CENTER:
                return DT_CENTER;
            default:
                return fallback;
        }
    }

    // One of the three check values; press and focus are kept apart and joined for BM_GETSTATE.
    WPARAM m_check = BST_UNCHECKED;
    bool m_pushed = false;
    // True from a mouse press until its release or the loss of the capture, while m_pushed may go
    // off and on in between.
    bool m_tracking = false;
    bool m_focused = false;
    HANDLE m_image = nullptr;
    UINT m_imageType = 0;
};

}  // namespace

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlProc<Button>(hwnd, message, wParam, lParam);
}

}  // namespace ui::controls

// The result says whether the button exists, not whether the check took effect: the button may
// adjust or ignore the value.
BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND button = GetDlgItem(dialog, id);
    if (button == nullptr) return FALSE;
    SendMessage(button, BM_SETCHECK, check, 0);
    return TRUE;
}

// A missing button gives 0, the same as BST_UNCHECKED, so the caller cannot tell the two apart.
UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (button == nullptr) return 0;
    return static_cast<UINT>(SendMessage(button, BM_GETCHECK, 0, 0));
}

// Goes by the id range, both ends included, and not by WS_GROUP; gaps in the ids are skipped. With
// 100 to 103 and an idCheck of 110, the buttons found are unchecked and the result is FALSE.
BOOL CheckRadioButton(HWND dialog, int first, int last, int idCheck) {
    BOOL found = FALSE;
    for (int id = first; id <= last; ++id) {
        HWND button = GetDlgItem(dialog, id);
        if (button == nullptr) continue;
        SendMessage(button, BM_SETCHECK, id == idCheck ? BST_CHECKED : BST_UNCHECKED, 0);
        if (id == idCheck) found = TRUE;
    }
    return found;
}
