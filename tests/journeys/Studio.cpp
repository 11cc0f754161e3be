/*
 * Builds a private desktop inside a temporary folder, runs the program there as a child process,
 * and drives it the way a user would. The constructor brings the pieces up in order of need and
 * stops at the first failure, leaving its reason in m_failure, so a journey checks Ready() before
 * using anything else. Clicks are aimed from the skin's ini files, and windows are recognised by
 * title, size and place through m_user, which is null without a display. Reader runs are separate
 * child processes whose printed lines become a ReaderRun. Stopping the program comes before
 * looking for leftovers.
 */
#include "tests/journeys/Studio.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/image/ImageLoader.h"
#include "platform/image/Picture.h"
#include "tests/common/NeedInstalled.h"
#include "tests/journeys/SkinPlace.h"

namespace journeys {
namespace fs = std::filesystem;

namespace {

// The service table's entries, each pointed at the local double when the world has one.
constexpr const char* kServiceKeys[] = {
    "SongLibrary", "KtvAdvertising", "ProductSite",      "PartnerShow",        "PartnerKtv",
    "MiniSite",    "Notice",         "Download",         "EffectList",         "WebFont",
    "Account",     "PasswordReset",  "Upload",           "PluginVendor",       "ConfigWeb",
    "Config",      "Statistics",     "EffectStatistics", "SongListStatistics", "KaraokeStatistics",
    "SongServer",  "PartnerPortal",
};

// A journey run under a window manager that is not installed: skipped on a developer's machine, failed
// under CI, as for the other programs the journeys start.
class WindowManagerInstalled : public ::testing::Environment {
public:
    // Runs once before the first test. An empty string from Missing() means there is nothing to
    // complain about. The kind checked is the environment's default, not one a single journey sets
    // in its StudioOptions.
    void SetUp() override {
        const WindowManagerKind kind = DesktopWindowManager::FromEnvironment();
        const std::string missing = DesktopWindowManager::Missing(kind);
        VEXA_NEED_INSTALLED(missing.empty(), missing);
        VEXA_NEED_INSTALLED(testing_support::SessionBus::Installed(), "dbus-daemon");
    }
};

// The variable exists for its initialiser, which registers the environment before main runs and so
// before the tests start. googletest takes ownership and deletes it.
[[maybe_unused]] ::testing::Environment* const kWindowManagerInstalled =
    ::testing::AddGlobalTestEnvironment(new WindowManagerInstalled);

// getenv gives null for an unset variable, and a std::string must not be built from null. An empty
// prefix makes LeftBehind() skip shared memory.
std::string NamePrefix() {
    const char* ns = std::getenv("VEXA_NS");
    return ns ? ns : "";
}

}  // namespace

Studio::Studio(StudioOptions options) : m_options(options) {
    for (const char* folder : {"home", "run", "config", "data", "cache", "desktop"})
        fs::create_directories(m_temp / folder);
    // The XDG base directory rules ask for a runtime folder only its user can enter, and
    // create_directories leaves the mode to the umask.
    chmod(Runtime().c_str(), 0700);
    // Made before the first early return, so App() and Skin() have a folder to refer to even when
    // the world is not ready.
    m_app = std::make_unique<testing_support::AppFolder>();
    fs::create_directories(m_temp / "bus");
    if (!m_bus.Start(m_temp / "bus")) {
        m_failure = "session bus: " + m_bus.Failure();
        return;
    }
    if (m_options.display) {
        if (!testing_support::XvfbServer::Installed()) {
            m_failure = "Xvfb is not installed";
            return;
        }
        if (!m_xvfb.Start("1280x800x24")) {
            m_failure = "Xvfb: " + m_xvfb.Failure();
            return;
        }
        // Connects to the server started just above, so it cannot come earlier. From here on
        // m_user is set, even if the connection failed; Ready() tells the two apart.
        m_user = std::make_unique<XUser>(m_xvfb.Display());
        if (!m_user->Connected()) {
            m_failure = "cannot open the journey's own display " + m_xvfb.Display();
            return;
        }
        if (!m_windowManager.Start(m_options.windowManager, m_xvfb.Display(), m_temp / "desktop")) {
            m_failure = "window manager: " + m_windowManager.Failure();
            return;
        }
        // The order of the conditions matters: the journey's own tray starts only when one is
        // wanted and the window manager brings none. TrayIcons() makes the same choice through
        // HasTray().
        if (m_options.tray && !DesktopWindowManager::HasTray(m_options.windowManager) &&
            !m_tray.Start(m_xvfb.Display())) {
            m_failure = "cannot start the notification area on " + m_xvfb.Display();
            return;
        }
    }
    if (m_options.sound) {
        testing_support::PulseSources sources;
        sources.pipe = true;
        if (!testing_support::PulseDaemon::Installed()) {
            m_failure = "pulseaudio is not installed";
            return;
        }
        if (!m_pulse.Start(sources)) {
            m_failure = "sound server: " + m_pulse.Failure();
            return;
        }
    }
    if (m_options.service) {
        m_service = std::make_unique<testing_support::FakeService>();
        const fs::path ini = m_app->bin() / "VexaVirtualCamera.ini";
        std::ostringstream table;
        // The leading line break puts the section header on a line of its own even if the ini's
        // last line has no ending. Each key gets the same address.
        table << "\r\n[Service]\r\n";
        const std::string address = m_service->Url("");
        for (const char* key : kServiceKeys) table << key << "=" << address << "\r\n";
        // Appends, so the settings already in the ini stay. The temporary stream is flushed and
        // closed at the end of this statement, so the table is complete before Launch() can run.
        std::ofstream(ini, std::ios::binary | std::ios::app) << table.str();
    }
}

Studio::~Studio() {
    // Ends the program while its display, bus and sound server are still up, since members are
    // destroyed only after this body. The wait is shorter than Stop()'s default and the exit code
    // is dropped.
    if (m_program.Running()) Stop(std::chrono::seconds(20));
}

// Reads the icons from whichever tray this desktop has: the journey's own, or the one the window
// manager docks icons in, which is seen through m_user and so gives an empty list without a
// display.
std::vector<Place> Studio::TrayIcons() {
    if (!DesktopWindowManager::HasTray(m_options.windowManager)) return m_tray.Icons();
    std::vector<Place> icons;
    if (!m_user) return icons;
    for (const ShownWindow& icon : m_user->DockedIcons())
        icons.push_back(Place{icon.x, icon.y, icon.width, icon.height});
    return icons;
}

std::optional<Place> Studio::WaitForTrayIcon(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const std::vector<Place> icons = TrayIcons();
        if (!icons.empty()) return icons.front();
        // Checked after the look, so even a limit of zero looks once.
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        // Docking is the tray's business between two X servers' clients: nothing the journey can wait on.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
}

void Studio::EndDisplay() {
    // The journey's own clients let go first: Xlib ends a process whose display goes away under it. The
    // window manager goes with the server, as at a logout.
    m_tray.Stop();
    // After this the window methods that check m_user return nothing or false, but User()
    // dereferences the pointer and must no longer be called.
    m_user.reset();
    m_xvfb.Stop();
    m_windowManager.Stop();
}

// Used for both the program and the reader, so the two share the same home, runtime folder and
// servers.
Environment Studio::ProgramEnvironment() const {
    Environment environment;
    environment.Set("HOME", Home().string());
    environment.Set("XDG_RUNTIME_DIR", Runtime().string());
    environment.Set("XDG_CONFIG_HOME", (m_temp / "config").string());
    environment.Set("XDG_DATA_HOME", (m_temp / "data").string());
    environment.Set("XDG_CACHE_HOME", (m_temp / "cache").string());
    // Keeps GTK from loading its accessibility bridge, which would reach for another bus.
    environment.Set("NO_AT_BRIDGE", "1");
    environment.Set("DBUS_SESSION_BUS_ADDRESS", m_bus.Address());
    if (m_options.display) {
        environment.Set("DISPLAY", m_xvfb.Display());
    } else {
        environment.Unset("DISPLAY");
    }
    // A toolkit that finds a Wayland display may open its windows there, where XUser cannot see
    // them.
    environment.Unset("WAYLAND_DISPLAY");
    if (m_options.sound) {
        environment.Set("PULSE_SERVER", m_pulse.Server());
    } else {
        // Set rather than unset: without the variable the PulseAudio client library tries its
        // default places and could find the machine's own sound server.
        environment.Set("PULSE_SERVER", "unix:" + (m_temp / "no-sound-server").string());
    }
    return environment;
}

bool Studio::Launch(const std::vector<std::string>& arguments) {
    // Taken before the start, so SinceLaunch() includes the time to create the process.
    m_launched = std::chrono::steady_clock::now();
    if (!m_program.Start(m_app->exe(), arguments, ProgramEnvironment(), m_app->bin(),
                         m_temp / "program.log")) {
        // Setting the reason also turns Ready() false from here on.
        m_failure = "the program did not start: " + m_program.Failure();
        return false;
    }
    return true;
}

// rfind with position 0 tests for a prefix. The two spaces in it keep out the guide, whose title
// is the bare name. A window parked wholly left of or above the screen fails: x -2000 with width
// 1000 ends at -1000.
bool Studio::IsMainWindow(const ShownWindow& w) {
    // The main window's caption is the product's name, two spaces and the version; on the screen.
    return w.viewable && w.title.rfind("QOVI  ", 0) == 0 && w.x + w.width > 0 && w.y + w.height > 0;
}

std::optional<ShownWindow> Studio::WaitForMainWindow(std::chrono::milliseconds limit) {
    if (!m_user) return std::nullopt;
    return m_user->WaitFor([](const ShownWindow& w) { return IsMainWindow(w); }, limit);
}

ShownWindow Studio::RenderPanel(const ShownWindow& main) const {
    const std::filesystem::path ini = Skin("MainDlgRes/MainDlgSkin.ini");
    // Starts as a copy, so fields other than place and size, such as the id, still describe the
    // main window. With main.x 100 and Left 10 the panel's x is 114; atoi turns text that is no
    // number into 0.
    ShownWindow panel = main;
    // Inside the main window's frame, 4 pixels wide.
    panel.x = main.x + 4 + std::atoi(IniValue(ini, "LeftWndPosition", "Left").c_str());
    panel.y = main.y + 4 + std::atoi(IniValue(ini, "LeftWndPosition", "Top").c_str());
    panel.width = std::atoi(IniValue(ini, "LeftWndPosition", "Width").c_str());
    panel.height = std::atoi(IniValue(ini, "LeftWndPosition", "Height").c_str());
    return panel;
}

std::optional<ShownWindow> Studio::OpenCaptionMenu(const ShownWindow& main) {
    const std::optional<Place> button = SkinPlace(Skin("MainDlgRes/MainDlgSkin.ini"), "BT_MENU", main);
    if (!m_user || !button) return std::nullopt;
    // Taken before the click, so that a menu which opens at once still counts as new.
    const std::vector<ShownWindow> before = m_user->TopLevels();
    m_user->Click(button->CentreX(), button->CentreY());
    return m_user->WaitForNewPopup(before);
}

std::optional<ShownWindow> Studio::WaitForTabBar(const ShownWindow& main, std::chrono::milliseconds limit) {
    if (!m_user) return std::nullopt;
    return m_user->WaitFor(
        [&](const ShownWindow& w) {
            // Twenty pixels of overlap are allowed: beside a main window at x 100 and 800 wide,
            // the bar may begin at 880. The width test keeps out small untitled windows.
            return w.viewable && w.title.empty() && w.width > 400 && w.x >= main.x + main.width - 20;
        },
        limit);
}

ShownWindow Studio::RightPanel(const ShownWindow& tabs) const {
    ShownWindow panel = tabs;
    // The band ends one pixel above the line. With Top 41 it is 40 high, so the panel starts 40
    // lower and is 40 shorter, and its bottom edge stays where it was.
    const int band =
        std::atoi(IniValue(Skin("RightDlgRes/RightMenuDlgSkin.ini"), "STATIC_LINE", "Top").c_str()) - 1;
    panel.y += band;
    panel.height -= band;
    return panel;
}

// True means the click was sent to the section's centre, not that the control reacted.
bool Studio::ClickSkin(const std::string& ini, const std::string& section, const ShownWindow& window) {
    const std::optional<Place> place = SkinPlace(Skin(ini), section, window);
    if (!place || !m_user) return false;
    m_user->Click(place->CentreX(), place->CentreY());
    return true;
}

bool Studio::IsGuide(const ShownWindow& w) const {
    const std::filesystem::path ini = Skin("GuideRes/Dialog.ini");
    const int width = std::atoi(IniValue(ini, "Background", "MinWidth").c_str());
    const int height = std::atoi(IniValue(ini, "Background", "MinHeight").c_str());
    // The exact size from the skin is needed besides the title.
    return w.viewable && w.title == "QOVI" && w.width == width && w.height == height;
}

// The limit applies to each wait in turn, not to the whole, so a first run can take several times
// as long.
std::optional<ShownWindow> Studio::Greet(std::chrono::milliseconds limit) {
    if (!m_user) return std::nullopt;
    const std::optional<ShownWindow> first =
        m_user->WaitFor([&](const ShownWindow& w) { return IsGuide(w) || IsMainWindow(w); }, limit);
    if (!first) return std::nullopt;
    if (IsGuide(*first) && !CloseFirstRunGuide(limit)) return std::nullopt;
    const std::optional<ShownWindow> main = WaitForMainWindow(limit);
    // The tab bar is mapped a moment after the main window: a window that comes up later would be taken for
    // whatever the user opens next (a menu).
    if (main) (void)WaitForTabBar(*main, std::chrono::seconds(30));
    // A window manager focuses the windows that came up: the user's first click comes once it has.
    m_user->WaitForSettledFocus();
    return main;
}

bool Studio::CloseFirstRunGuide(std::chrono::milliseconds limit) {
    if (!m_user) return false;
    const std::filesystem::path ini = Skin("GuideRes/Dialog.ini");
    const std::optional<ShownWindow> guide =
        m_user->WaitFor([&](const ShownWindow& w) { return IsGuide(w); }, limit);
    if (!guide) return false;
    // A window can be mapped before it is painted, so the shot waits until more than a twentieth
    // of it is drawn. The result is not checked; after ten seconds the steps go on.
    m_user->WaitForPicture(
        *guide, [](const Picture& p) { return p.DrawnShare() > 0.05; }, std::chrono::seconds(10));
    SaveShot(m_user->SettledShot(*guide), "first-run-guide");
    // The page's second spot closes the guide.
    const int x = std::atoi(IniValue(ini, "Path1", "x2").c_str()) +
                  std::atoi(IniValue(ini, "Path1", "Width2").c_str()) / 2;
    const int y = std::atoi(IniValue(ini, "Path1", "y2").c_str()) +
                  std::atoi(IniValue(ini, "Path1", "Height2").c_str()) / 2;
    m_user->Click(guide->x + x, guide->y + y);
    return m_user->WaitUntilHidden(guide->id);
}

std::chrono::milliseconds Studio::SinceLaunch() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 m_launched);
}

