// The warning a wrapper gives when its effect module cannot be loaded. Until the skinned message box exists
// this stand-in writes the text (a string-table id) with its caption to the log and returns as if the user
// had pressed OK. UI thread.
#pragma once

#include "platform/base/WinTypes.h"

// type: the message-box type bits (64: information icon). Returns 1 (OK).
int ShowModuleWarning(UINT textId, UINT captionId = 638, UINT type = 64);
