// A real window manager on a journey's X server, as a Linux desktop has one: openbox (frames, focus and
// stacking, Alt+F4) or icewm (the same with a taskbar whose notification area docks the program's tray icon).
// Each runs with a configuration of the journey's own in its temporary folder, never the user's, and is
// ready once it has announced itself on the root (_NET_SUPPORTING_WM_CHECK, and for icewm the tray's
// selection). Which one a journey run uses comes from VEXA_JOURNEY_WM ("openbox", "icewm"; unset or "none"
// for the bare server). Test thread only.
#pragma once

#include <filesystem>
#include <string>

#include "tests/journeys/ChildProcess.h"

namespace journeys {

enum class WindowManagerKind { Bare, Openbox, Icewm };

class DesktopWindowManager {
public:
    DesktopWindowManager() = default;
    ~DesktopWindowManager();
    DesktopWindowManager(const DesktopWindowManager&) = delete;
    DesktopWindowManager& operator=(const DesktopWindowManager&) = delete;

    // The window manager VEXA_JOURNEY_WM names; an unknown name is Bare with a complaint on stderr.
    static WindowManagerKind FromEnvironment();
    static const char* Name(WindowManagerKind kind);
    // Whether the window manager's program is on the PATH (Bare always is).
    static bool Installed(WindowManagerKind kind);
    // Whether the window manager brings a notification area of its own (a taskbar's tray).
    static bool HasTray(WindowManagerKind kind) { return kind == WindowManagerKind::Icewm; }

    // Starts it on display with its configuration under folder and waits until it manages the screen; false,
    // with the reason in Failure(), when it did not start or never announced itself.
    [[nodiscard]] bool Start(WindowManagerKind kind, const std::string& display,
                             const std::filesystem::path& folder);
    WindowManagerKind Kind() const { return m_kind; }
    const std::string& Failure() const { return m_failure; }
    // Ends it (SIGTERM, then waits); the program's windows stay, unmanaged.
    void Stop();

private:
    bool WaitUntilManaging(const std::string& display);

    WindowManagerKind m_kind = WindowManagerKind::Bare;
    ChildProcess m_process;
    std::filesystem::path m_log;
    std::string m_failure;
};

}  // namespace journeys
