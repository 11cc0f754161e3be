#include "login/LoginFlow.h"

#include <arpa/inet.h>

#include <cwchar>

#include "core/Logger.h"
#include "core/Md5Digest.h"
#include "online/FormText.h"
#include "online/ServiceSettings.h"
#include "platform/base/TextConv.h"

namespace {

// Only addresses that cannot leave the machine: the IPv4 loopback network written as an address (a name such
// as "127.example.com" resolves anywhere), the IPv6 loopback and "localhost".
bool IsLoopbackHost(const CString& host) {
    const std::wstring h = text::ToLower(host.view());
    if (h == L"localhost" || h == L"::1" || h == L"[::1]") return true;
    in_addr address{};
    return ::inet_pton(AF_INET, host.ToUtf8().c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

constexpr wchar_t kPasswordHint[] = L"密码";

}  // namespace

CString PasswordDigestHex(const CString& password) {
    const std::string bytes = password.ToUtf8();
    unsigned char digest[16];
    MD5_CTX md5;
    md5.MD5Update(reinterpret_cast<const unsigned char*>(bytes.data()),
                  static_cast<std::uint32_t>(bytes.size()));
    md5.MD5Final(digest);
    CString hex;
    for (unsigned char b : digest) hex.AppendFormat(L"%02x", b);
    return hex;
}

bool IsAcceptableAccountServer(const CString& base) {
    ServiceAddress address;
    if (base.IsEmpty() || !ParseServiceBase(base, address)) return false;
    if (address.scheme.CompareNoCase(L"https") == 0) return true;
    return address.scheme.CompareNoCase(L"http") == 0 && IsLoopbackHost(address.host);
}

LoginFlow::LoginFlow(AccountCredentials& credentials, const CString& accountsPath)
    : m_credentials(credentials), m_path(accountsPath) {}

// Deleting an unfinished task cancels its exchange and waits for the worker.
LoginFlow::~LoginFlow() = default;

void LoginFlow::LoadAccounts() {
    m_saved = m_credentials.LoadAccounts(m_path);
}

const SavedAccount& LoginFlow::SelectAccount(const CString& name) {
    m_current = SavedAccount{};
    if (const SavedAccount* found = FindSavedAccount(m_saved, name)) {
        m_current = *found;
        m_current.password.Empty();
        if (m_current.remember == 1) {
            m_current.password = m_credentials.Lookup(m_current.user);
            if (m_current.password.IsEmpty()) m_current.remember = 0;
        }
    }
    return m_current;
}

LoginStart LoginFlow::Start(const LoginInput& input, HWND owner, const CString& serverBase) {
    if (input.account.IsEmpty()) return LoginStart::NoAccount;
    if (!IsStorableAccountName(input.account)) return LoginStart::BadAccountName;
    if (input.password.IsEmpty() || input.password.CompareNoCase(kPasswordHint) == 0)
        return LoginStart::NoPassword;
    if (IsRunning()) return LoginStart::Busy;
    if (serverBase.IsEmpty()) return LoginStart::NotConfigured;
    if (!IsAcceptableAccountServer(serverBase)) {
        WriteLog(LOG_ERROR, "Login refused: the account server \"%s\" is not an https address.",
                 serverBase.ToUtf8().c_str());
        return LoginStart::NoServer;
    }
    const bool useRemembered = m_current.remember == 1 && !input.passwordEdited &&
                               !m_current.password.IsEmpty() &&
                               text::EqualsNoCase(m_current.user.view(), input.account.view());
    m_current.user = input.account;
    if (!useRemembered) m_current.password = PasswordDigestHex(input.password);
    const CString form = BuildFormText({{L"user", m_current.user}, {L"password", m_current.password}});
    m_task.reset();
    m_task = std::make_unique<HttpRequestTask>(serverBase, service_path::kLogin, form, owner, 1);
    if (!StartHttpRequest(m_task.get())) {
        m_task.reset();
        return LoginStart::NoServer;
    }
    return LoginStart::Started;
}

void LoginFlow::Cancel(LoginState& state) {
    if (IsRunning()) m_task.reset();
    state.loggedIn = 0;
}

LoginOutcome LoginFlow::Finish(LoginState& state, bool remember, bool autoLogin) {
    if (!m_task) return LoginOutcome::NoRequest;
    const CString reply = m_task->response;
    const int code = reply.IsEmpty() ? kLoginReplyEmpty : ParseLoginReply(reply, state);
    if (state.loggedIn != 0) {
        state.account = m_current.user;
        m_current.autoLogin = autoLogin ? 1 : 0;
        m_current.remember = remember ? 1 : 0;
        if (m_current.remember == 1) {
            if (!m_credentials.Store(m_current.user, m_current.password)) m_current.remember = 0;
        } else {
            m_credentials.Clear(m_current.user);
        }
        WriteAccounts();
        return LoginOutcome::LoggedIn;
    }
    return code == kLoginReplyRefused ? LoginOutcome::WrongPassword : LoginOutcome::TimedOut;
}

void LoginFlow::SaveExternalAccount(const CString& user) {
    if (!IsStorableAccountName(user)) return;
    m_current = SavedAccount{user, CString(), 0, 0};
    WriteAccounts();
}

void LoginFlow::WriteAccounts() {
    SavedAccount record = m_current;
    record.password.Empty();
    std::vector<SavedAccount> saved = m_saved;
    for (SavedAccount& account : saved) account.password.Empty();
    const CString records = BuildAccountsText(saved, record);
    if (WriteSavedAccounts(m_path, records)) m_saved = ParseAccountRecords(records);
}
