// Global keys without a display: keys injected by the headless driver reach the global key observer with
// the modifiers held before them, a watched combination is told apart from others with the same key or the
// same modifiers, suspending owns nothing and watches nothing, and renewing asks the source again. The
// focus window still gets the keys, WM_SYSKEYDOWN while Alt is held.
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ui/GlobalKeys.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowMessages.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;
namespace headless = ui::headless;

namespace {

// A source that owns nothing but remembers what it was asked to own; the last combination it is asked for
// is refused, as if another program held it.
struct FakeSource : ui::GlobalKeySource {
    explicit FakeSource(std::vector<std::vector<ui::KeyCombination>>* asked) : asked(asked) {}
    std::vector<ui::KeyCombination> Own(const std::vector<ui::KeyCombination>& combinations) override {
        asked->push_back(combinations);
        if (combinations.empty()) return {};
        return {combinations.back()};
    }
    std::vector<std::vector<ui::KeyCombination>>* asked;
};

class GlobalKeysTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ui::SetGlobalKeyObserver([this](const ui::GlobalKeyEvent& event) {
            std::lock_guard lock(m_mutex);
            m_events.push_back(event);
        });
    }
    void TearDown() override {
        ui::SetGlobalKeyObserver(nullptr);
        ui::SuspendGlobalKeys(false);
        ui::WatchGlobalKeys({});
        headless::ResetInput();
        UiTest::TearDown();
    }
    // The key presses observed since the last call.
    std::vector<ui::GlobalKeyEvent> TakePresses() {
        std::lock_guard lock(m_mutex);
        std::vector<ui::GlobalKeyEvent> presses;
        for (const ui::GlobalKeyEvent& event : m_events) {
            if (event.down) presses.push_back(event);
        }
        m_events.clear();
        return presses;
    }
    // Presses key with the modifier keys held, releasing them in nesting order.
    static void Chord(std::initializer_list<int> modifiers, int key) {
        for (int modifier : modifiers) headless::KeyDown(modifier);
        headless::PressKey(key);
        for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) headless::KeyUp(*it);
    }

    std::mutex m_mutex;
    std::vector<ui::GlobalKeyEvent> m_events;
};

TEST_F(GlobalKeysTest, InjectedCombinationsAreToldApartByKeyAndModifiers) {
    EXPECT_TRUE(ui::WatchGlobalKeys({{'A', MOD_ALT}, {'B', MOD_CONTROL}}).empty()) << "headless owns nothing";
    struct Case {
        const char* name;
        std::initializer_list<int> modifiers;
        int key;
        UINT expectedModifiers;
        bool watched;
    };
    const Case cases[] = {
        {"Alt+A", {VK_MENU}, 'A', MOD_ALT, true},
        {"Ctrl+B", {VK_CONTROL}, 'B', MOD_CONTROL, true},
        {"Ctrl+A", {VK_CONTROL}, 'A', MOD_CONTROL, false},
        {"Alt+B", {VK_MENU}, 'B', MOD_ALT, false},
        {"A alone", {}, 'A', 0, false},
        {"Ctrl+Alt+A", {VK_CONTROL, VK_MENU}, 'A', MOD_CONTROL | MOD_ALT, false},
        {"Shift+Win+F12", {VK_SHIFT, VK_LWIN}, VK_F12, MOD_SHIFT | MOD_WIN, false},
    };
    for (const Case& c : cases) {
        TakePresses();
        Chord(c.modifiers, c.key);
        const std::vector<ui::GlobalKeyEvent> presses = TakePresses();
        ASSERT_EQ(presses.size(), c.modifiers.size() + 1) << c.name;
        const ui::GlobalKeyEvent& last = presses.back();
        EXPECT_EQ(last.virtualKey, c.key) << c.name;
        EXPECT_EQ(last.modifiers, c.expectedModifiers) << c.name << ": the modifiers held before the key";
        EXPECT_EQ(last.watched, c.watched) << c.name;
    }
}

