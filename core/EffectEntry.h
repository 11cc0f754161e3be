// One selected effect as the settings store saves it: its kind, the two identifiers copied from its effect
// package, its file and the name shown in the selected-effects list. A plain value; the thread that owns the
// holding object uses it.
#pragma once

#include "platform/base/CString.h"

struct EffectEntry {
    int Type = 0;
    int LID = 0;
    int HID = 0;
    CString File;
    CString DisplayName;
};
