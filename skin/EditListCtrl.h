// CEditListCtrl: the extended skinned list with in-place renaming of the first column. A double click on any
// row but the first opens an edit box over the row's first cell; a confirmed, unique, non-blank name of at
// most eight characters replaces the cell text and is posted to the parent as WM_USER+14 with a heap CString
// in wParam (the receiver adopts it; a failed or dropped post frees it) and lParam 1. Enter released on the
// list posts the selection mark's name with lParam 0. CItemEdit is the edit box, held at a fixed rectangle.
// UI thread of the list.
#pragma once

#include "platform/mfc/CEdit.h"
#include "skin/SkinListCtrlEx.h"

// To the parent: wParam a heap CString* with a name, lParam 1 after a rename, 0 for Enter on the list.
constexpr UINT WM_EDITLIST_NAME = WM_USER + 14;
// From the edit box to the list: the list takes the focus, which ends the edit.
constexpr UINT WM_EDITLIST_ENDEDIT = WM_USER + 15;

class CItemEdit : public CEdit {
public:
    void SetForcedRect(int x, int y, int width, int height);
    CRect GetForcedRect() const { return CRect(m_x, m_y, m_x + m_width, m_y + m_height); }

protected:
    void OnWindowPosChanging(WINDOWPOS* pos) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;

private:
    int m_x = 4;
    int m_width = 70;
    int m_y = 3;
    int m_height = 17;
};

class CEditListCtrl : public CSkinListCtrlEx {
public:
    static constexpr int kNameLimit = 8;

    // Creation adds the label-editing style, as taking over an existing window does.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CSkinListCtrlEx::Create(style | LVS_EDITLABELS, rect, parent, id);
    }

    int GetEditRow() const { return m_editRow; }
    BOOL IsEditing() const { return m_editing; }
    CItemEdit& GetEditBox() { return m_edit; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }

    void PreSubclassWindow() override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnKillFocus(CWnd* newFocus) override;
    void OnSetFocus(CWnd* oldFocus) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    void OnPaint() override;

private:
    void OnBeginLabelEdit(NMHDR* header, LRESULT* result);
    void OnEndLabelEdit(NMHDR* header, LRESULT* result);
    LRESULT OnEndEditRequest(WPARAM wParam, LPARAM lParam);
    bool PointerOutsideFullRect();
    void PostName(const CString& name, LPARAM renamed);

    int m_editRow = -1;
    BOOL m_editing = FALSE;
    BOOL m_doubleClicked = FALSE;
    CItemEdit m_edit;
};
