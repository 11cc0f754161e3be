/*
 * Reads the command line's text for start switches and for a request for usage, and copies the
 * switches into process-wide flags. ParseStartSwitches and AsksForUsage change nothing global; the
 * flags move only when ApplyStartSwitches gets the parsed result.
 */
#include "shell/StartFlags.h"

StartSwitches ParseStartSwitches(const CString& commandLine) {
    StartSwitches switches;
    // The whole line counts, dashes and blanks included: "-m-s" has four characters and sets two
    // switches, "-m -s" has five and leaves all of them false.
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
    // Each of the four flags is written, so an absent switch sets its flag to 0; skipChecks is not
    // copied here and stays in the struct.
    startKtvMode = switches.ktvMode ? 1 : 0;
    startSoftMixing = switches.softMixing ? 1 : 0;
    startCameraSource = switches.cameraSource ? 1 : 0;
    startSoundTest = switches.soundTest ? 1 : 0;
}

bool AsksForUsage(const CString& commandLine) {
    // In "-m -h" the words start at 0 and 3; doubled blanks give an empty word, which matches
    // neither spelling.
    for (int start = 0; start <= commandLine.GetLength();) {
        int end = commandLine.Find(L' ', start);
        if (end < 0) end = commandLine.GetLength();
        const CString word = commandLine.Mid(start, end - start);
        if (word == L"--help" || word == L"-h") return true;
        start = end + 1;
    }
    return false;
}

const char* StartUsageText() {
    return "Usage: VexaVirtualCamera [-m] [-s] [-v] [-t] [-o]\n"
           "       VexaVirtualCamera --help\n"
           "Starts the virtual camera studio; a second start brings the running copy's window back.\n"
           "  -m      start in karaoke mode\n"
           "  -s      with -m: mix the sound in software\n"
           "  -v      start with the camera page open\n"
           "  -t      open the sound test once at start\n"
           "  -o      skip the checks for missing components\n"
           "  --help  print this text and end\n"
           "Switches are read only from a command line shorter than five characters, so several stand\n"
           "together without blanks (\"-m-s\"). Without a display the program runs headless; frames still "
           "go\n"
           "to the virtual camera. Stop it with SIGINT or SIGTERM.\n";
}
