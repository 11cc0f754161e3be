// Heap data posted with messages: the handler owns what reaches it, the disposer frees what is dropped (dead
// window, window gone between retrieval and dispatch, queue ended), the caller keeps what could not be
// posted. LeakSanitizer checks that nothing is left behind.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "platform/ui/MessagePayload.h"
#include "platform/ui/UiError.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;

namespace {

constexpr UINT kRecord = WM_USER + 1152;

// The alive counter goes up in this constructor and down in the destructor, so zero means that
// each record built this way was destroyed. It is atomic because some tests create records on a
// worker thread. An implicit copy would lower the count without having raised it, so records are
// passed on by pointer.
struct Record {
    explicit Record(int v) : value(v) { ++alive; }
    ~Record() { --alive; }
    int value;
    static inline std::atomic<int> alive{0};
};

std::atomic<int> g_disposed{0};

// Deletes the record behind LPARAM, so it may only be paired with a payload that came from new
// Record. The counter lets a test tell disposal from adoption, since both end with the record
// destroyed.
void DisposeRecord(WPARAM, LPARAM l) {
    ++g_disposed;
    delete reinterpret_cast<Record*>(l);
}

class PayloadTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        g_disposed = 0;
    }
    // The count is read after the base teardown, so a record released during that step is not
    // reported as left over.
    void TearDown() override {
        UiTest::TearDown();
        EXPECT_EQ(Record::alive, 0);
    }

    // A window whose handler adopts every record and notes its value.
    HWND MakeReceiver() {
        HWND hwnd = MakeWindow();
        Recorder::Get().On(hwnd, kRecord, [this](HWND, WPARAM, LPARAM l) -> LRESULT {
            // The owner returned by AdoptPayload is a temporary: the value is read first, then the
            // record is destroyed at the end of this statement.
            m_received.push_back(ui::AdoptPayload<Record>(l)->value);
            return 0;
        });
        return hwnd;
    }

    std::vector<int> m_received;
};

TEST_F(PayloadTest, DeliveredPayloadBelongsToTheHandler) {
    HWND hwnd = MakeReceiver();
    EXPECT_EQ(ui::PostOwnedLParam(hwnd, kRecord, 0, std::make_unique<Record>(1)), nullptr);
    ASSERT_TRUE(
        ui::PostMessageWithPayload(hwnd, kRecord, 0, reinterpret_cast<LPARAM>(new Record(2)), DisposeRecord));
    // Posting runs no handler, so both records are still alive here; they go only when Pump
    // delivers them.
    EXPECT_EQ(Record::alive, 2);
    Pump();
    EXPECT_EQ(m_received, (std::vector<int>{1, 2}));
    EXPECT_EQ(g_disposed, 0);
    EXPECT_EQ(Record::alive, 0);
}

