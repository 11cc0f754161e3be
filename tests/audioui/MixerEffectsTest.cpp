// The audio page's mixing mode and voice effects against recording parts: what each released slider sends
// and stores, the refusals, the equaliser's bands and presets, the advanced switch, the reverb environments,
// algorithms and defaults, and the mode change with and without a sound-module manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/SoundEffectSettings.h"
#include "platform/ui/Mouse.h"
#include "skin/BitmapSlider.h"
#include "tests/audioui/MixerTestSupport.h"

using namespace mixertest;
using namespace mixerid;

namespace {

// OpenSoftwarePage gives the tests a page whose start-up calls are already cleared, so they can
// compare the complete record with the calls that one action should cause. Stored reads back the
// setting that a table row names.
class EffectsTest : public MixerPageTest {
protected:
    // A page in software mixing with the advanced settings on, its start-up calls cleared.
    CMixerDialog& OpenSoftwarePage() {
        InstallParts();
        UserSettings* settings = UserSettings::Instance();
        // The settings are written before OpenPage because the page reads them as it starts. Mode
        // 2 is software mixing, the mode in which the effect controls are shown.
        settings->SetMixerFirstType(2);
        settings->SetMicAdvanced(1);
        CMixerDialog& page = OpenPage();
        parts.calls.clear();
        return page;
    }
    static int Stored(const char* key) {
        // A key without a branch below leaves -999, which no case expects, so a mistyped key in a
        // table fails its comparison instead of passing unnoticed.
        int value = -999;
        UserSettings* s = UserSettings::Instance();
        const std::string k = key;
        if (k == "MicReverbHIFIInputValue") value = s->GetMicReverbHIFIInputValue();
        if (k == "MicReverbHIFIIRValue") value = s->GetMicReverbHIFIIRValue();
        if (k == "MicReverb_HIFIDryDb") value = s->GetMicReverb_HIFIDryDb();
        if (k == "MicReverb_HIFIWetDb") value = s->GetMicReverb_HIFIWetDb();
        if (k == "MicDelay_HIFItotalTime") value = s->GetMicDelay_HIFItotalTime();
        if (k == "MicDelay_KTVtotalTime") value = s->GetMicDelay_KTVtotalTime();
        if (k == "MicDelay_CDtotalTime") value = s->GetMicDelay_CDtotalTime();
        if (k == "MicDelay_interTime") value = s->GetMicDelay_interTime();
        if (k == "MicBBELow") value = s->GetMicBBELow();
        if (k == "MicBBEHight") value = s->GetMicBBEHight();
        if (k == "MicCompressorOutput") value = s->GetMicCompressorOutput();
        if (k == "MicCompressorRatio") value = s->GetMicCompressorRatio();
        return value;
    }
};

TEST_F(EffectsTest, ReleasedSlidersSendTheirValueAndStoreTheirForm) {
    struct Case {
        int id;
        int reverbType;  // the algorithm the slider belongs to
        int position;
        const char* sent;
        const char* key;
        int stored;
    };
    // Module and settings get different forms of one position. Delays add 10 and are sent in
    // hundredths: 40 is stored as 50 and sent as 0.5. The dB sliders send position - 50 and the
    // compressor output position - 20, while both store the position itself. The BBE sliders are
    // halved without the remainder, so 7 gives 3. The ratio is sent as position + 2 but stored as
    // position + 1.
    const Case cases[] = {
        {kDryVolume, 1, 0, "SetParameter LINE_dryVolume 0", "MicReverbHIFIInputValue", 0},
        {kDryVolume, 1, 200, "SetParameter LINE_dryVolume 200", "MicReverbHIFIInputValue", 200},
        {kReverbVolume, 1, 120, "SetParameter LINE_reverbVolume 120", "MicReverbHIFIIRValue", 120},
        {kDryDb, 0, 0, "SetParameter LINE_Reverb_dryDB -50", "MicReverb_HIFIDryDb", 0},
        {kWetDb, 0, 50, "SetParameter LINE_Reverb_wetDB 0", "MicReverb_HIFIWetDb", 50},
        {kDelayTime, 1, 40, "SetParameter LINE_Delay_totalTime 0.5", "MicDelay_HIFItotalTime", 50},
        {kDelayTime, 0, 0, "SetParameter LINE_Delay_totalTime 0.1", "MicDelay_HIFItotalTime", 10},
        {kDelayTime, 1, 290, "SetParameter LINE_Delay_totalTime 3", "MicDelay_HIFItotalTime", 300},
        {kDelayInterval, 1, 0, "SetParameter LINE_Delay_interTime 0.1", "MicDelay_interTime", 10},
        {kDelayInterval, 1, 40, "SetParameter LINE_Delay_interTime 0.5", "MicDelay_interTime", 50},
        {kBbeLow, 1, 7, "SetParameter LINE_BBE_lowIndex 3", "MicBBELow", 3},
        {kBbeHigh, 1, 10, "SetParameter LINE_BBE_highIndex 5", "MicBBEHight", 5},
        {kCompressorOutput, 1, 0, "SetParameter LINE_Compressor_output -20", "MicCompressorOutput", 0},
        {kCompressorRatio, 1, 0, "SetParameter LINE_Compressor_ratio 2", "MicCompressorRatio", 1},
        {kCompressorRatio, 1, 9, "SetParameter LINE_Compressor_ratio 11", "MicCompressorRatio", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sent) + " from position " + std::to_string(c.position));
        parts = FakeParts{};
        UserSettings::Instance()->SetMicReverbType(c.reverbType);
        CMixerDialog& page = OpenSoftwarePage();
        ReleaseSlider(page, c.id, c.position);
        EXPECT_EQ(parts.calls, std::vector<std::string>{c.sent});
        EXPECT_EQ(Stored(c.key), c.stored);
        CMixerDialog::Release();
        uitest::Pump();
        UserSettings::Release();
    }
}

