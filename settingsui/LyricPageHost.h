// The lyric style page's view of the program from the settings window: the main window closes the settings
// and web addresses open in the system's browser; the right-hand panel that takes the style, the membership
// and the membership notice come from the neighbours the shell installs. UI thread.
#pragma once

#include "lyrictools/LyricSettingDlg.h"

namespace settingspages {

// What the page's host asks of the shell.
class ILyricPageNeighbours {
public:
    virtual ~ILyricPageNeighbours() = default;
    // The right-hand panel that takes the style on OK; null while its window does not exist.
    virtual lyrictools::ILyricStyleTarget* StyleTarget() = 0;
    // Whether the user is a paying member (the login's value).
    virtual bool IsMember() = 0;
    // The membership notice, modal over parent.
    virtual void ShowMemberNotice(CWnd* parent) = 0;
};

// The one host the settings window hands to the lyric style page.
lyrictools::ILyricPageHost& LyricPageHost();
// The shell's part of that host (borrowed until replaced; null: the absent neighbours, which log each call
// at Error and answer no panel, no membership and no notice).
void InstallLyricPageNeighbours(ILyricPageNeighbours* neighbours);

}  // namespace settingspages
