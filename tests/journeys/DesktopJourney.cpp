// The program on a desktop with a window manager (openbox, icewm with its taskbar, or xfce with its panel),
// as a user meets it there: the first-run guide alone in front and closed with its own buttons, the file
// dialog in front of the tab bar, another program's window shown above the studio when raised, the minimised
// window brought back by the taskbar, the caption dragged with the tab bar following, the window manager's
// Alt+F4 acting as the caption's close, and a logout (the X server going away) leaving the settings saved and
// the recording that ran a whole file.
// Checks are of the screen's pixels and the window tree; these journeys run only under a window manager
// (VEXA_JOURNEY_WM).
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "tests/common/FindProgram.h"
#include "tests/common/NeedInstalled.h"
#include "tests/journeys/DesktopFixture.h"
#include "tests/journeys/MySongs.h"
#include "tests/journeys/SkinPlace.h"
#include "tests/journeys/SoundCheck.h"
#include "tests/journeys/Studio.h"
#include "tests/journeys/WholeRecording.h"

namespace journeys {
namespace {

// Where window stands in the screen's stacking order (higher is nearer the user); -1 when it is not shown.
int StackPlace(const std::vector<ShownWindow>& order, unsigned long id) {
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i].id == id) return order[i].viewable ? static_cast<int>(i) : -1;
    return -1;
}

// The windows shown above window that overlap it.
std::vector<ShownWindow> Covering(const std::vector<ShownWindow>& order, const ShownWindow& window) {
    std::vector<ShownWindow> above;
    const int place = StackPlace(order, window.id);
    for (std::size_t i = static_cast<std::size_t>(std::max(place, 0)) + 1; i < order.size(); ++i) {
        const ShownWindow& w = order[i];
        if (!w.viewable || w.width <= 1 || w.height <= 1) continue;
        if (w.x < window.x + window.width && window.x < w.x + w.width && w.y < window.y + window.height &&
            window.y < w.y + w.height)
            above.push_back(w);
    }
    return above;
}

class DesktopJourney : public DesktopFixture {};

TEST_F(DesktopJourney, TheFirstRunGuideStandsAloneTurnsItsPagesWithTheArrowAndClosesWithItsCross) {
    ASSERT_TRUE(studio.Launch()) << studio.Failure();
    const std::filesystem::path ini = studio.Skin("GuideRes/Dialog.ini");
    const int width = std::atoi(IniValue(ini, "Background", "MinWidth").c_str());
    const int height = std::atoi(IniValue(ini, "Background", "MinHeight").c_str());
    XUser& user = studio.User();
    const std::optional<ShownWindow> guide = user.WaitFor(
        [&](const ShownWindow& w) { return w.viewable && w.width == width && w.height == height; },
        std::chrono::seconds(90));
    ASSERT_TRUE(guide) << studio.Program().Output();
    const Picture first = user.WaitForPicture(
        *guide, [](const Picture& p) { return p.DrawnShare() > 0.05; }, std::chrono::seconds(10));
    SaveShot(user.SettledShot(), "guide-alone");
    // Alone: nothing of the program in front of it or beside it, and in the middle of the desktop.
    const std::vector<ShownWindow> order = user.TopLevels();
    EXPECT_TRUE(Covering(order, *guide).empty())
        << "in front of the guide: " << Names(Covering(order, *guide));
    for (const ShownWindow& w : order)
        EXPECT_FALSE(w.viewable && w.title.rfind("QOVI  ", 0) == 0)
            << "the main window shows beside the guide";
    const Picture screen = user.Shot();
    EXPECT_NEAR(guide->CentreX(), screen.width / 2, screen.width / 10) << "the guide is not centred";
    EXPECT_NEAR(guide->CentreY(), screen.height / 2, screen.height / 10) << "the guide is not centred";

    // The arrow turns the page: the guide shows another picture.
    const auto spot = [&](const char* x, const char* y, const char* w, const char* h) {
        return Place{guide->x + std::atoi(IniValue(ini, "Path1", x).c_str()),
                     guide->y + std::atoi(IniValue(ini, "Path1", y).c_str()),
                     std::atoi(IniValue(ini, "Path1", w).c_str()),
                     std::atoi(IniValue(ini, "Path1", h).c_str())};
    };
    const Place next = spot("x", "y", "width", "Height");
    const Place cross = spot("x2", "y2", "Width2", "Height2");
    user.Click(next.CentreX(), next.CentreY());
    const Picture second = user.WaitForPicture(
        *guide, [&](const Picture& p) { return p.DifferenceFrom(first) > 0.03; }, std::chrono::seconds(10));
    SaveShot(user.SettledShot(*guide), "guide-second-page");
    // The next page has its own title, text and marks on the same background (about 8 % of the pixels).
    EXPECT_GT(second.DifferenceFrom(first), 0.03) << "the arrow does not turn the page";

    // The cross closes it, and the main window comes with its tab bar beside it.
    user.Click(cross.CentreX(), cross.CentreY());
    EXPECT_TRUE(user.WaitUntilHidden(guide->id)) << "the cross leaves the guide open";
    main = studio.WaitForMainWindow(std::chrono::seconds(30));
    ASSERT_TRUE(main) << "no main window after the guide";
    const std::optional<ShownWindow> bar = studio.WaitForTabBar(*main, std::chrono::seconds(30));
    ASSERT_TRUE(bar) << "no tab bar after the guide";
    tabs = *bar;
    EXPECT_TRUE(DockedTabBar(*main)) << "the tab bar is not beside the main window";
    SaveShot(user.SettledShot(), "main-window-after-guide");
    studio.ExpectCleanStop();
}