// Checks the ratio's offsets over a full round: 10 in the settings gives position 9, and the next
// start sends 9 + 2 = 11, the same value that a release at position 9 sends. If the two directions
// disagreed, the ratio would change with a restart.
TEST_F(EffectsTest, TheCompressorRatioComesBackAtStartAsStored) {
    UserSettings::Instance()->SetMicCompressorRatio(10);
    CMixerDialog& page = OpenSoftwarePage();
    EXPECT_EQ(SliderPos(page, kCompressorRatio), 9);
    CMixerDialog::Release();
    uitest::Pump();
    parts = FakeParts{};
    InstallParts();
    // OpenPage is called directly because OpenSoftwarePage would clear the start-up calls that are
    // checked here. The mode and the advanced switch stored for the first page still apply.
    OpenPage();
    EXPECT_EQ(parts.Calls("SetParameter LINE_Compressor_ratio"),
              std::vector<std::string>{"SetParameter LINE_Compressor_ratio 11"});
}

TEST_F(EffectsTest, ASliderStillDraggedSendsNothing) {
    CMixerDialog& page = OpenSoftwarePage();
    HWND slider = Item(page, kDelayInterval);
    CRect thumb;
    auto* wrapper = dynamic_cast<CBitmapSlider*>(page.GetWrapper(slider));
    ASSERT_NE(wrapper, nullptr);
    // The drag has to begin on the thumb, so its rectangle is asked from the slider's wrapper
    // instead of being assumed.
    wrapper->GetThumbRect(&thumb);
    const CPoint grip = thumb.CenterPoint();
    ::SendMessage(slider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grip.x, grip.y));
    ::SendMessage(slider, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grip.x + 30, grip.y));
    uitest::Pump();
    EXPECT_TRUE(parts.calls.empty()) << "press and drag notify the page, which waits";
    ::SendMessage(slider, WM_LBUTTONUP, 0, MAKELPARAM(grip.x + 30, grip.y));
    uitest::Pump();
    ASSERT_EQ(parts.Calls("SetParameter").size(), 1u);
    // How far 30 pixels move the slider depends on its size, so only the parameter's name is fixed
    // here, and the stored value is checked against the final position plus 10.
    EXPECT_EQ(parts.calls[0].rfind("SetParameter LINE_Delay_interTime ", 0), 0u);
    EXPECT_EQ(UserSettings::Instance()->GetMicDelay_interTime(), SliderPos(page, kDelayInterval) + 10);
}

