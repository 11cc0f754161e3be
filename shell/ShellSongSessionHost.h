// The program's answers to what the song session asks of the windows around it (ISongSessionHost): the
// render panel's recording and soft-mix test, the main window's advertisement, the
// microphone set-up, message boxes over the right-hand panel, the decoder page, the sound test's dialog, the
// media session's stop and the lyric search window. Each call answers as if the
// window were not there while it is not. Built by the shell's neighbours with the session. UI thread, except
// GetMediaPlayState (the playback worker's thread).
#pragma once

#include "karaoke/SongSessionHost.h"

class CMediaSession;

class CShellSongSessionHost final : public ISongSessionHost {
public:
    // media is borrowed and outlives this object.
    explicit CShellSongSessionHost(CMediaSession& media) : m_media(media) {}

    void RemoveAdEffect() override;
    void OpenMicSetup() override;
    int ShowMessage(bool overLists, const CString& text, const CString& caption, UINT type) override;
    void OpenDecoderPage() override;
    HWND GetSoundTestGraph() override;
    void SetSoundTestDrawing(bool drawing) override;
    void SetSoundTestPlayButton() override;
    void StartMixRecording() override;
    void StopMixRecording() override;
    void RunSoftMixTest() override;
    void LoadLyricStyle() override;
    void MuteMediaSource(bool mute) override;
    void StopMedia() override;
    int GetMediaPlayState() override;
    bool LyricSearchExists() override;
    void CloseLyricSearch() override;

private:
    CMediaSession& m_media;
};
