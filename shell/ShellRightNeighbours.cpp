/*
 * Carries out the right-hand panel's requests on dialogs and modules that may not exist at the
 * time. Most methods ask Exists() or LiveWindow first and quietly do nothing, or answer null or
 * false, when the target is absent; the sound test, library page, effect page and lyric search
 * have calls that make their window. The sound test and the effect page run modally, so those
 * calls return only when the dialog closes.
 */
#include "shell/ShellRightNeighbours.h"

#include <memory>

#include "audioui/SoftWaveMixTestDlg.h"
#include "core/LiveWindow.h"
#include "core/Logger.h"
#include "effectpanels/FilterEffectDialog.h"
#include "effects/BackgroundVideoModules.h"
#include "lyrics/LyricMgr.h"
#include "lyrictools/SearchLrcDlg.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/WindowState.h"
#include "shell/MainWindowPartsHost.h"
#include "shell/NoticesHost.h"
#include "shell/ShellNeighbours.h"
#include "shell/VexaDlg.h"
#include "video/FrameOutput.h"
#include "webpages/EffectDownloadDlg.h"
#include "webpages/KtvListDlg.h"

void CShellRightNeighbours::ReleaseFilterDialog() {
    if (CFilterEffectDialog::Exists()) CFilterEffectDialog::Release();
}

void CShellRightNeighbours::ReinitPageModule(int pageId) {
    // The preview constants stand in until a frame output exists to give the real size. A page id
    // that matches none of the four below leaves the modules as they are.
    int width = kPreviewWidth, height = kPreviewHeight;
    if (CFrameOutput::Exists()) CFrameOutput::Instance()->GetOutputSize(width, height);
    if (pageId == PAGE_DOUBLEIMAGE) (void)CMyDoubleImageDll::Instance()->Reinit(width, height);
    if (pageId == PAGE_MULTICHANNEL) (void)CMyMutliChannelDll::Instance()->Reinit(width, height);
    if (pageId == PAGE_XRAY) (void)CMyXRAYDll::Instance()->Reinit(width, height);
    if (pageId == PAGE_DIGIMAGE) (void)CMyDigImageDll::Instance()->Reinit(width, height);
}

void CShellRightNeighbours::ReleaseSoundTest() {
    if (CSoftWaveMixTestDlg::Exists()) CSoftWaveMixTestDlg::Release();
}

void CShellRightNeighbours::RunSoundTest(HWND owner) {
    // Drops a dialog left from an earlier run, so the test starts on a new object. DoModal does
    // not release it afterwards: the object stays until the next run or an explicit
    // ReleaseSoundTest.
    ReleaseSoundTest();
    CSoftWaveMixTestDlg* test = CSoftWaveMixTestDlg::Instance();
    test->m_pParentWnd = CWnd::FromHandle(owner);
    (void)test->DoModal();
}

HWND CShellRightNeighbours::GetLibraryWindow() {
    return CKtvListDlg::Exists() ? CKtvListDlg::Instance()->m_hWnd : nullptr;
}

HWND CShellRightNeighbours::CreateLibraryWindow(HWND parent, const RECT& body) {
    CKtvListDlg* page = MakeSongLibraryPage(CWnd::FromHandle(parent), body);
    return page != nullptr ? page->m_hWnd : nullptr;
}

void CShellRightNeighbours::DestroyLibraryWindow() {
    CKtvListDlg::Release();
}

void CShellRightNeighbours::LibraryGoBack() {
    if (CKtvListDlg::Exists()) CKtvListDlg::Instance()->GoBack();
}

void CShellRightNeighbours::LibraryRefresh() {
    if (CKtvListDlg::Exists()) CKtvListDlg::Instance()->RefreshPage();
}

void CShellRightNeighbours::LibraryNavigate(const CString& url) {
    if (CKtvListDlg::Exists()) (void)CKtvListDlg::Instance()->Navigate(url);
}

void CShellRightNeighbours::OpenEffectDownloadPage(CWnd* parent, const CString& url,
                                                   const EffectDownloadTarget& target) {
    // The page is owned here and destroyed on return, after its modal loop has ended; a null
    // result means nothing is opened.
    const std::unique_ptr<CEffectDownloadDlg> page =
        MakeEffectDownloadPage(parent, parent != nullptr ? parent->m_hWnd : nullptr, url, target);
    if (page) (void)page->DoModal();
}

bool CShellRightNeighbours::LyricSearchExists() {
    return LiveWindow<CSearchLrcDlg>() != nullptr;
}

void CShellRightNeighbours::CloseLyricSearch() {
    if (!CSearchLrcDlg::Exists()) return;
    // The object can exist without a window, so the handle is checked first; the window is
    // destroyed before its object is released.
    if (CSearchLrcDlg::Instance()->m_hWnd != nullptr) CSearchLrcDlg::Instance()->DestroyWindow();
    CSearchLrcDlg::Release();
}

void CShellRightNeighbours::OpenLyricSearch(HWND parent, const LyricSearchRequest* song, int flag,
                                            bool showAgain) {
    CSearchLrcDlg* search = CSearchLrcDlg::Instance();
    // Taken before Create, which fills in the handle; read later, it could not tell a new window
    // from one already open.
    const bool made = search->m_hWnd == nullptr;
    if (made && !search->Create(CWnd::FromHandle(parent))) {
        LOG_AT(LOG_ERROR, "The lyric search window could not be created.");
        // Lets go of the object that got no window, so the next request begins again with a new
        // one.
        CSearchLrcDlg::Release();
        return;
    }
    if (song != nullptr)
        search->SetSongAndSearch(song->title, song->singer, song->fileName, song->reply, flag,
                                 song->lookupFailed);
    // A new window is shown whatever showAgain says. For one already open, showAgain false only
    // passes on the song, if there is one, and leaves its visibility alone; true also restores it
    // if minimised.
    if (made)
        search->ShowWindow(SW_SHOW);
    else if (showAgain)
        search->ShowWindow(SW_SHOWNORMAL);
}

void CShellRightNeighbours::OnBtnKtvListB() {
    m_hosts.parts.OnBtnKtvListB();
}

void CShellRightNeighbours::SetAdEffectDisabled(int disabled) {
    if (CVexaDlg::Exists()) CVexaDlg::Instance()->SetAdEffectDisabled(disabled);
}

void CShellRightNeighbours::RemoveAdEffect() {
    m_hosts.notices.RemoveAdEffect();
}

void CShellRightNeighbours::MarkFeatureUsed(int index) {
    if (CVexaDlg::Exists()) CVexaDlg::Instance()->MarkFeatureUsed(index);
}

void CShellRightNeighbours::OpenInBrowser(const CString& url) {
    if (IsWebAddress(url)) (void)sys::ShellOpen(url);
}