TEST_F(EffectsTest, ARefusedValueIsLoggedAndNotStored) {
    struct Case {
        int id;
        const char* parameter;
        const char* log;
    };
    const Case cases[] = {
        {kReverbVolume, "LINE_reverbVolume", "LIN_ST_reverbVolume error"},
        {kDelayTime, "LINE_Delay_totalTime", "LINE_ST_Delay_totalTime error"},
        {kCompressorRatio, "LINE_Compressor_ratio", "LINE_ST_Compressor_ratio error"},
        {1333, "LINE_EQ_bandGain9", "LINE_ST_EQ_bandGain9 error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        parts = FakeParts{};
        CMixerDialog& page = OpenSoftwarePage();
        // These values are read before the release, and all four are compared afterwards in each
        // case, so a refused slider that wrote to another effect's setting would be noticed too.
        const int ratio = UserSettings::Instance()->GetMicCompressorRatio();
        const int irValue = UserSettings::Instance()->GetMicReverbHIFIIRValue();
        const int delay = UserSettings::Instance()->GetMicDelay_HIFItotalTime();
        const CString eq = UserSettings::Instance()->GetMicEQSetting();
        // The refusal is set after the page has opened, so it meets the released slider and not
        // the parameters sent at the start.
        parts.refused = {c.parameter};
        ReleaseSlider(page, c.id, 3);
        EXPECT_NE(ReadLog().find(c.log), std::string::npos);
        EXPECT_EQ(UserSettings::Instance()->GetMicCompressorRatio(), ratio);
        EXPECT_EQ(UserSettings::Instance()->GetMicReverbHIFIIRValue(), irValue);
        EXPECT_EQ(UserSettings::Instance()->GetMicDelay_HIFItotalTime(), delay);
        EXPECT_EQ(UserSettings::Instance()->GetMicEQSetting(), eq);
        CMixerDialog::Release();
        uitest::Pump();
    }
}

TEST_F(EffectsTest, BandChangesStoreTenGainsAndChooseTheCustomPreset) {
    struct Case {
        int position;
        const char* sent;
        const wchar_t* text;
    };
    // The gain is (position - 100) / 10, so 137 gives 3.7 and the ends give -10 and 10. The module
    // gets the short form, such as 0 or 10, while the text carries one decimal, 0.0 or 10.0.
    const Case cases[] = {{100, "SetParameter LINE_EQ_bandGain3 0", L"0.0"},
                          {0, "SetParameter LINE_EQ_bandGain3 -10", L"-10.0"},
                          {200, "SetParameter LINE_EQ_bandGain3 10", L"10.0"},
                          {137, "SetParameter LINE_EQ_bandGain3 3.7", L"3.7"}};
    neighbours.renderPanel = true;
    UserSettings::Instance()->SetMicEQ(3);
    UserSettings::Instance()->SetMicEQSetting(L"1,2,3,4,5,6,7,8,9,1.5");
    CMixerDialog& page = OpenSoftwarePage();
    ASSERT_EQ(ComboIndex(page, kEqPresetCombo), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        parts.calls.clear();
        ReleaseSlider(page, kBands[3], c.position);
        // A moved band selects preset 0 in the combo and in the settings, but the band's gain is
        // the only thing sent. The first case shows the change away from preset 3; the later ones
        // already start from 0.
        EXPECT_EQ(parts.calls, std::vector<std::string>{c.sent}) << "the preset is not sent again";
        EXPECT_EQ(page.GetBandTexts().at(3), CString(c.text));
        EXPECT_EQ(ComboIndex(page, kEqPresetCombo), 0);
        EXPECT_EQ(UserSettings::Instance()->GetMicEQ(), 0);
        // Only the fourth entry is replaced. The others keep the text they were stored with, so 5
        // does not become 5.0.
        EXPECT_EQ(UserSettings::Instance()->GetMicEQSetting(),
                  CString(L"1,2,3,") + c.text + CString(L",5,6,7,8,9,1.5"));
    }
}

TEST_F(EffectsTest, AStoredCustomTextOfTheWrongLengthStillStoresTenGains) {
    neighbours.renderPanel = true;
    UserSettings::Instance()->SetMicEQSetting(L"1,2,3");
    CMixerDialog& page = OpenSoftwarePage();
    // The bands stay where the range left them (position 0) and only three texts came back.
    for (int id : kBands) ASSERT_EQ(SliderPos(page, id), 0);
    ::SendMessage(Item(page, kBands[7]), TBM_SETPOS, TRUE, 150);
    ReleaseSlider(page, kBands[9], 120);
    // Texts that exist are kept, and the rest are worked out from the sliders. Bands 0 to 2 stay
    // 1,2,3 although their sliders are at 0; band 7 at 150 gives 5.0, the released band 9 at 120
    // gives 2.0, and the other five at 0 give -10.0. The stored text thus has ten entries again.
    EXPECT_EQ(UserSettings::Instance()->GetMicEQSetting(),
              CString(L"1,2,3,-10.0,-10.0,-10.0,-10.0,5.0,-10.0,2.0"));
}

TEST_F(EffectsTest, PresetsAndTheResetShowTheRenderPanelsBands) {
    neighbours.renderPanel = true;
    UserSettings::Instance()->SetMicEQSetting(L"-10,0,10,2.5,0,0,0,0,0,-3.5");
    CMixerDialog& page = OpenSoftwarePage();
    // The way back from gain to position is gain * 10 + 100: -10 gives 0, 2.5 gives 125 and -3.5
    // gives 65.
    const int expected[] = {0, 100, 200, 125, 100, 100, 100, 100, 100, 65};
    for (int band = 0; band < 10; ++band) EXPECT_EQ(SliderPos(page, kBands[band]), expected[band]) << band;
    ChooseCombo(page, kEqPresetCombo, 4);
    EXPECT_EQ(parts.calls, std::vector<std::string>{"SetParameter LINE_EQ_presetStyle 4"});
    EXPECT_EQ(UserSettings::Instance()->GetMicEQ(), 4);
    parts.calls.clear();
    Click(page, kEqReset);
    // The reset sends a single preset 0 rather than ten gains; the ten zeros go into the stored
    // text only. Every band then stands at 100, the position of gain 0.
    EXPECT_EQ(parts.calls, std::vector<std::string>{"SetParameter LINE_EQ_presetStyle 0"});
    EXPECT_EQ(UserSettings::Instance()->GetMicEQ(), 0);
    EXPECT_EQ(UserSettings::Instance()->GetMicEQSetting(), CString(L"0,0,0,0,0,0,0,0,0,0"));
    EXPECT_EQ(ComboIndex(page, kEqPresetCombo), 0);
    for (int id : kBands) EXPECT_EQ(SliderPos(page, id), 100);
    // A refused preset is logged and not stored.
    parts.refused = {"LINE_EQ_presetStyle"};
    ChooseCombo(page, kEqPresetCombo, 2);
    // The reset above left preset 0 in the settings, so 0 here means that the refused 2 was not
    // written.
    EXPECT_EQ(UserSettings::Instance()->GetMicEQ(), 0);
    EXPECT_NE(ReadLog().find("LINE_ST_EQ_presetStyle error"), std::string::npos);
}

TEST_F(EffectsTest, TheAdvancedSwitchSendsFixedDefaultsAndKeepsTheStoredValues) {
    UserSettings* s = UserSettings::Instance();
    // The stored values all differ from the fixed defaults that the switch sends, so the checks
    // can tell the two sets apart. The ratio 7, for example, is sent as 8, while the default sent
    // is 4.
    s->SetMicDelay_interTime(30);
    s->SetMicBBELow(5);
    s->SetMicBBEHight(1);
    s->SetMicCompressorOutput(4);
    s->SetMicCompressorRatio(7);
    s->SetMicEQ(2);
    CMixerDialog& page = OpenSoftwarePage();
    SetCheck(page, kAdvancedCheck, false);
    Click(page, kAdvancedCheck);
    // Switching off sends fixed values and moves the sliders to match: 0.17 puts the delay
    // interval at 17 - 10 = 7, low index 3 is position 6, output -2 is position 18 and ratio 4 is
    // position 2. The settings are not touched, because switching on again has to restore them.
    const std::vector<std::string> defaults = {
        "SetParameter LINE_Delay_interTime 0.17", "SetParameter LINE_BBE_lowIndex 3",
        "SetParameter LINE_BBE_highIndex 2",      "SetParameter LINE_EQ_presetStyle 0",
        "SetParameter LINE_Compressor_output -2", "SetParameter LINE_Compressor_ratio 4"};
    EXPECT_EQ(parts.calls, defaults);
    EXPECT_EQ(s->GetMicAdvanced(), 0);
    EXPECT_EQ(SliderPos(page, kDelayInterval), 7);
    EXPECT_EQ(SliderPos(page, kBbeLow), 6);
    EXPECT_EQ(SliderPos(page, kBbeHigh), 4);
    EXPECT_EQ(SliderPos(page, kCompressorOutput), 18);
    EXPECT_EQ(SliderPos(page, kCompressorRatio), 2);
    for (int id : {kDelayInterval, kBbeLow, kCompressorRatio, kEqPresetCombo, kEqReset, kBands[0]})
        EXPECT_FALSE(::IsWindowEnabled(Item(page, id))) << id;
    EXPECT_EQ(s->GetMicDelay_interTime(), 30);
    EXPECT_EQ(s->GetMicBBELow(), 5);
    EXPECT_EQ(s->GetMicCompressorRatio(), 7);
    EXPECT_EQ(s->GetMicEQ(), 2);

    parts.calls.clear();
    SetCheck(page, kAdvancedCheck, true);
    Click(page, kAdvancedCheck);
    // These come from the kept settings: 30 is sent as 0.3, output 4 as 4 - 20 = -16 and ratio 7
    // as 8.
    const std::vector<std::string> stored = {
        "SetParameter LINE_Delay_interTime 0.3",   "SetParameter LINE_BBE_lowIndex 5",
        "SetParameter LINE_BBE_highIndex 1",       "SetParameter LINE_EQ_presetStyle 2",
        "SetParameter LINE_Compressor_output -16", "SetParameter LINE_Compressor_ratio 8"};
    EXPECT_EQ(parts.calls, stored);
    EXPECT_EQ(SliderPos(page, kDelayInterval), 20);
    EXPECT_EQ(SliderPos(page, kBbeLow), 10);
    EXPECT_EQ(SliderPos(page, kCompressorRatio), 6);
    EXPECT_TRUE(::IsWindowEnabled(Item(page, kBands[9])));
}

TEST_F(EffectsTest, ChoosingSoftwareMixingWithoutAManagerOnlyStoresTheUnchangedMode) {
    // The audio part is set by itself instead of through InstallParts, so the page has no manager
    // with which to start software mixing.
    partAudio = &parts;
    UserSettings::Instance()->SetMixerFirstType(1);
    UserSettings::Instance()->SetMicReverbEnable(1);
    CMixerDialog& page = OpenPage();
    EXPECT_EQ(UserSettings::Instance()->GetMicReverbEnable(), 0) << "the start agrees the flag with the mode";
    parts.calls.clear();
    ChooseCombo(page, kMixModeCombo, 1);
    EXPECT_TRUE(parts.Calls("StartSoftMixing").empty());
    // Index 1 asks for mode 2, but without a manager the switch does not happen: the mode stays 1,
    // both flags stay 0 and the effect controls stay hidden. mixInits still goes up to 1, as it
    // does after a successful change.
    EXPECT_EQ(page.GetMixMode(), 1);
    EXPECT_EQ(UserSettings::Instance()->GetMixerFirstType(), 1);
    EXPECT_EQ(UserSettings::Instance()->GetMicReverbEnable(), 0);
    EXPECT_EQ(UserSettings::Instance()->GetSoftMixOn(), 0);
    EXPECT_FALSE(Visible(page, kReverbEnvCombo));
    EXPECT_EQ(neighbours.mixInits, 1);
}

TEST_F(EffectsTest, ChangingTheModeSwitchesTheMixerAndTheControls) {
    InstallParts();
    CMixerDialog& page = OpenPage();
    EXPECT_EQ(ComboText(page, kMixModeCombo), CString(L"硬件混音"));
    EXPECT_FALSE(Visible(page, kReverbEnvCombo));
    EXPECT_FALSE(page.IsButtonVisible(kAdvancedSet));
    parts.calls.clear();
    ChooseCombo(page, kMixModeCombo, 1);
    EXPECT_EQ(parts.Calls("StartSoftMixing"), std::vector<std::string>{"StartSoftMixing -1 1"});
    // The combo counts from 0 and the stored mode from 1, so index 1 is stored as 2 and index 0 as
    // 1. The reverb flag and the soft-mix flag are set along with the mode.
    EXPECT_EQ(UserSettings::Instance()->GetMixerFirstType(), 2);
    EXPECT_EQ(UserSettings::Instance()->GetMicReverbEnable(), 1);
    EXPECT_EQ(UserSettings::Instance()->GetSoftMixOn(), 1);
    EXPECT_EQ(neighbours.mixInits, 1);
    for (int id : {kNoiseSuppression, kReverbEnvCombo, kQualityRadio, kFastRadio, kDryVolume, kReverbVolume,
                   kDelayTime, kReverbDefault})
        EXPECT_TRUE(Visible(page, id)) << id;
    EXPECT_FALSE(Visible(page, kDryDb)) << "the quality algorithm shows its own sliders";
    EXPECT_TRUE(page.IsButtonVisible(kAdvancedSet));
    ChooseCombo(page, kMixModeCombo, 0);
    EXPECT_EQ(parts.Calls("StopSoftMixing"), std::vector<std::string>{"StopSoftMixing 0"});
    EXPECT_EQ(UserSettings::Instance()->GetMixerFirstType(), 1);
    EXPECT_EQ(UserSettings::Instance()->GetSoftMixOn(), 0);
    EXPECT_FALSE(Visible(page, kDryVolume));
}

TEST_F(EffectsTest, TheStartSendsTheReverbSwitchOnlyWhenTheFlagDisagrees) {
    struct Case {
        int mode, flag;
        std::vector<std::string> sent;
        int storedFlag;
    };
    // The wanted flag is 1 in mode 2 and 0 in the other modes listed, -1 included. The switch is
    // sent where the stored flag differs, as in 2/0 and 1/1; where the two agree, nothing goes
    // out.
    const Case cases[] = {{2, 0, {"SetParameter LINE_enableReverb 1"}, 1},
                          {2, 1, {}, 1},
                          {1, 1, {"SetParameter LINE_enableReverb 0"}, 0},
                          {-1, 0, {}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.flag));
        parts = FakeParts{};
        InstallParts();
        UserSettings::Instance()->SetMixerFirstType(c.mode);
        UserSettings::Instance()->SetMicReverbEnable(c.flag);
        CMixerDialog& page = OpenPage();
        EXPECT_EQ(parts.Calls("SetParameter LINE_enableReverb"), c.sent);
        EXPECT_EQ(UserSettings::Instance()->GetMicReverbEnable(), c.storedFlag);
        EXPECT_EQ(ComboIndex(page, kMixModeCombo), c.mode == 2 ? 1 : 0);
        CMixerDialog::Release();
        uitest::Pump();
    }
}

