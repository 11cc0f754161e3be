#include "shell/StartFlags.h"

StartSwitches ParseStartSwitches(const CString& commandLine) {
    StartSwitches switches;
    if (commandLine.GetLength() >= 5) return switches;
    CString lower = commandLine;
    lower.MakeLower();
    switches.ktvMode = lower.Find(L"-m") >= 0;
    switches.softMixing = lower.Find(L"-s") >= 0;
    switches.cameraSource = lower.Find(L"-v") >= 0;
    switches.soundTest = lower.Find(L"-t") >= 0;
    switches.skipChecks = lower.Find(L"-o") >= 0;
    return switches;
}

void ApplyStartSwitches(const StartSwitches& switches) {
    startKtvMode = switches.ktvMode ? 1 : 0;
    startSoftMixing = switches.softMixing ? 1 : 0;
    startCameraSource = switches.cameraSource ? 1 : 0;
    startSoundTest = switches.soundTest ? 1 : 0;
}
