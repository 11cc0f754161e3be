// Quitting after a session that opened the panels: the program ends with exit code 0, saves the settings and
// leaves nothing behind in the runtime folder or in shared memory.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "tests/journeys/ClientReader.h"
#include "tests/journeys/MySongs.h"
#include "tests/journeys/SkinPlace.h"
#include "tests/journeys/SoundCheck.h"
#include "tests/journeys/Studio.h"

namespace journeys {
namespace {

// A viewable window at least as big as a panel that was not shown before.
std::optional<ShownWindow> WaitForNewWindow(XUser& user, const std::vector<ShownWindow>& before,
                                            std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    return user.WaitFor(
        [&](const ShownWindow& w) {
            if (!w.viewable || w.width < 100 || w.height < 100) return false;
            for (const ShownWindow& old : before)
                if (old.id == w.id && old.viewable) return false;
            return true;
        },
        limit);
}

TEST(QuitJourney, AfterTheScenePanelWasOpenedTheProgramEndsCleanlyAndLeavesNothingBehind) {
    Studio studio;
    ASSERT_TRUE(studio.Ready()) << studio.Failure();
    ASSERT_TRUE(studio.Launch()) << studio.Failure();
    const std::optional<ShownWindow> main = studio.Greet();
    ASSERT_TRUE(main) << studio.Program().Output();

    const std::optional<Place> scene =
        SkinPlace(studio.Skin("RenderDlgRes/RenderDlgSkin.ini"), "BT_SCENEEFFECT", studio.RenderPanel(*main));
    ASSERT_TRUE(scene);
    const std::vector<ShownWindow> before = studio.User().TopLevels();
    studio.User().Click(scene->CentreX(), scene->CentreY());
    EXPECT_TRUE(WaitForNewWindow(studio.User(), before)) << "the scene panel did not open";
    SaveShot(studio.User().SettledShot(), "scene-panel");

    studio.ExpectCleanStop();
}

// Every panel and page a user can open from the main window and the tab bar beside it, each once: the scene
// panel and its tabs, the effect groups and the special effects' pages, the sources and their pages, the
// online and song tabs, the lyric search a song without a lyric opens, the settings window with each of its
// pages, and the sound test a client program on the channel asks for.
class EveryPanelJourney : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(studio.Ready()) << studio.Failure();
        ASSERT_TRUE(studio.Launch()) << studio.Failure();
        main = studio.Greet();
        ASSERT_TRUE(main) << studio.Program().Output();
        tabs = studio.User().WaitFor([&](const ShownWindow& w) {
            return w.viewable && w.title.empty() && w.width > 400 && w.x >= main->x + main->width - 20;
        });
        ASSERT_TRUE(tabs) << "no tab bar beside the main window";
        // The pages sit under the tab band, whose line the skin places.
        page = *tabs;
        page.y += Number("RightDlgRes/RightMenuDlgSkin.ini", "STATIC_LINE", "Top") - 1;
    }

    // Where a window stands now: a panel may move after it showed (the scene panel docks itself beside the
    // main window).
    ShownWindow Now(const ShownWindow& window) { return studio.User().Find(window.id).value_or(window); }

    int Number(const std::string& ini, const std::string& section, const std::string& key) const {
        return std::atoi(IniValue(studio.Skin(ini), section, key).c_str());
    }

    // Clicks a skinned control, moved down by shift pixels (a group list opened above it); shoots the window.
    void Press(const std::string& ini, const std::string& section, const ShownWindow& in, int shift = 0) {
        SCOPED_TRACE(section);
        const std::optional<Place> place = SkinPlace(studio.Skin(ini), section, in);
        ASSERT_TRUE(place) << section;
        studio.User().Click(place->CentreX(), place->CentreY() + shift);
        SaveShot(studio.User().SettledShot(in), section);
    }

    // The rows of a group's list, which opens under the group's button: each clicked and shot.
    void PressRows(const std::string& ini, const std::string& list, int rows, const ShownWindow& in) {
        const int left = Number(ini, list, "Left");
        const int top = Number(ini, list, "Top");
        for (int row = 0; row < rows; ++row) {
            studio.User().Click(in.x + left + 40, in.y + top + 9 + row * 18);
            SaveShot(studio.User().SettledShot(in), list + "-row-" + std::to_string(row + 1));
        }
    }

    Studio studio;
    std::optional<ShownWindow> main;
    std::optional<ShownWindow> tabs;
    ShownWindow page;
};

