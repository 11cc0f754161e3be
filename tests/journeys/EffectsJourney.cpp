// The effect pages as a user tries them on the waiting picture: one effect from each page of the effects tab
// (a picture effect, a special effect, a colour template, body shaping, a caption) changes what the camera
// sends, and the selected list's clear button, its question answered yes, brings the picture back.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/journeys/SkinPlace.h"
#include "tests/journeys/Studio.h"

namespace journeys {
namespace {

constexpr const char* kPanelSkin = "RightDlgRes/RightDlgSkin.ini";

// A share of pixels (of the tolerance DifferenceFrom uses) that tells a changed picture from the same one
// sent again: the smallest effect here (body shaping) moves a few hundredths of the picture.
constexpr double kChanged = 0.01;
constexpr double kSame = 0.002;
// The share of the special page's switch list that its six pictures cover (their names alone cover a few
// hundredths).
constexpr double kSwitchPictures = 0.25;

// The rows where a button's frame runs across the columns around x (darker than the button's face and the
// box's surface) while the gap at gapX stays light: a button drawn whole has two, its upper and its lower
// edge.
std::vector<int> ButtonEdges(const Picture& box, int x, int gapX) {
    const auto dark = [&](int px, int y) {
        const std::uint32_t c = box.At(px, y);
        return ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) / 3 < 215;
    };
    std::vector<int> rows;
    for (int y = box.height / 2; y < box.height; ++y) {
        int across = 0;
        for (int px = x - 30; px <= x + 30; ++px) across += dark(px, y) ? 1 : 0;
        if (across >= 55 && !dark(gapX, y)) rows.push_back(y);
    }
    return rows;
}

ShownWindow AsWindow(const Place& place) {
    return ShownWindow{0, "", place.x, place.y, place.width, place.height, true, false};
}

class EffectsJourney : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(studio.Ready()) << studio.Failure();
        ASSERT_TRUE(studio.Launch()) << studio.Failure();
        main = studio.Greet();
        ASSERT_TRUE(main) << studio.Program().Output();
        const std::optional<ShownWindow> tabs = studio.WaitForTabBar(*main);
        ASSERT_TRUE(tabs) << "no tab bar beside the main window";
        panel = studio.RightPanel(*tabs);
        const std::optional<Place> shown = SkinPlace(studio.Skin("RenderDlgRes/RenderDlgSkin.ini"),
                                                     "RenderWndPosition", studio.RenderPanel(*main));
        ASSERT_TRUE(shown);
        preview = AsWindow(*shown);
        ASSERT_TRUE(studio.ClickSkin("RightDlgRes/RightMenuDlgSkin.ini", "BT_EFFECT", *tabs));
    }

    // A place of a page's skin file inside the page that the panel shows.
    Place OnPage(const std::string& ini, const std::string& section) {
        const std::optional<Place> place = SkinPlace(studio.Skin(ini), section, Page());
        EXPECT_TRUE(place) << ini << " " << section;
        return place.value_or(Place{});
    }

    // The effect tabs stand in a column in this order; the open tab's list of kinds (the first two tabs have
    // one) lies under it and pushes the tabs after it down.
    bool ClickTab(int tab, int open) {
        static const char* const kTabs[] = {"BT_GENERALEFFECT", "BT_SPECIALEFFECT", "BT_SETCOLOR",
                                            "BT_MASKEFFECT", "BT_TEXTEFFECT"};
        static const char* const kKinds[] = {"LV_EFCTYPE", "LV_SPECIALEFCTYPE"};
        std::optional<Place> place = SkinPlace(studio.Skin(kPanelSkin), kTabs[tab], panel);
        if (!place) return false;
        if (open < 2 && tab > open) {
            const std::optional<Place> kinds = SkinPlace(studio.Skin(kPanelSkin), kKinds[open], panel);
            if (!kinds) return false;
            place->y += kinds->height;
        }
        studio.User().Click(place->CentreX(), place->CentreY());
        return true;
    }

    // The place where the panel shows its effect page.
    ShownWindow Page() {
        const std::optional<Place> page = SkinPlace(studio.Skin(kPanelSkin), "ChildWindowPosition", panel);
        EXPECT_TRUE(page);
        return AsWindow(page.value_or(Place{}));
    }
    // Waits until the panel shows another page than before (a page is made when it is first asked for).
    void WaitForPageChange(const Picture& before) {
        const Picture after = studio.User().WaitForPicture(
            Page(), [&](const Picture& p) { return p.DifferenceFrom(before) > 0.05; });
        EXPECT_GT(after.DifferenceFrom(before), 0.05) << "the page did not change";
    }

    void Click(const Place& place, int dx, int dy) { studio.User().Click(place.x + dx, place.y + dy); }

    // The camera's frame as it is now (the last of a second of frames).
    Picture CameraFrame() {
        const ReaderRun run = studio.Read(1, true);
        EXPECT_GT(run.frames, 0) << run.output;
        return Studio::LastFrame(run);
    }

    // The preview shows a change against before (the camera's frames follow the same tick).
    Picture WaitForPreview(const std::function<bool(const Picture&)>& check) {
        return studio.User().WaitForPicture(preview, check, std::chrono::seconds(20));
    }

    // The selected list's clear button, and yes to its question.
    void ClearEffects() {
        const std::vector<ShownWindow> before = studio.User().TopLevels();
        ASSERT_TRUE(studio.ClickSkin(kPanelSkin, "BTN_CLEAR", panel));
        const std::optional<ShownWindow> question =
            studio.User().WaitForTitle("提示", std::chrono::seconds(20));
        ASSERT_TRUE(question) << "no question before clearing the effects";
        // Effects may move on the preview: the screen as it is.
        const Picture shot = studio.User().Shot();
        SaveShot(shot, "clear-question");
        // Its buttons stand centred in a row along its bottom: yes is the left one of the two. Both are drawn
        // whole once it has painted: their upper and lower edges on the same rows. (A busy machine can show
        // the box a moment before it paints.)
        const int centre = question->width / 2;
        const Picture box = studio.User().WaitForPicture(
            *question, [&](const Picture& p) { return ButtonEdges(p, centre - 51, centre).size() == 2; },
            std::chrono::seconds(20));
        const std::vector<int> yes = ButtonEdges(box, centre - 51, centre);
        EXPECT_EQ(yes.size(), 2u) << "the yes button is not drawn whole";
        EXPECT_EQ(ButtonEdges(box, centre + 51, centre), yes) << "the no button is not drawn whole";
        studio.User().Click(question->CentreX() - 51, question->y + question->height - 30);
        ASSERT_TRUE(studio.User().WaitUntilHidden(question->id)) << "the question stays after yes";
    }

    Studio studio;
    std::optional<ShownWindow> main;
    ShownWindow panel;
    ShownWindow preview;
};

