// The settings window as a user handles it: opened from the caption menu, a value changed on each of its
// pages and confirmed with the page's OK, and after a restart every value is still there - shown on its page
// again and written in the saved settings. A dialog opened over the settings window takes clicks and closes
// with each of its buttons and its close button; Enter and Escape leave a skinned dialog open and answer
// the platform's own dialogs (Escape cancels, Enter confirms).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/journeys/SkinPlace.h"
#include "tests/journeys/Studio.h"

namespace journeys {
namespace {

// Where the pages draw their controls, counted from the settings window's top left corner (the window has
// a fixed size and the pages a fixed layout).
struct Spot {
    int x;
    int y;
};
constexpr Spot kCloseSpot{577, 18};          // the window's close button
constexpr Spot kCloseQuitsRadio{174, 268};   // basic page: "点击关闭按钮后关闭软件"
constexpr Spot kCameraNameEdit{380, 327};    // basic page: the camera's new name
constexpr Spot kPageOk{451, 429};            // basic, hot-key and window-lyric pages: OK
constexpr Spot kMixModeArrow{273, 293};      // audio page: the mixing mode's drop-down arrow
constexpr Spot kMixTip{458, 87};             // audio page: the "?" beside the input device
constexpr Spot kRecordKeyEdit{373, 92};      // hot-key page: the recording key
constexpr Spot kGameModeRadio{341, 392};     // window-lyric page: "游戏模式"
constexpr Spot kDeskLockRadio{192, 145};     // desktop-lyric page: "锁定歌词"
constexpr Spot kDeskOk{429, 419};            // desktop-lyric page: OK
constexpr Spot kPhotoFolderChange{533, 85};  // basic page: "更改" beside the photo folder
constexpr Spot kFontColour{374, 226};        // window-lyric page: the font colour's swatch

// A rectangle of the settings window to compare between showings.
struct Area {
    int x, y, width, height;
};

std::string FileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class SettingsJourney : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(studio.Ready()) << studio.Failure(); }

    void Start() {
        ASSERT_TRUE(studio.Launch()) << studio.Failure();
        main = studio.Greet();
        ASSERT_TRUE(main) << studio.Program().Output();
    }

    // Opens the settings window from the caption menu's first row.
    void OpenSettings() {
        const std::optional<ShownWindow> menu = studio.OpenCaptionMenu(*main);
        ASSERT_TRUE(menu) << "the caption menu does not open";
        studio.User().Click(menu->CentreX(), menu->y + 12);
        EXPECT_TRUE(studio.User().WaitUntilHidden(menu->id))
            << "the menu stays open after its row was clicked";
        settings = studio.User().WaitForTitle("设置", std::chrono::seconds(30));
        ASSERT_TRUE(settings) << "the settings window does not open";
        // The window shows before its first page is made; the place of the pages is bare until then.
        const Picture first = studio.User().WaitForPicture(
            PageArea(), [](const Picture& p) { return p.DrawnShare() > 0.05; }, std::chrono::seconds(60));
        ASSERT_GT(first.DrawnShare(), 0.05) << "the settings window shows no page";
        chosenTab = "BT_BASESETTINGS";
    }

    void ClickAt(Spot spot) { studio.User().Click(settings->x + spot.x, settings->y + spot.y); }

    std::optional<ShownWindow> TabButton(const std::string& section) const {
        const std::optional<Place> tab =
            SkinPlace(studio.Skin("SettingsDlgRes/SettingsDlgSkin.ini"), section, *settings);
        if (!tab) return std::nullopt;
        return ShownWindow{0, "", tab->x, tab->y, tab->width, tab->height, true, false};
    }

