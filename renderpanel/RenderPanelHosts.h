// CRenderPanelHosts: what the render panel's owner hands it when it is made, one reference per role the
// panel and the parts it makes use. Each referenced object outlives the panel. Until the panel is handed
// them it answers as if none of those parts were there, logging each kind of call once (CRenderDlg::Hosts).
// UI thread.
#pragma once

class ICaptureModuleHost;
class IKeyShiftHost;
class IPreviewHost;
class IRightMenuHost;
class ISceneEffectHost;

struct CRenderPanelHosts {
    ICaptureModuleHost& capture;
    IKeyShiftHost& keyShift;
    IPreviewHost& preview;
    IRightMenuHost& rightMenu;
    ISceneEffectHost& sceneEffect;
};

// The parts "absent": each call logged once at Error, nothing done, no windows or modules. They live as
// long as the program.
const CRenderPanelHosts& AbsentRenderPanelHosts();
