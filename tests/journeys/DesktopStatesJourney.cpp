// The window states a desktop asks of the program, as a user meets them there: a maximise from the taskbar's
// menu leaves the main window's layout whole with the tab bar docked beside it; the caption's ✕, Alt+F4 and
// the taskbar's Close put the window away alike, to the tray where there is one and to
// the taskbar where there is none. Checks are of the screen's pixels, the window tree and the states the
// window manager keeps; these journeys run only under a window manager (VEXA_JOURNEY_WM).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/journeys/SkinPlace.h"
#include "tests/journeys/Studio.h"

namespace journeys {
namespace {

bool Holds(const std::vector<std::string>& states, const std::string& state) {
    return std::find(states.begin(), states.end(), state) != states.end();
}

std::string Geometry(const ShownWindow& w) {
    return std::to_string(w.width) + "x" + std::to_string(w.height) + "+" + std::to_string(w.x) + "+" +
           std::to_string(w.y);
}

std::string Names(const std::vector<ShownWindow>& windows) {
    std::string names;
    for (const ShownWindow& w : windows)
        if (w.viewable) names += "'" + w.title + "' " + Geometry(w) + "; ";
    return names;
}

class DesktopStatesJourney : public ::testing::Test {
protected:
    explicit DesktopStatesJourney(StudioOptions options = {}) : studio(options) {}

    void SetUp() override {
        if (studio.WindowManager() == WindowManagerKind::Bare)
            GTEST_SKIP() << "a journey of the desktop: run it with VEXA_JOURNEY_WM=openbox or icewm";
        ASSERT_TRUE(studio.Ready()) << studio.Failure();
        ASSERT_TRUE(studio.Launch()) << studio.Failure();
        main = studio.Greet();
        ASSERT_TRUE(main) << studio.Program().Output();
        const std::optional<ShownWindow> bar = studio.WaitForTabBar(*main);
        ASSERT_TRUE(bar) << "no tab bar beside the main window";
        tabs = *bar;
    }

    // The tab bar, once it stands beside the main window as shown now.
    std::optional<ShownWindow> DockedTabBar(const ShownWindow& shown) {
        return studio.User().WaitFor(
            [&](const ShownWindow& w) {
                return w.viewable && w.id == tabs.id && std::abs(w.x - (shown.x + shown.width)) <= 2 &&
                       std::abs(w.y - shown.y) <= 2;
            },
            std::chrono::seconds(10));
    }

    // The main window at the place and size it had at the start, and not maximised to the window manager.
    std::optional<ShownWindow> MainAsItWas(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return studio.User().WaitFor(
            [&](const ShownWindow& w) {
                return w.viewable && w.id == main->id && w.x == main->x && w.y == main->y &&
                       w.width == main->width && w.height == main->height &&
                       !Holds(studio.User().States(w.id), "_NET_WM_STATE_MAXIMIZED_VERT") &&
                       !Holds(studio.User().States(w.id), "_NET_WM_STATE_MAXIMIZED_HORZ");
            },
            limit);
    }

    Studio studio;
    std::optional<ShownWindow> main;
    ShownWindow tabs;
};

const std::vector<std::string> kMaximised{"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"};

TEST_F(DesktopStatesJourney, AMaximiseAskedByTheDesktopKeepsTheLayoutAndTheDockedTabBar) {
    XUser& user = studio.User();
    const Picture before = user.SettledShot(*main);
    // As the taskbar's menu asks it (wmctrl -b add,maximized_vert,maximized_horz does the same).
    user.RequestStates(main->id, kMaximised, true);
    // A window manager that reads the size hints leaves the window alone; one that maximises it anyway sees
    // the maximise taken back. Either way the window is where it was, as big as it was.
    const std::optional<ShownWindow> changed = user.WaitFor(
        [&](const ShownWindow& w) {
            return w.id == main->id && (w.width != main->width || w.height != main->height ||
                                        Holds(user.States(main->id), kMaximised[0]));
        },
        std::chrono::seconds(3));
    std::printf("the window manager %s the maximise\n", changed ? "carried out" : "refused");
    const std::optional<ShownWindow> kept = MainAsItWas();
    SaveShot(user.SettledShot(), "after-maximise");
    ASSERT_TRUE(kept) << "the main window is not back at its place and size, or stays maximised: "
                      << Names(user.TopLevels());
    EXPECT_TRUE(DockedTabBar(*kept)) << "the tab bar left the main window: " << Names(user.TopLevels());
    // Its content where it was: the same picture, not one in the corner of a bigger window.
    EXPECT_LT(user.SettledShot(*kept).DifferenceFrom(before), 0.05) << "the main window's layout changed";

    // Taken back by the taskbar's menu: nothing moves.
    user.RequestStates(main->id, kMaximised, false);
    const std::optional<ShownWindow> still = MainAsItWas();
    ASSERT_TRUE(still) << "the main window moved: " << Names(user.TopLevels());
    EXPECT_TRUE(DockedTabBar(*still)) << "the tab bar left the main window: " << Names(user.TopLevels());
    studio.ExpectCleanStop();
}

// The three ways a desktop closes a window: the caption's ✕, the window manager's Alt+F4 and the taskbar's
// Close (WM_DELETE_WINDOW, asked through _NET_CLOSE_WINDOW).
enum class CloseWay { CaptionCross, AltF4, TaskbarClose };

const char* NameOf(CloseWay way) {
    switch (way) {
        case CloseWay::CaptionCross:
            return "the caption's cross";
        case CloseWay::AltF4:
            return "Alt+F4";
        case CloseWay::TaskbarClose:
            return "the taskbar's Close";
    }
    return "";
}

class CloseJourney : public DesktopStatesJourney {
protected:
    explicit CloseJourney(bool tray) : DesktopStatesJourney(StudioOptions{.tray = tray}) {}

