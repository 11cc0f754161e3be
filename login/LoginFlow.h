// The login dialog's work apart from its window: the saved accounts it offers, the account chosen, the
// password digest posted, the request to the account server and what its reply changes (the login state, the
// saved-accounts file, the remembered digest). The dialog (ClientLoginDlg.h) shows what this decides. UI
// thread; the request itself runs on its own thread and reports to the owner window with WM_USER_HTTP_DONE.
//
// The service takes an unsalted MD5 digest of the password, which is as good as the password itself, so it is
// posted only to an https account server; plain http is allowed for a loopback host alone (the local test
// double). The digest is never logged.
#pragma once

#include <memory>
#include <vector>

#include "login/AccountCredentials.h"
#include "login/LoginState.h"
#include "login/SavedAccounts.h"
#include "online/HttpRequestTask.h"
#include "platform/base/CString.h"

// The 32 lower-case hex digits of the MD5 digest of the password's UTF-8 bytes.
CString PasswordDigestHex(const CString& password);
// True when a login may be posted to this base address: https, or http to a loopback host.
bool IsAcceptableAccountServer(const CString& base);

// What the boxes of the dialog hold when the login button is pressed.
struct LoginInput {
    CString account;
    CString password;
    bool passwordEdited = true;  // false while the box still shows the remembered "******"
    bool remember = false;
    bool autoLogin = false;
};

enum class LoginStart {
    Started,
    NoAccount,       // balloon at the account box
    BadAccountName,  // a name holding ",", "|" or ";": balloon at the account box
    NoPassword,      // balloon at the password box
    Busy,            // the previous request still runs
    NotConfigured,   // no account server configured: says so
    NoServer,        // an account server that is not https, or a request that cannot start: the network text
};

enum class LoginOutcome {
    LoggedIn,
    WrongPassword,  // the account server refused the login
    TimedOut,       // no reply (refused connection, error status, empty body)
    NoRequest,
};

class LoginFlow {
public:
    LoginFlow(AccountCredentials& credentials, const CString& accountsPath);
    ~LoginFlow();
    LoginFlow(const LoginFlow&) = delete;
    LoginFlow& operator=(const LoginFlow&) = delete;

    // Reads the saved accounts (moving digests an older version left in the file into the store).
    void LoadAccounts();
    const std::vector<SavedAccount>& SavedAccounts() const { return m_saved; }
    // Makes the first saved account whose user equals the name without regard to case the current one, with
    // its remembered digest from the store; an unknown name gives an empty account. A remember flag without
    // a digest in the store counts as clear.
    const SavedAccount& SelectAccount(const CString& name);
    const SavedAccount& Current() const { return m_current; }
    bool Remembers() const { return m_credentials.Remembers(); }

    // Starts the request: the form "user=<account>&password=<digest>" (the remembered digest while the
    // password box has not been edited, else the typed password's), to serverBase +
    // "/client/resultUserInfo.aspx", replying to owner. Nothing is sent unless the result is Started.
    LoginStart Start(const LoginInput& input, HWND owner, const CString& serverBase);
    // Deletes a running request (waiting for its worker) and clears the logged-in state.
    void Cancel(LoginState& state);
    bool IsRunning() const { return m_task && !m_task->IsFinished(); }
    HttpRequestTask* Task() const { return m_task.get(); }

    // Reads the finished request's reply into state. On a login the current account takes the box flags,
    // its digest is remembered in the store (or cleared there unless remember is set), and the file is
    // rewritten with this account first and every password field blank.
    LoginOutcome Finish(LoginState& state, bool remember, bool autoLogin);
    // A login completed elsewhere (the partner login): that account goes first in the file, flags clear.
    void SaveExternalAccount(const CString& user);

private:
    void WriteAccounts();

    AccountCredentials& m_credentials;
    CString m_path;
    std::vector<SavedAccount> m_saved;
    SavedAccount m_current;
    std::unique_ptr<HttpRequestTask> m_task;
};
