// CFileDialog: the program's file-open dialog, a dialog of this layer (template kFileDialogTemplate in
// res/Dialogs.rc) over the controls: the folder being shown, a list of its sub-folders (with ".." for the
// parent), a list of its files that match the chosen filter, a typed file name and the filter choice. Filters
// come in the "Text|*.ext;*.ext2|...|" form. With OFN_ALLOWMULTISELECT the file list takes several files, and
// the result is "folder\0name\0name\0\0" (one file: its full path), walked with GetStartPosition /
// GetNextPathName. Paths use "/".
//
// A typed name is taken inside the folder shown; a typed path (full, or relative to the folder shown) to a
// folder moves the dialog there, and one to a file chooses that file. Nothing is run: the dialog only lists
// folders.
//
// It opens in the folder the caller names (lpstrInitialDir, else the folder of the initial name), else in
// the folder of the last file chosen, else in the user's home. The caption's close box cancels as Escape
// does.
//
// Made with openFileDialog FALSE, the dialog only changes its caption and button ("另存为", "保存"); it asks
// nothing before an existing file is chosen.
//
// GetOpenFileName runs the same dialog on a caller's OPENFILENAME. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Collections.h"
#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CDialog.h"
#include "platform/mfc/CEdit.h"
#include "platform/mfc/CListBox.h"

constexpr UINT kFileDialogTemplate = 32500;

// Control ids of the template.
constexpr int IDC_FILEDLG_FOLDER = 32501;   // read-only edit: the folder shown
constexpr int IDC_FILEDLG_FOLDERS = 32502;  // list box: ".." and the sub-folders
constexpr int IDC_FILEDLG_FILES = 32503;    // list box: the matching files
constexpr int IDC_FILEDLG_NAME = 32504;     // edit: the typed file name
constexpr int IDC_FILEDLG_TYPES = 32505;    // drop-down list: the filters
constexpr int IDC_FILEDLG_NOTICE = 32506;   // static, hidden until a typed file is not found

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_NODEREFERENCELINKS = 0x00100000;
constexpr DWORD OFN_LONGNAMES = 0x00200000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

// Why a dialog gave no file (CommDlgExtendedError's values).
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

struct OPENFILENAME {
    DWORD lStructSize = sizeof(OPENFILENAME);
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    // Pairs of display text and patterns, each ended by a null, the list by a second null.
    LPCWSTR lpstrFilter = nullptr;
    LPWSTR lpstrCustomFilter = nullptr;
    DWORD nMaxCustFilter = 0;
    // 1-based; 0 picks the first.
    DWORD nFilterIndex = 0;
    // In: the initial name (may be empty); out: the result. nMaxFile counts characters with the nulls.
    LPWSTR lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    LPWSTR lpstrFileTitle = nullptr;
    DWORD nMaxFileTitle = 0;
    LPCWSTR lpstrInitialDir = nullptr;
    LPCWSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
    // Added to a typed name without an extension when it is a plain extension ("txt").
    LPCWSTR lpstrDefExt = nullptr;
    LPARAM lCustData = 0;
};
using OPENFILENAMEW = OPENFILENAME;
using LPOPENFILENAME = OPENFILENAME*;

class CFileDialog : public CDialog {
public:
    // filter: "Text|*.txt;*.log|All|*.*||" (null: every file).
    explicit CFileDialog(BOOL openFileDialog, LPCTSTR defaultExt = nullptr, LPCTSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr,
                         CWnd* parent = nullptr);

    // The caller may point m_ofn.lpstrFile / nMaxFile at its own buffer before DoModal.
    OPENFILENAME m_ofn;

    INT_PTR DoModal() override;

    // The first chosen file's full path, its name, its extension and its folder.
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFolderPath() const;
    // The chosen files in turn.
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& position) const;
    // 0, or why the last DoModal gave no file (FNERR_BUFFERTOOSMALL).
    DWORD GetError() const { return m_error; }

    // The folder shown now (for tests and subclasses).
    const std::wstring& CurrentFolder() const { return m_folder; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    struct Filter {
        std::wstring text;
        std::vector<std::wstring> patterns;
    };

    void OnFolderOpen();
    void OnFileSelChange();
    void OnFileOpen();
    void OnTypeChange();

    bool Navigate(const std::wstring& folder);
    void FillLists();
    void SelectFileInList(const std::wstring& name);
    bool Matches(const std::wstring& name) const;
    // Takes the typed text: true when the dialog ends.
    bool TakeTyped(const std::wstring& typed);
    // Says under the name field that the file typed is not in the folder shown (the dialog stays open).
    void SayNotFound(const std::wstring& name);
    // Says so under the name field, the typed text chosen for a correction.
    void Say(const std::wstring& text);
    bool Finish(const std::vector<std::wstring>& names);
    std::vector<std::wstring> ResultPaths() const;

    BOOL m_open = TRUE;
    std::wstring m_filterText;  // m_ofn.lpstrFilter's storage
    std::wstring m_defExt;
    std::vector<wchar_t> m_fileBuffer;  // m_ofn.lpstrFile's storage unless the caller gives one
    std::vector<Filter> m_filters;
    std::vector<std::wstring> m_typedPatterns;  // a wildcard typed as the name replaces the filter
    std::wstring m_folder;
    std::wstring m_listedName;  // what the name field got from the file list's selection
    DWORD m_error = 0;
    CEdit m_folderEdit;
    CListBox m_folderList;
    CListBox m_fileList;
    CEdit m_nameEdit;
    CComboBox m_typeBox;
};

// Runs the file-open dialog on ofn; TRUE when files were chosen (written to ofn->lpstrFile).
[[nodiscard]] BOOL GetOpenFileName(OPENFILENAME* ofn);
