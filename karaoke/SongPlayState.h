// CSongPlayState: the song's play state, one model that the shell builds at start and hands by reference to
// everyone who plays, shows or feeds a song: the right-hand panel and its song player and playback worker,
// the render panel (its volume sliders, play controls and the sound test), the client audio feed, the lyric
// and score feeds and the login's account switch. Nobody else keeps a copy of these values.
//
// Threads: the render panel and the right-hand panel write on the UI thread; the playback worker, the feeds'
// threads and the sound module's delivery and callback threads read, and the worker writes its results. Each
// value is one atomic word, so a reader sees a whole value and no lock is taken; no two values are read as
// one. Beside it, the heap record of a song-play task.
#pragma once

#include <atomic>

#include "lyrics/SongPlayItem.h"

// The heap record of a song-play task: the song as the queue resolved it (a test file: its path alone);
// freed by the worker (Delete) on every path.
struct SongPlayRequest {
    SongPlayItem song;

    static void Delete(SongPlayRequest* request) { delete request; }
};

class CSongPlayState {
public:
    // The render panel's player states, as its play-state messages set them.
    enum PlayerState {
        kStopped = 1,
        kPaused = 2,
        kPlaying = 3,
        kOpening = 6,
        kEnded = 13,
        kLengthKnown = 14
    };

    // The song player's state as the render panel shows it (one of PlayerState); written by the render
    // panel as the song player's messages arrive.
    std::atomic<int> playerState{kStopped};
    // The song being played is a local MTV file (started with track mode 1): its two tracks are the two
    // channels of one file, so the channel switch applies to the song itself. Set by the render panel with
    // each play state, read by the playback worker.
    std::atomic<bool> localMtvItem{false};

    // Song flags (panel, render panel, worker).
    std::atomic<bool> songGate{true};  // a new song-play task may be posted
    // The current song is of the "#roziVUV" kind, set with each song the song player starts: it is scored,
    // plays without the render panel's play and seek controls, and the lyric worker leaves its lyric alone.
    std::atomic<bool> scoringSong{false};
    std::atomic<bool> firstMicCheck{true};  // the microphone check before the first scoring song is due
    std::atomic<bool> userStop{false};      // the render panel's stop button was pressed
    std::atomic<bool> scorePhase{false};    // a scoring song has ended and its result is on screen
    std::atomic<bool> mediaGate{true};      // a new video task may be posted

    // The song (accompaniment) volume 0.0 to 1.0 (the song slider's position / 100 when released), its
    // mute (the song's mute button 65389 pressed), and the microphone volume 0.0 to 1.0 (the microphone
    // slider's position / 1000 when released). The worker applies the song's volume after it starts a song.
    std::atomic<float> songVolume{1.0f};
    std::atomic<bool> songMute{false};
    std::atomic<float> micVolume{0.5f};
    // The volume the song player is to play at: 0.0 while the song is muted.
    float EffectiveSongVolume() const { return songMute.load() ? 0.0f : songVolume.load(); }

    // The sound test runs (its recording of the mix included): set by the render panel as the test starts,
    // cleared as the test dialog's play button comes back. While it is set, each end of a song steps the
    // test.
    std::atomic<bool> soundTestRecording{false};
    // The sound test's dialog is open: the render panel stopped everything for it as it opened and clears
    // this as the test ends. No score goes to the client channel meanwhile.
    std::atomic<bool> soundTestStopAll{false};
    // The sound test's step 0..7, kept by the song player that plays its songs; 3 while the test's song
    // plays and the mix is recorded (the client feed reads it on the sound module's delivery thread).
    std::atomic<int> soundTestState{0};

    // Values the worker writes and the panel reads.
    std::atomic<void*> pitchData{nullptr};  // the scoring part's handle of the song's reference pitch
    std::atomic<bool> songFinished{false};
    std::atomic<int> rankPercent{0};
    std::atomic<double> rankValue{0.0};
    std::atomic<bool> rankQueryPending{false};
};
