#include "video/FramePasses.h"

#include <cstdint>
#include <cstring>

#include "imaging/BitmapOperate.h"
#include "interfaces/SourceCommands.h"
#include "platform/sys/Clock.h"
#include "video/MySourceVSCapDll.h"

namespace {

struct EffectRowRule {
    bool cameraOnly;
    // The per-frame call is skipped in host picture-in-picture mode (the module is still made ready).
    bool skippedInPip;
};

constexpr EffectRowRule kEffectRows[EFFECT_ROW_COUNT] = {
    {true, true},    // snow
    {true, true},    // fire
    {true, false},   // x-ray
    {true, false},   // multi-channel
    {false, false},  // mirror
    {true, false},   // background replacement
    {false, false},  // double image
    {true, false},   // face masks
};

bool EffectRowSwitchedOn(FrameEffectRow row, IFrameEffectModule* module,
                         const FrameEffectSettings& settings) {
    switch (row) {
        case EFFECT_ROW_SNOW:
            return settings.snowing;
        case EFFECT_ROW_FIRE:
            return settings.fire1 || settings.fire2;
        case EFFECT_ROW_XRAY:
            return settings.xray;
        case EFFECT_ROW_MULTI_CHANNEL:
            return settings.multiChannel;
        case EFFECT_ROW_MIRROR:
            return settings.mirror;
        case EFFECT_ROW_DIG_IMAGE:
            return settings.digImage;
        case EFFECT_ROW_DOUBLE_IMAGE:
            return settings.doubleImage;
        case EFFECT_ROW_FACE_MASKS:
            return module != nullptr && module->HasMasks();
        default:
            return false;
    }
}

int FrameWidth(VideoFrameRef& frame) {
    return frame->GetHeader()->bmiHeader.biWidth;
}
int FrameHeight(VideoFrameRef& frame) {
    return frame->GetHeader()->bmiHeader.biHeight;
}

}  // namespace

CFramePasses::CFramePasses() = default;
CFramePasses::~CFramePasses() = default;

void CFramePasses::SetEffectModule(FrameEffectRow row, IFrameEffectModule* module) {
    if (row >= 0 && row < EFFECT_ROW_COUNT) m_modules[static_cast<std::size_t>(row)] = module;
}

bool CFramePasses::ScreenCaptureExists() {
    return CMySourceVSCapDll::Exists() != 0;
}

bool CFramePasses::SourceIsCamera() const {
    return m_tickFlags.videoSource == SOURCE_CMD_CAMERA;
}

bool CFramePasses::CameraOrCameraInset() const {
    return SourceIsCamera() || (m_tickFlags.hostPipActive && m_secondSourceId == 0);
}

void CFramePasses::ImageEffects(VideoFrameRef& frame) {
    if (m_imageEffects == nullptr || frame.IsEmpty() || frame->GetData() == nullptr) return;
    IImageEffects& fx = *m_imageEffects;
    const FrameEffectSettings& settings = m_tickFlags.effects;
    BYTE* picture = frame->GetData();
    const int w = FrameWidth(frame), h = FrameHeight(frame);
    fx.SetFrameFormat(w, h, 8, 3);

    const bool slimFace = settings.slimFace;
    const bool magnifyEyes = settings.magnifyEyes;
    if (CameraOrCameraInset()) {
        ImageShapeBlock shape;
        shape.eyeScale = settings.magnifyEyesLevel * 0.01;
        shape.cheekbones = 35 - settings.cheekbones;
        shape.cheek = 35 - settings.cheek;
        shape.chin = 35 - settings.chin;
        if (slimFace && magnifyEyes) {
            m_touched = true;
            fx.ShapeFaceAndEyes(picture, picture, shape);
        } else {
            if (magnifyEyes) {
                m_touched = true;
                fx.MagnifyEyes(picture, picture, shape);
            }
            if (slimFace) {
                m_touched = true;
                fx.SlimFace(picture, picture, ImageSlimBlock{shape.cheekbones, shape.cheek, shape.chin});
            }
        }
        if (settings.smoothFace) {
            m_touched = true;
            fx.Smooth(picture, settings.smooth);
            fx.Whiten(picture, picture, settings.whitening);
            fx.Sharpen(picture, picture, settings.sharpen / 10);
        }
        if (settings.focusZoom > 0) {
            m_touched = true;
            fx.DigitalZoom(picture, picture, settings.focusZoom + 100, settings.focusHor - 100,
                           settings.focusVer - 100);
        }
    }
    if (slimFace) {
        m_touched = true;
        fx.SlimBody(picture, settings.body / 20.0);
    }
    if (settings.flipHorizontal) {
        m_touched = true;
        fx.Flip(picture, picture, 1);
    }
    if (settings.flipVertical) {
        m_touched = true;
        fx.Flip(picture, picture, 0);
    }

    const bool setColor = settings.setColor;
    const bool cameraInset = m_tickFlags.hostPipActive && m_secondSourceId == 0;
    if ((setColor && settings.setColorMode == COLOR_MODE_TEMPLATE && SourceIsCamera()) || cameraInset) {
        m_touched = true;
        fx.ApplyColorMode(picture, picture, 0);
    }
    if ((setColor && SourceIsCamera()) || cameraInset) {
        m_touched = true;
        fx.ApplyColorTemplate(picture, picture);
    }
}

