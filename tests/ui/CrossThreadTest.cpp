// Messages between threads: SendMessage from another thread, order of sent and posted messages, threads that
// send to each other, senders released when the window or its thread goes first, SendMessageTimeout,
// PostThreadMessage to a worker in GetMessage, windows of a thread that ends destroyed on it with their
// messages.
#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sys/Clock.h"
#include "platform/sys/Sync.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Timer.h"
#include "platform/ui/UiError.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;

namespace {

constexpr UINT kAsk = WM_USER + 1;
constexpr UINT kPosted = WM_USER + 2;
constexpr UINT kDone = WM_USER + 3;

// An unnamed auto-reset event, closed at the end of the test.
class Event {
public:
    Event() : m_handle(CreateEvent(nullptr, FALSE, FALSE, nullptr)) {}
    ~Event() { CloseHandle(m_handle); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    void Set() const { SetEvent(m_handle); }
    void Wait() const { ASSERT_EQ(WaitForSingleObject(m_handle, INFINITE), WAIT_OBJECT_0); }

private:
    HANDLE m_handle;
};

class CrossThreadTest : public UiTest {
protected:
    void TearDown() override {
        if (sys::Clock::IsDriven()) sys::Clock::SetReal();
        UiTest::TearDown();
    }
};

// Runs this thread's messages until a kDone arrives.
void PumpUntilDone() {
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == kDone) return;
        DispatchMessage(&msg);
    }
}

TEST_F(CrossThreadTest, SendFromAnotherThreadRunsOnTheWindowsThread) {
    HWND hwnd = MakeWindow();
    const DWORD mainThread = GetCurrentThreadId();
    Recorder::Get().On(hwnd, kAsk, [&](HWND, WPARAM w, LPARAM) -> LRESULT {
        EXPECT_EQ(GetCurrentThreadId(), mainThread);
        EXPECT_TRUE(InSendMessage());
        return static_cast<LRESULT>(w * 2);
    });
    LRESULT answer = 0;
    DWORD_PTR timedAnswer = 0;
    LRESULT timedResult = 0;
    std::thread worker([&] {
        answer = SendMessage(hwnd, kAsk, 21, 0);
        timedResult = SendMessageTimeout(hwnd, kAsk, 5, 0, SMTO_NORMAL, 600000, &timedAnswer);
        EXPECT_FALSE(DestroyWindow(hwnd));  // only the window's own thread may
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        PostMessage(hwnd, kDone, 0, 0);
    });
    PumpUntilDone();
    worker.join();
    EXPECT_EQ(answer, 42);
    EXPECT_TRUE(timedResult);
    EXPECT_EQ(timedAnswer, 10u);
    EXPECT_FALSE(InSendMessage());
}

TEST_F(CrossThreadTest, SentMessagesAreHandledBeforePostedOnes) {
    HWND hwnd = MakeWindow();
    std::thread worker([&] {
        PostMessage(hwnd, kPosted, 0, 0);
        SendMessage(hwnd, kAsk, 0, 0);
    });
    // Both are queued once the send has arrived; retrieval handles the send first.
    ASSERT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_SENDMESSAGE), WAIT_OBJECT_0);
    EXPECT_EQ(HIWORD(GetQueueStatus(QS_ALLINPUT)) & (QS_SENDMESSAGE | QS_POSTMESSAGE),
              QS_SENDMESSAGE | QS_POSTMESSAGE);
    MSG msg;
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), TRUE);
    DispatchMessage(&msg);
    worker.join();
    EXPECT_EQ(Recorder::Get().Only({kAsk, kPosted}),
              (std::vector<std::pair<HWND, UINT>>{{hwnd, kAsk}, {hwnd, kPosted}}));
}

