// The dialog manager: the standard dialog class "#32770" and its default procedure (DefDlgProc), making a
// dialog window and its controls from a template (DialogTemplate.h) with sizes in dialog units, the
// dialog-unit conversion, keyboard handling for dialogs (IsDialogMessage: Enter, Escape and Tab), and the
// functions that address a dialog's controls by id. The class library's CDialog is built on these.
//
// Dialog units: the base units of the dialog's font are its average character width, the extent of the 52
// letters A-Z a-z halved and rounded ((cx / 26 + 1) / 2), and its character height (tmHeight); a template
// rectangle maps to pixels as x * width / 4 and y * height / 8 (MulDiv). A dialog without a template font
// uses the system font.
//
// UI thread of the dialog.
#pragma once

#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"
#include "platform/mfc/DialogDefs.h"
#include "platform/mfc/DialogTemplate.h"
#include "platform/ui/UiTypes.h"

// The standard dialog class's name.
inline constexpr const wchar_t* kDialogClassName = L"#32770";

// The default handling of a dialog window: keeps its font and default button, turns WM_CLOSE into the
// Cancel command, paints the dialog background, and moves the focus to a control when activated.
LRESULT DefDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Registers "#32770" (once; later calls do nothing). TRUE when the class exists.
BOOL RegisterDialogClass();
// Registers the dialog class's procedure and settings under another name (the program's own dialog class).
// TRUE when the class exists afterwards.
BOOL RegisterDialogClassAs(LPCWSTR className);

// Makes the dialog of a template: the window (hidden; WS_VISIBLE is applied after WM_INITDIALOG when show
// is set), its font, its controls by class name (the standard control classes are registered first when
// nothing else did), WM_INITDIALOG (wParam = the first tab-stop control, which takes the focus when the
// handler returns TRUE; lParam = initParam). owner: the owner of a popup dialog, the parent of a child
// dialog. Null when a window or control cannot be made (DS_NOFAILCREATE keeps going without the control),
// or when WM_INITDIALOG destroyed the dialog.
HWND CreateDialogFromTemplate(const DialogTemplate& dialogTemplate, HWND owner, LPARAM initParam, bool show);

// Dialog units to pixels with the dialog's base units.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
// The base units of a font (cx: average character width, cy: height); {0, 0} for a null font.
SIZE GetFontBaseUnits(HFONT font);
// The system font's base units: width in the low word, height in the high word.
LONG GetDialogBaseUnits();

// Keyboard handling for a dialog: Enter presses the default button (the focused push button, else
// DM_GETDEFID's id, else IDOK), Escape sends IDCANCEL, Tab and Shift+Tab move the focus among the tab stops,
// unless the focused control asks for those keys (WM_GETDLGCODE). TRUE when the message was one of them and
// handled.
BOOL IsDialogMessage(HWND dialog, MSG* msg);
// The next (or previous) visible, enabled WS_TABSTOP control after control (null: from the start), wrapping.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);

BOOL SetDlgItemText(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemText(HWND dialog, int id, LPWSTR text, int maxCount);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
// CheckDlgButton and IsDlgButtonChecked come with the button control (platform/controls/Button.h).
