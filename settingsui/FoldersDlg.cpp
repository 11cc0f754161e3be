/*
 * Runs the folder picker from construction to answer. The caller's folder is stored as the first
 * result, OnInitDialog builds the tree and selects that folder, a usable selection replaces the
 * result, and OK or Cancel merely ends the dialog. The result follows the selection even if the
 * user then cancels, so it counts as a choice only after IDOK.
 */
#include "settingsui/FoldersDlg.h"

#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "coreui/InterfaceFont.h"
#include "platform/mfc/CWinApp.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Window.h"

namespace {

// The application's icon resource.
constexpr UINT IDR_APP_ICON = 5;

}  // namespace

// IDCANCEL has no entry here and is left to the base class's table.
const CMessageTable& CFoldersDlg::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CFoldersDlg>(&CBmpBkDlg::MessageTable())
            .Notify(TVN_SELCHANGED, IDC_FOLDERS_TREE, &CFoldersDlg::OnSelChangedTree)
            .Command(IDOK, &CFoldersDlg::OnBtnOk)
            .Message(kAutoAnswerMessage, &CFoldersDlg::OnAutoAnswer)
            .Build();
    return table;
}

CFoldersDlg::CFoldersDlg(CWnd* pParent) : CFoldersDlg(pParent, CString()) {}

CFoldersDlg::CFoldersDlg(CWnd* pParent, const CString& initialFolder)
    : CBmpBkDlg(IDD_FOLDERS_DLG, pParent), m_result(initialFolder) {
    CWinApp* app = AfxGetApp();
    m_icon = ::LoadIcon(app != nullptr ? app->m_hInstance : nullptr, MAKEINTRESOURCEW(IDR_APP_ICON));
}

CFoldersDlg::~CFoldersDlg() {
    // The window has to go while m_tree and this class's overrides still exist; in the base
    // destructor both would already be gone.
    if (m_hWnd != nullptr) DestroyWindow();
    if (m_icon != nullptr) ::DestroyIcon(m_icon);
}

CString CFoldersDlg::GetInstallRoot() {
    // The folder above "bin", as the system spells it: a path is never lower-cased here.
    return GetRootPath();
}

CString CFoldersDlg::GetSkinFile() {
    return GetInstallRoot() + L"SkinFile/GeneralRes/skin.ini";
}

CString CFoldersDlg::LoadText(UINT id) {
    return LoadResString(id);
}

void CFoldersDlg::SetLanguageTexts() {
    SetWindowText(LoadText(IDS_FOLDERS_CAPTION));
    SetDlgItemText(IDC_FOLDERS_LABEL, LoadText(IDS_FOLDERS_LABEL));
    SetDlgItemText(IDOK, LoadText(IDS_FOLDERS_OK));
    SetDlgItemText(IDCANCEL, LoadText(IDS_FOLDERS_CANCEL));
}

BOOL CFoldersDlg::OnInitDialog() {
    // The tree is bound before the skin wraps the dialog's controls: it leaves a control with an object
    // alone.
    (void)m_tree.SubclassDlgItem(IDC_FOLDERS_TREE, this);
    const CString skinIni = GetInstallRoot() + L"SkinFile/GeneralRes/GeneralDlgSkin.ini";
    CBmpBkDlg::OnInitDialog();
    LoadBackground(skinIni);
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));

    // Initialize inserts the root item, from which SelectPath starts its walk, so it must come
    // first.
    m_tree.Initialize();
    // The field shows the caller's folder even when the tree cannot find it, and OK then returns
    // that folder unchanged.
    if (!m_result.IsEmpty()) {
        SetDlgItemText(IDC_FOLDERS_PATH, m_result);
        (void)m_tree.SelectPath(m_result);
    }
    SetLanguageTexts();
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));
    CreateButtons(this, skinIni);
    // Without a user (headless, no scripted answer) the picker cancels itself, so nothing waits forever.
    RequestAutoAnswer(*this, true);
    return TRUE;
}

void CFoldersDlg::OnSize(UINT type, int cx, int cy) {
    CBmpBkDlg::OnSize(type, cx, cy);
}

// An item without a usable path, such as the computer item, gives an empty string. The last usable
// folder then stays both in the field and in the result.
void CFoldersDlg::OnSelChangedTree(NMHDR*, LRESULT* result) {
    const CString path = m_tree.GetSelectedPath();
    if (!path.IsEmpty()) {
        m_result = path;
        SetDlgItemText(IDC_FOLDERS_PATH, m_result);
    }
    *result = 0;
}

void CFoldersDlg::OnBtnOk() {
    EndDialog(IDOK);
}

LRESULT CFoldersDlg::OnAutoAnswer(WPARAM, LPARAM) {
    // False means that no scripted answer was run, so the dialog has to be ended here.
    if (!RunAutoAnswer(*this)) {
        LOG_AT(LOG_INFO, "The folder picker has no user to answer it: Cancel.");
        EndDialog(IDCANCEL);
    }
    return 0;
}
