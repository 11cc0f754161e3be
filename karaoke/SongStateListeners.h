// CSongStateListeners: the song session's subscribers to the song's state, told as one listener: each call
// goes to every listener subscribed, in the order they came, by the listener list's rule
// (core/ListenerList.h: one that leaves during a call is not told again, one that comes during a call hears
// the next). UI thread.
#pragma once

#include "core/ListenerList.h"
#include "karaoke/SongStateListener.h"

class CSongStateListeners final : public ISongStateListener {
public:
    // Each listener outlives its subscription; a second Add of the same listener changes nothing.
    void Add(ISongStateListener* listener);
    void Remove(ISongStateListener* listener);

    void OnSongPlayState(int leftVocal, int trackMode) override;
    void OnSongOpening() override;
    void OnSongLength(double length, double position) override;
    void OnSongStarted() override;
    void OnSongProgress() override;
    void OnSongPaused() override;
    void OnSongStopped(SongStopReason reason) override;
    void OnSongTotalScore(const std::int32_t subScores[5], int score, const std::string& song) override;

private:
    CListenerList<ISongStateListener> m_listeners;
};
