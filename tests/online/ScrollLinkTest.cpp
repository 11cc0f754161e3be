// The scrolling-link worker: lines in document order, lines outside "sample" ignored, the fetched and lines
// messages for a good list, an empty reply, a reply held past the wait and a refused document.
#include <gtest/gtest.h>

#include <string>

#include "online/ScrollLinkMgr.h"
#include "platform/sys/Clock.h"
#include "tests/common/FakeService.h"
#include "tests/common/TestSupport.h"
#include "tests/online/OnlineTestSupport.h"

using testing_support::FakeService;

namespace {

// The stray line stands outside the sample element and must not be counted. The three inside cover
// a full pair, a missing address, and an address that comes before its title.
const char kList[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><line><title>stray</title></line><sample>"
    "<line><title>一</title><address>http://a.test/1</address></line>"
    "<line><title>two</title></line>"
    "<line><address>http://a.test/3</address><title>three</title></line></sample></root>";

// The manager is a single shared object that outlives a test unless released, so the fixture stops
// and releases it after each one. Tests start the worker, post it a command and then read the
// manager's arrays once the owner window has been told.
class ScrollLinkTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Exists is asked first so that a test which already released the manager does not get a
        // new one made here. Stop comes before Release so that the worker is told to end while its
        // object is still there.
        if (CScrollLinkMgr::Exists()) {
            CScrollLinkMgr::Instance()->Stop();
            CScrollLinkMgr::Release();
        }
        ui::DestroyThreadMessageQueue();
    }
    // Runs command 0 for the path and pumps until the worker has reported.
    void Fetch(const std::string& path) {
        CScrollLinkMgr* mgr = CScrollLinkMgr::Instance();
        ASSERT_NE(mgr->Create(THREAD_NO_WATCHDOG), 0);
        // The string travels as a raw pointer and may be read after this function's locals are
        // gone, so it is made on the heap. The fixture does not touch or delete it after posting.
        auto* url = new CString(m_service.Url(path).c_str());
        ASSERT_EQ(mgr->PostCommand(SCROLLLINK_CMD_FETCH, reinterpret_cast<UINT_PTR>(url), m_owner.hwnd,
                                   CMD_FLAG_TAIL),
                  0);
        // At most 3000 rounds of up to 10 ms, about 30 seconds. Running out is no failure here;
        // the test's own checks on the messages show it.
        for (int i = 0; i < 3000 && !Reported(); ++i) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            online_test::DispatchWaiting();
        }
    }
    // A fetched message with a length is not yet the end, as the lines message follows it. One
    // with wParam 0 is the end, because no lines message comes after an empty fetch.
    bool Reported() const {
        const auto fetched = m_owner.Of(WM_USER_SCROLLLINK_FETCHED);
        return !m_owner.Of(WM_USER_SCROLLLINK_LINES).empty() || (!fetched.empty() && fetched[0].wParam == 0);
    }

    FakeService m_service;
    online_test::Recorder m_owner;
};

TEST_F(ScrollLinkTest, LinesArriveInDocumentOrder) {
    m_service.On("/mikeadv.aspx", FakeService::Reply::Ok(kList));
    Fetch("/mikeadv.aspx");
    const auto fetched = m_owner.Of(WM_USER_SCROLLLINK_FETCHED);
    ASSERT_EQ(fetched.size(), 1u);
    // wParam is the reply's size in bytes, so the array's closing zero is taken off.
    EXPECT_EQ(fetched[0].wParam, sizeof kList - 1);
    ASSERT_EQ(m_owner.Of(WM_USER_SCROLLLINK_LINES).size(), 1u);
    const CScrollLinkMgr* mgr = CScrollLinkMgr::Instance();
    ASSERT_EQ(mgr->GetTitles().GetSize(), 3);
    ASSERT_EQ(mgr->GetAddresses().GetSize(), 3);
    EXPECT_EQ(mgr->GetTitles()[0], CString(L"一"));
    EXPECT_EQ(mgr->GetAddresses()[0], CString(L"http://a.test/1"));
    EXPECT_EQ(mgr->GetTitles()[1], CString(L"two"));
    EXPECT_TRUE(mgr->GetAddresses()[1].IsEmpty()) << "a missing child is empty and the arrays stay parallel";
    EXPECT_EQ(mgr->GetTitles()[2], CString(L"three"));
}

TEST_F(ScrollLinkTest, EmptyReplyAndRefusedDocuments) {
    m_service.On("/empty", FakeService::Reply::Ok(""));
    Fetch("/empty");
    ASSERT_EQ(m_owner.Of(WM_USER_SCROLLLINK_FETCHED).size(), 1u);
    EXPECT_EQ(m_owner.Of(WM_USER_SCROLLLINK_FETCHED)[0].wParam, 0u);
    EXPECT_TRUE(m_owner.Of(WM_USER_SCROLLLINK_LINES).empty());
    CScrollLinkMgr::Instance()->Stop();
    CScrollLinkMgr::Release();

    // Without this, Reported would find the first fetch's zero message and the second Fetch would
    // return before its worker had answered.
    m_owner.received.clear();
    m_service.On("/doctype",
                 FakeService::Reply::Ok("<!DOCTYPE r [<!ENTITY e \"x\">]><r><sample><line><title>&e;</title>"
                                        "</line></sample></r>"));
    Fetch("/doctype");
    ASSERT_EQ(m_owner.Of(WM_USER_SCROLLLINK_LINES).size(), 1u) << "the main window still releases the worker";
    EXPECT_EQ(CScrollLinkMgr::Instance()->GetTitles().GetSize(), 0);
}

