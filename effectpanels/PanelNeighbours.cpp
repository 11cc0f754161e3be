#include "effectpanels/PanelNeighbours.h"

#include "core/AbsentNeighbour.h"

namespace {

// The answers while no panel is installed: no window, source 0, nothing started; each kind of call is
// logged once at Error.
class CAbsentEffectPanel final : public IEffectPanel {
public:
    HWND GetPanelWindow() override { return Absent(__func__, nullptr); }
    void AddSelectedEffect(int, const CString&, const CString&) override { Absent(__func__); }
    void RemoveSelectedEffect(const CString&) override { Absent(__func__); }
    void EnableSpecialEffect(int) override { Absent(__func__); }
    void SetEffectTransparency(int, int) override { Absent(__func__); }
    int GetVideoSource() override { return Absent(__func__, 0); }
    // A list of its own, which no panel reads.
    std::vector<EffectEntry>& GetUsageList() override {
        Absent(__func__);
        return m_usage;
    }

private:
    template <typename Answer>
    Answer Absent(const char* call, Answer answer) {
        Absent(call);
        return answer;
    }
    void Absent(const char* call) { LogAbsentNeighbour("IEffectPanel", call); }

    std::vector<EffectEntry> m_usage;
};

CAbsentEffectPanel g_absent;
IEffectPanel* g_installed = nullptr;

}  // namespace

IEffectPanel& PanelNeighbours::Panel() {
    return g_installed != nullptr ? *g_installed : g_absent;
}

void PanelNeighbours::Install(IEffectPanel* panel) {
    g_installed = panel;
}
