#include "tests/journeys/DesktopWindowManager.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "tests/common/FindProgram.h"

// Xlib's macros clash with the platform's names: after every other header.
#include <X11/Xlib.h>

#include "tests/journeys/XRootProperties.h"

namespace journeys {
namespace fs = std::filesystem;

namespace {

// openbox: one desktop, new windows focused, a click on a window raises and focuses it, its title bar moves
// it, Alt+F4 closes the focused window; no menus, no autostart, the default theme.
constexpr const char* kOpenboxConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy><center>yes</center></placement>
  <theme><name>Clearlooks</name></theme>
  <desktops><number>1</number></desktops>
  <keyboard>
    <keybind key="A-F4"><action name="Close"/></keybind>
  </keyboard>
  <mouse>
    <dragThreshold>3</dragThreshold>
    <doubleClickTime>400</doubleClickTime>
    <context name="Frame">
      <mousebind button="A-Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="A-Left" action="Drag"><action name="Move"/></mousebind>
    </context>
    <context name="Titlebar">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Left" action="Drag"><action name="Move"/></mousebind>
    </context>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Middle" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Right" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
    <context name="Close"><mousebind button="Left" action="Click"><action name="Close"/></mousebind></context>
    <context name="Iconify"><mousebind button="Left" action="Click"><action name="Iconify"/></mousebind></context>
  </mouse>
  <menu><file>menu.xml</file></menu>
</openbox_config>
)";

constexpr const char* kOpenboxMenu = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_menu xmlns="http://openbox.org/3.4/menu"><menu id="root-menu" label="-"></menu></openbox_menu>
)";

// icewm: the taskbar at the bottom with its notification area, one workspace, no clock or mail check to
// repaint the screen the journeys look at, click to focus and raise, Alt+F4 closes.
constexpr const char* kIcewmPreferences = R"(ShowTaskBar=1
TaskBarAtTop=0
TaskBarShowTray=1
TaskBarShowClock=0
TaskBarShowMailboxStatus=0
TaskBarShowCPUStatus=0
TaskBarShowNetStatus=0
TaskBarShowMEMStatus=0
TaskBarShowWorkspaces=0
TaskBarShowStartMenu=0
TaskBarShowWindowListMenu=0
TaskBarShowShowDesktopButton=0
ShowProgramsMenu=0
ClickToFocus=1
RaiseOnClickClient=1
FocusOnAppRaise=1
RequestFocusOnAppRaise=1
TrayShowAllWindows=1
WorkspaceNames=" 1 "
ShowPopupsAbovePointer=0
DelayPointerFocus=0
ShowSettingsMenu=0
ShowHelp=0
ShowThemesMenu=0
ShowLogoutMenu=0
)";

constexpr const char* kIcewmKeys = R"(key "Alt+F4" actionClose
)";

void Write(const fs::path& path, const char* text) {
    std::ofstream(path, std::ios::binary) << text;
}

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

DesktopWindowManager::~DesktopWindowManager() {
    Stop();
}

WindowManagerKind DesktopWindowManager::FromEnvironment() {
    const char* name = std::getenv("VEXA_JOURNEY_WM");
    if (name == nullptr || *name == 0 || std::string(name) == "none") return WindowManagerKind::Bare;
    if (std::string(name) == "openbox") return WindowManagerKind::Openbox;
    if (std::string(name) == "icewm") return WindowManagerKind::Icewm;
    std::fprintf(stderr, "VEXA_JOURNEY_WM=%s: not a window manager the journeys know (openbox, icewm)\n",
                 name);
    return WindowManagerKind::Bare;
}

const char* DesktopWindowManager::Name(WindowManagerKind kind) {
    switch (kind) {
        case WindowManagerKind::Openbox:
            return "openbox";
        case WindowManagerKind::Icewm:
            return "icewm";
        case WindowManagerKind::Bare:
            break;
    }
    return "none";
}

bool DesktopWindowManager::Installed(WindowManagerKind kind) {
    return kind == WindowManagerKind::Bare || !testing_support::FindProgram(Name(kind)).empty();
}

bool DesktopWindowManager::Start(WindowManagerKind kind, const std::string& display, const fs::path& folder) {
    m_kind = kind;
    if (kind == WindowManagerKind::Bare) return true;
    const std::string program = testing_support::FindProgram(Name(kind));
    if (program.empty()) {
        m_failure = std::string(Name(kind)) + " is not installed";
        return false;
    }
    // Its own home and configuration folders: nothing of the user's desktop is read.
    const fs::path home = folder / "home";
    fs::create_directories(home / ".config");
    Environment environment;
    environment.Set("DISPLAY", display);
    environment.Set("HOME", home.string());
    environment.Set("XDG_CONFIG_HOME", (home / ".config").string());
    environment.Set("XDG_DATA_HOME", (home / ".local").string());
    environment.Set("XDG_CACHE_HOME", (home / ".cache").string());
    environment.Unset("DBUS_SESSION_BUS_ADDRESS");
    environment.Unset("SESSION_MANAGER");
    std::vector<std::string> arguments;
    if (kind == WindowManagerKind::Openbox) {
        Write(folder / "rc.xml", kOpenboxConfig);
        Write(folder / "menu.xml", kOpenboxMenu);
        arguments = {"--config-file", (folder / "rc.xml").string(), "--sm-disable"};
    } else {
        const fs::path preferences = folder / "icewm";
        fs::create_directories(preferences);
        Write(preferences / "preferences", kIcewmPreferences);
        Write(preferences / "keys", kIcewmKeys);
        Write(preferences / "toolbar", "");
        Write(preferences / "startup", "");
        environment.Set("ICEWM_PRIVCFG", preferences.string());
    }
    m_log = folder / (std::string(Name(kind)) + ".log");
    if (!m_process.Start(program, arguments, environment, folder, m_log)) {
        m_failure = std::string(Name(kind)) + " did not start: " + m_process.Failure();
        return false;
    }
    if (!WaitUntilManaging(display)) {
        m_failure = std::string(Name(kind)) + " did not take the screen: " + m_process.Output();
        Stop();
        return false;
    }
    return true;
}

bool DesktopWindowManager::WaitUntilManaging(const std::string& name) {
    Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr) return false;
    XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
    const Atom tray =
        XInternAtom(display, ("_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display))).c_str(), False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool ready = false;
    while (!ready && std::chrono::steady_clock::now() < deadline && m_process.Running()) {
        ready = WindowManagerAnswers(display);
        if (ready && HasTray(m_kind)) ready = XGetSelectionOwner(display, tray) != None;
        // No event tells of a property on a window that does not exist yet: look again shortly.
        if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return ready;
}

void DesktopWindowManager::Stop() {
    if (!m_process.Running()) return;
    m_process.Signal(SIGTERM);
    if (!m_process.WaitForExit(std::chrono::seconds(10))) m_process.Signal(SIGKILL);
    (void)m_process.WaitForExit(std::chrono::seconds(10));
}

}  // namespace journeys
