/*
 * Runs each song download on a thread of its own and brings its outcome back to the UI thread as a
 * window message. StartSongDownload registers a task, and the thread or PostEnd reports its end;
 * OnDone or OnFailed then takes the task out of the table, updates record and row and asks the
 * queue for the next song. The caller has already taken a download slot in the store, so the paths
 * here must see that it is given back. The task table, the thread list and the store are touched
 * without a lock and belong to the UI thread.
 */
#include "karaoke/SongDownloads.h"

#include "core/Logger.h"
#include "core/StringTable.h"
#include "karaoke/CurrentSongNote.h"
#include "karaoke/SongQueue.h"
#include "karaoke/SongRecord.h"
#include "karaoke/SongRowView.h"
#include "karaoke/SongStore.h"
#include "lyrics/LyricFileName.h"
#include "online/Md5Helpers.h"
#include "platform/base/TextConv.h"
#include "platform/sys/Files.h"
#include "platform/sys/Sync.h"
#include "platform/sys/Thread.h"
#include "platform/ui/MessageQueue.h"

namespace {

constexpr UINT IDS_BUFFERED_PERCENT = 778;
constexpr UINT IDS_DOWNLOAD_FAILED = 821;
constexpr UINT IDS_BUFFERED_KB = 902;
constexpr int kSingerUnits = 8;
constexpr int kDigestLength = 32;

// The thread's own reference to its task, dropped when the download routine returns.
DWORD RunSongDownload(void* parameter) {
    const std::unique_ptr<std::shared_ptr<SongDownloadTask>> task(
        static_cast<std::shared_ptr<SongDownloadTask>*>(parameter));
    return KtvDownloadSongThread(task->get());
}

// A lyric location the record can keep (it is saved with the song list).
bool LyricLocationFits(const CString& location) {
    if (location.GetLength() <= kMaxSongAddressLength) return true;
    LOG_AT(LOG_WARNING, "A lyric location of %d characters is not kept with the song.", location.GetLength());
    return false;
}

}  // namespace

// "Beethoven" has nine units and becomes "Beethove...", while a name of five Chinese characters
// has ten and keeps the first four. Exactly eight units stay uncut.
CString CutSingerForRow(const CString& singer) {
    int units = 0;
    for (int i = 0; i < singer.GetLength(); ++i) {
        units += singer[i] < 0xA0 ? 1 : 2;
        if (units > kSingerUnits) return singer.Left(i) + L"...";
    }
    return singer;
}

CSongDownloads::CSongDownloads(CSongStore& store, CSongQueue& queue, HWND owner)
    : m_store(store), m_queue(queue), m_owner(owner) {}

// A handle is in one of the two lists at a time, because ThreadEnded moves it from the first to
// the second, so it is closed once.
CSongDownloads::~CSongDownloads() {
    for (const Running& running : m_threads) CloseHandle(running.thread);
    for (HANDLE ended : m_ended) CloseHandle(ended);
}

std::vector<DWORD> CSongDownloads::GetThreadIds() const {
    std::vector<DWORD> ids;
    for (const Running& running : m_threads) ids.push_back(running.id);
    return ids;
}

// The table is keyed by the task's address in memory, so a search by URL has to walk through it.
bool CSongDownloads::IsDownloading(const CString& url) const {
    for (const auto& [address, task] : m_tasks) {
        if (task->url.CompareNoCase(url) == 0) return true;
    }
    return false;
}

void CSongDownloads::WaitForThreadsToReturn() {
    // These handles stay open and listed: the final message of such a thread may still be in the
    // queue, and ThreadEnded needs the entry then.
    for (const Running& running : m_threads) WaitForSingleObject(running.thread, INFINITE);
    for (HANDLE ended : m_ended) {
        WaitForSingleObject(ended, INFINITE);
        CloseHandle(ended);
    }
    m_ended.clear();
}

// The table holds one reference and the caller gets another. The owner window is copied into the
// task, so a later SetOwner does not redirect a download that is already registered.
std::shared_ptr<SongDownloadTask> CSongDownloads::NewTask(const CString& url, const CString& file) {
    auto task = std::make_shared<SongDownloadTask>();
    task->url = url;
    task->targetPath = file;
    task->owner = m_owner;
    m_tasks.emplace(task.get(), task);
    return task;
}

// Sends 0 as the thread id, which ThreadEnded takes as "no thread". Without a window, or when
// posting fails, the handler runs inside this call and may start the next song before it returns.
void CSongDownloads::PostEnd(UINT message, SongDownloadTask* task) {
    const auto wParam = reinterpret_cast<WPARAM>(task);
    if (m_owner != nullptr && PostMessage(m_owner, message, wParam, 0)) return;
    if (message == WM_USER_SONG_DL_DONE) {
        OnDone(wParam, 0);
    } else {
        OnFailed(wParam, 0);
    }
}

