#include "effects/EffectNeighbours.h"

#include <atomic>

#include "core/AbsentNeighbour.h"

namespace {

// The shell before the main window installed itself: no window to host a Flash player, no feature marks.
class CAbsentEffectShell final : public IEffectShell {
public:
    HWND GetMainWindow() override {
        LogAbsentNeighbour("IEffectShell", "GetMainWindow");
        return nullptr;
    }
    void MarkFeatureUsed(int) override { LogAbsentNeighbour("IEffectShell", "MarkFeatureUsed"); }
    int IsFlarixPlaying(FlarixPlayer) override {
        LogAbsentNeighbour("IEffectShell", "IsFlarixPlaying");
        return 0;
    }
    void CloseFlarix(FlarixPlayer) override { LogAbsentNeighbour("IEffectShell", "CloseFlarix"); }
    void ReuseFlarix(FlarixPlayer, const CString&, int, int) override {
        LogAbsentNeighbour("IEffectShell", "ReuseFlarix");
    }
};

CAbsentEffectShell g_absentShell;
std::atomic<IEffectShell*> g_shell{&g_absentShell};

}  // namespace

IEffectShell& EffectNeighbours::Shell() {
    return *g_shell.load();
}

void EffectNeighbours::Install(IEffectShell* shell) {
    g_shell.store(shell != nullptr ? shell : &g_absentShell);
}
