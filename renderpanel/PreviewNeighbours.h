// PreviewNeighbours: the program's preview host for the previews that no owner below the shell can hand one:
// the background-replacement page's capture dialog, made by the effect page the right-hand panel opens by
// its kind, and the dialogs the render panel opens with their parent alone. The shell installs its answers
// before it makes the panels and takes them back after they went; until then Get() answers "absent"
// (AbsentPreviewHost). UI thread.
#pragma once

class IPreviewHost;

struct PreviewNeighbours {
    // Never null: the absent answers until one is installed.
    static IPreviewHost& Get();
    // Installing null restores the absent answers; the installer keeps ownership and uninstalls before it
    // goes.
    static void Install(IPreviewHost* host);
};
