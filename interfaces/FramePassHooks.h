// The modules the frame effect passes hand their pixel work to: the image-effects object, the closed effect
// modules (one hook per table row), the general-effect pool, the text and overlay painters and the scene
// effect. Each is a narrow interface that the part owning the module implements and installs into
// CFramePasses; while a hook is not installed its pass does nothing. UI thread (inside the frame tick).
#pragma once

#include "platform/base/WinTypes.h"

class VideoFrameRef;

// The shape block of the image-effects wrapper: the eye scale and the three face contours.
struct ImageShapeBlock {
    double eyeScale = 0.0;
    int cheekbones = 0;
    int cheek = 0;
    int chin = 0;
};

// The slim block: the three face contours only.
struct ImageSlimBlock {
    int cheekbones = 0;
    int cheek = 0;
    int chin = 0;
};

// The colour-template panel's choice as the image-effects object takes it. Template 0 is none, 1 (custom
// values) and 2 (hue cycling) are done by the frame passes and look like none here, 3 to 14 are the module's
// looks. The hue turns every pixel's hue by its degrees (-180..180) in the template colour mode. The curve
// templates 3 to 6 bring two points (in x1, out y1, in x2, out y2) of a tone curve per channel, red, green
// and blue; a channel whose values are 999 is left as it is.
struct ColorTemplateBlock {
    static constexpr int kUnchanged = 999;
    int templateIndex = 0;
    double hueDegrees = 0.0;
    int curves[3][4] = {{kUnchanged, kUnchanged, kUnchanged, kUnchanged},
                        {kUnchanged, kUnchanged, kUnchanged, kUnchanged},
                        {kUnchanged, kUnchanged, kUnchanged, kUnchanged}};
};

// The image-effects object. Source and destination are the working picture in every call the passes make.
class IImageEffects {
public:
    virtual ~IImageEffects() = default;
    virtual void SetFrameFormat(int width, int height, int bitsPerChannel, int channels) = 0;
    virtual void ShapeFaceAndEyes(BYTE* source, BYTE* destination, const ImageShapeBlock& shape) = 0;
    virtual void MagnifyEyes(BYTE* source, BYTE* destination, const ImageShapeBlock& shape) = 0;
    virtual void SlimFace(BYTE* source, BYTE* destination, const ImageSlimBlock& slim) = 0;
    virtual void Smooth(BYTE* picture, int level) = 0;
    virtual void Whiten(BYTE* source, BYTE* destination, int level) = 0;
    virtual void Sharpen(BYTE* source, BYTE* destination, int level) = 0;
    virtual void DigitalZoom(BYTE* source, BYTE* destination, int zoom, int horizontal, int vertical) = 0;
    virtual void SlimBody(BYTE* picture, double factor) = 0;
    // horizontal 1: mirror left to right; 0: flip upside down.
    virtual void Flip(BYTE* source, BYTE* destination, int horizontal) = 0;
    virtual void ApplyColorMode(BYTE* source, BYTE* destination, int mode) = 0;
    // With the colour-template block the colour-template panel filled in the wrapper.
    virtual void ApplyColorTemplate(BYTE* source, BYTE* destination) = 0;
    // The colour-template panel's choice (see ColorTemplateBlock).
    virtual void SetColorTemplate(const ColorTemplateBlock& /*block*/) {}
};

// The rows of the effect-module pass, in their tick order.
enum FrameEffectRow {
    EFFECT_ROW_SNOW = 0,
    EFFECT_ROW_FIRE,
    EFFECT_ROW_XRAY,
    EFFECT_ROW_MULTI_CHANNEL,
    EFFECT_ROW_MIRROR,
    EFFECT_ROW_DIG_IMAGE,
    EFFECT_ROW_DOUBLE_IMAGE,
    EFFECT_ROW_FACE_MASKS,
    EFFECT_ROW_COUNT
};

// One closed effect module as its wrapper singleton offers it to the pass.
class IFrameEffectModule {
public:
    virtual ~IFrameEffectModule() = default;
    // The wrapper singleton exists (so that Release has something to release).
    virtual bool Exists() = 0;
    // Re-initialises at a new size (or checks it is loaded) and reports whether the module can run.
    virtual bool Ready(int width, int height) = 0;
    // The per-frame call, in place on the working picture.
    virtual void GetFrame(BYTE* picture, int width, int height, VideoFrameRef& tickFrame, DWORD tick) = 0;
    virtual void Release() = 0;
    // The module's settings page exists (it keeps the module loaded while the effect is off).
    virtual bool PageExists() = 0;
    // Only for the face-mask row, whose switch is the mask pool itself: the pool exists and holds a mask.
    virtual bool HasMasks() { return false; }
};

// The host double-frame module as host picture-in-picture uses it.
class IHostDoubleFrameModule {
public:
    virtual ~IHostDoubleFrameModule() = default;
    virtual bool IsLoaded() = 0;
    // Re-initialises at a new size and reports whether the module can run.
    virtual bool Ready(int width, int height) = 0;
    // The full picture, width x height x 3 bytes.
    virtual void SetBkFrame(BYTE* picture, int size, int width, int height) = 0;
    // The inset picture in; the composed picture out, in place.
    virtual void GetFrame(BYTE* picture) = 0;
};

// The general-effect pool as the blending pass reads it.
class IGeneralEffectPool {
public:
    virtual ~IGeneralEffectPool() = default;
    virtual int GetCount() = 0;
    // 0 when effect index has no frame now. copiedDirectly is set when the effect drew itself into picture.
    virtual int GetFrame(int index, VideoFrameRef& frame, DWORD tick, BYTE* picture, int width, int height,
                         int& copiedDirectly) = 0;
};

// The text effect page's renderer: the line of user text on its band, drawn while the page exists.
class IFrameTextEffect {
public:
    virtual ~IFrameTextEffect() = default;
    virtual bool TextEffectExists() = 0;
    virtual void RenderTextOnFrame(VideoFrameRef& frame, DWORD elapsed, double* scrollPos, int flags) = 0;
    // Where the band drawn by the last RenderTextOnFrame lies, as its bottom and top edges' heights above the
    // frame's bottom edge in pixels; false (both 0) when it drew none.
    virtual bool TextBandSpan(int& bottom, int& top) = 0;
};

// The right panel's lyric painter. False when the frame's pixels were left as they were (nothing to show).
class IFrameLyricOverlay {
public:
    virtual ~IFrameLyricOverlay() = default;
    virtual bool DrawLyricOverlay(VideoFrameRef& frame, int width, int height) = 0;
    // The text band of this tick, its bottom and top edges' heights above the frame's bottom edge (both 0:
    // none): lyric rows it would cover stand on it instead, with the score views.
    virtual void KeepClearOfBand(int bottom, int top) = 0;
};

// The right panel's grade painter. False when the frame's pixels were left as they were (nothing to show).
class IFrameGradeOverlay {
public:
    virtual ~IFrameGradeOverlay() = default;
    virtual bool DrawGradeOverlay(VideoFrameRef& frame, int width, int height) = 0;
};

// The scene-effect worker.
class IFrameSceneEffect {
public:
    virtual ~IFrameSceneEffect() = default;
    virtual bool IsPlaying() = 0;
    virtual void GetFlashFrame(DWORD tick, BYTE* picture, int width, int height) = 0;
};
