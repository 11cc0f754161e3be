// CFoldersDlg: the program's own folder picker, a modal skinned dialog (template 145) with the tree of
// folders rooted at the desktop (CFoldersTreeCtrl), a read-only field showing the chosen path, OK and Cancel.
// The result starts as the caller's folder and follows every usable selection; OK returns it, Cancel leaves
// the caller's text alone. The basic settings page runs it for its storage folders. UI thread.
#pragma once

#include "settingsui/FoldersTreeCtrl.h"
#include "skin/AutoAnswered.h"
#include "skin/BmpBkDlg.h"

constexpr UINT IDD_FOLDERS_DLG = 145;
constexpr int IDC_FOLDERS_TREE = 1042;
constexpr int IDC_FOLDERS_PATH = 1043;
constexpr int IDC_FOLDERS_LABEL = 1161;
constexpr UINT IDS_FOLDERS_LABEL = 518;
constexpr UINT IDS_FOLDERS_CAPTION = 519;
constexpr UINT IDS_FOLDERS_OK = 520;
constexpr UINT IDS_FOLDERS_CANCEL = 521;

class CFoldersDlg : public CBmpBkDlg, public CAutoAnswered<CFoldersDlg> {
public:
    explicit CFoldersDlg(CWnd* pParent);
    CFoldersDlg(CWnd* pParent, const CString& initialFolder);
    ~CFoldersDlg() override;

    // Without an automatic answer (CAutoAnswered) the picker waits for the user on a display, and cancels
    // itself (with an Info line) where there is none.

    CString GetFolderPath() const { return m_result; }
    CFoldersTreeCtrl& GetTree() { return m_tree; }
    // Where the tree starts, instead of the environment's places (before DoModal).
    void SetPlaces(FolderPlaces places) { m_tree.SetPlaces(std::move(places)); }

    static CString GetInstallRoot();
    CString GetSkinFile() override;
    void SetLanguageTexts() override;
    BOOL OnInitDialog() override;
    static CString LoadText(UINT id);

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnSize(UINT type, int cx, int cy) override;

private:
    void OnSelChangedTree(NMHDR* header, LRESULT* result);
    void OnBtnOk();
    LRESULT OnAutoAnswer(WPARAM wParam, LPARAM lParam);

    CFoldersTreeCtrl m_tree;
    CString m_result;
    HICON m_icon = nullptr;
};
