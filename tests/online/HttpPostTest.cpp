// Form posts against the local double: the body as the service receives it (form text plus one zero byte,
// values encoded), the reply as text, the done message, and a task deleted while its worker is held.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "online/FormText.h"
#include "online/HttpRequestTask.h"
#include "platform/base/TextConv.h"
#include "platform/net/HttpClient.h"
#include "tests/common/FakeService.h"
#include "tests/common/TestSupport.h"
#include "tests/online/OnlineTestSupport.h"

using online_test::Recorder;
using testing_support::FakeService;

namespace {

// The double and the owner window live on the test thread, while each task posts from a worker of
// its own. The worker's done message shows up in m_owner only when this thread dispatches, so a
// test has to pump before it counts messages.
class HttpPostTest : public ::testing::Test {
protected:
    void TearDown() override { ui::DestroyThreadMessageQueue(); }

    // Runs a task to its end on its own thread and dispatches the owner's messages.
    void RunTask(HttpRequestTask& task) {
        // An ASSERT in a helper leaves only the helper: after a failed start the pump is skipped,
        // but the calling test goes on to its own checks.
        ASSERT_EQ(StartHttpRequest(&task), 1);
        DuplicateAndPump(task);
    }
    // The wait wakes on the thread's end, on input or after a second, and its return value is not
    // looked at: IsFinished alone ends the loop.
    void DuplicateAndPump(HttpRequestTask& task) {
        while (!task.IsFinished()) {
            HANDLE thread = task.thread;
            MsgWaitForMultipleObjects(1, &thread, FALSE, 1000, QS_ALLINPUT);
            online_test::DispatchWaiting();
        }
        // The worker may post its done message after the loop's last dispatch and then finish, so
        // without this second dispatch a count could come out one short.
        online_test::DispatchWaiting();
    }
    CString Base() const { return CString(m_service.Url("").c_str()); }

    FakeService m_service;
    Recorder m_owner;
};

TEST_F(HttpPostTest, FormTextGoesOutWithATrailingZeroAndEncodedValues) {
    m_service.On("/client/lrcError.aspx", FakeService::Reply::Ok("1"));
    HttpRequestTask plain(Base(), L"/client/lrcError.aspx", L"a=12345678", m_owner.hwnd, 1);
    RunTask(plain);
    HttpRequestTask encoded(Base(), L"client/lrcError.aspx", BuildFormText({{L"user", L"a&b=c"}}),
                            m_owner.hwnd, 1);
    RunTask(encoded);

    ASSERT_EQ(m_service.RequestCount(), 2u);
    const auto requests = m_service.Requests();
    EXPECT_EQ(requests[0].method, "POST");
    // The length is spelled out because a string built from the bare literal would stop at the
    // zero: ten characters of text and the zero make 11.
    EXPECT_EQ(requests[0].body, std::string("a=12345678\0", 11));
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[1].path, "/client/lrcError.aspx") << "a bare path gets its slash";
    // Only the value is encoded: & becomes %26 and = becomes %3D, while the = after the name
    // stays. That gives 14 characters, and the zero makes 15.
    EXPECT_EQ(requests[1].body, std::string("user=a%26b%3Dc\0", 15));
    EXPECT_EQ(plain.result, 1);
    EXPECT_EQ(plain.response, CString(L"1"));
    EXPECT_EQ(m_owner.Of(WM_USER_HTTP_DONE).size(), 2u);
}

TEST_F(HttpPostTest, RepliesAndOutcomes) {
    const std::string big(3000, 'r');
    m_service.On("/big", FakeService::Reply::Ok(big));
    m_service.On("/gone", FakeService::Reply::Status(404, "not here"));
    m_service.On("/gbk", FakeService::Reply::Ok("\xC4\xE3\xBA\xC3"));  // "你好" in GBK
    // The want flag goes in as the task's last argument. With 0 the reply is not kept and the
    // owner hears nothing, though the result is still 1. A 404 also ends with 1 and sends its
    // message, but its body is dropped. Without an owner the text is still stored.
    struct Case {
        const char* path;
        int want;
        bool withOwner;
        CString response;
        int result;
        std::size_t doneMessages;
    } cases[] = {
        {"/big", 1, true, CString(big), 1, 1},     {"/gone", 1, true, CString(), 1, 1},
        {"/gbk", 1, true, CString(L"你好"), 1, 1}, {"/big", 0, true, CString(), 1, 0},
        {"/big", 1, false, CString(big), 1, 0},
    };
    for (const Case& c : cases) {
        // One recorder serves all rows, so it is emptied first to make each count belong to its
        // own row.
        m_owner.received.clear();
        HttpRequestTask task(Base(), CString(c.path), L"x=1", c.withOwner ? m_owner.hwnd : nullptr, c.want);
        RunTask(task);
        EXPECT_EQ(task.response, c.response) << c.path << " want " << c.want;
        EXPECT_EQ(task.result, c.result) << c.path;
        EXPECT_EQ(m_owner.Of(WM_USER_HTTP_DONE).size(), c.doneMessages) << c.path << " want " << c.want;
    }
}

