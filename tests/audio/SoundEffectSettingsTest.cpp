#include "audio/SoundEffectSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using soundfx::EffectSlider;
using soundfx::ReverbEnv;

// The settings' own defaults, taken from the key table the settings object is built from, so that a slip on
// either side shows.
struct StoredDefaults {
#define SETTINGS_FLAG(key, def) int key = def;
#define SETTINGS_FLAG_OFF(...)
#define SETTINGS_INT(key, def) int key = def;
#define SETTINGS_STRING(key, def) const wchar_t* key = def;
#define SETTINGS_EXE_STRING(key, suffix)
#define SETTINGS_FOLDER(...)
#define DESK_FLAG(...)
#define DESK_INT(...)
#define DESK_STRING(...)
#include "core/SettingsKeys.def"
#undef SETTINGS_FLAG
#undef SETTINGS_FLAG_OFF
#undef SETTINGS_INT
#undef SETTINGS_STRING
#undef SETTINGS_EXE_STRING
#undef SETTINGS_FOLDER
#undef DESK_FLAG
#undef DESK_INT
#undef DESK_STRING
};

TEST(SoundEffectSettingsTest, EveryStoredDefaultGivesTheValueSent) {
    const StoredDefaults d;
    struct Case {
        const char* key;
        EffectSlider slider;
        ReverbEnv env;
        int stored;
        const char* parameter;
        float sent;
    };
    const Case cases[] = {
        {"MicReverbKTVInputValue", EffectSlider::DryVolume, ReverbEnv::Ktv, d.MicReverbKTVInputValue,
         "LINE_dryVolume", 100.0f},
        {"MicReverbHIFIInputValue", EffectSlider::DryVolume, ReverbEnv::Hifi, d.MicReverbHIFIInputValue,
         "LINE_dryVolume", 100.0f},
        {"MicReverbCDInputValue", EffectSlider::DryVolume, ReverbEnv::Cd, d.MicReverbCDInputValue,
         "LINE_dryVolume", 100.0f},
        {"MicReverbKTVIRValue", EffectSlider::ReverbVolume, ReverbEnv::Ktv, d.MicReverbKTVIRValue,
         "LINE_reverbVolume", 80.0f},
        {"MicReverbHIFIIRValue", EffectSlider::ReverbVolume, ReverbEnv::Hifi, d.MicReverbHIFIIRValue,
         "LINE_reverbVolume", 80.0f},
        {"MicReverbCDIRValue", EffectSlider::ReverbVolume, ReverbEnv::Cd, d.MicReverbCDIRValue,
         "LINE_reverbVolume", 80.0f},
        {"MicReverb_KTVDryDb", EffectSlider::DryDb, ReverbEnv::Ktv, d.MicReverb_KTVDryDb, "LINE_Reverb_dryDB",
         0.0f},
        {"MicReverb_HIFIDryDb", EffectSlider::DryDb, ReverbEnv::Hifi, d.MicReverb_HIFIDryDb,
         "LINE_Reverb_dryDB", 0.0f},
        {"MicReverb_CDDryDb", EffectSlider::DryDb, ReverbEnv::Cd, d.MicReverb_CDDryDb, "LINE_Reverb_dryDB",
         0.0f},
        {"MicReverb_KTVWetDb", EffectSlider::WetDb, ReverbEnv::Ktv, d.MicReverb_KTVWetDb, "LINE_Reverb_wetDB",
         -30.0f},
        {"MicReverb_HIFIWetDb", EffectSlider::WetDb, ReverbEnv::Hifi, d.MicReverb_HIFIWetDb,
         "LINE_Reverb_wetDB", -30.0f},
        {"MicReverb_CDWetDb", EffectSlider::WetDb, ReverbEnv::Cd, d.MicReverb_CDWetDb, "LINE_Reverb_wetDB",
         -30.0f},
        {"MicDelay_KTVtotalTime", EffectSlider::DelayTotal, ReverbEnv::Ktv, d.MicDelay_KTVtotalTime,
         "LINE_Delay_totalTime", 0.5f},
        {"MicDelay_HIFItotalTime", EffectSlider::DelayTotal, ReverbEnv::Hifi, d.MicDelay_HIFItotalTime,
         "LINE_Delay_totalTime", 0.5f},
        {"MicDelay_CDtotalTime", EffectSlider::DelayTotal, ReverbEnv::Cd, d.MicDelay_CDtotalTime,
         "LINE_Delay_totalTime", 0.1f},
        {"MicDelay_interTime", EffectSlider::DelayInterval, ReverbEnv::Hifi, d.MicDelay_interTime,
         "LINE_Delay_interTime", 0.17f},
        {"MicBBELow", EffectSlider::ExciterLow, ReverbEnv::Hifi, d.MicBBELow, "LINE_BBE_lowIndex", 1.0f},
        {"MicBBEHight", EffectSlider::ExciterHigh, ReverbEnv::Hifi, d.MicBBEHight, "LINE_BBE_highIndex",
         3.0f},
        {"MicCompressorOutput", EffectSlider::CompressorOutput, ReverbEnv::Hifi, d.MicCompressorOutput,
         "LINE_Compressor_output", -2.0f},
        {"MicCompressorRatio", EffectSlider::CompressorRatio, ReverbEnv::Hifi, d.MicCompressorRatio,
         "LINE_Compressor_ratio", 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const char* key = soundfx::ReverbKey(c.env, c.slider);
        if (!key) key = soundfx::SettingKey(c.slider);
        ASSERT_NE(key, nullptr);
        EXPECT_STREQ(key, c.key);
        EXPECT_EQ(soundfx::DefaultStored(c.slider, c.env), c.stored);
        EXPECT_STREQ(soundfx::Scale(c.slider).parameter, c.parameter);
        EXPECT_FLOAT_EQ(soundfx::SentFromStored(c.slider, c.stored), c.sent);
        // The slider shows the stored value and gives it back.
        EXPECT_EQ(soundfx::StoredFromPosition(c.slider, soundfx::PositionFromStored(c.slider, c.stored)),
                  c.stored);
    }
    // The stored preset and custom gains send preset 0 and ten zero gains.
    EXPECT_EQ(d.MicEQ, 0);
    float gains[eqpresets::kBandCount];
    ASSERT_TRUE(soundfx::ParseEqGains(soundfx::EqPresetText(d.MicEQ, d.MicEQSetting), gains));
    for (float gain : gains) EXPECT_EQ(gain, 0.0f);
}

TEST(SoundEffectSettingsTest, SliderEndsAndMiddleGiveTheValuesSentAndStored) {
    struct Case {
        EffectSlider slider;
        int position;
        int stored;
        float sent;
    };
    const Case cases[] = {
        {EffectSlider::DryVolume, 0, 0, 0.0f},
        {EffectSlider::DryVolume, 200, 200, 200.0f},
        {EffectSlider::ReverbVolume, 80, 80, 80.0f},
        {EffectSlider::DryDb, 0, 0, -50.0f},
        {EffectSlider::DryDb, 50, 50, 0.0f},
        {EffectSlider::WetDb, 20, 20, -30.0f},
        {EffectSlider::DelayTotal, 0, 10, 0.10f},
        {EffectSlider::DelayTotal, 40, 50, 0.50f},
        {EffectSlider::DelayTotal, 290, 300, 3.00f},
        {EffectSlider::DelayInterval, 0, 10, 0.10f},
        {EffectSlider::DelayInterval, 7, 17, 0.17f},
        {EffectSlider::DelayInterval, 40, 50, 0.50f},
        {EffectSlider::ExciterLow, 0, 0, 0.0f},
        {EffectSlider::ExciterLow, 5, 2, 2.0f},  // odd positions fall to the whole step below
        {EffectSlider::ExciterLow, 6, 3, 3.0f},
        {EffectSlider::ExciterHigh, 10, 5, 5.0f},
        {EffectSlider::CompressorOutput, 0, 0, -20.0f},
        {EffectSlider::CompressorOutput, 18, 18, -2.0f},
        {EffectSlider::CompressorOutput, 20, 20, 0.0f},
        {EffectSlider::CompressorRatio, 0, 1, 2.0f},
        {EffectSlider::CompressorRatio, 2, 3, 4.0f},
        {EffectSlider::CompressorRatio, 9, 10, 11.0f},
        // Beyond the ends: taken at the nearest end.
        {EffectSlider::DelayTotal, 400, 300, 3.00f},
        {EffectSlider::CompressorRatio, -3, 1, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(soundfx::Scale(c.slider).parameter) + " at " + std::to_string(c.position));
        EXPECT_EQ(soundfx::StoredFromPosition(c.slider, c.position), c.stored);
        EXPECT_FLOAT_EQ(soundfx::SentFromPosition(c.slider, c.position), c.sent);
        EXPECT_FLOAT_EQ(soundfx::SentFromStored(c.slider, c.stored), c.sent);
    }
    // The exciter's slider shows a stored index at twice its value; the delay sliders ten below.
    EXPECT_EQ(soundfx::PositionFromStored(EffectSlider::ExciterHigh, 3), 6);
    EXPECT_EQ(soundfx::PositionFromStored(EffectSlider::DelayTotal, 10), 0);
    EXPECT_EQ(soundfx::PositionFromStored(EffectSlider::DelayInterval, 17), 7);
    EXPECT_EQ(soundfx::PositionFromStored(EffectSlider::CompressorRatio, 10), 9);
}

TEST(SoundEffectSettingsTest, BandSlidersGainsTextsAndLabels) {
    struct Case {
        int position;
        float gain;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0, -10.0f, L"-10.0"}, {57, -4.3f, L"-4.3"},  {100, 0.0f, L"0.0"},
        {107, 0.7f, L"0.7"},   {200, 10.0f, L"10.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_FLOAT_EQ(soundfx::BandGainFromPosition(c.position), c.gain);
        EXPECT_EQ(soundfx::BandText(c.gain), CString(c.text));
        // A gain read back from its text lands on the same position.
        EXPECT_EQ(soundfx::BandPositionFromGain(static_cast<float>(std::wcstod(c.text, nullptr))),
                  c.position);
    }
    // Positions from gains are cut toward zero and kept on the slider.
    EXPECT_EQ(soundfx::BandPositionFromGain(0.25f), 102);
    EXPECT_EQ(soundfx::BandPositionFromGain(-0.05f), 99);
    EXPECT_EQ(soundfx::BandPositionFromGain(30.0f), 200);
    EXPECT_EQ(soundfx::BandPositionFromGain(NAN), 100);

    const wchar_t* labels[] = {L"60", L"170", L"370", L"600", L"1K", L"3K", L"6K", L"12K", L"14K", L"16K"};
    for (int band = 0; band < eqpresets::kBandCount; ++band) {
        EXPECT_EQ(soundfx::BandLabel(band), CString(labels[band])) << band;
        EXPECT_EQ(soundfx::BandParameter(band),
                  CString(L"LINE_EQ_bandGain") + CString(std::to_wstring(band)));
    }
    EXPECT_TRUE(soundfx::BandLabel(10).IsEmpty());
    EXPECT_TRUE(soundfx::BandParameter(-1).IsEmpty());
}

TEST(SoundEffectSettingsTest, PresetsGiveTheirTenGains) {
    const wchar_t* texts[] = {
        L"0,0.2,8.7,6,6.2,7,2.7,0.2,0.7,0.5",  L"0,0,0,0,0,0,-6.2,-6,-6.5,-8.7",
        L"7.7,8.3,0,-6,-4.3,1.7,6,7.7,8,8",    L"7,4,0.7,-4.2,-6.3,0.2,3.7,6,8,6.8",
        L"-6.3,6.2,6,7,4,2,-2.5,-6,-8.2,-8.3", L"-6.7,-6.3,6.7,-5.3,-1.7,5.3,2.3,7.8,8,8.2",
    };
    for (int preset = 1; preset <= 6; ++preset) {
        SCOPED_TRACE(preset);
        const CString text = soundfx::EqPresetText(preset, L"1,1,1,1,1,1,1,1,1,1");
        EXPECT_EQ(text, CString(texts[preset - 1]));
        float gains[eqpresets::kBandCount];
        ASSERT_TRUE(soundfx::ParseEqGains(text, gains));
        const float* table = eqpresets::PresetGains(preset);
        ASSERT_NE(table, nullptr);
        for (int band = 0; band < eqpresets::kBandCount; ++band)
            EXPECT_FLOAT_EQ(gains[band], table[band]) << band;
    }
    // Preset 0 is the stored custom text; others have none.
    EXPECT_EQ(soundfx::EqPresetText(0, L"1,2"), CString(L"1,2"));
    EXPECT_TRUE(soundfx::EqPresetText(7, L"1,2").IsEmpty());
    EXPECT_TRUE(soundfx::EqPresetText(-1, L"1,2").IsEmpty());
    EXPECT_EQ(eqpresets::PresetGains(0), nullptr);
    EXPECT_EQ(eqpresets::PresetGains(7), nullptr);

    // Only exactly ten values are taken.
    float gains[eqpresets::kBandCount] = {};
    EXPECT_FALSE(soundfx::ParseEqGains(L"1,2,3,4,5,6,7,8,9", gains));
    EXPECT_FALSE(soundfx::ParseEqGains(L"1,2,3,4,5,6,7,8,9,10,11", gains));
    EXPECT_FALSE(soundfx::ParseEqGains(L"", gains));
    ASSERT_TRUE(soundfx::ParseEqGains(L"1,-2.5,x,4,5,6,7,8,9,10", gains));
    EXPECT_FLOAT_EQ(gains[1], -2.5f);
    EXPECT_EQ(gains[2], 0.0f);
}

TEST(SoundEffectSettingsTest, EnvironmentsByText) {
    struct Case {
        const wchar_t* text;
        bool ignoreCase;
        bool found;
        ReverbEnv env;
    };
    const Case cases[] = {
        {L"KTV", false, true, ReverbEnv::Ktv}, {L"HIFI", false, true, ReverbEnv::Hifi},
        {L"CD", false, true, ReverbEnv::Cd},   {L"ktv", false, false, ReverbEnv::Hifi},
        {L"ktv", true, true, ReverbEnv::Ktv},  {L"Cd", true, true, ReverbEnv::Cd},
        {L"", true, false, ReverbEnv::Hifi},   {L"HIFI ", true, false, ReverbEnv::Hifi},
    };
    for (const Case& c : cases) {
        ReverbEnv env = ReverbEnv::Hifi;
        EXPECT_EQ(soundfx::EnvFromText(c.text, c.ignoreCase, env), c.found) << CString(c.text).ToUtf8();
        EXPECT_EQ(env, c.env) << CString(c.text).ToUtf8();
    }
    EXPECT_STREQ(soundfx::EnvText(ReverbEnv::Ktv), "KTV");
    EXPECT_STREQ(soundfx::EnvText(ReverbEnv::Cd), "CD");
    EXPECT_EQ(soundfx::ReverbKey(ReverbEnv::Ktv, EffectSlider::DelayInterval), nullptr);
    EXPECT_EQ(soundfx::SettingKey(EffectSlider::DryVolume), nullptr);
}

}  // namespace
