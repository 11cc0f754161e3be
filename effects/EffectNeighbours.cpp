#include "effects/EffectNeighbours.h"

#include <atomic>

namespace {

IEffectShell g_defaultShell;
std::atomic<IEffectShell*> g_shell{&g_defaultShell};

}  // namespace

IEffectShell& EffectNeighbours::Shell() {
    return *g_shell.load();
}

void EffectNeighbours::Install(IEffectShell* shell) {
    g_shell.store(shell != nullptr ? shell : &g_defaultShell);
}
