// The screen capture as a user takes it: 录制屏幕 (or its hot key, Alt+A) asks for the part of the screen to
// capture, the user drags it out (or gives the choice up with Esc), and the camera's frames show that part of
// the screen; the hot key again ends the capture, and what the user types afterwards reaches the program's
// fields letter for letter.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "tests/journeys/SkinPlace.h"
#include "tests/journeys/Studio.h"

namespace journeys {
namespace {

constexpr const char* kRenderSkin = "RenderDlgRes/RenderDlgSkin.ini";

// A form field's value, its %XX escapes decoded.
std::string FormValue(std::string body, const std::string& name) {
    if (!body.empty() && body.back() == '\0') body.pop_back();
    std::string raw;
    std::size_t at = 0;
    while (at <= body.size()) {
        const std::size_t end = std::min(body.find('&', at), body.size());
        const std::string field = body.substr(at, end - at);
        if (field.rfind(name + "=", 0) == 0) {
            raw = field.substr(name.size() + 1);
            break;
        }
        at = end + 1;
    }
    std::string value;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%' && i + 2 < raw.size()) {
            value.push_back(static_cast<char>(std::strtol(raw.substr(i + 1, 2).c_str(), nullptr, 16)));
            i += 2;
        } else {
            value.push_back(raw[i] == '+' ? ' ' : raw[i]);
        }
    }
    return value;
}

class ScreenCaptureJourney : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(studio.Ready()) << studio.Failure();
        ASSERT_TRUE(studio.Launch()) << studio.Failure();
        main = studio.Greet();
        ASSERT_TRUE(main) << studio.Program().Output();
        render = studio.RenderPanel(*main);
    }

    // The place of a render-panel button, and whether it shows pressed (its face drawn darker or lighter
    // than when it was looked at first).
    ShownWindow Button(const char* section) {
        const std::optional<Place> place = SkinPlace(studio.Skin(kRenderSkin), section, render);
        EXPECT_TRUE(place) << section;
        const Place p = place.value_or(Place{});
        return ShownWindow{0, "", p.x, p.y, p.width, p.height, true, false};
    }

    // The logins the service double received: user names in order.
    std::vector<std::string> LoginsSeen() {
        std::vector<std::string> users;
        for (const testing_support::FakeService::Request& r : studio.Service().Requests())
            if (r.path == "/client/resultUserInfo.aspx") users.push_back(FormValue(r.body, "user"));
        return users;
    }

    // Types a name into the login dialog's name box and presses its login button; the name the service got.
    // Between the click into the name box and the typing, the user may do something else (meanwhile).
    std::string LogInAs(const std::string& name, const std::function<void()>& meanwhile = {}) {
        const std::filesystem::path ini = studio.Skin("MainDlgRes/MainDlgSkin.ini");
        const int width = std::atoi(IniValue(ini, "ST_LOGIN", "Width").c_str());
        const int height = std::atoi(IniValue(ini, "ST_LOGIN", "Height").c_str());
        const int x =
            main->x + main->width - 4 - std::atoi(IniValue(ini, "ST_LOGIN", "Right").c_str()) - width;
        const int y = main->y + 4 + std::atoi(IniValue(ini, "ST_LOGIN", "Top").c_str());
        studio.User().Click(x + width - 10, y + height / 2);
        const std::optional<ShownWindow> dialog = studio.User().WaitForTitle("登录");
        if (!dialog) {
            ADD_FAILURE() << "no login dialog";
            return {};
        }
        studio.User().Click(dialog->x + 140, dialog->y + 73);
        studio.User().Key("End");
        for (int i = 0; i < 16; ++i) studio.User().Key("BackSpace");
        if (meanwhile) {
            meanwhile();
            // Back to the name box, where the user was typing.
            studio.User().Click(dialog->x + 140, dialog->y + 73);
            studio.User().Key("End");
        }
        studio.User().Type(name);
        studio.User().Click(dialog->x + 150, dialog->y + 105);
        studio.User().Type("secret");
        SaveShot(studio.User().SettledShot(*dialog), "typed");
        const std::size_t before = LoginsSeen().size();
        studio.User().Click(dialog->x + 150, dialog->y + 174);
        EXPECT_TRUE(studio.Service().WaitForRequests(1)) << "no login reached the service";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::vector<std::string> seen = LoginsSeen();
        while (seen.size() <= before && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            seen = LoginsSeen();
        }
        return seen.size() > before ? seen.back() : std::string();
    }

    Studio studio{StudioOptions{true, true, true}};
    std::optional<ShownWindow> main;
    ShownWindow render;
};

// The colour of a picture's pixel, and whether it is near another.
bool Near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 24)
            return false;
    return true;
}

