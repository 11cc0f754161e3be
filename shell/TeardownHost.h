// ITeardownHost: the steps of the main window's shut-down that belong to other subsystems: the program's
// ending steps (what is being written finished), the desktop lyrics closed, the video sources and the frame
// output let go, the effect pools, the thumbnails, the scrolling links, the sound modules and the image
// effects released. Handed to the main window by its owner (CMainWindowHosts); the program's answers are
// CShellProgramNeighbours, and tests record the order. UI thread.
#pragma once

class ITeardownHost {
public:
    virtual ~ITeardownHost() = default;

    // The main window's teardown is about to begin: the steps every end of the program takes run first (the
    // running recording's file finished, the settings saved), so that nothing taken down after can cost them.
    virtual void RunEndingSteps() = 0;
    // The shut-down's first steps: the desktop lyrics close through the render panel, and the five video
    // sources (camera, slide show, media player, screen capture, still image) let go of their modules, their
    // panels in the right-hand panel closed first.
    virtual void CloseDesktopLyrics() = 0;
    virtual void ReleaseVideoSources() = 0;
    virtual void ReleaseFrameOutput() = 0;
    // The shut-down steps of subsystems that exist.
    virtual void SetEffectPoolsClosing() = 0;
    virtual void StopThumbnailLoader() = 0;
    virtual void ClearEffectPools() = 0;
    virtual void StopScrollLinks() = 0;
    virtual void ReleaseSoundModules() = 0;
    virtual void ReleaseImageEffects() = 0;
    virtual void ReleaseThumbsAndPools() = 0;
};
