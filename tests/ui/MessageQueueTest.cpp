// One thread's queue: order of sent and posted messages, retrieval filters, WM_QUIT, posting errors, handlers
// that send to their own window, registered messages.
#include <functional>
#include <string>

#include "platform/ui/UiError.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;

namespace {

// Posts and sends messages on the test's own thread, then checks what comes out, either through
// Pump and the recorder's call list or straight from PeekMessage and GetMessage. The message
// numbers are offsets from kFirst, and wParam mostly serves as a tag that tells one message from
// another. Tests that call PeekMessage or GetMessage take messages off the queue without
// dispatching them, so the recorder plays no part there.
class MessageQueueTest : public UiTest {};

constexpr UINT kFirst = WM_USER + 1;

TEST_F(MessageQueueTest, SendRunsAtOncePostedMessagesFollowInOrder) {
    HWND hwnd = MakeWindow();
    Recorder::Get().Clear();
    for (WPARAM i = 1; i <= 3; ++i) ASSERT_TRUE(PostMessage(hwnd, kFirst, i, 0));
    // This handler is set after the three posts, yet its message is recorded first: SendMessage
    // calls the window at once, while the posted ones wait for Pump.
    Recorder::Get().On(hwnd, kFirst + 1, [](HWND, WPARAM, LPARAM) -> LRESULT { return 42; });
    EXPECT_EQ(SendMessage(hwnd, kFirst + 1, 9, 0), 42);
    Pump();
    std::vector<std::pair<UINT, WPARAM>> seen;
    for (const Call& call : Recorder::Get().Calls()) seen.emplace_back(call.message, call.wParam);
    EXPECT_EQ(seen,
              (std::vector<std::pair<UINT, WPARAM>>{{kFirst + 1, 9}, {kFirst, 1}, {kFirst, 2}, {kFirst, 3}}));
    EXPECT_FALSE(InSendMessage());  // same-thread sends are plain calls
}

TEST_F(MessageQueueTest, RetrievalFilters) {
    HWND one = MakeWindow();
    HWND two = MakeWindow();
    // Puts four messages in the queue, tagged 1 to 4 in wParam: two for windows, two for the
    // thread. Their numbers lie ten apart so that a range can pick some of them.
    const auto postAll = [&] {
        PostMessage(one, kFirst, 1, 0);
        PostMessage(two, kFirst + 10, 2, 0);
        PostThreadMessage(GetCurrentThreadId(), kFirst + 20, 3, 0);
        PostMessage(nullptr, kFirst + 30, 4, 0);  // a null window posts to the thread
    };
    struct Case {
        const char* name;
        HWND hwnd;
        UINT min;
        UINT max;
        std::vector<WPARAM> expected;
    };
    // A minimum and maximum of 0 mean no range. Both ends of a range count: kFirst + 10 to kFirst
    // + 20 gives tags 2 and 3. The window handle -1 selects messages that have no window.
    const std::vector<Case> cases = {
        {"everything", nullptr, 0, 0, {1, 2, 3, 4}},
        {"one window", two, 0, 0, {2}},
        {"thread messages", reinterpret_cast<HWND>(static_cast<INT_PTR>(-1)), 0, 0, {3, 4}},
        {"range", nullptr, kFirst + 10, kFirst + 20, {2, 3}},
        {"window and range", one, kFirst + 1, kFirst + 40, {}},
    };
    for (const Case& c : cases) {
        postAll();
        std::vector<WPARAM> got;
        MSG msg;
        while (PeekMessage(&msg, c.hwnd, c.min, c.max, PM_REMOVE)) got.push_back(msg.wParam);
        EXPECT_EQ(got, c.expected) << c.name;
        // Empties what the filter left behind, so that the next case starts with just its own four
        // messages.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // PM_NOREMOVE leaves the message where it is.
    PostMessage(one, kFirst, 5, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    // A dead window as filter is an error for GetMessage.
    DestroyWindow(two);
    // The error result is -1, which is neither TRUE nor the FALSE of WM_QUIT, so a loop that tests
    // only for non-zero would take it for a message.
    EXPECT_EQ(GetMessage(&msg, two, 0, 0), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(MessageQueueTest, QuitComesOnceThePostedMessagesAreGone) {
    HWND hwnd = MakeWindow();
    PostQuitMessage(7);
    // Posted after the quit but retrieved before it, since the quit waits until no posted message
    // is left.
    PostMessage(hwnd, kFirst, 1, 0);
    MSG msg;
    // WM_QUIT passes any filter.
    ASSERT_TRUE(PeekMessage(&msg, hwnd, kFirst + 100, kFirst + 200, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, kFirst);
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
    // Removing WM_QUIT uses it up; it does not come a second time.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, PostingErrors) {
    HWND hwnd = MakeWindow();
    HWND dead = MakeWindow();
    DestroyWindow(dead);
    struct Case {
        const char* name;
        std::function<BOOL()> post;
        DWORD error;
    };
    const std::vector<Case> cases = {
        {"dead window", [&] { return PostMessage(dead, kFirst, 0, 0); }, ERROR_INVALID_WINDOW_HANDLE},
        {"text pointer", [&] { return PostMessage(hwnd, WM_SETTEXT, 0, 0); }, ERROR_MESSAGE_SYNC_ONLY},
        {"copied data", [&] { return PostMessage(hwnd, WM_COPYDATA, 0, 0); }, ERROR_MESSAGE_SYNC_ONLY},
        {"thread without queue", [] { return PostThreadMessage(0x7FFFFFF0, kFirst, 0, 0); },
         ERROR_INVALID_THREAD_ID},
    };
    for (const Case& c : cases) {
        // Clears the error left by the case before, so that a matching code can only come from
        // this post.
        SetLastError(0);
        EXPECT_FALSE(c.post()) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    // The refused posts left nothing in the queue.
    EXPECT_EQ(Pump(), 0);
}

TEST_F(MessageQueueTest, HandlerSendingToItsOwnWindow) {
    HWND hwnd = MakeWindow();
    std::vector<std::string> trace;
    Recorder::Get().On(hwnd, kFirst, [&](HWND self, WPARAM depth, LPARAM) -> LRESULT {
        trace.push_back("enter " + std::to_string(depth));
        // Recursion stops at depth 2, which returns 0 + 1 = 1; depth 1 then returns 2 and depth 0
        // returns 3. The trace shows that an inner call finishes before the outer one goes on.
        const LRESULT inner = depth < 2 ? SendMessage(self, kFirst, depth + 1, 0) : 0;
        trace.push_back("leave " + std::to_string(depth));
        return inner + 1;
    });
    EXPECT_EQ(SendMessage(hwnd, kFirst, 0, 0), 3);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"enter 0", "enter 1", "enter 2", "leave 2", "leave 1", "leave 0"}));
}

TEST_F(MessageQueueTest, RegisteredMessages) {
    const UINT keyStart = RegisterWindowMessage(L"WM_USER_KEYSTART_MSG");
    EXPECT_GE(keyStart, 0xC000u);
    EXPECT_LE(keyStart, 0xFFFFu);
    // Names are compared without regard to case, so this spelling gives the same number.
    EXPECT_EQ(RegisterWindowMessage(L"wm_user_keystart_msg"), keyStart);
    const UINT setText = RegisterWindowMessage(L"CustomSetText");
    const UINT bottom = RegisterWindowMessage(L"SetBottomText");
    EXPECT_NE(setText, keyStart);
    EXPECT_NE(bottom, setText);
    EXPECT_NE(bottom, keyStart);
    EXPECT_EQ(RegisterWindowMessage(L""), 0u);
    // A registered message is an ordinary message for posting and sending.
    HWND hwnd = MakeWindow();
    ASSERT_TRUE(PostMessage(hwnd, keyStart, 1, 2));
    Pump();
    EXPECT_EQ(Recorder::Get().Count(hwnd, keyStart), 1);
}

}  // namespace
