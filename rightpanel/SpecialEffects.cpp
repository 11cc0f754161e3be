/*
 * Switches the special effects on and off by writing their flags to the user settings and telling
 * the panel host what to show. A table indexed by kind supplies the name, the camera need, the
 * refusal text and the usage mark. Switching on takes the advertisement effect away, checks the
 * kind and the source, then sets the flag, marks the use and, for kinds 1 to 8, switches the other
 * seven off through the same DisableSpecialEffect that callers use. Apart from the host reference
 * the class keeps no state, so whether an effect is on is known only from the settings.
 */
#include "rightpanel/SpecialEffects.h"

#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "effects/BackgroundVideoModules.h"
#include "interfaces/SourceCommands.h"
#include "rightpanel/RightPanelHost.h"

namespace {

constexpr UINT IDS_NOTICE_CAPTION = 637;
constexpr UINT MB_ICONINFORMATION_TYPE = 0x40;

// One row of the kind table. The row's position is its key, so rows must stay in the order of the
// SPECIAL_ constants. featureMark is what MarkFeatureUsed receives and need not be unique: snow,
// mirror, both lights and both flips share 6.
struct SpecialKind {
    UINT nameId;
    bool cameraOnly;
    UINT refusalId;  // 0: refused without a word
    int featureMark;
};

// Indexed by kind - 1.
constexpr SpecialKind kKinds[SPECIAL_KIND_COUNT] = {
    {859, true, 0, 6},   {860, false, 0, 6},  {826, true, 990, 4}, {827, false, 0, 2},  {979, true, 989, 3},
    {977, true, 943, 6}, {978, true, 943, 6}, {980, true, 988, 5}, {982, false, 0, 10}, {825, false, 0, 7},
    {1018, false, 0, 6}, {1019, false, 0, 6}, {1017, false, 0, 8}, {1028, false, 0, 8}, {1029, false, 0, 8},
};

// Guards each lookup in kKinds, which is indexed by kind - 1: kind 0 would read before the table
// and kind 16 past its end.
bool IsKind(int kind) {
    return kind >= 1 && kind <= SPECIAL_KIND_COUNT;
}

}  // namespace

CString SpecialEffectName(int kind) {
    return IsKind(kind) ? LoadResString(kKinds[kind - 1].nameId) : CString();
}

int SpecialKindOfName(const CString& name) {
    // An empty name is turned away first, so that it cannot match a kind whose own name loads as
    // empty.
    if (name.IsEmpty()) return 0;
    for (int kind = 1; kind <= SPECIAL_KIND_COUNT; ++kind) {
        if (name == SpecialEffectName(kind)) return kind;
    }
    return 0;
}

bool IsCameraOnlySpecial(int kind) {
    return IsKind(kind) && kKinds[kind - 1].cameraOnly;
}

// Each kind goes through the full DisableSpecialEffect, so its page controls and background video
// are put back too, not just its flag. The callers leave their own kind out of the order; listing
// it would undo the switch-on.
void CSpecialEffects::DisableExclusive(const int* order, int count) {
    for (int i = 0; i < count; ++i) DisableSpecialEffect(order[i]);
}

