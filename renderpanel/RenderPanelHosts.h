// CRenderPanelHosts: what the render panel's owner hands it when it is made, one reference per role the
// panel and the parts it makes use, with the song's play state (the song player's state, the volumes, the
// song flags, the sound test), which the panel shows and sets, and the song as its buttons, clock and
// recording drive and read it. Each referenced object outlives the panel. Until the panel is handed them it
// answers as if none of those parts were there, logging each kind of call once (CRenderDlg::Hosts). UI
// thread.
#pragma once

class CSongPlayState;
class ICaptureModuleHost;
class ICaptureStateHost;
class IHostFrameHost;
class IKeyShiftHost;
class ILyricWindowsHost;
class IMainWindowHost;
class IMediaSourceHost;
class IPanelNoticesHost;
class IPreviewHost;
class IRightMenuHost;
class IRightPanelLinkHost;
class ISceneEffectHost;
class ISettingsDialogHost;
class ISongControl;

struct CRenderPanelHosts {
    ICaptureModuleHost& capture;
    IKeyShiftHost& keyShift;
    IRightMenuHost& rightMenu;
    ISceneEffectHost& sceneEffect;
    IMainWindowHost& mainWindow;
    IRightPanelLinkHost& rightPanel;
    IMediaSourceHost& media;
    IHostFrameHost& hostFrame;
    ICaptureStateHost& captureState;
    IPanelNoticesHost& notices;
    ILyricWindowsHost& lyricWindows;
    ISettingsDialogHost& settings;
    IPreviewHost& preview;
    CSongPlayState& song;
    ISongControl& songControl;
};

// The parts "absent": each call logged once at Error, nothing done, no windows or modules, a play state no
// other part sees. They live as long as the program.
const CRenderPanelHosts& AbsentRenderPanelHosts();
