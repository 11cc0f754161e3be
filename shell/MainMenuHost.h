// IMainMenuHost: the dialogs and pages the main window's menu opens that other parts of the program build:
// the self-check, the exit prompt, the about box, the help page and the online library. Handed to the main
// window by its owner (CMainWindowHosts); the program's answers are CShellProgramNeighbours. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class IMainMenuHost {
public:
    virtual ~IMainMenuHost() = default;

    // The self-check's menu command: the Flash player and media player flags read again as at start-up, then
    // the self-check dialog.
    virtual void RefreshPlayerFlags() = 0;
    virtual void RunSelfCheck(HWND mainWnd) = 0;
    // The exit prompt (IDOK quits) and the about box.
    virtual int RunClosePrompt() = 0;
    virtual void RunAboutBox() = 0;
    virtual void ShowHelpPage(HWND mainWnd, const CString& url) = 0;
    virtual void NavigateLibrary(const CString& url) = 0;
};
