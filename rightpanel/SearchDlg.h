// CSearchDlg: the drop-down of suggestions under the song search box of the right-hand panel (template
// 325, a caption-less pop-up holding the owner-drawn list box 1223 with 21-pixel rows). The panel fills the
// list while the user types, places the window under the box and shows it; Up and Down typed in the box move
// the highlighted row round the list, and Enter or a click posts the row's text to the panel
// (WM_USER_SEARCH_PICK, a heap CString the panel frees). UI thread.
#pragma once

#include "platform/mfc/CDialog.h"
#include "skin/SkinListBox.h"

constexpr UINT IDD_SEARCH_SUGGESTIONS = 325;
constexpr int IDC_SEARCH_SUGGESTIONS = 1223;
constexpr int kSuggestionRowHeight = 21;
// The list's inset from each edge of the window.
constexpr int kSuggestionListInset = 2;

class CSearchDlg : public CDialog {
public:
    // Made without a parent; the panel creates the window with itself as parent.
    explicit CSearchDlg(CWnd* parent = nullptr);
    ~CSearchDlg() override;

    // The picks go to parent, the right-hand panel.
    BOOL Create(UINT templateId, CWnd* parent) override;
    // Shows or hides the window; returns whether it was visible before.
    BOOL Show(int command);
    bool IsHidden() const { return m_hidden; }
    // Moves the window to the rectangle (screen) and the list to the client area inset by 2 pixels.
    void MoveWithList(const RECT& rect, BOOL repaint);
    // 1 while the mouse cursor lies in the window's client area.
    int IsCursorInside();
    // Up (VK_UP) highlights the previous row, from the first row (or none) the last; Down the next, from the
    // last row (or none) the first.
    void MoveSelection(UINT key);
    // Posts the highlighted row's text to the panel and clears the highlight; with no row highlighted the
    // window hides and nothing is posted.
    void PostSelection();

    CSkinListBox& List() { return m_list; }
    int GetHighlight() const { return m_list.GetHoverIndex(); }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    BOOL OnInitDialog() override;
    void OnPaint() override;
    // Enter and Escape in the drop-down never end it as a dialog.
    void OnOK() override {}
    void OnCancel() override {}

private:
    void OnListClicked();

    bool m_hidden = true;
    HWND m_panel = nullptr;
    CSkinListBox m_list;
};
