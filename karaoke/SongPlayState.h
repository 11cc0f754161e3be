// What song playback shares between the right-hand panel (UI thread), the render panel, the playback
// worker and the sound module's callback threads: the play task's record and the flags and values that more
// than one thread reads. Each value is one atomic word, so no lock is taken for them; the panel owns one
// SongPlayState and hands the worker a pointer to it.
#pragma once

#include <atomic>

#include "lyrics/SongPlayItem.h"

// The heap record of a song-play task: the song as the queue resolved it (a test file: its path alone);
// freed by the worker (Delete) on every path.
struct SongPlayRequest {
    SongPlayItem song;

    static void Delete(SongPlayRequest* request) { delete request; }
};

struct SongPlayState {
    // Song flags (panel, render panel, worker).
    std::atomic<bool> songGate{true};       // a new song-play task may be posted
    std::atomic<bool> scoringSong{false};   // the current song's source tag is "#roziVUV"
    std::atomic<bool> firstMicCheck{true};  // the microphone check before the first scoring song is due
    std::atomic<bool> userStop{false};      // the render panel's stop button was pressed
    std::atomic<bool> scorePhase{false};    // a scoring song has ended and its result is on screen
    std::atomic<bool> mediaGate{true};      // a new video task may be posted

    // Values the worker writes and the panel reads.
    std::atomic<void*> pitchData{nullptr};  // the scoring part's handle of the song's reference pitch
    std::atomic<bool> songFinished{false};
    std::atomic<int> rankPercent{0};
    std::atomic<double> rankValue{0.0};
    std::atomic<bool> rankQueryPending{false};
};