TEST_F(CrossThreadTest, TwoThreadsSendingToEachOtherDoNotDeadlock) {
    HWND mainWindow = MakeWindow();
    Recorder::Get().On(mainWindow, kAsk,
                       [](HWND, WPARAM w, LPARAM) -> LRESULT { return static_cast<LRESULT>(w) + 100; });
    Event ready;
    HWND workerWindow = nullptr;
    std::thread worker([&] {
        workerWindow = MakeWindow();
        // The worker's handler asks the main thread, which is itself waiting for this answer.
        Recorder::Get().On(workerWindow, kAsk, [&](HWND, WPARAM w, LPARAM) -> LRESULT {
            return SendMessage(mainWindow, kAsk, w, 0) + 1;
        });
        Recorder::Get().On(workerWindow, WM_DESTROY, [](HWND, WPARAM, LPARAM) -> LRESULT {
            PostQuitMessage(0);
            return 0;
        });
        ready.Set();
        ui::RunMessageLoop();
    });
    ready.Wait();
    EXPECT_EQ(SendMessage(workerWindow, kAsk, 5, 0), 106);
    PostMessage(workerWindow, WM_CLOSE, 0, 0);
    worker.join();
    EXPECT_FALSE(IsWindow(workerWindow));
}

TEST_F(CrossThreadTest, SenderIsReleasedWhenTheWindowOrItsThreadGoesFirst) {
    for (const bool destroyWindow : {true, false}) {
        const char* name = destroyWindow ? "window destroyed" : "thread ended";
        Recorder::Get().Clear();
        Event ready;
        HWND hwnd = nullptr;
        std::thread worker([&] {
            hwnd = MakeWindow();
            ready.Set();
            // Wait until the send has arrived, without handling it.
            EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_SENDMESSAGE), WAIT_OBJECT_0);
            if (destroyWindow) DestroyWindow(hwnd);
        });
        ready.Wait();
        DWORD_PTR answer = 99;
        SetLastError(0);
        EXPECT_FALSE(SendMessageTimeout(hwnd, kAsk, 0, 0, SMTO_NORMAL, 600000, &answer)) << name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE) << name;
        EXPECT_EQ(answer, 0u) << name;
        worker.join();
        EXPECT_EQ(Recorder::Get().Count(hwnd, kAsk), 0) << name;
        // A thread that ends destroys its windows as DestroyWindow does, without handling what waits.
        EXPECT_EQ(Recorder::Get().Count(hwnd, WM_DESTROY), 1) << name;
        EXPECT_FALSE(IsWindow(hwnd)) << name;
    }
}

TEST_F(CrossThreadTest, TimedOutSendIsWithdrawnWhenNotStarted) {
    sys::Clock::SetDriven(1700000000000, 1000);
    Event ready;
    Event go;
    Event mainDone;
    HWND hwnd = nullptr;
    std::thread worker([&] {
        hwnd = MakeWindow();
        ready.Set();
        go.Wait();
        // The main thread is now waiting in its send, its deadline fixed: let the time run out.
        EXPECT_TRUE(sys::Clock::WaitForBlockedWaits(1, 60000));
        sys::Clock::Advance(100);
        mainDone.Wait();
        Pump();
    });
    ready.Wait();
    go.Set();
    DWORD_PTR answer = 99;
    EXPECT_FALSE(SendMessageTimeout(hwnd, kAsk, 0, 0, SMTO_NORMAL, 100, &answer));
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    mainDone.Set();
    worker.join();
    EXPECT_EQ(Recorder::Get().Count(hwnd, kAsk), 0);
}

