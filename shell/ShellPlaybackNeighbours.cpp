#include "shell/ShellPlaybackNeighbours.h"

#include "audio/CInitModules.h"
#include "core/LiveWindow.h"
#include "core/Paths.h"
#include "desklyrics/DesktopLyrics.h"
#include "karaoke/PAvSoundMgr.h"
#include "karaoke/SongFeeds.h"
#include "karaoke/SongSession.h"
#include "karaoke/SongStore.h"
#include "lyrics/SongInfo.h"
#include "platform/ui/MessageQueue.h"
#include "renderpanel/RenderDlg.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/SongListView.h"
#include "shell/AdNotify.h"
#include "shell/FrameLoop.h"
#include "shell/MainWindowPartsHost.h"
#include "shell/ShellLyricTools.h"
#include "shell/ShellNeighbours.h"

namespace {

CDesktopLyrics* LiveDeskLyrics() {
    return desklyrics::Exists() ? CDesktopLyrics::Instance() : nullptr;
}

}  // namespace

// The desktop-lyrics window as the feeds draw it; every call is dropped while the window is not there.
class CShellSongFeedNeighbours::DeskLyricsView final : public IDeskLyricsView {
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
        return lyrics != nullptr && lyrics->IsDoubleLine() != 0;
    }
    void ToggleDoubleLine(int showToolbar) override {
        if (CDesktopLyrics* lyrics = LiveDeskLyrics()) lyrics->ToggleDoubleLine(showToolbar);
    }
};

CShellSongFeedNeighbours::CShellSongFeedNeighbours(IShellNeighbours& shell, IMainWindowPartsHost& parts)
    : m_shell(shell), m_parts(parts), m_deskLyrics(std::make_unique<DeskLyricsView>()) {}

CShellSongFeedNeighbours::~CShellSongFeedNeighbours() {
    // The panel normally took its painters back already; only then is the shell not asked again here.
    if (m_passes != nullptr) SetFrameOverlays(nullptr, nullptr);
}

bool CShellSongFeedNeighbours::PostWorkerTask(int code, std::unique_ptr<CString> text, HWND reply) {
    CPAvSoundMgr* worker = m_shell.SongSession().Worker();
    if (worker == nullptr || !text) return false;
    // Once queued the worker owns the text, and frees it when the task runs or is dropped.
    CString* owned = text.release();
    if (worker->PostCommand(code, reinterpret_cast<UINT_PTR>(owned), reply, CMD_FLAG_TAIL) != 0) {
        delete owned;
        return false;
    }
    return true;
}

bool CShellSongFeedNeighbours::PostPlayVideoSong(std::unique_ptr<CString> path, HWND reply) {
    return PostWorkerTask(SOUND_TASK_PLAY_VIDEO, std::move(path), reply);
}

bool CShellSongFeedNeighbours::PostReportTask(int code, std::unique_ptr<CString> form, HWND reply) {
    if (code != SOUND_TASK_REPORT_PLAY_COUNT && code != SOUND_TASK_QUERY_SCORE_RANK) return false;
    return PostWorkerTask(code, std::move(form), reply);
}

const SongInfo* CShellSongFeedNeighbours::GetCurrentSong() {
    CRightDlg* panel = LiveWindow<CRightDlg>();
    return panel != nullptr ? panel->SongLists().Store().GetCurrentSong() : nullptr;
}

CString CShellSongFeedNeighbours::GetSongName() {
    const SongInfo* song = GetCurrentSong();
    return song != nullptr ? song->name : CString();
}

CString CShellSongFeedNeighbours::GetSingerName() {
    const SongInfo* song = GetCurrentSong();
    return song != nullptr ? song->singer : CString();
}

ILyricToolbarView& CShellSongFeedNeighbours::LyricToolbar() {
    return shell::LyricToolbarView();
}

IDeskLyricsView& CShellSongFeedNeighbours::DeskLyrics() {
    return *m_deskLyrics;
}

void CShellSongFeedNeighbours::PostCloseDesktopLyrics() {
    if (CRenderDlg* render = LiveWindow<CRenderDlg>())
        (void)::PostMessage(render->m_hWnd, WM_USER_CLOSE_DESKTOP_LYRICS, 0, 0);
}

void CShellSongFeedNeighbours::WriteTotalGrade(const std::int32_t subScores[5], int score,
                                               const std::string& song) {
    if (CRenderDlg* render = LiveWindow<CRenderDlg>()) (void)render->WriteTotalGrade(subScores, score, song);
}

CreateGradeViewObjectFunc CShellSongFeedNeighbours::GetGradeViewCreator() {
    return CInitModules::Exists() ? CInitModules::Instance()->GradeViewCreator() : nullptr;
}

int CShellSongFeedNeighbours::GetGradeViewUserOwner() {
    return gradeViewOwner.load();
}

CString CShellSongFeedNeighbours::GetModuleFolder() {
    return CString(GetModulePath());
}

void CShellSongFeedNeighbours::SetFrameOverlays(IFrameLyricOverlay* lyric, IFrameGradeOverlay* grade) {
    CFrameLoop* loop = m_parts.FrameLoop();
    CFramePasses* passes = loop != nullptr ? &loop->Passes() : nullptr;
    // Painters set into passes of a loop that has since gone went with it.
    if (m_passes != nullptr && m_passes == passes) {
        m_passes->SetLyricOverlay(nullptr);
        m_passes->SetGradeOverlay(nullptr);
    }
    m_passes = nullptr;
    if (passes == nullptr || (lyric == nullptr && grade == nullptr)) return;
    passes->SetLyricOverlay(lyric);
    passes->SetGradeOverlay(grade);
    m_passes = passes;
}