TEST_F(EveryPanelJourney, QuitAfterEveryPanelAndPageWasOpenedOnceEndsCleanly) {
    const std::string menuIni = "RightDlgRes/RightMenuDlgSkin.ini";
    const std::string pageIni = "RightDlgRes/RightDlgSkin.ini";

    // The scene panel and its tabs.
    {
        const std::vector<ShownWindow> before = studio.User().TopLevels();
        Press("RenderDlgRes/RenderDlgSkin.ini", "BT_SCENEEFFECT", studio.RenderPanel(*main));
        const std::optional<ShownWindow> scene = WaitForNewWindow(studio.User(), before);
        ASSERT_TRUE(scene) << "the scene panel did not open";
        for (const char* tab :
             {"BT_SOUND_TAB1", "BT_SOUND_TAB2", "BT_SOUND_TAB3", "BT_SOUND_TAB4", "BT_EMOTION_TAB1",
              "BT_EMOTION_TAB2", "BT_EMOTION_TAB3", "BT_EMOTION_TAB4", "BT_EMOTION_POSITIONEFC"})
            Press("MainDlgRes/SceneEffectDlgSkin.ini", tab, Now(*scene));
        Press("GeneralRes/skin.ini", "BTN_CLOSE", Now(*scene));
        EXPECT_TRUE(studio.User().WaitUntilHidden(scene->id)) << "the scene panel stays";
    }

    // The effect groups. An open group's list pushes the groups under it down; the general group is open
    // at first, the special group after it, and the others have no list.
    Press(menuIni, "BT_EFFECT", *tabs);
    Press(pageIni, "BT_GENERALEFFECT", page);
    PressRows(pageIni, "LV_EFCTYPE", 5, page);
    Press(pageIni, "BT_SPECIALEFFECT", page, Number(pageIni, "LV_EFCTYPE", "Height"));
    PressRows(pageIni, "LV_SPECIALEFCTYPE", 6, page);
    Press(pageIni, "BT_SETCOLOR", page, Number(pageIni, "LV_SPECIALEFCTYPE", "Height"));
    Press(pageIni, "BT_MASKEFFECT", page);
    Press(pageIni, "BT_TEXTEFFECT", page);

    // The sources: the camera, the media file with its kinds, the slide show with its kinds.
    Press(menuIni, "BT_SOURCE", *tabs);
    Press(pageIni, "BT_CAMSETUP", page);
    Press(pageIni, "BT_MEDIAPLAY", page);
    PressRows(pageIni, "LV_VIDEOTYPE", 2, page);
    Press(pageIni, "BT_PICVIEW", page, Number(pageIni, "LV_VIDEOTYPE", "Height"));
    PressRows(pageIni, "LV_PICTYPE", 2, page);

    // The lyric search: a song of the user's own with no lyric anywhere, started with a double-click on its
    // row, finds none, and the search opens for it; the user closes it with its ✕ and stops the song.
    {
        const std::filesystem::path song = studio.Home() / "Music" / "No Lyric.mp3";
        std::filesystem::create_directories(song.parent_path());
        ASSERT_TRUE(WriteToneSong(song, 440, 30));
        MySongs mySongs(studio);
        ASSERT_TRUE(mySongs.Open(*main));
        const std::string added = mySongs.Add(song);
        ASSERT_TRUE(added.empty()) << added;
        const Place row = mySongs.Row(0);
        studio.User().DoubleClick(row.x + 60, row.CentreY());
        const std::optional<ShownWindow> search =
            studio.User().WaitForTitle("歌词搜索", std::chrono::seconds(90));
        SaveShot(studio.User().SettledShot(), "song-without-lyric");
        ASSERT_TRUE(search) << "the lyric search did not open for a song without a lyric";
        // Its frame, its labels and the song's name in the song field are drawn.
        const Picture drawn = studio.User().WaitForPicture(
            *search, [](const Picture& p) { return p.DrawnShare() > 0.05 && p.DarkShare() > 0.01; });
        SaveShot(drawn, "lyric-search");
        EXPECT_GT(drawn.DrawnShare(), 0.05) << "the lyric search is blank";
        EXPECT_GT(drawn.DarkShare(), 0.01) << "the lyric search shows no text";
        Press("GeneralRes/ListLrcskin.ini", "BTN_CLOSE", Now(*search));
        EXPECT_TRUE(studio.User().WaitUntilHidden(search->id)) << "the lyric search stays";
        Press("RenderDlgRes/RenderDlgSkin.ini", "BT_STOP", studio.RenderPanel(*main));
    }

    // The online songs and my songs.
    Press(menuIni, "BT_KTVLNK", *tabs);
    Press(menuIni, "BT_MYMUSIC", *tabs);

    // The settings window from the caption menu's first item, each of its pages, closed with its ✕.
    {
        const std::optional<Place> button =
            SkinPlace(studio.Skin("MainDlgRes/MainDlgSkin.ini"), "BT_MENU", *main);
        ASSERT_TRUE(button);
        std::vector<ShownWindow> before = studio.User().TopLevels();
        studio.User().Click(button->CentreX(), button->CentreY());
        const std::optional<ShownWindow> menu = studio.User().WaitForNewPopup(before);
        ASSERT_TRUE(menu) << "no caption menu";
        studio.User().Click(menu->CentreX(), menu->y + 11);
        const std::optional<ShownWindow> settings = studio.User().WaitForTitle("设置");
        ASSERT_TRUE(settings) << "the settings window did not open";
        // Its pages take clicks once it is drawn.
        studio.User().WaitForPicture(*settings, [](const Picture& p) { return p.DrawnShare() > 0.05; });
        const std::string ini = "SettingsDlgRes/SettingsDlgSkin.ini";
        for (const char* button : {"BT_BASESETTINGS", "BT_AUDIOSETTINGS", "BT_SETSHORTCUT",
                                   "BT_LYRICSETTINGS", "BT_WINDOWLRCSET", "BT_DESKLRCSET"})
            Press(ini, button, *settings);
        Press("GeneralRes/skin.ini", "BTN_CLOSE", *settings);
        EXPECT_TRUE(studio.User().WaitUntilHidden(settings->id)) << "the settings window stays";
    }

    // A client program on the channel asks for the sound test; the user closes it with its ✕.
    {
        ClientReader client(studio, "client");
        std::string failure;
        ASSERT_TRUE(client.Start(&failure)) << failure;
        const std::vector<ShownWindow> before = studio.User().TopLevels();
        ASSERT_TRUE(client.Command("showsoundtest")) << client.Output();
        const std::optional<ShownWindow> test = WaitForNewWindow(studio.User(), before);
        ASSERT_TRUE(test) << "the sound test did not open";
        studio.User().WaitForPicture(*test, [](const Picture& p) { return p.DrawnShare() > 0.05; });
        SaveShot(studio.User().SettledShot(), "sound-test");
        // It stands centred over the main window, not at the corner of the panel that opened it.
        const ShownWindow shown = Now(*test), over = Now(*main);
        EXPECT_NEAR(shown.CentreX(), over.CentreX(), 2)
            << "the sound test is not centred over the main window";
        EXPECT_NEAR(shown.CentreY(), over.CentreY(), 2)
            << "the sound test is not centred over the main window";
        Press("GeneralRes/skin.ini", "BTN_CLOSE", Now(*test));
        EXPECT_TRUE(studio.User().WaitUntilHidden(test->id)) << "the sound test stays";
        (void)client.Finish();
    }
    SaveShot(studio.User().SettledShot(), "before-quitting");

    studio.ExpectCleanStop();
}

