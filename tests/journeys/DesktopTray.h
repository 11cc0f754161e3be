// The desktop's notification area, as a panel of a desktop provides it: owns the system-tray selection of the
// journey's screen, docks every icon window a program asks it to dock into a strip at the bottom right of
// the screen, and tells where each docked icon is, so the journey can click it as a user would. Runs on a
// thread of its own with its own display connection, from Start until the object goes. Test thread only,
// except that the tray's own thread answers the X server.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/journeys/SkinPlace.h"

namespace journeys {

class DesktopTray {
public:
    DesktopTray() = default;
    ~DesktopTray();
    DesktopTray(const DesktopTray&) = delete;
    DesktopTray& operator=(const DesktopTray&) = delete;

    // Takes the selection on display; false when the display cannot be opened.
    [[nodiscard]] bool Start(const std::string& display);
    // Lets go of the display (before the X server goes away under it); Icons then stay as they were.
    void Stop();
    // The screen places of the docked icons, in the order they docked.
    std::vector<Place> Icons();

private:
    void Run();

    struct _XDisplay* m_display = nullptr;
    unsigned long m_strip = 0;
    int m_left = 0;  // the strip's place on the screen
    int m_top = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::vector<unsigned long> m_docked;
};

}  // namespace journeys
