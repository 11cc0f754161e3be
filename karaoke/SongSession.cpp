/*
 * Ties song playback, the lyric and score feeds, a worker thread and the download queue together
 * around one hidden window that receives their messages. Three small adapters give the playback
 * drive, the feeds and the worker their own narrow view of the session; the worker's adapter posts
 * its stop requests and results to windows so that they are handled on the UI thread. Start
 * borrows the song lists and brings up the window, the status relay, the worker and the frame
 * painters, and Stop undoes that. The window has two users, the running session and the attached
 * downloads, and goes when neither is left. Incoming messages pass through SessionProc to
 * OnMessage, which hands them to the downloads, the playback drive, the feeds or the media
 * session.
 */
#include "karaoke/SongSession.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <utility>

#include "audio/CInitModules.h"
#include "audio/MediaBarSound.h"
#include "core/Logger.h"
#include "core/Paths.h"
#include "core/TextFunctions.h"
#include "core/UserSettings.h"
#include "interfaces/SoundParts.h"
#include "karaoke/CurrentSongNote.h"
#include "karaoke/MediaSession.h"
#include "karaoke/PAvSoundMgr.h"
#include "karaoke/SongDownloadQueue.h"
#include "karaoke/SongFeeds.h"
#include "karaoke/SongPlayback.h"
#include "karaoke/SongRecord.h"
#include "karaoke/SongSessionHost.h"
#include "karaoke/SongSessionLists.h"
#include "karaoke/SongSessionMessages.h"
#include "lyrics/LyricMessages.h"
#include "lyrics/LyricMgr.h"
#include "online/SongDownloadMessages.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowMessages.h"
#include "video/FrameOutput.h"

namespace {

constexpr wchar_t kSessionClass[] = L"VexaSongSession";

// Strips trailing slashes, so "/songs/lyrics//" becomes "/songs/lyrics". The length test keeps the
// last character, so a lone "/" stays the root folder and an empty path is returned unchanged.
CString FolderWithoutSlash(CString folder) {
    while (folder.GetLength() > 1 && folder[folder.GetLength() - 1] == L'/')
        folder.Delete(folder.GetLength() - 1);
    return folder;
}

}  // namespace

// The worker's view of the session, on the worker's thread: it only reads values and posts.
class CSongSession::WorkerHost final : public IPlaybackWorkerHost {
public:
    WorkerHost(HWND window, CMediaSession& media) : m_window(window), m_media(media) {}
    // The media control bar's state: one atomic word, and the bar outlives the worker.
    int GetMediaPlayState() override { return m_media.GetMediaPlayState(); }
    // The stops run on the UI thread (they arm timers and post to the media bar).
    void StopSong() override {
        (void)::PostMessage(m_window, karaoke::WM_USER_WORKER_STOP_SONG, karaoke::kWorkerStopsSong, 0);
    }
    void StopMedia() override {
        (void)::PostMessage(m_window, karaoke::WM_USER_WORKER_STOP_SONG, karaoke::kWorkerStopsMedia, 0);
    }
    // The volume the media bar's slider and mute button leave.
    float GetMediaVolume() override { return mediaBarMute.load() != 0 ? 0.0f : mediaBarVolume.load(); }
    // Given without its trailing slash, whichever way the setting was saved.
    CString GetDownloadLyricPath() override {
        return FolderWithoutSlash(UserSettings::Instance()->GetDownloadLyricPath());
    }
    CString PostReport(const CString& path, const CString& formText, bool wantReply) override {
        return CPAvSoundMgr::PostToStatisticsHost(path, formText, wantReply);
    }
    // A task posted without a reply window ends silently. Otherwise wParam carries the task and
    // lParam its result, which is the order OnMessage reads them in.
    void PostResult(HWND reply, int task, int result) override {
        if (reply != nullptr)
            (void)::PostMessage(reply, karaoke::WM_USER_SONG_TASK_RESULT, WPARAM(task), LPARAM(result));
    }
    void RefusePath(const CString& what, const CString& text) override {
        LOG_AT(LOG_ERROR, "PlaySong: the %s \"%s\" would leave its download folder; refused.",
               what.ToUtf8().c_str(), text.ToUtf8().c_str());
    }

private:
    // The handle as it was at Start. It stays valid for the worker because Stop ends the worker
    // before the window can be destroyed.
    HWND m_window;
    CMediaSession& m_media;
};