TEST_F(HttpPostTest, NoServiceLeavesTheResultAndStillReportsDone) {
    // An empty host ends the task with 3, where even a 404 ends with 1, so the result tells an
    // unanswered post from an answered one.
    HttpRequestTask task(L"", L"/client/resultUserInfo.aspx", L"user=a", m_owner.hwnd, 1);
    RunTask(task);
    EXPECT_EQ(task.result, 3);
    EXPECT_TRUE(task.response.IsEmpty());
    EXPECT_EQ(m_owner.Of(WM_USER_HTTP_DONE).size(), 1u);
    EXPECT_EQ(m_service.RequestCount(), 0u);
}

TEST_F(HttpPostTest, SyncPostFillsTheResponseOnTheCallingThread) {
    m_service.On("/getLrcPath.aspx", FakeService::Reply::Ok("LrcPath=http://x/a.lrc;"));
    CString response;
    DWORD status = 0;
    const int want = 1;
    // The call returns with status and response already written through the pointers, so no pump
    // is needed before the checks.
    HttpPostSync(Base(), 80, L"getLrcPath.aspx", L"SongName=a", &status, 0, &response, &want);
    EXPECT_EQ(status, 200u);
    EXPECT_EQ(response, CString(L"LrcPath=http://x/a.lrc;"));
}

// The callers post with port 80, the plain http service's: an https service without a port of its own keeps
// 443, and a port the address names always wins.
TEST(PostUrlTest, AnHttpsServiceWithoutAPortTakesTheSchemesOwn) {
    // Port 0 leaves the choice to the scheme, 80 or 443, while 8080 is used as given. The scheme
    // is matched in any case, a slash ending the host is not doubled, and an empty host gives an
    // empty address.
    const struct {
        const wchar_t* host;
        int port;
        const char* url;
    } cases[] = {
        {L"https://stats.test", 80, "https://stats.test:443/count.aspx"},
        {L"HTTPS://stats.test/", 80, "https://stats.test:443/count.aspx"},
        {L"https://stats.test:8443", 80, "https://stats.test:8443/count.aspx"},
        {L"http://stats.test", 80, "http://stats.test:80/count.aspx"},
        {L"http://stats.test", 8080, "http://stats.test:8080/count.aspx"},
        {L"http://stats.test:81", 80, "http://stats.test:81/count.aspx"},
        {L"http://stats.test", 0, "http://stats.test:80/count.aspx"},
        {L"https://stats.test", 0, "https://stats.test:443/count.aspx"},
        {L"", 80, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PostUrl(c.host, c.port, L"count.aspx"), c.url) << text::WideToUtf8(c.host) << " " << c.port;
    }
}

TEST_F(HttpPostTest, DeletingAHeldTaskReturnsOnceItsWorkerHasEnded) {
    auto gate = m_service.MakeGate();
    m_service.On("/held", FakeService::Reply::Ok("late").HoldUntil(gate));
    auto task = std::make_unique<HttpRequestTask>(Base(), L"/held", L"x=1", m_owner.hwnd, 1);
    ASSERT_EQ(StartHttpRequest(task.get()), 1);
    // Once the request has arrived, the worker is known to be inside the exchange; deleting
    // earlier could miss the case under test.
    ASSERT_TRUE(gate->WaitForArrivals(1));
    EXPECT_EQ(task->IsFinished(), 0);
    // The destructor cancels the held exchange and waits for the worker, which then touches the task no more.
    task.reset();
    online_test::DispatchWaiting();
    EXPECT_TRUE(m_owner.Of(WM_USER_HTTP_DONE).empty()) << "a cancelled task reports nothing";
    // The gate opens only after the checks, so the deletion above must have returned while the
    // reply was still held.
    gate->Open();
}

TEST(HttpTlsTest, TheDoublesCertificateIsTrustedOnlyThroughTheTestAnchor) {
    FakeService service(FakeService::Transport::Https);
    service.On("/login", FakeService::Reply::Ok("1;0;Nick"));
    CString response;
    DWORD status = 0;
    const int want = 1;
    HttpPostSync(CString(service.Url("").c_str()), 0, L"/login", L"user=a", &status, 0, &response, &want);
    EXPECT_TRUE(response.IsEmpty()) << "an unknown certificate fails the check";

    testing_support::TempDir dir;
    const std::string anchor = (dir / "anchor.pem").string();
    ASSERT_TRUE(service.WriteCertificate(anchor));
    // The anchor is set by a free function and not per request, so it is cleared straight after
    // the post to keep it out of later tests. The two posts are otherwise the same, which puts the
    // different outcome down to the anchor.
    net::SetTestTrustAnchor(anchor);
    HttpPostSync(CString(service.Url("").c_str()), 0, L"/login", L"user=a", &status, 0, &response, &want);
    net::SetTestTrustAnchor({});
    EXPECT_EQ(response, CString(L"1;0;Nick"));
}

}  // namespace
