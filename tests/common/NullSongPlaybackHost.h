// The song player's hosts answering "absent" for a test that overrides only what it watches. The playback
// part's (with the session's windows it reaches directly): the absent song lists (an empty list in loop mode,
// no current song or row), nobody told the song's state, no worker (tasks refused), the first row for a
// random choice, boxes answered 0, and calls that do nothing. The worker's: no media playing, the media bar's
// full volume, empty folders, no statistics host and results dropped.
#pragma once

#include "karaoke/AbsentSongLists.h"
#include "karaoke/PAvSoundMgr.h"
#include "karaoke/SongFeeds.h"
#include "karaoke/SongPlayback.h"
#include "karaoke/SongSessionHost.h"

namespace testing_support {

// Hears nothing: every event of the listener interface does nothing by default.
class NullSongStateListener final : public ISongStateListener {};

// Also the session's host, whose windows the drive reaches directly: a test's override of a window call
// answers both.
class NullSongPlaybackHost : public ISongPlaybackHost, public ISongSessionHost, public CAbsentSongLists {
public:
    // The lists are this host's own, so that a test overrides a list's answer beside the host's.
    ISongSessionLists& Lists() override { return *this; }
    int RandomRow(int) override { return 0; }
    ISongStateListener& SongState() override { return m_noListener; }
    void StartTransition(int) override {}
    void RemoveAdEffect() override {}
    void OpenMicSetup() override {}
    CString GetMicInput() override { return CString(); }
    void PostLyricCommand(int, const SongPlayItem*, HWND) override {}
    bool PostWorkerTask(int, UINT_PTR) override { return false; }
    void SetTimer(UINT, UINT) override {}
    void KillTimer(UINT) override {}
    void PrepareLyricDisplay() override {}
    void ClearSongGrade() override {}
    void ClearLineGradesReceived() override {}
    bool HasSongScore() override { return false; }
    void LoadLyricStyle() override {}
    void MuteMediaSource(bool) override {}
    void SetDesktopLyricsDirty() override {}
    void StopMedia() override {}
    int ShowMessage(bool, const CString&, const CString&, UINT) override { return 0; }
    void OpenDecoderPage() override {}
    CString GetExeFolder() override { return CString(); }
    HWND GetSoundTestGraph() override { return nullptr; }
    void SetSoundTestDrawing(bool) override {}
    void StartMixRecording() override {}
    void StopMixRecording() override {}
    void RunSoftMixTest() override {}
    void SetSoundTestPlayButton() override {}
    bool LyricSearchExists() override { return false; }
    void CloseLyricSearch() override {}
    IDeskLyricsView& DeskLyrics() override { return m_noDeskLyrics; }
    ILyricToolbarView& LyricToolbar() override { return m_noToolbar; }
    int GetGradeViewUserOwner() override { return 0; }
    void SetFrameOverlays(IFrameLyricOverlay*, IFrameGradeOverlay*) override {}

private:
    NullSongStateListener m_noListener;
    IDeskLyricsView m_noDeskLyrics;
    ILyricToolbarView m_noToolbar;
};

class NullPlaybackWorkerHost : public IPlaybackWorkerHost {
public:
    int GetMediaPlayState() override { return 0; }
    void StopSong() override {}
    void StopMedia() override {}
    float GetMediaVolume() override { return 1.0f; }
    CString GetDownloadLyricPath() override { return CString(); }
    CString PostReport(const CString&, const CString&, bool) override { return CString(); }
    void PostResult(HWND, int, int) override {}
    void RefusePath(const CString&, const CString&) override {}
};

}  // namespace testing_support
