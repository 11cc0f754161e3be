// CRightDlgHosts: what the right-hand panel's owner hands it before its window is made, one reference per
// role: the render panel's controls and preview, the main window's other
// parts (its advertisement, the screen capture, the settings window) and the media session, which plays the
// media file the source page's lists choose. Each referenced
// object outlives the panel. Until the panel is handed them, it answers as if none of those windows were
// there (CRightDlg::Hosts). UI thread.
#pragma once

class CMediaSession;
class IRenderControlsHost;
class IShellPartsHost;

struct CRightDlgHosts {
    IRenderControlsHost& render;
    IShellPartsHost& shellParts;
    CMediaSession& media;
};