TEST_F(EffectsTest, NoiseSuppressionIsStoredOnlyWhenTaken) {
    CMixerDialog& page = OpenSoftwarePage();
    SetCheck(page, kNoiseSuppression, false);
    parts.refused = {"LINE_enableNS"};
    Click(page, kNoiseSuppression);
    EXPECT_EQ(UserSettings::Instance()->GetMicEnableNS(), 1);
    EXPECT_NE(ReadLog().find("LINE_enableNS error"), std::string::npos);
    parts.refused.clear();
    Click(page, kNoiseSuppression);
    EXPECT_EQ(UserSettings::Instance()->GetMicEnableNS(), 0);
    // The refused attempt is recorded like the accepted one, hence the same call twice. Both ask
    // for 0 because the box was unchecked once and Click does not toggle it.
    EXPECT_EQ(parts.Calls("SetParameter LINE_enableNS"),
              (std::vector<std::string>{"SetParameter LINE_enableNS 0", "SetParameter LINE_enableNS 0"}));
}

TEST_F(EffectsTest, ChoosingAnEnvironmentLoadsSendsAndStoresIt) {
    UserSettings* s = UserSettings::Instance();
    // Each environment keeps its own volumes and delay. Only the KTV values are set here, so the
    // numbers sent below show that this set was loaded.
    s->SetMicReverbKTVInputValue(150);
    s->SetMicReverbKTVIRValue(60);
    s->SetMicDelay_KTVtotalTime(120);
    CMixerDialog& page = OpenSoftwarePage();
    ChooseCombo(page, kReverbEnvCombo, 0);
    // The environment goes out first, followed by its three values. The delay of 120 is sent as
    // 1.2 and shown at position 120 - 10 = 110.
    const std::vector<std::string> expected = {
        "SetStringParameter LINE_reverbIRSelect KTV", "SetParameter LINE_dryVolume 150",
        "SetParameter LINE_reverbVolume 60", "SetParameter LINE_Delay_totalTime 1.2"};
    EXPECT_EQ(parts.calls, expected);
    EXPECT_EQ(s->GetMicReverbIRSelect(), CString(L"KTV"));
    EXPECT_EQ(page.GetReverbEnvironment(), CString(L"KTV"));
    EXPECT_EQ(SliderPos(page, kDryVolume), 150);
    EXPECT_EQ(SliderPos(page, kDelayTime), 110);
}

