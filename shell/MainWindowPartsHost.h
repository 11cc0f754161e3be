// IMainWindowPartsHost: the windows the main window makes at start and destroys at its end, which other parts
// of the program build: the render panel over the frame loop's pipeline, the tab bar window with the
// right-hand panel, and the first-run guide; and the render panel's calls the main window makes while the
// panel lives. Handed to the main window by its owner (CMainWindowHosts); the program's answers are
// CShellProgramNeighbours. UI thread.
#pragma once

#include "platform/base/WinTypes.h"

class CFrameLoop;
struct CRenderPanelHosts;

class IMainWindowPartsHost {
public:
    virtual ~IMainWindowPartsHost() = default;

    // The render panel (CRenderDlg) as a child at the given place, over the frame loop's pipeline (the still
    // picture, the frame passes and the frame output), whose clock runs the ticks that fill the panel's
    // preview, handed the parts around it (which outlive it). Null when the panel could not be made (the
    // pipeline is then stopped again).
    virtual HWND CreateRenderPanel(HWND mainWnd, const RECT& place, const CRenderPanelHosts& hosts) = 0;
    // The panel first (it lets go of the frame output), then the pipeline.
    virtual void DestroyRenderPanel() = 0;
    // The render panel's pipeline, while it runs.
    virtual CFrameLoop* FrameLoop() = 0;
    // The panel's calls the main window makes, answered by the render panel while it exists: asks the user
    // to stop what plays before the microphone set-up (true when the set-up may go on; false without the
    // panel), the song-list button's enabled state, the full and compact modes, and the song-list button of
    // the tab bar's close.
    virtual bool OpenMicSetup(int ask) = 0;
    virtual void SetKtvListButtonState(int state) = 0;
    virtual void ToggleKtvList() = 0;
    virtual void OnBtnKtvListB() = 0;

    // The tab bar window with the right-hand panel inside, made hidden and owned by the main window.
    virtual HWND CreateTabBar(HWND owner) = 0;
    virtual void DestroyTabBar() = 0;

    // The first-run guide centred in area (the desktop's work area), made and shown on the first call and
    // brought in front and active on a later one while it is up, telling the main window when it closes.
    // False when there is no guide; the main window then closes it itself, so it never stays hidden.
    virtual bool ShowGuide(HWND owner, const RECT& area) = 0;
    virtual void ReleaseGuide() = 0;
};
