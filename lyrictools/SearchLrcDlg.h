// CSearchLrcDlg (template 383): the lyric search. It looks up the lyrics the service offers for a song name
// and singer, lists them (name, singer, source, format), downloads the one double-clicked into the lyric
// folder on a thread of its own, has the lyric manager load it and tells the right-hand panel; or it adds a
// lyric file from disk. The tab bar makes it (hidden) and destroys it on WM_USER_CLOSE_LYRIC_SEARCH; the
// windows it posts to are the lyric manager's neighbours'. One dialog at a time (Instance / Release).
//
// Threads: the lookup runs on its HttpRequestTask's worker; the download runs on its own thread, which
// shares only a LyricDownloadJob with the dialog: the dialog reads the job's outcome after the thread's
// message, or after it has ended. A good download is saved and handed to the lyric manager on that thread
// too, so that a large lyric is parsed there and the UI thread only shows the outcome. A lyric added from
// disk is read and parsed on the lyric manager's worker; the search closes once it is loaded. Destroying the
// dialog cancels the download and waits for it up to 2000 ms; a thread still running then keeps its own share
// of the job, so nothing is freed under it. UI thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/Singleton.h"
#include "lyrictools/LyricSearchModel.h"
#include "online/HttpRequestTask.h"
#include "skin/BmpBkDlg.h"
#include "skin/InfoTip.h"
#include "skin/PictureEx.h"
#include "skin/SkinListCtrlEx.h"
#include "skin/StaticColorText.h"
#include "skin/StaticLink.h"

namespace lyricsearchid {
constexpr UINT kTemplate = 383;
constexpr int kSongLabel = 1536, kSongEdit = 1074, kSingerLabel = 1537, kSingerEdit = 1346, kSearch = 1366;
constexpr int kList = 1223, kNothingFound = 1539, kSuggestion = 1540, kLink = 1541, kLoading = 1551,
              kStatus = 1555;
// From the download thread to the dialog once it has ended.
constexpr UINT WM_USER_LYRIC_DOWNLOADED = WM_USER + 1993;
// From the lyric manager's worker once a lyric added from disk is loaded: wParam a heap LyricFileLoad (the
// receiver frees it) whose tag is the lyric type.
constexpr UINT WM_USER_LOCAL_LYRIC_LOADED = WM_USER + 1995;
constexpr UINT_PTR kLoadingTimer = 720;
constexpr UINT kLoadingDelayMs = 500;
constexpr UINT kLoadingGif = 393;
// The download's outcomes: none recorded, reading the reply failed, the connection failed.
constexpr int kDownloadNone = 4, kDownloadReadFailed = 5, kDownloadConnectFailed = 6;
// How long destroying the dialog waits for a running download.
constexpr int kDownloadStopWaitMs = 2000;
}  // namespace lyricsearchid

namespace lyrictools {

// One download of an offered lyric, shared by the dialog and its thread.
struct LyricDownloadJob {
    std::string url;
    HWND owner = nullptr;
    // Where a good download is saved, and its lyric type, by which the lyric manager loads it.
    CString target;
    int type = kLyricTypeEmpty;
    std::atomic<bool> cancel{false};
    // 0 once the dialog is going: the thread then posts nothing.
    std::atomic<int> wantAnswer{1};
    // Written by the thread before it ends.
    int result = lyricsearchid::kDownloadNone;
    std::string bytes;
    bool hasData = false;
    // The download was a lyric (not an error page) and was written to target, then loaded.
    bool saved = false;
    // Set last by the thread, under the lock.
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;

    bool WaitEnded(int ms);
};

// The download thread's body: 5000 ms to connect, 3000 ms without a byte at most. A lyric that arrived is
// saved to the job's target and loaded into the lyric manager (when one runs) before the dialog is told;
// nothing is saved once the job is cancelled.
void RunLyricDownload(const std::shared_ptr<LyricDownloadJob>& job);

// Has the lyric manager, when one runs, load the lyric file of the type (its parse runs on the calling
// thread); owner is the window a ksc or timed-text load reports to.
void LoadIntoLyricManager(const CString& path, int type, HWND owner);

}  // namespace lyrictools

class CSearchLrcDlg : public CBmpBkDlg, public Singleton<CSearchLrcDlg> {
    friend class Singleton<CSearchLrcDlg>;

public:
    BOOL Create(CWnd* parent);
    using CBmpBkDlg::Create;
    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override {}

    // Opens the search for a song: with flag set the reply the lyric manager already received is shown (a
    // host that did not answer, lookupFailed, as the server out of reach), else a lookup starts. Nothing
    // happens for an empty file name.
    void SetSongAndSearch(const CString& song, const CString& singer, const CString& fileName,
                          const CString& reply, int flag, bool lookupFailed = false);
    // What a double-click on a cell does.
    void DownloadRow(int row, int column);

    const std::vector<lyrictools::LyricSearchResult>& Results() const { return m_results; }
    int SearchState() const { return m_searchState; }
    bool ListLayout() const { return m_listLayout; }
    int MarkedRow() const { return m_markedRow; }
    const CString& TargetPath() const { return m_targetPath; }
    const CString& BaseName() const { return m_baseName; }
    bool Downloading() const { return m_downloadThread.joinable(); }
    std::shared_ptr<lyrictools::LyricDownloadJob> Job() const { return m_job; }
    CSkinListCtrlEx& List() { return m_list; }
    CInfoTip& Tip() { return m_tip; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnTimer(UINT_PTR id) override;
    void OnSysCommand(UINT id, LPARAM lParam) override;

private:
    CSearchLrcDlg();
    ~CSearchLrcDlg() override;

    void PlaceControls();
    void SetUpList();
    void ClearResults();
    void StartLookup();
    void ParseLookupReply();
    void ShowNothingFound();
    void RestoreListLayout();
    void ShowStatus(const CString& text);
    // No lookup host is configured (the default): a search asks nothing and says so in the status line.
    static bool NoLookupHost();
    void ShowNoService();
    void StopLoading();
    void ArmLoadingTimer();
    void StopDownloadThread();
    void CloseSearch();
    void PostLyricFound(const CString& path);

    void OnSearch();
    void OnListDoubleClick(NMHDR* header, LRESULT* result);
    LRESULT OnLookupDone(WPARAM, LPARAM);
    LRESULT OnDownloaded(WPARAM, LPARAM);
    LRESULT OnLocalAdd(WPARAM, LPARAM);
    LRESULT OnLocalLoaded(WPARAM, LPARAM);
    // Tells the desktop lyrics and the right-hand panel of a lyric added from disk, then closes the search.
    void FinishLocalAdd(const CString& path, int type, bool loaded);

    CSkinListCtrlEx m_list;
    CString m_song;
    CString m_singer;
    CString m_fileName;
    CString m_reply;
    CString m_baseName;
    int m_markedRow = -1;
    std::vector<lyrictools::LyricSearchResult> m_results;
    bool m_listLayout = true;
    CRect m_listRect;
    CStaticLink m_link;
    CStaticColorText m_texts[5];
    UINT_PTR m_loadingTimer = 0;
    CPictureEx m_loading;
    CInfoTip m_tip;
    int m_chosenType = lyrictools::kLyricTypeEmpty;
    CString m_targetPath;
    std::unique_ptr<HttpRequestTask> m_lookup;
    int m_searchState = lyrictools::kSearchAnswered;
    std::shared_ptr<lyrictools::LyricDownloadJob> m_job;
    std::thread m_downloadThread;
};
