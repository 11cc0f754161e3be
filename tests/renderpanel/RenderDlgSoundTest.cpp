// The render panel's sound settings, headless with recording stand-ins for the sound module's parts: the
// push of the stored voice settings (names, values and order of the "LINE_" parameters, the rows each setting
// drops), the equaliser's gains, the device selection with a stored device that vanished, the mixing modes
// and the microphone set-up message, which leaves everything alone while the panel records or a song plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "audioui/MixerNeighbours.h"
#include "core/StartValues.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "interfaces/IPartAudio.h"
#include "interfaces/IPartBase.h"
#include "interfaces/IPartMixer.h"
#include "interfaces/SoundParts.h"
#include "platform/controls/CommonControls.h"
#include "platform/image/ImageEncoder.h"
#include "platform/mfc/DialogTemplate.h"
#include "platform/ui/Window.h"
#include "renderpanel/RenderDlg.h"
#include "tests/common/NullRenderRoles.h"
#include "tests/common/NullSoundModuleManager.h"
#include "tests/common/TestSupport.h"
#include "tests/renderpanel/RenderPanelFixture.h"
#include "tests/ui/UiTestSupport.h"

namespace {

// "%g" prints six significant digits and drops trailing zeros, so a float's rounding noise stays
// out of the log: 0.17f widens to about 0.170000002 and prints as "0.17", and -2.0f prints as
// "-2". The expected rows are written in this form.
std::string Num(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

// The module's audio, base and mixer parts and its manager; every call is logged as text, in order.
class FakeModule final : public IPartAudio,
                         public IPartBase,
                         public IPartMixer,
                         public testing_support::NullSoundModuleManager {
public:
    // One log for the three parts, so a test can check the order of calls across them, for example
    // MicMode (base part) before EnableEffects (audio part).
    std::vector<std::string> calls;
    // Fill hands out pointers into these strings, so a list obtained earlier does not survive a
    // change to the names.
    std::vector<std::string> captureNames{"Mic A", "Mic B"};
    std::vector<std::string> playbackNames{"Out A", "Out B"};
    // The result of OpenDevices. The microphone set-up test makes it -1 to stand for a device that
    // does not open.
    int openResult = 0;
    int lastParameterResult = 0;

    // IPartAudio
    int GetCaptureDevices(DeviceList** list) override { return Fill(captureNames, m_capture, list); }
    int GetPlaybackDevices(DeviceList** list) override { return Fill(playbackNames, m_playback, list); }
    int Reserved2() override { return 0; }
    void SetMicValueListener(IMicValueListener*) override {}
    int EnableLevelMonitor(bool) override { return 0; }
    int Reserved5() override { return 0; }
    void EnableEffects(bool on) override {
        calls.push_back(std::string("EnableEffects ") + (on ? "1" : "0"));
    }
    int Reserved7() override { return 0; }
    int SetParameter(const char* name, float value) override {
        calls.push_back(std::string(name) + " " + Num(value));
        return lastParameterResult;
    }
    int SetStringParameter(const char* name, const char* value) override {
        calls.push_back(std::string(name) + " \"" + value + "\"");
        return 0;
    }

    // IPartBase
    int OpenDevices(const char* capture, const char* playback) override {
        // A null name is logged as "null" and an empty one as nothing, so "Open null, Out A" (no
        // device) and "Open , Out A" (a device with an empty name) stay distinct.
        calls.push_back(std::string("Open ") + (capture ? capture : "null") + ", " +
                        (playback ? playback : "null"));
        return openResult;
    }
    int Reserved1() override { return 0; }
    int Reserved3() override { return 0; }
    bool IsRunning() override { return true; }
    void SetMicMode(bool software) override {
        calls.push_back(std::string("MicMode ") + (software ? "1" : "0"));
    }
    int Start(int mode) override {
        calls.push_back("Start " + std::to_string(mode));
        return 0;
    }
    void StartLevelMonitor() override {}
    int Reserved8() override { return 0; }
    void Stop() override { calls.push_back("Stop"); }
    void StopLevelMonitor() override {}

    // IPartMixer
    void GetMicVolume(float* volume) override { *volume = 0.5f; }
    void SetMicVolume(float) override {}
    bool GetMicMute(bool* mute) override {
        *mute = false;
        return true;
    }
    bool SetMicMute(bool) override { return true; }
    int Reserved4() override { return 0; }
    bool CheckMicrophone(const char*) override { return true; }
    bool StartSoftMixing(const char* device, DeviceList** list, int* index, bool* on) override {
        // Logged before index and on are overwritten below, so the text shows what the panel
        // passed in: "null -1 1" means no device name, index -1 and on already true.
        calls.push_back(std::string("StartSoftMixing ") + (device ? device : "null") + " " +
                        std::to_string(*index) + " " + (*on ? "1" : "0"));
        (void)Fill(captureNames, m_capture, list);
        *index = 0;
        *on = true;
        return true;
    }
    void StopSoftMixing(bool* on) override {
        // The incoming value of on is logged, not the result; the tests expect "StopSoftMixing 0",
        // so the panel passes false.
        calls.push_back(std::string("StopSoftMixing ") + (*on ? "1" : "0"));
        *on = false;
    }
    void Uninit() override {}

    // The manager: its presence counts, and it hands out this object as its parts.
    int Init() override { return 0; }
    // Does nothing, because the object is a member of the fixture and must not be destroyed by
    // whoever releases the manager.
    void Release() override {}
    // The three getters return the same object converted to a different base class each time,
    // which is why all calls land in one log.
    IPartBase* GetIPartBaseFunc() override { return this; }
    IPartAudio* GetIPartAudio() override { return this; }
    IPartMixer* GetIPartMixer() override { return this; }

private:
    // The list points into the pointer table beside it, so the two are kept together and have to
    // live as long as the panel reads the list.
    struct Names {
        std::vector<char*> pointers;
        DeviceList list{};
    };
    // Rebuilds the pointer table on each call and lends it out; nothing is copied. The list holds
    // until the next Fill on the same Names or a change to the name vector. No names give a count
    // of 0 and still the result 0, so the panel has to look at the count to notice that there is
    // no device.
    static int Fill(std::vector<std::string>& names, Names& held, DeviceList** list) {
        held.pointers.clear();
        // data() on a non-const string gives the char* the table needs, which is why names is
        // taken by non-const reference.
        for (std::string& name : names) held.pointers.push_back(name.data());
        held.list = DeviceList{held.pointers.data(), static_cast<int>(held.pointers.size())};
        *list = &held.list;
        return 0;
    }
    // Capture and playback have a table each, so fetching one list leaves the other intact.
    // GetCaptureDevices and StartSoftMixing share this one, and the later call replaces the
    // earlier list.
    Names m_capture;
    Names m_playback;
};

// The right-hand panel's first song page.
constexpr int kSongPage = 65382;

// The message boxes the panel shows; a right-hand panel on a song page, so that the song's messages reach
// the panel.
struct BoxSpy : testing_support::NullRenderRoles {
    bool RightPanelExists() override { return true; }
    int GetRightPage() override { return kSongPage; }
    int ShowMessageBox(const CString& text, const CString& caption, UINT type) override {
        boxes.push_back(text);
        captions.push_back(caption);
        types.push_back(type);
        return IDOK;
    }
    // Parallel vectors: the entries at one index belong to the same message box.
    std::vector<CString> boxes, captions;
    std::vector<UINT> types;
};

// The push of the default settings with software mixing on, in order.
const std::vector<std::string> kDefaultPush = {
    "MicMode 1",
    "EnableEffects 1",
    "LINE_enableNS 1",
    "LINE_enableReverb 1",
    "LINE_reverbIRSelect \"HIFI\"",
    "LINE_reverbType 1",
    "LINE_dryVolume 100",
    "LINE_reverbVolume 80",
    "LINE_Delay_totalTime 0.5",
    "LINE_BBE_lowIndex 3",
    "LINE_BBE_highIndex 2",
    "LINE_Delay_interTime 0.17",
    "LINE_EQ_presetStyle 0",
    "LINE_Compressor_output -2",
    "LINE_Compressor_ratio 4",
};

class RenderDlgSoundTest : public renderpaneltest::RenderPanelFixture {
protected:
    // m_spy is constructed after the base class, so the base constructor may hold on to it but
    // must not call it yet.
    RenderDlgSoundTest() : RenderPanelFixture(m_spy) {}

    // The base brings up the panel first and the parts are published afterwards, so the panel's
    // own start-up finds none of them. The restart test at the end of the file covers the other
    // order.
    void SetUp() override {
        RenderPanelFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so it has to be
        // checked here before going on.
        if (HasFatalFailure()) return;
        soundModuleManager.store(&m_module);
        partAudio.store(&m_module);
        partBase.store(&m_module);
        partMixer.store(&m_module);
        // The state kDefaultPush describes; with software mixing off the push shrinks to two
        // calls.
        UserSettings::Instance()->SetSoftMixOn(1);
    }
    void TearDown() override {
        // The globals are cleared before the base takes the panel down, so nothing reaches the
        // module during that time, and no pointer to m_module is left once the fixture is gone.
        soundModuleManager.store(nullptr);
        partAudio.store(nullptr);
        partBase.store(nullptr);
        partMixer.store(nullptr);
        RenderPanelFixture::TearDown();
        // The settings are a singleton shared by the tests; releasing them keeps one test's values
        // out of the next.
        UserSettings::Release();
    }
    // Returns the log and leaves it empty, so a check sees just the calls made since the previous
    // Take.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(m_module.calls);
        return taken;
    }
    // Clears the log first, so the result holds the calls of one SoftWareMixInit and nothing a
    // test triggered earlier.
    std::vector<std::string> Push() {
        m_module.calls.clear();
        m_panel->SoftWareMixInit();
        return Take();
    }
    // Takes the calls by value, so kDefaultPush can be passed and stays as it is. Rows are removed
    // by their whole text, value included: "MicMode 1" does not remove "MicMode 0", and a text
    // that does not occur changes nothing.
    static std::vector<std::string> Without(std::vector<std::string> calls,
                                            const std::vector<std::string>& gone) {
        for (const std::string& g : gone) std::erase(calls, g);
        return calls;
    }

    FakeModule m_module;
    BoxSpy m_spy;
};

// The list has fifteen entries: the microphone mode, the effects switch and then the thirteen
// "LINE_" rows.
TEST_F(RenderDlgSoundTest, DefaultSettingsPushTheThirteenRowsInOrder) {
    EXPECT_EQ(Push(), kDefaultPush);
}

// The style is compared exactly: any other text keeps the style's text row and drops the rows it picks.
TEST_F(RenderDlgSoundTest, AStyleNotNamedExactlySkipsTheStyleRows) {
    const std::vector<std::string> styleRows = {"LINE_dryVolume 100", "LINE_reverbVolume 80",
                                                "LINE_Delay_totalTime 0.5"};
    for (const char* style : {"ktv", "HALL", ""}) {
        SCOPED_TRACE(style);
        UserSettings::Instance()->SetMicReverbIRSelect(CString(style));
        std::vector<std::string> expected = Without(kDefaultPush, styleRows);
        // Index 4 is the style row. The three dropped rows stood behind it, at 6 to 8, so their
        // removal does not move it.
        expected[4] = std::string("LINE_reverbIRSelect \"") + style + "\"";
        EXPECT_EQ(Push(), expected);
    }
}

// Rows that replace the defaults' rows, each setting against the default push.
TEST_F(RenderDlgSoundTest, ReverbTypeEnvironmentAndAdvancedRowsTakeTheConvertedStoredValues) {
    // A case changes fresh settings through set and lists the complete push, so a row that should
    // have stayed the same is checked as well.
    struct Case {
        const char* what;
        void (*set)(UserSettings&);
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"type 0 sends the dB pair less 50",
         [](UserSettings& s) {
             // Type 0 replaces the two volume rows by two dB rows, each the stored value less 50:
             // 45 gives -5 and 30 gives -20. The delay row stays.
             s.SetMicReverbType(0);
             s.SetMicReverb_HIFIDryDb(45);
             s.SetMicReverb_HIFIWetDb(30);
         },
         {"MicMode 1", "EnableEffects 1", "LINE_enableNS 1", "LINE_enableReverb 1",
          "LINE_reverbIRSelect \"HIFI\"", "LINE_reverbType 0", "LINE_Reverb_dryDB -5",
          "LINE_Reverb_wetDB -20", "LINE_Delay_totalTime 0.5", "LINE_BBE_lowIndex 3", "LINE_BBE_highIndex 2",
          "LINE_Delay_interTime 0.17", "LINE_EQ_presetStyle 0", "LINE_Compressor_output -2",
          "LINE_Compressor_ratio 4"}},
        {"the CD environment's own values, noise suppression off",
         [](UserSettings& s) {
             // The style selects which stored values are sent: the CD input value becomes the dry
             // volume, the CD IR value the reverb volume, and the delay is stored in hundredths,
             // so 25 is sent as 0.25.
             s.SetMicReverbIRSelect(L"CD");
             s.SetMicReverbCDInputValue(120);
             s.SetMicReverbCDIRValue(40);
             s.SetMicDelay_CDtotalTime(25);
             s.SetMicEnableNS(0);
         },
         {"MicMode 1", "EnableEffects 1", "LINE_enableNS 0", "LINE_enableReverb 1",
          "LINE_reverbIRSelect \"CD\"", "LINE_reverbType 1", "LINE_dryVolume 120", "LINE_reverbVolume 40",
          "LINE_Delay_totalTime 0.25", "LINE_BBE_lowIndex 3", "LINE_BBE_highIndex 2",
          "LINE_Delay_interTime 0.17", "LINE_EQ_presetStyle 0", "LINE_Compressor_output -2",
          "LINE_Compressor_ratio 4"}},
        {"advanced with preset 3 sends 3 and no gains",
         [](UserSettings& s) {
             // The advanced switch makes the stored values count. The indexes go out unchanged,
             // the delay is divided by 100 (30 gives 0.3), the compressor output is lowered by 20
             // (12 gives -8) and the ratio raised by 1 (6 gives 7).
             s.SetMicAdvanced(1);
             s.SetMicEQ(3);
             s.SetMicBBELow(4);
             s.SetMicBBEHight(5);
             s.SetMicDelay_interTime(30);
             s.SetMicCompressorOutput(12);
             s.SetMicCompressorRatio(6);
         },
         {"MicMode 1", "EnableEffects 1", "LINE_enableNS 1", "LINE_enableReverb 1",
          "LINE_reverbIRSelect \"HIFI\"", "LINE_reverbType 1", "LINE_dryVolume 100", "LINE_reverbVolume 80",
          "LINE_Delay_totalTime 0.5", "LINE_BBE_lowIndex 4", "LINE_BBE_highIndex 5",
          "LINE_Delay_interTime 0.3", "LINE_EQ_presetStyle 3", "LINE_Compressor_output -8",
          "LINE_Compressor_ratio 7"}},
        {"advanced custom gains go between the preset and the compressor",
         [](UserSettings& s) {
             // Turning the advanced switch on changes the BBE rows by itself: the stored defaults
             // 1 and 3 are sent in place of the 3 and 2 of the simple mode.
             s.SetMicAdvanced(1);
             s.SetMicEQ(0);
             // Ten comma-separated gains, sent in text order as bands 0 to 9; preset 0 together
             // with the advanced switch is what brings them into the push.
             s.SetMicEQSetting(L"1,-2,3.5,0,0,0,0,0,0,-12");
         },
         {"MicMode 1",
          "EnableEffects 1",
          "LINE_enableNS 1",
          "LINE_enableReverb 1",
          "LINE_reverbIRSelect \"HIFI\"",
          "LINE_reverbType 1",
          "LINE_dryVolume 100",
          "LINE_reverbVolume 80",
          "LINE_Delay_totalTime 0.5",
          "LINE_BBE_lowIndex 1",
          "LINE_BBE_highIndex 3",
          "LINE_Delay_interTime 0.17",
          "LINE_EQ_presetStyle 0",
          "LINE_EQ_bandGain0 1",
          "LINE_EQ_bandGain1 -2",
          "LINE_EQ_bandGain2 3.5",
          "LINE_EQ_bandGain3 0",
          "LINE_EQ_bandGain4 0",
          "LINE_EQ_bandGain5 0",
          "LINE_EQ_bandGain6 0",
          "LINE_EQ_bandGain7 0",
          "LINE_EQ_bandGain8 0",
          "LINE_EQ_bandGain9 -12",
          "LINE_Compressor_output -2",
          "LINE_Compressor_ratio 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from new default settings, otherwise the CD style of the second case
        // would show up in the third. Software mixing is lost with them and has to be switched on
        // again.
        UserSettings::Release();
        UserSettings::Instance()->SetSoftMixOn(1);
        c.set(*UserSettings::Instance());
        EXPECT_EQ(Push(), c.expected);
    }
}

TEST_F(RenderDlgSoundTest, CustomGainsOtherThanTenSendNoBand) {
    // Nine, eleven and no values: the list is neither padded nor cut to ten but dropped as a
    // whole.
    for (const wchar_t* gains : {L"1,2,3,4,5,6,7,8,9", L"1,2,3,4,5,6,7,8,9,10,11", L""}) {
        SCOPED_TRACE(CString(gains).ToUtf8());
        UserSettings::Instance()->SetMicAdvanced(1);
        UserSettings::Instance()->SetMicEQ(0);
        UserSettings::Instance()->SetMicEQSetting(gains);
        const std::vector<std::string> calls = Push();
        for (const std::string& call : calls) EXPECT_EQ(call.find("bandGain"), std::string::npos) << call;
        // The push is not cut short by unusable gains; the compressor rows behind them still go
        // out.
        EXPECT_EQ(calls.back(), "LINE_Compressor_ratio 4");
        // Filled beforehand to show that DoEQSettings empties the caller's list even when it sends
        // nothing.
        std::vector<CString> texts{L"stale"};
        m_panel->DoEQSettings(texts);
        EXPECT_TRUE(texts.empty());
        EXPECT_TRUE(Take().empty());
    }
}

TEST_F(RenderDlgSoundTest, EqualiserAloneSendsThePresetsGainsAndReturnsTheirTexts) {
    // The advanced switch is not set here, and in the full push preset 3 sends no gains at all.
    // DoEQSettings called on its own does send the preset's ten.
    UserSettings::Instance()->SetMicEQ(3);
    std::vector<CString> texts;
    // Through the audio page's neighbour, as the page asks for them.
    mixerpage::Neighbours().DoEQSettings(texts);
    const std::vector<std::string> sent = {
        "LINE_EQ_bandGain0 7.7",  "LINE_EQ_bandGain1 8.3", "LINE_EQ_bandGain2 0", "LINE_EQ_bandGain3 -6",
        "LINE_EQ_bandGain4 -4.3", "LINE_EQ_bandGain5 1.7", "LINE_EQ_bandGain6 6", "LINE_EQ_bandGain7 7.7",
        "LINE_EQ_bandGain8 8",    "LINE_EQ_bandGain9 8"};
    EXPECT_EQ(Take(), sent);
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[0], CString(L"7.7"));
    // The returned texts carry one decimal, "-6.0", while the log shows the same gain as "-6"
    // because Num drops the zero.
    EXPECT_EQ(texts[3], CString(L"-6.0"));
    EXPECT_EQ(texts[9], CString(L"8.0"));
}

TEST_F(RenderDlgSoundTest, HardwareMixingTurnsTheLineOffAndMissingPartsSkipTheirCalls) {
    UserSettings::Instance()->SetSoftMixOn(0);
    // With software mixing off the push ends after switching the effects off; no "LINE_" row
    // follows.
    EXPECT_EQ(Push(), (std::vector<std::string>{"MicMode 0", "EnableEffects 0"}));
    UserSettings::Instance()->SetSoftMixOn(1);
    partBase.store(nullptr);
    // Without the base part only the microphone mode is missing, as the other rows go through the
    // audio part.
    EXPECT_EQ(Push(), Without(kDefaultPush, {"MicMode 1"}));
    soundModuleManager.store(nullptr);
    // The manager's presence decides over the whole push: nothing is sent although the audio and
    // mixer parts are still set.
    EXPECT_TRUE(Push().empty());
}

TEST_F(RenderDlgSoundTest, DeviceSelectionKeepsPresentDevicesAndStoresTheFirstForVanishedOnes) {
    struct Case {
        const char* what;
        const wchar_t* input;
        const wchar_t* output;
        std::vector<std::string> captures, playbacks;
        std::string open;
        const wchar_t* storedInput;
        const wchar_t* storedOutput;
    };
    // Input and output are settled separately. A stored name found in the list is opened; one not
    // found gives way to the first device, which is also stored; an empty list opens null and
    // keeps the stored name. With "Mic Gone" stored and "Mic A", "Mic B" present, "Mic A" is
    // opened and stored.
    const Case cases[] = {
        {"both present",
         L"Mic B",
         L"Out B",
         {"Mic A", "Mic B"},
         {"Out A", "Out B"},
         "Open Mic B, Out B",
         L"Mic B",
         L"Out B"},
        {"the capture device vanished",
         L"Mic Gone",
         L"Out B",
         {"Mic A", "Mic B"},
         {"Out A", "Out B"},
         "Open Mic A, Out B",
         L"Mic A",
         L"Out B"},
        {"a name compared byte-wise",
         L"mic b",
         L"Out A",
         {"Mic A", "Mic B"},
         {"Out A"},
         "Open Mic A, Out A",
         L"Mic A",
         L"Out A"},
        {"no playback device",
         L"Mic B",
         L"Out B",
         {"Mic A", "Mic B"},
         {},
         "Open Mic B, null",
         L"Mic B",
         L"Out B"},
        {"no capture device", L"Mic B", L"Out Gone", {}, {"Out A"}, "Open null, Out A", L"Mic B", L"Out A"},
        {"an empty first name is not stored",
         L"Mic Gone",
         L"Out A",
         {"", "Mic B"},
         {"Out A"},
         "Open , Out A",
         L"Mic Gone",
         L"Out A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserSettings& settings = *UserSettings::Instance();
        settings.SetMicInput(c.input);
        settings.SetMicOutput(c.output);
        settings.SetMixerFirstType(2);
        // Replacing the names here is enough, because the panel asks for the lists again on each
        // selection.
        m_module.captureNames = c.captures;
        m_module.playbackNames = c.playbacks;
        m_module.calls.clear();
        m_panel->SelectAudioDevices();
        const std::vector<std::string> calls = Take();
        // Fatal, because the lines below index the first four calls.
        ASSERT_GE(calls.size(), 4u);
        EXPECT_EQ(calls[0], "Stop");
        EXPECT_EQ(calls[1], c.open);
        EXPECT_EQ(calls[2], "Start 1");
        // The push follows with the stored mode.
        EXPECT_EQ(calls[3], "MicMode 1");
        EXPECT_EQ(settings.GetMicInput(), CString(c.storedInput));
        EXPECT_EQ(settings.GetMicOutput(), CString(c.storedOutput));
    }
}

TEST_F(RenderDlgSoundTest, MixingModesSwitchTheMixerOnlyOnAChange) {
    UserSettings& settings = *UserSettings::Instance();
    // Neither 1 (hardware) nor 2 (software), so the first request below counts as a change.
    settings.SetMixerFirstType(-1);
    m_panel->SetSoftwareMixing(1);
    std::vector<std::string> calls = Take();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "StartSoftMixing null -1 1");
    EXPECT_EQ(calls[1], "MicMode 1");
    // The microphone mode arrives twice, once from the switch itself and once as the first row of
    // the push, so the comparison with the full push starts at the third call.
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 2, calls.end()), kDefaultPush);
    EXPECT_EQ(settings.GetMixerFirstType(), 2);
    EXPECT_EQ(settings.GetSoftMixOn(), 1);

    m_panel->SetSoftwareMixing(1);
    calls = Take();
    // Asking for the present mode again skips StartSoftMixing, but the mode is still sent.
    EXPECT_EQ(calls.front(), "MicMode 1") << "already software mixing";

    m_panel->SetSoftwareMixing(0);
    // Switching to hardware stops the mixer and sends the mode without a push; "EnableEffects 0"
    // is not among the calls.
    EXPECT_EQ(Take(), (std::vector<std::string>{"StopSoftMixing 0", "MicMode 0"}));
    EXPECT_EQ(settings.GetMixerFirstType(), 1);
    EXPECT_EQ(settings.GetSoftMixOn(), 0);
    m_panel->SetSoftwareMixing(0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"MicMode 0"}));
}

