/*
 * Runs one modal open-file dialog and turns anything but OK into an empty string.
 */
#include "effectpanels/BackgroundFileDialog.h"

#include "core/StringTable.h"
#include "platform/mfc/CFileDialog.h"
#include "platform/ui/Window.h"

namespace {

constexpr UINT IDS_ADD_BACKGROUND = 854;

}  // namespace

CString AskBackgroundFile(UINT filterTextId) {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER, LoadResString(filterTextId),
                       CWnd::FromHandle(::GetDesktopWindow()));
    const CString title = LoadResString(IDS_ADD_BACKGROUND);
    // The structure keeps only this pointer, so title must live until DoModal returns.
    dialog.m_ofn.lpstrTitle = title.GetString();
    if (dialog.DoModal() != IDOK) return CString();
    return dialog.GetPathName();
}
