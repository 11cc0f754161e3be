// Dialog templates: what a dialog is made of (size and place in dialog units, styles, caption, window class,
// font, and its controls by class, text, id, rectangle and styles), read from the resource-script dialog
// syntax the program's res/Dialogs.rc is written in:
//
//     153 DIALOGEX 0, 0, 186, 95
//     STYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
//     CAPTION "Dialog"
//     FONT 9, "宋体"
//     BEGIN
//         PUSHBUTTON "确定", 1063, 7, 74, 50, 14
//         CONTROL "下次不用再提醒", 1213, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 7, 58, 72, 10
//     END
//
// The supported subset: DIALOG/DIALOGEX with STYLE, EXSTYLE, CAPTION, CLASS, FONT (size, face, weight,
// italic, character set) and MENU; controls by CONTROL or the shorthand statements (PUSHBUTTON,
// DEFPUSHBUTTON, LTEXT, CTEXT, RTEXT, GROUPBOX, CHECKBOX, AUTOCHECKBOX, RADIOBUTTON, AUTORADIOBUTTON,
// EDITTEXT, COMBOBOX, LISTBOX, SCROLLBAR) with their usual default styles; style expressions of numbers and
// style names joined by "|" with "NOT name" to clear bits; // and /* */ comments. Text is UTF-8; strings
// take "" and \" for a quote, \n, \t and \\.
//
// The registry holds templates by id: the program's own (compiled in from res/Dialogs.rc, read on first
// use) and any a caller registers. Parsing on any thread; the registry is locked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/WinTypes.h"

struct DialogControlTemplate {
    std::wstring className;
    std::wstring text;
    int id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

struct DialogTemplate {
    UINT id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    std::wstring caption;
    std::wstring className;  // empty: the standard dialog class "#32770"
    std::wstring menu;
    int pointSize = 0;  // with DS_SETFONT
    std::wstring faceName;
    int weight = 0;
    bool italic = false;
    BYTE charSet = 1;  // DEFAULT_CHARSET
    std::vector<DialogControlTemplate> controls;
};

// Parses every template of a text. On failure returns false with error = "<source>:<line>: <reason>" and
// leaves out as it was.
[[nodiscard]] bool ParseDialogTemplates(std::string_view text, std::string_view source,
                                        std::vector<DialogTemplate>* out, std::string* error);

// Adds templates (a template with an id already held replaces it). The same failure as the parse.
[[nodiscard]] bool RegisterDialogTemplates(std::string_view text, std::string_view source,
                                           std::string* error);
void RegisterDialogTemplate(const DialogTemplate& dialogTemplate);
void UnregisterDialogTemplate(UINT id);

// The template of an id (a copy), loading the program's templates first when not done yet; false when
// there is none.
[[nodiscard]] bool FindDialogTemplate(UINT id, DialogTemplate* out);

// Loads the program's compiled-in templates (once; later calls give the first result).
[[nodiscard]] bool LoadProgramDialogTemplates(std::string* error);