TEST_F(DesktopJourney, TheAddSongFileDialogIsInFrontOfTheTabBarAndTakesATypedName) {
    const std::filesystem::path songs = studio.Home() / "Music";
    std::filesystem::create_directories(songs);
    ASSERT_TRUE(WriteToneSong(songs / "Desk Tone.mp3", 440, 5));
    LaunchAndGreet();
    MySongs mySongs(studio);
    ASSERT_TRUE(mySongs.Open(*main));
    XUser& user = studio.User();
    ASSERT_TRUE(studio.ClickSkin("RightDlgRes/RightDlgSkin.ini", "BTN_LOCAL_MUSIC", mySongs.Panel()));
    const std::optional<ShownWindow> dialog = user.WaitForTitle("打开");
    ASSERT_TRUE(dialog) << "no file dialog";
    user.WaitForPicture(*dialog, [](const Picture& p) { return p.DrawnShare() > 0.05; });
    SaveShot(user.SettledShot(), "file-dialog");
    const std::vector<ShownWindow> order = user.TopLevels();
    EXPECT_GT(StackPlace(order, dialog->id), StackPlace(order, tabs.id))
        << "the dialog is behind the tab bar";
    EXPECT_TRUE(Covering(order, *dialog).empty())
        << "in front of the dialog: " << Names(Covering(order, *dialog));
    // It has the keyboard: a name typed from the home chooses the song.
    user.Type("Music/Desk Tone.mp3");
    user.Key("Return");
    EXPECT_TRUE(user.WaitUntilHidden(dialog->id)) << "the typed name did not reach the dialog";
    const Place row = mySongs.Row(0);
    const Picture listed =
        user.WaitForPicture(ShownWindow{0, "", row.x, row.y, row.width, row.height, true, false},
                            [](const Picture& p) { return p.DrawnShare() > 0.02; });
    SaveShot(user.SettledShot(), "song-added");
    EXPECT_GT(listed.DrawnShare(), 0.02) << "the song is not listed";
    studio.ExpectCleanStop();
}

