// ISongSessionHost: what the song session needs of the program around it, in song terms: the render panel's
// microphone set-up, recording and soft-mix test, the main window's advertisement, message boxes over the
// song lists, the decoder page, the sound test's dialog and recordings, the lyric search window, the desktop
// lyrics and their toolbar, the grade view's owner setting and the frame loop's passes the feeds paint in.
// The shell answers it (CShellSongSessionHost); each call answers as if the window were not there while it is
// not. UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class IDeskLyricsView;
class ILyricToolbarView;
class IFrameLyricOverlay;
class IFrameGradeOverlay;

class ISongSessionHost {
public:
    virtual ~ISongSessionHost() = default;

    // --- The render panel and the main window ---
    // The main window's advertisement effect is switched off and removed before a song.
    virtual void RemoveAdEffect() = 0;
    // The microphone set-up dialog (after the first scoring song found no microphone).
    virtual void OpenMicSetup() = 0;

    // --- Messages and the decoder page ---
    // Over the song lists' panel when overLists is set, else without an owner; the answer.
    virtual int ShowMessage(bool overLists, const CString& text, const CString& caption, UINT type) = 0;
    // Opens the decoder download page (http and https addresses only).
    virtual void OpenDecoderPage() = 0;

    // --- The sound test: its dialog's graph, drawing and play button, and the render panel's recording
    // and soft-mix test.
    virtual HWND GetSoundTestGraph() = 0;
    virtual void SetSoundTestDrawing(bool drawing) = 0;
    virtual void SetSoundTestPlayButton() = 0;
    virtual void StartMixRecording() = 0;
    virtual void StopMixRecording() = 0;
    virtual void RunSoftMixTest() = 0;

    // --- The lyric search window: exists / closed because the song's lyric comes with it.
    virtual bool LyricSearchExists() = 0;
    virtual void CloseLyricSearch() = 0;

    // --- The lyric and score feeds ---
    // The desktop lyrics and the lyric toolbar: views that stay valid while the windows come and go.
    virtual IDeskLyricsView& DeskLyrics() = 0;
    virtual ILyricToolbarView& LyricToolbar() = 0;
    // The grade-view owner value of the downloaded notice settings (VexaGradeViewUserOwner); 1 makes the
    // grade view's own score the one reported.
    virtual int GetGradeViewUserOwner() = 0;
    // The feeds' lyric and grade painters into the frame loop's passes while the session runs; both null
    // takes them out again.
    virtual void SetFrameOverlays(IFrameLyricOverlay* lyric, IFrameGradeOverlay* grade) = 0;
};