TEST_F(CrossThreadTest, PostThreadMessageReachesAWorkerInGetMessage) {
    Event ready;
    std::atomic<DWORD> workerThread{0};
    std::vector<WPARAM> received;
    std::thread worker([&] {
        workerThread = GetCurrentThreadId();
        MSG msg;
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue before anyone posts
        ready.Set();
        while (GetMessage(&msg, nullptr, 0, 0) > 0) {
            EXPECT_EQ(msg.hwnd, nullptr);
            received.push_back(msg.wParam);
        }
    });
    ready.Wait();
    EXPECT_TRUE(PostThreadMessage(workerThread, WM_APP + 1, 1, 0));
    EXPECT_TRUE(PostThreadMessage(workerThread, WM_APP + 2, 2, 0));
    EXPECT_TRUE(PostThreadMessage(workerThread, WM_QUIT, 0, 0));
    worker.join();
    EXPECT_EQ(received, (std::vector<WPARAM>{1, 2}));
    EXPECT_FALSE(PostThreadMessage(workerThread, WM_APP + 3, 3, 0));  // the queue went with the thread
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

// An object a window owns and frees in its WM_NCDESTROY, as the class library's self-deleting windows do.
struct Attached {
    static inline std::atomic<int> live{0};
    Attached() { ++live; }
    ~Attached() { --live; }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;
};

// What a worker thread leaves behind when it ends with its windows open.
struct Left {
    HWND top = nullptr;
    HWND child = nullptr;
};

void OpenWindowsAndEnd(Left* left) {
    left->top = MakeWindow();
    left->child = MakeChild(left->top, 1);
    for (HWND hwnd : {left->top, left->child})
        SetWindowLongPtr(hwnd, GWLP_USERDATA,
                         reinterpret_cast<LONG_PTR>(std::make_unique<Attached>().release()));
    SetTimer(left->top, 1, 100, nullptr);
    PostMessage(left->top, kPosted, 0, 0);
}

TEST_F(CrossThreadTest, WindowsOfAThreadThatEndsAreDestroyedOnItWithTheirMessages) {
    struct Case {
        const char* name;
        void (*run)(Left*);
    };
    const Case cases[] = {
        {"a thread of the standard library",
         [](Left* left) { std::thread([left] { OpenWindowsAndEnd(left); }).join(); }},
        {"a thread of CreateThread",
         [](Left* left) {
             HANDLE thread = CreateThread(
                 nullptr, 0,
                 [](void* parameter) -> DWORD {
                     OpenWindowsAndEnd(static_cast<Left*>(parameter));
                     return 0;
                 },
                 left, 0, nullptr);
             ASSERT_NE(thread, nullptr);
             EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
             CloseHandle(thread);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder::Get().Clear();
        Recorder::Get().On(nullptr, WM_NCDESTROY, [](HWND hwnd, WPARAM, LPARAM) -> LRESULT {
            std::unique_ptr<Attached>(reinterpret_cast<Attached*>(GetWindowLongPtr(hwnd, GWLP_USERDATA)));
            return 0;
        });
        Left left;
        c.run(&left);
        EXPECT_FALSE(IsWindow(left.top));
        EXPECT_FALSE(IsWindow(left.child));
        EXPECT_FALSE(PostMessage(left.top, kPosted, 0, 0));
        // As DestroyWindow gives them: WM_DESTROY parent first, WM_NCDESTROY children first; the posted
        // message was never retrieved and is dropped.
        const std::vector<std::pair<HWND, UINT>> expected = {{left.top, WM_DESTROY},
                                                             {left.child, WM_DESTROY},
                                                             {left.child, WM_NCDESTROY},
                                                             {left.top, WM_NCDESTROY}};
        EXPECT_EQ(Recorder::Get().Only({WM_DESTROY, WM_NCDESTROY, kPosted}), expected);
        DWORD creator = 0;
        for (const Call& call : Recorder::Get().Calls()) {
            if (call.message == WM_CREATE) creator = call.threadId;
        }
        for (const Call& call : Recorder::Get().Calls()) {
            if (call.message == WM_DESTROY || call.message == WM_NCDESTROY) {
                EXPECT_EQ(call.threadId, creator) << "handled on the ending thread";
            }
        }
        EXPECT_NE(creator, GetCurrentThreadId());
        EXPECT_EQ(Attached::live.load(), 0) << "the objects attached to the windows are freed";
    }
}

}  // namespace