// The drive's view of the session: the lent lists, the session's window, worker and feeds, and the host.
class CSongSession::PlaybackHost final : public ISongPlaybackHost {
public:
    explicit PlaybackHost(CSongSession& session) : m_session(session) {}

    // Resolved at each call, so a second Start with other lists takes effect at once; between two
    // lendings this gives the lists without a song.
    ISongSessionLists& Lists() override { return m_session.Lists(); }
    // A row from 0 to count - 1: a generated 17 with a count of 5 gives row 2. The count must be
    // above zero, since it is the divisor.
    int RandomRow(int count) override {
        // Seeded once, at the first call, and kept for the following ones; reseeding from the
        // clock at each call could give related rows.
        static std::mt19937 generator(
            static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
        // The division is done unsigned, so the remainder cannot be negative.
        return static_cast<int>(generator() % static_cast<unsigned>(count));
    }

    ISongStateListener& SongState() override { return m_session.m_stateListeners; }
    void StartTransition(int toLive) override {
        if (CFrameOutput::Exists()) CFrameOutput::Instance()->StartTransition(toLive);
    }
    // The capture device the user chose on the mixer page.
    CString GetMicInput() override { return UserSettings::Instance()->GetMicInput(); }
    // The note is written even when no lyric manager exists or the command is then dropped, so it
    // follows the current song at each command.
    void PostLyricCommand(int code, const SongPlayItem* song, HWND reply) override {
        // The lyric worker learns the song it works for from the note, never from the store.
        karaoke::CurrentSongNote().Note(Lists().GetCurrentSong());
        if (!CLyricMgr::Exists()) return;
        // Clearing needs no song. Any other code without a song posts nothing.
        if (code == LYRIC_CMD_CLEAR) {
            (void)CLyricMgr::Instance()->PostClear();
        } else if (song != nullptr) {
            // A caller that names no reply window gets the answer sent to the one the lent lists
            // provide.
            if (reply == nullptr) reply = Lists().GetLyricReplyWindow();
            (void)CLyricMgr::Instance()->PostSongCommand(code, *song, reply);
        }
    }
    // PostCommand answers 0 for success, which becomes true here. The result returns to the
    // session's window as a song task result; without a worker the task is refused.
    bool PostWorkerTask(int code, UINT_PTR param) override {
        CPAvSoundMgr* worker = m_session.m_worker.get();
        return worker != nullptr && worker->PostCommand(code, param, m_session.m_window, CMD_FLAG_TAIL) == 0;
    }
    // Timers live on the session's window, so they arrive in OnMessage as WM_TIMER. Without a
    // window nothing is armed, since SetTimer with a null window would make a thread timer that
    // does not reach SessionProc.
    void SetTimer(UINT id, UINT milliseconds) override {
        if (m_session.m_window != nullptr) (void)::SetTimer(m_session.m_window, id, milliseconds, nullptr);
    }
    void KillTimer(UINT id) override {
        if (m_session.m_window != nullptr) (void)::KillTimer(m_session.m_window, id);
    }
    CString GetExeFolder() override { return GetModuleDir(); }
    // The feeds beside the drive.
    void PrepareLyricDisplay() override { m_session.m_feeds->PrepareLyricDisplay(); }
    // Clears the feeds' song record, which is where the grade is kept.
    void ClearSongGrade() override { m_session.m_feeds->ClearSongRecord(); }
    void ClearLineGradesReceived() override { m_session.m_feeds->SetLineGradesReceived(false); }
    bool HasSongScore() override { return m_session.m_feeds->IsSongScoreAvailable(); }
    void LoadLyricStyle() override { m_session.LoadLyricStyle(); }
    void MuteMediaSource(bool mute) override { m_session.m_media.MuteMediaSource(mute); }
    void SetDesktopLyricsDirty() override { Host().DeskLyrics().SetDirty(1); }
    void StopMedia() override { m_session.m_media.StopMedia(); }

private:
    ISongSessionHost& Host() { return m_session.m_host; }

    // The session owns this adapter, so the reference stays valid for the adapter's whole life.
    CSongSession& m_session;
};

// The feeds' view of the session: the current song from the lent lists, the timer on the session's window,
// the report tasks on the session's worker and the total score to the song's state listeners (the lyric
// windows they ask of the session's host directly).
class CSongSession::FeedHost final : public ISongFeedHost {
public:
    explicit FeedHost(CSongSession& session) : m_session(session) {}
    const SongInfo* GetCurrentSong() override { return m_session.Lists().GetCurrentSong(); }
    // Empty when no song is current, so the feeds need no null check of their own.
    CString GetSongName() override {
        const SongInfo* song = GetCurrentSong();
        return song != nullptr ? song->name : CString();
    }
    CString GetSingerName() override {
        const SongInfo* song = GetCurrentSong();
        return song != nullptr ? song->singer : CString();
    }
    // Shares one window, and so one range of timer ids, with the playback drive's timers. An id
    // used by both would replace the other's timer.
    void ArmTimer(UINT_PTR id, UINT ms) override {
        if (m_session.m_window != nullptr) (void)::SetTimer(m_session.m_window, id, ms, nullptr);
    }
    void KillTimer(UINT_PTR id) override {
        if (m_session.m_window != nullptr) (void)::KillTimer(m_session.m_window, id);
    }
    void WriteTotalGrade(const std::int32_t subScores[5], int score, const std::string& song) override {
        m_session.m_stateListeners.OnSongTotalScore(subScores, score, song);
    }
    // Lets through just the two report tasks, whose parameter is heap text. For another code the
    // form is freed on return, as the unique_ptr still owns it.
    bool PostReportTask(int code, std::unique_ptr<CString> form) override {
        if (code != SOUND_TASK_REPORT_PLAY_COUNT && code != SOUND_TASK_QUERY_SCORE_RANK) return false;
        return m_session.PostWorkerTask(code, std::move(form));
    }

private:
    CSongSession& m_session;
};

// The adapters store the reference to the session without using it yet, as it is still being
// built. They are declared before the drive and the feeds in the class, so they exist when those
// receive them. No window or thread is made here.
CSongSession::CSongSession(CSongPlayState& state, ISongSessionHost& host, CMediaSession& media)
    : m_state(state),
      m_host(host),
      m_media(media),
      m_playbackHost(std::make_unique<PlaybackHost>(*this)),
      m_feedHost(std::make_unique<FeedHost>(*this)),
      m_playback(std::make_unique<CSongPlayback>(state, *m_playbackHost, host)),
      m_status(std::make_unique<CSongStatusRelay>()),
      m_feeds(std::make_unique<CSongFeeds>(*m_feedHost, host, state)) {}

// Stop comes first and leaves the window in place while downloads are attached; DetachDownloads
// then drops the queue and, with the session no longer running, destroys the window.
CSongSession::~CSongSession() {
    Stop();
    DetachDownloads();
}

// The messages listed here reach the session and the rest get default handling. A new session
// message must be added to this list as well as to OnMessage, or it ends in DefWindowProc.
LRESULT CSongSession::SessionProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER || message == karaoke::WM_USER_PLAYER_STATUS ||
        message == karaoke::WM_USER_SONG_TASK_RESULT || message == karaoke::WM_USER_WORKER_STOP_SONG ||
        message == WM_USER_SONG_DL_PROGRESS || message == WM_USER_SONG_DL_DONE ||
        message == WM_USER_SONG_DL_FAILED || message == WM_USER_LYRIC_FOUND ||
        message == WM_USER_LYRIC_RELINK) {
        // The pointer is null until MakeWindow has stored it and again once DestroyWindowIfIdle
        // has cleared it; a message in those moments is answered 0.
        auto* session = reinterpret_cast<CSongSession*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
        return session != nullptr ? session->OnMessage(message, wParam, lParam) : 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Download and lyric messages are handled before the running test, because the queue may be
// attached while the session is stopped. The playing parts' messages come after it.
LRESULT CSongSession::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER_SONG_DL_PROGRESS || message == WM_USER_SONG_DL_DONE ||
        message == WM_USER_SONG_DL_FAILED) {
        // The downloads' answer: 1 for a task they do not know (and did not read).
        LRESULT answer = 0;
        // Without a queue the answer stays 0.
        if (m_downloads) (void)m_downloads->Downloads().HandleMessage(message, wParam, lParam, &answer);
        return answer;
    }
    if (message == WM_USER_LYRIC_FOUND || message == WM_USER_LYRIC_RELINK) {
        // The lyric for the playing song (the downloads keep the song's record); the text is ours.
        std::unique_ptr<CString> text = ui::AdoptPayload<CString>(wParam);
        // With the queue gone, the adopted text is freed on this return.
        if (!m_downloads) return 0;
        // In both branches release gives up the text, so this function no longer frees it.
        if (message == WM_USER_LYRIC_FOUND)
            m_downloads->Downloads().OnLyricFound(text.release(), lParam);
        else
            m_downloads->Downloads().OnLyricRelink(text.release(), lParam);
        return 0;
    }
    // What the playing parts left behind after Stop (the window stays for the downloads) is dropped.
    if (!m_running) return 0;
    // Playback messages, reached only while the session runs.
    switch (message) {
        case WM_TIMER:
            // The drive sees each timer first and reports whether it was its own. The feeds get
            // the tick just when the drive declined it and the id is the lyric feed's.
            if (!m_playback->OnTimer(static_cast<UINT>(wParam)) && wParam == kTimerLyricFeed)
                m_feeds->OnLyricTimer();
            break;
        case karaoke::WM_USER_PLAYER_STATUS:
            m_playback->OnPlayerStatus(static_cast<int>(wParam));
            break;
        case karaoke::WM_USER_SONG_TASK_RESULT:
            m_playback->OnSongTaskResult(static_cast<int>(wParam), static_cast<int>(lParam));
            break;
        case karaoke::WM_USER_WORKER_STOP_SONG:
            // Any value other than kWorkerStopsMedia stops the song.
            if (wParam == karaoke::kWorkerStopsMedia)
                m_media.StopMedia();
            else
                m_playback->StopSong();
            break;
        default:
            break;
    }
    return 0;
}

