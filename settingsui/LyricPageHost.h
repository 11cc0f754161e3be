// The lyric style page's view of the program from the settings window: the main window closes the settings
// and web addresses open in the system's browser; the right-hand panel that takes the style, the membership
// and the membership notice come from the neighbours the shell installs (none by default). UI thread.
#pragma once

#include "lyrictools/LyricSettingDlg.h"

namespace settingspages {

// The one host the settings window hands to the lyric style page.
lyrictools::ILyricPageHost& LyricPageHost();
// The shell's part of that host (borrowed until replaced; null: no panel, no membership, no notice). Only
// StyleTarget, IsMember and ShowMemberNotice are asked of it.
void InstallLyricPageNeighbours(lyrictools::ILyricPageHost* neighbours);

}  // namespace settingspages