TEST_F(DesktopJourney, AnotherProgramsWindowRaisedOverTheStudioShowsInFrontOfTheTabBar) {
    const std::string xlogo = testing_support::FindProgram("xlogo");
    VEXA_NEED_INSTALLED(!xlogo.empty(), "xlogo (x11-apps)");
    LaunchAndGreet();
    // A plain program of the desktop, red all over, standing on the tab bar's middle.
    ChildProcess other;
    const std::optional<ShownWindow> logo =
        ShowOtherProgram(other, xlogo, tabs.x + tabs.width / 4, tabs.y + tabs.height / 4);
    ASSERT_TRUE(logo);
    XUser& user = studio.User();
    // The user brings it to the front, as a click on it or its taskbar button does.
    user.RequestActivation(logo->id);
    const Picture seen = user.WaitForPicture(
        *logo, [&](const Picture& p) { return ShareOf(p, kOtherProgramRed) > 0.9; },
        std::chrono::seconds(10));
    SaveShot(user.SettledShot(), "other-program-in-front");
    EXPECT_GT(ShareOf(seen, kOtherProgramRed), 0.9)
        << "the other program's window is hidden behind the studio";
    const std::vector<ShownWindow> order = user.TopLevels();
    EXPECT_GT(StackPlace(order, logo->id), StackPlace(order, tabs.id)) << "the tab bar stays in front";

    // A click on the tab bar (or the main window, where the desktop hid the tab bar) brings the studio back
    // in front.
    ASSERT_TRUE(ClickToBringTheStudioBack());
    const Picture back = user.WaitForPicture(
        *logo, [&](const Picture& p) { return ShareOf(p, kOtherProgramRed) < 0.5; },
        std::chrono::seconds(10));
    SaveShot(user.SettledShot(), "studio-in-front-again");
    EXPECT_LT(ShareOf(back, kOtherProgramRed), 0.5)
        << "a click on the tab bar leaves it behind the other program";
    other.Signal(SIGTERM);
    (void)other.WaitForExit(std::chrono::seconds(10));
    studio.ExpectCleanStop();
}

TEST_F(DesktopJourney, MinimisedTheWindowComesBackFromTheTaskbarOrAnActivationRequest) {
    LaunchAndGreet();
    XUser& user = studio.User();
    const std::optional<Place> minimise = Caption("BTN_MINIMIZE2");
    ASSERT_TRUE(minimise);
    user.Click(minimise->CentreX(), minimise->CentreY());
    const bool hidden = user.WaitUntilHidden(main->id);
    SaveShot(user.SettledShot(), "minimised");
    ASSERT_TRUE(hidden) << "the window stays on the screen: " << Names(user.TopLevels());
    EXPECT_TRUE(user.WaitUntilHidden(tabs.id)) << "the tab bar stays on the screen";
    if (studio.WindowManager() == WindowManagerKind::Icewm) {
        // The taskbar keeps a button for the program: a click on it brings the window back.
        const std::optional<ShownWindow> pane = user.FindNamed("TaskPane");
        ASSERT_TRUE(pane) << "icewm shows no taskbar";
        std::vector<ShownWindow> buttons;
        for (const ShownWindow& b : user.ShownChildren(pane->id))
            if (b.width > 20) buttons.push_back(b);
        ASSERT_FALSE(buttons.empty()) << "no taskbar button for the minimised program";
        user.Click(buttons.front().CentreX(), buttons.front().CentreY());
    } else {
        user.RequestActivation(main->id);
    }
    const std::optional<ShownWindow> back = studio.WaitForMainWindow(std::chrono::seconds(20));
    ASSERT_TRUE(back) << "the window does not come back";
    EXPECT_TRUE(DockedTabBar(*back)) << "the tab bar does not come back beside the window";
    SaveShot(user.SettledShot(), "back");
    studio.ExpectCleanStop();
}

TEST_F(DesktopJourney, TheMainWindowDraggedByItsCaptionTakesTheTabBarWithIt) {
    LaunchAndGreet();
    XUser& user = studio.User();
    // An empty spot of the caption, left of its buttons, dragged to where the tab bar beside the window
    // still fits on the desktop (a window manager keeps it inside the work area: icewm pushes it back over
    // the main window when it would run off the screen or under the taskbar).
    const int fromX = main->x + main->width / 3;
    const int fromY = main->y + 12;
    constexpr int kRight = -50;
    constexpr int kDown = 40;
    user.Drag(fromX, fromY, fromX + kRight, fromY + kDown);
    const std::optional<ShownWindow> moved = user.WaitFor(
        [&](const ShownWindow& w) {
            return w.id == main->id && w.viewable && std::abs(w.x - (main->x + kRight)) <= 4 &&
                   std::abs(w.y - (main->y + kDown)) <= 4;
        },
        std::chrono::seconds(10));
    SaveShot(user.SettledShot(), "dragged");
    ASSERT_TRUE(moved) << "the window did not follow the drag: " << Names(user.TopLevels());
    EXPECT_TRUE(DockedTabBar(*moved)) << "the tab bar stayed behind: " << Names(user.TopLevels());
    studio.ExpectCleanStop();
}