TEST_F(PayloadTest, DroppedPayloadIsDisposedOnce) {
    struct Case {
        const char* name;
        // The ASSERT macros need a function returning void, and a failure inside a drop leaves
        // only that lambda, so the loop's checks still run.
        std::function<void(HWND)> drop;  // runs after the post; the payload must not reach the handler
    };
    const std::vector<Case> cases = {
        {"window destroyed while queued", [](HWND hwnd) { DestroyWindow(hwnd); }},
        {"window destroyed between retrieval and dispatch",
         [](HWND hwnd) {
             MSG msg;
             ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
             DestroyWindow(hwnd);
             EXPECT_EQ(DispatchMessage(&msg), 0);
         }},
        {"queue ended", [](HWND) { ui::DestroyThreadMessageQueue(); }},
        {"retrieved, never dispatched, queue ended",
         [](HWND) {
             MSG msg;
             ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
             ui::DestroyThreadMessageQueue();
         }},
    };
    for (const Case& c : cases) {
        g_disposed = 0;
        m_received.clear();
        HWND hwnd = MakeReceiver();
        ASSERT_TRUE(ui::PostMessageWithPayload(hwnd, kRecord, 0, reinterpret_cast<LPARAM>(new Record(3)),
                                               DisposeRecord));
        c.drop(hwnd);
        // A message that survived the drop would be delivered now, which gives the check for an
        // empty m_received its meaning.
        Pump();
        EXPECT_EQ(g_disposed, 1) << c.name;
        EXPECT_TRUE(m_received.empty()) << c.name;
        EXPECT_EQ(Record::alive, 0) << c.name;
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
}

TEST_F(PayloadTest, DispatchingACopyTwiceDeliversOnce) {
    HWND hwnd = MakeReceiver();
    ASSERT_TRUE(
        ui::PostMessageWithPayload(hwnd, kRecord, 0, reinterpret_cast<LPARAM>(new Record(4)), DisposeRecord));
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    // Both structures carry the same LPARAM. A second delivery would adopt a record that the first
    // has already destroyed.
    const MSG copy = msg;
    DispatchMessage(&msg);
    DispatchMessage(&copy);
    EXPECT_EQ(m_received, std::vector<int>{4});
    EXPECT_EQ(g_disposed, 0);
}

TEST_F(PayloadTest, FailedPostLeavesThePayloadWithTheCaller) {
    HWND dead = MakeWindow();
    DestroyWindow(dead);
    std::unique_ptr<Record> back = ui::PostOwnedLParam(dead, kRecord, 0, std::make_unique<Record>(5));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->value, 5);
    back.reset();

    auto* raw = new Record(6);
    EXPECT_FALSE(ui::PostMessageWithPayload(dead, kRecord, 0, reinterpret_cast<LPARAM>(raw), DisposeRecord));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(g_disposed, 0);
    // The failed post left ownership here, so without this delete the alive count would stay at
    // one and TearDown would fail.
    delete raw;
    // The payload is the address of a local unique_ptr, not of a Record, so the refusal must not
    // run the disposer on it.
    EXPECT_FALSE(ui::PostMessageWithPayload(HWND_BROADCAST, kRecord, 0, reinterpret_cast<LPARAM>(&back),
                                            DisposeRecord));
}

TEST_F(PayloadTest, ThreadMessagePayloadBelongsToItsRetriever) {
    EXPECT_EQ(ui::PostThreadOwnedLParam(GetCurrentThreadId(), kRecord, 0, std::make_unique<Record>(7)),
              nullptr);
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.hwnd, nullptr);
    // A thread message has no window whose handler could adopt the record, so the code that
    // retrieved it does so itself.
    EXPECT_EQ(ui::AdoptPayload<Record>(msg.lParam)->value, 7);
    EXPECT_EQ(Record::alive, 0);
}

// A worker posts its result record to a window, as a download thread does.
TEST_F(PayloadTest, WorkerPostsARecordToAWindow) {
    HWND hwnd = MakeReceiver();
    std::thread worker(
        [&] { EXPECT_EQ(ui::PostOwnedLParam(hwnd, kRecord, 0, std::make_unique<Record>(8)), nullptr); });
    // Joining first ensures that the post has finished before Pump looks for the message.
    worker.join();
    Pump();
    EXPECT_EQ(m_received, std::vector<int>{8});
}

TEST_F(PayloadTest, LeftoversAreDisposedWhenTheThreadEnds) {
    std::thread worker([] {
        // The window is created on the worker so that its messages wait in that thread's queue,
        // which nobody pumps. Three window messages and one thread message remain when the thread
        // ends, hence four disposals.
        HWND hwnd = MakeWindow();
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(ui::PostMessageWithPayload(hwnd, kRecord, 0, reinterpret_cast<LPARAM>(new Record(i)),
                                                   DisposeRecord));
        }
        ASSERT_TRUE(ui::PostThreadMessageWithPayload(GetCurrentThreadId(), kRecord, 0,
                                                     reinterpret_cast<LPARAM>(new Record(9)), DisposeRecord));
    });
    worker.join();
    EXPECT_EQ(g_disposed, 4);
    EXPECT_EQ(Record::alive, 0);
}

}  // namespace
