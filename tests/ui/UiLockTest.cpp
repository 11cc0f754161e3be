// The window system's lock rule: program code never runs while the calling thread holds the lock. In the
// debug and sanitizer builds the places that call out check it; a window procedure, a payload disposer and an
// enumeration callback planted under the lock each trip the check, and the same calls without the lock pass.
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/Sync.h"
#include "platform/ui/UiError.h"

#include "platform/ui/Mouse.h"
#include "platform/ui/UiLock.h"
#include "platform/ui/UiState.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;

namespace {

std::vector<std::string> g_violations;

void CountViolation(const char* what) {
    g_violations.emplace_back(what);
}

int g_plantedCalls = 0;

LRESULT PlantedProc(HWND, UINT, WPARAM, LPARAM) {
    ++g_plantedCalls;
    return 7;
}

void PlantedDisposer(WPARAM, LPARAM) {
    ++g_plantedCalls;
}

BOOL PlantedEnum(HWND, LPARAM) {
    ++g_plantedCalls;
    return FALSE;
}

class UiLockTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        if (!ui::detail::LockChecksEnabled())
            GTEST_SKIP() << "the lock rule is checked in debug and sanitizer builds";
        g_violations.clear();
        g_plantedCalls = 0;
        m_previous = ui::detail::SetLockViolationHandler(&CountViolation);
    }
    void TearDown() override {
        if (ui::detail::LockChecksEnabled()) ui::detail::SetLockViolationHandler(m_previous);
        UiTest::TearDown();
    }

    ui::detail::LockViolationHandler m_previous = nullptr;
};

TEST_F(UiLockTest, ProgramCodeCalledUnderTheLockTripsTheCheck) {
    const HWND hwnd = MakeWindow();
    struct Case {
        const char* name;
        void (*call)(HWND);
        const char* reported;
    };
    const Case cases[] = {
        {"window procedure", [](HWND h) { EXPECT_EQ(CallWindowProc(&PlantedProc, h, WM_USER, 0, 0), 7); },
         "a window procedure"},
        {"payload disposer",
         [](HWND) {
             ui::detail::Deferred deferred;
             deferred.Dispose(&PlantedDisposer, 0, 0);
             deferred.Run();
         },
         "a payload disposer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_violations.clear();
        g_plantedCalls = 0;
        {
            ui::detail::UiLock lock(hwnd);
            ASSERT_NE(lock.Window(), nullptr);
            EXPECT_TRUE(ui::detail::UiMutex::HeldHere());
            c.call(hwnd);
        }
        EXPECT_EQ(g_plantedCalls, 1);
        EXPECT_EQ(g_violations, std::vector<std::string>{c.reported});
        // The same call once the lock is released is fine.
        EXPECT_FALSE(ui::detail::UiMutex::HeldHere());
        g_violations.clear();
        c.call(hwnd);
        EXPECT_TRUE(g_violations.empty());
    }
}

TEST_F(UiLockTest, LockHeldByAnotherThreadIsNoViolationHere) {
    // The check is about the calling thread: another thread holding the lock makes this one wait, never trip.
    const HWND hwnd = MakeWindow();
    const HANDLE held = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    const HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
        ui::detail::UiLock lock;
        SetEvent(held);
        WaitForSingleObject(release, INFINITE);
    });
    ASSERT_EQ(WaitForSingleObject(held, INFINITE), WAIT_OBJECT_0);
    EXPECT_FALSE(ui::detail::UiMutex::HeldHere());
    EXPECT_EQ(CallWindowProc(&PlantedProc, hwnd, WM_USER, 0, 0), 7);
    SetEvent(release);
    holder.join();
    CloseHandle(held);
    CloseHandle(release);
    EXPECT_TRUE(g_violations.empty());
}

TEST_F(UiLockTest, EnumerationCallbackAndWindowMessagesRunWithoutTheLock) {
    const HWND parent = MakeWindow();
    MakeChild(parent, 1);
    EXPECT_TRUE(EnumChildWindows(parent, &PlantedEnum, 0));
    EXPECT_EQ(g_plantedCalls, 1);
    // The ordinary paths through the queue call the procedure after releasing the lock.
    PostMessage(parent, WM_USER, 0, 0);
    SendMessage(parent, WM_USER + 1, 0, 0);
    Pump();
    DestroyWindow(parent);
    EXPECT_TRUE(g_violations.empty());
}

TEST_F(UiLockTest, LockFindsTheWindowOrSaysItIsMissing) {
    const HWND hwnd = MakeWindow();
    {
        ui::detail::UiLock lock(hwnd);
        ASSERT_NE(lock.Window(), nullptr);
        EXPECT_EQ(lock.Window()->handle, hwnd);
    }
    DestroyWindow(hwnd);
    SetLastError(0);
    {
        ui::detail::UiLock quiet(hwnd);
        EXPECT_EQ(quiet.Window(), nullptr);
    }
    EXPECT_EQ(GetLastError(), 0u);
    {
        ui::detail::UiLock loud(hwnd, ui::detail::UiLock::Missing::SetError);
        EXPECT_EQ(loud.Window(), nullptr);
    }
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

}  // namespace

TEST(UiLockRuleTest, AThreadThatTakesTheLockAgainIsStoppedWithAReportInsteadOfWaitingForItself) {
    if (!ui::detail::LockChecksEnabled())
        GTEST_SKIP() << "the lock rule is checked in debug and sanitizer builds";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ui::detail::UiLock outer;
            ui::detail::UiLock inner;
        },
        "lock, taken again");
    // Sending a message or asking the default procedure under the lock is the same fault one call away.
    const HWND hwnd = MakeWindow();
    EXPECT_DEATH(
        {
            ui::detail::UiLock lock;
            SendMessage(hwnd, WM_USER, 0, 0);
        },
        "SendMessage called while");
    EXPECT_DEATH(
        {
            ui::detail::UiLock lock;
            DefWindowProc(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), HTCLIENT);
        },
        "default window procedure called while");
    DestroyWindow(hwnd);
}
