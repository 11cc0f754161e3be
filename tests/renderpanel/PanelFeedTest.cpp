// The render panel's client audio feed and the sound test's operations through the panel: the feed started
// with the panel, the panel's messages to the clients around the sound test, the test's recording of the mix
// into the output folder while the song player's flags say its song plays, its playback and its end, the
// clients' requests, and the panel destroyed while the double delivers.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "audio/CSharedMemory.h"
#include "audio/CVCCommWnd.h"
#include "audio/ClientAudioFeed.h"
#include "core/StartValues.h"
#include "interfaces/SoundParts.h"
#include "karaoke/SongPlayState.h"
#include "tests/audio/ClientFeedDoubles.h"
#include "tests/renderpanel/RecordingTestSupport.h"

namespace {

using namespace clientfeedtest;
using std::filesystem::path;

// The panel with the double installed before it starts, so that its initialisation starts the feed.
class PanelFeedTest : public recordingtest::RecordingFixture {
protected:
    void SetUp() override {
        m_mix = std::make_unique<WriteOutput>(44100);
        partSoftMixOutput.store(m_mix.get());
        recordingtest::RecordingFixture::SetUp();
    }
    void TearDown() override {
        m_mix->Halt();
        recordingtest::RecordingFixture::TearDown();
    }
    CClientAudioFeed& Feed() { return *m_panel->GetClientFeed(); }
    // The song's play state the panel was given.
    CSongPlayState& Song() { return m_panel->SongState(); }

    std::unique_ptr<WriteOutput> m_mix;
    ClientWindow m_client;
};

// The right-hand panel's side of the sound test, recorded.
struct SoundTestSpy : recordingtest::SpyNeighbours {
    void PlayPromptSong() override { ++prompts; }
    void PlayMediaFile(const CString& file) override { played.push_back(file); }
    void PostSelectCameraPage(int flag) override { cameraPages.push_back(flag); }
    void ShowSettingsDialog() override { ++settingsShown; }
    int prompts = 0;
    std::vector<CString> played;
    std::vector<int> cameraPages;
    int settingsShown = 0;
};

class PanelSoundTestTest : public PanelFeedTest {
protected:
    void SetUp() override {
        m_panelHosts.roles = &m_soundSpy;
        PanelFeedTest::SetUp();
        m_soundSpy.mainWnd = m_main;
    }
    SoundTestSpy m_soundSpy;
};

TEST_F(PanelFeedTest, TheSoundTestsStartAndEndAreToldToTheClients) {
    ASSERT_NE(m_panel->GetClientFeed(), nullptr);
    ASSERT_TRUE(Feed().IsReady());
    EXPECT_EQ(m_mix->sets.load(), 1);
    // A client registers through the channel's window, as a client program does.
    ::SendMessage(Feed().Channel().GetWindow(), VCCOMMWND_MSG_REGISTER,
                  reinterpret_cast<WPARAM>(m_client.hwnd()), 0);
    (void)m_client.Take();

    m_panel->StopAll();
    std::vector<Posted> told = m_client.Take(VCCOMMWND_MSG_SOUNDTEST_STATE);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].lParam, 1);
    EXPECT_TRUE(Song().soundTestStopAll.load());

    Song().soundTestRecording.store(true);
    m_panel->RunSoftMixTest(false);
    told = m_client.Take(VCCOMMWND_MSG_SOUNDTEST_STATE);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].lParam, 0);
    EXPECT_FALSE(Song().soundTestStopAll.load());
    EXPECT_FALSE(Song().soundTestRecording.load());
}

// A scored song's result reaches the channel's score block, but not while the sound test's dialog is open
// (from its stop-all to its end): the test's songs are nobody's singing.
TEST_F(PanelFeedTest, TheScoreReachesTheClientsOnlyWhileNoSoundTestRuns) {
    ASSERT_TRUE(Feed().IsReady());
    const BYTE* packages = GetPackageMemory().View();
    ASSERT_NE(packages, nullptr);
    auto scoreBlock = [&] {
        std::vector<std::int32_t> values(6);
        std::memcpy(values.data(), packages + 36, 24);
        return std::make_pair(values, std::string(reinterpret_cast<const char*>(packages + 60)));
    };
    const std::int32_t sub[5] = {90, 80, 70, 60, 3};
    const std::vector<std::int32_t> written = {90, 80, 70, 60, 3, 88};

    m_panel->StopAll();
    EXPECT_FALSE(m_panel->WriteTotalGrade(sub, 88, "Scale")) << "the sound test runs";
    EXPECT_NE(scoreBlock().first, written);
    m_panel->RunSoftMixTest(false);
    EXPECT_TRUE(m_panel->WriteTotalGrade(sub, 88, "Scale"));
    EXPECT_EQ(scoreBlock(), std::make_pair(written, std::string("Scale")));
}

