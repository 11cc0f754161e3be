// CRightDlgHosts: what the right-hand panel's owner hands it before its window is made, one reference per
// role: the render panel's controls and preview, the media control bar and the tab bar. Each referenced
// object outlives the panel. Until the panel is handed them, it answers as if none of those windows were
// there (CRightDlg::Hosts). UI thread.
#pragma once

class IRenderControlsHost;
class IMediaBarHost;
class ITabBarHost;

struct CRightDlgHosts {
    IRenderControlsHost& render;
    IMediaBarHost& mediaBar;
    ITabBarHost& tabBar;
};
