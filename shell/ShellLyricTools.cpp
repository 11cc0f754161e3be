#include "shell/ShellLyricTools.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/LiveWindow.h"
#include "core/Logger.h"
#include "karaoke/CurrentSongNote.h"
#include "karaoke/SongPlayState.h"
#include "karaoke/SongSession.h"
#include "karaoke/SongStore.h"
#include "lyrics/LyricNeighbours.h"
#include "lyrictools/LyricSearchModel.h"
#include "lyrictools/LyricsToolbar.h"
#include "online/HttpRequestTask.h"
#include "online/LoginState.h"
#include "online/ServiceSettings.h"
#include "platform/mfc/CFileDialog.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/SongListView.h"
#include "settingsui/LyricPageHost.h"
#include "shell/ShellDeskLyricNeighbours.h"
#include "shell/ShellRenderRoles.h"
#include "skin/MessageBoxEx.h"
#include "video/FrameNeighbours.h"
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

// A message box the lyric worker asks for, on its way to the UI thread.
struct LyricBox {
    HWND owner = nullptr;
    CString text;
    CString caption;
};

constexpr UINT WM_USER_SHOW_LYRIC_BOX = WM_USER + 1;  // wParam heap LyricBox
constexpr wchar_t kLyricBoxClass[] = L"VexaLyricBoxes";

// The UI thread's side: the box runs modally there, through the program's own message box, which centres
// it on the owner's top-level window.
LRESULT LyricBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_USER_SHOW_LYRIC_BOX) return DefWindowProc(hwnd, message, wParam, lParam);
    const std::unique_ptr<LyricBox> box = ui::AdoptPayload<LyricBox>(wParam);
    // The owner may have gone while the box waited in the queue; the box then stands on its own.
    const HWND owner = ::IsWindow(box->owner) ? box->owner : nullptr;
    (void)FrameNeighbours::Shell().ShowMessageBox(owner, box->text, box->caption, MB_OK);
    return 0;
}

