#include "shell/ShellLyricTools.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "core/LiveWindow.h"
#include "lyrics/LyricNeighbours.h"
#include "lyrictools/LyricSearchModel.h"
#include "lyrictools/LyricsToolbar.h"
#include "online/HttpRequestTask.h"
#include "online/LoginState.h"
#include "online/ServiceSettings.h"
#include "rightpanel/CurrentSongNote.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/SongListView.h"
#include "rightpanel/SongStore.h"
#include "settingsui/LyricPageHost.h"
#include "shell/ShellDeskLyricNeighbours.h"
#include "shell/ShellRenderNeighbours.h"
#include "webpages/VipMsgDlg.h"

namespace {

class ToolbarView final : public ILyricToolbarView {
public:
    bool Exists() override { return LiveWindow<CLyricsToolbar>() != nullptr; }
    bool IsVisible() override {
        CLyricsToolbar* toolbar = LiveWindow<CLyricsToolbar>();
        return toolbar != nullptr && toolbar->IsShown();
    }
    void EnableButtons(int play, int search, int error, int timeShift, int prevNext) override {
        if (CLyricsToolbar* toolbar = LiveWindow<CLyricsToolbar>())
            toolbar->EnableButtons(play, search, error, timeShift, prevNext);
    }
    void SetLocalLyricButtonState(int state) override {
        if (CLyricsToolbar* toolbar = LiveWindow<CLyricsToolbar>()) toolbar->SetLocalLyricButtonState(state);
    }
};

// The windows are read by the lyric manager's worker as well as by the UI thread; the current song comes
// from the panel's note, the lookup goes to the configured lookup host.
class LyricWindows final : public ILyricNeighbours {
public:
    HWND GetRightPanelWnd() override { return panel.load(); }
    HWND GetTabBarWnd() override { return tabBar.load(); }
    bool GetCurrentSong(CString& associatedLyric, CString& mediaPath) override {
        return panel.load() != nullptr && rightpanel::CurrentSongNote().Read(associatedLyric, mediaPath);
    }
    CString PostLyricLookup(const CString& title, const CString& singer, const CString& fileName) override {
        const CString host = GetServiceBase(ServiceServer::PartnerKtv);
        CString reply;
        if (host.IsEmpty()) return reply;
        DWORD status = 0;
        const int want = 1;
        HttpPostSync(host, 80, service_path::kLyricLookup,
                     lyrictools::LyricLookupForm(title, singer, fileName), &status, 0, &reply, &want);
        return reply;
    }
    std::atomic<HWND> panel{nullptr};
    std::atomic<HWND> tabBar{nullptr};
};

// Never freed: a worker that has just taken it may still ask it after it was removed.
LyricWindows& Windows() {
    static LyricWindows windows;
    return windows;
}

CShellLyricTools& Tools() {
    static CShellLyricTools tools;
    return tools;
}

}  // namespace

lyrictools::ILyricStyleTarget* CShellLyricTools::StyleTarget() {
    return LiveWindow<CRightDlg>() != nullptr ? this : nullptr;
}

bool CShellLyricTools::IsMember() {
    return LoginState::Global().IsLoggedInMember();
}

void CShellLyricTools::ShowMemberNotice(CWnd* parent) {
    CVipMsgDlg notice(parent);
    (void)notice.DoModal();
}

void CShellLyricTools::ApplyLyricStyle(int showType, const CString& face, int size, int scrollColour,
                                       int fontColour, int lines, int textTop, int bold, int borderAlpha,
                                       int penBorder, int pastBorder, int showTypeChanged) {
    CRightDlg* panel = LiveWindow<CRightDlg>();
    if (panel == nullptr) return;
    panel->ApplyLyricStyle(
        showType, face, size, static_cast<COLORREF>(scrollColour), static_cast<COLORREF>(fontColour), lines,
        textTop, bold, static_cast<std::uint8_t>(std::clamp(borderAlpha, 0, 255)),
        static_cast<COLORREF>(penBorder), static_cast<COLORREF>(pastBorder), showTypeChanged != 0);
}

void CShellLyricTools::ShiftLyricOffset(double seconds) {
    CRightDlg* panel = LiveWindow<CRightDlg>();
    if (panel == nullptr) return;
    CSongFeeds& feeds = panel->Feeds();
    feeds.SetLyricTimeOffset(feeds.GetLyricTimeOffset() + seconds);
}

namespace shell {

void InstallLyricTools() {
    settingspages::InstallLyricPageNeighbours(&Tools());
    lyrictools::LyricToolNeighbours::Install(&Tools());
}

void RemoveLyricTools() {
    settingspages::InstallLyricPageNeighbours(nullptr);
    if (&lyrictools::LyricToolNeighbours::Get() == &Tools())
        lyrictools::LyricToolNeighbours::Install(nullptr);
}

void InstallLyricWindows(HWND panel, HWND tabBar) {
    Windows().panel.store(panel);
    Windows().tabBar.store(tabBar);
    LyricNeighbours::Install(&Windows());
}

void RemoveLyricWindows() {
    if (&LyricNeighbours::Get() == &Windows()) LyricNeighbours::Install(nullptr);
    Windows().panel.store(nullptr);
    Windows().tabBar.store(nullptr);
}

ILyricToolbarView& LyricToolbarView() {
    static ToolbarView view;
    return view;
}

}  // namespace shell

// ---- The render panel's and the desktop lyrics' calls that reach the toolbar and the right-hand panel ----

void CShellRenderNeighbours::SetToolbarPlayButton(int state) {
    if (CLyricsToolbar* toolbar = LiveWindow<CLyricsToolbar>()) toolbar->SetPlayButtonState(state);
}

void CShellRenderNeighbours::SetToolbarTrackButton(int state) {
    if (CLyricsToolbar* toolbar = LiveWindow<CLyricsToolbar>()) toolbar->SetTrackButton(state);
}

void CShellRenderNeighbours::EnableToolbarRecordButton(bool enable) {
    if (CLyricsToolbar* toolbar = LiveWindow<CLyricsToolbar>())
        toolbar->EnableButton(lyrictools::ID_BTN_SHAKELIGHT, enable ? TRUE : FALSE);
}

bool CShellDeskLyricNeighbours::GetCurrentSong(SongInfo& song) {
    CRightDlg* panel = LiveWindow<CRightDlg>();
    const SongInfo* current = panel != nullptr ? panel->SongLists().Store().GetCurrentSong() : nullptr;
    if (current == nullptr) return false;
    song = *current;
    return true;
}