TEST_F(EffectsTest, TheFastAlgorithmShowsItsSlidersAndSendsItsValues) {
    UserSettings* s = UserSettings::Instance();
    s->SetMicReverb_HIFIDryDb(40);
    s->SetMicReverb_HIFIWetDb(10);
    CMixerDialog& page = OpenSoftwarePage();
    SetCheck(page, kFastRadio, true);
    Click(page, kFastRadio);
    // The fast algorithm uses dB sliders in place of the volume sliders: 40 is sent as 40 - 50 =
    // -10 and 10 as -40. The total delay serves both algorithms and is sent again after the
    // switch.
    const std::vector<std::string> expected = {
        "SetParameter LINE_reverbType 0", "SetParameter LINE_Reverb_dryDB -10",
        "SetParameter LINE_Reverb_wetDB -40", "SetParameter LINE_Delay_totalTime 0.5"};
    EXPECT_EQ(parts.calls, expected);
    EXPECT_EQ(s->GetMicReverbType(), 0);
    EXPECT_TRUE(Visible(page, kDryDb));
    EXPECT_FALSE(Visible(page, kDryVolume));
    EXPECT_EQ(SliderPos(page, kWetDb), 10);
    // A refused switch back changes nothing.
    parts.refused = {"LINE_reverbType"};
    Click(page, kQualityRadio);
    // The refusal ends the switch before anything is stored or shown: type 0 and the dB sliders
    // stay, and the log names the type 1 that was asked for.
    EXPECT_EQ(s->GetMicReverbType(), 0);
    EXPECT_TRUE(Visible(page, kDryDb));
    EXPECT_NE(ReadLog().find("line LINE_ST_reverbType 1 error"), std::string::npos);
}

