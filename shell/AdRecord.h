// The advertisement record the notice fetch hands the main window with WM_USER+93: made on the heap by the
// sender, adopted and freed by the main window, which keeps a copy of its own. UI thread once received.
#pragma once

#include "platform/base/CString.h"

struct AdRecord {
    int on = 0;    // 1: lay the effect over the video
    int type = 0;  // what a click on the effect does: 1 the online library, 2 the address in a browser
    CString file;
    CString address;
};
