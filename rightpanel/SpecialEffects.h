// The special effects: switches of the frame processing (snow, double mirror, background replacement,
// picture-in-picture, X-ray overlay, the two lights, multi-channel, text, colour template, the flips and the
// three beauty effects), kinds 1 to 15. Switching one on decides what it excludes (kinds 1 to 8 exclude each
// other), whether it needs the camera, and which page controls follow; the flags live in the settings store.
// UI thread.
#pragma once

#include "platform/base/CString.h"

class IRightPanelHost;

constexpr int SPECIAL_SNOW = 1;
constexpr int SPECIAL_MIRROR = 2;
constexpr int SPECIAL_DIG_IMAGE = 3;
constexpr int SPECIAL_DOUBLE_IMAGE = 4;
constexpr int SPECIAL_XRAY = 5;
constexpr int SPECIAL_YELLOW_LIGHT = 6;
constexpr int SPECIAL_BLUE_LIGHT = 7;
constexpr int SPECIAL_MULTI_CHANNEL = 8;
constexpr int SPECIAL_TEXT = 9;
constexpr int SPECIAL_COLOR_TEMPLATE = 10;
constexpr int SPECIAL_HORIZONTAL_FLIP = 11;
constexpr int SPECIAL_VERTICAL_FLIP = 12;
constexpr int SPECIAL_SMOOTH_FACE = 13;
constexpr int SPECIAL_SLIM_FACE = 14;
constexpr int SPECIAL_MAGNIFY_EYES = 15;
constexpr int SPECIAL_KIND_COUNT = 15;

// The name of special kind 1-15 from the string table (the File of its selected-effect row); empty otherwise.
CString SpecialEffectName(int kind);
// The special kind whose name is exactly name (case-sensitive); 0 when none.
int SpecialKindOfName(const CString& name);
// Whether kind needs the camera as the active source.
bool IsCameraOnlySpecial(int kind);

class CSpecialEffects {
public:
    explicit CSpecialEffects(IRightPanelHost& host) : m_host(host) {}
    CSpecialEffects(const CSpecialEffects&) = delete;
    CSpecialEffects& operator=(const CSpecialEffects&) = delete;

    // Kinds 1-15; any other kind only takes the main window's advertisement effect away.
    void EnableSpecialEffect(int kind);
    // Kinds 1-15; any other kind does nothing.
    void DisableSpecialEffect(int kind);

private:
    // Switches off every kind 1-8 but keep, in the order given.
    void DisableExclusive(const int* order, int count);

    IRightPanelHost& m_host;
};
