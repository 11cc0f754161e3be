#include "tests/journeys/DesktopFixture.h"

#include <chrono>
#include <cstdlib>

namespace journeys {

std::string Names(const std::vector<ShownWindow>& windows) {
    std::string names;
    for (const ShownWindow& w : windows)
        if (w.viewable)
            names += "'" + w.title + "' " + std::to_string(w.width) + "x" + std::to_string(w.height) + "+" +
                     std::to_string(w.x) + "+" + std::to_string(w.y) + "; ";
    return names;
}

void DesktopFixture::SetUp() {
    if (studio.WindowManager() == WindowManagerKind::Bare)
        GTEST_SKIP() << "a journey of the desktop: run it with VEXA_JOURNEY_WM=openbox, icewm or xfce";
    ASSERT_TRUE(studio.Ready()) << studio.Failure();
}

void DesktopFixture::LaunchAndGreet() {
    ASSERT_TRUE(studio.Launch()) << studio.Failure();
    main = studio.Greet();
    ASSERT_TRUE(main) << studio.Program().Output();
    const std::optional<ShownWindow> bar = studio.WaitForTabBar(*main);
    ASSERT_TRUE(bar) << "no tab bar beside the main window";
    tabs = *bar;
}

std::optional<Place> DesktopFixture::Caption(const std::string& button) const {
    return SkinPlace(studio.Skin("MainDlgRes/skin.ini"), button, *main);
}

std::optional<ShownWindow> DesktopFixture::DockedTabBar(const ShownWindow& shown) {
    return studio.User().WaitFor(
        [&](const ShownWindow& w) {
            return w.viewable && w.id == tabs.id && std::abs(w.x - (shown.x + shown.width)) <= 2 &&
                   std::abs(w.y - shown.y) <= 2;
        },
        std::chrono::seconds(10));
}

}  // namespace journeys
