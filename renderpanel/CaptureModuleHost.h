// ICaptureModuleHost: the screen-capture module as the render panel drives it through the module's wrapper,
// which lives above the panel: whether the wrapper exists, its making (which loads the module), the user's
// capture folder, a key press passed on to it, and its start, quick start and stop. Each call but the making
// does nothing while there is no wrapper. UI thread.
#pragma once

#include "platform/base/CString.h"

class ICaptureModuleHost {
public:
    virtual ~ICaptureModuleHost() = default;

    virtual bool Exists() = 0;
    virtual void Create() = 0;
    // The logged-in user's own folder for the captures (nothing without a login).
    virtual void SendUserFolder() = 0;
    // A key the panel took, its text and (code << 16) | record key code.
    virtual void OnKeyStart(const CString& keyText, int packedCode) = 0;
    virtual void Start() = 0;
    virtual void FastStart() = 0;
    virtual void Stop() = 0;
};