// Start and AttachDownloads both call this, in either order; the second caller gets the window
// already there.
bool CSongSession::MakeWindow() {
    if (m_window != nullptr) return true;
    WNDCLASS known{};
    // The class is registered once for the process. A window made again after an earlier one was
    // destroyed finds it known and skips the registration.
    if (GetClassInfo(nullptr, kSessionClass, &known) == FALSE) {
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = &CSongSession::SessionProc;
        windowClass.lpszClassName = kSessionClass;
        (void)RegisterClass(&windowClass);
    }
    // HWND_MESSAGE makes a message-only window: it is not shown and gets no broadcasts, but takes
    // posted messages and timers.
    m_window = CreateWindowEx(0, kSessionClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (m_window == nullptr) return false;
    SetWindowLongPtr(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Published last, so that a handle another thread reads from GetMailbox already leads to this
    // session.
    m_mailbox.store(m_window);
    return true;
}

// Does nothing while the session runs or a queue is attached, so callers must first clear their
// own claim: Stop sets m_running to false and DetachDownloads resets m_downloads.
void CSongSession::DestroyWindowIfIdle() {
    if (m_window == nullptr || m_running || m_downloads) return;
    // The mailbox is emptied first so that other threads stop picking up the handle, then the
    // session pointer is cleared so that messages sent during destruction are not handed to the
    // session.
    m_mailbox.store(nullptr);
    SetWindowLongPtr(m_window, GWLP_USERDATA, 0);
    DestroyWindow(m_window);
    m_window = nullptr;
}

bool CSongSession::Start(ISongSessionLists& lists) {
    // Set before the running test, so a second Start swaps the lists and leaves the window, worker
    // and feeds alone.
    m_lists = &lists;
    if (m_running) return true;
    if (!MakeWindow()) {
        LOG_AT(LOG_ERROR, "The song session's window could not be made: no song plays.");
        // Undone so that Lists() does not keep pointing at lists the caller may now destroy.
        m_lists = nullptr;
        return false;
    }
    m_running = true;
    // The relay knows its window before the player is given the relay, so the first status has
    // somewhere to go.
    m_status->SetWindow(m_window);
    if (IPartPlayerAdv* player = partPlayerAdv.load()) player->SetSongStatusListener(m_status.get());
    // Made before the worker, which takes a reference to it.
    m_workerHost = std::make_unique<WorkerHost>(m_window, m_media);
    m_worker = std::make_unique<CPAvSoundMgr>(m_state, *m_workerHost);
    // The worker is never probed by the watchdog.
    if (m_worker->Create(THREAD_NO_WATCHDOG) == 0) LOG_AT(LOG_ERROR, "CPAvSoundMgr could not start.");
    // The feeds paint into the frames from now until the session stops.
    m_host.SetFrameOverlays(m_feeds.get(), m_feeds.get());
    return true;
}

// Takes things down so that each part loses its callers before it goes. The lyric worker is
// handled ahead of the running test because its own flag tells whether it was started.
void CSongSession::Stop() {
    StopLyricWorker();
    if (!m_running) return;
    // The painters are withdrawn first, so no frame pass asks the feeds to paint a stopping
    // session.
    m_host.SetFrameOverlays(nullptr, nullptr);
    if (IPartPlayerAdv* player = partPlayerAdv.load()) player->SetSongStatusListener(nullptr);
    // The listener is taken from the player before the relay loses its window, the reverse of
    // Start.
    m_status->SetWindow(nullptr);
    // The quit goes behind the tasks already posted; their results are dropped with the window (or, while
    // the downloads keep it, by OnMessage).
    if (m_worker) m_worker->Stop();
    // The worker goes before its host, since it holds a reference to it.
    m_worker.reset();
    m_workerHost.reset();
    // Must be false before DestroyWindowIfIdle, which otherwise keeps the window.
    m_running = false;
    m_lists = nullptr;
    DestroyWindowIfIdle();
}

// Gives a usable object in every state, so the adapters can ask for the current song without
// testing for lent lists.
ISongSessionLists& CSongSession::Lists() {
    return m_lists != nullptr ? *m_lists : m_noLists;
}

void CSongSession::LoadLyricStyle() {
    // The grade view serves as the mark that this has been done; once it exists, later calls
    // return here.
    if (m_feeds->IsGradeViewCreated()) return;
    m_feeds->LoadLyricStyle();
    m_feeds->CreateGradeView(CInitModules::Exists() ? CInitModules::Instance()->GradeViewCreator() : nullptr);
    // The lyric manager's worker starts with the grade view; the session stops it when its lists are taken
    // back.
    CLyricMgr* lyrics = CLyricMgr::Instance();
    // A worker that already runs is left alone, and m_lyricWorkerStarted stays false, so Stop does
    // not end a thread this session did not start.
    if (lyrics->GetThreadHandle() != nullptr) return;
    if (lyrics->Create(THREAD_NO_WATCHDOG) == 0)
        LOG_AT(LOG_ERROR, "The lyric manager could not start.");
    else
        m_lyricWorkerStarted = true;
}

void CSongSession::StopLyricWorker() {
    if (!m_lyricWorkerStarted) return;
    // Cleared first, so a second Stop skips the lyric manager.
    m_lyricWorkerStarted = false;
    if (!CLyricMgr::Exists()) return;
    // The thread is stopped before the manager it runs in is released.
    CLyricMgr::Instance()->Stop();
    CLyricMgr::Release();
}

void CSongSession::InitGradeModule() {
    m_feeds->InitGradeModule(CString(GetModulePath()));
}

// The store and rows count at the first call. A later one keeps the queue with the store it was
// made over and renews just the owner window and the lyric reply window; to change the store,
// detach first.
CSongDownloadQueue& CSongSession::AttachDownloads(CSongStore& store, ISongRowView* rows, HWND lyricReply) {
    if (!MakeWindow())
        LOG_AT(LOG_ERROR, "The song session's window could not be made: downloads report to nobody.");
    if (!m_downloads) {
        m_downloads =
            std::make_unique<CSongDownloadQueue>(store, rows, m_window, lyricReply, m_host, m_queueListeners);
    } else {
        // Needed when the window could not be made at the first call but exists now: the downloads
        // then begin to report to it.
        m_downloads->Downloads().SetOwner(m_window);
        m_downloads->SetLyricReplyWindow(lyricReply);
    }
    return *m_downloads;
}

void CSongSession::DetachDownloads() {
    // Reset before the idle test, as an attached queue keeps the window alive.
    m_downloads.reset();
    DestroyWindowIfIdle();
}

void CSongSession::AddQueueListener(ISongQueueListener* listener) {
    m_queueListeners.Add(listener);
}

void CSongSession::RemoveQueueListener(ISongQueueListener* listener) {
    m_queueListeners.Remove(listener);
}

int CSongSession::CountPlaylistSongs(const CString& list) {
    return m_downloads ? m_downloads->Queue().CountPlaylistSongs(list) : 0;
}

std::optional<int> CSongSession::GetPlaylistSongKey(const CString& list, int index) {
    if (!m_downloads) return std::nullopt;
    return m_downloads->Queue().GetPlaylistSongKey(list, index);
}

bool CSongSession::PrepareSongForPlay(int key, SongPlayItem& out) {
    return m_downloads && m_downloads->Queue().PrepareSongForPlay(key, out);
}

// True says that a queue took the request, not that the download began.
bool CSongSession::LaunchDownload(int key) {
    if (!m_downloads) return false;
    m_downloads->Queue().LaunchDownload(key);
    return true;
}

void CSongSession::StartNextQueuedDownload() {
    if (m_downloads) m_downloads->Queue().StartNextQueuedDownload();
}

void CSongSession::ResumePendingDownloads() {
    if (m_downloads) m_downloads->Queue().ResumePendingDownloads();
}

void CSongSession::RaisePendingBadge() {
    if (m_downloads) m_downloads->RaisePendingBadge();
}

void CSongSession::LowerPendingBadge() {
    if (m_downloads) m_downloads->LowerPendingBadge();
}

void CSongSession::ResetPendingBadge() {
    if (m_downloads) m_downloads->ResetPendingBadge();
}

void CSongSession::CountPendingSongs(int count) {
    if (m_downloads) m_downloads->CountPendingSongs(count);
}

HANDLE CSongSession::GetDownloadStopEvent() {
    return m_downloads ? m_downloads->GetStopEvent() : nullptr;
}

std::vector<HANDLE> CSongSession::GetDownloadThreads() {
    return m_downloads ? m_downloads->Downloads().GetThreadHandles() : std::vector<HANDLE>{};
}

void CSongSession::AddStateListener(ISongStateListener* listener) {
    m_stateListeners.Add(listener);
}

void CSongSession::RemoveStateListener(ISongStateListener* listener) {
    m_stateListeners.Remove(listener);
}

// Ownership passes in three steps: the unique_ptr releases the text, the raw pointer travels as
// the command's parameter, and a refused command brings it back here to be freed. A null text is
// refused before anything is queued.
bool CSongSession::PostWorkerTask(int code, std::unique_ptr<CString> text) {
    if (!m_worker || !text) return false;
    // Once queued the worker owns the text, and frees it when the task runs or is dropped.
    CString* owned = text.release();
    if (m_worker->PostCommand(code, reinterpret_cast<UINT_PTR>(owned), m_window, CMD_FLAG_TAIL) != 0) {
        delete owned;
        return false;
    }
    return true;
}

int CSongSession::GetSongPosition() {
    return IsRunning() ? static_cast<int>(m_playback->GetSongPosition()) : 0;
}

// While running, the drive formats its own position and the argument is ignored; otherwise the
// given seconds are formatted.
CString CSongSession::FormatSongPosition(int seconds) {
    return IsRunning() ? m_playback->FormatSongPosition() : FormatPlayTime(seconds);
}

// Name and singer with one space between, so "Blue" by "Ann" gives "Blue Ann". Empty without lent
// lists or a current song.
CString CSongSession::GetSongTitle() {
    const SongInfo* song = m_lists != nullptr ? m_lists->GetCurrentSong() : nullptr;
    if (song == nullptr) return CString();
    CString title;
    title.Format(L"%s %s", song->name.GetString(), song->singer.GetString());
    return title;
}

CString CSongSession::GetSongName() {
    const SongInfo* song = m_lists != nullptr ? m_lists->GetCurrentSong() : nullptr;
    return song != nullptr ? song->name : CString();
}

// This and the other playback calls below that test IsRunning do nothing while the session is
// stopped, so the panel may call them at any time.
void CSongSession::ResumeSong() {
    if (IsRunning()) m_playback->ResumeSong();
}

void CSongSession::PauseSongPlayer() {
    if (IsRunning()) m_playback->PauseSongPlayer();
}

void CSongSession::PlayOrStopSong() {
    if (IsRunning()) m_playback->PlayOrStopSong();
}

void CSongSession::PlayPreviousSong() {
    if (IsRunning()) m_playback->PlayPreviousSong();
}

void CSongSession::PlayNextSong() {
    if (IsRunning()) m_playback->PlayNextSong();
}

void CSongSession::StopSong() {
    if (IsRunning()) m_playback->StopSong();
}

// The row is picked first, because PlaySelectedSong takes no row and plays the one picked.
void CSongSession::PlayRow(int row) {
    m_playback->PickRow(row);
    m_playback->PlaySelectedSong();
}

void CSongSession::RestartRow(int row) {
    m_playback->PickRow(row);
    m_playback->RestartSong();
}

void CSongSession::PlaySelectedSong() {
    if (IsRunning()) m_playback->PlaySelectedSong();
}

// A song waiting for its download slot counts as downloading too.
bool CSongSession::IsSongDownloading() {
    const SongInfo* song = m_lists != nullptr ? m_lists->GetCurrentSong() : nullptr;
    return song != nullptr && (song->state == SONG_STATE_DOWNLOADING || song->state == SONG_STATE_WAITING);
}

// A negative position goes to the beginning. Without the clamp, -5 would become 4294967291 in the
// unsigned cast.
void CSongSession::SeekSong(int seconds) {
    if (IsRunning()) m_playback->SeekSong(static_cast<unsigned>(std::max(seconds, 0)));
}

// Any nonzero value pauses. The drive's answer is dropped, as the interface returns nothing.
void CSongSession::PauseSong(int on) {
    if (IsRunning()) (void)m_playback->PauseSong(on != 0);
}

void CSongSession::PostTrackSwitch(int value) {
    if (IsRunning()) m_playback->PostTrackSwitch(value);
}

void CSongSession::PlayPromptSong() {
    if (IsRunning()) m_playback->PlayPromptSong();
}

void CSongSession::PlayMediaFile(const CString& path) {
    if (IsRunning()) m_playback->PlayMediaFile(path);
}

void CSongSession::SetSongTimer(int on) {
    if (IsRunning()) m_feeds->SetSongTimer(on != 0);
}
