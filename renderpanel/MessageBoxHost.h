// IMessageBoxHost: the skinned message box over the main window, as the preview control and the dialogs the
// render panel opens (the photo dialog, the after-recording prompt) show it. Handed in by whoever makes them.
// UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class IMessageBoxHost {
public:
    virtual ~IMessageBoxHost() = default;

    // The box's answer (IDOK, IDYES ...); headless with nobody to answer it, the text goes to the log.
    virtual int ShowMessageBox(const CString& text, const CString& caption, UINT type) = 0;
};
