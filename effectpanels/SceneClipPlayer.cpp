/*
 * Drives one clip through the player in partPlayerAdv, which is loaded anew in every call that
 * uses it because it may be null. The UI thread and the reporting thread share m_state, which is
 * atomic; the window and message that OnStatus also reads stay as constructed.
 */
#include "effectpanels/SceneClipPlayer.h"

#include <algorithm>

#include "core/UserSettings.h"
#include "effects/EffectNeighbours.h"
#include "interfaces/IPartPlayerAdv.h"
#include "interfaces/SoundParts.h"
#include "platform/sys/Files.h"
#include "platform/ui/MessageQueue.h"

CSceneClipPlayer::CSceneClipPlayer(HWND window, UINT message)
    : m_window(window),
      m_message(message),
      m_volume(static_cast<float>(UserSettings::Instance()->GetSoundEffectVolumeValue()) / 100.0f) {}

// The player holds a bare pointer to this object as its listener, so it must be withdrawn before
// the object goes.
CSceneClipPlayer::~CSceneClipPlayer() {
    Unregister();
}

void CSceneClipPlayer::Register() {
    IPartPlayerAdv* player = partPlayerAdv.load();
    if (player == nullptr || m_registered) return;
    player->SetClipStatusListener(this);
    m_registered = true;
}

void CSceneClipPlayer::Unregister() {
    if (!m_registered) return;
    // No report reaches this object once the setter returns.
    if (IPartPlayerAdv* player = partPlayerAdv.load()) player->SetClipStatusListener(nullptr);
    m_registered = false;
}

double CSceneClipPlayer::OpenSoundClip(const CString& path) {
    IPartPlayerAdv* player = partPlayerAdv.load();
    if (player == nullptr || path.IsEmpty() || !PathFileExists(path)) return 0.0;
    (void)player->OpenClip(path.ToUtf8().c_str(), 0, 0.0f, 0.0f);
    m_duration = player->GetClipLength();
    return m_duration;
}

void CSceneClipPlayer::PlaySoundClip() {
    IPartPlayerAdv* player = partPlayerAdv.load();
    // A nonzero answer means no start, so neither the volume nor the feature mark follows.
    if (player == nullptr || player->PlayClip() != 0) return;
    player->SetClipVolume(m_volume);
    EffectNeighbours::Shell().MarkFeatureUsed(FEATURE_SCENE_CLIP);
}

void CSceneClipPlayer::StopSoundClip() {
    IPartPlayerAdv* player = partPlayerAdv.load();
    if (player == nullptr) return;
    player->StopClip();
    // Set without waiting for a report, so the pads read idle at once.
    m_state.store(CLIP_STATE_IDLE);
}

void CSceneClipPlayer::SetVolumePercent(int percent) {
    percent = std::clamp(percent, 0, 100);
    m_volume = static_cast<float>(percent) / 100.0f;
    UserSettings::Instance()->SetSoundEffectVolumeValue(percent);
    if (IPartPlayerAdv* player = partPlayerAdv.load()) player->SetClipVolume(m_volume);
}

// Report numbers are not the clip states: report 1 stores state 3, report 2 state 1 and report 3
// state 2.
void CSceneClipPlayer::OnStatus(int status, int) {
    switch (status) {
        case 1:
            m_state.store(CLIP_STATE_PLAYING);
            break;
        case 2:
            m_state.store(CLIP_STATE_IDLE);
            break;
        case 3:
            m_state.store(CLIP_STATE_ENDED);
            break;
        case 4:
            if (m_window != nullptr) (void)::PostMessage(m_window, m_message, 0, 0);
            break;
        default:
            break;
    }
}