    void Close(CloseWay way) {
        XUser& user = studio.User();
        switch (way) {
            case CloseWay::CaptionCross: {
                const std::optional<Place> cross =
                    SkinPlace(studio.Skin("MainDlgRes/skin.ini"), "BTN_CLOSE", *main);
                ASSERT_TRUE(cross);
                user.Click(cross->CentreX(), cross->CentreY());
                break;
            }
            case CloseWay::AltF4:
                // The window has the focus after a click on its caption; Alt+F4 is the window manager's.
                user.Click(main->x + main->width / 3, main->y + 12);
                user.WaitForSettledFocus();
                user.Key("F4", {"Alt_L"});
                break;
            case CloseWay::TaskbarClose:
                user.RequestClose(main->id);
                break;
        }
    }

    // The main window's state once it is the one expected (a window hidden to the tray is iconified on the
    // way), or the last one seen after ten seconds.
    XUser::WmState WaitForState(XUser::WmState expected) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            const XUser::WmState state = studio.User().StateOf(main->id);
            if (state == expected || std::chrono::steady_clock::now() > deadline) return state;
            // The window manager's answer to the program is between two other clients: nothing to wait on.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    }

    // Puts the window away each way in turn: it leaves the screen with the tab bar, in the state expected,
    // and bring brings it back.
    void EachWayPutsItAway(XUser::WmState expected, const std::function<void()>& bring) {
        XUser& user = studio.User();
        for (CloseWay way : {CloseWay::CaptionCross, CloseWay::AltF4, CloseWay::TaskbarClose}) {
            SCOPED_TRACE(NameOf(way));
            ASSERT_NO_FATAL_FAILURE(Close(way));
            EXPECT_TRUE(user.WaitUntilHidden(main->id)) << "the window stays on the screen";
            EXPECT_TRUE(user.WaitUntilHidden(tabs.id)) << "the tab bar stays on the screen";
            SaveShot(user.SettledShot(), std::string("after-") + NameOf(way));
            ASSERT_TRUE(studio.Program().Running()) << studio.Program().Output();
            EXPECT_EQ(WaitForState(expected), expected) << "put away otherwise than the other ways";
            bring();
            const std::optional<ShownWindow> back = studio.WaitForMainWindow(std::chrono::seconds(20));
            ASSERT_TRUE(back) << "the window does not come back";
            main = back;
            EXPECT_TRUE(DockedTabBar(*back)) << "the tab bar does not come back beside the window";
        }
        studio.ExpectCleanStop();
    }
};

class CloseWithATrayJourney : public CloseJourney {
protected:
    CloseWithATrayJourney() : CloseJourney(true) {}
};

class CloseWithoutATrayJourney : public CloseJourney {
protected:
    CloseWithoutATrayJourney() : CloseJourney(false) {}

    void SetUp() override {
        if (DesktopWindowManager::HasTray(studio.WindowManager()))
            GTEST_SKIP() << "the window manager's taskbar brings a notification area";
        CloseJourney::SetUp();
    }
};

TEST_F(CloseWithATrayJourney, TheCrossAltF4AndTheTaskbarsCloseHideTheWindowToTheTray) {
    const std::optional<Place> tray = studio.WaitForTrayIcon();
    ASSERT_TRUE(tray) << "no tray icon to bring the window back";
    EachWayPutsItAway(XUser::WmState::Withdrawn,
                      [&] { studio.User().DoubleClick(tray->CentreX(), tray->CentreY()); });
}

TEST_F(CloseWithoutATrayJourney, TheCrossAltF4AndTheTaskbarsCloseMinimiseTheWindowToTheTaskbar) {
    // With no notification area nothing could bring a hidden window back: each way minimises it.
    EachWayPutsItAway(XUser::WmState::Iconic, [&] { studio.User().RequestActivation(main->id); });
}

}  // namespace
}  // namespace journeys
