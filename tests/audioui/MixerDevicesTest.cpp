// The audio page's devices, meters and test sound against recording parts: which listed device a stored
// name selects, the warnings when a list is missing, the order of the calls when a device changes, the meters
// fed from another thread, the speaker warning's count of music messages, and the test sound's start, end
// and refusal.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/controls/CommonControls.h"
#include "tests/audioui/MixerTestSupport.h"

using namespace mixertest;
using namespace mixerid;

namespace {

using DevicesTest = MixerPageTest;

// The two lists match a stored name differently. The input takes the last listed name that the
// stored one contains, the output needs an equal name, and both fall back to the first entry.
// Stored "USB Mic Pro" with the list {"USB Mic Pro", "USB Mic"} therefore selects "USB Mic",
// although an equal name stands before it.
TEST_F(DevicesTest, StoredNamesSelectListedDevices) {
    struct Case {
        const char* name;
        const wchar_t* storedInput;
        std::vector<std::string> capture;
        const wchar_t* expectedInput;
        const wchar_t* storedOutput;
        std::vector<std::string> playback;
        const wchar_t* expectedOutput;
    };
    const Case cases[] = {
        {"the later of two contained names wins the input; the output needs equality",
         L"USB Mic Pro",
         {"USB Mic", "USB Mic Pro", "Line In"},
         L"USB Mic Pro",
         L"Speakers Pro",
         {"Speakers", "Speakers Pro"},
         L"Speakers Pro"},
        {"a shorter listed name contained in the stored one is chosen when it is the last match",
         L"USB Mic Pro",
         {"USB Mic Pro", "USB Mic"},
         L"USB Mic",
         L"Speakers",
         {"Speakers Pro", "Speakers"},
         L"Speakers"},
        {"a stored output that only contains a listed name falls back to the first",
         L"Line In",
         {"USB Mic", "Line In"},
         L"Line In",
         L"Speakers (2)",
         {"Headset", "Speakers"},
         L"Headset"},
        {"nothing stored: the first entries",
         L"",
         {"Mic A", "Mic B"},
         L"Mic A",
         L"",
         {"Out A", "Out B"},
         L"Out A"},
        {"a vanished device: the first entries",
         L"Old Mic",
         {"Mic A", "Mic B"},
         L"Mic A",
         L"Old Out",
         {"Out A"},
         L"Out A"},
        {"equal output names: the later one",
         L"Mic",
         {"Mic"},
         L"Mic",
         L"Twin",
         {"Twin", "Other", "Twin"},
         L"Twin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh FakeParts drops the lists and recorded calls of the case before; a leftover
        // OpenDevices would break the check for exactly one. The names have to be in place before
        // OpenPage, because the page fills its lists and opens the devices as it starts.
        parts = FakeParts{};
        InstallParts();
        UserSettings::Instance()->SetMicInput(c.storedInput);
        UserSettings::Instance()->SetMicOutput(c.storedOutput);
        parts.capture.names = c.capture;
        parts.playback.names = c.playback;
        CMixerDialog& page = OpenPage();
        EXPECT_EQ(ComboText(page, kInputCombo), CString(c.expectedInput));
        EXPECT_EQ(page.GetInputDeviceName(), CString(c.expectedInput));
        EXPECT_EQ(ComboText(page, kOutputCombo), CString(c.expectedOutput));
        EXPECT_EQ(page.GetOutputDeviceName(), CString(c.expectedOutput));
        EXPECT_FALSE(Visible(page, kMicWarning));
        EXPECT_FALSE(Visible(page, kSpeakerWarning));
        // The start opens the chosen devices and starts the meter.
        const std::string open = "OpenDevices " + std::string(CString(c.expectedInput).ToUtf8()) + " | " +
                                 std::string(CString(c.expectedOutput).ToUtf8());
        EXPECT_EQ(parts.Calls("OpenDevices"), std::vector<std::string>{open});
        EXPECT_TRUE(page.IsMonitorRunning());
        CMixerDialog::Release();
        uitest::Pump();
    }
}

// A list without entries is not a missing list, which MissingListsShowTheWarnings covers. The page
// has no input name to pass on, so OpenDevices is recorded with null for it, yet no warning
// appears and the meter starts.
TEST_F(DevicesTest, AnEmptyCaptureListStillStartsTheMonitor) {
    InstallParts();
    parts.playback.names = {"Out"};
    CMixerDialog& page = OpenPage();
    EXPECT_EQ(::SendMessage(Item(page, kInputCombo), CB_GETCOUNT, 0, 0), 0);
    EXPECT_FALSE(Visible(page, kMicWarning));
    EXPECT_TRUE(page.IsMonitorRunning());
    EXPECT_EQ(parts.Calls("OpenDevices"), std::vector<std::string>{"OpenDevices null | Out"});
    EXPECT_EQ(parts.Calls("SetMicValueListener"), std::vector<std::string>{"SetMicValueListener page"});
}

TEST_F(DevicesTest, MissingListsShowTheWarnings) {
    struct Case {
        const char* name;
        bool absent;
        bool throws;
    };
    // A list can be missing in two ways: the part has none to give, or asking for it throws. Both
    // must end alike, so the page has to catch the module's exception, open no device and start no
    // meter.
    for (const Case& c : {Case{"no lists", true, false}, Case{"the module raises", false, true}}) {
        SCOPED_TRACE(c.name);
        parts = FakeParts{};
        InstallParts();
        parts.capture.present = parts.playback.present = !c.absent;
        parts.capture.throws = parts.playback.throws = c.throws;
        CMixerDialog& page = OpenPage();
        EXPECT_TRUE(Visible(page, kMicWarning));
        EXPECT_TRUE(Visible(page, kSpeakerWarning));
        EXPECT_EQ(Text(Item(page, kMicWarning)), CString(L"请检测麦克风是否正确插入"));
        EXPECT_EQ(Text(Item(page, kSpeakerWarning)), CString(L"扬声器未插好或者音量过小"));
        EXPECT_FALSE(::IsWindowEnabled(Item(page, kTestSound)));
        EXPECT_FALSE(page.IsMonitorRunning());
        EXPECT_TRUE(parts.Calls("OpenDevices").empty());
        CMixerDialog::Release();
        uitest::Pump();
    }
}

// InstallParts is left out, so the page has no audio part to ask. This differs from a missing
// device list, where the test button is disabled; here it stays enabled.
TEST_F(DevicesTest, WithoutTheAudioPartNothingIsAsked) {
    CMixerDialog& page = OpenPage();
    EXPECT_TRUE(parts.calls.empty());
    EXPECT_FALSE(page.IsMonitorRunning());
    EXPECT_TRUE(::IsWindowEnabled(Item(page, kTestSound)));
}

TEST_F(DevicesTest, ChangingTheInputStoresItAndReopensInOrder) {
    for (int ns : {1, 0}) {
        SCOPED_TRACE(ns);
        parts = FakeParts{};
        InstallParts();
        UserSettings::Instance()->SetMicEnableNS(ns);
        parts.capture.names = {"Mic A", "Mic B"};
        parts.playback.names = {"Out"};
        CMixerDialog& page = OpenPage();
        parts.calls.clear();
        ChooseCombo(page, kInputCombo, 1);
        EXPECT_EQ(UserSettings::Instance()->GetMicInput(), CString(L"Mic B"));
        // The meter is shut down first, listener included, before the devices are touched. Both
        // lists are then asked for anew, and Stop, OpenDevices and Start follow in this order. The
        // whole record is compared, so an extra or swapped call fails.
        std::vector<std::string> expected = {"EnableLevelMonitor 0",    "SetMicValueListener null",
                                             "StopLevelMonitor",        "GetCaptureDevices",
                                             "GetPlaybackDevices",      "Stop",
                                             "OpenDevices Mic B | Out", "Start 1"};
        // The switch is sent again after Start when the stored flag is on. With the flag off
        // nothing is sent, not even a 0, so the second pass expects one call fewer.
        if (ns != 0) expected.push_back("SetParameter LINE_enableNS 1");
        // The restart begins with a stop of its own, so StopLevelMonitor is recorded a second time
        // although the shutdown above has already sent one.
        for (const char* call :
             {"SetMicValueListener page", "EnableLevelMonitor 1", "StopLevelMonitor", "StartLevelMonitor"})
            expected.push_back(call);
        EXPECT_EQ(parts.calls, expected);
        EXPECT_EQ(::GetFocus(), Item(page, kTestSound));
        CMixerDialog::Release();
        uitest::Pump();
    }
}

// Unlike an input change, this one leaves the microphone listener in place, so SetMicValueListener
// is not among the expected calls. The running test sound is ended first, and EnableLevelMonitor 1
// comes last instead of before the monitor's restart.
TEST_F(DevicesTest, ChangingTheOutputStopsTheTestAndRestartsTheMeter) {
    InstallParts();
    parts.capture.names = {"Mic"};
    parts.playback.names = {"Out A", "Out B"};
    CMixerDialog& page = OpenPage();
    Click(page, kTestSound);
    ASSERT_TRUE(page.IsTestPlaying());
    parts.calls.clear();
    ChooseCombo(page, kOutputCombo, 1);
    EXPECT_EQ(UserSettings::Instance()->GetMicOutput(), CString(L"Out B"));
    const std::vector<std::string> expected = {"StopTestPlay",
                                               "GetCaptureDevices",
                                               "GetPlaybackDevices",
                                               "Stop",
                                               "OpenDevices Mic | Out B",
                                               "Start 1",
                                               "StopLevelMonitor",
                                               "StartLevelMonitor",
                                               "EnableLevelMonitor 1"};
    EXPECT_EQ(parts.calls, expected);
    EXPECT_FALSE(page.IsTestPlaying());
}

TEST_F(DevicesTest, ADeviceThatLeftTheListOpensTheDefault) {
    InstallParts();
    parts.capture.names = {"Mic A", "Mic B"};
    parts.playback.names = {"Out A"};
    CMixerDialog& page = OpenPage();
    parts.calls.clear();
    // Between filling and reopening both chosen devices disappear.
    parts.capture.names = {"Mic A"};
    // The devices vanish in different ways: the capture list only loses "Mic B", while the
    // playback list is gone as a whole. The combo still holds the entries from the opening, so
    // index 1 can be chosen although the new capture list ends at index 0.
    parts.playback.present = false;
    ::SendMessage(Item(page, kInputCombo), CB_SETCURSEL, 1, 0);
    ChooseCombo(page, kInputCombo, 1);
    EXPECT_EQ(parts.Calls("OpenDevices"), std::vector<std::string>{"OpenDevices null | null"});
    EXPECT_TRUE(page.GetInputDeviceName().IsEmpty());
    EXPECT_TRUE(page.GetOutputDeviceName().IsEmpty());
}

TEST_F(DevicesTest, LongDeviceNamesAreCutAtACharacterBoundary) {
    InstallParts();
    // 258 ASCII units and then a character outside the basic plane (two units) that the cut would split.
    std::string longName(258, 'm');
    // These four bytes are one character in UTF-8 and a surrogate pair in UTF-16, so the name has
    // 258 + 2 + 5 = 265 units. A cut after 259 units would leave half of the pair at the end; that
    // half has to go too, hence the 258 units expected below.
    longName += "\xF0\x9F\x8E\xA4 tail";
    parts.capture.names = {longName};
    parts.playback.names = {"Out"};
    // The stored "x" matches nothing in the list, so the page falls back to the first entry, the
    // long name.
    UserSettings::Instance()->SetMicInput(CString(L"x"));
    CMixerDialog& page = OpenPage();
    const CString& name = page.GetInputDeviceName();
    EXPECT_EQ(name.GetLength(), 258);
    EXPECT_EQ(name, CString(std::wstring(258, L'm').c_str()));
    // The module still gets the listed name in full.
    EXPECT_EQ(parts.Calls("OpenDevices"), std::vector<std::string>{"OpenDevices " + longName + " | Out"});
}

TEST_F(DevicesTest, MetersTakeLevelsFromAnotherThread) {
    InstallParts();
    parts.capture.names = {"Mic"};
    parts.playback.names = {"Out"};
    CMixerDialog& page = OpenPage();
    auto micPos = [&] { return static_cast<int>(::SendMessage(Item(page, kMicMeter), PBM_GETPOS, 0, 0)); };
    // Reports the levels from a second thread, then takes the resulting messages from the page's
    // queue one by one, dispatches them so that the meter moves, and returns how many there were.
    auto feed = [&](std::vector<int> levels) {
        std::thread module([&] {
            for (int level : levels) parts.micListener->OnMicValue(level);
        });
        // The join has to come before the queue is read: once the thread has ended, everything it
        // posted is there to be counted.
        module.join();
        MSG msg;
        int posted = 0;
        // The filter picks the microphone level message of this window alone, so other pending
        // messages are neither counted nor lost. The first peek only looks; the second removes
        // what was found.
        while (::PeekMessage(&msg, page.m_hWnd, CMixerDialog::kMicLevelMessage,
                             CMixerDialog::kMicLevelMessage, PM_NOREMOVE)) {
            ::PeekMessage(&msg, page.m_hWnd, CMixerDialog::kMicLevelMessage, CMixerDialog::kMicLevelMessage,
                          PM_REMOVE);
            ::DispatchMessage(&msg);
            ++posted;
        }
        return posted;
    };
    ASSERT_NE(parts.micListener, nullptr);
    EXPECT_EQ(feed({42}), 1);
    EXPECT_EQ(micPos(), 42);
    EXPECT_EQ(feed({0}), 1);
    EXPECT_EQ(micPos(), 0) << "a silent microphone shows silence";
    // 101 and -1 are dropped before posting, so three reports leave one message and the meter ends
    // at 100. Both limits, 0 and 100, are valid levels.
    EXPECT_EQ(feed({101, -1, 100}), 1) << "levels outside 0..100 are never posted";
    EXPECT_EQ(micPos(), 100);
}

// A meter never stays at its last level once the sound behind it is gone: whether the levels stop coming
// (for a whole period of the meter timer) or the page stops listening, it falls back to zero.
TEST_F(DevicesTest, MetersFallBackToZeroWhenTheirSoundStops) {
    struct Case {
        const char* what;
        int meter;
        // Stops the sound behind the meter (the levels already given stay as they were).
        std::function<void(CMixerDialog&, FakeParts&)> stop;
    };
    // In the first two cases the stop does nothing but end the reports, so the meter can fall
    // through its timer alone. The other two go through a monitor restart and through the end of
    // the test sound.
    const Case cases[] = {
        {"microphone, reports stop", kMicMeter, [](CMixerDialog&, FakeParts&) {}},
        {"music, reports stop", kMusicMeter, [](CMixerDialog&, FakeParts&) {}},
        {"microphone, input changed (monitor restarted)", kMicMeter,
         [](CMixerDialog& page, FakeParts&) { ChooseCombo(page, kInputCombo, 0); }},
        {"music, the test sound ended", kMusicMeter,
         [](CMixerDialog&, FakeParts& parts) {
             parts.endListener->OnTestPlayEnd();
             uitest::Pump();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallParts();
        parts.capture.names = {"Mic"};
        parts.playback.names = {"Out"};
        CMixerDialog& page = OpenPage();
        Click(page, kTestSound);
        ASSERT_NE(parts.micListener, nullptr);
        ASSERT_NE(parts.musicListener, nullptr);
        auto pos = [&] { return static_cast<int>(::SendMessage(Item(page, c.meter), PBM_GETPOS, 0, 0)); };
        auto report = [&](int level) {
            if (c.meter == kMicMeter)
                parts.micListener->OnMicValue(level);
            else
                parts.musicListener->OnMusicValue(level);
            uitest::Pump();
        };
        // Levels that keep coming keep the meter up, however long it runs.
        for (int i = 0; i < 8; ++i) {
            // Eight reports half a period apart cover four whole periods, and none of these passes
            // without a report. The meter must still show 60 although the timer has run out
            // several times.
            report(60);
            sys::Clock::Advance(CMixerDialog::kMeterTimerMs / 2);
            uitest::Pump();
        }
        ASSERT_EQ(pos(), 60);
        c.stop(page, parts);
        // At most two periods of the timer later the meter shows silence.
        for (int period = 0; period < 2; ++period) {
            // The clock moves one period at a time with a pump after each step, so the timer can
            // be handled in between. Two periods are allowed because the first may still count a
            // level that arrived before the stop.
            sys::Clock::Advance(CMixerDialog::kMeterTimerMs);
            uitest::Pump();
        }
        EXPECT_EQ(pos(), 0);
        CMixerDialog::Release();
        uitest::Pump();
        parts.calls.clear();
    }
}

TEST_F(DevicesTest, TheSpeakerWarningFollowsTheMusicFromThe37thMessage) {
    InstallParts();
    parts.capture.names = {"Mic"};
    parts.playback.names = {"Out"};
    CMixerDialog& page = OpenPage();
    Click(page, kTestSound);  // resets the count
    ASSERT_NE(parts.musicListener, nullptr);
    auto music = [&](int level) {
        parts.musicListener->OnMusicValue(level);
        uitest::Pump();
    };
    // Silence: messages 1..36 leave the hidden warning alone, the 37th shows it.
    for (int i = 1; i <= 36; ++i) {
        // Every message is pumped on its own, so the warning is checked after each one and its
        // appearance is pinned to the 37th.
        music(0);
        ASSERT_FALSE(Visible(page, kSpeakerWarning)) << "message " << i;
    }
    music(0);
    EXPECT_TRUE(Visible(page, kSpeakerWarning));
    // A level above 0 is seen: the warning goes and stays away.
    music(30);
    // With the count past 36, a single level above 0 hides the warning at once. That level is also
    // remembered, so the silent message after it does not bring the warning back.
    EXPECT_FALSE(Visible(page, kSpeakerWarning));
    EXPECT_EQ(::SendMessage(Item(page, kMusicMeter), PBM_GETPOS, 0, 0), 30);
    music(0);
    EXPECT_FALSE(Visible(page, kSpeakerWarning));
}

TEST_F(DevicesTest, TheWarningShownBeforeAResetWaitsForThe37thMessageAgain) {
    InstallParts();
    parts.capture.names = {"Mic"};
    parts.playback.names = {"Out"};
    CMixerDialog& page = OpenPage();
    Click(page, kTestSound);
    for (int i = 0; i < 37; ++i) parts.musicListener->OnMusicValue(0);
    uitest::Pump();
    ASSERT_TRUE(Visible(page, kSpeakerWarning));
    // The test sound ends and starts again: the count starts over, and a signal within the first 36 messages
    // does not yet hide the warning.
    parts.endListener->OnTestPlayEnd();
    uitest::Pump();
    // The end of the sound had to be handled before this press, since a press while it plays does
    // nothing and would not reset the count.
    Click(page, kTestSound);
    parts.musicListener->OnMusicValue(50);
    // One level of 50 and 35 silent ones make 36 messages, one short of the limit, so the warning
    // from before the reset still stands.
    for (int i = 0; i < 35; ++i) parts.musicListener->OnMusicValue(0);
    uitest::Pump();
    EXPECT_TRUE(Visible(page, kSpeakerWarning));
    // This is the 37th message. Its own level is 0, yet the warning goes, because the 50 at the
    // start of the count has been remembered.
    parts.musicListener->OnMusicValue(0);
    uitest::Pump();
    EXPECT_FALSE(Visible(page, kSpeakerWarning));
}

TEST_F(DevicesTest, TheTestButtonWaitsForTheEndOfTheTestSound) {
    InstallParts();
    parts.capture.names = {"Mic"};
    parts.playback.names = {"Out"};
    CMixerDialog& page = OpenPage();
    parts.calls.clear();
    Click(page, kTestSound);
    const std::string start = "StartTestPlay " + m_app.bin().string() + "/LoopyMusic.wav";
    EXPECT_EQ(parts.Calls("StartTestPlay"), std::vector<std::string>{start});
    EXPECT_TRUE(std::filesystem::exists(m_app.bin() / "LoopyMusic.wav"));
    Click(page, kTestSound);
    EXPECT_EQ(parts.Calls("StartTestPlay").size(), 1u) << "a second press while it plays does nothing";
    // The end arrives from the module's thread.
    std::thread module([&] { parts.endListener->OnTestPlayEnd(); });
    module.join();
    uitest::Pump();
    EXPECT_FALSE(page.IsTestPlaying());
    // The page answers the end of the sound with a StopTestPlay of its own, and the next press can
    // then start the sound again.
    EXPECT_EQ(parts.Calls("StopTestPlay").size(), 1u);
    Click(page, kTestSound);
    EXPECT_EQ(parts.Calls("StartTestPlay").size(), 2u);
    EXPECT_TRUE(page.IsTestPlaying());
}

TEST_F(DevicesTest, ARefusedTestSoundReopensTheDevices) {
    InstallParts();
    parts.capture.names = {"Mic"};
    parts.playback.names = {"Out"};
    parts.testPlayResult = 3;
    CMixerDialog& page = OpenPage();
    parts.calls.clear();
    Click(page, kTestSound);
    EXPECT_FALSE(page.IsTestPlaying());
    EXPECT_EQ(parts.Calls("OpenDevices"), std::vector<std::string>{"OpenDevices Mic | Out"});
    // The blank after "Start" matters: Calls picks entries by a part of their text, and without it
    // StartTestPlay and StartLevelMonitor would be counted as well.
    EXPECT_EQ(parts.Calls("Start ").size(), 1u);
    parts.testPlayResult = 0;
    Click(page, kTestSound);
    EXPECT_TRUE(page.IsTestPlaying());
}

TEST_F(DevicesTest, ClosingThePageStopsTheMeterAndTheTestSound) {
    InstallParts();
    parts.capture.names = {"Mic"};
    parts.playback.names = {"Out"};
    CMixerDialog& page = OpenPage();
    Click(page, kTestSound);
    parts.calls.clear();
    page.DestroyWindow();
    // The meter goes before the test sound, with the same three calls that begin an input change.
    const std::vector<std::string> expected = {"EnableLevelMonitor 0", "SetMicValueListener null",
                                               "StopLevelMonitor", "StopTestPlay"};
    EXPECT_EQ(parts.calls, expected);
    // A late level from the module finds no window to post to.
    page.OnMicValue(20);
    page.OnTestPlayEnd();
    MSG msg;
    // The null window makes the peek cover all windows of this thread and also messages posted to
    // no window, which is where a post with an empty handle would land. The range takes in both
    // the level message and the test end message.
    EXPECT_FALSE(::PeekMessage(&msg, nullptr, CMixerDialog::kMicLevelMessage, CMixerDialog::kTestEndMessage,
                               PM_NOREMOVE));
}

TEST_F(DevicesTest, TheHelpButtonAsksForTheMicrophoneTip) {
    CMixerDialog& page = OpenPage();
    Click(page, kMicHelp);
    EXPECT_EQ(neighbours.tips, 1);
}

TEST_F(DevicesTest, MicrophonePlaybackFollowsTheBoxAndTheFlag) {
    InstallParts();
    parts.capture.names = {"Mic"};
    parts.playback.names = {"Out"};
    CMixerDialog& page = OpenPage();
    parts.calls.clear();
    parts.levelMonitorResult = -1;
    // Click delivers the press without changing the box, so the box is set first and the page
    // reads it. That is why the second press below asks for 1 again instead of switching to 0.
    SetCheck(page, kMicPlayback, true);
    Click(page, kMicPlayback);
    EXPECT_EQ(UserSettings::Instance()->GetMicPlayback(), 0) << "a refused listen-through leaves the flag";
    parts.levelMonitorResult = 0;
    Click(page, kMicPlayback);
    EXPECT_EQ(UserSettings::Instance()->GetMicPlayback(), 1);
    SetCheck(page, kMicPlayback, false);
    Click(page, kMicPlayback);
    EXPECT_EQ(UserSettings::Instance()->GetMicPlayback(), 0);
    const std::vector<std::string> expected = {"EnableLevelMonitor 1", "EnableLevelMonitor 1",
                                               "EnableLevelMonitor 0"};
    EXPECT_EQ(parts.calls, expected);
}

}  // namespace
