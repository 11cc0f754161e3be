#include "tests/journeys/DesktopWindowManager.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/common/FindProgram.h"
#include "tests/common/SessionBus.h"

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

// xfwm4: its own defaults (click to focus and raise, new windows focused, centred placement, Alt+F4 from the
// desktop's key table) but one workspace, no compositor, and no snapping or tiling at the screen's edges, so
// that a window dragged there lands where the hand let go of it.
constexpr const char* kXfwmSettings = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfwm4" version="1.0">
  <property name="general" type="empty">
    <property name="workspace_count" type="int" value="1"/>
    <property name="use_compositing" type="bool" value="false"/>
    <property name="snap_to_border" type="bool" value="false"/>
    <property name="snap_to_windows" type="bool" value="false"/>
    <property name="tile_on_move" type="bool" value="false"/>
    <property name="wrap_windows" type="bool" value="false"/>
  </property>
</channel>
)";

// xfce4-panel: one panel along the top of the screen, as the desktop's default one stands, with its task
// list and notification area; no clock, menus or launchers to repaint or open over the screen the journeys
// look at.
constexpr const char* kXfcePanelSettings = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="icon-size" type="uint" value="16"/>
      <property name="size" type="uint" value="26"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
        <value type="int" value="3"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="tasklist">
      <property name="grouping" type="uint" value="0"/>
    </property>
    <property name="plugin-2" type="string" value="separator">
      <property name="expand" type="bool" value="true"/>
      <property name="style" type="uint" value="0"/>
    </property>
    <property name="plugin-3" type="string" value="systray">
      <property name="square-icons" type="bool" value="true"/>
    </property>
  </property>
</channel>
)";

// mutter: its own defaults (click to focus, new windows focused, a close button on the title bar, Alt+F4) but
// one workspace, no tiling or maximising at the screen's edges, so that a window dragged there lands where
// the hand let go of it, and no animations: mutter always composites, and a window it shows, minimises or
// closes changes on the screen at once rather than over a quarter of a second. Read through GLib's key file
// settings, never the user's dconf database.
constexpr const char* kMutterSettings = R"([org/gnome/mutter]
dynamic-workspaces=false
edge-tiling=false
workspaces-only-on-primary=true
[org/gnome/desktop/wm/preferences]
num-workspaces=1
[org/gnome/desktop/interface]
enable-animations=false
)";

// kwin: its own defaults (click to focus and raise, Breeze's frames, Alt+F4 through the desktop's shortcut
// daemon) but one desktop, no compositor, and no tiling, maximising or switching at the screen's edges.
constexpr const char* kKwinSettings = R"([Compositing]
Enabled=false
[Desktops]
Number=1
Rows=1
[Windows]
ElectricBorderMaximize=false
ElectricBorderTiling=false
ElectricBorders=0
[ElectricBorders]
Bottom=None
BottomLeft=None
BottomRight=None
Left=None
Right=None
Top=None
TopLeft=None
TopRight=None
[org.kde.kdecoration2]
library=org.kde.breeze
theme=Breeze
)";

// The services a desktop's programs ask for on the session bus, the only ones its private bus may start:
// xfce's settings daemon, and KDE's shortcut daemon through which kwin hears Alt+F4.
constexpr const char* kXfconfService = "org.xfce.Xfconf.service";
constexpr const char* kGlobalShortcutsService = "org.kde.kglobalaccel.service";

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
    if (std::string(name) == "xfce") return WindowManagerKind::Xfce;
    if (std::string(name) == "mutter") return WindowManagerKind::Mutter;
    if (std::string(name) == "kwin") return WindowManagerKind::Kwin;
    std::fprintf(stderr,
                 "VEXA_JOURNEY_WM=%s: not a window manager the journeys know (openbox, icewm, xfce, mutter, "
                 "kwin)\n",
                 name);
    return WindowManagerKind::Bare;
}

const char* DesktopWindowManager::Name(WindowManagerKind kind) {
    switch (kind) {
        case WindowManagerKind::Openbox:
            return "openbox";
        case WindowManagerKind::Icewm:
            return "icewm";
        case WindowManagerKind::Xfce:
            return "xfce";
        case WindowManagerKind::Mutter:
            return "mutter";
        case WindowManagerKind::Kwin:
            return "kwin";
        case WindowManagerKind::Bare:
            break;
    }
    return "none";
}

std::string DesktopWindowManager::Missing(WindowManagerKind kind) {
    std::vector<std::string> programs;
    switch (kind) {
        case WindowManagerKind::Openbox:
            programs = {"openbox"};
            break;
        case WindowManagerKind::Icewm:
            programs = {"icewm"};
            break;
        case WindowManagerKind::Xfce:
            programs = {"xfwm4", "xfce4-panel", "dbus-run-session"};
            break;
        case WindowManagerKind::Mutter:
            programs = {"mutter", "dbus-run-session"};
            break;
        case WindowManagerKind::Kwin:
            programs = {"kwin_x11", "kglobalaccel5", "dbus-run-session"};
            break;
        case WindowManagerKind::Bare:
            break;
    }
    std::string missing;
    for (const std::string& program : programs)
        if (testing_support::FindProgram(program).empty()) missing += (missing.empty() ? "" : " ") + program;
    return missing;
}

