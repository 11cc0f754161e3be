// The voice effects' settings as the audio page, the render panel and the sound module see them: each
// setting's stored form (the settings key and its value), its slider position and the "LINE_" value sent to
// the module, the reverb environments that pick a key, the equaliser's band labels and texts, and its
// presets. One place for these conversions, so that the page and the render panel's push always send the same
// values. Pure functions; any thread.
#pragma once

#include "interfaces/EqualizerPresets.h"
#include "platform/base/CString.h"

namespace soundfx {

// The reverb environments; each keeps its own reverb levels and echo length.
enum class ReverbEnv { Ktv, Hifi, Cd };

// "KTV", "HIFI" or "CD": the text stored and sent.
const char* EnvText(ReverbEnv env);
// The environment a stored text names. The render panel compares exactly, the page without regard to case;
// false for any other text.
bool EnvFromText(const CString& text, bool ignoreCase, ReverbEnv& env);

// The sliders whose position the module receives through a conversion.
enum class EffectSlider {
    DryVolume,         // quality reverb, percent
    ReverbVolume,      // quality reverb, percent
    DryDb,             // speed reverb
    WetDb,             // speed reverb
    DelayTotal,        // echo length, stored in hundredths of a second
    DelayInterval,     // echo spacing, stored in hundredths of a second
    ExciterLow,        // stored as the index the module receives
    ExciterHigh,       // stored as the index the module receives
    CompressorOutput,  // threshold
    CompressorRatio,   // stored one below the ratio sent
};

// How one slider maps: position 0..positionMax; stored = storedAtZero + position / positionsPerStep;
// sent = (stored + sentOffset) / sentDivisor.
struct SliderScale {
    const char* parameter;
    int positionMax;
    int positionsPerStep;
    int storedAtZero;
    int sentOffset;
    int sentDivisor;
};
const SliderScale& Scale(EffectSlider slider);

// Positions and stored values outside their range are taken at the nearest end.
int StoredFromPosition(EffectSlider slider, int position);
int PositionFromStored(EffectSlider slider, int stored);
float SentFromStored(EffectSlider slider, int stored);
float SentFromPosition(EffectSlider slider, int position);

// The settings key of a reverb slider for an environment ("MicReverbKTVInputValue", "MicDelay_CDtotalTime"),
// or null for a slider that does not depend on the environment.
const char* ReverbKey(ReverbEnv env, EffectSlider slider);
// The key of a slider that does not depend on the environment, or null.
const char* SettingKey(EffectSlider slider);
// The default stored value of a slider's key (for the echo length, the environment's own).
int DefaultStored(EffectSlider slider, ReverbEnv env);

// The equaliser's bands: slider 0..200, gain (position - 100) / 10 dB; a gain's position is gain x 10 + 100
// cut toward zero.
constexpr int kBandPositionMax = 200;
float BandGainFromPosition(int position);
int BandPositionFromGain(float gain);
// The band's gain as stored in the band texts and MicEQSetting ("%.1f").
CString BandText(float gain);
// "60", "170", ... "16K"; empty for a band outside 0..9.
CString BandLabel(int band);
// "LINE_EQ_bandGain0" .. "LINE_EQ_bandGain9"; empty outside 0..9.
CString BandParameter(int band);

// The text of a preset's ten gains as the render panel splits and sends them: 0 the stored custom text, 1..6
// the fixed gains joined by ",", any other number empty.
CString EqPresetText(int preset, const CString& customText);
// Splits a gains text; true only with exactly ten values, which are then in gains.
bool ParseEqGains(const CString& text, float gains[eqpresets::kBandCount]);

}  // namespace soundfx
