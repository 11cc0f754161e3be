// The voice equaliser's bands and its preset table, shared by the settings code (which shows and stores the
// gains) and the sound module (which loads a preset's gains when only the preset's number is sent). Constants
// only; any thread.
#pragma once

namespace eqpresets {

constexpr int kBandCount = 10;
// The centre of each peaking band in Hz, band 0 first.
constexpr float kBandFrequencies[kBandCount] = {60.0f,   170.0f,  370.0f,   600.0f,   1000.0f,
                                                3000.0f, 6000.0f, 12000.0f, 14000.0f, 16000.0f};
constexpr float kMinGainDb = -10.0f;
constexpr float kMaxGainDb = 10.0f;

// Preset 0 is the user's own gains; 1..6 are fixed.
constexpr int kPresetCount = 7;
constexpr float kPresetGains[kPresetCount - 1][kBandCount] = {
    {0.0f, 0.2f, 8.7f, 6.0f, 6.2f, 7.0f, 2.7f, 0.2f, 0.7f, 0.5f},
    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -6.2f, -6.0f, -6.5f, -8.7f},
    {7.7f, 8.3f, 0.0f, -6.0f, -4.3f, 1.7f, 6.0f, 7.7f, 8.0f, 8.0f},
    {7.0f, 4.0f, 0.7f, -4.2f, -6.3f, 0.2f, 3.7f, 6.0f, 8.0f, 6.8f},
    {-6.3f, 6.2f, 6.0f, 7.0f, 4.0f, 2.0f, -2.5f, -6.0f, -8.2f, -8.3f},
    {-6.7f, -6.3f, 6.7f, -5.3f, -1.7f, 5.3f, 2.3f, 7.8f, 8.0f, 8.2f},
};

// The ten gains of a fixed preset (1..6), or null for the user's own (0) and any other number.
constexpr const float* PresetGains(int preset) {
    return preset >= 1 && preset < kPresetCount ? kPresetGains[preset - 1] : nullptr;
}

}  // namespace eqpresets
