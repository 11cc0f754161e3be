/*
 * Shared steps for journeys under a real window manager: start the studio, find its windows, and
 * check which one is active or docked. LaunchAndGreet fills main and tabs, and the later helpers
 * look those windows up again by id, because their places may have changed since. Failures are
 * reported through gtest, with window names and program output as the evidence.
 */
#include "tests/journeys/DesktopFixture.h"

#include <chrono>
#include <cstdlib>

namespace journeys {

// Lists just the viewable windows, in X geometry form, such as "'Title' 800x600+10+20; ".
std::string Names(const std::vector<ShownWindow>& windows) {
    std::string names;
    for (const ShownWindow& w : windows)
        if (w.viewable)
            names += "'" + w.title + "' " + std::to_string(w.width) + "x" + std::to_string(w.height) + "+" +
                     std::to_string(w.x) + "+" + std::to_string(w.y) + "; ";
    return names;
}

// Counts exact colour matches: 25 such pixels in a 10x10 picture give 0.25. An empty picture gives
// 0, which avoids a division by zero.
double ShareOf(const Picture& picture, std::uint32_t colour) {
    if (picture.width <= 0 || picture.height <= 0) return 0;
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.At(x, y) == colour) ++count;
    return static_cast<double>(count) / (static_cast<double>(picture.width) * picture.height);
}

void DesktopFixture::SetUp() {
    // Checked before Ready, so that a bare display counts as skipped and not as failed.
    if (studio.WindowManager() == WindowManagerKind::Bare)
        GTEST_SKIP()
            << "a journey of the desktop: run it with VEXA_JOURNEY_WM=openbox, icewm, xfce, mutter or kwin";
    ASSERT_TRUE(studio.Ready()) << studio.Failure();
}

// A failed ASSERT leaves just this function, so a caller has to check for a fatal failure before
// it uses main or tabs.
void DesktopFixture::LaunchAndGreet() {
    ASSERT_TRUE(studio.Launch()) << studio.Failure();
    main = studio.Greet();
    ASSERT_TRUE(main) << studio.Program().Output();
    const std::optional<ShownWindow> bar = studio.WaitForTabBar(*main);
    ASSERT_TRUE(bar) << "no tab bar beside the main window";
    tabs = *bar;
}

// Dereferences main, so LaunchAndGreet must have succeeded before.
std::optional<Place> DesktopFixture::Caption(const std::string& button) const {
    return SkinPlace(studio.Skin("MainDlgRes/skin.ini"), button, *main);
}

bool DesktopFixture::ClickToBringTheStudioBack() {
    XUser& user = studio.User();
    // kwin hides the tab bar while another program is the active one, so a user there clicks the main
    // window. The hiding reaches the display only when kwin next hears from it, which on the journey's quiet
    // display may be the click's own move: a click aimed at the tab bar would land where it no longer is.
    const bool tabBarHidden = studio.WindowManager() == WindowManagerKind::Kwin;
    // Looked up afresh, since tabs still holds the place found at launch. The click goes 20 pixels
    // inside the bar's lower right corner.
    const std::optional<ShownWindow> bar = user.Find(tabs.id);
    if (!tabBarHidden && bar && bar->viewable) {
        user.Click(bar->x + bar->width - 20, bar->y + bar->height - 20);
        return true;
    }
    const std::optional<ShownWindow> window = user.Find(main->id);
    if (!window || !window->viewable) {
        ADD_FAILURE() << "neither the tab bar nor the main window shows: " << Names(user.TopLevels());
        return false;
    }
    // The preview's right edge, which a single click leaves as it is.
    user.Click(window->x + window->width - 40, window->y + window->height / 3);
    return true;
}

std::optional<ShownWindow> DesktopFixture::DockedTabBar(const ShownWindow& shown) {
    return studio.User().WaitFor(
        [&](const ShownWindow& w) {
            // Docked means touching either side with tops level, within 2 pixels. For a window at
            // x 100 and 800 wide, the bar's left edge must lie at 898 to 902, or its right edge at
            // 98 to 102.
            const bool right = std::abs(w.x - (shown.x + shown.width)) <= 2;
            const bool left = std::abs(w.x + w.width - shown.x) <= 2;
            return w.viewable && w.id == tabs.id && (right || left) && std::abs(w.y - shown.y) <= 2;
        },
        std::chrono::seconds(10));
}

bool DesktopFixture::WaitUntilActive(unsigned long id) {
    XUser& user = studio.User();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The loop has no pause of its own; waiting for the focus to settle sets its pace. One last
    // look follows after the deadline.
    while (std::chrono::steady_clock::now() < deadline) {
        user.WaitForSettledFocus();
        if (user.ActiveWindow() == id) return true;
    }
    return user.ActiveWindow() == id;
}

std::string DesktopFixture::ActiveName() {
    const unsigned long active = studio.User().ActiveWindow();
    if (main && active == main->id) return "the main window";
    if (active == tabs.id) return "the tab bar";
    if (active == 0) return "none";
    // The active window may have gone since it was asked for; its bare number is then given
    // instead of a title.
    const std::optional<ShownWindow> w = studio.User().Find(active);
    return w ? "'" + w->title + "'" : "window " + std::to_string(active);
}

std::optional<ShownWindow> DesktopFixture::ShowOtherProgram(ChildProcess& other, const std::string& xlogo,
                                                            int x, int y) {
    // Background and foreground are the same red, so the logo does not stand out and the window is
    // one plain colour. The name given here becomes the title that the wait below looks for. The
    // caller owns other, whose destructor ends the program, so it must live as long as the window
    // is needed.
    if (!other.Start(xlogo,
                     {"-geometry", "240x240+" + std::to_string(x) + "+" + std::to_string(y), "-bg", "#ff0000",
                      "-fg", "#ff0000", "-name", "other-program"},
                     studio.ProgramEnvironment(), studio.Home(), studio.Home() / "xlogo.log")) {
        ADD_FAILURE() << other.Failure();
        return std::nullopt;
    }
    std::optional<ShownWindow> shown =
        studio.User().WaitFor([](const ShownWindow& w) { return w.viewable && w.title == "other-program"; });
    if (!shown) ADD_FAILURE() << "the other program shows no window: " << other.Output();
    return shown;
}

}  // namespace journeys
