// The render panel's client audio feed (audio/ClientAudioFeed.h) and the sound test's recording of the mix,
// its playback and its end, and the start switches of the mixing mode. UI thread.
#include "audio/ClientAudioFeed.h"
#include "audio/IClientChannelNeighbours.h"
#include "core/StartValues.h"
#include "core/UserSettings.h"
#include "interfaces/IPartPlayerBase.h"
#include "interfaces/SoundParts.h"
#include "interfaces/SourceCommands.h"
#include "karaoke/SongControl.h"
#include "karaoke/SongPlayState.h"
#include "platform/sys/Files.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "renderpanel/PanelNoticesHost.h"
#include "renderpanel/RenderDlg.h"
#include "renderpanel/RightMenuHost.h"
#include "renderpanel/RightPanelLinkHost.h"
#include "renderpanel/SettingsDialogHost.h"
#include "video/FrameNeighbours.h"

namespace {

// The client programs' requests as the panel answers them: its own part, the right-hand panel (its camera
// page and the sound test), the tab bar's my-songs page and the settings window through the parts the panel
// was handed, and the start flags.
class PanelChannelNeighbours final : public IClientChannelNeighbours {
public:
    explicit PanelChannelNeighbours(CRenderDlg& panel) : m_panel(panel) {}

    bool GetSoundTestStartFlag() override { return startSoundTest != 0; }
    void SetSoundTestStartFlag() override { startSoundTest = 1; }
    void SetKtvStartFlag() override { startKtvMode = 1; }
    bool HasRightPanel() override { return m_panel.Hosts().rightPanel.RightPanelExists(); }
    void SelectCameraPage(int flag) override { m_panel.Hosts().rightPanel.PostSelectCameraPage(flag); }
    void ShowSoundTestOnce() override { m_panel.Hosts().notices.ShowSoundTestOnce(); }
    bool HasMenuBar() override { return m_panel.Hosts().rightMenu.RightMenuExists(); }
    void ShowSourcePage() override { m_panel.Hosts().rightMenu.ShowMyMusicPage(); }
    bool HasRenderPanel() override { return m_panel.m_hWnd != nullptr; }
    void EnableSourceButton(int flag) override {
        ::SendMessage(m_panel.m_hWnd, WM_USER_ENABLE_SOURCE_BUTTON, static_cast<WPARAM>(flag), 0);
    }
    void SetSoftwareMixing(int on) override { m_panel.SetSoftwareMixing(on); }
    // The panel's answer is true when the user refused.
    bool ConfirmStopAll(int mode) override { return !m_panel.ConfirmStopAll(mode); }
    void ShowSettingsDialog() override { m_panel.Hosts().settings.ShowSettingsDialog(); }

private:
    CRenderDlg& m_panel;
};

std::unique_ptr<PanelChannelNeighbours> g_channelNeighbours;

}  // namespace

CClientAudioFeed& CRenderDlg::MakeClientFeed() {
    if (m_clientFeed == nullptr) {
        m_clientFeed = std::make_unique<CClientAudioFeed>();
        m_clientFeed->WatchAppClosing(&FrameNeighbours::AppClosingFlag());
        // The song player keeps the sound test's run flag and step.
        m_clientFeed->SoundTest().WatchTestState(&m_song->soundTestRecording, &m_song->soundTestState);
    }
    return *m_clientFeed;
}

void CRenderDlg::StartClientFeed() {
    IPartSoftMixOutput* output = partSoftMixOutput.load();
    if (output == nullptr) return;
    if (!MakeClientFeed().Start(output)) return;
    g_channelNeighbours = std::make_unique<PanelChannelNeighbours>(*this);
    m_clientFeed->Channel().SetNeighbours(g_channelNeighbours.get());
}

void CRenderDlg::StopClientFeed() {
    // The feed object stays until the panel goes: the sound test's writer lives in it.
    if (m_clientFeed == nullptr) return;
    m_clientFeed->Stop();
    m_clientFeed->Channel().SetNeighbours(nullptr);
    g_channelNeighbours.reset();
}

void CRenderDlg::PostToClientsIfReady(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_clientFeed != nullptr && m_clientFeed->IsReady())
        m_clientFeed->Channel().PostToClients(message, wParam, lParam);
}

bool CRenderDlg::WriteTotalGrade(const std::int32_t subScores[5], int score, const std::string& song) {
    // The sound test's dialog is open from its stop-all until its end.
    if (m_song->soundTestStopAll.load()) return false;
    if (m_clientFeed == nullptr || !m_clientFeed->IsReady()) return false;
    return m_clientFeed->Channel().WriteTotalGrade(subScores[0], subScores[1], subScores[2], subScores[3],
                                                   subScores[4], score, song.c_str()) > 0;
}

void CRenderDlg::NotifySourceKind(int sourceButton) {
    const LPARAM kind = sourceButton == SOURCE_CMD_MEDIA       ? 2
                        : sourceButton == SOURCE_CMD_CAMERA    ? 0
                        : sourceButton == SOURCE_CMD_SLIDESHOW ? 1
                                                               : -1;
    PostToClientsIfReady(VCCOMMWND_MSG_SOURCE_KIND, 0, kind);
}

void CRenderDlg::DeleteSoftMixTestFile() {
    if (m_song->soundTestRecording.load()) return;
    m_song->soundTestRecording.store(true);
    if (!m_softMixTestFile.IsEmpty()) (void)DeleteFile(m_softMixTestFile);
    Hosts().songControl.PlayPromptSong();
}

void CRenderDlg::StartMixRecording() {
    m_softMixTestFile = MakeSoftMixFileName();
    (void)MakeClientFeed().SoundTest().Open(m_softMixTestFile);
}

void CRenderDlg::StopMixRecording() {
    if (!m_song->soundTestRecording.load()) return;
    // The writer's lock waits for a block being encoded on the delivery thread; later blocks find it closed.
    if (m_clientFeed != nullptr) (void)m_clientFeed->SoundTest().Close();
    if (IPartPlayerBase* player = partPlayerBase.load()) player->Stop();
}

void CRenderDlg::RunSoftMixTest(bool start) {
    if (!Hosts().rightPanel.RightPanelExists()) return;
    if (start) {
        Hosts().songControl.PlayMediaFile(m_softMixTestFile);
        return;
    }
    StopMixRecording();
    PostToClientsIfReady(VCCOMMWND_MSG_SOUNDTEST_STATE, 0, 0);
    if (!m_softMixTestFile.IsEmpty()) (void)DeleteFile(m_softMixTestFile);
    m_song->soundTestStopAll.store(false);
    m_song->soundTestRecording.store(false);
}

void CRenderDlg::ApplyMixingSwitches() {
    if (startKtvMode == 0) return;
    // Without "-s" these are the hardware-mixing steps: software mixing off unless it already is, and the
    // microphone mode that goes with it.
    SetSoftwareMixing(startSoftMixing != 0 ? 1 : 0);
}
