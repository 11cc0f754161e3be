// The frame effect passes the tick runs over its working picture, in tick order: image effects, colour
// adjustment, the effect modules, the blended general effects, text and overlays, the scene effect. The
// colour adjustment and the general-effect blending are done here; every other pass hands its work to a
// module hook (FramePassHooks.h) and does nothing while that hook is not installed. Which pass runs depends
// on the effect settings, on whether the right panel shows the camera and on host picture-in-picture mode,
// all as the tick's snapshot held them at its start (BeginTick): the passes never read the settings store.
// Install an instance through FrameNeighbours::Install; the installer keeps it. Called on the ticking thread
// only.
#pragma once

#include <array>

#include "imaging/FCDibEffect.h"
#include "interfaces/FramePassHooks.h"
#include "video/FrameNeighbours.h"

// The colour-adjust mode in which the image-effects module's colour templates replace the adjustment.
constexpr int COLOR_MODE_TEMPLATE = 15;

class CFramePasses : public IFramePasses {
public:
    CFramePasses();
    ~CFramePasses() override;
    CFramePasses(const CFramePasses&) = delete;
    CFramePasses& operator=(const CFramePasses&) = delete;

    // The hooks; null means the module is absent. The caller keeps ownership.
    void SetImageEffects(IImageEffects* effects) { m_imageEffects = effects; }
    void SetEffectModule(FrameEffectRow row, IFrameEffectModule* module);
    void SetGeneralEffectPool(IGeneralEffectPool* pool) { m_generalPool = pool; }
    // The text effect, the lyric and the grade overlays are installed by their owners independently.
    void SetTextEffect(IFrameTextEffect* text) { m_textEffect = text; }
    void SetLyricOverlay(IFrameLyricOverlay* lyric) { m_lyricOverlay = lyric; }
    void SetGradeOverlay(IFrameGradeOverlay* grade) { m_gradeOverlay = grade; }
    void SetSceneEffect(IFrameSceneEffect* scene) { m_sceneEffect = scene; }
    IFrameSceneEffect* GetSceneEffect() const { return m_sceneEffect; }
    void SetHostDoubleFrame(IHostDoubleFrameModule* module) { m_hostFrame = module; }
    // The source feeding the inset in host picture-in-picture mode (0 counts as the camera there).
    void SetSecondSourceId(int id) { m_secondSourceId = id; }

    // IFramePasses
    void BeginTick(const FrameTickFlags& flags) override {
        m_tickFlags = flags;
        m_touched = false;
    }
    bool TouchedPicture() override { return m_touched; }
    // Whether the screen-capture module's wrapper is made (any thread).
    bool ScreenCaptureExists() override;
    void ImageEffects(VideoFrameRef& frame) override;
    void ColorAdjust(const BITMAPINFO& header, BYTE* pixels) override;
    void EffectModules(BYTE* pixels, int width, int height, VideoFrameRef& frame, DWORD tick) override;
    void GeneralEffects(VideoFrameRef& frame) override;
    void TextAndOverlays(VideoFrameRef& frame) override;
    void SceneEffect(VideoFrameRef& frame) override;
    bool FlipHorizontal(BYTE* pixels, int width, int height) override;
    bool HostFrameLoaded() override;
    bool HostFrameCompose(BYTE* source, BYTE* second, int width, int height, bool swapped) override;

    // The animated hue of colour-adjust mode 2 after the last tick.
    double GetAnimatedHue() const { return m_hue; }
    const FCDibEffect& ColorDib() const { return m_colorDib; }

private:
    // The right panel shows the camera (in the running tick's view of it).
    bool SourceIsCamera() const;
    // The camera test of the face and colour passes: the camera is shown, or it feeds the inset (in the
    // running tick's mode).
    bool CameraOrCameraInset() const;

    IImageEffects* m_imageEffects = nullptr;
    std::array<IFrameEffectModule*, EFFECT_ROW_COUNT> m_modules{};
    IGeneralEffectPool* m_generalPool = nullptr;
    IFrameTextEffect* m_textEffect = nullptr;
    IFrameLyricOverlay* m_lyricOverlay = nullptr;
    IFrameGradeOverlay* m_gradeOverlay = nullptr;
    IFrameSceneEffect* m_sceneEffect = nullptr;
    IHostDoubleFrameModule* m_hostFrame = nullptr;
    int m_secondSourceId = 1;
    FrameTickFlags m_tickFlags;  // the running tick's switches
    bool m_touched = false;      // a pass of the running tick may have changed its pixels

    FCDibEffect m_colorDib;
    double m_hue = 0.0;
    DWORD m_lastTextTick = 0;
    bool m_textTicked = false;
    double m_textScrollPos = 0.0;
};
