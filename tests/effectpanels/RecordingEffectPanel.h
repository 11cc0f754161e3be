// The effect pages' panel as the tests play it: every call is recorded, the window and the video source are
// what the test set. The effect-panel fixtures install it before each test (EffectPanelTestSupport.h); one
// that installs a panel of its own installs this one again when it is done. Test thread only.
#pragma once

#include <vector>

#include "effectpanels/PanelNeighbours.h"

class CRecordingEffectPanel : public IEffectPanel {
public:
    struct Call {
        CString what;  // "add", "remove", "special", "transparency"
        int number = 0;
        int number2 = 0;
        CString path;
        CString name;
    };

    HWND GetPanelWindow() override { return window; }
    void AddSelectedEffect(int kind, const CString& path, const CString& name) override {
        calls.push_back({L"add", kind, 0, path, name});
    }
    void RemoveSelectedEffect(const CString& path) override { calls.push_back({L"remove", 0, 0, path, {}}); }
    void EnableSpecialEffect(int kind) override { calls.push_back({L"special", kind, 0, {}, {}}); }
    void SetEffectTransparency(int category, int mode) override {
        calls.push_back({L"transparency", category, mode, {}, {}});
    }
    int GetVideoSource() override { return videoSource; }
    std::vector<EffectEntry>& GetUsageList() override { return usage; }

    // The calls of one kind, in order.
    std::vector<Call> CallsOf(const wchar_t* what) const {
        std::vector<Call> out;
        for (const Call& call : calls)
            if (call.what == what) out.push_back(call);
        return out;
    }
    void Reset() { *this = CRecordingEffectPanel(); }

    HWND window = nullptr;
    int videoSource = 0;
    std::vector<Call> calls;
    std::vector<EffectEntry> usage;
};

namespace effectpanel_test {

// The recorder the tests install.
inline CRecordingEffectPanel& Recorder() {
    static CRecordingEffectPanel recorder;
    return recorder;
}

}  // namespace effectpanel_test
