// What the desktop journeys share: the studio under a window manager (the journeys skip on the bare server),
// the program launched and greeted with its tab bar beside the main window, and the window tree in words for
// a failure message. Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/journeys/SkinPlace.h"
#include "tests/journeys/Studio.h"

namespace journeys {

// The shown windows, each as 'title' WxH+X+Y.
std::string Names(const std::vector<ShownWindow>& windows);

// The colour of another program's window that a journey puts on the screen, red all over.
inline constexpr std::uint32_t kOtherProgramRed = 0xFF0000;

// The share of the picture's pixels (0-1) that are exactly colour.
double ShareOf(const Picture& picture, std::uint32_t colour);

class DesktopFixture : public ::testing::Test {
protected:
    explicit DesktopFixture(StudioOptions options = {}) : studio(options) {}

    void SetUp() override;
    // Starts the program and waits for its main window (main) with the tab bar beside it (tabs).
    void LaunchAndGreet();
    // A button of the main window's caption, at its place on the screen.
    std::optional<Place> Caption(const std::string& button) const;
    // Clicks where the user brings the studio back in front of another program: the tab bar, or the main
    // window's preview where the desktop hides the panels of a program that is not active (kwin hides an
    // inactive program's utility windows); false, with the window tree added as a failure, when neither
    // shows.
    bool ClickToBringTheStudioBack();
    // The tab bar, once it stands docked beside the main window as shown now: against its right edge, or its
    // left edge where the right side has no room on the screen, top-aligned.
    std::optional<ShownWindow> DockedTabBar(const ShownWindow& shown);
    // Until the window manager names window id the active one (_NET_ACTIVE_WINDOW); whether it did.
    bool WaitUntilActive(unsigned long id);
    // The window the window manager names active, in words for a failure message.
    std::string ActiveName();
    // Starts another program of the desktop in other: xlogo (at the path given), 240x240 at x, y and red all
    // over (kOtherProgramRed); its window once shown, or nothing with the reason added as a failure.
    std::optional<ShownWindow> ShowOtherProgram(ChildProcess& other, const std::string& xlogo, int x, int y);

    Studio studio;
    std::optional<ShownWindow> main;
    ShownWindow tabs;
};

}  // namespace journeys