// On a timeout the program may still be running; the destructor then signals it again.
int Studio::Stop(std::chrono::milliseconds limit) {
    m_program.Signal(SIGTERM);
    const std::optional<int> code = m_program.WaitForExit(limit);
    return code ? *code : -1;
}

// The order counts: the output is complete and the runtime folder settled only once the program
// has ended. The checks are EXPECTs, so one failure does not hide the others.
void Studio::ExpectCleanStop() {
    EXPECT_EQ(Stop(), 0) << m_program.Output();
    EXPECT_NE(m_program.Output().find("settings saved"), std::string::npos) << m_program.Output();
    const std::vector<std::string> left = LeftBehind();
    EXPECT_TRUE(left.empty()) << "left behind: " << ::testing::PrintToString(left);
}

ReaderRun Studio::Read(int seconds, bool save) {
    return RunReader({"--seconds", std::to_string(seconds)}, seconds, save);
}

ReaderRun Studio::ReadFrames(int frames, int seconds) {
    return RunReader({"--frames", std::to_string(frames), "--seconds", std::to_string(seconds)}, seconds,
                     false);
}

ReaderRun Studio::RunReader(std::vector<std::string> arguments, int seconds, bool save) {
    ReaderRun run;
    // Numbers the run, so that a second one does not reuse the first one's log or frame folder:
    // reader-1.log, then reader-2.log.
    const std::string tag = std::to_string(++m_readerRuns);
    if (save) {
        // Without save this path stays empty, and SavedFrames() then finds no files.
        run.saved = m_temp / ("frames-" + tag);
        arguments.insert(arguments.end(), {"--save", run.saved.string()});
    }
    ChildProcess reader;
    if (!reader.Start(m_app->bin() / "VirtualCameraReader", arguments, ProgramEnvironment(), m_app->bin(),
                      m_temp / ("reader-" + tag + ".log"))) {
        run.output = "the reader did not start: " + reader.Failure();
        return run;
    }
    // The reader ends by itself after its own seconds; the extra minute covers a slow start and
    // finish. Read(5) waits up to 65 seconds.
    const std::optional<int> code = reader.WaitForExit(std::chrono::seconds(seconds + 60));
    run.exitCode = code ? *code : -1;
    run.output = reader.Output();
    // Per-second lines "t=Ns frames=F fps=R ..." and the last line "frames=N width=W height=H".
    std::istringstream lines(run.output);
    // Minus one marks that no per-second line has come yet, since zero is a valid frame count.
    long firstFrames = -1;
    unsigned long firstSecond = 0;
    unsigned long lastSecond = 0;
    long lastFrames = 0;
    for (std::string line; std::getline(lines, line);) {
        unsigned long second = 0;
        long frames = 0;
        long fps = 0;
        int width = 0;
        int height = 0;
        // Only a line that fills all three fields counts. The rate is parsed just to confirm the
        // line's shape; steadyFps comes from the frame counts.
        if (std::sscanf(line.c_str(), "t=%lus frames=%ld fps=%ld", &second, &frames, &fps) == 3) {
            if (firstFrames < 0) {
                firstFrames = frames;
                firstSecond = second;
            }
            lastSecond = second;
            lastFrames = frames;
        } else if (std::sscanf(line.c_str(), "frames=%ld width=%d height=%d", &frames, &width, &height) ==
                   3) {
            run.frames = frames;
            run.width = width;
            run.height = height;
        }
    }
    // Measuring from the first line leaves the start-up out: 10 frames at 1 s and 130 at 5 s give
    // 120 / 4 = 30. With a single line there is no span to divide by, and the rate stays 0.
    if (firstFrames >= 0 && lastSecond > firstSecond) {
        run.steadyFps =
            static_cast<double>(lastFrames - firstFrames) / static_cast<double>(lastSecond - firstSecond);
    }
    return run;
}

