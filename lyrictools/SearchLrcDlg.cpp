/*
 * Runs the lyric search dialog: song and singer go to a lookup service, the reply fills a list,
 * and a double-clicked row is downloaded on its own thread into the lyric folder. The dialog's
 * fields belong to the UI thread; the download thread works on a shared LyricDownloadJob and
 * reports back by a posted message. However a lookup ends, ParseLookupReply or ShowNoService shows
 * the outcome and makes the search button usable again. A saved download, or a local file picked
 * instead, is announced to the song session window, after which the tab bar is asked to close the
 * dialog.
 */
#include "lyrictools/SearchLrcDlg.h"

#include <chrono>

#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "desklyrics/DesktopLyrics.h"
#include "interfaces/TabBarMessages.h"
#include "lyrics/LyricFileName.h"
#include "lyrics/LyricMgr.h"
#include "lyrics/LyricNeighbours.h"
#include "lyrictools/LyricToolNeighbours.h"
#include "online/ServiceNotConfigured.h"
#include "online/ServiceSettings.h"
#include "platform/controls/ListView.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/Files.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Painting.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "skin/MessageBoxEx.h"
#include "skin/SkinFile.h"

using namespace lyricsearchid;
using lyrictools::LyricSearchResult;

namespace lyrictools {

// Returns true once the thread has marked the job done, false when ms milliseconds pass first. The
// predicate covers a job that ended before the wait began as well as spurious wake-ups.
bool LyricDownloadJob::WaitEnded(int ms) {
    std::unique_lock<std::mutex> guard(lock);
    return ended.wait_for(guard, std::chrono::milliseconds(ms), [this] { return done; });
}

// Body of the download thread. It holds its own share of the job and does not touch the dialog
// object, so it can outlive the dialog when StopDownloadThread gives up waiting and detaches it.
void RunLyricDownload(const std::shared_ptr<LyricDownloadJob>& job) {
    net::HttpRequest request = net::HttpRequest::Get(job->url);
    request.connectTimeoutMs = 5000;
    request.stallTimeoutMs = 3000;
    // A lyric is small: a server that drips it ends the download as one that stalls does.
    request.timeoutMs = 30000;
    request.fresh = true;
    request.cancel = &job->cancel;
    const net::HttpResponse response = net::Perform(request);
    switch (response.result) {
        case net::NetResult::Ok:
            // An answer other than 2xx is no lyric: it counts as a download without data.
            job->hasData = response.Succeeded() && !response.body.empty();
            if (job->hasData) job->bytes = response.body;
            break;
        case net::NetResult::InvalidUrl:
        case net::NetResult::UnsupportedScheme:
        case net::NetResult::ResolveFailed:
        case net::NetResult::ConnectFailed:
        case net::NetResult::TlsFailed:
            job->result = kDownloadConnectFailed;
            break;
        // Every other failure counts as a failed read, which OnDownloaded reports with a text of
        // its own, apart from the one for a failed connection.
        default:
            job->result = kDownloadReadFailed;
            break;
    }
    // A lyric may be large: it is saved and parsed here rather than on the UI thread.
    if (job->hasData && !LooksLikeHtml(job->bytes.data(), job->bytes.size()) && !job->cancel.load() &&
        !job->target.IsEmpty()) {
        const std::vector<BYTE> bytes(job->bytes.begin(), job->bytes.end());
        job->saved = WriteFileReplacing(job->target, bytes);
        // The manager is given a path, so the file has to be on disk first. A cancel that arrives
        // between the two steps leaves the file saved but not loaded.
        if (job->saved && !job->cancel.load()) LoadIntoLyricManager(job->target, job->type, job->owner);
    }
    const HWND owner = job->owner;
    // A stop that comes after this read can no longer hold the message back; OnDownloaded then
    // ignores it, because the stopped thread is no longer joinable.
    const bool answer = job->wantAnswer.load() != 0;
    {
        // Set under the lock so that a WaitEnded which has just seen done as false cannot miss the
        // notification that follows.
        std::lock_guard<std::mutex> guard(job->lock);
        job->done = true;
    }
    job->ended.notify_all();
    if (answer) ::PostMessage(owner, WM_USER_LYRIC_DOWNLOADED, 0, 0);
}

// Runs on the download thread. Without a lyric manager the file simply stays on disk. An .lrc is
// loaded by path alone, while the other formats also need the type and the owner window.
void LoadIntoLyricManager(const CString& path, int type, HWND owner) {
    if (CLyricMgr::Exists() == 0) return;
    if (type == kLyricTypeLrc) {
        CLyricMgr::Instance()->LoadLrcFile(path);
    } else {
        CLyricMgr::Instance()->LoadLyricFile(path, owner, type);
    }
}

}  // namespace lyrictools

