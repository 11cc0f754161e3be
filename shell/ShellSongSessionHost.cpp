/*
 * Connects the song session to the windows around it, looking each one up again at every call
 * instead of keeping a pointer, because they come and go during a session. A call whose window is
 * missing is dropped or answers null or false. The one lasting link is to the frame loop:
 * SetFrameOverlays puts the session's painters into the loop's passes and remembers those passes
 * in m_passes, so that a later call or the destructor can take them out again.
 */
#include "shell/ShellSongSessionHost.h"

#include "audioui/SoftWaveMixTestDlg.h"
#include "core/LiveWindow.h"
#include "desklyrics/DesktopLyrics.h"
#include "karaoke/SongFeeds.h"
#include "platform/ui/MessageQueue.h"
#include "renderpanel/RenderDlg.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/RightNeighbours.h"
#include "shell/AdNotify.h"
#include "shell/FrameLoop.h"
#include "shell/MainWindowPartsHost.h"
#include "shell/ServiceAddress.h"
#include "shell/ShellLyricTools.h"
#include "shell/VexaDlg.h"
#include "skin/MessageBoxEx.h"

namespace {

// Asks Exists() before Instance(), so a mere query does not go to Instance() while there is no
// dialog. LiveDeskLyrics keeps the same order.
CSoftWaveMixTestDlg* LiveSoundTest() {
    return CSoftWaveMixTestDlg::Exists() ? CSoftWaveMixTestDlg::Instance() : nullptr;
}

CDesktopLyrics* LiveDeskLyrics() {
    return desklyrics::Exists() ? CDesktopLyrics::Instance() : nullptr;
}

}  // namespace

// The desktop-lyrics window as the feeds draw it; every call is dropped while the window is not there.
class CShellSongSessionHost::DeskLyricsView final : public IDeskLyricsView {
public:
    bool Exists() override { return LiveDeskLyrics() != nullptr; }
    void ShowSlogan() override {
        if (CDesktopLyrics* lyrics = LiveDeskLyrics()) (void)lyrics->ShowSlogan();
    }
    void SetDirty(int dirty) override {
        if (CDesktopLyrics* lyrics = LiveDeskLyrics()) lyrics->SetDirty(dirty);
    }
    void SetSongInfo(const wchar_t* title, const wchar_t* singer, const wchar_t* firstLine,
                     float firstLineTime) override {
        if (CDesktopLyrics* lyrics = LiveDeskLyrics())
            lyrics->SetSongInfo(title, singer, firstLine, firstLineTime);
    }
    void DrawLyric(const wchar_t* line, const wchar_t* next, float time, float progress, int index,
                   int hasNext, int plain, int source) override {
        if (CDesktopLyrics* lyrics = LiveDeskLyrics())
            (void)lyrics->DrawLyric(line, next, time, progress, index, hasNext, plain, source);
    }
    void DrawScoringLyric(const SongGradeData* song, const LineGradeRecord* grade, float time,
                          int row) override {
        if (CDesktopLyrics* lyrics = LiveDeskLyrics()) (void)lyrics->DrawScoringLyric(song, grade, time, row);
    }
    void ResetSongInfo() override {
        if (CDesktopLyrics* lyrics = LiveDeskLyrics()) lyrics->ResetSongInfo();
    }
    bool IsDoubleLine() override {
        CDesktopLyrics* lyrics = LiveDeskLyrics();
        // With no window the answer is false, the same as for a window showing a single line.
        return lyrics != nullptr && lyrics->IsDoubleLine() != 0;
    }
    void ToggleDoubleLine(int showToolbar) override {
        if (CDesktopLyrics* lyrics = LiveDeskLyrics()) lyrics->ToggleDoubleLine(showToolbar);
    }
    // The request goes to the render panel's message queue, not to the lyrics window, so the
    // window has not yet been closed by it when this returns. Without a live render panel the
    // request is lost.
    void PostClose() override {
        if (CRenderDlg* render = LiveWindow<CRenderDlg>())
            (void)::PostMessage(render->m_hWnd, WM_USER_CLOSE_DESKTOP_LYRICS, 0, 0);
    }
};

// The view is made with the host and kept for its whole life, so DeskLyrics() can return a
// reference even while no lyrics window exists.
CShellSongSessionHost::CShellSongSessionHost(IMainWindowPartsHost* parts)
    : m_parts(parts), m_deskLyrics(std::make_unique<DeskLyricsView>()) {}

CShellSongSessionHost::~CShellSongSessionHost() {
    // The session normally took its painters back already; only then is the loop not asked again here.
    if (m_passes != nullptr) SetFrameOverlays(nullptr, nullptr);
}