TEST_F(DesktopJourney, AltF4OnTheMainWindowActsAsItsCloseButton) {
    LaunchAndGreet();
    XUser& user = studio.User();
    // The window has the focus after a click on its caption, once the window manager names it the active one
    // (as a user sees its caption light up); Alt+F4 is the window manager's close.
    user.Click(main->x + main->width / 3, main->y + 12);
    EXPECT_TRUE(WaitUntilActive(main->id)) << "active after a click on its caption: " << ActiveName();
    user.Key("F4", {"Alt_L"});
    // As the close button does with the default settings: put away to the tray, the program still running.
    EXPECT_TRUE(user.WaitUntilHidden(main->id)) << "Alt+F4 leaves the window on the screen";
    EXPECT_TRUE(user.WaitUntilHidden(tabs.id)) << "Alt+F4 leaves the tab bar on the screen";
    SaveShot(user.SettledShot(), "after-alt-f4");
    ASSERT_TRUE(studio.Program().Running()) << studio.Program().Output();
    const std::optional<Place> tray = studio.WaitForTrayIcon();
    ASSERT_TRUE(tray) << "no tray icon to bring the window back";
    user.DoubleClick(tray->CentreX(), tray->CentreY());
    EXPECT_TRUE(studio.WaitForMainWindow(std::chrono::seconds(20))) << "the tray icon does not bring it back";
    studio.ExpectCleanStop();
}

TEST_F(DesktopJourney, WhenTheXServerGoesAwayTheRecordingIsWholeTheSettingsSavedAndTheProgramEndsWithALine) {
    LaunchAndGreet();
    const std::filesystem::path users = studio.App().root() / "Users";
    const auto savedAt = [&] {
        // The newest change among the per-user settings files (the file clock's zero is not the earliest).
        std::filesystem::file_time_type newest = std::filesystem::file_time_type::min();
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(users, ec))
            if (entry.is_regular_file() && entry.path().extension() == ".ini")
                newest = std::max(newest, entry.last_write_time());
        return newest;
    };
    const std::filesystem::file_time_type before = savedAt();
    // The render band's record button starts a recording, whose file shows up in the videos folder.
    const std::filesystem::path videos = studio.Home() / "Videos";
    const std::vector<std::filesystem::path> earlier = RecordingsIn(videos);
    const auto pressed = std::chrono::steady_clock::now();
    ASSERT_TRUE(studio.ClickSkin("RenderDlgRes/RenderDlgSkin.ini", "BT_RECORD", studio.RenderPanel(*main)));
    const std::optional<std::filesystem::path> recording =
        WaitForNewRecording(videos, earlier, std::chrono::seconds(20));
    ASSERT_TRUE(recording) << "no recording in " << videos << "\n" << studio.Program().Output();
    const auto seen = std::chrono::steady_clock::now();
    // The recording runs for some seconds before the user logs out: that time is what the file must hold.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    SaveShot(studio.User().Shot(), "recording-before-logout");
    const auto ended = std::chrono::steady_clock::now();
    // As at a logout: the X server ends under the running program.
    studio.EndDisplay();
    const std::optional<int> code = studio.Program().WaitForExit(std::chrono::seconds(60));
    const std::string output = studio.Program().Output();
    ASSERT_TRUE(code) << "the program goes on without its display\n" << output;
    EXPECT_EQ(*code, 0) << output;
    EXPECT_NE(output.find("the X display is gone"), std::string::npos) << output;
    EXPECT_EQ(output.find("NOT saved"), std::string::npos) << output;
    EXPECT_GT(savedAt(), before) << "no settings file written under " << users;
    EXPECT_EQ(output.find("AddressSanitizer"), std::string::npos) << output;
    EXPECT_EQ(output.find("X connection"), std::string::npos) << "Xlib's own end\n" << output;
    const auto ms = [](auto span) { return std::chrono::duration<double, std::milli>(span).count(); };
    // From the file's showing up to the logout at the least; from the press to a moment after it at most.
    ExpectWholeRecording(*recording, ms(ended - seen) - 500, ms(ended - pressed) + 2500,
                         "the X server ended");
}

}  // namespace
}  // namespace journeys