void CSpecialEffects::EnableSpecialEffect(int kind) {
    // Done before any check, so the advertisement effect goes even when the kind is unknown or is
    // refused below.
    m_host.SetAdEffectDisabled(1);
    m_host.RemoveAdEffect();
    if (!IsKind(kind)) return;

    // A camera-only kind is refused unless the camera is the current source. Kind 3 with the media
    // source shows string 990 and ends switched off; kind 1 has refusal 0 and ends the same way
    // without a message.
    if (IsCameraOnlySpecial(kind) && m_host.GetVideoSource() != SOURCE_CMD_CAMERA) {
        const UINT refusal = kKinds[kind - 1].refusalId;
        if (refusal != 0) {
            (void)m_host.ShowMessageBox(LoadResString(refusal), LoadResString(IDS_NOTICE_CAPTION),
                                        MB_ICONINFORMATION_TYPE);
        }
        // Puts the flag and the page controls back to off, so a refused effect does not stay on
        // from an earlier time.
        DisableSpecialEffect(kind);
        return;
    }

    UserSettings* settings = UserSettings::Instance();
    const int mark = kKinds[kind - 1].featureMark;
    switch (kind) {
        case SPECIAL_SNOW: {
            settings->SetEnableSnowing(1);
            m_host.MarkFeatureUsed(mark);
            // The exclusive kinds without this one. The count passed with the array must match its
            // length, here 7.
            constexpr int order[] = {2, 3, 4, 5, 6, 7, 8};
            DisableExclusive(order, 7);
            m_host.EnableSpecialPageControls(SPECIAL_SNOW, true);
            break;
        }
        case SPECIAL_MIRROR: {
            settings->SetEnableMirror(1);
            m_host.MarkFeatureUsed(mark);
            constexpr int order[] = {1, 3, 4, 5, 6, 7, 8};
            DisableExclusive(order, 7);
            break;
        }
        case SPECIAL_DIG_IMAGE: {
            settings->SetEnableDigImage(1);
            m_host.MarkFeatureUsed(mark);
            constexpr int order[] = {1, 2, 4, 5, 6, 7, 8};
            DisableExclusive(order, 7);
            m_host.EnableSpecialPageControls(SPECIAL_DIG_IMAGE, true);
            break;
        }
        case SPECIAL_DOUBLE_IMAGE: {
            // The others go first here, and the flag comes on after the page's controls.
            constexpr int order[] = {1, 2, 3, 5, 6, 7, 8};
            DisableExclusive(order, 7);
            m_host.EnableSpecialPageControls(SPECIAL_DOUBLE_IMAGE, true);
            settings->SetEnableDoubleImage(1);
            m_host.MarkFeatureUsed(mark);
            break;
        }
        case SPECIAL_XRAY: {
            settings->SetEnableXRAY(1);
            m_host.MarkFeatureUsed(mark);
            constexpr int order[] = {1, 2, 3, 4, 6, 7, 8};
            DisableExclusive(order, 7);
            m_host.EnableSpecialPageControls(SPECIAL_XRAY, true);
            break;
        }
        case SPECIAL_YELLOW_LIGHT: {
            settings->SetEnableFIRE1(1);
            m_host.MarkFeatureUsed(mark);
            // The same set as elsewhere, kinds 1 to 8 without 6, but with 8 switched off before 7.
            constexpr int order[] = {1, 2, 3, 4, 5, 8, 7};
            DisableExclusive(order, 7);
            break;
        }
        case SPECIAL_BLUE_LIGHT: {
            settings->SetEnableFIRE2(1);
            m_host.MarkFeatureUsed(mark);
            constexpr int order[] = {1, 2, 3, 4, 5, 6, 8};
            DisableExclusive(order, 7);
            break;
        }
        case SPECIAL_MULTI_CHANNEL: {
            settings->SetEnableMutliChannel(1);
            m_host.MarkFeatureUsed(mark);
            constexpr int order[] = {1, 2, 3, 4, 5, 6, 7};
            DisableExclusive(order, 7);
            m_host.EnableSpecialPageControls(SPECIAL_MULTI_CHANNEL, true);
            break;
        }
        // From here on the kinds exclude nothing: text, colour template and both flips can be on
        // together and beside one of kinds 1 to 8.
        case SPECIAL_TEXT:
            settings->SetTextEffectOn(1);
            m_host.MarkFeatureUsed(mark);
            m_host.SetTextHiddenBox(false);
            break;
        case SPECIAL_COLOR_TEMPLATE:
            settings->SetEnableSetColor(1);
            m_host.MarkFeatureUsed(mark);
            break;
        case SPECIAL_HORIZONTAL_FLIP:
            settings->SetHorizontalFlip(true);
            m_host.MarkFeatureUsed(mark);
            break;
        case SPECIAL_VERTICAL_FLIP:
            settings->SetVerticalFlip(true);
            m_host.MarkFeatureUsed(mark);
            break;
        default:
            // The beauty page sets its own flags; only the usage mark is left here.
            m_host.MarkFeatureUsed(mark);
            break;
    }
}

