#include "video/EffectSettingsPublisher.h"

#include <mutex>

#include "core/UserSettings.h"
#include "video/FrameNeighbours.h"

FrameEffectSettings ReadStoredEffectSettings() {
    const UserSettings& s = *UserSettings::Instance();
    FrameEffectSettings e;
    e.snowing = s.GetEnableSnowing() != 0;
    e.fire1 = s.GetEnableFIRE1() != 0;
    e.fire2 = s.GetEnableFIRE2() != 0;
    e.xray = s.GetEnableXRAY() != 0;
    e.multiChannel = s.GetEnableMutliChannel() != 0;
    e.mirror = s.GetEnableMirror() != 0;
    e.digImage = s.GetEnableDigImage() != 0;
    e.doubleImage = s.GetEnableDoubleImage() != 0;

    e.slimFace = s.GetEnableSlimFace() != 0;
    e.magnifyEyes = s.GetEnableMagnifyEyes() != 0;
    e.smoothFace = s.GetEnableSmoothFace() != 0;
    e.magnifyEyesLevel = s.GetFilterMagnifyEyes();
    e.cheekbones = s.GetFilterCheekbones();
    e.cheek = s.GetFilterCheek();
    e.chin = s.GetFilterChin();
    e.smooth = s.GetFilterSmooth();
    e.whitening = s.GetFilterWhitening();
    e.sharpen = s.GetFilterSharpen();
    e.body = s.GetFilterBody();

    e.focusZoom = s.GetFocusZoom();
    e.focusHor = s.GetFocusHor();
    e.focusVer = s.GetFocusVer();

    e.flipHorizontal = s.GetFlipHorizontal() != 0;
    e.flipVertical = s.GetFlipVertical() != 0;

    e.setColor = s.GetEnableSetColor() != 0;
    e.setColorMode = s.GetSetColorMode();
    e.red = s.GetSetColorRed();
    e.green = s.GetSetColorGreen();
    e.blue = s.GetSetColorBlue();
    e.bright = s.GetSetColorBright();
    e.contrast = s.GetSetColorContrast();
    e.saturation = s.GetSetColorSturation();

    e.showScreenCaptureOutput = s.GetEnableShowVscapOutput() != 0;
    return e;
}

void PublishStoredEffectSettings() {
    static std::mutex publishing;
    std::lock_guard lock(publishing);
    FrameNeighbours::PublishEffectSettings(ReadStoredEffectSettings());
}
