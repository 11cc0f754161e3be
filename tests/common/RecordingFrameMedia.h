// A stand-in for the frame passes' media route that records what the effect modules ask of it: every video
// path asked to play (each "plays" at 64 x 48), the listener and mute flag of the last one, and the stops.
// Test thread only.
#pragma once

#include <vector>

#include "video/FrameNeighbours.h"

namespace testing_support {

class RecordingMedia : public IFrameMedia {
public:
    int PlayVideoFile(CString& path, IPlayerVideoListener* listener, int* width, int* height,
                      bool mute) override {
        played.push_back(path);
        lastListener = listener;
        lastMute = mute;
        *width = 64;
        *height = 48;
        return 1;
    }
    void StopVideoFile() override { ++stops; }
    std::vector<CString> played;
    IPlayerVideoListener* lastListener = nullptr;
    bool lastMute = false;
    int stops = 0;
};

}  // namespace testing_support
