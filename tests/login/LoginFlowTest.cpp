// The login's request and reply against the local double of the account server: the form and the digest it
// carries (typed, or remembered for an account shown as "******"), the replies that log in, refuse or fail,
// cancelling, the https rule for the account server, and what a login leaves in the file and the store.
#include <gtest/gtest.h>

#include <string>

#include "login/LoginFlow.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/Sync.h"
#include "tests/common/FakeService.h"
#include "tests/common/TestSupport.h"
#include "tests/login/LoginTestSupport.h"

using testing_support::FakeService;

namespace {

constexpr char kLoginPath[] = "/client/resultUserInfo.aspx";

std::string Body(const CString& user, const CString& digest) {
    return "user=" + user.ToUtf8() + "&password=" + digest.ToUtf8() + std::string(1, '\0');
}

class LoginFlowTest : public ::testing::Test {
protected:
    void TearDown() override {
        m_flow.reset();
        m_owner.reset();
        ui::DestroyThreadMessageQueue();
    }
    CString Base(const FakeService& service) const { return CString(service.Url("")); }
    // Starts a login and waits until its reply has reached the owner.
    LoginOutcome Login(const LoginInput& input, const CString& base, bool remember = true,
                       bool autoLogin = false) {
        EXPECT_EQ(m_flow->Start(input, m_owner->hwnd, base), LoginStart::Started);
        Wait();
        EXPECT_EQ(m_owner->Of(WM_USER_HTTP_DONE).size(), 1u);
        m_owner->received.clear();
        return m_flow->Finish(m_state, remember, autoLogin);
    }
    void Wait() {
        while (m_flow->Task() && !m_flow->Task()->IsFinished()) {
            HANDLE thread = m_flow->Task()->thread;
            MsgWaitForMultipleObjects(1, &thread, FALSE, 1000, QS_ALLINPUT);
        }
        login_test::DispatchWaiting();
    }

