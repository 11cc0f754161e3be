// The effect workers' shell answering "absent" for a test that overrides only what it watches: no main
// window (so no Flash player is made), feature marks and Flash calls dropped.
#pragma once

#include "effects/EffectNeighbours.h"

namespace testing_support {

class NullEffectShell : public IEffectShell {
public:
    HWND GetMainWindow() override { return nullptr; }
    void MarkFeatureUsed(int) override {}
    int IsFlarixPlaying(FlarixPlayer) override { return 0; }
    void CloseFlarix(FlarixPlayer) override {}
    void ReuseFlarix(FlarixPlayer, const CString&, int, int) override {}
};

}  // namespace testing_support
