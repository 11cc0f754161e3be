// The neighbours the sound test and the microphone dialogs reach but that are built elsewhere: the render
// panel (the recording, the test flags and the window the dialogs post to), the right-hand panel's song
// clock and the lyric manager's timing queries. Each is a narrow interface; the render panel and the song
// clock are absent (null) until their owners install themselves, the lyric timing answers from the program's
// lyric manager until a test installs its own. Installed and read on the UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// The render panel as the sound test and the microphone dialogs use it.
class ISoundTestRenderPanel {
public:
    // Posts a message to the render panel's window.
    virtual void Post(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The sound-test flag, set while a test runs.
    virtual bool IsSoundTestRunning() = 0;
    virtual void SetSoundTestRunning(bool running) = 0;
    // Ends a recording, stops the song and the media file, ends screen capture, closes the settings window,
    // tells the clients that the sound test is open and marks the test dialog open.
    virtual void StopAll() = 0;
    // Sets the sound-test flag, deletes an earlier test's recording and has the right-hand panel play the
    // first prompt (step 1).
    virtual void DeleteSoftMixTestFile() = 0;
    // true: plays the recording back; false: closes the writer and stops the player when a test runs, tells
    // the clients that the test ended, deletes the recording and clears the test flags.
    virtual void RunSoftMixTest(bool run) = 0;

protected:
    ~ISoundTestRenderPanel() = default;
};

// The right-hand panel's clock of the song that plays.
class ISoundTestSongClock {
public:
    // The base player's playing position in seconds.
    virtual double GetSongPosition() = 0;

protected:
    ~ISoundTestSongClock() = default;
};

// The lyric manager's timing queries, as CLyricMgr answers them.
class ISoundTestLyricTiming {
public:
    // The start of the lyric's first line in seconds.
    virtual double GetTimeValue() = 0;
    // Non-zero with the line at t.
    virtual int GetLineAtTime(double t, CString& text, int& index, double& progress) = 0;
    // Non-zero when there is a next line.
    virtual int GetNextLine(CString& text) = 0;

protected:
    ~ISoundTestLyricTiming() = default;
};

namespace SoundTestNeighbours {

// Null removes the neighbour (for the timing: back to the lyric manager). The caller keeps the object alive
// until it is removed.
void InstallRenderPanel(ISoundTestRenderPanel* panel);
void InstallSongClock(ISoundTestSongClock* clock);
void InstallLyricTiming(ISoundTestLyricTiming* timing);

// Null while absent.
ISoundTestRenderPanel* RenderPanel();
ISoundTestSongClock* SongClock();
// Never null.
ISoundTestLyricTiming& LyricTiming();

}  // namespace SoundTestNeighbours
