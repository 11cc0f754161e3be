// The online side as a user meets it, against the local double of the service whose address the world writes
// into the program's service table: the online songs tab shows the service's page, the help item and F1 show
// the help page the service's configuration names; and with no service configured the online tab says so.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/journeys/SkinPlace.h"
#include "tests/journeys/Studio.h"

namespace journeys {
namespace {

using testing_support::FakeService;

constexpr std::uint32_t kSongsColour = 0xC83232;
constexpr std::uint32_t kHelpColour = 0x2E8B57;

std::string Page(const std::string& title, std::uint32_t colour) {
    char background[8];
    std::snprintf(background, sizeof background, "#%06X", colour);
    return "<html><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head><body style=\"margin:0;"
           "background:" +
           background + ";color:white\"><h1>" + title + "</h1></body></html>";
}

// The share of the picture's pixels within a little of colour.
double ColourShare(const Picture& picture, std::uint32_t colour) {
    if (picture.width == 0 || picture.height == 0) return 0;
    long near = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t at = picture.At(x, y);
            bool close = true;
            for (int shift : {0, 8, 16}) {
                const int a = static_cast<int>((at >> shift) & 0xFF);
                const int b = static_cast<int>((colour >> shift) & 0xFF);
                if (std::abs(a - b) > 12) close = false;
            }
            if (close) ++near;
        }
    }
    return static_cast<double>(near) / (static_cast<double>(picture.width) * picture.height);
}

bool Asked(const FakeService& service, const std::string& path) {
    const std::vector<FakeService::Request> requests = service.Requests();
    return std::any_of(requests.begin(), requests.end(),
                       [&](const FakeService::Request& r) { return r.path == path; });
}

class ServiceJourney : public ::testing::Test {
protected:
    explicit ServiceJourney(bool service = true) : studio(StudioOptions{true, true, service}) {}

    void SetUp() override {
        ASSERT_TRUE(studio.Ready()) << studio.Failure();
        if (HasService()) {
            // The service's configuration names the help page; the song library's first page is its own.
            studio.Service().On("/config/active_6.2.0.1.ini",
                                FakeService::Reply::Ok("[Main]\r\nVer=0\r\nHelpURL=" +
                                                       studio.Service().Url("/help.html") + "\r\n"));
            studio.Service().On("/", FakeService::Reply::Ok(Page("Songs", kSongsColour), "text/html"));
            studio.Service().On("/help.html", FakeService::Reply::Ok(Page("Help", kHelpColour), "text/html"));
        }
    }

    virtual bool HasService() const { return true; }

    void StartAndGreet() {
        ASSERT_TRUE(studio.Launch()) << studio.Failure();
        main = studio.Greet();
        ASSERT_TRUE(main) << studio.Program().Output();
        tabs = studio.User().WaitFor([&](const ShownWindow& w) {
            return w.viewable && w.title.empty() && w.width > 400 && w.x >= main->x + main->width - 20;
        });
        ASSERT_TRUE(tabs) << "no tab bar beside the main window";
        page = *tabs;
        page.y += std::atoi(
            IniValue(studio.Skin("RightDlgRes/RightMenuDlgSkin.ini"), "STATIC_LINE", "Top").c_str());
        page.height -= page.y - tabs->y + 30;
    }

    void Press(const std::string& ini, const std::string& section, const ShownWindow& in) {
        const std::optional<Place> place = SkinPlace(studio.Skin(ini), section, in);
        ASSERT_TRUE(place) << section;
        studio.User().Click(place->CentreX(), place->CentreY());
    }

    // Waits for the help window, checks it shows the service's help page, and closes it with its ✕.
    void ExpectHelpPage(const std::string& step) {
        const std::optional<ShownWindow> help = studio.User().WaitForTitle("帮助");
        ASSERT_TRUE(help) << "no help window after " << step;
        const Picture shown = studio.User().WaitForPicture(
            *help, [](const Picture& p) { return ColourShare(p, kHelpColour) > 0.3; });
        SaveShot(shown, "help-" + step);
        EXPECT_GT(ColourShare(shown, kHelpColour), 0.3) << "the help window does not show the help page";
        Press("GeneralRes/skin.ini", "BTN_CLOSE", *help);
        EXPECT_TRUE(studio.User().WaitUntilHidden(help->id)) << "the help window stays";
    }

