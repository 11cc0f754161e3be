// The controls our source modules put on their panels: a push button, a report list of files (the name shown,
// the full path kept in a hidden second column) and the file-open dialog that adds files to it. The windows
// are the program's own controls (a module always runs inside the program). UI thread.
#pragma once

#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

namespace modules {

HWND MakePanelButton(HWND panel, int id, const wchar_t* caption, HFONT font);
// A single-selection report list without a header, one visible column.
HWND MakeFileList(HWND panel, int id, HFONT font);
// Sizes the visible column to the list's width.
void FitFileList(HWND list);

// Appends a row: text shown, path kept (empty: a row that is no file). Returns the row.
int AddFileRow(HWND list, const std::wstring& text, const std::wstring& path);
// The row's kept path; empty when the row has none or does not exist.
std::wstring FileRowPath(HWND list, int row);
// The rows' paths in order (rows without a path left out).
std::vector<std::wstring> FileRowPaths(HWND list);
// The row with the path, -1 when none has it.
int FindFileRow(HWND list, const std::wstring& path);
// Selects and focuses the row (others lose both) and scrolls it into view.
void ChooseFileRow(HWND list, int row);
int FocusedFileRow(HWND list);
void ClearFileRows(HWND list);

// The file-open dialog over owner; filter in the "Text|*.a;*.b||" form. The chosen files' paths (several
// with multiple), empty when the user cancelled.
std::vector<std::wstring> ChooseFiles(HWND owner, const wchar_t* title, const wchar_t* filter, bool multiple);

// The name part of a path ("/" or "\" separated).
std::wstring FileNameOf(const std::wstring& path);

}  // namespace modules
