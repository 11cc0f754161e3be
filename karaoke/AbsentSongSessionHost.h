// CAbsentSongSessionHost: what a song session finds around it when no program does (a panel made on its own,
// a test): no render panel takes its messages, there is no advertisement, microphone set-up, decoder page,
// sound test or lyric search, no desktop lyrics or lyric toolbar, and no frame loop to paint
// in. Each kind of call is logged once at Error, as every absent neighbour's is. Its message boxes are the
// deriver's to show: the panel made alone shows them without an owner, a test writes them down. UI thread.
#pragma once

#include "core/AbsentNeighbour.h"
#include "karaoke/SongFeeds.h"
#include "karaoke/SongSessionHost.h"

class CAbsentSongSessionHost : public ISongSessionHost {
public:
    void RemoveAdEffect() override { LogAbsentNeighbour(kRole, __func__); }
    void OpenMicSetup() override { LogAbsentNeighbour(kRole, __func__); }
    void OpenDecoderPage() override { LogAbsentNeighbour(kRole, __func__); }
    HWND GetSoundTestGraph() override { return AbsentAnswer(kRole, __func__, HWND{nullptr}); }
    void SetSoundTestDrawing(bool) override { LogAbsentNeighbour(kRole, __func__); }
    void SetSoundTestPlayButton() override { LogAbsentNeighbour(kRole, __func__); }
    void StartMixRecording() override { LogAbsentNeighbour(kRole, __func__); }
    void StopMixRecording() override { LogAbsentNeighbour(kRole, __func__); }
    void RunSoftMixTest() override { LogAbsentNeighbour(kRole, __func__); }
    bool LyricSearchExists() override { return AbsentAnswer(kRole, __func__, false); }
    void CloseLyricSearch() override { LogAbsentNeighbour(kRole, __func__); }
    IDeskLyricsView& DeskLyrics() override {
        return AbsentAnswer<IDeskLyricsView&>(kRole, __func__, m_deskLyrics);
    }
    ILyricToolbarView& LyricToolbar() override {
        return AbsentAnswer<ILyricToolbarView&>(kRole, __func__, m_toolbar);
    }
    int GetGradeViewUserOwner() override { return AbsentAnswer(kRole, __func__, 0); }
    void SetFrameOverlays(IFrameLyricOverlay*, IFrameGradeOverlay*) override {
        LogAbsentNeighbour(kRole, __func__);
    }

private:
    static constexpr char kRole[] = "ISongSessionHost";
    // The windows that are not there.
    IDeskLyricsView m_deskLyrics;
    ILyricToolbarView m_toolbar;
};
