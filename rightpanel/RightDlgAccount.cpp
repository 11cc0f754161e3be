// The right-hand panel's account switch and the effect pages' preview request. The switch runs at once
// while no song download runs; otherwise the login library's wait window (CExchangeLogin) shows over the
// panel and its worker stops the downloads first (login/AccountSwitch.h), then the done message goes on with
// the switch. UI thread, except what the worker asks of the panel's switch host.
#include <memory>
#include <utility>
#include <vector>

#include "core/Logger.h"
#include "core/StringTable.h"
#include "karaoke/SongSession.h"
#include "login/AccountSwitch.h"
#include "login/ExchangeLogin.h"
#include "platform/sys/Sync.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/WindowState.h"
#include "rightpanel/EffectPreview.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/SongListView.h"
#include "rightpanel/VideoSourceSelection.h"

namespace {

constexpr UINT IDS_EFFECT_PREVIEW = 992;

static_assert(WM_USER_ACCOUNT_SWITCH_DONE == rightpanel::WM_USER_EXCHANGE_LOGIN_DONE,
              "the switch's worker posts the panel's done message");

// What the switch's worker reads of the panel, taken on the UI thread when the switch starts: the worker
// may outlive the wait window by a few seconds and never touches the panel itself. The running count belongs
// to the UI thread, so a download the worker gives up on is not taken off it from there: the done message
// sets the count to 0 on the UI thread, which covers every download given up.
class CPanelSwitchHost final : public IAccountSwitchHost {
public:
    CPanelSwitchHost(HWND panel, std::vector<HANDLE> downloads, HANDLE stopEvent)
        : m_panel(panel), m_downloads(std::move(downloads)), m_stopEvent(stopEvent) {}
    HWND SwitchWindow() override { return m_panel; }
    std::vector<HANDLE> CopyRunningDownloads() override { return m_downloads; }
    HANDLE DownloadStopEvent() override { return m_stopEvent; }
    void DecreaseDownloadCount() override {}

private:
    const HWND m_panel;
    const std::vector<HANDLE> m_downloads;
    const HANDLE m_stopEvent;
};

// The wait window and its object go; its DestroyWindow waits a while for the worker.
void CloseSwitchWait() {
    if (!CExchangeLogin::Exists()) return;
    CExchangeLogin::Instance()->DestroyWindow();
    CExchangeLogin::Release();
}

}  // namespace

void CRightDlg::SwitchAccount(const CString& account) {
    CSongStore& store = m_songView->Store();
    if (store.GetDownloadCount() == 0 || m_session.Downloads() == nullptr || m_hWnd == nullptr) {
        ApplyAccountSwitch(account);
        return;
    }
    CloseSwitchWait();
    auto host = std::make_shared<CPanelSwitchHost>(m_hWnd, m_session.GetDownloadThreads(),
                                                   GetSongDownloadStopEvent());
    CExchangeLogin* wait = CExchangeLogin::Instance();
    wait->SetSwitch(host, account);
    if (wait->Create(this)) {
        wait->ShowWindow(SW_SHOW);
        return;
    }
    // Without the window the worker still stops the downloads (the window's own, when it got as far as
    // starting it); only nothing shows while it does.
    LOG_AT(LOG_ERROR, "The account switch's wait window could not be made; the switch goes on without it.");
    const bool running = wait->GetWorker() != nullptr;
    CExchangeLogin::Release();
    if (running) return;
    const HANDLE worker =
        StartExchangeLoginThread(std::make_shared<AccountSwitchJob>(AccountSwitchJob{host, account}));
    if (worker != nullptr) {
        (void)CloseHandle(worker);
        return;
    }
    store.ResetDownloadCount();
    ApplyAccountSwitch(account);
}

LRESULT CRightDlg::OnExchangeLoginDone(WPARAM wParam, LPARAM) {
    const std::unique_ptr<CString> account = ui::AdoptPayload<CString>(wParam);
    CloseSwitchWait();
    m_songView->Store().ResetDownloadCount();
    ApplyAccountSwitch(account ? *account : CString());
    return 0;
}

void CRightDlg::EndAccountSwitch() {
    if (!CExchangeLogin::Exists()) return;
    // The worker waits a bounded time for each download; the panel's download handles and stop event must
    // outlive it.
    if (const HANDLE worker = CExchangeLogin::Instance()->GetWorker())
        (void)WaitForSingleObject(worker, INFINITE);
    CloseSwitchWait();
}

void CRightDlg::ApplyAccountSwitch(const CString&) {
    // The account itself is not read: the settings store has switched already and names the user.
    m_ownSongHost->InitGradeModule();
    m_songView->ResetForUser();
    // The new user's songs are ready at once, as the first user's are from the panel's start: the render
    // panel's play button plays them before the my-songs page is opened again.
    if (m_myMusicEntered) {
        InitMySongs();
        (void)m_songView->Store().SaveSongLists();
    }
    m_ownSongHost->EnablePlayerButtons(int(m_songView->Store().GetSongs().size()), false);
    m_sources->ApplyUserFolder();
}

LRESULT CRightDlg::OnShowEffectPreview(WPARAM pageId, LPARAM) {
    const CString url = EffectPreviewUrl(int(pageId));
    if (url.IsEmpty()) return 0;
    EffectPreviewNeighbours::Window().Show(m_hWnd, LoadResString(IDS_EFFECT_PREVIEW), url,
                                           kEffectPreviewWidth, kEffectPreviewHeight);
    return 0;
}
