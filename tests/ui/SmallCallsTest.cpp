// Calls whose work belongs to the desktop: MessageBeep without a display is written to the log, and switching
// the keyboard layout succeeds and changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/PlatformLog.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageBeep.h"

namespace {

std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}

TEST(SmallCallsTest, MessageBeepWithoutADisplayIsLogged) {
    Lines().clear();
    const auto previous = platform_log::SetSink([](platform_log::Level level, const char* line) {
        if (level == platform_log::Level::Warning) Lines().push_back(line);
    });
    EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
    EXPECT_TRUE(MessageBeep(0xFFFFFFFF));
    platform_log::SetSink(previous);
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_NE(Lines()[0].find("MessageBeep(0x30)"), std::string::npos) << Lines()[0];
}

TEST(SmallCallsTest, ActivateKeyboardLayoutSucceedsAndKeepsTheOneLayout) {
    const HKL first = ActivateKeyboardLayout(reinterpret_cast<HKL>(0x08040804), KLF_SETFORPROCESS);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(ActivateKeyboardLayout(reinterpret_cast<HKL>(0x04110411), KLF_ACTIVATE), first);
}

}  // namespace
