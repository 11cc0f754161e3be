// The URL download thread against the local service double: the owner window's progress and failure
// messages, what the request holds afterwards, the size cap and time-outs, and the shared request when the
// caller gives up (its window gone, the thread finishing later: nothing leaks, nothing is written into freed
// memory). The test thread owns a headless window and pumps its queue until the download thread has ended.
#include "core/DownloadThread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sys/Sync.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"
#include "tests/common/FakeService.h"
#include "tests/common/TestSupport.h"

using testing_support::FakeService;

namespace {

struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Received> g_received;

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER_DOWNLOAD_PROGRESS || message == WM_USER_DOWNLOAD_ERROR) {
        g_received.push_back({hwnd, message, wParam, lParam});
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

std::string Pattern(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>('A' + i % 23);
    return s;
}

CString Wide(const std::string& utf8) {
    return CString(utf8);
}

void DispatchWaiting() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

class DownloadThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_received.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.lpszClassName = L"DownloadOwner";
        ASSERT_NE(RegisterClass(&wc), 0);
        m_owner = CreateWindowEx(0, L"DownloadOwner", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(m_owner, nullptr);
    }
    void TearDown() override {
        if (IsWindow(m_owner)) DestroyWindow(m_owner);
        UnregisterClass(L"DownloadOwner", nullptr);
        ui::DestroyThreadMessageQueue();
    }

    // Pumps the owner's queue until the thread has ended (bounded), then dispatches what is still queued.
    static void PumpUntilEnded(HANDLE thread) {
        for (;;) {
            const DWORD woke = MsgWaitForMultipleObjects(1, &thread, FALSE, 20000, QS_ALLINPUT);
            if (woke == WAIT_OBJECT_0) break;
            ASSERT_EQ(woke, WAIT_OBJECT_0 + 1) << "the download thread did not end";
            DispatchWaiting();
        }
        DispatchWaiting();
        CloseHandle(thread);
    }

    void Run(const std::shared_ptr<DownloadRequest>& request) {
        HANDLE thread = StartDownloadThread(request);
        ASSERT_NE(thread, nullptr);
        PumpUntilEnded(thread);
    }

    static std::vector<WPARAM> Progress() {
        std::vector<WPARAM> totals;
        for (const Received& r : g_received) {
            if (r.message == WM_USER_DOWNLOAD_PROGRESS) totals.push_back(r.wParam);
        }
        return totals;
    }
    static int Errors() {
        int count = 0;
        for (const Received& r : g_received) count += r.message == WM_USER_DOWNLOAD_ERROR ? 1 : 0;
        return count;
    }

    testing_support::AppFolder m_app;  // the log goes to its Log folder
    FakeService m_service;
    HWND m_owner = nullptr;
};

TEST_F(DownloadThreadTest, BodyArrivesInPiecesWithProgressAndEndsInTheRequest) {
    const std::string body = Pattern(10000);
    m_service.On("/lrc/song.lrc", FakeService::Reply::Ok(body));
    auto request = std::make_shared<DownloadRequest>(Wide(m_service.Url("/lrc/song.lrc")), m_owner);
    Run(request);

    EXPECT_EQ(request->status, 1);
    ASSERT_EQ(request->length, 10000);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(request->data.get()), 10000), body);
    EXPECT_EQ(Errors(), 0);
    // Running totals, one per piece of at most 4095 bytes: 4095, 8190, 10000 when the body comes in one go.
    const std::vector<WPARAM> totals = Progress();
    ASSERT_GE(totals.size(), 3u);
    WPARAM previous = 0;
    for (WPARAM total : totals) {
        EXPECT_GT(total, previous);
        EXPECT_LE(total - previous, 4095u);
        previous = total;
    }
    EXPECT_EQ(totals.back(), 10000u);
    for (const Received& r : g_received) {
        EXPECT_EQ(r.hwnd, m_owner);
        EXPECT_EQ(r.lParam, 0);
    }

    const FakeService::Request seen = m_service.Requests().at(0);
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.Header("Cache-Control"), "no-cache");  // always from the server, never a cache
}