TEST_F(RenderDlgSoundTest, MicSetupAppliesTheStoredModeAndDevice) {
    UserSettings& settings = *UserSettings::Instance();
    settings.SetMixerFirstType(2);
    // Contradicts the stored type 2 on purpose: the type decides, and the message brings this
    // setting back to 1.
    settings.SetSoftMixOn(0);
    settings.SetMicInput(L"Mic B");
    SendMessage(m_panel->m_hWnd, renderpanel::WM_USER_MIC_SETUP, 0, 0);
    std::vector<std::string> calls = Take();
    // The mixer is started although the stored type is already 2, unlike in SetSoftwareMixing,
    // which skips it then. The message opens the capture device alone and passes null for
    // playback.
    const std::vector<std::string> head = {"StartSoftMixing null -1 1", "Stop", "Open Mic B, null",
                                           "Start 1"};
    ASSERT_GE(calls.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4), head);
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 4, calls.end()), kDefaultPush);
    EXPECT_EQ(settings.GetSoftMixOn(), 1);
    EXPECT_TRUE(m_spy.boxes.empty());

    // A device that does not open: the message with the device as caption, the name kept.
    settings.SetMixerFirstType(1);
    // The failed open does not end the sequence: the start and the push still follow, here the two
    // calls of hardware mixing, and the box comes in addition.
    m_module.openResult = -1;
    SendMessage(m_panel->m_hWnd, renderpanel::WM_USER_MIC_SETUP, 0, 0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"StopSoftMixing 0", "Stop", "Open Mic B, null", "Start 1",
                                                "MicMode 0", "EnableEffects 0"}));
    ASSERT_EQ(m_spy.boxes.size(), 1u);
    EXPECT_EQ(m_spy.boxes[0], LoadResString(539));
    EXPECT_EQ(m_spy.captions[0], CString(L"Mic B"));
    EXPECT_EQ(m_spy.types[0], 64u);
    EXPECT_EQ(settings.GetSoftMixOn(), 0);
}

