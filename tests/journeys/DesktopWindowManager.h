// A real window manager on a journey's X server, as a Linux desktop has one: openbox (frames, focus and
// stacking, Alt+F4), icewm (the same with a taskbar whose notification area docks the program's tray icon),
// xfce's xfwm4 with xfce4-panel along the top of the screen (a task list and a notification area), GNOME's
// mutter alone, or KDE's kwin with Breeze's frames (neither of the last two with a panel or a notification
// area). Each runs with a configuration of the journey's own in its temporary folder, never the user's, and
// is ready once it has announced itself on the root (_NET_SUPPORTING_WM_CHECK; with a taskbar also the
// tray's selection, and for xfce the panel's place taken from the work area). xfce, mutter and kwin talk over
// a session bus: they run under a private one (dbus-run-session, which may start only the one daemon each
// needs: xfce's settings, KDE's shortcuts) in a process group of their own, which ends as one, bus and
// daemons included. Which desktop a journey run uses comes from VEXA_JOURNEY_WM ("openbox", "icewm", "xfce",
// "mutter", "kwin"; unset or "none" for the bare server). Test thread only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/journeys/ChildProcess.h"

namespace journeys {

enum class WindowManagerKind { Bare, Openbox, Icewm, Xfce, Mutter, Kwin };

class DesktopWindowManager {
public:
    DesktopWindowManager() = default;
    ~DesktopWindowManager();
    DesktopWindowManager(const DesktopWindowManager&) = delete;
    DesktopWindowManager& operator=(const DesktopWindowManager&) = delete;

    // The window manager VEXA_JOURNEY_WM names; an unknown name is Bare with a complaint on stderr.
    static WindowManagerKind FromEnvironment();
    static const char* Name(WindowManagerKind kind);
    // The programs the desktop needs that are not on the PATH, separated by spaces; empty when it can run
    // (Bare always can).
    static std::string Missing(WindowManagerKind kind);
    // Whether the window manager brings a notification area of its own (a taskbar's tray).
    static bool HasTray(WindowManagerKind kind) {
        return kind == WindowManagerKind::Icewm || kind == WindowManagerKind::Xfce;
    }

    // Starts it on display with its configuration under folder and waits until it manages the screen; false,
    // with the reason in Failure(), when it did not start or never announced itself.
    [[nodiscard]] bool Start(WindowManagerKind kind, const std::string& display,
                             const std::filesystem::path& folder);
    WindowManagerKind Kind() const { return m_kind; }
    const std::string& Failure() const { return m_failure; }
    // Ends it (SIGTERM, then waits), with everything it started; the program's windows stay, unmanaged.
    void Stop();

private:
    // The program and arguments that start the desktop, its configuration written under folder.
    std::vector<std::string> Command(const std::filesystem::path& folder, Environment& environment);
    // command run under a session bus of the desktop's own (its socket under folder), which may start only
    // service (a D-Bus service file's name, or none) for it; empty, with the reason in m_failure, when the
    // service is not installed.
    std::vector<std::string> OnPrivateBus(const std::filesystem::path& folder, const char* service,
                                          Environment& environment, const std::vector<std::string>& command);
    bool WaitUntilManaging(const std::string& display);

    WindowManagerKind m_kind = WindowManagerKind::Bare;
    ChildProcess m_process;
    std::filesystem::path m_log;
    std::string m_failure;
};

}  // namespace journeys
