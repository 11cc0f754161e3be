/*
 * Converts the sound effect settings between the forms they take: slider position, stored number,
 * the value sent to the effect, setting key and equalizer text. The slider functions take their
 * numbers from one scale table, and the stored number is the middle form between position and sent
 * value. Out-of-range sliders and positions are clamped, whereas bad band numbers and unknown
 * presets give empty text. Nothing here keeps state; the tables are constant.
 */
#include "audio/SoundEffectSettings.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "core/TextFunctions.h"
#include "platform/base/Collections.h"

namespace soundfx {

namespace {

// Relies on CompressorRatio being the last enumerator. One added after it would not be counted,
// and Index would quietly map it to CompressorRatio.
constexpr int kSliderCount = static_cast<int>(EffectSlider::CompressorRatio) + 1;

// In the order of EffectSlider.
constexpr SliderScale kScales[kSliderCount] = {
    {"LINE_dryVolume", 200, 1, 0, 0, 1},          {"LINE_reverbVolume", 200, 1, 0, 0, 1},
    {"LINE_Reverb_dryDB", 50, 1, 0, -50, 1},      {"LINE_Reverb_wetDB", 50, 1, 0, -50, 1},
    {"LINE_Delay_totalTime", 290, 1, 10, 0, 100}, {"LINE_Delay_interTime", 40, 1, 10, 0, 100},
    {"LINE_BBE_lowIndex", 10, 2, 0, 0, 1},        {"LINE_BBE_highIndex", 10, 2, 0, 0, 1},
    {"LINE_Compressor_output", 20, 1, 0, -20, 1}, {"LINE_Compressor_ratio", 9, 1, 1, 1, 1},
};

// In the order of ReverbEnv, whose values index this table and the rows of kReverbKeys;
// EnvFromText also turns the index back into the enumerator.
constexpr const char* kEnvTexts[] = {"KTV", "HIFI", "CD"};

// Keys of the environment's own sliders, [environment][slider]; null where the slider keeps one key.
constexpr const char* kReverbKeys[3][5] = {
    {"MicReverbKTVInputValue", "MicReverbKTVIRValue", "MicReverb_KTVDryDb", "MicReverb_KTVWetDb",
     "MicDelay_KTVtotalTime"},
    {"MicReverbHIFIInputValue", "MicReverbHIFIIRValue", "MicReverb_HIFIDryDb", "MicReverb_HIFIWetDb",
     "MicDelay_HIFItotalTime"},
    {"MicReverbCDInputValue", "MicReverbCDIRValue", "MicReverb_CDDryDb", "MicReverb_CDWetDb",
     "MicDelay_CDtotalTime"},
};

constexpr const wchar_t* kBandLabels[eqpresets::kBandCount] = {L"60", L"170", L"370", L"600", L"1K",
                                                               L"3K", L"6K",  L"12K", L"14K", L"16K"};

// Clamps a number cast to EffectSlider from outside the range, so that table lookups stay within
// bounds.
int Index(EffectSlider slider) {
    return std::clamp(static_cast<int>(slider), 0, kSliderCount - 1);
}

// The sliders up to DelayTotal have one key per environment; they must match the columns of
// kReverbKeys, which ReverbKey indexes without a further check.
bool EnvDependent(EffectSlider slider) {
    return Index(slider) <= static_cast<int>(EffectSlider::DelayTotal);
}

}  // namespace

// Does not check env, which must be one of the three environments.
const char* EnvText(ReverbEnv env) {
    return kEnvTexts[static_cast<int>(env)];
}

// Needs the whole text to match; on false, env keeps its former value.
bool EnvFromText(const CString& text, bool ignoreCase, ReverbEnv& env) {
    for (int i = 0; i < 3; ++i) {
        const CString name(kEnvTexts[i]);
        const int order = ignoreCase ? text.CompareNoCase(name) : text.Compare(name);
        if (order == 0) {
            env = static_cast<ReverbEnv>(i);
            return true;
        }
    }
    return false;
}

const SliderScale& Scale(EffectSlider slider) {
    return kScales[Index(slider)];
}

// Whole-number division merges positions within one step: on the exciter sliders, with two
// positions per step, 6 and 7 both store 3. The delay total starts at 10, so position 40 stores
// 50.
int StoredFromPosition(EffectSlider slider, int position) {
    const SliderScale& scale = Scale(slider);
    return scale.storedAtZero + std::clamp(position, 0, scale.positionMax) / scale.positionsPerStep;
}

// The inverse, giving the first position of a step: a stored 3 on an exciter slider returns to 6,
// so a position of 7 does not survive saving. Stored values beyond the scale land on the nearest
// end.
int PositionFromStored(EffectSlider slider, int stored) {
    const SliderScale& scale = Scale(slider);
    return std::clamp((stored - scale.storedAtZero) * scale.positionsPerStep, 0, scale.positionMax);
}

float SentFromStored(EffectSlider slider, int stored) {
    const SliderScale& scale = Scale(slider);
    // The trip through the position limits a stored value that is out of range, such as one from
    // an edited setting: a dry level of 60 becomes 50, which is sent as 50 - 50 = 0. Values in
    // range come back unchanged.
    const int clamped = StoredFromPosition(slider, PositionFromStored(slider, stored));
    return static_cast<float>(clamped + scale.sentOffset) / static_cast<float>(scale.sentDivisor);
}

float SentFromPosition(EffectSlider slider, int position) {
    return SentFromStored(slider, StoredFromPosition(slider, position));
}

// Null for a slider whose key does not depend on the environment; SettingKey answers for those and
// returns null for the ones handled here.
const char* ReverbKey(ReverbEnv env, EffectSlider slider) {
    if (!EnvDependent(slider)) return nullptr;
    return kReverbKeys[static_cast<int>(env)][Index(slider)];
}

const char* SettingKey(EffectSlider slider) {
    switch (slider) {
        case EffectSlider::DelayInterval:
            return "MicDelay_interTime";
        case EffectSlider::ExciterLow:
            return "MicBBELow";
        case EffectSlider::ExciterHigh:
            return "MicBBEHight";
        case EffectSlider::CompressorOutput:
            return "MicCompressorOutput";
        case EffectSlider::CompressorRatio:
            return "MicCompressorRatio";
        default:
            return nullptr;
    }
}

// In stored units, not positions: a delay total of 50 is position 40 and is sent as 0.5, while the
// CD environment's 10 is position 0 and is sent as 0.1.
int DefaultStored(EffectSlider slider, ReverbEnv env) {
    switch (slider) {
        case EffectSlider::DryVolume:
            return 100;
        case EffectSlider::ReverbVolume:
            return 80;
        case EffectSlider::DryDb:
            return 50;
        case EffectSlider::WetDb:
            return 20;
        case EffectSlider::DelayTotal:
            return env == ReverbEnv::Cd ? 10 : 50;
        case EffectSlider::DelayInterval:
            return 17;
        case EffectSlider::ExciterLow:
            return 1;
        case EffectSlider::ExciterHigh:
            return 3;
        case EffectSlider::CompressorOutput:
            return 18;
        case EffectSlider::CompressorRatio:
            return 3;
    }
    return 0;
}

// Position 100 is the flat middle and each position is a tenth: 107 gives 0.7 and 0 gives -10.
float BandGainFromPosition(int position) {
    return static_cast<float>(std::clamp(position, 0, kBandPositionMax) - 100) / 10.0f;
}

int BandPositionFromGain(float gain) {
    // NaN and infinity have no valid int conversion, so they fall back to the flat middle.
    if (!std::isfinite(gain)) return 100;
    // The page cuts toward zero; the small margin keeps a gain read from "0.7" (0.69999...) at 107.
    const double position = std::trunc(static_cast<double>(gain) * 10.0 + 100.0 + 1e-4);
    // Clamped while still a double, because converting a huge gain to int first would be
    // undefined.
    return static_cast<int>(std::clamp(position, 0.0, static_cast<double>(kBandPositionMax)));
}

CString BandText(float gain) {
    CString text;
    text.Format(L"%.1f", static_cast<double>(gain));
    return text;
}

// An empty text for a band outside the table, as in BandParameter.
CString BandLabel(int band) {
    if (band < 0 || band >= eqpresets::kBandCount) return CString();
    return CString(kBandLabels[band]);
}

CString BandParameter(int band) {
    if (band < 0 || band >= eqpresets::kBandCount) return CString();
    CString name;
    name.Format(L"LINE_EQ_bandGain%d", band);
    return name;
}

CString EqPresetText(int preset, const CString& customText) {
    // Preset 0 is the user's own curve, handed back as given without being parsed.
    if (preset == 0) return customText;
    const float* gains = eqpresets::PresetGains(preset);
    if (!gains) return CString();
    CString text;
    for (int band = 0; band < eqpresets::kBandCount; ++band) {
        // The comma goes before each gain but the first, so the text splits into exactly
        // kBandCount pieces and ParseEqGains can read it back. %g drops trailing zeros, so 4.0 is
        // written as 4.
        text.AppendFormat(band == 0 ? L"%g" : L",%g", static_cast<double>(gains[band]));
    }
    return text;
}

bool ParseEqGains(const CString& text, float gains[eqpresets::kBandCount]) {
    CStringArray pieces;
    // A wrong number of pieces is refused before gains is written, so the caller's values stay as
    // they were.
    if (SplitString(text, L',', pieces) != eqpresets::kBandCount) return false;
    for (int band = 0; band < eqpresets::kBandCount; ++band) {
        // Read as the render panel reads them: leading number, anything unreadable 0.
        gains[band] = static_cast<float>(std::wcstod(pieces[band].GetString(), nullptr));
    }
    return true;
}

}  // namespace soundfx
