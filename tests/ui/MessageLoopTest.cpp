// Message loops: nested modal loops ended from a handler or another thread, WM_QUIT passed on from a nested
// loop, and the pre-translate hook.
#include <thread>

#include "platform/sys/Clock.h"
#include "platform/ui/MessageLoop.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;

namespace {

// Drives the outer loop and nested ui::ModalLoop objects with messages posted to a recorded
// window, and reads the outcome from what the loops return. Handlers hung on the window through
// Recorder act from inside a loop that is running. RunMessageLoop comes back on WM_QUIT, so the
// tests that call it post a quit themselves, up front or from a handler.
constexpr UINT kStartModal = WM_USER + 1;
constexpr UINT kInside = WM_USER + 2;

class MessageLoopTest : public UiTest {};

TEST_F(MessageLoopTest, ModalLoopRunsUntilEndedFromAHandler) {
    HWND hwnd = MakeWindow();
    ui::ModalLoop loop;
    INT_PTR modalResult = 0;
    Recorder::Get().On(hwnd, kStartModal, [&](HWND self, WPARAM, LPARAM) -> LRESULT {
        // Posted before Run, because Run holds this handler until the loop ends; the nested loop
        // then dispatches kInside itself.
        PostMessage(self, kInside, 0, 0);
        modalResult = loop.Run();
        return 0;
    });
    Recorder::Get().On(hwnd, kInside, [&](HWND, WPARAM, LPARAM) -> LRESULT {
        EXPECT_TRUE(loop.IsRunning());
        loop.End(42);
        return 0;
    });
    PostMessage(hwnd, kStartModal, 0, 0);
    PostQuitMessage(5);
    // The nested loop ends before the quit comes, so the quit reaches the outer loop.
    EXPECT_EQ(ui::RunMessageLoop(), 5);
    EXPECT_EQ(modalResult, 42);
    EXPECT_FALSE(loop.IsRunning());
    EXPECT_EQ(Recorder::Get().Only({kStartModal, kInside}),
              (std::vector<std::pair<HWND, UINT>>{{hwnd, kStartModal}, {hwnd, kInside}}));
}

TEST_F(MessageLoopTest, QuitInsideAModalLoopEndsItAndReachesTheOuterLoop) {
    HWND hwnd = MakeWindow();
    ui::ModalLoop loop;
    INT_PTR modalResult = 0;
    Recorder::Get().On(hwnd, kStartModal, [&](HWND self, WPARAM, LPARAM) -> LRESULT {
        PostMessage(self, kInside, 0, 0);
        modalResult = loop.Run();
        return 0;
    });
    Recorder::Get().On(hwnd, kInside, [](HWND, WPARAM, LPARAM) -> LRESULT {
        // Nothing calls End here: the quit alone makes the nested Run return -1, and the code 3
        // must still come out of the outer loop.
        PostQuitMessage(3);
        return 0;
    });
    PostMessage(hwnd, kStartModal, 0, 0);
    EXPECT_EQ(ui::RunMessageLoop(), 3);
    EXPECT_EQ(modalResult, -1);
}

TEST_F(MessageLoopTest, ModalLoopEndedFromAnotherThread) {
    ui::ModalLoop loop;
    std::thread ender([&] {
        // The loop's thread sleeps in GetMessage; End must wake it.
        ASSERT_TRUE(sys::Clock::WaitForBlockedWaits(1, 60000));
        loop.End(7);
    });
    EXPECT_EQ(loop.Run(), 7);
    // The thread holds loop by reference, so it is joined before loop goes out of scope.
    ender.join();

    ui::ModalLoop endedEarly;
    // An End before Run is remembered: Run returns 8 instead of waiting for a message.
    endedEarly.End(8);
    EXPECT_EQ(endedEarly.Run(), 8);
}

BOOL SwallowOdd(MSG* msg) {
    // TRUE consumes the message before dispatch: of wParam 1 to 4, 1 and 3 vanish.
    return msg->message == kInside && (msg->wParam % 2) == 1;
}

TEST_F(MessageLoopTest, PreTranslateHookMayConsumeMessages) {
    HWND hwnd = MakeWindow();
    const ui::PreTranslateHook previous = ui::SetPreTranslateHook(SwallowOdd);
    for (WPARAM i = 1; i <= 4; ++i) PostMessage(hwnd, kInside, i, 0);
    PostQuitMessage(0);
    ui::RunMessageLoop();
    // The hook is not tied to the window, so the previous one is put back for later tests.
    ui::SetPreTranslateHook(previous);
    std::vector<WPARAM> dispatched;
    for (const Call& call : Recorder::Get().Calls()) {
        if (call.message == kInside) dispatched.push_back(call.wParam);
    }
    EXPECT_EQ(dispatched, (std::vector<WPARAM>{2, 4}));
}

}  // namespace
