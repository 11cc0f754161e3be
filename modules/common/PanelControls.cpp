/*
 * Builds the buttons and file lists of a module's panel and handles the list rows. A row shows a
 * text in its first column and carries the full path in a second column of zero width, so the list
 * control itself is the store and no separate table has to be kept in step. AddFileRow writes that
 * hidden path, and the lookup functions read it back through FileRowPath. The calls work by window
 * messages on a list made by MakeFileList, since they rely on its two columns.
 */
#include "modules/common/PanelControls.h"

#include "platform/controls/Button.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/ListView.h"
#include "platform/mfc/CFileDialog.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"

namespace modules {

namespace {

// The hidden column with the full path; column 0 holds the visible text.
constexpr int kPathColumn = 1;

}  // namespace

HWND MakePanelButton(HWND panel, int id, const wchar_t* caption, HFONT font) {
    (void)ui::RegisterStandardControls();
    // For a child window the menu parameter carries the control id. Position 0, 0 and size 80 x 26
    // are starting values, and the caller lays the button out.
    HWND button = CreateWindowEx(0, WC_BUTTON, caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 80, 26,
                                 panel, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    if (button != nullptr && font != nullptr)
        SendMessage(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    return button;
}

HWND MakeFileList(HWND panel, int id, HFONT font) {
    (void)ui::RegisterStandardControls();
    HWND list = CreateWindowEx(
        WS_EX_CLIENTEDGE, WC_LISTVIEW, L"",
        WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER, 0, 0,
        200, 200, panel, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    if (list == nullptr) return nullptr;
    if (font != nullptr) SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    // Without this style, a report list highlights just the text of the first column instead of
    // the whole row.
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    LVCOLUMN column{};
    column.mask = LVCF_WIDTH | LVCF_TEXT;
    column.cx = 180;
    column.pszText = const_cast<LPWSTR>(L"");
    SendMessage(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    column.cx = 0;
    // Inserted after column 0 so that it gets index kPathColumn; the width of 0 keeps it out of
    // sight.
    SendMessage(list, LVM_INSERTCOLUMNW, kPathColumn, reinterpret_cast<LPARAM>(&column));
    return list;
}

// To be called again when the list changes size, as the column does not follow by itself. The
// client width leaves out the border and a visible scroll bar.
void FitFileList(HWND list) {
    RECT client{};
    GetClientRect(list, &client);
    SendMessage(list, LVM_SETCOLUMNWIDTH, 0, client.right - client.left);
    SendMessage(list, LVM_SETCOLUMNWIDTH, kPathColumn, 0);
}

int AddFileRow(HWND list, const std::wstring& text, const std::wstring& path) {
    LVITEM item{};
    item.mask = LVIF_TEXT;
    // The current count as index appends the row at the end.
    item.iItem = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = const_cast<LPWSTR>(text.c_str());
    const int row = static_cast<int>(SendMessage(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (row < 0) return row;
    LVITEM sub{};
    // An insert fills column 0 only, so the path needs this second message, with the row index the
    // insert returned.
    sub.iSubItem = kPathColumn;
    sub.pszText = const_cast<LPWSTR>(path.c_str());
    SendMessage(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub));
    return row;
}

std::wstring FileRowPath(HWND list, int row) {
    // Also covers the -1 that FindFileRow and FocusedFileRow return for no row, so their result
    // can be passed in directly.
    if (row < 0 || row >= static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0))) return {};
    // Zeroed, so a row without a path reads as an empty string. It holds up to 4095 characters and
    // the terminator.
    wchar_t buffer[4096] = {};
    LVITEM item{};
    item.iSubItem = kPathColumn;
    item.pszText = buffer;
    item.cchTextMax = static_cast<int>(std::size(buffer));
    SendMessage(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

std::vector<std::wstring> FileRowPaths(HWND list) {
    std::vector<std::wstring> paths;
    const int count = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        std::wstring path = FileRowPath(list, row);
        // Rows without a path are left out, so an index into the result need not equal the row
        // number.
        if (!path.empty()) paths.push_back(std::move(path));
    }
    return paths;
}

int FindFileRow(HWND list, const std::wstring& path) {
    const int count = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        // Exact comparison: letter case and the kind of slash both count, and the first match
        // wins.
        if (FileRowPath(list, row) == path) return row;
    }
    return -1;
}

void ChooseFileRow(HWND list, int row) {
    LVITEM off{};
    off.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    off.state = 0;
    // The index -1 addresses all rows, so the old selection and focus go first. A negative row
    // therefore leaves nothing chosen.
    SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&off));
    if (row < 0) return;
    LVITEM on{};
    on.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    on.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&on));
    SendMessage(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

int FocusedFileRow(HWND list) {
    // Goes by the focus, which ChooseFileRow sets together with the selection; -1 when no row has
    // it.
    return static_cast<int>(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

void ClearFileRows(HWND list) {
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
}

std::vector<std::wstring> ChooseFiles(HWND owner, const wchar_t* title, const wchar_t* filter,
                                      bool multiple) {
    CFileDialog dialog(TRUE, nullptr, nullptr,
                       OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | (multiple ? OFN_ALLOWMULTISELECT : 0), filter,
                       nullptr);
    dialog.m_ofn.hwndOwner = owner;
    dialog.m_ofn.lpstrTitle = title;
    std::vector<std::wstring> paths;
    // Cancelling gives an empty list, the same as choosing nothing.
    if (dialog.DoModal() != IDOK) return paths;
    POSITION position = dialog.GetStartPosition();
    while (position != nullptr) {
        const CString path = dialog.GetNextPathName(position);
        if (!path.IsEmpty()) paths.emplace_back(path.GetString());
    }
    return paths;
}

std::wstring FileNameOf(const std::wstring& path) {
    // Accepts both separators: "media\clips/a.avi" gives "a.avi". A path that ends in a separator
    // gives an empty name.
    const std::size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace modules
