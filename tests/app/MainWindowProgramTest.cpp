// The running program's main window as a user meets it on a display of its own (Xvfb, where no window manager
// runs), driven with real clicks (XTEST) at places found from the X window tree and the skin's files: the
// scene panel opened from the render panel does not keep the program from stopping cleanly with its settings
// saved; the close and minimise buttons take the main window and its docked panel off the screen, and the
// tray icon (the test plays the desktop's tray) brings them back painted and taking clicks.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/CString.h"
#include "platform/sys/Profile.h"
#include "tests/app/ProgramRun.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XvfbServer.h"

// Xlib's macros clash with the platform's names: after every other header.
#include "tests/app/X11WindowTitle.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

namespace fs = std::filesystem;
using apptest::IsMainWindowTitle;
using apptest::ProgramRun;
using apptest::WindowTitle;
using testing_support::AppFolder;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

constexpr char kReady[] = "running until SIGINT or SIGTERM";
// Generous: the program runs under the sanitizers on a machine that may be busy.
constexpr auto kEventLimit = std::chrono::seconds(60);

fs::path UserIni(const AppFolder& app) {
    return app.root() / "Users" / "DeFault" / "VexaVirtualCamera.ini";
}

// A program folder whose user has the given general settings, turned off the self-check's prompt (a missing
// component would open it first on a display) and has seen the first-run guide.
void PrepareFolder(const AppFolder& app, const std::string& generalSettings) {
    fs::create_directories(UserIni(app).parent_path());
    WriteFileBytes(UserIni(app), "[General]\n" + generalSettings);
    WriteFileBytes(app.bin() / "VexaVirtualCamera.ini", "[General]\nAUTOCHECK=1\nDisplayTips=1\n");
}

int SkinInt(const AppFolder& app, const std::string& ini, const wchar_t* section, const wchar_t* key) {
    const CString path((app.root() / "SkinFile" / ini).string());
    return static_cast<int>(GetPrivateProfileInt(section, key, -1, path));
}

// The width and height of a skin picture (a BMP file), from its header.
std::pair<int, int> PictureSize(const AppFolder& app, const std::string& folder, const wchar_t* ini,
                                const wchar_t* key) {
    wchar_t name[128] = L"";
    GetPrivateProfileString(L"Personality", key, L"", name, 128,
                            CString((app.root() / "SkinFile" / folder).string()) + L"/" + ini);
    const std::string bytes =
        testing_support::ReadFileBytes(app.root() / "SkinFile" / folder / CString(name).ToUtf8());
    if (bytes.size() < 26) return {0, 0};
    const auto at = [&](std::size_t offset) {
        return static_cast<int>(static_cast<unsigned char>(bytes[offset]) |
                                static_cast<unsigned char>(bytes[offset + 1]) << 8 |
                                static_cast<unsigned char>(bytes[offset + 2]) << 16 |
                                static_cast<unsigned char>(bytes[offset + 3]) << 24);
    };
    return {at(18), std::abs(at(22))};
}

struct Point {
    int x;
    int y;
};

// Where the main window's client area starts inside its X window: the skinned frame keeps half of each edge
// picture for itself.
Point ClientOrigin(const AppFolder& app) {
    return Point{PictureSize(app, "MainDlgRes", L"skin.ini", L"Left").first / 2,
                 PictureSize(app, "MainDlgRes", L"skin.ini", L"Top").second / 2};
}

