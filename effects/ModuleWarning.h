// The warning a wrapper gives when its effect module cannot be loaded: the texts (string-table ids) go to the
// main window's message box through the frame loop's shell neighbour, which logs them as well. UI thread.
#pragma once

#include "core/StringTable.h"
#include "platform/base/WinTypes.h"
#include "video/FrameNeighbours.h"

// type: the message-box type bits (64: information icon). Returns the button pressed.
inline int ShowModuleWarning(UINT textId, UINT captionId = 638, UINT type = 64) {
    return FrameNeighbours::Shell().ShowMessageBox(nullptr, LoadResString(textId), LoadResString(captionId),
                                                   type);
}
