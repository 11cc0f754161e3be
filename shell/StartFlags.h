// The reading of the command line's start switches into the process-wide start flags (core/StartValues.h).
// UI thread, during start-up.
#pragma once

#include "core/StartValues.h"
#include "platform/base/CString.h"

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

// Whether the command line asks for the usage instead of a start: "--help" or "-h" as one of its words. A
// line that asks never starts the program, whatever else it holds.
bool AsksForUsage(const CString& commandLine);

// The short usage that "--help" prints, lines ending in "\n".
const char* StartUsageText();
