// What the effect workers and pools need of parts built elsewhere: the main window (which marks features as
// used and hosts the Flash players: the workers send it the three Flash messages) and the Flash library's
// calls on a player. The main window installs itself at start. Before that (and after it went) Shell() is
// the absent shell: no main window, so every Flash player creation fails and a Flash effect is reported as
// not playable, and each call is logged at Error. Install and uninstall on the UI thread while no worker
// runs; the calls come from any thread.
#pragma once

#include "interfaces/MainWindowMessages.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/WindowMessages.h"

using FlarixPlayer = void*;

// The request block of the Flash messages, filled by the worker and answered by the main window.
struct FlarixRequest {
    int reserved1 = 0;
    int reserved2 = 0;
    int width = 0;
    int height = 0;
    FlarixPlayer player = nullptr;  // set by the main window; null when it could not create one
    int reload = 0;                 // 1 when the worker re-creates its player
};

class IEffectShell {
public:
    virtual ~IEffectShell() = default;
    // The window that answers the Flash messages; null while there is none.
    virtual HWND GetMainWindow() = 0;
    // Effect kind 1 (general) or 9 (mask) has been used.
    virtual void MarkFeatureUsed(int kind) = 0;
    // The Flash library on a player (never called with a null player).
    virtual int IsFlarixPlaying(FlarixPlayer player) = 0;
    virtual void CloseFlarix(FlarixPlayer player) = 0;
    virtual void ReuseFlarix(FlarixPlayer player, const CString& path, int width, int height) = 0;
};

struct EffectNeighbours {
    static IEffectShell& Shell();
    // Null puts the absent shell back; the installer keeps ownership.
    static void Install(IEffectShell* shell);
};