// The test's view of the display: the top-level windows on the screen, and the desktop's tray, which docks
// the icons that ask for it.
class Desktop {
public:
    explicit Desktop(const std::string& name) : m_display(XOpenDisplay(name.c_str())) {
        if (!m_display) return;
        m_root = DefaultRootWindow(m_display);
        XSelectInput(m_display, m_root, SubstructureNotifyMask);
        XSync(m_display, False);
    }
    ~Desktop() {
        if (m_display) XCloseDisplay(m_display);
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;
    Display* display() const { return m_display; }

    // Takes the tray selection with a small window at the screen's bottom right corner.
    void StartTray() {
        const int screen = DefaultScreen(m_display);
        m_tray = XCreateSimpleWindow(m_display, m_root, DisplayWidth(m_display, screen) - 40,
                                     DisplayHeight(m_display, screen) - 40, 32, 32, 0, 0, 0);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        XChangeWindowAttributes(m_display, m_tray, CWOverrideRedirect, &attributes);
        XMapWindow(m_display, m_tray);
        XSetSelectionOwner(m_display, XInternAtom(m_display, "_NET_SYSTEM_TRAY_S0", False), m_tray,
                           CurrentTime);
        XSync(m_display, False);
    }
    Window TrayIcon() const { return m_icon; }

    // Handles the display's events until done() holds; false when it did not within the limit.
    bool WaitUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kEventLimit;
        for (;;) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                Handle(event);
            }
            if (done()) return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            // What the checks read of the server (map states, pixels) changes without an event to this
            // client, so they are asked again at least this often.
            constexpr long kRecheckMs = 50;
            pollfd waiting{ConnectionNumber(m_display), POLLIN, 0};
            if (!XPending(m_display))
                poll(&waiting, 1, static_cast<int>(std::min<long>(left.count(), kRecheckMs)));
        }
    }

    // The windows of the process on the screen.
    std::set<Window> Shown(DWORD pid) {
        std::set<Window> shown;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, m_root, &root, &parent, &children, &count)) return shown;
        for (unsigned i = 0; i < count; ++i) {
            if (Viewable(children[i]) && PidOf(children[i]) == pid) shown.insert(children[i]);
        }
        if (children) XFree(children);
        return shown;
    }
    DWORD PidOf(Window window) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        DWORD pid = 0;
        if (XGetWindowProperty(m_display, window, XInternAtom(m_display, "_NET_WM_PID", False), 0, 1, False,
                               XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
            data) {
            if (format == 32 && items == 1) pid = static_cast<DWORD>(*reinterpret_cast<const long*>(data));
            XFree(data);
        }
        return pid;
    }
    bool Viewable(Window window) {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable;
    }
    Window MainWindow(DWORD pid) {
        for (Window window : Shown(pid)) {
            if (IsMainWindowTitle(WindowTitle(m_display, window))) return window;
        }
        return 0;
    }

    // The window's top-left corner and size on the screen.
    XRectangle Place(Window window) {
        XWindowAttributes attributes{};
        Window child = 0;
        int x = 0;
        int y = 0;
        if (!XGetWindowAttributes(m_display, window, &attributes)) return XRectangle{};
        XTranslateCoordinates(m_display, window, m_root, 0, 0, &x, &y, &child);
        return XRectangle{static_cast<short>(x), static_cast<short>(y),
                          static_cast<unsigned short>(attributes.width),
                          static_cast<unsigned short>(attributes.height)};
    }

    // A real click (or two in a row, a double click) of the left button at a point of the screen.
    void Click(int x, int y, int times = 1) {
        XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
        for (int i = 0; i < times; ++i) {
            XTestFakeButtonEvent(m_display, Button1, True, CurrentTime);
            XTestFakeButtonEvent(m_display, Button1, False, CurrentTime);
        }
        XFlush(m_display);
    }
    void ClickIn(Window window, int x, int y, int times = 1) {
        const XRectangle at = Place(window);
        Click(at.x + x, at.y + y, times);
    }

    // The window's pixels inside the rectangle (window coordinates), 0x00RRGGBB.
    std::vector<std::uint32_t> Pixels(Window window, const XRectangle& r) {
        std::vector<std::uint32_t> pixels;
        XImage* image = XGetImage(m_display, window, r.x, r.y, r.width, r.height, AllPlanes, ZPixmap);
        if (!image) return pixels;
        for (int y = 0; y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x)
                pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
        }
        XDestroyImage(image);
        return pixels;
    }

    // Asks the program's window manager for a close, as a window manager's own close button does.
    void AskToClose(Window window) {
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        XSendEvent(m_display, window, False, NoEventMask, &close);
        XFlush(m_display);
    }