void CShellSongSessionHost::RemoveAdEffect() {
    // Switched off for good, and taken off the video now.
    if (CVexaDlg* main = LiveWindow<CVexaDlg>()) {
        main->SetAdEffectDisabled(1);
        main->RemoveAdEffect();
    }
}

void CShellSongSessionHost::OpenMicSetup() {
    if (CRenderDlg* render = LiveWindow<CRenderDlg>()) (void)render->OpenMicSetup(0);
}

int CShellSongSessionHost::ShowMessage(bool overLists, const CString& text, const CString& caption,
                                       UINT type) {
    // The box appears either way: without overLists, or with no live right-hand panel, it is given
    // a null owner. The result is passed back unchanged for the caller to act on.
    const CRightDlg* panel = overLists ? LiveWindow<CRightDlg>() : nullptr;
    return CMessageBoxEx::Show(panel != nullptr ? panel->m_hWnd : nullptr, text.GetString(),
                               caption.GetString(), type);
}

void CShellSongSessionHost::OpenDecoderPage() {
    // The page opens only if the main window lives and the configured address passes the web
    // address check; otherwise the call ends without a message.
    const CString url = shell::DecoderPageAddress();
    const CVexaDlg* main = LiveWindow<CVexaDlg>();
    if (main != nullptr && IsWebAddress(url)) (void)shell::OpenServiceAddress(main->m_hWnd, url);
}

HWND CShellSongSessionHost::GetSoundTestGraph() {
    CSoftWaveMixTestDlg* test = LiveSoundTest();
    return test != nullptr ? test->GetGraph()->m_hWnd : nullptr;
}

void CShellSongSessionHost::SetSoundTestDrawing(bool drawing) {
    if (CSoftWaveMixTestDlg* test = LiveSoundTest()) test->SetDrawing(drawing);
}

void CShellSongSessionHost::SetSoundTestPlayButton() {
    if (CSoftWaveMixTestDlg* test = LiveSoundTest()) test->SetPlayButton(1);
}

void CShellSongSessionHost::StartMixRecording() {
    if (CRenderDlg* render = LiveWindow<CRenderDlg>()) render->StartMixRecording();
}

void CShellSongSessionHost::StopMixRecording() {
    if (CRenderDlg* render = LiveWindow<CRenderDlg>()) render->StopMixRecording();
}

void CShellSongSessionHost::RunSoftMixTest() {
    if (CRenderDlg* render = LiveWindow<CRenderDlg>()) render->RunSoftMixTest(true);
}

bool CShellSongSessionHost::LyricSearchExists() {
    return RightNeighbours::Get().LyricSearchExists();
}

void CShellSongSessionHost::CloseLyricSearch() {
    RightNeighbours::Get().CloseLyricSearch();
}

IDeskLyricsView& CShellSongSessionHost::DeskLyrics() {
    return *m_deskLyrics;
}

ILyricToolbarView& CShellSongSessionHost::LyricToolbar() {
    return shell::LyricToolbarView();
}

int CShellSongSessionHost::GetGradeViewUserOwner() {
    return gradeViewOwner.load();
}

// Replaces both painters as a pair. After (A, B), a call with (C, null) first clears A and B, then
// sets C and leaves the grade slot empty; (null, null) only clears.
void CShellSongSessionHost::SetFrameOverlays(IFrameLyricOverlay* lyric, IFrameGradeOverlay* grade) {
    // Nothing to take back: the loop is not asked (it may be going with the program).
    if (lyric == nullptr && grade == nullptr && m_passes == nullptr) return;
    // Looked up at each call, since the loop can stop or be replaced between calls; no parts host
    // or no running loop gives null passes.
    CFrameLoop* loop = m_parts != nullptr ? m_parts->FrameLoop() : nullptr;
    CFramePasses* passes = loop != nullptr ? &loop->Passes() : nullptr;
    // Painters set into passes of a loop that has since gone went with it.
    if (m_passes != nullptr && m_passes == passes) {
        // Reached only when the remembered passes are still the loop's current ones. If they
        // differ, the old pointer is compared but never followed, as its object may already be
        // destroyed.
        m_passes->SetLyricOverlay(nullptr);
        m_passes->SetGradeOverlay(nullptr);
    }
    // Forgotten before the next check, so a call made while no loop runs leaves no stale pointer
    // behind. The painters given in such a call are not kept: they must be set again once a loop
    // runs.
    m_passes = nullptr;
    if (passes == nullptr || (lyric == nullptr && grade == nullptr)) return;
    passes->SetLyricOverlay(lyric);
    passes->SetGradeOverlay(grade);
    // Recorded last, when the passes really hold the painters; the destructor relies on it to know
    // whether there is anything to take back.
    m_passes = passes;
}