    testing_support::TempDir m_dir;
    CString m_path = CString((m_dir / "Information.dat").string());
    login_test::MemorySecretStore m_store;
    AccountCredentials m_credentials{m_store};
    std::unique_ptr<LoginFlow> m_flow = std::make_unique<LoginFlow>(m_credentials, m_path);
    std::unique_ptr<login_test::Recorder> m_owner = std::make_unique<login_test::Recorder>();
    LoginState m_state;
    FakeService m_service;
};

TEST(LoginDigest, LowerCaseHexOfTheUtf8Bytes) {
    EXPECT_EQ(PasswordDigestHex(L""), CString(L"d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(PasswordDigestHex(L"abc"), CString(L"900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(PasswordDigestHex(L"密码"), PasswordDigestHex(CString("密码")));
    EXPECT_EQ(PasswordDigestHex(L"é").GetLength(), 32);
    EXPECT_NE(PasswordDigestHex(L"é"), PasswordDigestHex(CString("\xe9")));
}

TEST(LoginServerRule, HttpsOrLoopbackOnly) {
    const struct {
        const wchar_t* base;
        bool accepted;
    } cases[] = {
        {L"https://accounts.example", true},
        {L"HTTPS://accounts.example:8443", true},
        {L"http://127.0.0.1:8080", true},
        {L"http://localhost", true},
        {L"http://[::1]:81", true},
        {L"http://127.9.8.7", true},
        {L"http://128.0.0.1", false},
        {L"http://accounts.example", false},
        {L"accounts.example", false},
        {L"http://127.example.com", false},
        {L"", false},
        {L"ftp://accounts.example", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAcceptableAccountServer(c.base), c.accepted) << CString(c.base).ToUtf8();
}

TEST_F(LoginFlowTest, AGoodReplyLogsInAndSavesTheAccount) {
    m_service.On(kLoginPath, FakeService::Reply::Ok("1;0;Nick", "text/plain"));
    EXPECT_EQ(Login({L"anna", L"secret", true, true, true}, Base(m_service), true, true),
              LoginOutcome::LoggedIn);
    EXPECT_EQ(m_state.loggedIn, 1);
    EXPECT_EQ(m_state.nickname, CString(L"Nick"));
    EXPECT_EQ(m_state.account, CString(L"anna"));
    ASSERT_EQ(m_service.RequestCount(), 1u);
    EXPECT_EQ(m_service.Requests()[0].body, Body(L"anna", PasswordDigestHex(L"secret")));
    EXPECT_EQ(ReadSavedAccounts(m_path), CString(L"anna,|1,1;")) << "never a digest in the file";
    EXPECT_EQ(m_store.secrets["anna"], PasswordDigestHex(L"secret").ToUtf8());

    // Logging in without remember clears the stored digest; the other account follows.
    EXPECT_EQ(Login({L"bob", L"pw", true, false, false}, Base(m_service), false, false),
              LoginOutcome::LoggedIn);
    EXPECT_EQ(ReadSavedAccounts(m_path), CString(L"bob,|0,0;anna,|1,1;"));
    EXPECT_EQ(m_store.secrets.count("bob"), 0u);
    m_flow->SelectAccount(L"anna");
    EXPECT_EQ(Login({L"anna", L"pw2", true, false, false}, Base(m_service), false, false),
              LoginOutcome::LoggedIn);
    EXPECT_EQ(m_store.secrets.count("anna"), 0u);
    EXPECT_EQ(ReadSavedAccounts(m_path), CString(L"anna,|0,0;bob,|0,0;"));
}

TEST_F(LoginFlowTest, ARememberedAccountPostsItsStoredDigest) {
    const CString stored = PasswordDigestHex(L"old secret");
    m_store.secrets["anna"] = stored.ToUtf8();
    ASSERT_TRUE(WriteSavedAccounts(m_path, L"anna,|1,0;bob,|0,0;"));
    m_flow->LoadAccounts();
    ASSERT_EQ(m_flow->SavedAccounts().size(), 2u);
    const SavedAccount& chosen = m_flow->SelectAccount(L"ANNA");
    EXPECT_EQ(chosen.remember, 1);
    EXPECT_EQ(chosen.password, stored);
    EXPECT_EQ(m_flow->SelectAccount(L"bob").password, CString());

    m_service.On(kLoginPath, FakeService::Reply::Ok("1;1;Anna", "text/plain"));
    m_flow->SelectAccount(L"anna");
    EXPECT_EQ(Login({L"anna", L"******", false, true, false}, Base(m_service)), LoginOutcome::LoggedIn);
    // An edited box posts what was typed.
    m_flow->SelectAccount(L"anna");
    EXPECT_EQ(Login({L"anna", L"new secret", true, true, false}, Base(m_service)), LoginOutcome::LoggedIn);
    const auto requests = m_service.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].body, Body(L"anna", stored));
    EXPECT_EQ(requests[1].body, Body(L"anna", PasswordDigestHex(L"new secret")));
    EXPECT_EQ(m_state.vip, 1);

    // A remember flag whose digest the store lost is clear.
    m_store.secrets.clear();
    EXPECT_EQ(m_flow->SelectAccount(L"anna").remember, 0);
}

TEST_F(LoginFlowTest, RefusedAndFailedReplies) {
    m_service.On(kLoginPath, FakeService::Reply::Ok("0;0;x", "text/plain"));
    EXPECT_EQ(Login({L"anna", L"wrong", true, false, false}, Base(m_service)), LoginOutcome::WrongPassword);
    EXPECT_EQ(m_state.loggedIn, 0);

    m_service.On(kLoginPath, FakeService::Reply::Status(404, "1;0;Nick"));
    EXPECT_EQ(Login({L"anna", L"pw", true, false, false}, Base(m_service)), LoginOutcome::TimedOut);

    CString closed;
    {
        FakeService gone;
        closed = Base(gone);
    }
    EXPECT_EQ(Login({L"anna", L"pw", true, false, false}, closed), LoginOutcome::TimedOut);
    EXPECT_EQ(m_state.loggedIn, 0);
    EXPECT_TRUE(ReadSavedAccounts(m_path).IsEmpty()) << "nothing saved without a login";
    EXPECT_TRUE(m_store.secrets.empty());
}

TEST_F(LoginFlowTest, InputsAndServersThatSendNothing) {
    m_service.On(kLoginPath, FakeService::Reply::Ok("1;0;Nick", "text/plain"));
    const struct {
        LoginInput input;
        const wchar_t* base;
        LoginStart result;
    } cases[] = {
        {{L"", L"pw"}, nullptr, LoginStart::NoAccount},
        {{L"a|b", L"pw"}, nullptr, LoginStart::BadAccountName},
        {{L"a,b", L"pw"}, nullptr, LoginStart::BadAccountName},
        {{L"anna", L""}, nullptr, LoginStart::NoPassword},
        {{L"anna", L"密码"}, nullptr, LoginStart::NoPassword},
        {{L"anna", L"pw"}, L"http://accounts.example", LoginStart::NoServer},
        {{L"anna", L"pw"}, L"", LoginStart::NotConfigured},
    };
    for (const auto& c : cases) {
        const CString base = c.base ? CString(c.base) : Base(m_service);
        EXPECT_EQ(m_flow->Start(c.input, m_owner->hwnd, base), c.result) << c.input.account.ToUtf8();
        EXPECT_EQ(m_flow->Task(), nullptr);
    }
    EXPECT_EQ(m_service.RequestCount(), 0u);
}

TEST_F(LoginFlowTest, CancellingStopsTheRunningRequest) {
    auto gate = m_service.MakeGate();
    m_service.On(kLoginPath, FakeService::Reply::Ok("1;0;Nick", "text/plain").HoldUntil(gate));
    m_state.loggedIn = 1;
    ASSERT_EQ(m_flow->Start({L"anna", L"pw"}, m_owner->hwnd, Base(m_service)), LoginStart::Started);
    ASSERT_TRUE(m_service.WaitForRequests(1));
    EXPECT_TRUE(m_flow->IsRunning());
    EXPECT_EQ(m_flow->Start({L"anna", L"pw"}, m_owner->hwnd, Base(m_service)), LoginStart::Busy);
    m_flow->Cancel(m_state);
    EXPECT_FALSE(m_flow->IsRunning());
    EXPECT_EQ(m_state.loggedIn, 0);
    gate->Open();
    login_test::DispatchWaiting();
    EXPECT_TRUE(m_owner->Of(WM_USER_HTTP_DONE).empty());
    EXPECT_EQ(m_flow->Finish(m_state, false, false), LoginOutcome::NoRequest);
}

TEST_F(LoginFlowTest, AnHttpsAccountServerWithTheTestAnchor) {
    FakeService secure(FakeService::Transport::Https);
    secure.On(kLoginPath, FakeService::Reply::Ok("1;0;Nick", "text/plain"));
    const std::string anchor = (m_dir / "anchor.pem").string();
    ASSERT_TRUE(secure.WriteCertificate(anchor));
    net::SetTestTrustAnchor(anchor);
    const LoginOutcome outcome = Login({L"anna", L"pw", true, false, false}, Base(secure));
    net::SetTestTrustAnchor("");
    EXPECT_EQ(outcome, LoginOutcome::LoggedIn);
    ASSERT_EQ(secure.RequestCount(), 1u);
    EXPECT_EQ(secure.Requests()[0].body, Body(L"anna", PasswordDigestHex(L"pw")));
}

}  // namespace
