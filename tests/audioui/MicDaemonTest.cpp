// The two-microphone dialog against the real sound module on a private PulseAudio daemon: a silent pipe
// source and a sine source as the two microphones. With the sine in use, its bar rises and the other stays
// empty. The module's levels arrive on its own thread in real time, so this test runs on the real clock and
// waits for the level messages (never longer than its limit).
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "audio/CInitModules.h"
#include "audioui/MicDialogs.h"
#include "core/UserSettings.h"
#include "platform/sys/Clock.h"
#include "tests/audioui/AudioUiTestSupport.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/PulseDaemon.h"
#include "tests/common/SoundModuleLoader.h"

using testing_support::PulseDaemon;
using testing_support::PulseSources;

namespace {

class MicDaemonTest : public skintest::SkinUiTest {
protected:
    void SetUp() override {
        skintest::SkinUiTest::SetUp();
        sys::Clock::SetReal();
        VEXA_NEED_INSTALLED(PulseDaemon::Installed(), "pulseaudio");
        ASSERT_TRUE(m_daemon.Start(PulseSources{true, {440}, false})) << m_daemon.Failure();
        ASSERT_EQ(CInitModules::Instance()->Init(testing_support::LoadSoundModule()), 0);
        ASSERT_NE(partMixer.load(), nullptr) << "the mixer starts with a server";
    }
    void TearDown() override {
        CInitModules::Release();
        m_daemon.Stop();
        UserSettings::Instance()->SetMicInput(CString());
        skintest::SkinUiTest::TearDown();
    }
    // Handles messages until the predicate holds or limit passes; whether it held.
    template <typename Predicate>
    static bool PumpUntil(Predicate done, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            (void)::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            uitest::Pump();
        }
        return true;
    }

    PulseDaemon m_daemon;
};

TEST_F(MicDaemonTest, TheBarOfTheMicrophoneInUseRisesWithItsSound) {
    DeviceList* captures = nullptr;
    ASSERT_EQ(partAudio.load()->GetCaptureDevices(&captures), 0);
    ASSERT_NE(captures, nullptr);
    std::string sine;
    for (int i = 0; i < captures->count; ++i)
        if (std::string(captures->names[i]) != "Pipe_Microphone") sine = captures->names[i];
    ASSERT_FALSE(sine.empty());

    // Software mixing with the sine gives the list and the index the dialog starts from.
    DeviceList* list = nullptr;
    int inUse = -1;
    bool on = true;
    ASSERT_TRUE(partMixer.load()->StartSoftMixing(sine.c_str(), &list, &inUse, &on));
    ASSERT_TRUE(inUse == 0 || inUse == 1) << inUse;
    UserSettings::Instance()->SetMicInput(CString(sine.c_str()));

    CSetOneMicDlg dialog(inUse, list);
    ASSERT_TRUE(dialog.Create(IDD_SET_ONE_MIC));
    const int own = inUse == 0 ? IDC_PROGRESS_MIC1 : IDC_PROGRESS_MIC2;
    const int other = inUse == 0 ? IDC_PROGRESS_MIC2 : IDC_PROGRESS_MIC1;
    EXPECT_TRUE(
        PumpUntil([&] { return audiouitest::ProgressPos(dialog.m_hWnd, own) > 5; }, std::chrono::seconds(10)))
        << "the bar of " << sine << " stayed at " << audiouitest::ProgressPos(dialog.m_hWnd, own);
    EXPECT_EQ(audiouitest::ProgressPos(dialog.m_hWnd, other), 0);
    EXPECT_TRUE(dialog.IsMonitoring());
    dialog.DestroyWindow();
    EXPECT_FALSE(dialog.IsMonitoring());

    bool off = true;
    partMixer.load()->StopSoftMixing(&off);
}

}  // namespace
