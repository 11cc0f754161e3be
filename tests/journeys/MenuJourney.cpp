// The pop-up menus a user opens show their texts, and show them again the same the second time: the render
// panel's voice menu, a song row's menu and the play-mode menu of the song list. The tray icon's menu closes
// on Escape and on a click beside it every time it is shown.
// (The caption menu has its own journey beside the main window's.)
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/journeys/SkinPlace.h"
#include "tests/journeys/SoundCheck.h"
#include "tests/journeys/Studio.h"

namespace journeys {
namespace {

class MenuJourney : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(studio.Ready()) << studio.Failure();
        ASSERT_TRUE(studio.Launch()) << studio.Failure();
        main = studio.Greet();
        ASSERT_TRUE(main) << studio.Program().Output();
    }

    std::optional<Place> Control(const std::string& ini, const std::string& section, const ShownWindow& in) {
        return SkinPlace(studio.Skin(ini), section, in);
    }

    // Opens a menu twice with open, each time checking that its rows carry their texts, closes it with
    // Escape, and expects the second showing to look like the first.
    void ExpectTextsTwice(const std::string& name, const std::function<void()>& open) {
        SCOPED_TRACE(name);
        std::vector<Picture> shown;
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            const std::vector<ShownWindow> before = studio.User().TopLevels();
            open();
            const std::optional<ShownWindow> menu = studio.User().WaitForNewPopup(before);
            ASSERT_TRUE(menu) << "the menu does not open";
            // A menu is mapped before its rows are painted: on a busy machine it shows the picture under it
            // for a moment. It is looked at once its rows are there (or the wait ends).
            studio.User().WaitForPicture(
                *menu, [](const Picture& p) { return p.DarkShare() > 0.03; }, std::chrono::seconds(10));
            shown.push_back(studio.User().SettledShot(*menu));
            SaveShot(shown.back(), name + "-" + std::to_string(round));
            // Dark strokes of text on the light rows: a menu of blank rows has only its separators.
            EXPECT_GT(shown.back().DarkShare(), 0.03) << "a blank menu";
            EXPECT_LT(RowsWithoutText(shown.back()), 1) << "a row without its text";
            studio.User().Key("Escape");
            ASSERT_TRUE(studio.User().WaitUntilHidden(menu->id)) << "Escape leaves the menu open";
        }
        EXPECT_LT(shown[1].DifferenceFrom(shown[0]), 0.01) << "the menu looks different the second time";
    }

    // The rows of a menu are bands of at least 16 pixels between its separators and edges; a band that tall
    // with no dark stroke in it is a row without its text.
    static int RowsWithoutText(const Picture& menu) {
        int blank = 0;
        int bandTop = 2;
        const auto bandEnds = [&](int y) {
            if (y - bandTop >= 16) {
                const Picture band = menu.Crop(2, bandTop, menu.width - 4, y - bandTop);
                if (band.DarkShare() < 0.005) ++blank;
            }
            bandTop = y + 1;
        };
        for (int y = 2; y < menu.height - 2; ++y) {
            // A separator: a line across most of the row in one colour unlike the background.
            const Picture line = menu.Crop(4, y, menu.width - 8, 1);
            if (line.DrawnShare() < 0.05 && line.At(0, 0) != menu.At(2, 2)) bandEnds(y);
        }
        bandEnds(menu.height - 2);
        return blank;
    }

    Studio studio;
    std::optional<ShownWindow> main;
};