void CFramePasses::ColorAdjust(const BITMAPINFO& header, BYTE* pixels) {
    const FrameEffectSettings& settings = m_tickFlags.effects;
    if (pixels == nullptr || !settings.setColor) return;
    const int mode = settings.setColorMode;
    if (mode == COLOR_MODE_TEMPLATE) return;
    const int w = header.bmiHeader.biWidth, h = header.bmiHeader.biHeight;
    if (w <= 0 || h <= 0) return;
    if (!m_colorDib.IsValid() || m_colorDib.Width() != w || m_colorDib.Height() != h) {
        m_colorDib.Unload();
        m_colorDib.CreateFromBitmapInfo(&header.bmiHeader, nullptr);
    }
    if (!m_colorDib.IsValid()) return;
    // The pipeline packs rows at w x 3 bytes; the section pads them, so copy row by row.
    const std::size_t rowBytes = std::size_t(w) * 3;
    m_colorDib.CopyBitsFrom(pixels, rowBytes);
    if (mode == 2) {
        if (m_hue > 1.0) m_hue = 0.0;
        m_hue += 0.02;
        m_colorDib.Colorize(m_hue);
    } else if (mode == 1) {
        const int red = settings.red, green = settings.green, blue = settings.blue;
        if (red > 0 || green > 0 || blue > 0) m_colorDib.ApplyRGB(red, green, blue);
        if (settings.bright != 100) m_colorDib.ApplyBrightness(settings.bright, 0);
        if (settings.contrast != 100) m_colorDib.ApplyContrast(settings.contrast);
        if (settings.saturation != 100) m_colorDib.ApplyHueSaturation(settings.saturation);
    }
    m_touched = true;
    m_colorDib.CopyBitsTo(pixels, rowBytes);
}

void CFramePasses::EffectModules(BYTE* pixels, int width, int height, VideoFrameRef& frame, DWORD tick) {
    if (pixels == nullptr) return;
    const bool camera = SourceIsCamera();
    for (int r = 0; r < EFFECT_ROW_COUNT; ++r) {
        const FrameEffectRow row = static_cast<FrameEffectRow>(r);
        const EffectRowRule& rule = kEffectRows[r];
        // A camera-only module is neither run nor released while another source is shown.
        if (rule.cameraOnly && !camera) continue;
        IFrameEffectModule* module = m_modules[std::size_t(r)];
        if (EffectRowSwitchedOn(row, module, m_tickFlags.effects)) {
            if (module == nullptr || !module->Ready(width, height)) continue;
            if (rule.skippedInPip && m_tickFlags.hostPipActive) continue;
            m_touched = true;
            module->GetFrame(pixels, width, height, frame, tick);
        } else if (module != nullptr && module->Exists() && !module->PageExists()) {
            module->Release();
        }
    }
}

