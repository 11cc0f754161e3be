// The process-wide values that start-up fills (shell/VexaVirtualCameraApp) and other parts read: the start
// flags of the command line's switches, the installed program's version number and the system-version flag.
// Kept here, below every subsystem, so that the panels, the online pages and the client audio channel can
// read them. Written on the UI thread during start-up, before any reader exists; only read afterwards.
#pragma once

#include <cstdint>

#include "platform/base/WinTypes.h"

extern BYTE startKtvMode;       // "-m"
extern BYTE startSoftMixing;    // "-s"
extern BYTE startCameraSource;  // "-v"
extern BYTE startSoundTest;     // "-t": the sound test opens once
// The installed program's version number from "Ver.dat" (0 when unknown).
extern std::uint32_t installedVersion;
extern int isVistaOrLater;
