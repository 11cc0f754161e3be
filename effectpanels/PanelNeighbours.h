// What the effect pages need of the right-hand panel that hosts them: its window, the selected and special
// effects, the transparency of a category, the current video source and the list of the effects last used per
// category. The panel installs itself when it exists; until then, and after it went, every call goes to an
// absent class that answers "no window", source 0, and logs each kind of call once at Error (a page that
// reaches it is not working). Install and every call on the UI thread.
#pragma once

#include <vector>

#include "core/EffectEntry.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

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

struct PanelNeighbours {
    static IEffectPanel& Panel();
    // Null restores the absent class; the installer keeps ownership.
    static void Install(IEffectPanel* panel);
};
