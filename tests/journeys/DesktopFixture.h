// What the desktop journeys share: the studio under a window manager (the journeys skip on the bare server),
// the program launched and greeted with its tab bar beside the main window, and the window tree in words for
// a failure message. Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/journeys/SkinPlace.h"
#include "tests/journeys/Studio.h"

namespace journeys {

// The shown windows, each as 'title' WxH+X+Y.
std::string Names(const std::vector<ShownWindow>& windows);

class DesktopFixture : public ::testing::Test {
protected:
    explicit DesktopFixture(StudioOptions options = {}) : studio(options) {}

    void SetUp() override;
    // Starts the program and waits for its main window (main) with the tab bar beside it (tabs).
    void LaunchAndGreet();
    // A button of the main window's caption, at its place on the screen.
    std::optional<Place> Caption(const std::string& button) const;
    // The tab bar, once it stands beside the main window as shown now.
    std::optional<ShownWindow> DockedTabBar(const ShownWindow& shown);

    Studio studio;
    std::optional<ShownWindow> main;
    ShownWindow tabs;
};

}  // namespace journeys
