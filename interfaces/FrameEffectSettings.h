// The effect settings a frame tick follows, as one value: the effect modules' switches, the face shaping and
// smoothing, the digital zoom, the flips, the colour adjustment and whether a running screen capture replaces
// the output picture. Their owners keep them in the settings store; the frame loop gets a copy published
// whenever one of them is written (video/EffectSettingsPublisher.h) and reads it once at each tick's start,
// so a tick never asks the store. A plain value: any thread may copy it.
#pragma once

struct FrameEffectSettings {
    // The effect modules' switches (the face masks switch themselves by having masks).
    bool snowing = false;
    bool fire1 = false;
    bool fire2 = false;
    bool xray = false;
    bool multiChannel = false;
    bool mirror = false;
    bool digImage = false;
    bool doubleImage = false;

    // Face shaping, smoothing and the body's slimming (slider values as the store keeps them).
    bool slimFace = false;
    bool magnifyEyes = false;
    bool smoothFace = false;
    int magnifyEyesLevel = 0;
    int cheekbones = 0;
    int cheek = 0;
    int chin = 0;
    int smooth = 0;
    int whitening = 0;
    int sharpen = 0;
    int body = 0;

    // The digital zoom (percent above 100) and its centre (100 is the middle).
    int focusZoom = 0;
    int focusHor = 100;
    int focusVer = 100;

    bool flipHorizontal = false;
    bool flipVertical = false;

    // The colour adjustment: on, its mode (0 none, 1 balance, 2 animated hue, 15 the image-effects module's
    // templates) and the balance's values (100 is neutral for the last three).
    bool setColor = false;
    int setColorMode = 0;
    int red = 0;
    int green = 0;
    int blue = 0;
    int bright = 100;
    int contrast = 100;
    int saturation = 100;

    // A running screen capture's own picture goes out instead of the source's.
    bool showScreenCaptureOutput = true;

    bool operator==(const FrameEffectSettings&) const = default;
};
