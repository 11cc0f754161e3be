// The effect settings a frame tick follows, as one value: the effect modules' switches, the face shaping and
// smoothing, the digital zoom, the flips, the colour adjustment and whether a running screen capture replaces
// the output picture (the fields, their store keys and defaults are listed in
// interfaces/FrameEffectSettings.def). Their owners keep them in the settings store; the frame loop gets a
// copy published whenever one of them is written (video/EffectSettingsPublisher.h) and reads it once at each
// tick's start, so a tick never asks the store. A plain value: any thread may copy it.
#pragma once

struct FrameEffectSettings {
#define FRAME_EFFECT_FLAG(field, key, def) bool field = def;
#define FRAME_EFFECT_INT(field, key, def) int field = def;
#include "interfaces/FrameEffectSettings.def"

    bool operator==(const FrameEffectSettings&) const = default;
};