// The wait for the list runs on the program's clock: the test holds the reply and moves the clock itself.
class ScrollLinkDrivenTest : public ScrollLinkTest {
protected:
    void SetUp() override { sys::Clock::SetDriven(1700000000000); }
    // The base class ends the worker first, so the clock does not change under a wait that is
    // still running.
    void TearDown() override {
        ScrollLinkTest::TearDown();
        sys::Clock::SetReal();
    }
    // Delivers what the worker has posted so far.
    static void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
};

TEST_F(ScrollLinkDrivenTest, ReplyHeldPastTheWaitReportsNothingFetched) {
    auto gate = m_service.MakeGate();
    m_service.On("/slow", FakeService::Reply::Ok(kList).HoldUntil(gate));
    CScrollLinkMgr* mgr = CScrollLinkMgr::Instance();
    ASSERT_NE(mgr->Create(THREAD_NO_WATCHDOG), 0);
    auto* url = new CString(m_service.Url("/slow").c_str());
    ASSERT_EQ(
        mgr->PostCommand(SCROLLLINK_CMD_FETCH, reinterpret_cast<UINT_PTR>(url), m_owner.hwnd, CMD_FLAG_TAIL),
        0);
    ASSERT_TRUE(gate->WaitForArrivals(1));
    // Arrival at the service does not show that the worker has begun its timed wait. Moving the
    // clock before that would let the wait start late and end past the expected limit.
    ASSERT_TRUE(sys::Clock::WaitForBlockedWaits(1, 10000));
    sys::Clock::Advance(kScrollLinkWaitMs - 1);
    // The worker being blocked again shows that it has dealt with the move and still waits, so the
    // empty check below is not just too early.
    ASSERT_TRUE(sys::Clock::WaitForBlockedWaits(1, 10000));
    Pump();
    EXPECT_TRUE(m_owner.Of(WM_USER_SCROLLLINK_FETCHED).empty()) << "one millisecond before the limit";
    sys::Clock::Advance(1);
    // A command sent after the fetch returns once the fetch has ended.
    ASSERT_EQ(mgr->SendCommand(SCROLLLINK_CMD_FETCH + 99, 0, nullptr, CMD_FLAG_TAIL), 0);
    // The reply is let go only after the fetch has ended, so it cannot slip in as a result.
    gate->Open();
    Pump();
    const auto fetched = m_owner.Of(WM_USER_SCROLLLINK_FETCHED);
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0].wParam, 0u);
    EXPECT_TRUE(m_owner.Of(WM_USER_SCROLLLINK_LINES).empty());
    EXPECT_EQ(mgr->GetTitles().GetSize(), 0) << "the late reply is never read";
}

TEST(ScrollLinkParseTest, BytesAreReadByDeclarationElseUtf8ElseGbk) {
    // The bytes C4 E3 are not valid UTF-8, since E3 cannot follow C4, so without a declaration
    // they are read as GBK and give the same title as E4 BD A0 does in UTF-8. A DOCTYPE is refused
    // even when it declares no entity. The title is compared only where ok is true.
    struct Case {
        std::string bytes;
        bool ok;
        CString title;
    } cases[] = {
        {"<r><sample><line><title>\xE4\xBD\xA0</title></line></sample></r>", true, CString(L"你")},
        {"<r><sample><line><title>\xC4\xE3</title></line></sample></r>", true, CString(L"你")},
        {"<?xml version=\"1.0\" "
         "encoding=\"GBK\"?><r><sample><line><title>\xC4\xE3</title></line></sample></r>",
         true, CString(L"你")},
        {"<!DOCTYPE r><r><sample><line><title>x</title></line></sample></r>", false, CString()},
        {"not xml", false, CString()},
    };
    for (const Case& c : cases) {
        // ParseLinks is called directly on the test thread, with no Create and so no worker to
        // stop before the Release that gives the next row a new manager.
        CScrollLinkMgr* mgr = CScrollLinkMgr::Instance();
        EXPECT_EQ(mgr->ParseLinks(c.bytes), c.ok) << c.bytes;
        if (c.ok) {
            ASSERT_EQ(mgr->GetTitles().GetSize(), 1) << c.bytes;
            EXPECT_EQ(mgr->GetTitles()[0], c.title) << c.bytes;
        }
        CScrollLinkMgr::Release();
    }
}

}  // namespace
