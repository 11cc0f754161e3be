// The program's windows as a window manager moves them between the screen and its taskbar and tray, seen as a
// user meets them: the scene panel leaves and comes back with the main window, the window brought back or
// clicked is the active one, a tab bar pulled away and put back docks again at once and rises with the main
// window, and a window dragged to the screen's edge and shown from the tray lands on the work area with the
// tab bar beside it, over none of it. These journeys run only under a window manager
// (VEXA_JOURNEY_WM).
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/common/FindProgram.h"
#include "tests/common/NeedInstalled.h"
#include "tests/journeys/DesktopFixture.h"
#include "tests/journeys/SkinPlace.h"
#include "tests/journeys/Studio.h"

namespace journeys {
namespace {

class DesktopFocusJourney : public DesktopFixture {
protected:
    std::optional<ShownWindow> Shown(unsigned long id) {
        return studio.User().WaitFor([&](const ShownWindow& w) { return w.viewable && w.id == id; },
                                     std::chrono::seconds(20));
    }

    // Brings the minimised program back as the desktop offers it: icewm's taskbar button, else the window
    // list's choice (an activation request).
    void RestoreFromTheDesktop() {
        XUser& user = studio.User();
        if (studio.WindowManager() == WindowManagerKind::Icewm) {
            const std::optional<ShownWindow> pane = user.FindNamed("TaskPane");
            ASSERT_TRUE(pane) << "icewm shows no taskbar";
            std::vector<ShownWindow> buttons;
            for (const ShownWindow& b : user.ShownChildren(pane->id))
                if (b.width > 20) buttons.push_back(b);
            ASSERT_EQ(buttons.size(), 1u) << "the taskbar should hold one button for the program";
            user.Click(buttons.front().CentreX(), buttons.front().CentreY());
        } else {
            user.RequestActivation(main->id);
        }
    }

    // Whether two windows share any pixel on the screen.
    static bool Overlap(const ShownWindow& a, const ShownWindow& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }

