#include "karaoke/SongStateListeners.h"

#include <algorithm>

void CSongStateListeners::Add(ISongStateListener* listener) {
    if (listener == nullptr) return;
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void CSongStateListeners::Remove(ISongStateListener* listener) {
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

template <typename Call>
void CSongStateListeners::TellEach(const Call& call) {
    // The list may change under a call; the ones subscribed as it began are told while they stay.
    const std::vector<ISongStateListener*> told = m_listeners;
    for (ISongStateListener* listener : told) {
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) call(*listener);
    }
}

void CSongStateListeners::OnSongPlayState(int leftVocal, int trackMode) {
    TellEach([&](ISongStateListener& l) { l.OnSongPlayState(leftVocal, trackMode); });
}

void CSongStateListeners::OnSongOpening() {
    TellEach([](ISongStateListener& l) { l.OnSongOpening(); });
}

void CSongStateListeners::OnSongLength(double length, double position) {
    TellEach([&](ISongStateListener& l) { l.OnSongLength(length, position); });
}

void CSongStateListeners::OnSongStarted() {
    TellEach([](ISongStateListener& l) { l.OnSongStarted(); });
}

void CSongStateListeners::OnSongProgress() {
    TellEach([](ISongStateListener& l) { l.OnSongProgress(); });
}

void CSongStateListeners::OnSongPaused() {
    TellEach([](ISongStateListener& l) { l.OnSongPaused(); });
}

void CSongStateListeners::OnSongStopped(SongStopReason reason) {
    TellEach([&](ISongStateListener& l) { l.OnSongStopped(reason); });
}

void CSongStateListeners::OnSongTotalScore(const std::int32_t subScores[5], int score,
                                           const std::string& song) {
    TellEach([&](ISongStateListener& l) { l.OnSongTotalScore(subScores, score, song); });
}