private:
    // The tray docks an icon by taking it into its window.
    void Handle(const XEvent& event) {
        if (event.type != ClientMessage || event.xclient.window != m_tray) return;
        if (event.xclient.message_type != XInternAtom(m_display, "_NET_SYSTEM_TRAY_OPCODE", False)) return;
        if (event.xclient.data.l[1] != 0) return;
        m_icon = static_cast<Window>(event.xclient.data.l[2]);
        XReparentWindow(m_display, m_icon, m_tray, 0, 0);
        XMapWindow(m_display, m_icon);
        XSync(m_display, False);
    }

    Display* m_display = nullptr;
    Window m_root = 0;
    Window m_tray = 0;
    Window m_icon = 0;
};

// The centre of the render panel's scene button inside the main window's X window: the panel's place in the
// main window and the button's in the panel, both from the skin.
Point SceneButton(const AppFolder& app) {
    const std::string main = "MainDlgRes/MainDlgSkin.ini";
    const std::string render = "RenderDlgRes/RenderDlgSkin.ini";
    const Point client = ClientOrigin(app);
    return Point{client.x + SkinInt(app, main, L"LeftWndPosition", L"Left") +
                     SkinInt(app, render, L"BT_SCENEEFFECT", L"x") +
                     SkinInt(app, render, L"BT_SCENEEFFECT", L"Width") / 2,
                 client.y + SkinInt(app, main, L"LeftWndPosition", L"Top") +
                     SkinInt(app, render, L"BT_SCENEEFFECT", L"y") +
                     SkinInt(app, render, L"BT_SCENEEFFECT", L"Height") / 2};
}

// The centre of a caption button, which the skin places from the client area's right edge.
Point CaptionButton(const AppFolder& app, const wchar_t* section, int windowWidth) {
    const std::string frame = "MainDlgRes/skin.ini";
    const Point client = ClientOrigin(app);
    const int clientWidth = windowWidth - 2 * client.x;
    return Point{client.x + clientWidth - SkinInt(app, frame, section, L"x") +
                     SkinInt(app, frame, section, L"Width") / 2,
                 client.y + SkinInt(app, frame, section, L"y") + SkinInt(app, frame, section, L"Height") / 2};
}

class MainWindowProgram : public testing::Test {
protected:
    void SetUp() override {
        VEXA_NEED_INSTALLED(testing_support::XvfbServer::Installed(), "Xvfb");
        ASSERT_TRUE(m_server.Start()) << m_server.Failure();
    }
    // Starts the program on the test's display.
    std::unique_ptr<ProgramRun> Start(const AppFolder& app, const TempDir& temp, const std::string& tag) {
        setenv("DISPLAY", m_server.Display().c_str(), 1);
        auto run = std::make_unique<ProgramRun>(app, temp, tag);
        unsetenv("DISPLAY");
        return run;
    }
    testing_support::XvfbServer m_server;
};

