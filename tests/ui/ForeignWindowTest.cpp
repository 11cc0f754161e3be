// Without a display nothing can be embedded: the call fails with an Error line and the host stays an
// ordinary, empty child window.
#include <string>
#include <vector>

#include "platform/base/PlatformLog.h"
#include "platform/ui/ForeignWindow.h"
#include "platform/ui/Keyboard.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;

namespace {

std::vector<std::string> g_lines;

void Collect(platform_log::Level level, const char* line) {
    if (level == platform_log::Level::Error) g_lines.emplace_back(line);
}

class ForeignWindowTest : public UiTest {};

TEST_F(ForeignWindowTest, HeadlessHostRefusesToEmbedAndStaysEmpty) {
    HWND top = MakeWindow(nullptr, WS_POPUP | WS_VISIBLE);
    HWND host = ui::CreateForeignHost(top, 5, 5, 50, 40, 3);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(GetParent(host), top);
    EXPECT_EQ(GetDlgCtrlID(host), 3);

    g_lines.clear();
    const platform_log::Sink previous = platform_log::SetSink(Collect);
    EXPECT_FALSE(ui::EmbedForeignWindow(host, 0x400001));
    EXPECT_FALSE(ui::EmbedForeignWindow(top, 0x400001)) << "not a host window";
    platform_log::SetSink(previous);
    EXPECT_EQ(g_lines.size(), 2u);
    EXPECT_EQ(ui::EmbeddedForeignWindow(host), 0u);

    // Focus and destruction of an empty host reach no backend.
    SetFocus(host);
    EXPECT_EQ(GetFocus(), host);
    EXPECT_TRUE(DestroyWindow(host));
    DestroyWindow(top);
}

}  // namespace
