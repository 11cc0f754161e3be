// ISceneEffectHost: the scene-effect window as the render panel's scene button drives it: whether it exists
// and is visible, its showing docked beside the main window, its making (shown, docked) and its end with the
// panel's. UI thread.
#pragma once

class ISceneEffectHost {
public:
    virtual ~ISceneEffectHost() = default;

    virtual bool SceneEffectExists() = 0;
    virtual bool IsSceneEffectVisible() = 0;
    virtual void ShowSceneEffectDocked() = 0;
    virtual void CreateSceneEffect() = 0;
    virtual void DestroySceneEffect() = 0;
};