TEST_F(MainWindowProgram, WithTheScenePanelOpenedByAClickTheProgramStopsCleanlyAndSavesItsSettings) {
    const struct {
        const char* name;
        const char* settings;
        bool byClose;  // the window manager's close with quitting chosen; otherwise SIGTERM
    } cases[] = {
        {"stopped with SIGTERM", "", false},
        {"closed, quitting without asking", "Close2Minimize=0\nCloseOpenDlg=0\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Desktop desktop(m_server.Display());
        ASSERT_NE(desktop.display(), nullptr);
        AppFolder app;
        TempDir temp;
        PrepareFolder(app, c.settings);
        const std::unique_ptr<ProgramRun> run = Start(app, temp, "scene");
        ASSERT_TRUE(run->WaitForOutput(kReady)) << run->Output();
        Window main = 0;
        ASSERT_TRUE(desktop.WaitUntil([&] { return (main = desktop.MainWindow(run->Pid())) != 0; }));
        // The scene panel is the window that comes with the click.
        const std::set<Window> before = desktop.Shown(run->Pid());
        const Point scene = SceneButton(app);
        desktop.ClickIn(main, scene.x, scene.y);
        Window panel = 0;
        ASSERT_TRUE(desktop.WaitUntil([&] {
            for (Window window : desktop.Shown(run->Pid())) {
                if (!before.count(window)) panel = window;
            }
            return panel != 0;
        })) << "the scene panel did not open";

        const DWORD code = c.byClose ? (desktop.AskToClose(main), run->WaitForEnd()) : run->StopWith(SIGTERM);
        EXPECT_EQ(code, 0u) << run->Output();
        EXPECT_NE(run->Output().find("settings saved"), std::string::npos) << run->Output();
        EXPECT_NE(testing_support::ReadFileBytes(UserIni(app)).find("[General]"), std::string::npos);
    }
}

TEST_F(MainWindowProgram, CloseAndMinimiseTakeTheWindowsOffTheScreenAndTheTrayIconBringsThemBack) {
    Desktop desktop(m_server.Display());
    ASSERT_NE(desktop.display(), nullptr);
    desktop.StartTray();
    AppFolder app;
    TempDir temp;
    PrepareFolder(app, "");  // closing minimises, the default
    const std::unique_ptr<ProgramRun> run = Start(app, temp, "tray");
    ASSERT_TRUE(run->WaitForOutput(kReady)) << run->Output();
    Window main = 0;
    ASSERT_TRUE(desktop.WaitUntil(
        [&] { return desktop.TrayIcon() != 0 && (main = desktop.MainWindow(run->Pid())) != 0; }));
    // The docked panel comes shortly after the main window.
    ASSERT_TRUE(desktop.WaitUntil([&] { return desktop.Shown(run->Pid()).size() >= 2; }));
    const std::set<Window> shown = desktop.Shown(run->Pid());
    const XRectangle place = desktop.Place(main);
    // The render panel's button bar, which nothing animates while the pointer is away (the caption's look
    // follows the activation instead).
    const Point scene = SceneButton(app);
    const XRectangle bar{static_cast<short>(scene.x - 150), static_cast<short>(scene.y - 8), 300, 16};
    const std::vector<std::uint32_t> painted = desktop.Pixels(main, bar);

    const struct {
        const char* name;
        const wchar_t* button;
    } cases[] = {
        {"the close button", L"BTN_CLOSE"},
        {"the minimise button", L"BTN_MINIMIZE2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Point at = CaptionButton(app, c.button, place.width);
        desktop.ClickIn(main, at.x, at.y);
        EXPECT_TRUE(desktop.WaitUntil([&] { return desktop.Shown(run->Pid()).empty(); }))
            << "still on the screen: " << desktop.Shown(run->Pid()).size() << " windows";

        // A double click on the tray icon brings both back, painted as before.
        desktop.ClickIn(desktop.TrayIcon(), 12, 12, 2);
        EXPECT_TRUE(desktop.WaitUntil([&] { return desktop.Shown(run->Pid()) == shown; }))
            << desktop.Shown(run->Pid()).size() << " windows on the screen";
        std::vector<std::uint32_t> now;
        EXPECT_TRUE(desktop.WaitUntil([&] {
            XSync(desktop.display(), False);
            now = desktop.Pixels(main, bar);
            return now == painted;
        })) << "painted again: "
            << std::count(now.begin(), now.end(), 0u) << " black pixels of " << now.size();
    }

    EXPECT_EQ(run->StopWith(SIGTERM), 0u) << run->Output();
    EXPECT_NE(run->Output().find("settings saved"), std::string::npos) << run->Output();
}

}  // namespace
