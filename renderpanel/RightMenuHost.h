// IRightMenuHost: the right-hand menu panel (the tab bar window with the song list) as the render panel
// drives it: shown or not, its show and hide, its docking beside the main window, a command posted to it and
// the main window's mode menu item that follows it; whether the tab bar is there, its my-songs page as its
// my-music button shows it, and its beauty page, where photos are taken. Each call does nothing while there
// is no tab bar. UI thread.
#pragma once

class IRightMenuHost {
public:
    virtual ~IRightMenuHost() = default;

    virtual bool IsRightMenuShown() = 0;
    virtual void ShowRightMenu(bool show) = 0;
    virtual void DockRightMenu() = 0;
    virtual void PostRightMenuCommand(int id) = 0;
    virtual void UpdateModeMenuItem() = 0;
    virtual bool RightMenuExists() = 0;
    virtual void ShowMyMusicPage() = 0;
    // The tab bar's beauty request set and its effect tab pressed, which opens that page whatever tab was
    // current.
    virtual void OpenBeautyPage() = 0;
};