    void OpenTab(const std::string& section) {
        const std::optional<ShownWindow> button = TabButton(section);
        ASSERT_TRUE(button) << section;
        const std::optional<ShownWindow> left = TabButton(chosenTab);
        ASSERT_TRUE(left) << chosenTab;
        const Picture unchosen = studio.User().SettledShot(*button);
        const Picture leftChosen = studio.User().SettledShot(*left);
        const ShownWindow page = PageArea();
        const Picture previous = studio.User().SettledShot(page);
        studio.User().Click(button->CentreX(), button->CentreY());
        // The tab of the page left behind is no longer greyed out once the new page is made; until then the
        // window shows the old page being taken down, and the clicked tab shows only as pressed. A page is
        // made when its tab is chosen; one with many controls takes a while on a busy machine.
        const Picture released = studio.User().WaitForPicture(
            *left, [&](const Picture& p) { return p.DifferenceFrom(leftChosen) > 0.02; },
            std::chrono::seconds(60));
        if (released.DifferenceFrom(leftChosen) <= 0.02) SaveShot(studio.User().Shot(*settings), "no-switch");
        ASSERT_GT(released.DifferenceFrom(leftChosen), 0.02)
            << chosenTab << " stays chosen after " << section;
        // The chosen tab greys out.
        const Picture chosen = studio.User().WaitForPicture(
            *button, [&](const Picture& p) { return p.DifferenceFrom(unchosen) > 0.02; });
        ASSERT_GT(chosen.DifferenceFrom(unchosen), 0.02) << section << " does not show as chosen";
        const Picture shown = studio.User().WaitForPicture(
            page, [&](const Picture& p) { return p.DifferenceFrom(previous) > 0.05; });
        ASSERT_GT(shown.DifferenceFrom(previous), 0.05) << section << " does not show its page";
        // The lyric tab opens the window-lyric page under its own tab.
        chosenTab = section == "BT_LYRICSETTINGS" ? "BT_WINDOWLRCSET" : section;
    }

    // Where the pages show, on the screen.
    ShownWindow PageArea() const {
        const std::filesystem::path ini = studio.Skin("SettingsDlgRes/SettingsDlgSkin.ini");
        const auto value = [&](const char* key) {
            return std::atoi(IniValue(ini, "SettingsWndPosition", key).c_str());
        };
        ShownWindow page = *settings;
        page.x += value("Left");
        page.y += value("Top");
        page.width = value("Width");
        page.height = value("Height");
        return page;
    }

    // Opens the page of a tab ("" for the page the window opens with); the desktop-lyric page's tab shows
    // once the lyric tab was clicked.
    void OpenPage(const std::string& tab) {
        if (tab == "BT_DESKLRCSET") {
            ASSERT_NO_FATAL_FAILURE(OpenTab("BT_LYRICSETTINGS"));
        }
        if (!tab.empty()) {
            ASSERT_NO_FATAL_FAILURE(OpenTab(tab));
        }
    }

    // The settings window once its page is drawn (a page being made leaves its place black for a moment).
    Picture Look(const std::string& step) {
        const ShownWindow page = PageArea();
        Picture shown = studio.User().SettledShot(*settings);
        for (int look = 0;
             look < 50 &&
             shown.Crop(page.x - settings->x, page.y - settings->y, page.width, page.height).DarkShare() >
                 0.5;
             ++look)
            shown = studio.User().SettledShot(*settings);
        SaveShot(shown, step);
        return shown;
    }

    // Confirms a page and expects the settings window to close.
    void Confirm(Spot ok) {
        ClickAt(ok);
        EXPECT_TRUE(studio.User().WaitUntilHidden(settings->id)) << "the settings window stays open";
    }

    std::filesystem::path UserIni() const {
        return studio.App().root() / "Users/DeFault/VexaVirtualCamera.ini";
    }

    Studio studio;
    std::optional<ShownWindow> main;
    std::optional<ShownWindow> settings;
    std::string chosenTab;  // the skin section of the tab whose page shows
};