    Studio studio;
    std::optional<ShownWindow> main;
    std::optional<ShownWindow> tabs;
    ShownWindow page;
};

TEST_F(ServiceJourney, TheOnlineSongsTabShowsTheServicesPage) {
    StartAndGreet();
    ASSERT_TRUE(tabs);
    // The service table reached the program: it asked the double for its configuration at the start.
    EXPECT_TRUE(studio.Service().WaitForRequests(1, std::chrono::seconds(30)));
    Press("RightDlgRes/RightMenuDlgSkin.ini", "BT_KTVLNK", *tabs);
    const Picture shown = studio.User().WaitForPicture(
        page, [](const Picture& p) { return ColourShare(p, kSongsColour) > 0.5; });
    SaveShot(studio.User().SettledShot(), "online-songs");
    EXPECT_GT(ColourShare(shown, kSongsColour), 0.5) << "the online tab does not show the service's page";
    EXPECT_TRUE(Asked(studio.Service(), "/config/active_6.2.0.1.ini"));
    studio.ExpectCleanStop();
}

TEST_F(ServiceJourney, HelpFromTheCaptionMenuAndF1ShowsTheServicesHelpPage) {
    // The first start fetches the service's configuration, which names the help page from the next start.
    StartAndGreet();
    ASSERT_TRUE(main);
    for (int look = 0; look < 300 && !Asked(studio.Service(), "/config/active_6.2.0.1.ini"); ++look)
        studio.Service().WaitForRequests(studio.Service().RequestCount() + 1, std::chrono::milliseconds(100));
    ASSERT_TRUE(Asked(studio.Service(), "/config/active_6.2.0.1.ini"))
        << "the configuration was not asked for";
    studio.ExpectCleanStop();

    StartAndGreet();
    ASSERT_TRUE(main);
    // The caption menu's help item: the sixth item, after three separators (rows of 18 pixels, separators of
    // 15, under a 2-pixel edge).
    const std::optional<Place> button = SkinPlace(studio.Skin("MainDlgRes/MainDlgSkin.ini"), "BT_MENU", *main);
    ASSERT_TRUE(button);
    const std::vector<ShownWindow> before = studio.User().TopLevels();
    studio.User().Click(button->CentreX(), button->CentreY());
    const std::optional<ShownWindow> menu = studio.User().WaitForNewPopup(before);
    ASSERT_TRUE(menu) << "no caption menu";
    SaveShot(studio.User().SettledShot(*menu), "caption-menu");
    studio.User().Click(menu->CentreX(), menu->y + 2 + 5 * 18 + 3 * 15 + 9);
    ExpectHelpPage("menu");

    // F1 over the main window.
    studio.User().Click(main->x + 60, main->y + 50);
    studio.User().Key("F1");
    ExpectHelpPage("F1");
    EXPECT_TRUE(Asked(studio.Service(), "/help.html"));
    studio.ExpectCleanStop();
}

class NoServiceJourney : public ServiceJourney {
protected:
    NoServiceJourney() : ServiceJourney(false) {}
    bool HasService() const override { return false; }
};

TEST_F(NoServiceJourney, TheOnlineSongsTabSaysPlainlyThatNoServiceIsConfigured) {
    StartAndGreet();
    ASSERT_TRUE(tabs);
    Press("RightDlgRes/RightMenuDlgSkin.ini", "BT_SOURCE", *tabs);
    Press("RightDlgRes/RightMenuDlgSkin.ini", "BT_KTVLNK", *tabs);
    // One line of text near the top of an otherwise plain page.
    const Picture shown =
        studio.User().WaitForPicture(page, [](const Picture& p) { return p.DrawnShare() > 0.002; });
    SaveShot(studio.User().SettledShot(), "online-songs-without-service");
    const Picture notice = shown.Crop(0, 0, shown.width, 120);
    EXPECT_GT(notice.DrawnShare(), 0.001) << "no notice on the online tab";
    EXPECT_LT(shown.DrawnShare(), 0.02) << "the online tab shows more than its notice";
    studio.ExpectCleanStop();
}

}  // namespace
}  // namespace journeys
