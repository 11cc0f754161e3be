// The warning a wrapper gives when its effect module cannot be loaded. Until the skinned message box exists
// this stand-in writes the text (a string-table id) with its caption to the log and returns as if the user
// had pressed OK. UI thread.
#pragma once

#include "core/Logger.h"
#include "core/StringTable.h"
#include "platform/base/WinTypes.h"

// type: the message-box type bits (64: information icon). Returns 1 (OK).
inline int ShowModuleWarning(UINT textId, UINT captionId = 638, UINT type = 64) {
    LOG_AT(LOG_WARNING, "Message box (type %u) \"%s\": %s", type, LoadResString(captionId).ToUtf8().c_str(),
           LoadResString(textId).ToUtf8().c_str());
    return 1;
}
