// Another program's client on the journey's X server that sends the program's windows whatever it likes, as
// any client of the same display may: configure reports in a window manager's name, client messages by the
// hundred thousand. It speaks for no window manager and owns no window the program knows of. Xlib stays
// inside the source file. Test thread only.
#pragma once

#include <string>

struct _XDisplay;

namespace journeys {

class XStranger {
public:
    explicit XStranger(const std::string& display);
    ~XStranger();
    XStranger(const XStranger&) = delete;
    XStranger& operator=(const XStranger&) = delete;
    bool Connected() const { return m_display != nullptr; }

    // A sent ConfigureNotify saying the window is at (x, y) with the given size, as a window manager reports
    // a move it made; queued until Sync.
    void SendConfigure(unsigned long window, int x, int y, int width, int height);
    // count ClientMessages of the named type, with no event mask: the server hands them to the client that
    // made the window. Waits until the server has taken them all.
    void SendClientMessages(unsigned long window, const std::string& type, long count);
    // The parent of a window (0 when it is gone).
    unsigned long ParentOf(unsigned long window);
    // The innermost window at a place of the screen (0 when none but the root).
    unsigned long WindowAt(int x, int y);
    // The window that owns the named selection (0 when none does).
    unsigned long SelectionOwner(const std::string& selection);
    // Waits until the server has taken every request sent so far.
    void Sync();

private:
    _XDisplay* m_display = nullptr;
};

}  // namespace journeys
