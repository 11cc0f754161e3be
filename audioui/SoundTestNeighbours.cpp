/*
 * Keeps three borrowed pointers in one record: the Install functions overwrite them and the
 * accessors read them on each call, so a swap shows at the next query. Panel and clock come back
 * as stored, null included, while a missing timing is replaced by an adapter over the lyric
 * manager.
 */
#include "audioui/SoundTestNeighbours.h"

#include "lyrics/LyricMgr.h"

namespace {

// Answers from the program's lyric manager.
class LyricMgrTiming final : public ISoundTestLyricTiming {
public:
    double GetTimeValue() override { return CLyricMgr::Instance()->GetTimeValue(); }
    int GetLineAtTime(double t, CString& text, int& index, double& progress) override {
        // Receives the manager's extra output, which the interface does not pass on.
        int part = 0;
        return CLyricMgr::Instance()->GetLineAtTime(t, text, index, progress, part);
    }
    int GetNextLine(CString& text) override {
        int part = 0;
        return CLyricMgr::Instance()->GetNextLine(text, part);
    }
};

struct Slots {
    ISoundTestRenderPanel* panel = nullptr;
    ISoundTestSongClock* clock = nullptr;
    ISoundTestLyricTiming* timing = nullptr;
};

Slots& TheSlots() {
    // Built at the first call, so even an install made during static initialisation finds it
    // ready.
    static Slots slots;
    return slots;
}

}  // namespace

namespace SoundTestNeighbours {

void InstallRenderPanel(ISoundTestRenderPanel* panel) {
    TheSlots().panel = panel;
}

void InstallSongClock(ISoundTestSongClock* clock) {
    TheSlots().clock = clock;
}

void InstallLyricTiming(ISoundTestLyricTiming* timing) {
    TheSlots().timing = timing;
}

ISoundTestRenderPanel* RenderPanel() {
    return TheSlots().panel;
}

ISoundTestSongClock* SongClock() {
    return TheSlots().clock;
}

ISoundTestLyricTiming& LyricTiming() {
    static LyricMgrTiming lyricMgr;
    ISoundTestLyricTiming* installed = TheSlots().timing;
    return installed != nullptr ? *installed : lyricMgr;
}

}  // namespace SoundTestNeighbours