    // Whether the window lies whole on the desktop's work area.
    static bool OnArea(const ShownWindow& w, const ShownWindow& area) {
        return w.x >= area.x && w.y >= area.y && w.x + w.width <= area.x + area.width &&
               w.y + w.height <= area.y + area.height;
    }
};

TEST_F(DesktopFocusJourney, TheScenePanelLeavesAndComesBackWithTheMainWindowAndItsButtonBringsItBack) {
    LaunchAndGreet();
    XUser& user = studio.User();
    const std::optional<Place> star =
        SkinPlace(studio.Skin("RenderDlgRes/RenderDlgSkin.ini"), "BT_SCENEEFFECT", studio.RenderPanel(*main));
    ASSERT_TRUE(star);
    std::vector<unsigned long> ours;
    for (const ShownWindow& w : user.TopLevels())
        if (w.viewable) ours.push_back(w.id);
    user.Click(star->CentreX(), star->CentreY());
    const std::optional<ShownWindow> scene = user.WaitFor(
        [&](const ShownWindow& w) {
            return w.viewable && !w.overrideRedirect && w.width > 200 &&
                   std::find(ours.begin(), ours.end(), w.id) == ours.end();
        },
        std::chrono::seconds(20));
    ASSERT_TRUE(scene) << "the scene panel did not open: " << Names(user.TopLevels());
    SaveShot(user.SettledShot(), "scene-panel");

    // The caption's minimise: all three leave the screen together.
    const std::optional<Place> minimise = Caption("BTN_MINIMIZE2");
    ASSERT_TRUE(minimise);
    user.Click(minimise->CentreX(), minimise->CentreY());
    EXPECT_TRUE(user.WaitUntilHidden(main->id)) << "the main window stays";
    EXPECT_TRUE(user.WaitUntilHidden(tabs.id)) << "the tab bar stays";
    EXPECT_TRUE(user.WaitUntilHidden(scene->id)) << "the scene panel stays alone on the desktop";
    SaveShot(user.SettledShot(), "minimised");

    // Brought back by the desktop, all three return, the main window the active one.
    RestoreFromTheDesktop();
    ASSERT_TRUE(Shown(main->id)) << "the main window does not come back";
    EXPECT_TRUE(Shown(tabs.id)) << "the tab bar does not come back";
    EXPECT_TRUE(Shown(scene->id)) << "the scene panel does not come back: " << Names(user.TopLevels());
    EXPECT_TRUE(WaitUntilActive(main->id)) << "active after the restore: " << ActiveName();
    SaveShot(user.SettledShot(), "restored");

    // Iconified by the desktop, the panel comes back with the render band's button. (openbox iconifies an
    // owned window with the window it belongs to: then the main window is brought back first. mutter offers
    // no minimise for a window that has no taskbar button of its own: nothing to bring back there.)
    const std::vector<std::string> actions = user.AllowedActions(scene->id);
    if (!actions.empty() &&
        std::find(actions.begin(), actions.end(), "_NET_WM_ACTION_MINIMIZE") == actions.end()) {
        std::printf("the window manager offers no minimise for the scene panel\n");
        studio.ExpectCleanStop();
        return;
    }
    user.RequestIconify(scene->id);
    ASSERT_TRUE(user.WaitUntilHidden(scene->id)) << "the window manager did not iconify the scene panel";
    if (user.WaitUntilHidden(main->id, std::chrono::seconds(3))) {
        RestoreFromTheDesktop();
        ASSERT_TRUE(Shown(main->id)) << "the main window does not come back";
    }
    if (const std::optional<ShownWindow> now = user.Find(scene->id); !now || !now->viewable)
        user.Click(star->CentreX(), star->CentreY());
    // openbox may take the rest of the panel's group to the taskbar only after that (seen under load on two
    // cores): then the program comes back from there as a whole, the panel with it.
    const auto sceneShown = [&] {
        return user.WaitFor([&](const ShownWindow& w) { return w.viewable && w.id == scene->id; },
                            std::chrono::seconds(5));
    };
    if (!sceneShown() && user.WaitUntilHidden(main->id, std::chrono::seconds(1))) {
        RestoreFromTheDesktop();
        ASSERT_TRUE(Shown(main->id)) << "the main window does not come back";
        if (const std::optional<ShownWindow> now = user.Find(scene->id); !now || !now->viewable)
            user.Click(star->CentreX(), star->CentreY());
    }
    EXPECT_TRUE(Shown(scene->id)) << "the scene panel's button does not bring it back";
    SaveShot(user.SettledShot(), "scene-panel-back");
    studio.ExpectCleanStop();
}

TEST_F(DesktopFocusJourney, TheMainWindowIsActiveAfterTheGuideAfterARestoreAndAfterAClickOnItsCaption) {
    ASSERT_TRUE(studio.Launch()) << studio.Failure();
    ASSERT_TRUE(studio.CloseFirstRunGuide()) << studio.Program().Output();
    main = studio.WaitForMainWindow(std::chrono::seconds(30));
    ASSERT_TRUE(main) << "no main window after the guide";
    const std::optional<ShownWindow> bar = studio.WaitForTabBar(*main, std::chrono::seconds(30));
    ASSERT_TRUE(bar) << "no tab bar after the guide";
    tabs = *bar;
    XUser& user = studio.User();
    EXPECT_TRUE(WaitUntilActive(main->id)) << "active after the guide: " << ActiveName();
    SaveShot(user.SettledShot(), "after-guide");

    // Minimised and brought back from the desktop.
    const std::optional<Place> minimise = Caption("BTN_MINIMIZE2");
    ASSERT_TRUE(minimise);
    user.Click(minimise->CentreX(), minimise->CentreY());
    ASSERT_TRUE(user.WaitUntilHidden(main->id)) << "the main window stays";
    RestoreFromTheDesktop();
    ASSERT_TRUE(Shown(main->id)) << "the main window does not come back";
    EXPECT_TRUE(WaitUntilActive(main->id)) << "active after the restore: " << ActiveName();
    // The tab bar goes with the main window: no taskbar button and no call for attention of its own.
    ASSERT_TRUE(Shown(tabs.id)) << "the tab bar does not come back";
    user.WaitForSettledFocus();
    const std::vector<std::string> states = user.States(tabs.id);
    const auto has = [&](const char* state) {
        return std::find(states.begin(), states.end(), state) != states.end();
    };
    EXPECT_TRUE(has("_NET_WM_STATE_SKIP_TASKBAR")) << "the tab bar asks for a taskbar button";
    EXPECT_FALSE(has("_NET_WM_STATE_DEMANDS_ATTENTION")) << "the tab bar asks for attention";

    // Put away to the tray and brought back; a click on the caption keeps the main window active, and
    // Alt+F4 then puts the main window away, not the tab bar alone.
    const std::optional<Place> close = Caption("BTN_CLOSE");
    ASSERT_TRUE(close);
    user.Click(close->CentreX(), close->CentreY());
    ASSERT_TRUE(user.WaitUntilHidden(main->id)) << "the close button leaves the window";
    const std::optional<Place> tray = studio.WaitForTrayIcon();
    ASSERT_TRUE(tray) << "no tray icon";
    user.DoubleClick(tray->CentreX(), tray->CentreY());
    ASSERT_TRUE(Shown(main->id)) << "the tray icon does not bring it back";
    EXPECT_TRUE(WaitUntilActive(main->id)) << "active after the tray: " << ActiveName();
    user.Click(main->x + main->width / 3, main->y + 12);
    EXPECT_TRUE(WaitUntilActive(main->id)) << "active after a click on the caption: " << ActiveName();
    user.Key("F4", {"Alt_L"});
    EXPECT_TRUE(user.WaitUntilHidden(main->id)) << "Alt+F4 leaves the main window";
    EXPECT_TRUE(user.WaitUntilHidden(tabs.id)) << "Alt+F4 leaves the tab bar";
    SaveShot(user.SettledShot(), "after-alt-f4");
    studio.ExpectCleanStop();
}

TEST_F(DesktopFocusJourney, ATabBarPulledAwayAndPutBackDocksAgainAndRisesWithTheMainWindow) {
    LaunchAndGreet();
    XUser& user = studio.User();
    // The tab bar's band between its tabs and its buttons is its handle; pulled away, then put back a few
    // pixels off its place.
    const int grabX = tabs.x + 395;
    const int grabY = tabs.y + 18;
    user.Drag(grabX, grabY, grabX + 120, grabY + 60);
    const std::optional<ShownWindow> away =
        user.WaitFor([&](const ShownWindow& w) { return w.viewable && w.id == tabs.id && w.x > tabs.x + 60; },
                     std::chrono::seconds(10));
    ASSERT_TRUE(away) << "the tab bar did not follow the drag: " << Names(user.TopLevels());
    SaveShot(user.SettledShot(), "tab-bar-away");
    user.Drag(away->x + 395, away->y + 18, grabX + 4, grabY + 3);
    // Dropped a few pixels off its place, it docks there at once, before the main window moves.
    const std::optional<ShownWindow> putBack = DockedTabBar(*main);
    SaveShot(user.SettledShot(), "tab-bar-put-back");
    ASSERT_TRUE(putBack) << "the tab bar stays where it was dropped: " << Names(user.TopLevels());

    // The main window's caption dragged: the tab bar goes along.
    const int fromX = main->x + main->width / 3;
    const int fromY = main->y + 12;
    user.Drag(fromX, fromY, fromX - 50, fromY + 40);
    const std::optional<ShownWindow> moved = user.WaitFor(
        [&](const ShownWindow& w) {
            return w.id == main->id && w.viewable && std::abs(w.x - (main->x - 50)) <= 4 &&
                   std::abs(w.y - (main->y + 40)) <= 4;
        },
        std::chrono::seconds(10));
    SaveShot(user.SettledShot(), "dragged-together");
    ASSERT_TRUE(moved) << "the window did not follow the drag: " << Names(user.TopLevels());
    EXPECT_TRUE(DockedTabBar(*moved)) << "the tab bar stayed behind: " << Names(user.TopLevels());

    // Another program over the main window; a click on the tab bar (or the main window, where the desktop hid
    // the tab bar) brings both of ours forward.
    const std::string xlogo = testing_support::FindProgram("xlogo");
    VEXA_NEED_INSTALLED(!xlogo.empty(), "xlogo (x11-apps)");
    ChildProcess other;
    const std::optional<ShownWindow> logo = ShowOtherProgram(other, xlogo, moved->x + 40, moved->y + 60);
    ASSERT_TRUE(logo);
    user.RequestActivation(logo->id);
    ASSERT_TRUE(WaitUntilActive(logo->id)) << "the other program is not in front";
    ASSERT_TRUE(ClickToBringTheStudioBack());
    const Picture seen = user.WaitForPicture(
        *logo, [&](const Picture& p) { return ShareOf(p, kOtherProgramRed) < 0.5; },
        std::chrono::seconds(10));
    SaveShot(user.SettledShot(), "risen-together");
    EXPECT_LT(ShareOf(seen, kOtherProgramRed), 0.5) << "the main window stays behind the other program";

    // The other program in front again, then a click on the main window's caption: our windows come
    // forward, the main window the active one, and Alt+F4 puts the main window away, not the tab bar alone.
    user.RequestActivation(logo->id);
    ASSERT_TRUE(WaitUntilActive(logo->id)) << "the other program is not in front";
    user.Click(moved->x + moved->width / 3, moved->y + 12);
    EXPECT_TRUE(WaitUntilActive(main->id)) << "active after a click on the main window: " << ActiveName();
    SaveShot(user.SettledShot(), "main-window-clicked");
    user.Key("F4", {"Alt_L"});
    EXPECT_TRUE(user.WaitUntilHidden(main->id)) << "Alt+F4 leaves the main window";
    EXPECT_TRUE(user.WaitUntilHidden(tabs.id)) << "Alt+F4 leaves the tab bar";
    other.Signal(SIGTERM);
    (void)other.WaitForExit(std::chrono::seconds(10));
    studio.ExpectCleanStop();
}

TEST_F(DesktopFocusJourney, AWindowShownFromTheTrayLandsOnTheWorkArea) {
    LaunchAndGreet();
    XUser& user = studio.User();
    const std::optional<Place> tray = studio.WaitForTrayIcon();
    ASSERT_TRUE(tray) << "no tray icon";
    const ShownWindow area = user.WorkArea();
    // Dragged near the screen's right edge, all of it on the screen, where the tab bar has no room on its
    // right: the tab bar docks on its left, over none of it.
    const int toX = area.x + area.width - main->width - 40;
    const int fromX = main->x + main->width / 3;
    const int fromY = main->y + 12;
    user.Drag(fromX, fromY, fromX + toX - main->x, fromY + 20);
    const std::optional<ShownWindow> dragged = user.WaitFor(
        [&](const ShownWindow& w) { return w.id == main->id && w.viewable && std::abs(w.x - toX) <= 6; },
        std::chrono::seconds(10));
    ASSERT_TRUE(dragged) << "the window did not follow the drag: " << Names(user.TopLevels());
    const std::optional<ShownWindow> beside = DockedTabBar(*dragged);
    SaveShot(user.SettledShot(), "dragged-to-the-right-edge");
    ASSERT_TRUE(beside) << "the tab bar is not beside the main window: " << Names(user.TopLevels());
    EXPECT_FALSE(Overlap(*dragged, *beside)) << Names(user.TopLevels());
    EXPECT_TRUE(OnArea(*beside, area)) << "the tab bar runs off the work area: " << Names(user.TopLevels());
    // Rounds of the tray's double-click, a click on the caption and Alt+F4 once the window manager names the
    // main window active (mutter does so a moment after the click), as a user repeats them.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        const std::optional<ShownWindow> now = user.Find(main->id);
        ASSERT_TRUE(now && now->viewable);
        user.Click(now->x + 93, now->y + 18);
        EXPECT_TRUE(WaitUntilActive(main->id)) << "active after a click on its caption: " << ActiveName();
        user.Key("F4", {"Alt_L"});
        ASSERT_TRUE(user.WaitUntilHidden(main->id)) << "Alt+F4 leaves the window";
        user.DoubleClick(tray->CentreX(), tray->CentreY());
        const std::optional<ShownWindow> back = Shown(main->id);
        ASSERT_TRUE(back) << "the tray icon does not bring it back";
        EXPECT_TRUE(OnArea(*back, area)) << "shown off the work area: " << Names(user.TopLevels());
        const std::optional<ShownWindow> bar = DockedTabBar(*back);
        EXPECT_TRUE(bar) << "the tab bar is not beside it: " << Names(user.TopLevels());
        if (bar) EXPECT_FALSE(Overlap(*back, *bar)) << "the tab bar covers it: " << Names(user.TopLevels());
    }
    SaveShot(user.SettledShot(), "after-rounds");
    studio.ExpectCleanStop();
}

}  // namespace
}  // namespace journeys