TEST_F(EffectsTest, TheDefaultButtonResetsTheEnvironment) {
    struct Case {
        int envIndex;
        int delayPos;
        const char* delaySent;
    };
    // The default volumes, 100 and 80, are the same in both environments, but the delay is not:
    // index 0, KTV, goes back to 0.5 at position 40 and index 2, CD, to 0.1 at position 0.
    for (const Case& c : {Case{0, 40, "SetParameter LINE_Delay_totalTime 0.5"},
                          Case{2, 0, "SetParameter LINE_Delay_totalTime 0.1"}}) {
        SCOPED_TRACE(c.envIndex);
        parts = FakeParts{};
        CMixerDialog& page = OpenSoftwarePage();
        ChooseCombo(page, kReverbEnvCombo, c.envIndex);
        // Both sliders are moved away from their defaults first; otherwise the reset would leave
        // no visible change.
        ReleaseSlider(page, kDryVolume, 190);
        ReleaseSlider(page, kDelayTime, 200);
        parts.calls.clear();
        Click(page, kReverbDefault);
        const std::vector<std::string> expected = {"SetParameter LINE_dryVolume 100",
                                                   "SetParameter LINE_reverbVolume 80", c.delaySent};
        EXPECT_EQ(parts.calls, expected);
        EXPECT_EQ(SliderPos(page, kDryVolume), 100);
        EXPECT_EQ(SliderPos(page, kDelayTime), c.delayPos);
        UserSettings* s = UserSettings::Instance();
        // The defaults are also stored, under the environment that is chosen, with the delay as
        // position + 10: 50 for KTV and 10 for CD.
        EXPECT_EQ(c.envIndex == 0 ? s->GetMicReverbKTVInputValue() : s->GetMicReverbCDInputValue(), 100);
        EXPECT_EQ(c.envIndex == 0 ? s->GetMicDelay_KTVtotalTime() : s->GetMicDelay_CDtotalTime(),
                  c.delayPos + 10);
        CMixerDialog::Release();
        uitest::Pump();
    }
}