TEST_F(ScreenCaptureJourney, AChosenRegionOfTheScreenReachesThePreviewAndTheCamera) {
    // Another program's window, all green, on the right of the screen.
    constexpr std::uint32_t kGreen = 0x20C040;
    const unsigned long green = studio.User().ShowColouredWindow(900, 120, 300, 220, kGreen);
    const ShownWindow button = Button("BT_VSCAP");
    const Picture off = studio.User().SettledShot(button);
    studio.User().Click(button.CentreX(), button.CentreY());
    const std::optional<ShownWindow> chooser = studio.User().WaitForTitle("选择录制区域");
    ASSERT_TRUE(chooser) << "录制屏幕 asks for no region\n" << studio.Program().Output();
    SaveShot(studio.User().SettledShot(), "choosing");
    // The user drags out a region inside the green window.
    studio.User().Drag(950, 150, 1150, 300);
    EXPECT_TRUE(studio.User().WaitUntilHidden(chooser->id)) << "the chooser stays";
    // The program's windows come back to the front as it takes the focus back (a moment after the chooser
    // has gone, on a loaded machine later still): the other program's window is brought up again until it
    // stays over them, as its user would.
    // The camera's frames show the region: green, its shape kept.
    Picture frame;
    for (int attempt = 0;
         attempt < 20 && !Near(frame.width ? frame.At(frame.width / 2, frame.height / 2) : 0, kGreen);
         ++attempt) {
        studio.User().Raise(green);
        frame = Studio::LastFrame(studio.Read(1, true));
    }
    SaveShot(studio.User().SettledShot(), "capturing");
    ASSERT_GT(frame.width, 0) << "no frame saved";
    SaveShot(frame, "camera-frame");
    EXPECT_TRUE(Near(frame.At(frame.width / 2, frame.height / 2), kGreen))
        << std::hex << frame.At(frame.width / 2, frame.height / 2);
    // 200 x 150 is the camera's own shape: the region fills the frame to its edges.
    EXPECT_TRUE(Near(frame.At(frame.width / 2, 2), kGreen)) << std::hex << frame.At(frame.width / 2, 2);
    EXPECT_TRUE(Near(frame.At(2, frame.height / 2), kGreen)) << std::hex << frame.At(2, frame.height / 2);
    // The preview shows it too.
    const std::optional<Place> shown = SkinPlace(studio.Skin(kRenderSkin), "RenderWndPosition", render);
    ASSERT_TRUE(shown);
    const ShownWindow preview{0, "", shown->x, shown->y, shown->width, shown->height, true, false};
    const Picture previewShot = studio.User().WaitForPicture(
        preview, [&](const Picture& p) { return Near(p.At(p.width / 2, p.height / 2), kGreen); });
    SaveShot(previewShot, "preview");
    EXPECT_TRUE(Near(previewShot.At(previewShot.width / 2, previewShot.height / 2), kGreen));

    // The record hot key ends the capture: the button is off and the camera goes back to its picture.
    studio.User().Key("a", {"Alt_L"});
    const Picture offAgain =
        studio.User().WaitForPicture(button, [&](const Picture& p) { return p.DifferenceFrom(off) < 0.02; });
    EXPECT_LT(offAgain.DifferenceFrom(off), 0.02) << "the second Alt+A leaves 录制屏幕 on";
    frame = Studio::LastFrame(studio.Read(1, true));
    EXPECT_FALSE(Near(frame.At(frame.width / 2, frame.height / 2), kGreen))
        << "the camera still shows the region";
    SaveShot(studio.User().SettledShot(), "ended");
    studio.User().RemoveWindow(green);
    studio.ExpectCleanStop();
}

// The chooser never takes the keyboard (under a window manager it floats above every window without being
// focused): Esc reaches it through the program's hot keys, and 录制屏幕 goes off again.
TEST_F(ScreenCaptureJourney, EscGivesTheChoiceUp) {
    const ShownWindow button = Button("BT_VSCAP");
    const Picture off = studio.User().SettledShot(button);
    studio.User().Click(button.CentreX(), button.CentreY());
    const std::optional<ShownWindow> chooser = studio.User().WaitForTitle("选择录制区域");
    ASSERT_TRUE(chooser) << "录制屏幕 asks for no region\n" << studio.Program().Output();
    // The pointer leaves the button, so that its face is compared without the hover.
    studio.User().MoveTo(button.CentreX(), button.CentreY() + 200);
    studio.User().Key("Escape");
    EXPECT_TRUE(studio.User().WaitUntilHidden(chooser->id)) << "Esc leaves the chooser up";
    const Picture offAgain =
        studio.User().WaitForPicture(button, [&](const Picture& p) { return p.DifferenceFrom(off) < 0.02; });
    EXPECT_LT(offAgain.DifferenceFrom(off), 0.02) << "录制屏幕 stays on after Esc";
    SaveShot(studio.User().SettledShot(), "given-up");
    studio.ExpectCleanStop();
}

TEST_F(ScreenCaptureJourney, AfterTheHotKeyTypedLettersAndDigitsReachTheFields) {
    const ShownWindow button = Button("BT_VSCAP");
    const Picture off = studio.User().SettledShot(button);
    EXPECT_EQ(LogInAs("abc123/x.y",
                      [&] {
                          // Alt is let go a moment before the A, as a quick hand does.
                          studio.User().KeyEvent("Alt_L", true);
                          studio.User().KeyEvent("a", true);
                          studio.User().KeyEvent("Alt_L", false);
                          studio.User().KeyEvent("a", false);
                          const std::optional<ShownWindow> chooser =
                              studio.User().WaitForTitle("选择录制区域");
                          ASSERT_TRUE(chooser) << "the hot key asks for no region";
                          studio.User().Drag(700, 100, 1000, 325);
                          ASSERT_TRUE(studio.User().WaitUntilHidden(chooser->id));
                          const Picture on = studio.User().WaitForPicture(
                              button, [&](const Picture& p) { return p.DifferenceFrom(off) > 0.1; });
                          SaveShot(studio.User().SettledShot(), "after-hot-key");
                          EXPECT_GT(on.DifferenceFrom(off), 0.1) << "the hot key does not turn 录制屏幕 on";
                      }),
              "abc123/x.y");
    // A second Alt+A (Alt let go last, this time) turns 录制屏幕 off.
    studio.User().Key("a", {"Alt_L"});
    const Picture offAgain =
        studio.User().WaitForPicture(button, [&](const Picture& p) { return p.DifferenceFrom(off) < 0.02; });
    EXPECT_LT(offAgain.DifferenceFrom(off), 0.02) << "the second Alt+A leaves 录制屏幕 on";
    studio.ExpectCleanStop();
}

}  // namespace
}  // namespace journeys
