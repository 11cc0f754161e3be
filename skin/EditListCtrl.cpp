#include "skin/EditListCtrl.h"

#include <memory>

#include "platform/gdi/Gdi.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"

namespace {

// The edit box shows the name after ten blanks.
constexpr const wchar_t* kEditIndent = L"          ";

}  // namespace

// ----- the edit box -----

void CItemEdit::SetForcedRect(int x, int y, int width, int height) {
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
}

void CItemEdit::OnWindowPosChanging(WINDOWPOS* pos) {
    if (pos != nullptr) {
        pos->x = m_x;
        pos->y = m_y;
        pos->cx = m_width;
        pos->cy = m_height;
    }
    CEdit::OnWindowPosChanging(pos);
}

void CItemEdit::OnKeyUp(UINT key, UINT repeat, UINT flags) {
    if (key == static_cast<UINT>(VK_RETURN)) {
        if (CWnd* parent = GetParent()) parent->PostMessage(WM_EDITLIST_ENDEDIT);
    }
    CEdit::OnKeyUp(key, repeat, flags);
}

// ----- the list -----

const CMessageTable& CEditListCtrl::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CEditListCtrl>(&CSkinListCtrlEx::MessageTable())
            .ReflectNotify(LVN_BEGINLABELEDIT, &CEditListCtrl::OnBeginLabelEdit)
            .ReflectNotify(LVN_ENDLABELEDIT, &CEditListCtrl::OnEndLabelEdit)
            .Message(WM_EDITLIST_ENDEDIT, &CEditListCtrl::OnEndEditRequest)
            .Build();
    return table;
}

void CEditListCtrl::PreSubclassWindow() {
    CSkinListCtrlEx::PreSubclassWindow();
    ModifyStyle(0, LVS_EDITLABELS);
}

void CEditListCtrl::OnLButtonDblClk(UINT flags, CPoint point) {
    CSkinListCtrlEx::OnLButtonDblClk(flags, point);
    m_doubleClicked = TRUE;
    LVHITTESTINFO hit{};
    hit.pt = point;
    const int row = SubItemHitTest(&hit);
    if (row > 0 && (hit.flags & LVHT_ONITEM) != 0) {
        m_editRow = row;
        EditLabel(row);
    }
}

void CEditListCtrl::OnBeginLabelEdit(NMHDR* header, LRESULT* result) {
    const auto* info = reinterpret_cast<const NMLVDISPINFO*>(header);
    const int row = info->item.iItem;
    if (row <= 0 || m_editRow == 0) {
        *result = TRUE;
        return;
    }
    m_editing = TRUE;
    CRect cell;
    GetCellRect(row, 0, LVIR_BOUNDS, &cell);
    if (CEdit* editor = GetEditControl(); editor != nullptr && editor->m_hWnd != nullptr) {
        const HWND editWindow = editor->m_hWnd;
        m_edit.SetForcedRect(cell.left, cell.top, cell.Width(), cell.Height());
        if (m_edit.SubclassWindow(editWindow)) {
            m_edit.MoveWindow(&cell, FALSE);
            m_edit.SetWindowText(CString(kEditIndent) + GetItemText(row, 0).Left(kNameLimit));
        }
    }
    *result = FALSE;
}

void CEditListCtrl::OnEndLabelEdit(NMHDR* header, LRESULT* result) {
    const auto* info = reinterpret_cast<const NMLVDISPINFO*>(header);
    const int row = info->item.iItem;
    *result = TRUE;
    if (row <= 0) return;
    if (info->item.pszText != nullptr) {
        CString name(info->item.pszText);
        name.Trim();
        name = name.Left(kNameLimit);
        bool taken = false;
        for (int i = 0; i < GetItemCount() && !taken; ++i) taken = GetItemText(i, 0) == name;
        if (!name.IsEmpty() && !taken) {
            SetItemText(row, 0, name);
            PostName(name, 1);
        }
    }
    if (m_edit.m_hWnd != nullptr) m_edit.UnsubclassWindow();
    *result = FALSE;
    if (PointerOutsideFullRect()) {
        m_editRow = -1;
        m_doubleClicked = FALSE;
    }
    m_editing = FALSE;
}

LRESULT CEditListCtrl::OnEndEditRequest(WPARAM, LPARAM) {
    SetFocus();
    return 0;
}

bool CEditListCtrl::PointerOutsideFullRect() {
    CPoint pointer;
    ::GetCursorPos(&pointer);
    CRect full;
    GetFullWindowRect(&full);
    return !full.PtInRect(pointer);
}

void CEditListCtrl::PostName(const CString& name, LPARAM renamed) {
    CWnd* parent = GetParent();
    if (parent == nullptr) return;
    // A post that fails hands the name back, and dropping it here frees it.
    (void)ui::PostOwnedWParam(parent->m_hWnd, WM_EDITLIST_NAME, std::make_unique<CString>(name), renamed);
}

void CEditListCtrl::OnMouseMove(UINT flags, CPoint point) {
    if (m_editing) {
        CListCtrl::OnMouseMove(flags, point);
        return;
    }
    CSkinListCtrlEx::OnMouseMove(flags, point);
}

void CEditListCtrl::OnKillFocus(CWnd* newFocus) {
    CSkinListCtrlEx::OnKillFocus(newFocus);
    if (PointerOutsideFullRect() && ::GetFocus() != nullptr) {
        m_editRow = -1;
        m_doubleClicked = FALSE;
        m_editing = FALSE;
        Invalidate();
    }
}

void CEditListCtrl::OnSetFocus(CWnd*) {}

void CEditListCtrl::OnKeyUp(UINT key, UINT repeat, UINT flags) {
    if (key == static_cast<UINT>(VK_RETURN)) {
        const int mark = GetSelectionMark();
        PostName(mark >= 0 ? GetItemText(mark, 0) : CString(), 0);
    }
    CSkinListCtrlEx::OnKeyUp(key, repeat, flags);
}

void CEditListCtrl::OnPaint() {
    if (m_edit.m_hWnd != nullptr && m_editRow >= 0) {
        CRect label;
        CRect edit;
        m_edit.GetWindowRect(&edit);
        ScreenToClient(&edit);
        if (GetItemRect(m_editRow, &label, LVIR_LABEL) && edit.right < label.right) {
            // The control's own label shows right of the shorter edit box: cover it.
            const CRect rest(edit.right, label.top, label.right, label.bottom);
            CClientDC dc(this);
            dc.FillSolidRect(&rest, GetSysColor(COLOR_WINDOW));
            ValidateRect(&rest);
        }
    }
    CSkinListCtrlEx::OnPaint();
}
