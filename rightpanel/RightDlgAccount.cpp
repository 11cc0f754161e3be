// The right-hand panel's account switch and the effect pages' preview request. The switch runs at once
// while no song download runs; otherwise the downloads are stopped first (CAccountSwitch) behind the wait
// window, and the done message goes on with the switch. UI thread.
#include <memory>

#include "core/StringTable.h"
#include "platform/ui/MessagePayload.h"
#include "rightpanel/AccountSwitch.h"
#include "rightpanel/EffectPreview.h"
#include "rightpanel/RightDlg.h"
#include "rightpanel/SongListView.h"
#include "rightpanel/SongQueuePanel.h"
#include "rightpanel/VideoSourceSelection.h"

namespace {

constexpr UINT IDS_EFFECT_PREVIEW = 992;

}  // namespace

void CRightDlg::SwitchAccount(const CString& account) {
    CSongStore& store = m_songView->Store();
    if (store.GetDownloadCount() == 0 || !m_songQueue || m_hWnd == nullptr) {
        ApplyAccountSwitch(account);
        return;
    }
    AccountSwitchNeighbours::Wait().Close();
    AccountSwitchNeighbours::Wait().Open(m_hWnd, account);
    if (!m_accountSwitch) m_accountSwitch = std::make_unique<CAccountSwitch>();
    const bool started = m_accountSwitch->Start(m_hWnd, account, m_songQueue->Downloads().GetThreadHandles(),
                                                GetSongDownloadStopEvent());
    if (!started) {
        // Without a worker nothing stops the downloads; the switch still goes on.
        AccountSwitchNeighbours::Wait().Close();
        store.ResetDownloadCount();
        ApplyAccountSwitch(account);
    }
}

LRESULT CRightDlg::OnExchangeLoginDone(WPARAM wParam, LPARAM) {
    const std::unique_ptr<CString> account = ui::AdoptPayload<CString>(wParam);
    AccountSwitchNeighbours::Wait().Close();
    if (m_accountSwitch) m_accountSwitch->Join();
    m_songView->Store().ResetDownloadCount();
    ApplyAccountSwitch(account ? *account : CString());
    return 0;
}

void CRightDlg::ApplyAccountSwitch(const CString&) {
    // The account itself is not read: the settings store has switched already and names the user.
    m_ownSongHost->InitGradeModule();
    m_songView->ResetForUser();
    if (m_nMode == PANEL_MODE_MYMUSIC) {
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
