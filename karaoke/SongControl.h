// ISongControl: the song as the render panel's buttons, clock and recording drive and read it, and the song's
// state it listens to, borrowed from the song session (CSongSession) through the render panel's neighbours.
// While no song lists are lent to the session every call answers as if there were no song: nothing plays,
// the position is 0. UI thread.
#pragma once

#include "platform/base/CString.h"

class ISongStateListener;

class ISongControl {
public:
    virtual ~ISongControl() = default;

    // The song player's position in seconds, and its text ("mm:ss", "hh:mm:ss" from one hour on; the
    // seconds given are shown while no song is there).
    virtual int GetSongPosition() = 0;
    virtual CString FormatSongPosition(int seconds) = 0;
    // "name singer" of the current song, and its name alone (empty without one).
    virtual CString GetSongTitle() = 0;
    virtual CString GetSongName() = 0;
    // Resume (a refusal stops the song), pause, play or stop, previous, next, stop, and the song chosen by
    // the list or the play mode.
    virtual void ResumeSong() = 0;
    virtual void PauseSongPlayer() = 0;
    virtual void PlayOrStopSong() = 0;
    virtual void PlayPreviousSong() = 0;
    virtual void PlayNextSong() = 0;
    virtual void StopSong() = 0;
    virtual void PlaySelectedSong() = 0;
    // The current song still downloads (a seek waits), and a seek to seconds (the start for a negative one).
    virtual bool IsSongDownloading() = 0;
    virtual void SeekSong(int seconds) = 0;
    // The worker's vocal-track switch (on or off) and channel switch (0 both, 1 left, 2 right).
    virtual void PauseSong(int on) = 0;
    virtual void PostTrackSwitch(int value) = 0;
    // The sound test's songs: its first prompt, and a file (the test's recording) played as a media item.
    virtual void PlayPromptSong() = 0;
    virtual void PlayMediaFile(const CString& path) = 0;
    // The desktop lyrics' song timer on or off.
    virtual void SetSongTimer(int on) = 0;
    // The song's state is told to the listener from Add until Remove; the listener outlives its
    // subscription, and a second Add changes nothing.
    virtual void AddStateListener(ISongStateListener* listener) = 0;
    virtual void RemoveStateListener(ISongStateListener* listener) = 0;
};