TEST_F(GlobalKeysTest, SuspendingOwnsNothingAndRenewingAsksTheSourceAgain) {
    std::vector<std::vector<ui::KeyCombination>> asked;
    ui::SetGlobalKeySource(std::make_unique<FakeSource>(&asked));
    const std::vector<ui::KeyCombination> watched = {{'A', MOD_ALT}, {VK_F9, MOD_CONTROL | MOD_SHIFT}};
    // Duplicates go, and so do bits that are no modifier.
    const std::vector<ui::KeyCombination> refused =
        ui::WatchGlobalKeys({{'A', MOD_ALT}, {'A', MOD_ALT | 0x4000}, {VK_F9, MOD_CONTROL | MOD_SHIFT}});
    EXPECT_EQ(refused, (std::vector<ui::KeyCombination>{{VK_F9, MOD_CONTROL | MOD_SHIFT}}));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), watched);

    ui::SuspendGlobalKeys(true);
    EXPECT_TRUE(ui::GlobalKeysSuspended());
    EXPECT_TRUE(asked.back().empty()) << "while suspended nothing is owned";
    const size_t askedBefore = asked.size();
    EXPECT_TRUE(ui::RenewGlobalKeys().empty());
    EXPECT_TRUE(asked.back().empty()) << "renewing while suspended still owns nothing";
    EXPECT_GT(asked.size(), askedBefore);

    ui::SuspendGlobalKeys(false);
    EXPECT_EQ(asked.back(), watched) << "resuming owns the watched ones again";
    asked.clear();
    ui::RenewGlobalKeys();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.back(), watched);
    ui::SetGlobalKeySource(nullptr);
    EXPECT_TRUE(asked.back().empty()) << "a source going away lets go of what it owned";
}

TEST_F(GlobalKeysTest, WhileSuspendedTheKeyStillReachesTheFocusedFieldButIsNotWatched) {
    HWND top = MakeWindow(nullptr, WS_POPUP | WS_VISIBLE);
    HWND field = MakeChild(top);
    SetFocus(field);
    ui::WatchGlobalKeys({{'S', MOD_CONTROL | MOD_SHIFT}});
    ui::SuspendGlobalKeys(true);
    TakePresses();
    Pump();
    Recorder::Get().Clear();
    Chord({VK_CONTROL, VK_SHIFT}, 'S');
    Pump();
    const std::vector<ui::GlobalKeyEvent> presses = TakePresses();
    ASSERT_FALSE(presses.empty());
    EXPECT_EQ(presses.back().virtualKey, 'S');
    EXPECT_FALSE(presses.back().watched);
    EXPECT_EQ(Recorder::Get().Count(field, WM_KEYDOWN), 3) << "Ctrl, Shift and S reach the field";

    ui::SuspendGlobalKeys(false);
    Chord({VK_CONTROL, VK_SHIFT}, 'S');
    EXPECT_TRUE(TakePresses().back().watched);
}

TEST_F(GlobalKeysTest, AltWithAPunctuationKeyComesAsSysKeyDown) {
    HWND top = MakeWindow(nullptr, WS_POPUP | WS_VISIBLE);
    SetFocus(top);
    Pump();
    struct Case {
        int key;
        std::initializer_list<int> modifiers;
        UINT message;
    };
    const Case cases[] = {
        {VK_OEM_1, {VK_MENU}, WM_SYSKEYDOWN},
        {VK_OEM_3, {VK_MENU}, WM_SYSKEYDOWN},
        {VK_OEM_7, {VK_MENU}, WM_SYSKEYDOWN},
        {VK_PAUSE, {VK_MENU}, WM_SYSKEYDOWN},
        {VK_OEM_4, {}, WM_KEYDOWN},
        {VK_CAPITAL, {}, WM_KEYDOWN},
        {VK_OEM_1, {VK_CONTROL, VK_MENU}, WM_KEYDOWN},
    };
    for (const Case& c : cases) {
        Recorder::Get().Clear();
        Chord(c.modifiers, c.key);
        Pump();
        const std::vector<Call> calls = Recorder::Get().Calls();
        const Call* down = nullptr;
        for (const Call& call : calls) {
            if ((call.message == WM_KEYDOWN || call.message == WM_SYSKEYDOWN) &&
                call.wParam == static_cast<WPARAM>(c.key))
                down = &call;
        }
        ASSERT_NE(down, nullptr) << "key " << c.key;
        EXPECT_EQ(down->message, c.message) << "key " << c.key;
        const bool altBit = (static_cast<DWORD>(down->lParam) & (1u << 29)) != 0;
        EXPECT_EQ(altBit, c.modifiers.size() > 0 && *(std::end(c.modifiers) - 1) == VK_MENU)
            << "key " << c.key;
    }
}

}  // namespace
