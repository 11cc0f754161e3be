/*
 * Keeps the checked state in m_check and turns mouse and space bar input into clicks. A press sets
 * the hover and press flags; a release while hovering calls the derived class's CompleteClick to
 * change the check and then, if that asks for it, SendClick to tell the parent. Check messages
 * sent to the window end in DefWindowProc, which answers from m_check. Drawing is left to the
 * derived class, which takes the picture cell and caption area from CurrentCell and TextRect.
 */
#include "skin/SkinCheckMark.h"

#include "platform/controls/Button.h"
#include "platform/gdi/Regions.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowRegion.h"
#include "platform/ui/WindowStyles.h"
#include "skin/SkinFile.h"
#include "skin/SkinText.h"

namespace {

constexpr int kParentStrip = 14;
constexpr int kPathLimit = 1000;

}  // namespace

CSkinCheckMark::~CSkinCheckMark() {
    *m_alive = false;
}

BOOL CSkinCheckMark::LoadPicture(const wchar_t* iniFile, const wchar_t* key) {
    CString value = SkinReadString(iniFile, L"Buttons", key);
    if (value.GetLength() > kPathLimit) value = value.Left(kPathLimit);
    if (value.IsEmpty()) return FALSE;
    // An empty value has returned above with the old picture kept; from here on it is gone, even
    // if loading the new one fails.
    m_picture.DeleteObject();
    // Only the file name counts: the picture sits beside the ini whatever folder the value names.
    const CString path = GetFileFolder(iniFile) + L"/" + GetFileTitlePart(value, TRUE);
    return m_picture.LoadImage(path, 0);
}

CRect CSkinCheckMark::CurrentCell() {
    // Refreshed here as a side effect, so painting code must call CurrentCell before it chooses a
    // text colour by m_enabled.
    m_enabled = (GetStyle() & WS_DISABLED) == 0;
    const int width = m_picture.Width() / 4;
    const int index = CellIndex(SendMessage(BM_GETCHECK) != 0, !m_enabled);
    // A picture 52 wide has cells of 13: checked and disabled is index 3, from x 39 to 52, and the
    // caption then starts at 13 + 4 = 17.
    return CRect(index * width, 0, index * width + width, m_picture.Height());
}

CRect CSkinCheckMark::TextRect() const {
    CRect rect;
    GetClientRect(&rect);
    rect.left = m_picture.Width() / 4 + 4;
    return rect;
}

void CSkinCheckMark::RefreshParentStrip() {
    CWnd* parent = GetParent();
    if (parent == nullptr) return;
    CRect strip;
    GetWindowRect(&strip);
    strip.right = strip.left + kParentStrip;
    parent->ScreenToClient(&strip);
    parent->InvalidateRect(&strip, TRUE);
    // Makes the parent paint the strip now instead of at its next paint message.
    parent->UpdateWindow();
}

void CSkinCheckMark::SendClick() {
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()),
                      reinterpret_cast<LPARAM>(m_hWnd));
}

BOOL CSkinCheckMark::PointInRegion(CPoint point) const {
    // GetWindowRgn copies into a region that must already exist, hence the empty one. It returns
    // ERROR for a window without a region, and the client rectangle decides then.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    BOOL inside;
    if (::GetWindowRgn(m_hWnd, region) != ERROR) {
        inside = ::PtInRegion(region, point.x, point.y);
    } else {
        CRect client;
        GetClientRect(&client);
        inside = client.PtInRect(point);
    }
    ::DeleteObject(region);
    return inside;
}

void CSkinCheckMark::Refresh(BOOL erase) {
    Invalidate(erase);
    UpdateWindow();
}

void CSkinCheckMark::OnMouseMove(UINT, CPoint point) {
    if (PointInRegion(point)) {
        if (!m_hover) {
            m_hover = TRUE;
            Refresh(TRUE);
            SetCapture();
        }
    } else if (m_hover) {
        m_hover = FALSE;
        Refresh(TRUE);
        // A held control keeps the capture so that it still gets the release outside its area.
        if (!m_pressed) ReleaseCapture();
    }
}

void CSkinCheckMark::OnLButtonDown(UINT, CPoint) {
    m_pressed = TRUE;
    m_hover = TRUE;
    Refresh(TRUE);
    RefreshParentStrip();
    SetFocus();
}

void CSkinCheckMark::OnLButtonUp(UINT, CPoint) {
    m_pressed = FALSE;
    if (m_hover) {
        const std::shared_ptr<bool> alive = m_alive;
        const BOOL tell = CompleteClick();
        // CompleteClick sends messages of its own, so the object may be gone even before
        // SendClick; each of the two calls needs its own check.
        if (!*alive || m_hWnd == nullptr) return;
        m_hover = FALSE;
        if (tell) SendClick();
        // The parent may have destroyed the control, and its object, while handling the command.
        if (!*alive || m_hWnd == nullptr) return;
        RefreshParentStrip();
    }
    // Only the control's own capture is released: one that another window took during the command
    // stays.
    if (CWnd::GetCapture() == this) ReleaseCapture();
    Refresh(TRUE);
}

// A double click counts as the single click its first press already made.
void CSkinCheckMark::OnLButtonDblClk(UINT, CPoint) {}

void CSkinCheckMark::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key == VK_SPACE)
        OnLButtonDown(0, CPoint(0, 0));
    else
        CButton::OnKeyDown(key, repeat, flags);
}

void CSkinCheckMark::OnKeyUp(UINT key, UINT, UINT) {
    if (key == VK_SPACE) OnLButtonUp(0, CPoint(0, 0));
}

void CSkinCheckMark::OnEnable(BOOL enable) {
    if (enable)
        ModifyStyle(WS_DISABLED, 0);
    else
        ModifyStyle(0, WS_DISABLED);
    Refresh(TRUE);
}

void CSkinCheckMark::OnSetFocus(CWnd*) {}

void CSkinCheckMark::OnKillFocus(CWnd*) {}

LRESULT CSkinCheckMark::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case BM_GETCHECK:
            // Answered from the object without asking the platform's button, so this value is what
            // CurrentCell draws.
            return m_check;
        case BM_SETCHECK:
            m_check = static_cast<int>(wParam);
            // The platform's button keeps the same state, so that its own look (when there is no picture)
            // and its radio group's tab stop follow.
            CButton::DefWindowProc(message, wParam, lParam);
            Refresh(TRUE);
            return 0;
        case WM_UPDATEUISTATE:
            return 0;
        default:
            return CButton::DefWindowProc(message, wParam, lParam);
    }
}