TEST_F(EffectsJourney, AnEffectFromEachPageChangesTheCameraFramesAndClearingBringsThePictureBack) {
    const Picture plain = CameraFrame();
    ASSERT_GT(plain.width, 0);
    const Picture plainPreview = studio.User().SettledShot(preview);
    const std::optional<Place> selected = SkinPlace(studio.Skin(kPanelSkin), "LV_SELEFCLIST", panel);
    ASSERT_TRUE(selected);
    const Picture emptyList = studio.User().SettledShot(AsWindow(*selected));

    struct Choice {
        const char* name;
        int tab;  // the panel's tab of the page, from the top
        std::function<void()> choose;
    };
    const Choice choices[] = {
        {"a picture effect", 0,
         [&] {
             // The list's second tile, after the tile that fetches more.
             const Place list = OnPage("RightDlgRes/GeneralEffectDlgSkin.ini", "LV_EFFECT");
             studio.User().WaitForPicture(AsWindow(list),
                                          [](const Picture& p) { return p.DrawnShare() > 0.02; });
             Click(list, 136, 30);
         }},
        {"the horizontal flip", 1,
         [&] {
             // The fifth kind of special effect holds the switches; the flip is the second row's middle one.
             const std::optional<Place> kinds =
                 SkinPlace(studio.Skin(kPanelSkin), "LV_SPECIALEFCTYPE", panel);
             ASSERT_TRUE(kinds);
             const Picture first = studio.User().SettledShot(Page());
             Click(*kinds, kinds->width / 2, 4 * 18 + 9);
             WaitForPageChange(first);
             const Place switches = OnPage("RightDlgRes/GeneralEffectDlgSkin.ini", "LV_SPECIALEFFECT");
             const Picture shown = studio.User().WaitForPicture(
                 AsWindow(switches), [](const Picture& p) { return p.DrawnShare() > kSwitchPictures; });
             SaveShot(shown, "switches");
             // Each switch shows its picture above its name, not its name alone.
             EXPECT_GT(shown.DrawnShare(), kSwitchPictures) << "the switches show no pictures";
             Click(switches, 178, 172);
         }},
        {"the colour that changes by itself", 2,
         [&] {
             // The third template of the first row.
             const Place templates = OnPage("RightDlgRes/SetColorDlgSkin.ini", "LV_COLORTEMPLET");
             studio.User().WaitForPicture(AsWindow(templates),
                                          [](const Picture& p) { return p.DrawnShare() > 0.02; });
             Click(templates, 226, 33);
         }},
        {"body shaping", 3,
         [&] {
             // Face and body shaping on, the body slider pulled to its end.
             Click(OnPage("RightDlgRes/CosmetologyDlgSkin.ini", "STATIC_CHK_SLIM_FACE"), 7, 6);
             const Place body = OnPage("RightDlgRes/CosmetologyDlgSkin.ini", "SLIDER_BODY");
             Click(body, body.width - 4, body.height / 2);
         }},
        {"a caption", 4,
         [&] {
             Click(OnPage("RightDlgRes/TextEffectDlgSkin.ini", "EDIT_CONTENT"), 40, 11);
             studio.User().Type("Sing along");
         }},
    };
    // The effects tab opens on the first page.
    int open = 0;
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.name);
        const Picture before = studio.User().SettledShot(Page());
        ASSERT_TRUE(ClickTab(choice.tab, open));
        if (choice.tab != open) WaitForPageChange(before);
        open = choice.tab;
        choice.choose();
        const Picture changed =
            WaitForPreview([&](const Picture& p) { return p.DifferenceFrom(plainPreview) > kChanged; });
        SaveShot(studio.User().Shot(), std::string("with-") + choice.name);
        EXPECT_GT(changed.DifferenceFrom(plainPreview), kChanged) << "the preview did not change";
        // An effect that changes by itself (a colour cycling through the original one, about two seconds
        // round) may show the plain picture at the moment looked at: then the camera's frames are watched
        // over the cycle, and the one that differs most from the plain picture is the one looked at.
        Picture frame = CameraFrame();
        if (frame.DifferenceFrom(plain) <= kChanged) {
            const ReaderRun run = studio.Read(3, true);
            EXPECT_GT(run.frames, 0) << run.output;
            for (Picture& seen : Studio::Frames(run))
                if (seen.DifferenceFrom(plain) > frame.DifferenceFrom(plain)) frame = std::move(seen);
        }
        SaveShot(frame, std::string("camera-with-") + choice.name);
        EXPECT_GT(frame.DifferenceFrom(plain), kChanged) << "the camera's frames did not change";

        ClearEffects();
        WaitForPreview([&](const Picture& p) { return p.DifferenceFrom(plainPreview) < kSame; });
        const Picture cleared = CameraFrame();
        SaveShot(cleared, std::string("camera-cleared-") + choice.name);
        EXPECT_LT(cleared.DifferenceFrom(plain), kSame) << "clearing did not bring the picture back";
        EXPECT_LT(studio.User().SettledShot(AsWindow(*selected)).DifferenceFrom(emptyList), kSame)
            << "the selected list is not empty after clearing";
    }
    studio.ExpectCleanStop();
}

}  // namespace
}  // namespace journeys
