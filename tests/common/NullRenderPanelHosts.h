// The render panel's parts answering "absent" for a test that watches none or only some of them: no
// screen-capture module, no song player, no tab bar, no scene-effect window, no main window or right-hand
// panel, nothing done. A test overrides what it watches and hands the panel Hosts().
#pragma once

#include "platform/base/CString.h"
#include "renderpanel/CaptureModuleHost.h"
#include "renderpanel/KeyShiftHost.h"
#include "renderpanel/RenderPanelHosts.h"
#include "renderpanel/RightMenuHost.h"
#include "renderpanel/SceneEffectHost.h"
#include "tests/common/NullPreviewHost.h"
#include "tests/common/NullRenderRoles.h"

namespace testing_support {

class NullCaptureModuleHost : public ICaptureModuleHost {
public:
    bool Exists() override { return false; }
    void Create() override {}
    void SendUserFolder() override {}
    void OnKeyStart(const CString&, int) override {}
    void Start() override {}
    void FastStart() override {}
    void Stop() override {}
};

class NullKeyShiftHost : public IKeyShiftHost {
public:
    bool SongPlayerExists() override { return false; }
    bool IsKeyShiftOn() override { return false; }
    void SwitchKeyShift(bool) override {}
    void SetKeyShift(float) override {}
};

class NullRightMenuHost : public IRightMenuHost {
public:
    bool IsRightMenuShown() override { return false; }
    void ShowRightMenu(bool) override {}
    void DockRightMenu() override {}
    void PostRightMenuCommand(int) override {}
    void UpdateModeMenuItem() override {}
    bool RightMenuExists() override { return false; }
    void ShowMyMusicPage() override {}
    void OpenBeautyPage() override {}
};

class NullSceneEffectHost : public ISceneEffectHost {
public:
    bool SceneEffectExists() override { return false; }
    bool IsSceneEffectVisible() override { return false; }
    void ShowSceneEffectDocked() override {}
    void CreateSceneEffect() override {}
    void DestroySceneEffect() override {}
};

// One of each part, for a panel made by a test; a test that watches a part points its slot at its own fake.
// The roles around the panel (its main window, the right-hand panel, the media source, the host frame, the
// recordings, the notices, the lyric windows, the settings window) and the song come from one fake, roles,
// which a test points at the neighbours it watches.
struct NullRenderPanelHosts {
    NullCaptureModuleHost nullCapture;
    NullKeyShiftHost nullKeyShift;
    NullPreviewHost nullPreview;
    NullRightMenuHost nullRightMenu;
    NullSceneEffectHost nullSceneEffect;
    ICaptureModuleHost* capture = &nullCapture;
    IKeyShiftHost* keyShift = &nullKeyShift;
    IPreviewHost* preview = &nullPreview;
    IRightMenuHost* rightMenu = &nullRightMenu;
    ISceneEffectHost* sceneEffect = &nullSceneEffect;
    NullRenderRoles nullRoles;
    NullRenderRoles* roles = &nullRoles;

    CRenderPanelHosts Hosts() const {
        return CRenderPanelHosts{*capture, *keyShift, *rightMenu, *sceneEffect,     *roles,
                                 *roles,   *roles,    *roles,     *roles,           *roles,
                                 *roles,   *roles,    *preview,   roles->songState, *roles};
    }
};

}  // namespace testing_support
