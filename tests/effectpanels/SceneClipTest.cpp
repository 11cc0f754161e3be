// The scene panel's clip player on the sound module (null backend) with clips from the test clip generator:
// the clip's length, the start's feature mark, a missing clip (and the pad's message), the volume, and the
// player's reports from another thread, report 4 stopping the clip on the UI thread.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "effectpanels/SceneClipPlayer.h"
#include "effectpanels/SoundDlg.h"
#include "effects/EffectNeighbours.h"
#include "interfaces/SoundParts.h"
#include "tests/common/NullEffectShell.h"
#include "tests/common/SoundModuleLoader.h"
#include "tests/common/TestClip.h"
#include "tests/effectpanels/EffectPanelTestSupport.h"

namespace paneltest {
namespace {

// A CSceneClipPlayer is run here against the real sound module, with the test's parent window in
// the place of the scene panel. The player receives its reports on whatever thread calls OnStatus,
// and a stop request travels as this message to the parent window, whose handler calls back into
// the player. Because posted messages are handled only when the test pumps, the state before and
// after the hand-over can be checked separately.
constexpr UINT kStopReport = WM_USER + 1300;

class MarkingShell : public testing_support::NullEffectShell {
public:
    void MarkFeatureUsed(int kind) override { marks.push_back(kind); }
    std::vector<int> marks;
};

class SceneClipTest : public PanelTest {
protected:
    // The sound module has to be running before the player is made and registered, since it
    // supplies the interface behind partPlayerAdv.
    void SetUp() override {
        PanelTest::SetUp();
        ASSERT_TRUE(testing_support::StartSoundModule());
        ASSERT_NE(partPlayerAdv.load(), nullptr);
        EffectNeighbours::Install(&m_shell);
        m_clip = std::make_unique<CSceneClipPlayer>(m_parent, kStopReport);
        // The handler does the panel's part by passing the report on to the player, and it notes
        // the thread it ran on for the test of report 4.
        uitest::Recorder::Get().On(m_parent, kStopReport, [this](HWND, WPARAM, LPARAM) -> LRESULT {
            m_stopThread = std::this_thread::get_id();
            m_clip->OnStopReport();
            return 0;
        });
        m_clip->Register();
    }
    // The player is destroyed while the shell and the sound module are still there. The shell is a
    // member of the fixture, so its registration must be withdrawn before the fixture dies.
    void TearDown() override {
        m_clip.reset();
        EffectNeighbours::Install(nullptr);
        testing_support::StopSoundModule();
        PanelTest::TearDown();
    }
    CString WriteClip(const char* name, int frames) {
        testing_support::ClipSpec spec;
        spec.frames = frames;
        const fs::path path = m_dir.path() / name;
        std::string error;
        EXPECT_TRUE(testing_support::WriteTestClip(path.string(), spec, &error)) << error;
        return Wide(path);
    }
    testing_support::TempDir m_dir;
    MarkingShell m_shell;
    std::unique_ptr<CSceneClipPlayer> m_clip;
    std::thread::id m_stopThread;
};

TEST_F(SceneClipTest, AGeneratedClipOpensWithItsLengthAndItsStartIsMarked) {
    EXPECT_EQ(m_clip->GetVolume(), 0.6f) << "SoundEffectVolumeValue 60";
    const CString path = WriteClip("clap.avi", 20);
    const double length = m_clip->OpenSoundClip(path);
    // Twenty frames last about 2 seconds at the rate the clip spec has by default; the tolerance
    // leaves room for one frame more or less.
    EXPECT_NEAR(length, 2.0, 0.15);
    EXPECT_EQ(m_clip->GetDuration(), length);
    m_clip->PlaySoundClip();
    EXPECT_EQ(m_shell.marks, std::vector<int>{FEATURE_SCENE_CLIP});
    m_clip->StopSoundClip();
    EXPECT_TRUE(m_clip->IsSoundClipIdle());
}

TEST_F(SceneClipTest, AMissingClipGivesZeroAndThePadTellsTheUser) {
    EXPECT_EQ(m_clip->OpenSoundClip(Wide(m_dir.path() / "gone.avi")), 0.0);
    EXPECT_EQ(m_clip->OpenSoundClip(L""), 0.0);
    const CString path = WriteClip("here.avi", 5);
    // The clip exists this time, so only the missing player can lead to 0. The pointer is kept and
    // put back below, because the rest of the test and other users share it.
    IPartPlayerAdv* player = partPlayerAdv.exchange(nullptr);
    EXPECT_EQ(m_clip->OpenSoundClip(path), 0.0) << "without the player";
    m_clip->PlaySoundClip();
    EXPECT_TRUE(m_shell.marks.empty());
    partPlayerAdv = player;

    // A pad whose clip is gone.
    struct Host : ISoundPadHost {
        ISoundClipPlayer* GetClipPlayer() override { return clip; }
        int GetCurrentSoundCategory() override { return SOUND_FIRST_CATEGORY + 1; }
        HWND GetRightPanelWindow() override { return nullptr; }
        ISoundClipPlayer* clip = nullptr;
    } host;
    host.clip = m_clip.get();
    // The host is declared before the pads and so outlives them; the pads ask it for the clip
    // player when one is clicked.
    CSoundDlg pads(host, &m_parentWnd);
    ASSERT_TRUE(pads.Create(IDD_SOUND_PADS, &m_parentWnd));
    // Adding a sound does not require the file to exist. The absence is noticed at the click,
    // which shows the message and leaves no pad playing.
    ASSERT_TRUE(pads.AddLocalSound(1, Wide(m_dir.path() / "gone.avi")));
    AnswerBoxes(IDOK);
    CEffectStatic* pad = pads.GetPads(1)[0];
    pad->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(m_boxTexts.size(), 1u);
    EXPECT_EQ(m_boxTexts[0], CString(L"该特效文件已被删除！"));
    EXPECT_EQ(pads.GetPlayingPad(), nullptr);
}

TEST_F(SceneClipTest, VolumeZeroMutesAndIsStored) {
    const struct {
        int percent;
        float volume;
        int stored;
    } cases[] = {{0, 0.0f, 0}, {35, 0.35f, 35}, {100, 1.0f, 100}, {140, 1.0f, 100}};
    for (const auto& c : cases) {
        m_clip->SetVolumePercent(c.percent);
        EXPECT_FLOAT_EQ(m_clip->GetVolume(), c.volume) << c.percent;
        EXPECT_EQ(UserSettings::Instance()->GetSoundEffectVolumeValue(), c.stored) << c.percent;
    }
}

TEST_F(SceneClipTest, ReportsFromThePlayersThreadMoveTheStateAndReportFourStopsOnTheUiThread) {
    // Joining the thread ensures that the report has been fully taken in before the state is read,
    // and nothing is pumped meanwhile.
    const auto report = [this](int status) {
        std::thread player([this, status] { m_clip->OnStatus(status, 0); });
        player.join();
    };
    const struct {
        int status, state;
    } cases[] = {{1, CLIP_STATE_PLAYING}, {3, CLIP_STATE_ENDED}, {2, CLIP_STATE_IDLE}, {5, CLIP_STATE_IDLE}};
    for (const auto& c : cases) {
        report(c.status);
        EXPECT_EQ(m_clip->GetState(), c.state) << "report " << c.status;
    }
    // The clip is put into the playing state first, so that the stop by report 4 becomes visible
    // as a change.
    report(1);
    report(4);
    EXPECT_TRUE(m_clip->IsSoundClipPlaying()) << "the player's thread only posts";
    uitest::Pump();
    EXPECT_TRUE(m_clip->IsSoundClipIdle());
    EXPECT_EQ(m_stopThread, std::this_thread::get_id());
}

}  // namespace
}  // namespace paneltest
