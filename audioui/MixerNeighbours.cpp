/*
 * Keeps one borrowed pointer to the page's neighbours and hands out a shared do-nothing object
 * while none is installed.
 */
#include "audioui/MixerNeighbours.h"

namespace {

class NullMixerNeighbours final : public IMixerNeighbours {
public:
    bool RenderPanelExists() override { return false; }
    void SoftWareMixInit() override {}
    // Leaves the caller's texts untouched, neither cleared nor filled.
    void DoEQSettings(std::vector<CString>&) override {}
    void ShowMicInputTip(CWnd*) override {}
    HWND MainWindow() override { return nullptr; }
};

NullMixerNeighbours g_null;
IMixerNeighbours* g_installed = nullptr;

}  // namespace

namespace mixerpage {

IMixerNeighbours& Neighbours() {
    return g_installed != nullptr ? *g_installed : g_null;
}

void InstallNeighbours(IMixerNeighbours* neighbours) {
    g_installed = neighbours;
}

}  // namespace mixerpage
