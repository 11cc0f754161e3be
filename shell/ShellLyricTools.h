// The lyric tools' answers from the windows around them. The lyric style page of the settings window hands
// its style to the song session's feeds while the session runs (while the right-hand panel lends it its
// lists), asks the login values whether the user is a member and shows the member notice; the lyric
// toolbar's offset buttons move the feeds' lyric offset;
// the panel's feeds and the render panel reach the toolbar, while it exists, through its view; the lyric
// tools post to the panel and the tab bar the shell gives them. The main window installs the page's and the
// toolbar's neighbours while it lives, the tab bar the windows while it lives. UI thread, except the
// windows' getters (any thread).
#pragma once

#include "karaoke/SongFeeds.h"
#include "lyrictools/LyricSettingDlg.h"
#include "lyrictools/LyricToolNeighbours.h"
#include "settingsui/LyricPageHost.h"

class CSongPlayState;
class CSongSession;

class CShellLyricTools final : public settingspages::ILyricPageNeighbours,
                               public lyrictools::ILyricStyleTarget,
                               public lyrictools::ILyricToolNeighbours {
public:
    // ILyricPageNeighbours: this object while the song session runs, else none.
    lyrictools::ILyricStyleTarget* StyleTarget() override;
    // A logged-in user with the membership flag.
    bool IsMember() override;
    // The member notice, modal over parent.
    void ShowMemberNotice(CWnd* parent) override;

    // ILyricStyleTarget: the session's feeds take the style; an opacity outside 0..255 is kept inside.
    void ApplyLyricStyle(int showType, const CString& face, int size, int scrollColour, int fontColour,
                         int lines, int textTop, int bold, int borderAlpha, int penBorder, int pastBorder,
                         int showTypeChanged) override;

    // ILyricToolNeighbours: added to the feeds' lyric offset; nothing while the session does not run.
    void ShiftLyricOffset(double seconds) override;
    // The open-file dialog "添加歌词" over parent for the lyric formats.
    bool ChooseLyricFile(CWnd* parent, const wchar_t* filter, CString& path) override;

    // The shell's song session while the tools are installed (borrowed); null otherwise.
    void SetSession(CSongSession* session) { m_session = session; }

private:
    // The session's feeds while it runs; null otherwise.
    CSongFeeds* RunningFeeds();

    CSongSession* m_session = nullptr;
};

namespace shell {

// Installs one process-wide CShellLyricTools over the shell's song session (which outlives the
// installation) as the lyric style page's neighbours and the lyric toolbar's; Remove puts the defaults back.
void InstallLyricTools(CSongSession& session);
void RemoveLyricTools();
// The lyric manager's, the lyric toolbar's and the lyric search's windows: the right-hand panel and the tab
// bar, kept for any thread while the tab bar lives, the song's play state and the song session (borrowed;
// both outlive the tab bar): the play state's song flags say whether a scoring song plays, the session's
// window takes the lyric results. Install is called once the tab bar made the panel,
// Remove before the tab bar goes.
void InstallLyricWindows(HWND panel, HWND tabBar, const CSongPlayState& song, const CSongSession& session);
void RemoveLyricWindows();
// The lyric toolbar as the right-hand panel's feeds see it: present while its window exists; its buttons
// enabled and its local-lyric button set as the feeds ask when a song starts.
ILyricToolbarView& LyricToolbarView();

}  // namespace shell
