// CAbsentSongSessionHost: what a song session finds around it when no program does (a panel made on its own,
// a test): no render panel takes its messages, there is no advertisement, microphone set-up, decoder page,
// sound test, media file or lyric search, no desktop lyrics or lyric toolbar, and no frame loop to paint
// in. Its message boxes are the deriver's to show: the panel made alone shows them without an owner, a test
// writes them down. UI thread.
#pragma once

#include "karaoke/SongFeeds.h"
#include "karaoke/SongSessionHost.h"

class CAbsentSongSessionHost : public ISongSessionHost {
public:
    void RemoveAdEffect() override {}
    void OpenMicSetup() override {}
    void OpenDecoderPage() override {}
    HWND GetSoundTestGraph() override { return nullptr; }
    void SetSoundTestDrawing(bool) override {}
    void SetSoundTestPlayButton() override {}
    void StartMixRecording() override {}
    void StopMixRecording() override {}
    void RunSoftMixTest() override {}
    void MuteMediaSource(bool) override {}
    void StopMedia() override {}
    int GetMediaPlayState() override { return 0; }
    bool LyricSearchExists() override { return false; }
    void CloseLyricSearch() override {}
    IDeskLyricsView& DeskLyrics() override { return m_deskLyrics; }
    ILyricToolbarView& LyricToolbar() override { return m_toolbar; }
    int GetGradeViewUserOwner() override { return 0; }
    void SetFrameOverlays(IFrameLyricOverlay*, IFrameGradeOverlay*) override {}

private:
    // The windows that are not there.
    IDeskLyricsView m_deskLyrics;
    ILyricToolbarView m_toolbar;
};
