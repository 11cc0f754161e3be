// What the effect pages need of the right-hand panel that hosts them: its window, the selected and special
// effects, the transparency of a category, the current video source and the list of the effects last used per
// category. The panel installs itself when it exists; until then every call goes to a stand-in that records
// it (and answers "no window", source 0), which is also what the tests read. Install and every call on the
// UI thread.
#pragma once

#include <vector>

#include "core/EffectEntry.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// The camera source's id, as the panel reports it.
constexpr int PANEL_SOURCE_CAMERA = 65383;

class IEffectPanel {
public:
    virtual ~IEffectPanel() = default;
    // The panel's window; null while there is none.
    virtual HWND GetPanelWindow() = 0;
    // Starts an effect of this kind (the category, 7 a mask, 8 a special effect, 11 and 12 the flips).
    virtual void AddSelectedEffect(int kind, const CString& path, const CString& name) = 0;
    virtual void RemoveSelectedEffect(const CString& path) = 0;
    virtual void EnableSpecialEffect(int kind) = 0;
    // mode 0 blends the category's effects, 1 shows them transparent.
    virtual void SetEffectTransparency(int category, int mode) = 0;
    virtual int GetVideoSource() = 0;
    // One entry per category: the effect of that category used last.
    virtual std::vector<EffectEntry>& GetUsageList() = 0;
};

// The stand-in: every call is appended to Calls; the window and the source are what the test set.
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

struct PanelNeighbours {
    static IEffectPanel& Panel();
    // The stand-in that answers while no panel is installed.
    static CRecordingEffectPanel& Recorder();
    // Null restores the stand-in; the installer keeps ownership.
    static void Install(IEffectPanel* panel);
};
