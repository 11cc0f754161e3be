// CExchangeLogin: the small wait dialog (template 412) the right-hand panel shows while an account switch
// waits for the old account's song downloads; its worker (AccountSwitch.h) stops them and then tells the
// panel to go on with WM_USER_ACCOUNT_SWITCH_DONE, whose handler destroys and releases the dialog. A single
// instance: a new switch while one waits replaces it. UI thread.
#pragma once

#include <memory>

#include "core/Singleton.h"
#include "login/AccountSwitch.h"
#include "skin/BmpBkDlg.h"

constexpr UINT IDD_EXCHANGE_LOGIN = 412;

class CExchangeLogin : public CBmpBkDlg, public Singleton<CExchangeLogin> {
    friend class Singleton<CExchangeLogin>;

public:
    ~CExchangeLogin() override;

    // What the worker needs; set before Create.
    void SetSwitch(std::shared_ptr<IAccountSwitchHost> host, const CString& account);
    BOOL Create(CWnd* parent);
    using CBmpBkDlg::Create;
    // Waits up to kAccountSwitchWaitMs for the worker; one still running then is left to end by itself (it
    // holds its own share of the switch), since a thread cannot be ended safely from outside.
    BOOL DestroyWindow() override;

    CString GetSkinFile() override;
    void SetLanguageTexts() override;
    BOOL OnInitDialog() override;

    HANDLE GetWorker() const { return m_worker; }

private:
    CExchangeLogin();

    HANDLE m_worker = nullptr;
    std::shared_ptr<AccountSwitchJob> m_job = std::make_shared<AccountSwitchJob>();
};