HWND CreateLyricBoxWindow() {
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = &LyricBoxProc;
        wc.lpszClassName = kLyricBoxClass;
        return RegisterClass(&wc) != 0;
    }();
    if (!registered) return nullptr;
    return CreateWindowEx(0, kLyricBoxClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

// The windows are read by the lyric manager's worker as well as by the UI thread; the current song comes
// from the panel's note, the star-MTV flag from the song's play state, the lookup goes to the configured
// lookup host, and message boxes are posted to a message-only window of the UI thread.
class LyricWindows final : public ILyricNeighbours {
public:
    HWND GetSongSessionWnd() override {
        const CSongSession* current = session.load();
        return current != nullptr ? current->GetMailbox() : nullptr;
    }
    HWND GetTabBarWnd() override { return tabBar.load(); }
    bool GetCurrentSong(CString& associatedLyric, CString& mediaPath) override {
        return panel.load() != nullptr && karaoke::CurrentSongNote().Read(associatedLyric, mediaPath);
    }
    int IsStarMtvPlaying() override {
        const CSongPlayState* state = song.load();
        return panel.load() != nullptr && state != nullptr && state->scoringSong.load() ? 1 : 0;
    }
    // Never waits for the user: the worker goes on while the box is up.
    void ShowMessageBox(HWND owner, const CString& text, const CString& caption) override {
        auto box = std::make_unique<LyricBox>();
        box->owner = owner;
        box->text = text;
        box->caption = caption;
        if (ui::PostOwnedWParam(boxes.load(), WM_USER_SHOW_LYRIC_BOX, std::move(box)) != nullptr) {
            // No UI thread to show it on (the tab bar has just gone): the text is not lost.
            (void)LogMessageBox(text, caption);
        }
    }
    CString PostLyricLookup(const CString& title, const CString& singer, const CString& fileName,
                            bool& answered) override {
        answered = false;
        const CString host = GetServiceBase(ServiceServer::PartnerKtv);
        CString reply;
        if (host.IsEmpty()) return reply;
        DWORD status = 0;
        const int want = 1;
        HttpPostSync(host, 80, service_path::kLyricLookup,
                     lyrictools::LyricLookupForm(title, singer, fileName), &status, 0, &reply, &want);
        // No status: nothing answered (refused, timed out, no route).
        answered = status != 0;
        return reply;
    }
    std::atomic<HWND> panel{nullptr};
    std::atomic<const CSongSession*> session{nullptr};
    std::atomic<const CSongPlayState*> song{nullptr};
    std::atomic<HWND> tabBar{nullptr};
    std::atomic<HWND> boxes{nullptr};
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

CSongFeeds* CShellLyricTools::RunningFeeds() {
    return m_session != nullptr && m_session->IsRunning() ? &m_session->Feeds() : nullptr;
}

lyrictools::ILyricStyleTarget* CShellLyricTools::StyleTarget() {
    return RunningFeeds() != nullptr ? this : nullptr;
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
    CSongFeeds* feeds = RunningFeeds();
    if (feeds == nullptr) return;
    feeds->ApplyLyricStyle(
        showType, face, size, static_cast<COLORREF>(scrollColour), static_cast<COLORREF>(fontColour), lines,
        textTop, bold, static_cast<std::uint8_t>(std::clamp(borderAlpha, 0, 255)),
        static_cast<COLORREF>(penBorder), static_cast<COLORREF>(pastBorder), showTypeChanged != 0);
}

void CShellLyricTools::ShiftLyricOffset(double seconds) {
    CSongFeeds* feeds = RunningFeeds();
    if (feeds == nullptr) return;
    feeds->SetLyricTimeOffset(feeds->GetLyricTimeOffset() + seconds);
}

bool CShellLyricTools::ChooseLyricFile(CWnd* parent, const wchar_t* filter, CString& path) {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_EXPLORER, filter, parent);
    dialog.m_ofn.lpstrTitle = L"添加歌词";
    if (dialog.DoModal() != IDOK) return false;
    path = dialog.GetPathName();
    return true;
}

namespace shell {

void InstallLyricTools(CSongSession& session) {
    Tools().SetSession(&session);
    settingspages::InstallLyricPageNeighbours(&Tools());
    lyrictools::LyricToolNeighbours::Install(&Tools());
}

void RemoveLyricTools() {
    settingspages::InstallLyricPageNeighbours(nullptr);
    if (&lyrictools::LyricToolNeighbours::Get() == &Tools())
        lyrictools::LyricToolNeighbours::Install(nullptr);
    Tools().SetSession(nullptr);
}

void InstallLyricWindows(HWND panel, HWND tabBar, const CSongPlayState& song, const CSongSession& session) {
    Windows().song.store(&song);
    Windows().session.store(&session);
    Windows().panel.store(panel);
    Windows().tabBar.store(tabBar);
    if (Windows().boxes.load() == nullptr) {
        const HWND boxes = CreateLyricBoxWindow();
        if (boxes == nullptr) LOG_AT(LOG_ERROR, "The lyric message boxes' window could not be created.");
        Windows().boxes.store(boxes);
    }
    LyricNeighbours::Install(&Windows());
}

void RemoveLyricWindows() {
    if (&LyricNeighbours::Get() == &Windows()) LyricNeighbours::Install(nullptr);
    Windows().panel.store(nullptr);
    Windows().tabBar.store(nullptr);
    Windows().song.store(nullptr);
    Windows().session.store(nullptr);
    // Boxes still queued are dropped with the window (and their texts freed).
    if (const HWND boxes = Windows().boxes.exchange(nullptr)) ::DestroyWindow(boxes);
}

ILyricToolbarView& LyricToolbarView() {
    static ToolbarView view;
    return view;
}

}  // namespace shell

// ---- The render panel's and the desktop lyrics' calls that reach the toolbar and the right-hand panel ----

void CShellRenderRoles::SetToolbarPlayButton(int state) {
    if (CLyricsToolbar* toolbar = LiveWindow<CLyricsToolbar>()) toolbar->SetPlayButtonState(state);
}

void CShellRenderRoles::SetToolbarTrackButton(int state) {
    if (CLyricsToolbar* toolbar = LiveWindow<CLyricsToolbar>()) toolbar->SetTrackButton(state);
}

void CShellRenderRoles::EnableToolbarRecordButton(bool enable) {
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