bool CSongDownloads::StartThread(const std::shared_ptr<SongDownloadTask>& task) {
    // CreateThread passes a single pointer, so the reference travels as a heap copy that the
    // thread deletes. If no thread starts, nobody else would free it.
    auto* reference = new std::shared_ptr<SongDownloadTask>(task);
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, RunSongDownload, reference, 0, &id);
    if (thread == nullptr) {
        delete reference;
        LOG_AT(LOG_ERROR, "StartSongDownload: no thread for %s", task->url.ToUtf8().c_str());
        return false;
    }
    // The entry is in time although the thread already runs: its final message is handled on this
    // same UI thread, after this function has returned.
    m_threads.push_back({thread, id, task.get()});
    return true;
}

void CSongDownloads::StartSongDownload(int key) {
    SongInfo* song = m_store.GetSong(key);
    if (song == nullptr) {
        m_store.DownloadEnded();
        return;
    }
    CString file;
    // Looked up before the state is tested, so a song whose file is complete is reported as done
    // whatever its state. Otherwise file holds the target path used below, or is empty if none
    // could be made.
    if (GetSongFilePath(song, &file)) {
        PostEnd(WM_USER_SONG_DL_DONE, NewTask(song->media, file).get());
        return;
    }
    if (song->state != SONG_STATE_WAITING) {
        // Nothing to start: the slot the caller took is given back.
        m_store.DownloadEnded();
        return;
    }
    song->state = SONG_STATE_DOWNLOADING;
    m_queue.Rows().SetRowState(*song);
    // The task is registered before the checks because a failure message needs one to name.
    // StartThread stands last in the condition, so no thread runs for a refused address.
    const std::shared_ptr<SongDownloadTask> task = NewTask(song->media, file);
    // Only http(s) addresses are fetched, and only into a file the name rule could make.
    if (file.IsEmpty() || !IsFetchableUrl(song->media) || !StartThread(task)) {
        PostEnd(WM_USER_SONG_DL_FAILED, task.get());
    }
}

bool CSongDownloads::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    LRESULT answer = 0;
    switch (message) {
        case WM_USER_SONG_DL_PROGRESS:
            answer = OnProgress(wParam, lParam);
            break;
        case WM_USER_SONG_DL_DONE:
            answer = OnDone(wParam, lParam);
            break;
        case WM_USER_SONG_DL_FAILED:
            answer = OnFailed(wParam, lParam);
            break;
        default:
            return false;
    }
    if (result != nullptr) *result = answer;
    return true;
}

// A busy list drops the update, which is harmless as progress carries no state. Values up to 100
// are percentages; larger ones are amounts shown in thousands, so 2500000 is shown as 2500. The -1
// stands where the end handlers pass a song state.
LRESULT CSongDownloads::OnProgress(WPARAM wParam, LPARAM progress) {
    if (m_queue.Rows().IsListBusy()) return 0;
    const auto it = m_tasks.find(reinterpret_cast<SongDownloadTask*>(wParam));
    if (it == m_tasks.end()) return 1;
    CString text;
    if (progress <= 100) {
        text.Format(LoadResString(IDS_BUFFERED_PERCENT), int(progress));
    } else {
        text.Format(LoadResString(IDS_BUFFERED_KB), int(progress / 1000));
    }
    m_queue.Rows().SetRowStatus(it->second->url, text, -1);
    return 0;
}

// The pointer from the message serves only as a key and is not dereferenced. A second final
// message for the same task finds nothing, and the returned reference keeps the task alive while
// the handler works.
std::shared_ptr<SongDownloadTask> CSongDownloads::TakeTask(WPARAM wParam) {
    const auto it = m_tasks.find(reinterpret_cast<SongDownloadTask*>(wParam));
    if (it == m_tasks.end()) return nullptr;
    std::shared_ptr<SongDownloadTask> task = std::move(it->second);
    m_tasks.erase(it);
    return task;
}

void CSongDownloads::ThreadEnded(DWORD threadId) {
    if (threadId == 0) return;
    for (auto it = m_threads.begin(); it != m_threads.end(); ++it) {
        if (it->id != threadId) continue;
        // The thread may still be returning: its handle is closed later, and a task that its final
        // message did not carry (a stop) goes with it.
        m_ended.push_back(it->thread);
        // Must come before the entry is erased, since it reads the task from it. If TakeTask has
        // already removed the task, this does nothing.
        m_tasks.erase(it->task);
        m_threads.erase(it);
        break;
    }
    if (m_threads.empty()) m_store.ResetDownloadCount();
}