// The X server goes away while the program shuts down after a stop request (a logout under way): the
// program ends as a normal quit does, with exit code 0 and the line saying where the settings went, at
// whatever moment of the shut-down the display goes: while the window is still taken down, as the parts go,
// or as the stopping line shows.
TEST(QuitJourney, TheDisplayLostDuringTheShutDownEndsItAsANormalQuitDoes) {
    const struct {
        const char* name;
        int afterStopMs;  // the pause between the stop request and the display's end
        bool waitForStoppingLine;
    } cases[] = {
        {"the display lost right after the stop request", 0, false},
        {"the display lost 15 ms after the stop request", 15, false},
        {"the display lost 40 ms after the stop request", 40, false},
        {"the display lost 100 ms after the stop request", 100, false},
        {"the display lost as the stopping line shows", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Studio studio;
        ASSERT_TRUE(studio.Ready()) << studio.Failure();
        ASSERT_TRUE(studio.Launch()) << studio.Failure();
        ASSERT_TRUE(studio.Greet()) << studio.Program().Output();
        studio.Program().Signal(SIGTERM);
        if (c.waitForStoppingLine) {
            ASSERT_TRUE(studio.Program().WaitForOutput("stopping (signal", std::chrono::seconds(30)))
                << studio.Program().Output();
        }
        // The moment of the loss is what is tried here, not a wait for something to happen.
        std::this_thread::sleep_for(std::chrono::milliseconds(c.afterStopMs));
        studio.EndDisplay();
        const std::optional<int> code = studio.Program().WaitForExit(std::chrono::seconds(60));
        const std::string output = studio.Program().Output();
        ASSERT_TRUE(code) << output;
        EXPECT_EQ(*code, 0) << output;
        EXPECT_NE(output.find("settings saved in"), std::string::npos) << output;
        EXPECT_EQ(output.find("NOT saved"), std::string::npos) << output;
        EXPECT_EQ(output.find("AddressSanitizer"), std::string::npos) << output;
    }
}

}  // namespace
}  // namespace journeys