namespace {

constexpr COLORREF kLabelColour = RGB(80, 80, 80);
constexpr COLORREF kStatusColour = RGB(105, 105, 105);
constexpr int kVisibleRows = 6;
constexpr wchar_t kLocalFilter[] = L"文件类型(*.lrc;*.rar;*.ksc;*.yxlrc)|*.lrc;*.rar;*.ksc;*.yxlrc||";

// A second skin file beside the one GetSkinFile returns: the background, list, window size,
// buttons and message colour are read from here.
CString DialogSkin() {
    return GetSkinFolder() + L"/GeneralRes/LrcListDlgSkin.ini";
}

// The child's rectangle in the parent's client coordinates, which is what SetWindowPos expects for
// a child. A missing child gives an empty rectangle, so callers can use its width and edges
// without a check.
CRect ChildRectIn(HWND parent, int id) {
    RECT r{};
    const HWND child = ::GetDlgItem(parent, id);
    if (child == nullptr) return CRect();
    ::GetWindowRect(child, &r);
    POINT a{r.left, r.top};
    POINT b{r.right, r.bottom};
    ::ScreenToClient(parent, &a);
    ::ScreenToClient(parent, &b);
    return CRect(a.x, a.y, b.x, b.y);
}

// A label as wide as its text, so that no box of its own shows beside the words.
void FitToText(HWND dialog, int id) {
    const HWND label = ::GetDlgItem(dialog, id);
    if (label == nullptr) return;
    wchar_t text[256] = {};
    const int length = ::GetWindowText(label, text, 255);
    const HDC dc = ::GetDC(label);
    // A fresh device context carries the system font, so the label's own font is selected before
    // measuring; otherwise the width would not match the text as drawn. The old font goes back
    // before the context is released.
    const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessage(label, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32(dc, text, length, &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(label, dc);
    RECT r{};
    ::GetWindowRect(label, &r);
    ::SetWindowPos(label, nullptr, 0, 0, size.cx + 4, r.bottom - r.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A lyric attached anew is shown from its start at the next song tick.
void RedrawDesktopLyrics(bool fromStart) {
    if (!CDesktopLyrics::Exists()) return;
    if (fromStart) CDesktopLyrics::Instance()->ResetFirstLineTime();
    CDesktopLyrics::Instance()->SetDirty(1);
}

}  // namespace

CSearchLrcDlg::CSearchLrcDlg() : CBmpBkDlg(kTemplate, nullptr) {}

// DestroyWindow already stops the thread, and the second call then returns at once. It matters
// when there is no window left, since destroying a joinable std::thread ends the process.
CSearchLrcDlg::~CSearchLrcDlg() {
    if (m_hWnd != nullptr) DestroyWindow();
    StopDownloadThread();
}

BOOL CSearchLrcDlg::Create(CWnd* parent) {
    return CDialog::Create(kTemplate, parent);
}

CString CSearchLrcDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/ListLrcskin.ini";
}

const CMessageTable& CSearchLrcDlg::MessageTable() {
    static const CMessageTable table = CMessageTable::Builder<CSearchLrcDlg>(&CBmpBkDlg::MessageTable())
                                           .Command(kSearch, &CSearchLrcDlg::OnSearch)
                                           .Notify(NM_DBLCLK, kList, &CSearchLrcDlg::OnListDoubleClick)
                                           .Message(WM_USER_LINK_CLICKED, &CSearchLrcDlg::OnLocalAdd)
                                           .Message(WM_USER_HTTP_DONE, &CSearchLrcDlg::OnLookupDone)
                                           .Message(WM_USER_LYRIC_DOWNLOADED, &CSearchLrcDlg::OnDownloaded)
                                           .Message(WM_USER_LOCAL_LYRIC_LOADED, &CSearchLrcDlg::OnLocalLoaded)
                                           .Build();
    return table;
}

BOOL CSearchLrcDlg::OnInitDialog() {
    const CString ini = DialogSkin();
    (void)m_list.SubclassDlgItem(kList, this);
    (void)m_link.SubclassDlgItem(kLink, this);
    m_link.m_notifyParent = TRUE;
    (void)m_loading.SubclassDlgItem(kLoading, this);
    // This order fixes the indices PlaceControls uses for colours: 0 and 1 are the field labels, 2
    // and 3 the nothing-found messages, 4 the status line.
    const int texts[5] = {kSongLabel, kSingerLabel, kNothingFound, kSuggestion, kStatus};
    for (int i = 0; i < 5; ++i) (void)m_texts[i].SubclassDlgItem(static_cast<UINT>(texts[i]), this);
    CBmpBkDlg::OnInitDialog();
    LoadBackground(ini);
    m_list.LoadSkin(ini);
    AddLayout(ini, L"LV_LRCLIST", &m_list, TRUE);
    const int width = SkinReadInt(ini, L"BackGround", L"Width", 480);
    const int height = SkinReadInt(ini, L"BackGround", L"Height", 330);
    CRect desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    // Centres the dialog: on a 1920 by 1080 desktop the default 480 by 330 lands at 720, 375. The
    // size must be set before PlaceControls, which measures the client area.
    SetWindowPos(nullptr, desktop.left + (desktop.Width() - width) / 2,
                 desktop.top + (desktop.Height() - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    CreateButtons(this, ini);
    ApplyLayouts();
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));
    PlaceControls();
    // Disabled until the first lookup has an outcome. OnSearch disables it again, and the methods
    // that show a result, a failure or a missing service enable it.
    GetDlgItem(kSearch)->EnableWindow(FALSE);
    m_texts[0].SetTextColor(kLabelColour);
    m_texts[1].SetTextColor(kLabelColour);
    m_loading.SetWindowPos(nullptr, width / 2 - 20, height / 2, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
    if (m_loading.LoadFromResource(MAKEINTRESOURCE(kLoadingGif), L"GIF"))
        m_loading.SetBkColor(GetSurfaceColour() != CLR_INVALID ? GetSurfaceColour() : RGB(245, 245, 245));
    (void)m_tip.Create(this);
    m_tip.SetTextColor(RGB(5, 5, 5));
    SetUpList();
    return TRUE;
}

void CSearchLrcDlg::PlaceControls() {
    const int w = ChildRectIn(m_hWnd, kSongLabel).Width();
    // A width of 0 means move without resizing, in which case cy is ignored too.
    const auto place = [this](int id, int x, int y, int cx = 0, int cy = 0) {
        if (CWnd* control = GetDlgItem(id))
            control->SetWindowPos(nullptr, x, y, cx, cy,
                                  SWP_NOZORDER | SWP_NOACTIVATE | (cx == 0 ? SWP_NOSIZE : 0));
    };
    // The row is built from the song label's width w, and the singer label is assumed to be
    // equally wide. With w = 40 the song field starts at 51, the singer label at 220, its field at
    // 261 and the button at 370.
    place(kSongLabel, 10, 50);
    place(kSongEdit, w + 11, 47, 155, 20);
    place(kSingerLabel, w + 180, 50);
    place(kSingerEdit, 2 * w + 181, 47, 100, 20);
    place(kSearch, 2 * w + 290, 45);
    CRect client;
    GetClientRect(&client);
    place(kNothingFound, client.right / 3, client.top + 120);
    place(kSuggestion, client.right / 5, client.top + 150);
    // The suggestion's rectangle is read back after it has been moved, because the status line
    // shares its row and the link starts at its right edge.
    const CRect suggestion = ChildRectIn(m_hWnd, kSuggestion);
    place(kStatus, 5, suggestion.top, client.Width() - 5, suggestion.Height());
    m_link.SetWindowText(LoadResString(742));
    const CRect link = ChildRectIn(m_hWnd, kLink);
    place(kLink, suggestion.right, suggestion.top, link.Width(), link.Height());
    // These belong to particular outcomes: ShowNothingFound reveals the first three and ShowStatus
    // the last.
    for (const int id : {kNothingFound, kSuggestion, kLink, kStatus})
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
    m_texts[2].SetTextColor(kLabelColour);
    m_texts[3].SetTextColor(kLabelColour);
    m_texts[4].SetTextColor(kStatusColour);
    // The messages sit on the dialog's surface, which the skin names, without a box of their own.
    const COLORREF surface = SkinReadColor(L"Messages", L"Background", DialogSkin(), RGB(245, 245, 245));
    for (CStaticColorText& text : m_texts) text.SetBackgroundColor(surface);
    if (CWnd* status = GetDlgItem(kStatus)) status->ModifyStyle(0, SS_CENTER);
}

void CSearchLrcDlg::SetUpList() {
    // Remembered as the list's full size, after the layouts have been applied. ShowNothingFound
    // shrinks the list and RestoreListLayout returns it to this rectangle.
    m_listRect = ChildRectIn(m_hWnd, kList);
    m_list.CreateScrollBars(RGB(244, 251, 255));
    m_list.SetTextOffset(0, 3);
    m_list.ModifyStyle(LVS_SINGLESEL, 0);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_SUBITEMIMAGES);
    const int w = m_listRect.Width();
    m_list.InsertColumn(0, L" 歌曲名", LVCFMT_LEFT, w / 2);
    // The 100 taken off here is the 65 and 35 of the last two columns, so all four fill the list:
    // 460 gives 230, 130, 65 and 35. A change to one width needs a matching change here.
    m_list.InsertColumn(1, L" 歌手名", LVCFMT_LEFT, w / 2 - 100);
    m_list.InsertColumn(2, L" 来源", LVCFMT_LEFT, 65);
    m_list.InsertColumn(3, L"格式", LVCFMT_LEFT, 35);
    m_list.ShowScrollBars(FALSE);
}

// Everything that may still post to this window or draw in it is stopped while the handle is
// valid; the base class destroys the window last.
BOOL CSearchLrcDlg::DestroyWindow() {
    // The lookup's destructor waits for its post.
    m_lookup.reset();
    StopDownloadThread();
    ClearResults();
    if (m_loadingTimer != 0 && m_hWnd != nullptr) KillTimer(kLoadingTimer);
    m_loadingTimer = 0;
    m_loading.Stop();
    m_loading.Unload();
    return CBmpBkDlg::DestroyWindow();
}

// Ends a running download without blocking the UI thread for longer than kDownloadStopWaitMs. Does
// nothing when no thread is running, so it may be called repeatedly.
void CSearchLrcDlg::StopDownloadThread() {
    if (!m_downloadThread.joinable()) return;
    // Cleared before the cancel flag: in the other order the thread could see the cancel, finish
    // and still post its answer.
    m_job->wantAnswer = 0;
    m_job->cancel = true;
    if (m_job->WaitEnded(kDownloadStopWaitMs)) {
        m_downloadThread.join();
    } else {
        // The thread keeps its own share of the job and ends on its own.
        m_downloadThread.detach();
    }
    m_job.reset();
}

BOOL CSearchLrcDlg::PreTranslateMessage(MSG* msg) {
    m_tip.RelayEvent(msg);
    // Enter acts as the search button, on key-up. The enabled check keeps it from starting another
    // search while a lookup or download has the button disabled.
    if (msg->message == WM_KEYUP && msg->wParam == VK_RETURN && GetDlgItem(kSearch) != nullptr &&
        GetDlgItem(kSearch)->IsWindowEnabled()) {
        OnSearch();
        return TRUE;
    }
    return CBmpBkDlg::PreTranslateMessage(msg);
}

// The rows go before the results, because each row's item data points into m_results.
void CSearchLrcDlg::ClearResults() {
    if (m_list.m_hWnd != nullptr) m_list.DeleteAllItems();
    m_results.clear();
}

// Fills the fields for a song and shows its lyrics. A nonzero flag means the lookup was already
// made and its reply is passed in; with 0 the dialog asks for itself. An empty file name changes
// nothing.
void CSearchLrcDlg::SetSongAndSearch(const CString& song, const CString& singer, const CString& fileName,
                                     const CString& reply, int flag, bool lookupFailed) {
    if (fileName.IsEmpty()) return;
    m_reply.Empty();
    CString who = singer;
    who.Remove(L'?');
    SetDlgItemText(kSingerEdit, who);
    CString file = fileName;
    // Cuts only the last extension: "a.b.mp3" becomes "a.b", and a name without a dot stays whole.
    // The result stands in for an empty song title.
    const int dot = file.ReverseFind(L'.');
    if (dot >= 0) file = file.Left(dot);
    CString name = song.IsEmpty() ? file : song;
    // A lyric downloaded from this search is saved under the song file's name, not under the title
    // shown in the field.
    m_baseName = file;
    name.Remove(L'?');
    SetDlgItemText(kSongEdit, name);
    m_song = name;
    m_singer = who;
    m_fileName = file;
    m_markedRow = -1;
    ClearResults();
    if (CWnd* status = GetDlgItem(kStatus)) status->ShowWindow(SW_HIDE);
    if (flag != 0) {
        // The reply of the lookup made when the song started: without a lookup host nothing was asked, and
        // its empty reply must not read as a search that found nothing.
        if (reply.IsEmpty() && NoLookupHost()) {
            ShowNoService();
            return;
        }
        m_reply = reply;
        // A host that did not answer is told as such, as the search button's own lookup tells it.
        m_searchState = lookupFailed ? lyrictools::kSearchFailed : lyrictools::kSearchAnswered;
        ParseLookupReply();
    } else if (!m_song.IsEmpty()) {
        StartLookup();
    }
}

// Searches for what the user typed. The old rows are cleared first, so a reply is not mixed with
// results of an earlier search.
void CSearchLrcDlg::OnSearch() {
    GetDlgItem(kSearch)->EnableWindow(FALSE);
    ClearResults();
    m_markedRow = -1;
    m_reply.Empty();
    CString singer;
    CString song;
    GetDlgItemText(kSingerEdit, singer);
    GetDlgItemText(kSongEdit, song);
    if (song.IsEmpty()) {
        const CRect edit = ChildRectIn(m_hWnd, kSongEdit);
        CPoint at(edit.left, edit.bottom);
        ClientToScreen(&at);
        m_tip.Show(L"歌曲名不能为空!", &at);
        GetDlgItem(kSearch)->EnableWindow(TRUE);
        return;
    }
    song.Trim();
    singer.Trim();
    if (CWnd* status = GetDlgItem(kStatus)) status->ShowWindow(SW_HIDE);
    RestoreListLayout();
    m_song = song;
    m_singer = singer;
    // The typed song need not be the one playing, so the name for a downloaded lyric is built from
    // the typed texts instead of the song file's name.
    m_baseName = lyrictools::SearchBaseName(song, singer);
    m_fileName = song;
    StartLookup();
}

// Sends m_song, m_singer and m_fileName to the lookup service, so callers set these first. While
// an earlier lookup is still running no second one is started; a finished one is released and
// replaced.
void CSearchLrcDlg::StartLookup() {
    if (m_lookup != nullptr) {
        if (m_lookup->IsFinished() == 0) return;
        m_lookup.reset();
    }
    const CString host = GetServiceBase(ServiceServer::PartnerKtv);
    if (host.IsEmpty()) {
        ShowNoService();
        return;
    }
    // Assumed until something fails; ReadLookupReply may still turn it into another state after
    // reading the reply.
    m_searchState = lyrictools::kSearchAnswered;
    m_lookup = std::make_unique<HttpRequestTask>(host, service_path::kLyricLookup,
                                                 lyrictools::LyricLookupForm(m_song, m_singer, m_fileName),
                                                 m_hWnd, 1);
    // Without a worker no message comes: the lookup failed at once.
    if (StartHttpRequest(m_lookup.get()) == 0) {
        m_searchState = lyrictools::kSearchFailed;
        ParseLookupReply();
        return;
    }
    ArmLoadingTimer();
}

LRESULT CSearchLrcDlg::OnLookupDone(WPARAM, LPARAM) {
    // The message can still be in the queue after DestroyWindow has released the task, so a null
    // task is ignored.
    if (m_lookup == nullptr) return 0;
    m_reply = m_lookup->response;
    m_searchState = m_lookup->result == 1 ? lyrictools::kSearchAnswered : lyrictools::kSearchFailed;
    ParseLookupReply();
    return 0;
}

// Common end of the lookup: for a reply handed in, for one that could not be started and for one
// that was answered. It reads m_searchState and m_reply, which the caller must have set, and
// writes the final state back.
void CSearchLrcDlg::ParseLookupReply() {
    ClearResults();
    StopLoading();
    const lyrictools::LookupReading reading =
        lyrictools::ReadLookupReply(m_searchState, m_reply, m_song, m_singer);
    m_searchState = reading.state;
    if (reading.state != lyrictools::kSearchAnswered) {
        // Must be cleared before the call, since ShowNothingFound returns before showing its
        // messages while this flag is set.
        m_listLayout = false;
        ShowNothingFound();
        return;
    }
    // Rows handed in after a nothing-found answer get the whole list back, as a new search does.
    RestoreListLayout();
    m_listLayout = true;
    // Filled completely before the loop, which stores the address of each element in its row.
    // Adding to or reassigning m_results while rows exist would leave those pointers dangling, so
    // ClearResults comes first.
    m_results = reading.results;
    for (size_t i = 0; i < m_results.size(); ++i) {
        const auto row = static_cast<int>(i);
        const LyricSearchResult& r = m_results[i];
        m_list.InsertItem(row, r.name);
        m_list.SetItemText(row, 1, r.singer);
        m_list.SetItemText(row, 2, r.source);
        m_list.SetItemText(row, 3, r.format);
        m_list.SetItemData(row, &m_results[i]);
    }
    // Six rows fit without scroll bars; the seventh brings them in.
    m_list.ShowScrollBars(m_results.size() > kVisibleRows ? TRUE : FALSE);
    GetDlgItem(kSearch)->EnableWindow(TRUE);
}

// Gives the list its full size back and hides the nothing-found messages. The flag is left as it
// is: ParseLookupReply sets it once there are rows, and until then another call merely repeats the
// same placement.
void CSearchLrcDlg::RestoreListLayout() {
    if (m_listLayout) return;
    m_list.SetWindowPos(nullptr, m_listRect.left, m_listRect.top, m_listRect.Width(), m_listRect.Height(),
                        SWP_NOZORDER | SWP_NOACTIVATE);
    for (const int id : {kSuggestion, kNothingFound, kLink})
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
}

void CSearchLrcDlg::ShowNothingFound() {
    const bool failed = m_searchState == lyrictools::kSearchFailed;
    SetDlgItemText(kNothingFound, LoadResString(failed ? 961 : 740));
    SetDlgItemText(kSuggestion, LoadResString(failed ? 1021 : 741));
    // The texts differ in length between a failed and an empty search, so the labels are fitted
    // before the link is placed at the suggestion's right edge.
    FitToText(m_hWnd, kNothingFound);
    FitToText(m_hWnd, kSuggestion);
    const CRect suggestion = ChildRectIn(m_hWnd, kSuggestion);
    if (CWnd* link = GetDlgItem(kLink))
        link->SetWindowPos(nullptr, suggestion.right, suggestion.top, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_listLayout) return;
    // Shrinks the list to a strip 30 pixels high so that it does not cover the messages shown in
    // its place.
    m_list.SetWindowPos(nullptr, m_listRect.left, m_listRect.top, m_listRect.Width(), 30,
                        SWP_NOZORDER | SWP_NOACTIVATE);
    m_list.ShowScrollBars(FALSE);
    for (const int id : {kNothingFound, kSuggestion, kLink})
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_SHOW);
    GetDlgItem(kSearch)->EnableWindow(TRUE);
}

bool CSearchLrcDlg::NoLookupHost() {
    return GetServiceBase(ServiceServer::PartnerKtv).IsEmpty();
}

void CSearchLrcDlg::ShowNoService() {
    // Said plainly, in the words of the other online commands, rather than that the network failed or that
    // the song has no lyric.
    ClearResults();
    RestoreListLayout();
    ShowStatus(LoadResString(IDS_LYRIC_SERVICE_NOT_CONFIGURED));
    GetDlgItem(kSearch)->EnableWindow(TRUE);
}

void CSearchLrcDlg::ShowStatus(const CString& text) {
    StopLoading();
    SetDlgItemText(kStatus, text);
    if (CWnd* status = GetDlgItem(kStatus)) status->ShowWindow(SW_SHOW);
}

// Kills a timer that has not fired yet as well as hiding a running animation; otherwise a quick
// answer would be followed by a late loading picture.
void CSearchLrcDlg::StopLoading() {
    if (m_loadingTimer != 0) KillTimer(kLoadingTimer);
    m_loadingTimer = 0;
    m_loading.Stop();
    m_loading.ShowWindow(SW_HIDE);
}

// Each start of a lookup or download arms this; StopLoading or OnDownloaded disarms it, and a
// nonzero m_loadingTimer means it is still pending.
void CSearchLrcDlg::ArmLoadingTimer() {
    m_loadingTimer = SetTimer(kLoadingTimer, kLoadingDelayMs);
}

void CSearchLrcDlg::OnTimer(UINT_PTR id) {
    if (id != kLoadingTimer) {
        CBmpBkDlg::OnTimer(id);
        return;
    }
    // Only what takes longer than the delay shows the animation.
    KillTimer(kLoadingTimer);
    m_loadingTimer = 0;
    (void)m_loading.Draw();
    m_loading.ShowWindow(SW_SHOW);
}

void CSearchLrcDlg::OnSysCommand(UINT id, LPARAM lParam) {
    // Windows uses the low four bits of the command id itself, so they are masked off before
    // comparing.
    if ((id & 0xFFF0) == SC_CLOSE) {
        CloseSearch();
        return;
    }
    CBmpBkDlg::OnSysCommand(id, lParam);
}

// Asks the tab bar to close the search instead of destroying the window here. The request is
// posted, so the handler that calls this can finish first.
void CSearchLrcDlg::CloseSearch() {
    const HWND tabBar = LyricNeighbours::Get().GetTabBarWnd();
    if (tabBar != nullptr) ::PostMessage(tabBar, tabbar::WM_USER_CLOSE_LYRIC_SEARCH, 0, 0);
}

// The path travels as a heap copy, because the caller's string may be gone by the time the message
// is handled.
void CSearchLrcDlg::PostLyricFound(const CString& path) {
    (void)ui::PostOwnedWParam(LyricNeighbours::Get().GetSongSessionWnd(), WM_USER_LYRIC_FOUND,
                              std::make_unique<CString>(path), 1);
}

// ---- download -------------------------------------------------------------------------------------------

void CSearchLrcDlg::OnListDoubleClick(NMHDR* header, LRESULT* result) {
    const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(header);
    if (activate != nullptr) DownloadRow(activate->iItem, activate->iSubItem);
    if (result != nullptr) *result = 0;
}

// Marks the row as chosen and starts its download. A click outside the four columns or on the row
// already marked is ignored. The mark moves even when the row then turns out not to be
// downloadable.
void CSearchLrcDlg::DownloadRow(int row, int column) {
    if (row < 0 || row >= static_cast<int>(m_results.size()) || column < 0 || column > 3 ||
        row == m_markedRow)
        return;
    for (int c = 0; c < 4; ++c) {
        m_list.SetCellPlaying(row, c, TRUE);
        if (m_markedRow >= 0) m_list.SetCellPlaying(m_markedRow, c, FALSE);
    }
    m_markedRow = row;
    const LyricSearchResult result = m_results[static_cast<size_t>(row)];
    if (result.url.IsEmpty() || !lyrictools::IsPlayableLyricType(result.type)) return;
    // The song's name becomes a file name: it stays one name inside the lyric folder.
    m_targetPath = lyrictools::LyricTargetPath(UserSettings::Instance()->GetDownloadLyricPath(), m_baseName,
                                               result.format);
    m_chosenType = result.type;
    // One download at a time: the thread stays joinable until OnDownloaded or StopDownloadThread
    // has dealt with it.
    if (m_downloadThread.joinable() || m_targetPath.IsEmpty() || !IsFetchableUrl(result.url)) return;
    m_job = std::make_shared<lyrictools::LyricDownloadJob>();
    m_job->url = result.url.ToUtf8();
    m_job->owner = m_hWnd;
    m_job->target = m_targetPath;
    m_job->type = m_chosenType;
    GetDlgItem(kSearch)->EnableWindow(FALSE);
    ClearResults();
    m_markedRow = -1;
    // The job is filled in before the thread starts, and the lambda copies the shared pointer, so
    // the job lives on even after the dialog drops m_job.
    m_downloadThread = std::thread([job = m_job] { lyrictools::RunLyricDownload(job); });
    ArmLoadingTimer();
}

LRESULT CSearchLrcDlg::OnDownloaded(WPARAM, LPARAM) {
    if (m_loadingTimer != 0) KillTimer(kLoadingTimer);
    m_loadingTimer = 0;
    GetDlgItem(kSearch)->EnableWindow(TRUE);
    // An answer from a download that has been stopped meanwhile finds no thread or job and is
    // dropped.
    if (!m_downloadThread.joinable() || m_job == nullptr) return 0;
    // The thread posts after it has marked its end.
    (void)m_job->WaitEnded(kDownloadStopWaitMs);
    // Joining makes the job's plain fields readable here without the lock and lets DownloadRow
    // start the next download.
    m_downloadThread.join();
    const std::shared_ptr<lyrictools::LyricDownloadJob> job = std::move(m_job);
    if (job->result == kDownloadReadFailed) {
        ShowStatus(LoadResString(863));
        return 0;
    }
    if (job->result == kDownloadConnectFailed) {
        ShowStatus(L"网络连接失败,请检查您的网络是否正常!");
        return 0;
    }
    // A web page sent in place of a lyric is told the same way as an empty or refused answer, for
    // instance a 404. The thread applies the same test and does not save such a page.
    if (!job->hasData || lyrictools::LooksLikeHtml(job->bytes.data(), job->bytes.size())) {
        ShowStatus(LoadResString(866));
        return 0;
    }
    StopLoading();
    if (!job->saved) return 0;
    RedrawDesktopLyrics(job->type == lyrictools::kLyricTypeLrc);
    PostLyricFound(job->target);
    CloseSearch();
    return 0;
}

// Lets the user pick a lyric file in place of a search. Cancelling, a missing file or an unknown
// format closes the search; a file taken by the worker keeps the dialog alive but hidden until
// OnLocalLoaded runs.
LRESULT CSearchLrcDlg::OnLocalAdd(WPARAM, LPARAM) {
    ShowWindow(SW_HIDE);
    CString path;
    if (lyrictools::LyricToolNeighbours::Get().ChooseLyricFile(this, kLocalFilter, path)) {
        path.Trim();
        if (PathFileExists(path.GetString())) {
            const int type = lyrictools::LyricTypeCode(path);
            if (!lyrictools::IsPlayableLyricType(type)) {
                CMessageBoxEx::Show(m_hWnd, L"未知歌词格式,无法播放!", LoadResString(638),
                                    MB_ICONEXCLAMATION);
            } else {
                // The file may be large: the lyric manager's worker reads and parses it, and the search
                // closes when it answers.
                LyricFileLoad load;
                load.path = path;
                load.lrc = type == lyrictools::kLyricTypeLrc;
                load.format = type;
                load.replyTo = m_hWnd;
                load.replyMessage = WM_USER_LOCAL_LYRIC_LOADED;
                // Comes back with the reply, where OnLocalLoaded reads the lyric type from it.
                load.tag = type;
                // A return of 0 means the load is under way and the reply will finish the job.
                // With no manager, or when the load was not accepted, no reply comes, so the add
                // is finished right here as not loaded.
                if (CLyricMgr::Exists() != 0 && CLyricMgr::Instance()->PostLoadFile(load, m_hWnd) == 0)
                    return 0;
                FinishLocalAdd(path, type, false);
                return 0;
            }
        }
    }
    CloseSearch();
    return 0;
}

// Adopts the heap payload, so it is freed on return.
LRESULT CSearchLrcDlg::OnLocalLoaded(WPARAM wParam, LPARAM) {
    const std::unique_ptr<LyricFileLoad> load = ui::AdoptPayload<LyricFileLoad>(wParam);
    if (load != nullptr) FinishLocalAdd(load->path, static_cast<int>(load->tag), true);
    return 0;
}

// Last step of adding a local file, with or without a load by the worker. A .ksc that was not
// loaded is not announced and the search just closes, while an .lrc is announced either way.
void CSearchLrcDlg::FinishLocalAdd(const CString& path, int type, bool loaded) {
    RedrawDesktopLyrics(type == lyrictools::kLyricTypeLrc);
    // Without the manager an .lrc is still announced: the panel loads it with the song.
    if (type == lyrictools::kLyricTypeLrc || loaded) PostLyricFound(path);
    CloseSearch();
}
