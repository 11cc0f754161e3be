#include "login/ExchangeLogin.h"

#include "core/Paths.h"
#include "coreui/InterfaceFont.h"
#include "platform/sys/Sync.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"

CExchangeLogin::CExchangeLogin() : CBmpBkDlg(IDD_EXCHANGE_LOGIN, nullptr) {}

CExchangeLogin::~CExchangeLogin() {
    if (m_hWnd != nullptr) DestroyWindow();
    if (m_worker != nullptr) ::CloseHandle(m_worker);
}

void CExchangeLogin::SetSwitch(std::shared_ptr<IAccountSwitchHost> host, const CString& account) {
    m_job->host = std::move(host);
    m_job->account = account;
}

BOOL CExchangeLogin::Create(CWnd* parent) {
    return CBmpBkDlg::Create(IDD_EXCHANGE_LOGIN, parent);
}

CString CExchangeLogin::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

// The template's texts are the dialog's only language.
void CExchangeLogin::SetLanguageTexts() {}

BOOL CExchangeLogin::OnInitDialog() {
    CBmpBkDlg::OnInitDialog();
    const CString skinIni = GetSkinFolder() + L"/MainDlgRes/DowmSongtip.ini";
    LoadBackground(skinIni);
    SetWindowText(L"亲~账号切换哦，请稍等片刻...");
    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    const int height = client.Height() + 30;
    CRect desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    SetWindowPos(nullptr, desktop.left + (desktop.Width() - width) / 2,
                 desktop.top + (desktop.Height() - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    CreateButtons(this, skinIni);
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));
    if (m_job->host) m_worker = StartExchangeLoginThread(m_job);
    return TRUE;
}

BOOL CExchangeLogin::DestroyWindow() {
    if (m_worker != nullptr) {
        ::WaitForSingleObject(m_worker, kAccountSwitchWaitMs);
        ::CloseHandle(m_worker);
        m_worker = nullptr;
    }
    return CBmpBkDlg::DestroyWindow();
}
