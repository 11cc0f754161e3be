// The world a journey's user lives in: a fresh home and runtime folder, a copy of the assembled program
// folder, and what the user's desktop would have - an X display of its own (Xvfb), a session bus of its own,
// a private sound server whose microphone is a pipe the journey feeds, the local double of the online
// service - plus the virtual-camera reader playing the driver's side. The program runs as a separate process
// started as from a shell; the journey reaches it only through the X server, the sound server, the reader,
// files and signals. Test thread only.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/common/FakeService.h"
#include "tests/common/PulseDaemon.h"
#include "tests/common/SessionBus.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XvfbServer.h"
#include "tests/journeys/ChildProcess.h"
#include "tests/journeys/DesktopTray.h"
#include "tests/journeys/DesktopWindowManager.h"
#include "tests/journeys/SkinPlace.h"
#include "tests/journeys/XUser.h"

namespace journeys {

struct StudioOptions {
    bool display = true;   // an X server of its own with a notification area; false: DISPLAY unset
    bool sound = true;     // a sound server of its own; false: PULSE_SERVER names a socket nobody serves
    bool service = false;  // the local double of the online service, its address in the service table
    // Where the window manager brings no notification area of its own, the journey's own; false: none, as
    // on a desktop without one.
    bool tray = true;
    // The window manager on the display (VEXA_JOURNEY_WM by default); under icewm its taskbar's tray is the
    // notification area, elsewhere the journey's own DesktopTray.
    WindowManagerKind windowManager = DesktopWindowManager::FromEnvironment();
};

// What the reader saw in one run.
struct ReaderRun {
    int exitCode = -1;
    long frames = 0;
    int width = 0;
    int height = 0;
    // Frames a second over the run's whole seconds after the first (the reader's own count).
    double steadyFps = 0;
    std::string output;
    std::filesystem::path saved;  // the folder of the saved frames, when asked for
};

class Studio {
public:
    // The line the program prints once its window runs.
    static constexpr const char* kRunning = "running until SIGINT or SIGTERM";

    explicit Studio(StudioOptions options = {});
    ~Studio();
    Studio(const Studio&) = delete;
    Studio& operator=(const Studio&) = delete;

    // False, with the reason in Failure(), when the world could not be made; a journey stops there.
    bool Ready() const { return m_failure.empty(); }
    const std::string& Failure() const { return m_failure; }

    const testing_support::AppFolder& App() const { return *m_app; }
    // Moves the program folder to a new name beside it while the program is not running.
    [[nodiscard]] bool MoveProgramFolder(const std::string& name) { return m_app->MoveTo(name); }
    std::filesystem::path Home() const { return m_temp / "home"; }
    std::filesystem::path Runtime() const { return m_temp / "run"; }
    XUser& User() { return *m_user; }
    // The icons in the desktop's notification area, the journey's own or the window manager's taskbar's.
    std::vector<Place> TrayIcons();
    // The program's icon in the notification area once it has docked there; nothing when it did not.
    std::optional<Place> WaitForTrayIcon(std::chrono::milliseconds limit = std::chrono::seconds(20));
    WindowManagerKind WindowManager() const { return m_options.windowManager; }
    // Ends the X server under the running program, as a user's logout does.
    void EndDisplay();
    testing_support::PulseDaemon& Sound() { return m_pulse; }
    testing_support::FakeService& Service() { return *m_service; }

    // The program's environment: the fresh home and folders, this world's display and sound server.
    Environment ProgramEnvironment() const;

    // Starts the program from the copied folder (its working folder is the program's bin folder).
    [[nodiscard]] bool Launch(const std::vector<std::string>& arguments = {});
    ChildProcess& Program() { return m_program; }
    // Waits for the main window to be shown on the screen (a first run shows it once the guide has closed).
    std::optional<ShownWindow> WaitForMainWindow(std::chrono::milliseconds limit = std::chrono::seconds(90));
    // The first-run guide, as a new user meets it: waits for it and closes it with its close spot. False when
    // it did not show.
    bool CloseFirstRunGuide(std::chrono::milliseconds limit = std::chrono::seconds(90));
    // What comes up first after a start: the guide of a first run (closed as above) or the main window; the
    // main window once it and the tab bar beside it are on the screen.
    std::optional<ShownWindow> Greet(std::chrono::milliseconds limit = std::chrono::seconds(90));
    // The render panel's place inside the main window, where the skin puts it.
    ShownWindow RenderPanel(const ShownWindow& main) const;
    // Opens the caption menu (the main window's menu button) and returns it, or nothing when no menu showed.
    std::optional<ShownWindow> OpenCaptionMenu(const ShownWindow& main);
    // The tab bar that stands beside the main window (the big untitled window right of it), once shown.
    std::optional<ShownWindow> WaitForTabBar(const ShownWindow& main,
                                             std::chrono::milliseconds limit = std::chrono::seconds(60));
    // The right-hand panel's place: under the tab bar's band, whose line the skin places.
    ShownWindow RightPanel(const ShownWindow& tabs) const;
    // Clicks the skinned control of the section of a skin file (relative to the skin folder) inside window;
    // false when the skin has no such section.
    [[nodiscard]] bool ClickSkin(const std::string& ini, const std::string& section,
                                 const ShownWindow& window);
    // A file of the program's skin folder.
    std::filesystem::path Skin(const std::string& relative) const {
        return m_app->root() / "SkinFile" / relative;
    }
    std::chrono::milliseconds SinceLaunch() const;
    // SIGTERM, then waits for the end; the exit code or -1 when it did not end.
    int Stop(std::chrono::milliseconds limit = std::chrono::seconds(60));
    // Stops the program as a user's Ctrl-C does and expects a clean end: exit code 0, the settings saved and
    // nothing of the run left in the runtime folder or in shared memory.
    void ExpectCleanStop();

    // Runs the reader for the seconds given (frames saved under the temporary folder when save is set).
    ReaderRun Read(int seconds, bool save = false);
    // Runs the reader until it has read the given number of frames, or for at most the given seconds: for
    // whether frames come at all, where a slow start must not count as none.
    ReaderRun ReadFrames(int frames, int seconds);

    // The last frame a reader run saved; empty when it saved none.
    static Picture LastFrame(const ReaderRun& run);
    // Every frame a reader run saved, in the order read.
    static std::vector<Picture> Frames(const ReaderRun& run);

    // The names under the runtime folder and the shared-memory folder that belong to this world's runs.
    std::vector<std::string> LeftBehind() const;

private:
    ReaderRun RunReader(std::vector<std::string> arguments, int seconds, bool save);
    bool IsGuide(const ShownWindow& w) const;
    static bool IsMainWindow(const ShownWindow& w);

    StudioOptions m_options;
    testing_support::TempDir m_temp;
    std::unique_ptr<testing_support::AppFolder> m_app;
    testing_support::XvfbServer m_xvfb;
    // The program's session bus, as a desktop session has one: without it a program on a desktop with
    // dbus-x11 installed launches one through the X server, and the web view's accessibility bus after it,
    // both outliving the journey. It goes after the program (declared before it).
    testing_support::SessionBus m_bus;
    DesktopWindowManager m_windowManager;
    testing_support::PulseDaemon m_pulse;
    std::unique_ptr<testing_support::FakeService> m_service;
    std::unique_ptr<XUser> m_user;
    DesktopTray m_tray;
    ChildProcess m_program;
    std::chrono::steady_clock::time_point m_launched;
    int m_readerRuns = 0;
    std::string m_failure;
};

}  // namespace journeys
