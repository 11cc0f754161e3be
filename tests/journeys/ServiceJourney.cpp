// The online side as a user meets it, against the local double of the service whose address the world writes
// into the program's service table: the online songs tab shows the service's page, the help item and F1 show
// the help page the service's configuration names; and with no service configured the online tab says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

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

// A field of a form body ("a=1&b=2"), as sent (the names and values here need no decoding). The program's
// form posts end with one zero byte, as the service has always had them.
std::string FormValue(std::string body, const std::string& name) {
    if (!body.empty() && body.back() == '\0') body.pop_back();
    std::size_t at = 0;
    while (at <= body.size()) {
        const std::size_t end = std::min(body.find('&', at), body.size());
        const std::string field = body.substr(at, end - at);
        if (field.rfind(name + "=", 0) == 0) return field.substr(name.size() + 1);
        at = end + 1;
    }
    return {};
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
    const std::optional<Place> button =
        SkinPlace(studio.Skin("MainDlgRes/MainDlgSkin.ini"), "BT_MENU", *main);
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

// The caption menu's mini home page opens the service's mini page in a window of its own.
TEST_F(ServiceJourney, TheMiniHomePageFromTheCaptionMenuShowsTheServicesMiniPage) {
    constexpr std::uint32_t kMiniColour = 0x8B3A62;
    studio.Service().On("/2010/index.htm", FakeService::Reply::Ok(Page("Mini", kMiniColour), "text/html"));
    StartAndGreet();
    ASSERT_TRUE(main);
    const std::optional<Place> button =
        SkinPlace(studio.Skin("MainDlgRes/MainDlgSkin.ini"), "BT_MENU", *main);
    ASSERT_TRUE(button);
    std::vector<ShownWindow> before = studio.User().TopLevels();
    studio.User().Click(button->CentreX(), button->CentreY());
    const std::optional<ShownWindow> menu = studio.User().WaitForNewPopup(before);
    ASSERT_TRUE(menu) << "no caption menu";
    before = studio.User().TopLevels();
    // The fifth item, after three separators (rows of 18 pixels, separators of 15, under a 2-pixel edge).
    studio.User().Click(menu->CentreX(), menu->y + 2 + 4 * 18 + 3 * 15 + 9);
    const std::optional<ShownWindow> mini = studio.User().WaitFor(
        [&](const ShownWindow& w) {
            return w.viewable && w.width > 200 && w.height > 150 &&
                   std::none_of(before.begin(), before.end(),
                                [&](const ShownWindow& b) { return b.id == w.id && b.viewable; });
        },
        std::chrono::seconds(30));
    ASSERT_TRUE(mini) << "no mini page\n" << studio.Program().Output();
    const Picture shown = studio.User().WaitForPicture(
        *mini, [&](const Picture& p) { return ColourShare(p, kMiniColour) > 0.2; });
    SaveShot(studio.User().SettledShot(), "mini-home-page");
    EXPECT_GT(ColourShare(shown, kMiniColour), 0.2) << "the window does not show the mini page";
    EXPECT_TRUE(Asked(studio.Service(), "/2010/index.htm"));
    studio.ExpectCleanStop();
}

// The login label's place: right-aligned under the caption, inside the 4-pixel frame; it is sized to its
// text, so its left part moves with the text and a point 10 pixels in from its right stays on it.
Place LoginLabel(const Studio& studio, const ShownWindow& main) {
    const std::filesystem::path ini = studio.Skin("MainDlgRes/MainDlgSkin.ini");
    Place label;
    label.width = std::atoi(IniValue(ini, "ST_LOGIN", "Width").c_str());
    label.height = std::atoi(IniValue(ini, "ST_LOGIN", "Height").c_str());
    label.x = main.x + main.width - 4 - std::atoi(IniValue(ini, "ST_LOGIN", "Right").c_str()) - label.width;
    label.y = main.y + 4 + std::atoi(IniValue(ini, "ST_LOGIN", "Top").c_str());
    return label;
}

// Signs in through the login dialog as a user does: the label opens it, the name and the password are typed
// into their boxes (where the dialog's template puts them) and the login button pressed.
void SignIn(Studio& studio, const ShownWindow& main, const std::string& name, const std::string& password) {
    const Place label = LoginLabel(studio, main);
    studio.User().Click(label.x + 10, label.CentreY());
    const std::optional<ShownWindow> dialog = studio.User().WaitForTitle("登录");
    ASSERT_TRUE(dialog) << "no login dialog";
    // Each box may offer what was typed before (the last account): the user clears it first.
    const auto typeInto = [&](int x, int y, const std::string& text) {
        studio.User().Click(dialog->x + x, dialog->y + y);
        studio.User().Key("End");
        for (int i = 0; i < 16; ++i) studio.User().Key("BackSpace");
        studio.User().Type(text);
    };
    typeInto(140, 73, name);
    typeInto(150, 105, password);
    SaveShot(studio.User().SettledShot(*dialog), "login-" + name);
    studio.User().Click(dialog->x + 150, dialog->y + 174);
    const bool closed = studio.User().WaitUntilHidden(dialog->id);
    if (!closed) SaveShot(studio.User().SettledShot(*dialog), "login-refused-" + name);
    EXPECT_TRUE(closed) << "the login dialog stays after the login";
}

// The logins the double received: user names in order.
// The account's settings folder is made once the login's answer is taken in, which may come a moment after
// the label shows the account: files on disk are looked at again after a short pause, up to the limit.
bool WaitForFolder(const std::filesystem::path& folder) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::is_directory(folder)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::vector<std::string> LoginsSeen(const FakeService& service) {
    std::vector<std::string> users;
    for (const FakeService::Request& r : service.Requests())
        if (r.path == "/client/resultUserInfo.aspx") users.push_back(FormValue(r.body, "user"));
    return users;
}

TEST_F(ServiceJourney, ALoginThroughTheDialogAndASwitchToAnotherAccount) {
    // The account server takes every name with the password "secret" and calls the user "Nick<name>"; its
    // account page is one big link that signs out.
    const std::string digest = "5ebe2294ecd0e0f08eab7690d2a6ee69";  // MD5 of "secret"
    studio.Service().On("/client/resultUserInfo.aspx", [&](const FakeService::Request& r) {
        const std::string user = FormValue(r.body, "user");
        return FakeService::Reply::Ok(FormValue(r.body, "password") == digest ? "1;0;Nick" + user : "0;0;",
                                      "text/plain");
    });
    studio.Service().On(
        "/client/userInfo.aspx",
        FakeService::Reply::Ok(
            "<html><body style=\"margin:0\"><a href=\"/client/userInfo.aspx?sout=1\" "
            "style=\"display:block;height:100vh;background:#2E8B57\">sign out</a></body></html>",
            "text/html"));
    StartAndGreet();
    ASSERT_TRUE(main);
    const Place label = LoginLabel(studio, *main);
    const ShownWindow labelArea{0, "", label.x - 40, label.y, label.width + 40, label.height, true, false};
    const Picture signedOut = studio.User().SettledShot(labelArea);

    SignIn(studio, *main, "alice", "secret");
    const Picture alice = studio.User().WaitForPicture(
        labelArea, [&](const Picture& p) { return p.DifferenceFrom(signedOut) > 0.1; });
    SaveShot(studio.User().SettledShot(), "signed-in-alice");
    EXPECT_GT(alice.DifferenceFrom(signedOut), 0.1) << "the label does not show the login";
    EXPECT_TRUE(WaitForFolder(studio.App().root() / "Users" / "alice"))
        << "no settings folder of the account";

    // The switch: the account pop-up opens while the pointer rests on the label; the hand moves down into
    // it and signs out; then the dialog signs in the other account.
    const std::vector<ShownWindow> before = studio.User().TopLevels();
    studio.User().MoveTo(label.x + 8, label.CentreY());
    studio.User().MoveTo(label.x + 10, label.CentreY() + 1);
    const std::optional<ShownWindow> popup = studio.User().WaitFor([&](const ShownWindow& w) {
        if (!w.viewable || w.width < 100 || w.height < 50 || !w.title.empty()) return false;
        for (const ShownWindow& old : before)
            if (old.id == w.id && old.viewable) return false;
        return true;
    });
    ASSERT_TRUE(popup) << "no account pop-up on the label";
    studio.User().WaitForPicture(*popup, [](const Picture& p) { return ColourShare(p, kHelpColour) > 0.3; });
    for (int y = label.CentreY(); y <= popup->CentreY(); y += 6) studio.User().MoveTo(label.x + 10, y);
    SaveShot(studio.User().SettledShot(), "account-pop-up");
    studio.User().Click(label.x + 10, popup->CentreY());
    const Picture out = studio.User().WaitForPicture(
        labelArea, [&](const Picture& p) { return p.DifferenceFrom(alice) > 0.1; });
    SaveShot(studio.User().SettledShot(), "signed-out");
    EXPECT_GT(out.DifferenceFrom(alice), 0.1) << "the account page did not sign out";

    SignIn(studio, *main, "bob", "secret");
    const Picture bob = studio.User().WaitForPicture(
        labelArea, [&](const Picture& p) { return p.DifferenceFrom(out) > 0.1; });
    SaveShot(studio.User().SettledShot(), "signed-in-bob");
    EXPECT_GT(bob.DifferenceFrom(alice), 0.02) << "the label still shows the first account";
    EXPECT_TRUE(WaitForFolder(studio.App().root() / "Users" / "bob"))
        << "no settings folder of the second account";
    EXPECT_EQ(LoginsSeen(studio.Service()), (std::vector<std::string>{"alice", "bob"}));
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
    // One line of text near the top of an otherwise plain page. The video source page shows first for a
    // moment, so the check waits for the online page's picture rather than taking the first drawn one.
    const Picture shown = studio.User().WaitForPicture(
        page, [](const Picture& p) { return p.DrawnShare() > 0.002 && p.DrawnShare() < 0.02; });
    SaveShot(studio.User().SettledShot(), "online-songs-without-service");
    const Picture notice = shown.Crop(0, 0, shown.width, 120);
    EXPECT_GT(notice.DrawnShare(), 0.001) << "no notice on the online tab";
    EXPECT_LT(shown.DrawnShare(), 0.02) << "the online tab shows more than its notice";
    studio.ExpectCleanStop();
}

// Without a service the caption menu's mini home page says so in a box, and the login dialog stays open
// with its note instead of trying a server.
TEST_F(NoServiceJourney, TheMiniHomePageAndTheLoginSayThatNoServiceIsConfigured) {
    StartAndGreet();
    ASSERT_TRUE(main);
    const std::optional<Place> button =
        SkinPlace(studio.Skin("MainDlgRes/MainDlgSkin.ini"), "BT_MENU", *main);
    ASSERT_TRUE(button);
    const std::vector<ShownWindow> before = studio.User().TopLevels();
    studio.User().Click(button->CentreX(), button->CentreY());
    const std::optional<ShownWindow> menu = studio.User().WaitForNewPopup(before);
    ASSERT_TRUE(menu) << "no caption menu";
    // The fifth item, after three separators (rows of 18 pixels, separators of 15, under a 2-pixel edge).
    studio.User().Click(menu->CentreX(), menu->y + 2 + 4 * 18 + 3 * 15 + 9);
    const std::optional<ShownWindow> box = studio.User().WaitForTitle("提示");
    SaveShot(studio.User().SettledShot(), "mini-home-page-without-service");
    ASSERT_TRUE(box) << "the mini home page said nothing";
    // Its OK button, centred under the text.
    studio.User().Click(box->CentreX(), box->y + box->height - 32);
    EXPECT_TRUE(studio.User().WaitUntilHidden(box->id));

    const Place label = LoginLabel(studio, *main);
    studio.User().Click(label.x + 10, label.CentreY());
    const std::optional<ShownWindow> dialog = studio.User().WaitForTitle("登录");
    ASSERT_TRUE(dialog) << "no login dialog";
    studio.User().Click(dialog->x + 140, dialog->y + 73);
    studio.User().Type("anna");
    studio.User().Click(dialog->x + 150, dialog->y + 105);
    studio.User().Type("pw");
    const Picture typed = studio.User().SettledShot(*dialog);
    studio.User().Click(dialog->x + 150, dialog->y + 174);
    // The note shows in the dialog's info bar; the dialog stays.
    const Picture noted = studio.User().WaitForPicture(
        *dialog, [&](const Picture& p) { return p.DifferenceFrom(typed) > 0.01; }, std::chrono::seconds(10));
    SaveShot(studio.User().SettledShot(*dialog), "login-without-service");
    EXPECT_GT(noted.DifferenceFrom(typed), 0.01) << "the login dialog said nothing";
    const std::vector<ShownWindow> after = studio.User().TopLevels();
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](const ShownWindow& w) {
        return w.id == dialog->id && w.viewable;
    })) << "the login dialog closed";
    studio.ExpectCleanStop();
}

}  // namespace
}  // namespace journeys
