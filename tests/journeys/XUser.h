// The journeys' hands and eyes on their own X server: the windows as any X client sees them (the top-level
// tree with titles, places and whether they are shown), real pointer and key input through XTEST, and
// screenshots of the screen. Nothing here reaches into the program: what a user can see and do is all there
// is. Xlib stays inside the source file, so its macros never meet the platform's names. Test thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace journeys {

struct ShownWindow {
    unsigned long id = 0;
    std::string title;  // _NET_WM_NAME, else WM_NAME; empty for menus and other untitled windows
    int x = 0;          // on the screen
    int y = 0;
    int width = 0;
    int height = 0;
    bool viewable = false;
    bool overrideRedirect = false;  // menus, tips and other windows placed by the program itself

    int CentreX() const { return x + width / 2; }
    int CentreY() const { return y + height / 2; }
};

// 24-bit pixels, blue-green-red, top-down rows, packed (as the picture encoders take them).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgr;

    // 0xRRGGBB.
    std::uint32_t At(int x, int y) const;
    // The share of pixels (0-1) that differ from the picture's most common colour by more than a little:
    // how much is drawn on a plain background.
    double DrawnShare() const;
    // The share of pixels (0-1) darker than mid-grey: text and marks on a light background.
    double DarkShare() const;
    // The share of pixels (0-1) that differ from other's by more than tolerance in any channel; 1 when the
    // sizes differ.
    double DifferenceFrom(const Picture& other, int tolerance = 24) const;
    // Picture of a rectangle inside this one (clipped).
    Picture Crop(int x, int y, int width, int height) const;
};

class XUser {
public:
    using Clock = std::chrono::steady_clock;

    explicit XUser(const std::string& display);
    ~XUser();
    XUser(const XUser&) = delete;
    XUser& operator=(const XUser&) = delete;
    bool Connected() const { return m_display != nullptr; }

    // The windows on the screen, bottom to top: the root's children, and under a window manager the
    // program's window inside each frame in its frame's place (its own size and place on the screen). A
    // minimised window the window manager keeps mapped behind a cover of its own is not viewable.
    std::vector<ShownWindow> TopLevels();
    // Whether a window manager has announced itself on the root.
    bool WindowManagerRunning();
    // Under a window manager: waits until the window it made active stays so over two looks (new windows
    // are focused a moment after they show), for at most two seconds; at once on a bare server.
    void WaitForSettledFocus();
    // The screen places of the icons docked into a panel's notification area (the windows below the root's
    // children that carry _XEMBED_INFO), in no particular order.
    std::vector<ShownWindow> DockedIcons();
    // Asks the window manager to bring the window up and focus it, as a taskbar does (_NET_ACTIVE_WINDOW).
    void RequestActivation(unsigned long id);
    // Asks the window manager to add (or remove) states of the window as a taskbar's menu does
    // (_NET_WM_STATE with the states' names: "_NET_WM_STATE_MAXIMIZED_VERT" ...), and to close it as a
    // taskbar's Close does (_NET_CLOSE_WINDOW, which the window manager turns into WM_DELETE_WINDOW).
    void RequestStates(unsigned long id, const std::vector<std::string>& states, bool add);
    void RequestClose(unsigned long id);
    // The names of the window's _NET_WM_STATE, as the window manager last set them.
    std::vector<std::string> States(unsigned long id);
    // The names of what the window manager lets the user do with the window (_NET_WM_ALLOWED_ACTIONS).
    std::vector<std::string> AllowedActions(unsigned long id);
    // The window's state as its window manager keeps it in WM_STATE: shown, iconified (a taskbar button
    // brings it back) or withdrawn (put away: no button, nothing of it on the desktop).
    enum class WmState { Withdrawn, Normal, Iconic };
    WmState StateOf(unsigned long id);
    // Whether the root's _NET_SUPPORTED lists the atom of that name (false without a window manager).
    bool WindowManagerSupports(const std::string& name);
    // Asks the window manager to iconify the window, as its own minimise button does (WM_CHANGE_STATE).
    void RequestIconify(unsigned long id);
    // The window the window manager names active (_NET_ACTIVE_WINDOW); 0 when none.
    unsigned long ActiveWindow();
    // The desktop's work area (_NET_WORKAREA of the current desktop), else the whole screen.
    ShownWindow WorkArea();
    // A window anywhere in the tree whose WM_NAME is name (a panel's own parts: icewm's "TaskPane"), and the
    // viewable children of a window, each in its place on the screen.
    std::optional<ShownWindow> FindNamed(const std::string& name);
    std::vector<ShownWindow> ShownChildren(unsigned long id);
    std::optional<ShownWindow> Find(unsigned long id);
    // Waits until a top-level matches; the first match from the top.
    std::optional<ShownWindow> WaitFor(const std::function<bool(const ShownWindow&)>& match,
                                       std::chrono::milliseconds limit = std::chrono::seconds(60));
    // A viewable window whose title starts with prefix.
    std::optional<ShownWindow> WaitForTitle(const std::string& prefix,
                                            std::chrono::milliseconds limit = std::chrono::seconds(60));
    // Waits until the window is no longer viewable (or gone).
    bool WaitUntilHidden(unsigned long id, std::chrono::milliseconds limit = std::chrono::seconds(30));
    // A viewable untitled override-redirect window (a menu) that was not among before.
    std::optional<ShownWindow> WaitForNewPopup(const std::vector<ShownWindow>& before,
                                               std::chrono::milliseconds limit = std::chrono::seconds(30));

