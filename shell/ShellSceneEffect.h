// CShellSceneEffect: the scene-effect window as the render panel's scene button drives it, made over the
// right-hand panel while it lives and docked by the main window. UI thread.
#pragma once

#include "renderpanel/SceneEffectHost.h"

class CVexaDlg;

class CShellSceneEffect final : public ISceneEffectHost {
public:
    // The main window is borrowed and outlives this object.
    explicit CShellSceneEffect(CVexaDlg& mainWnd) : m_main(mainWnd) {}

    bool SceneEffectExists() override;
    bool IsSceneEffectVisible() override;
    void ShowSceneEffectDocked() override;
    void CreateSceneEffect() override;
    void DestroySceneEffect() override;

private:
    CVexaDlg& m_main;
};
