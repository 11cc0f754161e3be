#include "core/WindowSingleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LiveWindow.h"

namespace {

// A stand-in window: records, in order, the window's destruction and the object's, and what the single
// instance looked like at each of them.
class FakePage : public WindowSingleton<FakePage> {
    friend class WindowSingleton<FakePage>;

public:
    static inline std::vector<std::string> events;
    void* m_hWnd = nullptr;
    int first = 0;
    std::string second;

    bool DestroyWindow() {
        events.push_back(Exists() ? "window destroyed, still listed" : "window destroyed");
        m_hWnd = nullptr;
        return true;
    }

private:
    FakePage() = default;
    FakePage(int a, std::string b) : first(a), second(std::move(b)) {}
    ~FakePage() { events.push_back(Exists() ? "deleted, still listed" : "deleted"); }
};

class WindowSingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakePage::Release();
        FakePage::events.clear();
    }
    void TearDown() override { FakePage::Release(); }
};

TEST_F(WindowSingletonTest, InstanceMakesOneObjectWithTheFirstCallsArguments) {
    EXPECT_FALSE(FakePage::Exists());
    FakePage* page = FakePage::Instance(4, std::string("four"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(FakePage::Exists());
    EXPECT_EQ(page->first, 4);
    EXPECT_EQ(page->second, "four");
    // Later calls return the object as it is, whatever they pass.
    EXPECT_EQ(FakePage::Instance(), page);
    EXPECT_EQ(FakePage::Instance(9, std::string("nine")), page);
    EXPECT_EQ(page->first, 4);
}

TEST_F(WindowSingletonTest, ReleaseForgetsTheObjectThenDestroysItsWindowThenDeletesIt) {
    struct Case {
        bool hasWindow;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {true, {"window destroyed", "deleted"}},
        {false, {"deleted"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hasWindow ? "with a window" : "without a window");
        FakePage::events.clear();
        FakePage* page = FakePage::Instance();
        static int window = 0;
        page->m_hWnd = c.hasWindow ? &window : nullptr;
        FakePage::Release();
        EXPECT_EQ(FakePage::events, c.expected);
        EXPECT_FALSE(FakePage::Exists());
        // A second release has nothing to do.
        FakePage::Release();
        EXPECT_EQ(FakePage::events, c.expected);
    }
}

TEST_F(WindowSingletonTest, AfterReleaseInstanceBuildsAFreshObject) {
    FakePage::Instance(1, std::string("one"));
    FakePage::Release();
    const FakePage* fresh = FakePage::Instance();
    EXPECT_EQ(fresh->first, 0);
    EXPECT_TRUE(fresh->second.empty());
}

// LiveWindow answers the instance only while it exists and has its window, and never creates it.
TEST_F(WindowSingletonTest, LiveWindowIsTheInstanceWithAWindowAndNeverCreatesOne) {
    EXPECT_EQ(LiveWindow<FakePage>(), nullptr);
    EXPECT_FALSE(FakePage::Exists());
    FakePage* page = FakePage::Instance();
    EXPECT_EQ(LiveWindow<FakePage>(), nullptr);
    static int window = 0;
    page->m_hWnd = &window;
    EXPECT_EQ(LiveWindow<FakePage>(), page);
}

}  // namespace