void CFramePasses::GeneralEffects(VideoFrameRef& frame) {
    if (m_generalPool == nullptr || frame.IsEmpty()) return;
    const int count = m_generalPool->GetCount();
    if (count < 1) return;
    // An effect may draw itself into the picture even when it reports no frame.
    m_touched = true;
    const DWORD t = GetTickCount();
    BYTE* picture = frame->GetData();
    const int w = FrameWidth(frame), h = FrameHeight(frame);
    const int bits = frame->GetHeader()->bmiHeader.biBitCount;
    VideoFrameRef effect;
    for (int i = 0; i < count; ++i) {
        int copiedDirectly = 0;
        if (m_generalPool->GetFrame(i, effect, t, picture, w, h, copiedDirectly) == 0) continue;
        if (copiedDirectly) continue;
        if (effect.IsEmpty()) return;
        const BITMAPINFOHEADER& eh = effect->GetHeader()->bmiHeader;
        // An effect frame without size or data ends the pass for this tick; so does one whose data is
        // shorter than its header describes, which the blend would read past its end.
        if (eh.biWidth < 1 || eh.biHeight < 1 || w < 1 || h < 1 || effect->GetData() == nullptr ||
            picture == nullptr) {
            return;
        }
        const std::uint64_t needed =
            std::uint64_t(CBitmapOperate::RowStride(eh.biWidth, eh.biBitCount)) * std::uint64_t(eh.biHeight);
        if (std::uint64_t(effect->GetDataSize()) < needed) return;
        const RECT src{0, 0, eh.biWidth, eh.biHeight};
        const RECT dst{0, 0, w, h};
        CBitmapOperate blend;
        if (!blend.Attach(src, dst, eh.biBitCount, bits, effect->GetData(), picture)) return;
        if (effect->GetUseColorKey()) {
            blend.Combine(src, dst, eh.biBitCount, bits, effect->GetData(), picture, BLEND_COLORKEY, TRUE,
                          effect->GetColorKey());
        } else {
            blend.Combine(src, dst, eh.biBitCount, bits, effect->GetData(), picture, BLEND_ADD, FALSE, 0);
        }
    }
}

void CFramePasses::TextAndOverlays(VideoFrameRef& frame) {
    if (frame.IsEmpty()) return;
    int bandBottom = 0, bandTop = 0;
    if (m_textEffect != nullptr && m_textEffect->TextEffectExists()) {
        const DWORD now = GetTickCount();
        // Unsigned subtraction keeps the step right across the counter's wrap. The first pass has no
        // previous tick: it scrolls by nothing instead of by the whole time since start-up.
        const DWORD elapsed = m_textTicked ? now - m_lastTextTick : 0;
        m_lastTextTick = now;
        m_textTicked = true;
        m_touched = true;
        m_textEffect->RenderTextOnFrame(frame, elapsed, &m_textScrollPos, 0);
        if (!m_textEffect->TextBandSpan(bandBottom, bandTop)) bandBottom = bandTop = 0;
    }
    const int w = FrameWidth(frame), h = FrameHeight(frame);
    // The lyric rows stand on the text band rather than under it.
    if (m_lyricOverlay != nullptr) m_lyricOverlay->KeepClearOfBand(bandBottom, bandTop);
    if (m_lyricOverlay != nullptr && m_lyricOverlay->DrawLyricOverlay(frame, w, h)) m_touched = true;
    if (m_gradeOverlay != nullptr && m_gradeOverlay->DrawGradeOverlay(frame, w, h)) m_touched = true;
}

void CFramePasses::SceneEffect(VideoFrameRef& frame) {
    if (m_sceneEffect == nullptr || frame.IsEmpty() || !m_sceneEffect->IsPlaying()) return;
    m_touched = true;
    m_sceneEffect->GetFlashFrame(GetTickCount(), frame->GetData(), FrameWidth(frame), FrameHeight(frame));
}

bool CFramePasses::FlipHorizontal(BYTE* pixels, int width, int height) {
    if (m_imageEffects == nullptr || pixels == nullptr) return false;
    m_imageEffects->SetFrameFormat(width, height, 8, 3);
    m_imageEffects->Flip(pixels, pixels, 1);
    return true;
}

bool CFramePasses::HostFrameLoaded() {
    return m_hostFrame != nullptr && m_hostFrame->IsLoaded();
}

bool CFramePasses::HostFrameCompose(BYTE* source, BYTE* second, int width, int height, bool swapped) {
    if (m_hostFrame == nullptr || source == nullptr || second == nullptr || width <= 0 || height <= 0)
        return false;
    if (!m_hostFrame->Ready(width, height)) return false;
    m_touched = true;
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 3;
    if (swapped) {
        m_hostFrame->SetBkFrame(second, int(bytes), width, height);
        m_hostFrame->GetFrame(source);
    } else {
        m_hostFrame->SetBkFrame(source, int(bytes), width, height);
        m_hostFrame->GetFrame(second);
        std::memcpy(source, second, bytes);
    }
    return true;
}