TEST_F(DownloadThreadTest, EmptyBodyAndMissingOwner) {
    m_service.On("/empty", FakeService::Reply::Ok(""));
    auto empty = std::make_shared<DownloadRequest>(Wide(m_service.Url("/empty")), m_owner);
    Run(empty);
    EXPECT_EQ(empty->status, 1);
    EXPECT_EQ(empty->length, 0);
    EXPECT_EQ(empty->data, nullptr);
    EXPECT_TRUE(g_received.empty());

    m_service.On("/list", FakeService::Reply::Ok("a;b;c"));
    auto ownerless = std::make_shared<DownloadRequest>(Wide(m_service.Url("/list")), nullptr);
    Run(ownerless);
    EXPECT_EQ(ownerless->status, 1);
    EXPECT_EQ(ownerless->length, 5);
    EXPECT_TRUE(g_received.empty());

    std::vector<BYTE> out;
    ASSERT_TRUE(DownloadWithinTime(Wide(m_service.Url("/list")), nullptr, 20000, out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "a;b;c");
    EXPECT_FALSE(DownloadWithinTime(Wide(m_service.Url("/empty")), nullptr, 20000, out));
    EXPECT_TRUE(out.empty());

    EXPECT_EQ(DownloadThreadProc(nullptr), 0u);
}

TEST_F(DownloadThreadTest, FailuresLeaveNoDataAndOnlyOpeningFailuresAreReported) {
    auto gate = m_service.MakeGate();
    m_service.On("/gone", FakeService::Reply::Status(404, "missing"));
    m_service.On("/silent", FakeService::Reply::Ok("late").HoldUntil(gate));
    m_service.On("/stalls", FakeService::Reply::Ok(Pattern(10000)).HoldAfter(5000, gate));
    m_service.On("/cut", FakeService::Reply::Ok(Pattern(10000)).CutAfter(5000));
    m_service.On("/big", FakeService::Reply::Ok(Pattern(20000)));
    m_service.On("/big-chunked", FakeService::Reply::Ok(Pattern(20000)).Chunked());
    std::string closedUrl;
    {
        FakeService closed;
        closedUrl = closed.Url("/x");
    }
    struct Case {
        std::string url;
        int errors;             // WM_USER_DOWNLOAD_ERROR messages
        WPARAM lastProgress;    // the last running total reported (0: none)
        std::int64_t maxBytes;  // the request's cap
        bool atMost = false;    // lastProgress is an upper bound (the connection decides the pieces)
    };
    const std::vector<Case> cases = {
        {m_service.Url("/gone"), 1, 0, kDownloadMaxBytes},
        {closedUrl, 1, 0, kDownloadMaxBytes},
        {"ftp://127.0.0.1:" + std::to_string(m_service.Port()) + "/gone", 1, 0, kDownloadMaxBytes},
        {"not an address", 1, 0, kDownloadMaxBytes},
        {m_service.Url("/silent"), 1, 0, kDownloadMaxBytes},
        {m_service.Url("/stalls"), 0, 5000, kDownloadMaxBytes},
        {m_service.Url("/cut"), 0, 5000, kDownloadMaxBytes},
        {m_service.Url("/big"), 0, 0, 10000},
        {m_service.Url("/big-chunked"), 0, 10000, 10000, true},
    };
    for (const Case& c : cases) {
        g_received.clear();
        auto request = std::make_shared<DownloadRequest>(Wide(c.url), m_owner);
        request->totalTimeoutMs = 400;
        request->maxBytes = c.maxBytes;
        Run(request);
        EXPECT_EQ(request->status, 0) << c.url;
        EXPECT_EQ(request->length, 0) << c.url;
        EXPECT_EQ(request->data, nullptr) << c.url;
        EXPECT_EQ(Errors(), c.errors) << c.url;
        const std::vector<WPARAM> totals = Progress();
        const WPARAM last = totals.empty() ? 0 : totals.back();
        if (c.atMost) {
            EXPECT_LE(last, c.lastProgress) << c.url;
        } else {
            EXPECT_EQ(last, c.lastProgress) << c.url;
        }
    }
    // The refused scheme never reached the server: "/gone" was asked for once, over http.
    int gone = 0;
    for (const FakeService::Request& seen : m_service.Requests()) gone += seen.path == "/gone" ? 1 : 0;
    EXPECT_EQ(gone, 1);
}

TEST_F(DownloadThreadTest, CallerThatGivesUpLeavesTheRequestToTheThread) {
    auto gate = m_service.MakeGate();
    m_service.On("/late", FakeService::Reply::Ok(Pattern(10000)).HoldAfter(100, gate));
    auto request = std::make_shared<DownloadRequest>(Wide(m_service.Url("/late")), m_owner);
    const std::weak_ptr<DownloadRequest> watch = request;
    HANDLE thread = StartDownloadThread(request);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(gate->WaitForArrivals(1));

    // The caller's wait runs out: it drops its share, and its window goes.
    EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    request.reset();
    EXPECT_FALSE(watch.expired());
    DestroyWindow(m_owner);

    gate->Open();
    ASSERT_EQ(WaitForSingleObject(thread, 20000), WAIT_OBJECT_0);
    CloseHandle(thread);
    EXPECT_TRUE(watch.expired());
    DispatchWaiting();
    EXPECT_TRUE(g_received.empty());
}

TEST_F(DownloadThreadTest, CancelEndsTheDownloadWithoutData) {
    auto gate = m_service.MakeGate();
    m_service.On("/slow", FakeService::Reply::Ok(Pattern(10000)).HoldUntil(gate));
    auto request = std::make_shared<DownloadRequest>(Wide(m_service.Url("/slow")), m_owner);
    HANDLE thread = StartDownloadThread(request);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(gate->WaitForArrivals(1));
    request->cancel = true;
    PumpUntilEnded(thread);
    EXPECT_EQ(request->status, 0);
    EXPECT_EQ(request->length, 0);
    EXPECT_TRUE(g_received.empty());
}

TEST_F(DownloadThreadTest, SeveralDownloadsRunSideBySide) {
    auto gate = m_service.MakeGate();
    m_service.On("/one", FakeService::Reply::Ok("first").HoldUntil(gate));
    m_service.On("/two", FakeService::Reply::Ok("second").HoldUntil(gate));
    auto one = std::make_shared<DownloadRequest>(Wide(m_service.Url("/one")), m_owner);
    auto two = std::make_shared<DownloadRequest>(Wide(m_service.Url("/two")), nullptr);
    HANDLE first = StartDownloadThread(one);
    HANDLE second = StartDownloadThread(two);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both are in flight at once before either is answered.
    ASSERT_TRUE(gate->WaitForArrivals(2));
    gate->Open();
    PumpUntilEnded(first);
    PumpUntilEnded(second);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(one->data.get()), one->length), "first");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(two->data.get()), two->length), "second");
    EXPECT_EQ(Progress(), std::vector<WPARAM>{5});
}

}  // namespace
