// The render panel's client audio feed (ClientAudioFeed.h) and the sound test's recording of the mix, its
// playback and its end, and the start switches of the mixing mode. UI thread.
#include "core/StartValues.h"
#include "core/UserSettings.h"
#include "interfaces/IPartPlayerBase.h"
#include "interfaces/SoundParts.h"
#include "platform/sys/Files.h"
#include "renderpanel/ClientAudioFeed.h"
#include "renderpanel/PanelState.h"
#include "renderpanel/RenderDlg.h"
#include "renderpanel/RenderNeighbours.h"

void CRenderDlg::StartClientFeed() {
    IPartSoftMixOutput* output = partSoftMixOutput.load();
    if (output == nullptr) return;
    if (m_clientFeed == nullptr) m_clientFeed = std::make_unique<CClientAudioFeed>();
    (void)m_clientFeed->Start(output);
}

void CRenderDlg::StopClientFeed() {
    // The feed object stays until the panel goes: the sound test's writer lives in it.
    if (m_clientFeed != nullptr) m_clientFeed->Stop();
}

void CRenderDlg::PostToClientsIfReady(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_clientFeed != nullptr && m_clientFeed->IsReady())
        m_clientFeed->Channel().PostToClients(message, wParam, lParam);
}

void CRenderDlg::DeleteSoftMixTestFile() {
    if (soundTestRecording.load() != 0) return;
    soundTestRecording.store(1);
    if (!m_softMixTestFile.IsEmpty()) (void)DeleteFile(m_softMixTestFile);
    RenderNeighbours::Get().PlayPromptSong();
}

void CRenderDlg::StartMixRecording() {
    if (m_clientFeed == nullptr) m_clientFeed = std::make_unique<CClientAudioFeed>();
    m_softMixTestFile = MakeSoftMixFileName();
    (void)m_clientFeed->MixWriter().OpenMp3(m_softMixTestFile);
}

void CRenderDlg::StopMixRecording() {
    if (soundTestRecording.load() == 0) return;
    // The writer's lock waits for a block being encoded on the delivery thread; later blocks find it closed.
    if (m_clientFeed != nullptr) (void)m_clientFeed->MixWriter().CloseMp3();
    if (IPartPlayerBase* player = partPlayerBase.load()) player->Stop();
}

void CRenderDlg::RunSoftMixTest(bool start) {
    if (!RenderNeighbours::Get().RightPanelExists()) return;
    if (start) {
        RenderNeighbours::Get().PlayMediaFile(m_softMixTestFile);
        return;
    }
    StopMixRecording();
    PostToClientsIfReady(VCCOMMWND_MSG_SOUNDTEST_STATE, 0, 0);
    if (!m_softMixTestFile.IsEmpty()) (void)DeleteFile(m_softMixTestFile);
    soundTestStopAll.store(0);
    soundTestRecording.store(0);
}

void CRenderDlg::ApplyMixingSwitches() {
    if (startKtvMode == 0) return;
    // Without "-s" these are the hardware-mixing steps: software mixing off unless it already is, and the
    // microphone mode that goes with it.
    SetSoftwareMixing(startSoftMixing != 0 ? 1 : 0);
}