namespace {

// The saved frames of a reader run in the order read (their names count up).
std::vector<fs::path> SavedFrames(const ReaderRun& run) {
    std::vector<fs::path> saved;
    // With an error code, a folder that cannot be opened yields an empty list instead of an
    // exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(run.saved, ec))
        if (entry.path().extension() == ".png") saved.push_back(entry.path());
    // Directory order is unspecified. The sort compares names as text, which follows the count as
    // long as the numbers have equal width.
    std::sort(saved.begin(), saved.end());
    return saved;
}

Picture LoadFrame(const fs::path& path) {
    Picture frame;
    image::Picture decoded;
    // A file that does not decode gives an empty Picture, so Frames() still has one entry per file
    // and its positions hold.
    if (!image::Load(path.string(), decoded) || decoded.Empty()) return frame;
    frame.width = decoded.width;
    frame.height = decoded.height;
    // Widened before multiplying, so the product is not computed in int.
    frame.bgr.reserve(static_cast<std::size_t>(frame.width) * frame.height * 3);
    const std::vector<std::uint8_t>& pixels = decoded.frames.front().pixels;
    // Copies the first three of every four bytes and drops the fourth: 8 bytes give 6. The bound
    // adds instead of subtracting, because size() is unsigned and would wrap on an empty buffer.
    for (std::size_t i = 0; i + 3 < pixels.size() + 1; i += 4)
        frame.bgr.insert(frame.bgr.end(), pixels.begin() + i, pixels.begin() + i + 3);
    return frame;
}

}  // namespace

