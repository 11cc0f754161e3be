/*
 * Passes each song event on to the subscribed listeners, so that the session makes one call
 * however many listen. The event methods hand their arguments unchanged to the same method of the
 * listeners through ForEach and keep no state of their own; the one shared member is the list that
 * Add and Remove change.
 */
#include "karaoke/SongStateListeners.h"

void CSongStateListeners::Add(ISongStateListener* listener) {
    m_listeners.Add(listener);
}

void CSongStateListeners::Remove(ISongStateListener* listener) {
    m_listeners.Remove(listener);
}

void CSongStateListeners::OnSongPlayState(int leftVocal, int trackMode) {
    m_listeners.ForEach([&](ISongStateListener& l) { l.OnSongPlayState(leftVocal, trackMode); });
}

void CSongStateListeners::OnSongOpening() {
    m_listeners.ForEach([](ISongStateListener& l) { l.OnSongOpening(); });
}

void CSongStateListeners::OnSongLength(double length, double position) {
    m_listeners.ForEach([&](ISongStateListener& l) { l.OnSongLength(length, position); });
}

void CSongStateListeners::OnSongStarted() {
    m_listeners.ForEach([](ISongStateListener& l) { l.OnSongStarted(); });
}

void CSongStateListeners::OnSongProgress() {
    m_listeners.ForEach([](ISongStateListener& l) { l.OnSongProgress(); });
}

void CSongStateListeners::OnSongPaused() {
    m_listeners.ForEach([](ISongStateListener& l) { l.OnSongPaused(); });
}

void CSongStateListeners::OnSongStopped(SongStopReason reason) {
    m_listeners.ForEach([&](ISongStateListener& l) { l.OnSongStopped(reason); });
}

// The array parameter is a plain pointer, so the listeners read the caller's five numbers; one
// that needs them later must copy them.
void CSongStateListeners::OnSongTotalScore(const std::int32_t subScores[5], int score,
                                           const std::string& song) {
    m_listeners.ForEach([&](ISongStateListener& l) { l.OnSongTotalScore(subScores, score, song); });
}
