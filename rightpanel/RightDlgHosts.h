// CRightDlgHosts: what the right-hand panel's owner hands it before its window is made, one reference per
// role: the render panel's controls and preview, the media control bar, the tab bar and the main window's
// other parts (its advertisement, the screen capture, the settings window). Each referenced
// object outlives the panel. Until the panel is handed them, it answers as if none of those windows were
// there (CRightDlg::Hosts). UI thread.
#pragma once

class IRenderControlsHost;
class IMediaBarHost;
class IShellPartsHost;
class ITabBarHost;

struct CRightDlgHosts {
    IRenderControlsHost& render;
    IMediaBarHost& mediaBar;
    ITabBarHost& tabBar;
    IShellPartsHost& shellParts;
};