Picture Studio::LastFrame(const ReaderRun& run) {
    const std::vector<fs::path> saved = SavedFrames(run);
    return saved.empty() ? Picture{} : LoadFrame(saved.back());
}

std::vector<Picture> Studio::Frames(const ReaderRun& run) {
    std::vector<Picture> frames;
    for (const fs::path& path : SavedFrames(run)) frames.push_back(LoadFrame(path));
    return frames;
}

std::vector<std::string> Studio::LeftBehind() const {
    std::vector<std::string> left;
    std::error_code ec;
    // Folders the program made for its sockets may stay; what was in them may not. The desktop's libraries
    // keep state of their own there for the whole session, which is not the program's to remove: the
    // settings store's marker (dconf) and the web engine's sandbox records (".flatpak", cleared by the
    // sandbox tools themselves).
    for (auto entry = fs::recursive_directory_iterator(Runtime(), ec);
         entry != fs::recursive_directory_iterator(); entry.increment(ec)) {
        const std::string name = entry->path().filename().string();
        // Only at the top level: a folder of the same name deeper down is searched like any other.
        if (entry.depth() == 0 && entry->is_directory() && (name == "dconf" || name == ".flatpak")) {
            // Without this the next increment would still go into the folder, despite the
            // continue.
            entry.disable_recursion_pending();
            continue;
        }
        // Empty folders pass; anything else found is reported with its full path.
        if (!entry->is_directory()) left.push_back(entry->path().string());
    }
    const std::string prefix = NamePrefix();
    // Every name begins with the empty string, so without this check the shared memory of the
    // whole machine would be reported.
    if (!prefix.empty()) {
        for (const auto& entry : fs::directory_iterator("/dev/shm", ec)) {
            if (entry.path().filename().string().rfind(prefix, 0) == 0) left.push_back(entry.path().string());
        }
    }
    return left;
}

}  // namespace journeys