// Returns the first match without regard to case. The record still belongs to the store.
SongInfo* CSongDownloads::FindByMedia(const CString& url) {
    for (const auto& [key, song] : m_store.GetSongs()) {
        if (song->media.CompareNoCase(url) == 0) return song.get();
    }
    return nullptr;
}

bool CSongDownloads::FailsDigestCheck(const SongInfo& song, const CString& file) const {
    if (song.tag != kSongTagScoring || song.extra.IsEmpty()) return false;
    char digest[kDigestLength + 1] = {};
    int size = 0;
    // A file that cannot be read counts as damaged.
    if (!MD5File(file, digest, &size)) return true;
    CString expected = song.extra;
    // The final comparison is exact, so a digest given in capitals is lowered first.
    expected.MakeLower();
    return expected != CString(text::Utf8ToWide(std::string(digest, kDigestLength)).c_str());
}

// The row is found by address and is marked even if the store no longer has the record.
void CSongDownloads::MarkFailed(const CString& url) {
    m_queue.Rows().SetRowStatus(url, LoadResString(IDS_DOWNLOAD_FAILED), SONG_STATE_FAILED);
    if (SongInfo* song = FindByMedia(url)) song->state = SONG_STATE_FAILED;
}

LRESULT CSongDownloads::OnDone(WPARAM wParam, LPARAM threadId) {
    // The task is taken before ThreadEnded, which erases the ended thread's task from the table;
    // the other way round, a normal end would look like an unknown task.
    const std::shared_ptr<SongDownloadTask> task = TakeTask(wParam);
    ThreadEnded(DWORD(threadId));
    if (task == nullptr) {
        m_store.DownloadEnded();
        return 1;
    }
    SongInfo* song = FindByMedia(task->url);
    if (song == nullptr) {
        // The song was deleted while it downloaded; the deletion gave its slot back.
        return 1;
    }
    m_store.DownloadEnded();
    if (FailsDigestCheck(*song, task->targetPath)) {
        LOG_AT(LOG_WARNING, "The digest of %s differs: the file is deleted",
               task->targetPath.ToUtf8().c_str());
        DeleteFile(task->targetPath);
        MarkFailed(task->url);
        m_queue.StartNextQueuedDownload();
        return 0;
    }
    m_queue.Rows().SetRowStatus(task->url, CutSingerForRow(song->singer), SONG_STATE_READY);
    song->state = SONG_STATE_READY;
    m_queue.Host().LowerPendingBadge();
    // The lists are saved only when no song is pending, so a run of downloads does not write them
    // after each song.
    if (m_queue.CountPendingSongs() > 0) {
        m_queue.StartNextQueuedDownload();
    } else {
        m_store.SaveSongLists();
    }
    return 0;
}

// Unlike OnDone, gives the slot back without looking for the record, and does so for an unknown
// task too.
LRESULT CSongDownloads::OnFailed(WPARAM wParam, LPARAM threadId) {
    const std::shared_ptr<SongDownloadTask> task = TakeTask(wParam);
    ThreadEnded(DWORD(threadId));
    m_store.DownloadEnded();
    if (task == nullptr) return 1;
    MarkFailed(task->url);
    m_queue.StartNextQueuedDownload();
    return 0;
}

void CSongDownloads::OnLyricFound(CString* text, LPARAM keep) {
    // Takes ownership before the first test, so the early returns free the text as well. A
    // location that is too long leaves the record as it was.
    const std::unique_ptr<CString> owned(text);
    SongInfo* song = m_store.GetCurrentSong();
    if (owned == nullptr || song == nullptr || m_queue.Rows().GetPlayingRow() < 0) return;
    if (!LyricLocationFits(*owned)) return;
    if (keep != 0) {
        song->lyric = *owned;
    } else {
        song->localPath = *owned;
    }
    karaoke::CurrentSongNote().Note(song);
    m_queue.Rows().UpdatePlayingRow(*song);
}

void CSongDownloads::OnLyricRelink(CString* text, LPARAM keep) {
    const std::unique_ptr<CString> owned(text);
    SongInfo* song = m_store.GetCurrentSong();
    if (owned == nullptr || song == nullptr || m_queue.Rows().GetPlayingRow() < 0) return;
    if (!LyricLocationFits(*owned)) return;
    // The old lyric has to be moved before the new one overwrites it below.
    if (keep != 0) {
        song->localPath = song->lyric;
    } else {
        song->localPath.Empty();
    }
    song->lyric = *owned;
    karaoke::CurrentSongNote().Note(song);
    m_queue.Rows().UpdatePlayingRow(*song);
}