    void MoveTo(int x, int y);
    void Click(int x, int y, int button = 1);
    void DoubleClick(int x, int y);
    // Presses the left button at from, moves the pointer to to in small steps as a hand does, and lets go.
    void Drag(int fromX, int fromY, int toX, int toY);
    // A plain window of another program filled with one colour (0xRRGGBB), above every other; its id.
    unsigned long ShowColouredWindow(int x, int y, int width, int height, std::uint32_t rgb);
    void Raise(unsigned long id);
    void RemoveWindow(unsigned long id);
    // A key by its X name ("Return", "Escape", "F1", "a"), with modifier names ("Control_L", "Shift_L").
    void Key(const std::string& name, const std::vector<std::string>& modifiers = {});

    // One key going down or up by its X name, for the orders Key does not give (a modifier let go before
    // the key it modified).
    void KeyEvent(const std::string& name, bool down);

    // Types text as a user would on a US keyboard (shifted characters with Shift).
    void Type(const std::string& text);

    Picture Shot();
    Picture Shot(const ShownWindow& window);
    // Waits until what the window shows passes the check; the last picture seen.
    Picture WaitForPicture(const ShownWindow& window, const std::function<bool(const Picture&)>& check,
                           std::chrono::milliseconds limit = std::chrono::seconds(30));
    // The whole screen once painting has settled, for a look afterwards: with something on it that keeps
    // moving (a playing song, the camera's preview) what it shows after two seconds.
    Picture SettledShot();
    // Under a compositing window manager (mutter always is one), which puts a window's contents on the screen
    // only when it next paints a frame, waits until it has painted what was asked of the X server before:
    // a pixel of the journey's own shown, then taken away, each seen on the screen. At once without one.
    void WaitForCompositedFrame();
    // Waits until what the window shows has stayed the same over two looks in a row (painting settled), after
    // a composited frame.
    Picture SettledShot(const ShownWindow& window,
                        std::chrono::milliseconds limit = std::chrono::seconds(10));

    // The picture a desktop shows for the window while it is minimised, as the window names it in WM_HINTS:
    // its pixels where its mask shows them, black elsewhere. Empty when the window names none.
    Picture HintIcon(unsigned long id);

private:
    void Sync();
    // The window's place once the window manager has settled it.
    ShownWindow Placed(const ShownWindow& window);
    // Under a window manager, once window id has gone: waits until the window manager has made another
    // window the active one.
    void WaitForActiveWindowAfter(unsigned long id);

    struct _XDisplay* m_display = nullptr;
};

// Saves picture as <build>/journey-shots/<test suite>.<test>/<NN>-<step>.png for review; the path.
std::string SaveShot(const Picture& picture, const std::string& step);

}  // namespace journeys
