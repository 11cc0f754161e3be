// The window states a desktop asks of the program, as a user meets them there: a maximise from the taskbar's
// menu, or a full screen another program asks for, leaves the main window's layout whole with the tab bar
// docked beside it; the preview's full screen covers the panel and comes back with Esc, the main window the
// active one; the caption's ✕, Alt+F4 and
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

#include "tests/journeys/DesktopFixture.h"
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

class DesktopStatesJourney : public DesktopFixture {
protected:
    explicit DesktopStatesJourney(StudioOptions options = {}) : DesktopFixture(options) {}

    void SetUp() override {
        DesktopFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        LaunchAndGreet();
    }

    // The main window at the place and size it had at the start, and neither maximised nor full screen to the
    // window manager.
    std::optional<ShownWindow> MainAsItWas(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return studio.User().WaitFor(
            [&](const ShownWindow& w) {
                if (!w.viewable || w.id != main->id || w.x != main->x || w.y != main->y ||
                    w.width != main->width || w.height != main->height)
                    return false;
                const std::vector<std::string> states = studio.User().States(w.id);
                return !Holds(states, "_NET_WM_STATE_MAXIMIZED_VERT") &&
                       !Holds(states, "_NET_WM_STATE_MAXIMIZED_HORZ") &&
                       !Holds(states, "_NET_WM_STATE_FULLSCREEN");
            },
            limit);
    }
};

// A state the program did not ask for, asked of the desktop by someone else: a maximise from the taskbar's
// menu (wmctrl -b add,maximized_vert,maximized_horz does the same), or a full screen from a pager or another
// program's request (_NET_WM_STATE to the root for our main window), added or toggled. A window manager that
// reads the size hints and the allowed actions leaves the window alone; one that carries it out anyway sees
// it taken back. Either way the layout stays whole: the main window where it was, as big as it was, with the
// same picture, and the tab bar docked beside it; asked back, nothing moves.
TEST_F(DesktopStatesJourney, AMaximiseOrAFullScreenAskedByTheDesktopKeepsTheLayoutAndTheDockedTabBar) {
    using Change = XUser::StateChange;
    struct Case {
        const char* name;
        std::vector<std::string> states;
        Change ask;
        Change back;
    };
    const Case cases[] = {
        {"maximise",
         {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"},
         Change::Add,
         Change::Remove},
        {"full-screen", {"_NET_WM_STATE_FULLSCREEN"}, Change::Add, Change::Remove},
        {"full-screen-toggled", {"_NET_WM_STATE_FULLSCREEN"}, Change::Toggle, Change::Toggle},
    };
    XUser& user = studio.User();
    const Picture before = user.SettledShot(*main);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user.RequestStates(main->id, c.states, c.ask);
        const std::optional<ShownWindow> changed = user.WaitFor(
            [&](const ShownWindow& w) {
                return w.id == main->id && (w.width != main->width || w.height != main->height ||
                                            Holds(user.States(main->id), c.states[0]));
            },
            std::chrono::seconds(3));
        std::printf("%s: the window manager %s\n", c.name,
                    changed ? "carried it out" : "refused it, or it was taken back at once");
        const std::optional<ShownWindow> kept = MainAsItWas();
        SaveShot(user.SettledShot(), std::string("after-") + c.name);
        ASSERT_TRUE(kept) << "the main window is not back at its place and size, or keeps the state: "
                          << Names(user.TopLevels());
        EXPECT_TRUE(DockedTabBar(*kept)) << "the tab bar left the main window: " << Names(user.TopLevels());
        // Its content where it was: the same picture, not one in the corner of a bigger window.
        EXPECT_LT(user.SettledShot(*kept).DifferenceFrom(before), 0.05) << "the main window's layout changed";

        // Asked back as it was asked: nothing moves.
        user.RequestStates(main->id, c.states, c.back);
        const std::optional<ShownWindow> still = MainAsItWas();
        ASSERT_TRUE(still) << "the main window moved: " << Names(user.TopLevels());
        EXPECT_TRUE(DockedTabBar(*still)) << "the tab bar left the main window: " << Names(user.TopLevels());
    }
    studio.ExpectCleanStop();
}

