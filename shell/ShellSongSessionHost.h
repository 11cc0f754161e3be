// The program's answers to what the song session asks of the windows around it (ISongSessionHost): the
// render panel's recording and soft-mix test, the main window's advertisement, the
// microphone set-up, message boxes over the right-hand panel, the decoder page, the sound test's dialog, the
// lyric search window, the desktop lyrics
// (CDesktopLyrics while its window lives) and the lyric toolbar (the shell's view of it), the grade-view
// owner the notice fetch kept (AdNotify.h), and the frame loop's passes while the loop runs. Each call
// answers as if the window were not there while it is not. Built by the shell's neighbours with the session.
// UI thread.
#pragma once

#include <memory>

#include "karaoke/SongSessionHost.h"

class CFramePasses;
class IMainWindowPartsHost;

class CShellSongSessionHost final : public ISongSessionHost {
public:
    // parts (the frame loop's owner) is borrowed and outlives this object; without it the feeds paint into
    // no frames.
    explicit CShellSongSessionHost(IMainWindowPartsHost* parts = nullptr);
    // Takes the painters it set back out of the passes, so the frame loop never calls into feeds that went.
    ~CShellSongSessionHost() override;
    CShellSongSessionHost(const CShellSongSessionHost&) = delete;
    CShellSongSessionHost& operator=(const CShellSongSessionHost&) = delete;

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
    bool LyricSearchExists() override;
    void CloseLyricSearch() override;
    IDeskLyricsView& DeskLyrics() override;
    ILyricToolbarView& LyricToolbar() override;
    int GetGradeViewUserOwner() override;
    void SetFrameOverlays(IFrameLyricOverlay* lyric, IFrameGradeOverlay* grade) override;

private:
    class DeskLyricsView;

    IMainWindowPartsHost* m_parts;
    std::unique_ptr<DeskLyricsView> m_deskLyrics;
    // The passes holding the painters set last; null when none are set.
    CFramePasses* m_passes = nullptr;
};
