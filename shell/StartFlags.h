// The process-wide values that start-up fills and the rest of the program reads, and the reading of the
// command line's start switches. The values are written on the UI thread during start-up, before any reader
// exists, and only read afterwards.
#pragma once

#include <cstdint>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

extern BYTE startKtvMode;       // "-m"
extern BYTE startSoftMixing;    // "-s"
extern BYTE startCameraSource;  // "-v"
extern BYTE startSoundTest;     // "-t"
// The installed program's version number from "Ver.dat" (0 when unknown).
extern std::uint32_t installedVersion;
extern int isVistaOrLater;

struct StartSwitches {
    bool ktvMode = false;
    bool softMixing = false;
    bool cameraSource = false;
    bool soundTest = false;
    bool skipChecks = false;  // "-o": no prerequisite probe and no self-check
};

// The switches of a command line (the program's arguments joined by single blanks). Only a line shorter than
// 5 characters is read, without case; each switch is looked for with its own dash, so "-ms" is "-m" alone.
StartSwitches ParseStartSwitches(const CString& commandLine);

// Sets the four start flags from the switches.
void ApplyStartSwitches(const StartSwitches& switches);