bool DesktopWindowManager::Start(WindowManagerKind kind, const std::string& display, const fs::path& folder) {
    m_kind = kind;
    if (kind == WindowManagerKind::Bare) return true;
    const std::string missing = Missing(kind);
    if (!missing.empty()) {
        m_failure = missing + ": not installed";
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
    const std::vector<std::string> command = Command(folder, environment);
    if (command.empty()) return false;
    m_log = folder / (std::string(Name(kind)) + ".log");
    // A desktop on a session bus of its own starts daemons beside it: all of them end with it, as one group.
    if (kind == WindowManagerKind::Xfce || kind == WindowManagerKind::Mutter ||
        kind == WindowManagerKind::Kwin)
        m_process.LeadOwnGroup();
    if (!m_process.Start(command.front(), {command.begin() + 1, command.end()}, environment, folder, m_log)) {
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

std::vector<std::string> DesktopWindowManager::Command(const fs::path& folder, Environment& environment) {
    const fs::path home = folder / "home";
    switch (m_kind) {
        case WindowManagerKind::Openbox:
            Write(folder / "rc.xml", kOpenboxConfig);
            Write(folder / "menu.xml", kOpenboxMenu);
            return {testing_support::FindProgram("openbox"), "--config-file", (folder / "rc.xml").string(),
                    "--sm-disable"};
        case WindowManagerKind::Icewm: {
            const fs::path preferences = folder / "icewm";
            fs::create_directories(preferences);
            Write(preferences / "preferences", kIcewmPreferences);
            Write(preferences / "keys", kIcewmKeys);
            Write(preferences / "toolbar", "");
            Write(preferences / "startup", "");
            environment.Set("ICEWM_PRIVCFG", preferences.string());
            return {testing_support::FindProgram("icewm")};
        }
        case WindowManagerKind::Xfce: {
            const fs::path settings = home / ".config" / "xfce4" / "xfconf" / "xfce-perchannel-xml";
            fs::create_directories(settings);
            Write(settings / "xfwm4.xml", kXfwmSettings);
            Write(settings / "xfce4-panel.xml", kXfcePanelSettings);
            return OnPrivateBus(
                folder, kXfconfService, environment,
                {"/bin/sh", "-c",
                 "xfwm4 --compositor=off --sm-client-disable & xfce4-panel --sm-client-disable "
                 "& wait"});
        }
        case WindowManagerKind::Mutter: {
            const fs::path settings = home / ".config" / "glib-2.0" / "settings";
            fs::create_directories(settings);
            Write(settings / "keyfile", kMutterSettings);
            environment.Set("GSETTINGS_BACKEND", "keyfile");
            return OnPrivateBus(
                folder, nullptr, environment,
                {testing_support::FindProgram("mutter"), "--x11", "--replace", "--sm-disable"});
        }
        case WindowManagerKind::Kwin:
            Write(home / ".config" / "kwinrc", kKwinSettings);
            environment.Set("QT_QPA_PLATFORM", "xcb");
            environment.Set("KWIN_COMPOSE", "N");
            return OnPrivateBus(folder, kGlobalShortcutsService, environment,
                                {testing_support::FindProgram("kwin_x11"), "--replace"});
        case WindowManagerKind::Bare:
            break;
    }
    return {};
}

std::vector<std::string> DesktopWindowManager::OnPrivateBus(const fs::path& folder, const char* service,
                                                            Environment& environment,
                                                            const std::vector<std::string>& command) {
    // The bus starts the one service the desktop needs from the service file its package installed, copied
    // alone into a folder of the journey's.
    const fs::path services = folder / "services";
    fs::create_directories(services);
    if (service != nullptr) {
        std::error_code ec;
        const char* dataFolders = std::getenv("XDG_DATA_DIRS");
        std::istringstream folders(dataFolders && *dataFolders ? dataFolders : "/usr/local/share:/usr/share");
        for (std::string data; std::getline(folders, data, ':') && !fs::exists(services / service);)
            fs::copy_file(fs::path(data) / "dbus-1" / "services" / service, services / service, ec);
        if (!fs::exists(services / service)) {
            m_failure = std::string(Name(m_kind)) + ": no " + service;
            return {};
        }
    }
    Write(folder / "desktop-bus.conf",
          testing_support::SessionBus::Configuration(folder / "desktop-bus", {services}).c_str());
    const fs::path runtime = folder / "run";
    fs::create_directories(runtime);
    chmod(runtime.c_str(), 0700);
    environment.Set("XDG_RUNTIME_DIR", runtime.string());
    environment.Set("NO_AT_BRIDGE", "1");
    std::vector<std::string> line = {testing_support::FindProgram("dbus-run-session"),
                                     "--config-file=" + (folder / "desktop-bus.conf").string(), "--"};
    line.insert(line.end(), command.begin(), command.end());
    return line;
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
        // The panel has taken its place along the top once the window manager keeps windows below it.
        if (ready && m_kind == WindowManagerKind::Xfce) ready = WorkArea(display).y > 0;
        // No event tells of a property on a window that does not exist yet: look again shortly.
        if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return ready;
}

void DesktopWindowManager::Stop() {
    m_process.End(std::chrono::seconds(10));
}

}  // namespace journeys
