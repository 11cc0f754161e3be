// A listener of the song's state that writes down what it is told, in order, as text: "play state <left
// vocal> <track mode>", "opening", "length <seconds> <position>", "started", "progress", "paused", "stopped"
// and "stopped, next" (the play mode chooses the next song). UI thread.
#pragma once

#include <string>
#include <vector>

#include "karaoke/SongStateListener.h"
#include "tests/karaoke/FakePlayerParts.h"

namespace playback_test {

class RecordingSongState final : public ISongStateListener {
public:
    std::vector<std::string> told;
    double length = 0;  // the last length told

    void OnSongPlayState(int leftVocal, int trackMode) override {
        told.push_back("play state " + std::to_string(leftVocal) + " " + std::to_string(trackMode));
    }
    void OnSongOpening() override { told.emplace_back("opening"); }
    void OnSongLength(double seconds, double position) override {
        length = seconds;
        told.push_back("length " + FakePlayerParts::Num(seconds) + " " + FakePlayerParts::Num(position));
    }
    void OnSongStarted() override { told.emplace_back("started"); }
    void OnSongProgress() override { told.emplace_back("progress"); }
    void OnSongPaused() override { told.emplace_back("paused"); }
    void OnSongStopped(SongStopReason reason) override {
        told.emplace_back(reason == SongStopReason::kPlayNext ? "stopped, next" : "stopped");
    }
    void OnSongTotalScore(const std::int32_t subScores[5], int score, const std::string& song) override {
        std::string text = "total score";
        for (int i = 0; i < 5; ++i) text += " " + std::to_string(subScores[i]);
        told.push_back(text + " " + std::to_string(score) + " " + song);
    }
};

}  // namespace playback_test
