#include "core/AbsentNeighbour.h"
#include "renderpanel/CaptureModuleHost.h"
#include "renderpanel/KeyShiftHost.h"
#include "renderpanel/PreviewHost.h"
#include "renderpanel/RenderPanelHosts.h"
#include "renderpanel/RightMenuHost.h"
#include "renderpanel/SceneEffectHost.h"

namespace {

// A call that comes here is a part of the program that does not work (the panel was made or used without
// its owner's parts), so each kind is logged once at Error.
class CAbsentCaptureModule final : public ICaptureModuleHost {
public:
    bool Exists() override { return Absent(__func__, false); }
    void Create() override { Absent(__func__); }
    void SendUserFolder() override { Absent(__func__); }
    void OnKeyStart(const CString&, int) override { Absent(__func__); }
    void Start() override { Absent(__func__); }
    void FastStart() override { Absent(__func__); }
    void Stop() override { Absent(__func__); }

private:
    template <typename Answer>
    static Answer Absent(const char* call, Answer answer) {
        Absent(call);
        return answer;
    }
    static void Absent(const char* call) { LogAbsentNeighbour("ICaptureModuleHost", call); }
};

class CAbsentKeyShift final : public IKeyShiftHost {
public:
    bool SongPlayerExists() override { return Absent(__func__, false); }
    bool IsKeyShiftOn() override { return Absent(__func__, false); }
    void SwitchKeyShift(bool) override { Absent(__func__); }
    void SetKeyShift(float) override { Absent(__func__); }

private:
    template <typename Answer>
    static Answer Absent(const char* call, Answer answer) {
        Absent(call);
        return answer;
    }
    static void Absent(const char* call) { LogAbsentNeighbour("IKeyShiftHost", call); }
};

class CAbsentRightMenu final : public IRightMenuHost {
public:
    bool IsRightMenuShown() override { return Absent(__func__, false); }
    void ShowRightMenu(bool) override { Absent(__func__); }
    void DockRightMenu() override { Absent(__func__); }
    void PostRightMenuCommand(int) override { Absent(__func__); }
    void UpdateModeMenuItem() override { Absent(__func__); }
    bool RightMenuExists() override { return Absent(__func__, false); }
    void ShowMyMusicPage() override { Absent(__func__); }
    void OpenBeautyPage() override { Absent(__func__); }

private:
    template <typename Answer>
    static Answer Absent(const char* call, Answer answer) {
        Absent(call);
        return answer;
    }
    static void Absent(const char* call) { LogAbsentNeighbour("IRightMenuHost", call); }
};

class CAbsentSceneEffect final : public ISceneEffectHost {
public:
    bool SceneEffectExists() override { return Absent(__func__, false); }
    bool IsSceneEffectVisible() override { return Absent(__func__, false); }
    void ShowSceneEffectDocked() override { Absent(__func__); }
    void CreateSceneEffect() override { Absent(__func__); }
    void DestroySceneEffect() override { Absent(__func__); }

private:
    template <typename Answer>
    static Answer Absent(const char* call, Answer answer) {
        Absent(call);
        return answer;
    }
    static void Absent(const char* call) { LogAbsentNeighbour("ISceneEffectHost", call); }
};

// At namespace scope, so that they outlive a panel still there when the program's statics go.
CAbsentCaptureModule g_absentCapture;
CAbsentKeyShift g_absentKeyShift;
CAbsentRightMenu g_absentRightMenu;
CAbsentSceneEffect g_absentSceneEffect;
const CRenderPanelHosts g_absentHosts{g_absentCapture, g_absentKeyShift, AbsentPreviewHost(),
                                      g_absentRightMenu, g_absentSceneEffect};

}  // namespace

const CRenderPanelHosts& AbsentRenderPanelHosts() {
    return g_absentHosts;
}
