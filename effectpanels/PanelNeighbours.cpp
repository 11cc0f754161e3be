#include "effectpanels/PanelNeighbours.h"

namespace {

IEffectPanel* g_installed = nullptr;

}  // namespace

CRecordingEffectPanel& PanelNeighbours::Recorder() {
    static CRecordingEffectPanel recorder;
    return recorder;
}

IEffectPanel& PanelNeighbours::Panel() {
    return g_installed != nullptr ? *g_installed : Recorder();
}

void PanelNeighbours::Install(IEffectPanel* panel) {
    g_installed = panel;
}