TEST_F(MenuJourney, TheRenderPanelAndSongListMenusShowTheirTextsEveryTime) {
    const ShownWindow panel = studio.RenderPanel(*main);
    const std::optional<Place> voice = Control("RenderDlgRes/RenderDlgSkin.ini", "BT_VOICELINE", panel);
    ASSERT_TRUE(voice);
    ExpectTextsTwice("voice-menu", [&] { studio.User().Click(voice->CentreX(), voice->CentreY()); });

    // A song in the list, added through the song tab's add button and the file dialog.
    const std::filesystem::path song = studio.Home() / "Music" / "Steady Tone.mp3";
    std::filesystem::create_directories(song.parent_path());
    ASSERT_TRUE(WriteToneSong(song, 440, 5));
    const std::optional<ShownWindow> tabs = studio.User().WaitFor([&](const ShownWindow& w) {
        return w.viewable && w.title.empty() && w.width > 400 && w.x >= main->x + main->width - 20;
    });
    ASSERT_TRUE(tabs) << "no tab bar beside the main window";
    const std::optional<Place> songsTab = Control("RightDlgRes/RightMenuDlgSkin.ini", "BT_MYMUSIC", *tabs);
    ASSERT_TRUE(songsTab);
    studio.User().Click(songsTab->CentreX(), songsTab->CentreY());
    ShownWindow page = *tabs;
    page.y +=
        std::atoi(IniValue(studio.Skin("RightDlgRes/RightMenuDlgSkin.ini"), "STATIC_LINE", "Top").c_str()) -
        1;
    const std::optional<Place> add = Control("RightDlgRes/RightDlgSkin.ini", "BTN_LOCAL_MUSIC", page);
    ASSERT_TRUE(add);
    studio.User().Click(add->CentreX(), add->CentreY());
    const std::optional<ShownWindow> dialog = studio.User().WaitForTitle("打开");
    ASSERT_TRUE(dialog) << "no file dialog";
    studio.User().Type(song.string());
    studio.User().Key("Return");
    ASSERT_TRUE(studio.User().WaitUntilHidden(dialog->id)) << "the typed path did not choose the file";
    const std::filesystem::path ini = studio.Skin("RightDlgRes/RightDlgSkin.ini");
    const ShownWindow row{0,
                          "",
                          page.x + std::atoi(IniValue(ini, "LV_KTVLIST", "Left").c_str()),
                          page.y + std::atoi(IniValue(ini, "LV_KTVLIST", "Top").c_str()),
                          std::atoi(IniValue(ini, "LV_KTVLIST", "Width").c_str()),
                          22,
                          true,
                          false};
    const Picture listed =
        studio.User().WaitForPicture(row, [](const Picture& p) { return p.DrawnShare() > 0.02; });
    ASSERT_GT(listed.DrawnShare(), 0.02) << "the song's row is empty";
    SaveShot(studio.User().SettledShot(), "song-listed");

    ExpectTextsTwice("song-row-menu", [&] { studio.User().Click(row.x + 60, row.CentreY(), 3); });

    const std::optional<Place> mode = Control("RightDlgRes/RightDlgSkin.ini", "BTN_MODELOOP", page);
    ASSERT_TRUE(mode);
    ExpectTextsTwice("play-mode-menu", [&] { studio.User().Click(mode->CentreX(), mode->CentreY()); });
    studio.ExpectCleanStop();
}

// The tray icon's menu is shown with the pointer on the icon, outside the menu and outside every window of
// the program: Escape and a click on the empty desktop still reach it, the second time as the first.
TEST_F(MenuJourney, TheTrayMenuClosesOnEscapeAndOnAClickBesideItEveryTime) {
    const std::optional<Place> icon = studio.WaitForTrayIcon();
    ASSERT_TRUE(icon) << "the program's icon is not in the notification area";
    struct Closing {
        const char* name;
        std::function<void()> close;
    };
    const Closing closings[] = {
        {"escape", [&] { studio.User().Key("Escape"); }},
        // The top left corner of the screen: the desktop, no window of the program.
        {"click-beside", [&] { studio.User().Click(4, 4); }},
    };
    for (const Closing& closing : closings) {
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(std::string(closing.name) + " " + std::to_string(round));
            const std::vector<ShownWindow> before = studio.User().TopLevels();
            const Picture screenBefore = studio.User().Shot();
            const int atX = icon->CentreX();
            const int atY = icon->CentreY();
            studio.User().Click(atX, atY, 3);
            // The menu is the new pop-up with a corner at the pointer: any other window the program maps
            // meanwhile is not it.
            const std::optional<ShownWindow> menu = studio.User().WaitFor(
                [&](const ShownWindow& w) {
                    if (!w.viewable || !w.overrideRedirect || w.width < 8 || w.height < 8) return false;
                    if (atX < w.x - 2 || atX > w.x + w.width + 2 || atY < w.y - 2 || atY > w.y + w.height + 2)
                        return false;
                    for (const ShownWindow& old : before)
                        if (old.id == w.id && old.viewable) return false;
                    return true;
                },
                std::chrono::seconds(30));
            ASSERT_TRUE(menu) << "the tray menu does not open at the pointer";
            // A user presses the key once the menu can be seen: its own picture, not what lay under it.
            const Picture under = screenBefore.Crop(menu->x, menu->y, menu->width, menu->height);
            studio.User().WaitForPicture(
                *menu, [&](const Picture& p) { return p.DifferenceFrom(under) > 0.2; },
                std::chrono::seconds(10));
            const Picture shown = studio.User().SettledShot(*menu);
            SaveShot(shown, std::string("tray-menu-") + closing.name + "-" + std::to_string(round));
            EXPECT_GT(shown.DarkShare(), 0.03) << "a blank menu";
            closing.close();
            ASSERT_TRUE(studio.User().WaitUntilHidden(menu->id, std::chrono::seconds(10)))
                << "the tray menu stays open";
        }
    }
    // The program still takes input: the caption menu opens and closes.
    const std::optional<ShownWindow> caption = studio.OpenCaptionMenu(*main);
    ASSERT_TRUE(caption) << "the caption menu does not open after the tray menu";
    studio.User().Key("Escape");
    EXPECT_TRUE(studio.User().WaitUntilHidden(caption->id, std::chrono::seconds(10)));
    studio.ExpectCleanStop();
}

}  // namespace
}  // namespace journeys