TEST_F(RenderDlgSoundTest, MicSetupAndDeviceSelectionWaitWhileRecordingOrASongPlays) {
    UserSettings::Instance()->SetMixerFirstType(2);
    struct Case {
        const char* what;
        void (*enter)(CRenderDlg&);
    };
    const Case cases[] = {
        {"recording", [](CRenderDlg& p) { p.SetButtonState(ID_BT_RECORD, 1); }},
        {"playing", [](CRenderDlg& p) { SendMessage(p.m_hWnd, WM_USER_SONG_STARTED, 0, 0); }},
        {"paused", [](CRenderDlg& p) { SendMessage(p.m_hWnd, WM_USER_SONG_PAUSED, 0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.enter(*m_panel);
        m_module.calls.clear();
        // SendMessage returns after the handler has run, so the log can be read without pumping
        // messages.
        SendMessage(m_panel->m_hWnd, renderpanel::WM_USER_MIC_SETUP, 0, 0);
        m_panel->SelectAudioDevices();
        EXPECT_TRUE(Take().empty());
        // Both states are undone after each case, whichever one it entered, so that the next case
        // is blocked by its own state alone.
        m_panel->SetButtonState(ID_BT_RECORD, 0);
        SendMessage(m_panel->m_hWnd, WM_USER_SONG_STOPPED, 0, 0);
    }
    // Afterwards the message works again.
    m_module.calls.clear();
    // Shows that the silence above came from the three states and not from a set-up that had
    // stopped working.
    SendMessage(m_panel->m_hWnd, renderpanel::WM_USER_MIC_SETUP, 0, 0);
    EXPECT_FALSE(Take().empty());
}

}  // namespace

// The panel started again with the parts there from the beginning, as in the program: it opens the stored
// devices, then the start switches set the mixing mode ("-m" with "-s" software, "-m" alone hardware, "-s"
// alone nothing).
TEST_F(RenderDlgSoundTest, StartOpensTheDevicesAndTheSwitchesSetTheMixingMode) {
    // The two switches and the stored type go in; the number of mixer starts and stops and the two
    // settings afterwards come out.
    struct Case {
        BYTE ktv, soft;
        int storedType;
        int starts, stops;
        int type, softMixOn;
    };
    // A start or stop is expected only where "-m" asks for a mode other than the stored one: both
    // switches with type 1 start the mixer once and store 2, while with type 2 they start nothing.
    // SetUp stored software mixing as on, yet the first row expects 0, matching its type 1.
    const Case cases[] = {
        {0, 0, 1, 0, 0, 1, 0}, {0, 1, 1, 0, 0, 1, 0}, {1, 1, 1, 1, 0, 2, 1},
        {1, 1, 2, 0, 0, 2, 1}, {1, 0, 2, 0, 1, 1, 0}, {1, 0, 1, 0, 0, 1, 0},
    };
    UserSettings& settings = *UserSettings::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "-m " << int(c.ktv) << " -s " << int(c.soft) << " stored type " << c.storedType);
        // The panel is a single instance, so the old one has to go, window first, before another
        // can be created. m_panel is stale until it is assigned again below.
        CRenderDlg::Instance()->DestroyWindow();
        CRenderDlg::Release();
        // Set again for each case, since the previous start has replaced it by "Mic A".
        settings.SetMicInput(L"Gone");
        settings.SetMixerFirstType(c.storedType);
        startKtvMode = c.ktv;
        startSoftMixing = c.soft;
        (void)Take();
        m_panel = CreateRenderPanel(CWnd::FromHandle(m_main), RECT{0, 0, 480, 420}, m_recording,
                                    m_panelHosts.Hosts());
        // The switches are globals, so they are reset before the assertion below, which would
        // otherwise leave the test with them still set.
        startKtvMode = 0;
        startSoftMixing = 0;
        ASSERT_NE(m_panel, nullptr);
        const std::vector<std::string> calls = Take();
        ASSERT_GE(calls.size(), 3u);
        // The devices are opened before the switches take effect, so these three calls come first
        // in all six cases.
        EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 3),
                  (std::vector<std::string>{"Stop", "Open Mic A, Out A", "Start 1"}));
        EXPECT_EQ(settings.GetMicInput(), CString(L"Mic A")) << "the vanished device gave way to the first";
        // Counted over the whole log, as the place of the mixer call among the pushed rows does
        // not matter here.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "StartSoftMixing null -1 1"), c.starts);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "StopSoftMixing 0"), c.stops);
        EXPECT_EQ(settings.GetMixerFirstType(), c.type);
        EXPECT_EQ(settings.GetSoftMixOn(), c.softMixOn);
        // The mode can be sent more than once during a start, by the push and by the switches; the
        // last one is what the module is left with, so the search runs from the end. The rfind at
        // position 0 tests for the prefix.
        const auto lastMode = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& call) {
            return call.rfind("MicMode", 0) == 0;
        });
        ASSERT_NE(lastMode, calls.rend());
        EXPECT_EQ(*lastMode, "MicMode " + std::to_string(c.softMixOn));
    }
}
