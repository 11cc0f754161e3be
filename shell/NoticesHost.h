// INoticesHost: the main window's advertisement effect as the preview shows it (shell/VexaDlgNotices.cpp) and
// the tip window beside its sign-show button. Handed to the main window by its owner (CMainWindowHosts); the
// program's answers are CShellProgramNeighbours. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class INoticesHost {
public:
    virtual ~INoticesHost() = default;

    // The advertisement effect the preview shows: shown or not, its link kind (0 none, 1 the song-list
    // browser, 2 the web browser) and its address, and its removal.
    virtual bool IsAdShown() = 0;
    virtual int GetAdLinkKind() = 0;
    virtual CString GetAdLinkUrl() = 0;
    virtual void RemoveAdEffect() = 0;
    // The tip window beside the sign-show button, at the button's rectangle (screen), hiding it and
    // destroying it.
    virtual void ShowSignShowTip(const RECT& button) = 0;
    virtual void HideSignShowTip() = 0;
    virtual void DestroySignShowTip() = 0;
};