// The preview's full screen on a desktop: a double-click on the preview covers the whole screen, the panel's
// place too, with no button of its own in the taskbar; Esc brings the preview back into the main window.
TEST_F(DesktopStatesJourney, ThePreviewsFullScreenCoversThePanelAndEscBringsItBack) {
    XUser& user = studio.User();
    const std::optional<Place> shown = SkinPlace(studio.Skin("RenderDlgRes/RenderDlgSkin.ini"),
                                                 "RenderWndPosition", studio.RenderPanel(*main));
    ASSERT_TRUE(shown);
    const ShownWindow preview{0, "", shown->x, shown->y, shown->width, shown->height, true, false};
    const Picture windowed = user.SettledShot(preview);
    const Picture screenBefore = user.SettledShot();
    const int width = screenBefore.width;
    const int height = screenBefore.height;
    // The panel's place: the screen's strip outside the work area (a window manager with no panel has none,
    // and the top rows stand for it).
    const ShownWindow area = user.WorkArea();
    ShownWindow panel{0, "", 0, 0, width, 27, true, false};
    if (area.y > 0) {
        panel.height = area.y;
    } else if (area.y + area.height < height) {
        panel.y = area.y + area.height;
        panel.height = height - panel.y;
    } else if (area.x > 0) {
        panel = ShownWindow{0, "", 0, 0, area.x, height, true, false};
    } else if (area.x + area.width < width) {
        panel = ShownWindow{0, "", area.x + area.width, 0, width - area.x - area.width, height, true, false};
    }
    std::printf("the panel's place: %s\n", Geometry(panel).c_str());

    user.DoubleClick(preview.CentreX(), preview.CentreY());
    const std::optional<ShownWindow> full = user.WaitFor(
        [&](const ShownWindow& w) {
            // Not a window manager's own cover over the screen (mutter's guard window).
            return w.viewable && !w.overrideRedirect && w.id != main->id && w.x == 0 && w.y == 0 &&
                   w.width == width && w.height == height;
        },
        std::chrono::seconds(20));
    ASSERT_TRUE(full) << "the preview does not cover the screen: " << Names(user.TopLevels());
    const std::vector<std::string> states = user.States(full->id);
    if (user.WindowManagerSupports("_NET_WM_STATE_FULLSCREEN"))
        EXPECT_TRUE(Holds(states, "_NET_WM_STATE_FULLSCREEN")) << "full screen is not asked of the desktop";
    EXPECT_TRUE(Holds(states, "_NET_WM_STATE_SKIP_TASKBAR")) << "the full screen has a taskbar button";
    // What the screen shows is the preview's: the picture fills the screen's height, and at the panel's place
    // the screen is the preview's own (its black ground beside the picture, the picture between), not the
    // panel.
    const Picture covered = user.SettledShot(*full);
    SaveShot(covered, "full-screen");
    EXPECT_GT(covered.DrawnShare(), 0.4) << "the full screen shows no picture";
    const Picture strip = user.Shot(panel);
    if (area.width < width || area.height < height)
        EXPECT_GT(strip.DifferenceFrom(screenBefore.Crop(panel.x, panel.y, panel.width, panel.height)), 0.3)
            << "the panel's place shows what it showed before the full screen";
    // Beside the picture (it is narrower than the screen) the preview's black ground shows at both ends of
    // the panel's place.
    int ground = 0;
    int looked = 0;
    for (int y = 0; y < strip.height; ++y) {
        for (int x : {0, 8, 16, 24, strip.width - 25, strip.width - 17, strip.width - 9, strip.width - 1}) {
            ++looked;
            if (strip.At(x, y) == 0) ++ground;
        }
    }
    EXPECT_EQ(ground, looked) << "the panel's place is not the preview's black ground";

    user.Key("Escape");
    EXPECT_TRUE(user.WaitUntilHidden(full->id, std::chrono::seconds(20))) << "the preview stays full screen";
    EXPECT_TRUE(MainAsItWas()) << "the main window moved: " << Names(user.TopLevels());
    EXPECT_LT(user.SettledShot(preview).DifferenceFrom(windowed), 0.05)
        << "the preview is not back in its place";
    // The main window is the active one again: Alt+F4 puts it away, not the tab bar alone.
    EXPECT_TRUE(WaitUntilActive(main->id)) << "active after Esc: " << ActiveName();
    SaveShot(user.SettledShot(), "after-escape");
    user.Key("F4", {"Alt_L"});
    EXPECT_TRUE(user.WaitUntilHidden(main->id)) << "Alt+F4 leaves the main window";
    EXPECT_TRUE(user.WaitUntilHidden(tabs.id)) << "Alt+F4 leaves the tab bar";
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
