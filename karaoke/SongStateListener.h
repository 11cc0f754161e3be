// ISongStateListener: hears the song's state as the song session's drive makes it out of the play tasks and
// the song player's statuses: the song's track state as its play task goes out, opening, its length once it
// plays, started and each progress tick, paused, stopped. The render panel is one, subscribed to the session
// (ISongControl::AddStateListener) while its window lives. Told on the UI thread, from inside the session's
// handling of a message or of a call on the session; a listener that answers by calling the session again
// (the next song after an end) does so after the call has returned. A listener overrides the events it hears;
// the others do nothing.
#pragma once

#include <cstdint>
#include <string>

// Why the song stopped.
enum class SongStopReason {
    // The user's stop, or a scoring song's end (its score is shown before anything follows).
    kStopped,
    // The song ended, or is stopped to make way for the row asked for: the play mode chooses what plays next.
    kPlayNext,
};

class ISongStateListener {
public:
    virtual ~ISongStateListener() = default;

    // The play task went out for a song: its left-vocal flag and its track mode (0 a downloaded song, 1 a
    // local media file, 2 and 3 the special open modes).
    virtual void OnSongPlayState(int /*leftVocal*/, int /*trackMode*/) {}
    // The player opens the song.
    virtual void OnSongOpening() {}
    // The song's length and the player's position, in seconds, as it starts.
    virtual void OnSongLength(double /*length*/, double /*position*/) {}
    // The song started playing.
    virtual void OnSongStarted() {}
    // The progress tick while the song plays (every 100 ms).
    virtual void OnSongProgress() {}
    virtual void OnSongPaused() {}
    virtual void OnSongStopped(SongStopReason /*reason*/) {}
    // A scoring song's total score, as the client channel's score block takes it: the five sub-scores
    // (pitch, rhythm, stability, completeness, rows scored), the score and the song's name (UTF-8). Told
    // from the frame tick's grade painter, which runs on the UI thread.
    virtual void OnSongTotalScore(const std::int32_t /*subScores*/[5], int /*score*/,
                                  const std::string& /*song*/) {}
};