TEST_F(SettingsJourney, AValueChangedOnEachPageIsKeptAfterARestart) {
    Start();
    struct PageChange {
        const char* name;
        const char* tab;  // empty: the page the window opens with
        Area shows;       // where the page shows the value
        std::function<void()> change;
        Spot ok;
        // Whether the page shows the value just as it showed it after the change (a field that had the
        // keyboard shows its text otherwise aligned once it lost it).
        bool sameAsChanged;
        Picture before;
        Picture after;
    };
    std::vector<PageChange> pages;
    pages.push_back({"basic",
                     "",
                     {166, 236, 16, 40},
                     [&] {
                         ClickAt(kCloseQuitsRadio);
                         ClickAt(kCameraNameEdit);
                         studio.User().Key("a", {"Control_L"});
                         studio.User().Type("StudioCam");
                     },
                     kPageOk,
                     true,
                     {},
                     {}});
    // Software mixing shows the reverb's choices under the mode; they are looked at below where the list
    // drops down, so that a list still on the screen is never taken for the change.
    pages.push_back({"audio",
                     "BT_AUDIOSETTINGS",
                     {150, 342, 300, 24},
                     [&] {
                         const std::vector<ShownWindow> before = studio.User().TopLevels();
                         ClickAt(kMixModeArrow);
                         const std::optional<ShownWindow> list = studio.User().WaitForNewPopup(before);
                         ASSERT_TRUE(list) << "the mixing modes do not drop down";
                         SaveShot(studio.User().SettledShot(*list), "mixing-modes");
                         // The second row: software mixing.
                         studio.User().Click(list->CentreX(), list->y + list->height * 3 / 4);
                         EXPECT_TRUE(studio.User().WaitUntilHidden(list->id)) << "the list stays down";
                     },
                     kCloseSpot,
                     true,
                     {},
                     {}});
    pages.push_back({"hot keys",
                     "BT_SETSHORTCUT",
                     {280, 80, 190, 24},
                     [&] {
                         ClickAt(kRecordKeyEdit);
                         studio.User().Key("F9");
                     },
                     kPageOk,
                     false,
                     {},
                     {}});
    pages.push_back({"window lyrics",
                     "BT_LYRICSETTINGS",
                     {333, 384, 16, 16},
                     [&] { ClickAt(kGameModeRadio); },
                     kPageOk,
                     true,
                     {},
                     {}});
    pages.push_back({"desktop lyrics",
                     "BT_DESKLRCSET",
                     {184, 137, 16, 16},
                     [&] { ClickAt(kDeskLockRadio); },
                     kDeskOk,
                     true,
                     {},
                     {}});

    for (PageChange& page : pages) {
        SCOPED_TRACE(page.name);
        ASSERT_NO_FATAL_FAILURE(OpenSettings());
        ASSERT_NO_FATAL_FAILURE(OpenPage(page.tab));
        const Picture shown = Look(std::string(page.name) + "-as-found");
        page.before = shown.Crop(page.shows.x, page.shows.y, page.shows.width, page.shows.height);
        ASSERT_NO_FATAL_FAILURE(page.change());
        const ShownWindow value{0,
                                "",
                                settings->x + page.shows.x,
                                settings->y + page.shows.y,
                                page.shows.width,
                                page.shows.height,
                                true,
                                false};
        studio.User().WaitForPicture(value,
                                     [&](const Picture& p) { return p.DifferenceFrom(page.before) > 0.02; });
        const Picture changed = Look(std::string(page.name) + "-changed");
        page.after = changed.Crop(page.shows.x, page.shows.y, page.shows.width, page.shows.height);
        EXPECT_GT(page.after.DifferenceFrom(page.before), 0.02) << "the change does not show";
        Confirm(page.ok);
    }
    studio.ExpectCleanStop();

    // The saved settings carry the values.
    const std::string saved = FileText(UserIni());
    for (const char* line :
         {"Close2Minimize=0", "MixerFirstType=2", "RecordScreenShortCutKey=F9", "DeskLocked=1"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << " not in the saved settings:\n" << saved;
    EXPECT_NE(FileText(studio.App().root() / "registry-hklm.ini").find("StudioCam"), std::string::npos)
        << "the camera's new name is not kept";

    // A fresh run shows every page as it was left.
    Start();
    for (PageChange& page : pages) {
        SCOPED_TRACE(page.name);
        ASSERT_NO_FATAL_FAILURE(OpenSettings());
        ASSERT_NO_FATAL_FAILURE(OpenPage(page.tab));
        const Picture again = Look(std::string(page.name) + "-after-restart")
                                  .Crop(page.shows.x, page.shows.y, page.shows.width, page.shows.height);
        EXPECT_GT(again.DifferenceFrom(page.before), 0.02) << "the page shows the value it had at first";
        if (page.sameAsChanged) {
            EXPECT_LT(again.DifferenceFrom(page.after), 0.01) << "the page does not show the changed value";
        }
        ClickAt(kCloseSpot);
        EXPECT_TRUE(studio.User().WaitUntilHidden(settings->id)) << "the close button leaves the window open";
    }
    studio.ExpectCleanStop();
}

TEST_F(SettingsJourney, TheMixingTipOverTheSettingsWindowClosesWithEachOfItsButtons) {
    Start();
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    ASSERT_NO_FATAL_FAILURE(OpenTab("BT_AUDIOSETTINGS"));
    Look("audio-page");
    const auto openTip = [&]() -> std::optional<ShownWindow> {
        ClickAt(kMixTip);
        return studio.User().WaitForTitle("提示", std::chrono::seconds(20));
    };
    // The tip's own buttons, read off its picture: OK and Cancel on its lower row, the close mark in its
    // caption's right end.
    struct Way {
        const char* name;
        std::function<void(const ShownWindow&)> press;
    };
    const Way ways[] = {
        {"OK", [&](const ShownWindow& tip) { studio.User().Click(tip.x + 146, tip.y + 211); }},
        {"Cancel", [&](const ShownWindow& tip) { studio.User().Click(tip.x + 257, tip.y + 211); }},
        {"close button", [&](const ShownWindow& tip) { studio.User().Click(tip.x + 372, tip.y + 19); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const std::optional<ShownWindow> tip = openTip();
        ASSERT_TRUE(tip) << "the mixing tip does not open";
        SaveShot(studio.User().SettledShot(), std::string("tip-before-") + way.name);
        EXPECT_GT(studio.User().SettledShot(*tip).DarkShare(), 0.02) << "the tip shows no text";
        // A skinned dialog is not closed by Enter or Escape; it goes on taking clicks after them.
        if (std::string(way.name) == "OK") {
            studio.User().MoveTo(tip->CentreX(), tip->CentreY());
            studio.User().Key("Escape");
            studio.User().Key("Return");
            EXPECT_FALSE(studio.User().WaitUntilHidden(tip->id, std::chrono::seconds(2)))
                << "Enter or Escape closed a skinned dialog";
        }
        way.press(*tip);
        EXPECT_TRUE(studio.User().WaitUntilHidden(tip->id)) << "the tip stays open";
    }
    // The settings window goes on taking clicks once the tip is gone.
    ClickAt(kCloseSpot);
    EXPECT_TRUE(studio.User().WaitUntilHidden(settings->id)) << "the settings window does not close";
    studio.ExpectCleanStop();
}

// One way of answering a dialog: keys pressed over it, or a click at a place counted from its top left corner
// (from its top right corner for a negative x).
struct Answer {
    const char* name;
    std::vector<std::string> keys;
    Spot at;
    bool closes;
};

// Opens a dialog over the settings window with open, once for each answer, answers it and checks that it
// closes or, for keys it ignores, that it stays and still takes the click that follows.
void AnswerEachWay(XUser& user, const std::string& dialogName,
                   const std::function<std::optional<ShownWindow>()>& open,
                   const std::vector<Answer>& answers) {
    for (const Answer& answer : answers) {
        SCOPED_TRACE(dialogName + ": " + answer.name);
        const std::optional<ShownWindow> dialog = open();
        ASSERT_TRUE(dialog) << dialogName << " does not open";
        const Picture shown =
            user.WaitForPicture(*dialog, [](const Picture& p) { return p.DrawnShare() > 0.05; });
        SaveShot(user.SettledShot(), dialogName + "-before-" + answer.name);
        EXPECT_GT(shown.DarkShare(), 0.01) << dialogName << " shows no text";
        const int x = answer.at.x < 0 ? dialog->x + dialog->width + answer.at.x : dialog->x + answer.at.x;
        user.MoveTo(dialog->CentreX(), dialog->CentreY());
        for (const std::string& key : answer.keys) user.Key(key);
        if (answer.keys.empty()) user.Click(x, dialog->y + answer.at.y);
        if (answer.closes) {
            EXPECT_TRUE(user.WaitUntilHidden(dialog->id)) << dialogName << " stays open";
        } else {
            EXPECT_FALSE(user.WaitUntilHidden(dialog->id, std::chrono::seconds(2)))
                << dialogName << " closed on a key it should leave alone";
            user.Click(x, dialog->y + answer.at.y);
            EXPECT_TRUE(user.WaitUntilHidden(dialog->id)) << dialogName << " takes no click after the keys";
        }
    }
}

TEST_F(SettingsJourney, TheFolderColourAndExitDialogsOverTheSettingsWindowTakeClicksAndClose) {
    Start();
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    XUser& user = studio.User();

    // The folder picker behind the basic page's "更改": a skinned dialog, so Enter and Escape leave it open.
    const auto openFolders = [&]() -> std::optional<ShownWindow> {
        ClickAt(kPhotoFolderChange);
        return user.WaitForTitle("浏览文件夹", std::chrono::seconds(30));
    };
    AnswerEachWay(user, "folder picker", openFolders,
                  {{"OK", {}, {229, 407}, true},
                   {"Cancel", {}, {327, 407}, true},
                   {"close button", {}, {368, 19}, true},
                   {"Enter and Escape", {"Return", "Escape"}, {327, 407}, false}});

    // The colour dialog behind the window-lyric page's colour swatch and the palette's more-colours button:
    // the platform's dialog, with a caption and close button of its own where no window manager draws one.
    ASSERT_NO_FATAL_FAILURE(OpenTab("BT_LYRICSETTINGS"));
    Look("window-lyric-page");
    const auto openColours = [&]() -> std::optional<ShownWindow> {
        ClickAt(kFontColour);
        const std::optional<ShownWindow> palette = user.WaitForTitle("Palatte", std::chrono::seconds(20));
        if (!palette) return std::nullopt;
        user.Click(palette->x + 175, palette->y + 134);
        return user.WaitForTitle("颜色", std::chrono::seconds(30));
    };
    AnswerEachWay(user, "colour dialog", openColours,
                  {{"OK", {}, {71, 333}, true},
                   {"Cancel", {}, {196, 333}, true},
                   {"close button", {}, {-14, 14}, true},
                   {"Escape", {"Escape"}, {}, true},
                   {"Enter", {"Return"}, {}, true}});

    // The exit prompt comes when the main window's close button quits: chosen on the basic page.
    ASSERT_NO_FATAL_FAILURE(OpenTab("BT_BASESETTINGS"));
    ClickAt(kCloseQuitsRadio);
    Confirm(kPageOk);
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    const std::optional<Place> close = SkinPlace(studio.Skin("MainDlgRes/skin.ini"), "BTN_CLOSE", *main);
    ASSERT_TRUE(close);
    const auto openPrompt = [&]() -> std::optional<ShownWindow> {
        user.Click(close->CentreX(), close->CentreY());
        return user.WaitForTitle("退出确认", std::chrono::seconds(30));
    };
    AnswerEachWay(user, "exit prompt", openPrompt,
                  {{"Cancel", {}, {223, 138}, true},
                   {"close button", {}, {316, 19}, true},
                   {"Enter and Escape", {"Return", "Escape"}, {223, 138}, false}});
    // The settings window still takes clicks, and the prompt's OK ends the program cleanly.
    ClickAt(kCloseSpot);
    EXPECT_TRUE(user.WaitUntilHidden(settings->id)) << "the settings window does not close";
    const std::optional<ShownWindow> prompt = openPrompt();
    ASSERT_TRUE(prompt) << "the exit prompt does not open";
    user.Click(prompt->x + 117, prompt->y + 138);
    const std::optional<int> code = studio.Program().WaitForExit(std::chrono::seconds(60));
    ASSERT_TRUE(code) << "the prompt's OK does not end the program";
    EXPECT_EQ(*code, 0) << studio.Program().Output();
    EXPECT_NE(studio.Program().Output().find("settings saved"), std::string::npos)
        << studio.Program().Output();
    EXPECT_TRUE(studio.LeftBehind().empty()) << ::testing::PrintToString(studio.LeftBehind());
}

}  // namespace
}  // namespace journeys
