// The Flash player library's stand-in: the three calls the main window looks up, with no player behind them.
// Every creation fails (a null player), so Flash effects stay off while the rest of the program runs; a frame
// from no player is 0 bytes and closing one does nothing. Any thread.
#include "interfaces/FlarixLibrary.h"
#include "modules/common/ExportCheck.h"
#include "modules/common/ModuleExport.h"

VEXA_MODULE_EXPORT FlarixHandle CreateFlarix(int /*flags*/, HWND /*window*/, const wchar_t* /*file*/,
                                             int /*width*/, int /*height*/, int /*reload*/) {
    return nullptr;
}

VEXA_MODULE_EXPORT int GetImageBuffer(FlarixHandle /*player*/, BYTE* /*pixels*/, int /*size*/, int /*flip*/) {
    return 0;
}

VEXA_MODULE_EXPORT void CloseFlarix(FlarixHandle /*player*/) {}

// Every export of the list is defined here with its listed type.
#define MODULE_EXPORT VEXA_CHECK_EXPORT
#include "interfaces/FlarixExports.def"