TEST_F(EffectsTest, AnUnknownStoredEnvironmentShowsTheConcertValuesAndSavesNothing) {
    UserSettings* s = UserSettings::Instance();
    // "hall" is not an environment the page knows. The combo and the sliders then show the concert
    // entry with the HIFI values, but the stored name stays "hall". A released slider therefore
    // still reaches the module, while the HIFI settings keep their 130.
    s->SetMicReverbIRSelect(L"hall");
    s->SetMicReverbHIFIInputValue(130);
    CMixerDialog& page = OpenSoftwarePage();
    EXPECT_EQ(ComboText(page, kReverbEnvCombo), CString(L"演唱会"));
    EXPECT_EQ(SliderPos(page, kDryVolume), 130);
    ReleaseSlider(page, kDryVolume, 60);
    EXPECT_EQ(parts.calls, std::vector<std::string>{"SetParameter LINE_dryVolume 60"});
    EXPECT_EQ(s->GetMicReverbHIFIInputValue(), 130) << "saving under an unknown environment does nothing";
    parts.calls.clear();
    Click(page, kReverbDefault);
    EXPECT_TRUE(parts.calls.empty());
    EXPECT_EQ(s->GetMicReverbIRSelect(), CString(L"hall"));
}

// No SetCheck comes first here, unlike in the test that clicks the fast radio itself: a press on a
// label has to move the mark between the radios as well as change the algorithm.
TEST_F(EffectsTest, TheAlgorithmLabelsClickTheirRadios) {
    CMixerDialog& page = OpenSoftwarePage();
    Click(page, kFastLabel);
    EXPECT_EQ(::SendMessage(Item(page, kFastRadio), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(::SendMessage(Item(page, kQualityRadio), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(parts.Calls("SetParameter LINE_reverbType"),
              std::vector<std::string>{"SetParameter LINE_reverbType 0"});
    Click(page, kQualityLabel);
    EXPECT_EQ(::SendMessage(Item(page, kQualityRadio), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(UserSettings::Instance()->GetMicReverbType(), 1);
}

}  // namespace