TEST_F(PanelSoundTestTest, TheSoundTestRecordsTheMixPlaysItBackAndDeletesIt) {
    SoundTestSpy& spy = m_soundSpy;
    // Steps 1 and 2: the flag is set once, the prompt plays once.
    m_panel->DeleteSoftMixTestFile();
    m_panel->DeleteSoftMixTestFile();
    EXPECT_TRUE(Song().soundTestRecording.load());
    EXPECT_EQ(spy.prompts, 1);

    // Step 3: the test's song plays and the mix is recorded into a new file of the output folder.
    m_panel->StartMixRecording();
    const path mp3(m_panel->GetSoftMixTestFile().ToUtf8());
    EXPECT_EQ(mp3.parent_path(), m_output) << mp3;
    EXPECT_EQ(mp3.filename().string().rfind("SoftMixWave", 0), 0u) << mp3;
    Song().soundTestState.store(3);
    m_mix->DeliverOnThread(30);
    m_panel->StopMixRecording();
    Song().soundTestState.store(4);
    EXPECT_GT(std::filesystem::file_size(mp3), 10000u);

    // Step 4 plays it back; the end deletes it.
    m_panel->RunSoftMixTest(true);
    ASSERT_EQ(spy.played.size(), 1u);
    EXPECT_EQ(spy.played[0], m_panel->GetSoftMixTestFile());
    m_panel->RunSoftMixTest(false);
    EXPECT_FALSE(std::filesystem::exists(mp3));
    EXPECT_FALSE(Song().soundTestRecording.load());

    // A new test deletes an earlier recording that was left behind.
    testing_support::WriteFileBytes(mp3, "left over");
    m_panel->DeleteSoftMixTestFile();
    EXPECT_FALSE(std::filesystem::exists(mp3));
    EXPECT_EQ(spy.prompts, 2);

    // Without the right-hand panel the playback and the end do nothing.
    spy.rightPanel = false;
    m_panel->RunSoftMixTest(true);
    m_panel->RunSoftMixTest(false);
    EXPECT_EQ(spy.played.size(), 1u);
    EXPECT_TRUE(Song().soundTestRecording.load());
}

TEST_F(PanelFeedTest, TheTestRecordingClosesWhileTheMixIsEncoded) {
    Song().soundTestRecording.store(true);
    Song().soundTestState.store(3);
    m_mix->Run();
    // The UI thread opens and closes the test's recording while the delivery thread encodes into it.
    for (int i = 0; i < 20; ++i) {
        m_panel->StartMixRecording();
        ASSERT_TRUE(m_mix->WaitDelivered(m_mix->delivered.load() + 3));
        m_panel->StopMixRecording();
        EXPECT_GT(std::filesystem::file_size(path(m_panel->GetSoftMixTestFile().ToUtf8())), 0u) << i;
    }
    m_mix->Halt();
}

TEST_F(PanelFeedTest, DestroyingThePanelWhileTheMixIsDeliveredEndsTheCallsFirst) {
    ::SendMessage(Feed().Channel().GetWindow(), VCCOMMWND_MSG_REGISTER,
                  reinterpret_cast<WPARAM>(m_client.hwnd()), 0);
    ::SendMessage(Feed().Channel().GetWindow(), VCCOMMWND_MSG_GETVCAUDIODATA_START,
                  reinterpret_cast<WPARAM>(m_client.hwnd()), 0);
    Song().soundTestRecording.store(true);
    Song().soundTestState.store(3);
    m_panel->StartMixRecording();
    // Blocks of three input blocks each: the delivery thread is inside the feed nearly all the time.
    m_mix->Run(3 * 12700 + 4);
    ASSERT_TRUE(m_mix->WaitDelivered(20));

    // Whatever the listener uses is still there when it is removed.
    bool whole = false;
    CClientAudioFeed* feed = m_panel->GetClientFeed();
    m_mix->onRemove = [&] {
        whole = feed->IsReady() && feed->HasConverter() && feed->Channel().IsInitialised();
    };
    m_panel->DestroyWindow();
    CRenderDlg::Release();
    EXPECT_EQ(m_mix->removes.load(), 1);
    EXPECT_TRUE(whole);
    // The delivery thread found no listener any more and ended by itself.
    m_mix->Halt();
    EXPECT_FALSE(m_mix->Deliver());
    EXPECT_FALSE(m_client.Take(VCCOMMWND_MSG_AUDIODATA).empty()) << "the feed ran until then";
}

TEST_F(PanelSoundTestTest, TheClientsRequestsReachThePanelAndItsNeighbours) {
    const HWND channel = Feed().Channel().GetWindow();
    ASSERT_NE(channel, nullptr);
    UserSettings& settings = *UserSettings::Instance();
    settings.SetMixerFirstType(1);
    ::SendMessage(channel, VCCOMMWND_MSG_SOFTMIX, 0, 1);
    EXPECT_EQ(settings.GetMixerFirstType(), 2);
    EXPECT_EQ(settings.GetSoftMixOn(), 1);
    ::SendMessage(channel, VCCOMMWND_MSG_SOFTMIX, 0, 0);
    EXPECT_EQ(settings.GetMixerFirstType(), 1);

    ::SendMessage(channel, VCCOMMWND_MSG_SOUNDTEST_STATE, 0, 1);
    EXPECT_EQ(m_soundSpy.cameraPages, std::vector<int>{1});

    // Nothing runs, so nothing is asked and the settings window opens.
    ::SendMessage(channel, VCCOMMWND_MSG_SHOW_SETTINGS, 0, 0);
    EXPECT_EQ(m_soundSpy.settingsShown, 1);
    EXPECT_TRUE(m_soundSpy.boxes.empty());

    // A client registering hears the sound test's start flag.
    const BYTE before = startSoundTest;
    startSoundTest = 1;
    ::SendMessage(channel, VCCOMMWND_MSG_REGISTER, reinterpret_cast<WPARAM>(m_client.hwnd()), 0);
    startSoundTest = before;
    const std::vector<Posted> told = m_client.Take(VCCOMMWND_MSG_SOUNDTEST_STATE);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].lParam, 1);
}

}  // namespace
