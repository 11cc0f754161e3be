// CSceneClipPlayer: the scene panel's one sound clip, played through the sound module's advanced player
// (partPlayerAdv): open with its length, play at the clip volume, stop, and the clip state the pads read (1
// idle, 2 ended, 3 playing). The player reports on its own thread: reports 1 to 3 only move the atomic state,
// and report 4 ("stop the clip") is posted to the UI thread's window, whose handler calls OnStopReport, so
// the player is never called back from its own report. Every call but OnStatus on the UI thread.
#pragma once

#include <atomic>

#include "audioui/SoundPadNeighbours.h"
#include "interfaces/IPlayerStatusListener.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/WindowMessages.h"

constexpr int CLIP_STATE_IDLE = 1;
constexpr int CLIP_STATE_ENDED = 2;
constexpr int CLIP_STATE_PLAYING = 3;
// The feature mark of a clip that started.
constexpr int FEATURE_SCENE_CLIP = 19;

class CSceneClipPlayer final : public ISoundClipPlayer, public IPlayerStatusListener {
public:
    // Report 4 is posted to window as message (no parameters) while the player is registered.
    CSceneClipPlayer(HWND window, UINT message);
    ~CSceneClipPlayer();
    CSceneClipPlayer(const CSceneClipPlayer&) = delete;
    CSceneClipPlayer& operator=(const CSceneClipPlayer&) = delete;

    // Registers as the advanced player's clip listener, once, when the player exists.
    void Register();
    void Unregister();

    // ISoundClipPlayer: 0 for a missing file or without the player.
    double OpenSoundClip(const CString& path) override;
    void PlaySoundClip() override;
    void StopSoundClip() override;
    bool IsSoundClipPlaying() override { return m_state.load() == CLIP_STATE_PLAYING; }
    bool IsSoundClipIdle() override { return m_state.load() == CLIP_STATE_IDLE; }

    // The clip volume from a percent 0-100 (stored as SoundEffectVolumeValue and applied to the player).
    void SetVolumePercent(int percent);
    float GetVolume() const { return m_volume; }
    double GetDuration() const { return m_duration; }
    int GetState() const { return m_state.load(); }

    // The player's thread.
    void OnStatus(int status, int value) override;
    // The UI thread, on the posted report 4.
    void OnStopReport() { StopSoundClip(); }

private:
    HWND m_window;
    UINT m_message;
    std::atomic<int> m_state{CLIP_STATE_IDLE};
    float m_volume = 0.6f;
    double m_duration = 0.0;
    bool m_registered = false;
};
