// IRightPanelLinkHost: the right-hand panel, which drives the song and media players, as the render panel
// follows and steers it: whether it is there, its current page (a command id, 65382..65385 are the source
// pages; 0 without the panel), its window (it takes WM_USER_SWITCH_SOURCE), its camera page (posted or sent,
// wParam as WM_USER_SELECT_CAMERA_PAGE takes it), its source switch (sent, wParam the source) and its effect
// choices cleared (the host picture-in-picture takes the picture). UI thread.
#pragma once

#include "platform/base/WinTypes.h"

class IRightPanelLinkHost {
public:
    virtual ~IRightPanelLinkHost() = default;

    virtual bool RightPanelExists() = 0;
    virtual int GetRightPage() = 0;
    virtual HWND GetRightPanelWnd() = 0;
    virtual void PostSelectCameraPage(int wParam) = 0;
    virtual void SendSelectCameraPage(int wParam) = 0;
    virtual void SendSwitchSource(int wParam) = 0;
    virtual void ClearSelectedEffects() = 0;
};