void CSpecialEffects::DisableSpecialEffect(int kind) {
    if (!IsKind(kind)) return;
    UserSettings* settings = UserSettings::Instance();
    switch (kind) {
        case SPECIAL_SNOW:
            settings->SetEnableSnowing(0);
            m_host.EnableSpecialPageControls(SPECIAL_SNOW, false);
            break;
        case SPECIAL_MIRROR:
            settings->SetEnableMirror(0);
            break;
        case SPECIAL_YELLOW_LIGHT:
            settings->SetEnableFIRE1(0);
            break;
        case SPECIAL_BLUE_LIGHT:
            settings->SetEnableFIRE2(0);
            break;
        case SPECIAL_DIG_IMAGE:
            // Switching on another exclusive kind comes through here even when this effect is off.
            // The flag test keeps that from stopping the video file; it is stopped only if the
            // effect was on and its module has a background frame set.
            if (settings->GetEnableDigImage() != 0) {
                settings->SetEnableDigImage(0);
                if (CMyDigImageDll::Exists() && CMyDigImageDll::Instance()->GetIsSetBKFrame() != 0) {
                    m_host.StopVideoFile();
                    CMyDigImageDll::Instance()->SetBkVideoSize(0, 0);
                }
            }
            // Outside the flag test on purpose of the refusal path: the controls go off even when
            // the flag was already 0.
            m_host.EnableSpecialPageControls(SPECIAL_DIG_IMAGE, false);
            break;
        case SPECIAL_DOUBLE_IMAGE:
            if (settings->GetEnableDoubleImage() != 0) {
                settings->SetEnableDoubleImage(0);
                if (CMyDoubleImageDll::Exists() && CMyDoubleImageDll::Instance()->GetIsSetBKFrame() != 0) {
                    CMyDoubleImageDll::Instance()->SetBkVideoSize(0, 0);
                    m_host.StopVideoFile();
                }
            }
            m_host.EnableSpecialPageControls(SPECIAL_DOUBLE_IMAGE, false);
            break;
        case SPECIAL_XRAY:
            if (settings->GetEnableXRAY() != 0) {
                settings->SetEnableXRAY(0);
                if (CMyXRAYDll::Exists() && CMyXRAYDll::Instance()->GetIsSetBKFrame() != 0) {
                    CMyXRAYDll::Instance()->SetBkVideoSize(0, 0);
                    m_host.StopVideoFile();
                }
            }
            m_host.EnableSpecialPageControls(SPECIAL_XRAY, false);
            break;
        case SPECIAL_MULTI_CHANNEL:
            settings->SetEnableMutliChannel(0);
            m_host.EnableSpecialPageControls(SPECIAL_MULTI_CHANNEL, false);
            break;
        case SPECIAL_TEXT:
            m_host.SetTextHiddenBox(true);
            settings->SetTextEffectOn(0);
            break;
        case SPECIAL_COLOR_TEMPLATE: {
            {
                // The inner braces end the batch after the two flags, before the hue is written
                // and the preset applied.
                const UserSettings::ChangeBatch batch;
                settings->SetEnableSetColor(0);
                settings->SetCustomColorOn(0);
            }
            settings->SetSetColorHue(180);
            m_host.ApplyColorPreset(1);
            break;
        }
        case SPECIAL_HORIZONTAL_FLIP:
            settings->SetHorizontalFlip(false);
            break;
        case SPECIAL_VERTICAL_FLIP:
            settings->SetVerticalFlip(false);
            break;
        case SPECIAL_SMOOTH_FACE:
            settings->SetEnableSmoothFace(0);
            m_host.ResetBeautyControls(kind);
            break;
        case SPECIAL_SLIM_FACE:
            settings->SetEnableSlimFace(0);
            m_host.ResetBeautyControls(kind);
            break;
        // Only SPECIAL_MAGNIFY_EYES arrives here, as IsKind has turned away numbers outside 1 to
        // 15. A new kind needs its own case, or it would clear this flag.
        default:
            settings->SetEnableMagnifyEyes(0);
            m_host.ResetBeautyControls(kind);
            break;
    }
}
