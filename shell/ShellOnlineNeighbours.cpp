#include "shell/ShellOnlineNeighbours.h"

#include "core/UserSettings.h"

std::vector<CString> CShellOnlineNeighbours::GetEffectDownloadFolders() {
    return ProgramEffectDownloadFolders();
}

CString CShellOnlineNeighbours::GetSongFolder() {
    // The settings hand out copies of their folders under their own lock, so any thread may ask.
    return UserSettings::Exists() ? UserSettings::Instance()->GetDownloadSongPath() : CString();
}
