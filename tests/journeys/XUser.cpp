/*
 * Acts on an X server as a person at the screen would, and reads back what that person would see.
 * Input goes out as XTest events, wishes about windows go to the window manager as client messages
 * through the root, and window lists and pictures are read anew from the server at each call. The
 * waits poll those reads: the window waits go through TopLevels, the picture waits through Shot.
 * The methods share the connection the constructor opens and use it unchecked, so it must have
 * opened before they are called. Places are in root coordinates throughout.
 */
#include "tests/journeys/XUser.h"
#include "tests/common/BuildPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/image/ImageEncoder.h"

// Xlib's macros clash with the platform's names: after every other header.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "platform/ui/X11ClientMessage.h"
#include "platform/ui/X11Property.h"
#include "tests/journeys/XRootProperties.h"

namespace journeys {
namespace {

Display* Dpy(_XDisplay* display) {
    return reinterpret_cast<Display*>(display);
}

// Asks the window manager, through the root window, for something about window (its state, its close, its
// activation), as a pager or a taskbar does.
void AskWindowManager(Display* display, Window window, const char* type, const std::array<long, 5>& items) {
    // The message goes to the root but names the window it is about. The two substructure masks
    // are what deliver it to a window manager, which selects for them on the root.
    ui::x11::SendClientMessage(display, DefaultRootWindow(display),
                               SubstructureRedirectMask | SubstructureNotifyMask, window,
                               XInternAtom(display, type, False), items);
}

// Looks again after a short pause: the X server has no event for "a title changed somewhere below root"
// that covers every case the journeys wait for, and the waits are bounded by their limits.
void Pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

// Gives an empty string when the property is absent or has another type. The length of 1024 counts
// 32-bit units, so at most 4096 bytes are read.
std::string TextProperty(Display* display, Window window, const char* name, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type, &actual,
                           &format, &items, &after, &data) == Success &&
        data) {
        // Only with format 8 does the item count equal the byte count.
        if (format == 8) text.assign(reinterpret_cast<char*>(data), items);
        XFree(data);
    }
    return text;
}

// Asks for zero items, so no content is fetched. The type that comes back answers the question:
// the server reports None for a property that does not exist.
bool HasProperty(Display* display, Window window, Atom property) {
    Atom actual = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool has = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &actual,
                                        &format, &items, &after, &data) == Success &&
                     actual != None;
    if (data) XFree(data);
    return has;
}

// The program's own window inside a window manager's frame: the first window, breadth first, that carries
// WM_STATE (which a window manager puts on every window it manages); None when there is none.
Window ClientWithin(Display* display, Window frame, int depth) {
    const Atom state = XInternAtom(display, "WM_STATE", False);
    std::vector<Window> level{frame};
    // Level 0 is the frame itself, so a depth of 3 looks at the frame and three generations below
    // it.
    for (int d = 0; d <= depth && !level.empty(); ++d) {
        std::vector<Window> next;
        for (const Window window : level) {
            if (HasProperty(display, window, state)) return window;
            Window root = None;
            Window parent = None;
            Window* children = nullptr;
            unsigned int count = 0;
            // A window that went in the meantime is passed over, and the rest of its level is
            // still searched.
            if (!XQueryTree(display, window, &root, &parent, &children, &count)) continue;
            next.insert(next.end(), children, children + count);
            if (children) XFree(children);
        }
        level = std::move(next);
    }
    return None;
}

// Xlib's default handler ends the process on an error such as BadWindow. With this one the failed
// call returns and its caller sees the failure in the result.
int IgnoreErrors(Display*, XErrorEvent*) {
    // A window can go between listing and asking about it; the answer is then simply empty.
    return 0;
}

// Colours are 0xRRGGBB, so shift 16 picks red, 8 green and 0 blue: 0x01FE02 with shift 8 gives
// 0xFE, 254.
int Channel(std::uint32_t colour, int shift) {
    return static_cast<int>((colour >> shift) & 0xFF);
}

// Each channel is compared by itself and the tolerance is inclusive. With 24, 0x202020 and
// 0x383838 are near (32 and 56 differ by 24), while 0x202020 and 0x393939 are not.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) return false;
    }
    return true;
}

}  // namespace

// Pixels are stored as blue, green, red in rows without padding, so the pixel (2, 1) of a picture
// 10 wide starts at byte (10 + 2) * 3 = 36. The place is not checked and must lie inside the
// picture.
std::uint32_t Picture::At(int x, int y) const {
    const std::uint8_t* p = bgr.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    return (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
}

double Picture::DrawnShare() const {
    if (width <= 0 || height <= 0) return 0;
    // The most frequent exact colour is taken as the background, and what counts as drawn is every
    // pixel further than 24 from it in some channel. A picture of a single colour gives 0.
    std::map<std::uint32_t, int> counts;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) ++counts[At(x, y)];
    // On a tie max_element keeps the first entry, which in the ordered map is the lowest colour
    // value.
    const auto common = std::max_element(counts.begin(), counts.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
    int drawn = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!Near(At(x, y), common->first, 24)) ++drawn;
    return static_cast<double>(drawn) / (static_cast<double>(width) * height);
}

double Picture::DarkShare() const {
    if (width <= 0 || height <= 0) return 0;
    int dark = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = At(x, y);
            // Brightness weighted 3, 6 and 1 for red, green and blue, against 128 times the
            // weights' sum of 10, which keeps it in whole numbers. Pure red gives 765 and is dark;
            // pure green gives 1530, above 1280, and is not.
            if (Channel(c, 16) * 3 + Channel(c, 8) * 6 + Channel(c, 0) < 128 * 10) ++dark;
        }
    return static_cast<double>(dark) / (static_cast<double>(width) * height);
}

double Picture::DifferenceFrom(const Picture& other, int tolerance) const {
    // Pictures of different sizes count as wholly different, and so do two empty ones. A failed
    // shot therefore never passes for an unchanged picture.
    if (width != other.width || height != other.height || width <= 0 || height <= 0) return 1;
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!Near(At(x, y), other.At(x, y), tolerance)) ++differing;
    return static_cast<double>(differing) / (static_cast<double>(width) * height);
}

Picture Picture::Crop(int left, int top, int w, int h) const {
    // Both edges are clamped, so what lies outside is cut off and not shifted in: left -5 with w
    // 20 on a picture 100 wide gives columns 0 to 14, a part 15 wide. The width and height asked
    // for must not be negative.
    const int x0 = std::clamp(left, 0, width);
    const int y0 = std::clamp(top, 0, height);
    const int x1 = std::clamp(left + w, 0, width);
    const int y1 = std::clamp(top + h, 0, height);
    Picture part;
    part.width = x1 - x0;
    part.height = y1 - y0;
    part.bgr.reserve(static_cast<std::size_t>(part.width) * part.height * 3);
    for (int y = y0; y < y1; ++y) {
        const auto row = bgr.begin() + (static_cast<std::ptrdiff_t>(y) * width + x0) * 3;
        part.bgr.insert(part.bgr.end(), row, row + static_cast<std::ptrdiff_t>(part.width) * 3);
    }
    return part;
}

XUser::XUser(const std::string& display) {
    m_display = reinterpret_cast<_XDisplay*>(XOpenDisplay(display.c_str()));
    // The handler holds for the whole process, so it also covers errors on other display
    // connections.
    if (m_display) XSetErrorHandler(IgnoreErrors);
}

XUser::~XUser() {
    if (m_display) XCloseDisplay(Dpy(m_display));
}

void XUser::Sync() {
    XSync(Dpy(m_display), False);
}

// The server lists the root's children from the bottom of the stack to the top, and the result
// keeps that order. The check for covering windows below and the search in WaitFor both depend on
// it.
std::vector<ShownWindow> XUser::TopLevels() {
    std::vector<ShownWindow> shown;
    Display* display = Dpy(m_display);
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // XQueryTree writes the root back into the same variable, which the coordinate translation
    // further down uses.
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return shown;
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    // Under a window manager the root's children are its frames, each holding the program's window; on the
    // bare server they are the program's windows themselves.
    const bool managed = WindowManagerRunning();
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        // A window that has gone since the listing is left out.
        if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
        ShownWindow window;
        window.id = children[i];
        // Some window managers (icewm) make their frames override-redirect: any window may hold a client.
        if (managed) {
            const Window client = ClientWithin(display, children[i], 3);
            XWindowAttributes inner{};
            // A child that is itself the client needs no correction, as its own attributes already
            // describe it. Where no client is found, the child is listed as it stands.
            if (client != None && client != children[i] && XGetWindowAttributes(display, client, &inner)) {
                Window ignored = None;
                window.id = client;
                // The client's own attributes give its place relative to its parent, so the place
                // on the screen comes from translating its corner to the root. The size then
                // leaves out the frame's borders and title bar.
                XTranslateCoordinates(display, client, root, 0, 0, &attributes.x, &attributes.y, &ignored);
                attributes.width = inner.width;
                attributes.height = inner.height;
                attributes.map_state = inner.map_state;
                attributes.override_redirect = inner.override_redirect;
            }
        }
        window.title = TextProperty(display, window.id, "_NET_WM_NAME", utf8);
        // The UTF-8 title is preferred; the older property serves windows that set only that one.
        if (window.title.empty()) window.title = TextProperty(display, window.id, "WM_NAME", XA_STRING);
        window.x = attributes.x;
        window.y = attributes.y;
        window.width = attributes.width;
        window.height = attributes.height;
        // IsViewable means mapped with every ancestor mapped too, so a mapped window inside an
        // unmapped frame does not count.
        window.viewable = attributes.map_state == IsViewable;
        window.overrideRedirect = attributes.override_redirect != 0;
        shown.push_back(window);
    }
    if (children) XFree(children);
    // Some window managers (mutter) keep a minimised window mapped, for their previews, and hide it behind a
    // window of their own that covers the screen: out of the user's sight, it counts as not viewable.
    if (managed) {
        const Atom wmState = XInternAtom(display, "WM_STATE", False);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            ShownWindow& window = shown[i];
            // Override-redirect windows are never changed by this loop, so the viewable flag
            // tested on the covering windows is still the one the server gave.
            if (!window.viewable || window.overrideRedirect) continue;
            const std::vector<long> state = ui::x11::LongsProperty(display, window.id, wmState, wmState, 1);
            // The first item of WM_STATE is the state. Only a window marked iconic can be ruled
            // out of sight here; a normal window that is merely covered stays viewable.
            if (state.empty() || state.front() != IconicState) continue;
            // Only later entries lie above the window, and one of them must cover it alone and
            // entirely. A 400x300 window at (100, 100) is hidden by a 1024x768 one at (0, 0),
            // since 1024 >= 500 and 768 >= 400.
            window.viewable = std::none_of(
                shown.begin() + static_cast<long>(i) + 1, shown.end(), [&](const ShownWindow& above) {
                    return above.viewable && above.overrideRedirect && above.x <= window.x &&
                           above.y <= window.y && above.x + above.width >= window.x + window.width &&
                           above.y + above.height >= window.y + window.height;
                });
        }
    }
    return shown;
}

bool XUser::WindowManagerRunning() {
    return WindowManagerAnswers(Dpy(m_display));
}

// Walks the tree with a stack of windows and their depths, where a child of the root has depth 1.
// The result holds viewable icons only, without titles.
std::vector<ShownWindow> XUser::DockedIcons() {
    std::vector<ShownWindow> icons;
    Display* display = Dpy(m_display);
    const Window root = DefaultRootWindow(display);
    const Atom info = XInternAtom(display, "_XEMBED_INFO", False);
    // Depth first below the root's children: an icon docked into a panel's notification area is a
    // grandchild of the root or deeper, and says it is an embedded client (_XEMBED_INFO).
    std::vector<std::pair<Window, int>> pending;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    Window ignored = None;
    if (XQueryTree(display, root, &ignored, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) pending.emplace_back(children[i], 1);
        if (children) XFree(children);
    }
    while (!pending.empty()) {
        // The binding is a copy, which it has to be: the entry is taken off the stack on the next
        // line and both values are used after that.
        const auto [window, depth] = pending.back();
        pending.pop_back();
        // Depth 1 is left out even with the property set, since a window directly on the root is
        // not docked in anything.
        if (depth > 1 && HasProperty(display, window, info)) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
                int x = 0;
                int y = 0;
                XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &ignored);
                ShownWindow icon;
                icon.id = window;
                icon.x = x;
                icon.y = y;
                icon.width = attributes.width;
                icon.height = attributes.height;
                icon.viewable = true;
                icons.push_back(icon);
            }
            // An embedded client is not searched further, whether it was viewable or not.
            continue;
        }
        // Windows at depth 8 are still looked at themselves, but their children are not.
        if (depth >= 8) continue;
        children = nullptr;
        count = 0;
        if (!XQueryTree(display, window, &ignored, &parent, &children, &count)) continue;
        for (unsigned int i = 0; i < count; ++i) pending.emplace_back(children[i], depth + 1);
        if (children) XFree(children);
    }
    return icons;
}

// Searches the whole tree below the root for a window whose WM_NAME equals the name exactly. It
// need not be viewable; the flag in the result tells.
std::optional<ShownWindow> XUser::FindNamed(const std::string& name) {
    Display* display = Dpy(m_display);
    const Window root = DefaultRootWindow(display);
    // Used as a stack: children are pushed bottom to top and taken from the back, so of several
    // windows with the name the one in the topmost branch is found first.
    std::vector<Window> pending{root};
    while (!pending.empty()) {
        const Window window = pending.back();
        pending.pop_back();
        if (window != root && TextProperty(display, window, "WM_NAME", XA_STRING) == name) {
            XWindowAttributes attributes{};
            // A match that has gone before its attributes could be read is dropped, and the search
            // goes on with the windows still pending.
            if (!XGetWindowAttributes(display, window, &attributes)) continue;
            ShownWindow found;
            found.id = window;
            found.title = name;
            Window ignored = None;
            XTranslateCoordinates(display, window, root, 0, 0, &found.x, &found.y, &ignored);
            found.width = attributes.width;
            found.height = attributes.height;
            found.viewable = attributes.map_state == IsViewable;
            found.overrideRedirect = attributes.override_redirect != 0;
            return found;
        }
        Window parent = None;
        Window top = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &top, &parent, &children, &count)) continue;
        pending.insert(pending.end(), children, children + count);
        if (children) XFree(children);
    }
    return std::nullopt;
}

// Takes direct children only, in stacking order from the bottom up, with places translated to the
// screen. An id that no longer exists gives an empty list.
std::vector<ShownWindow> XUser::ShownChildren(unsigned long id) {
    std::vector<ShownWindow> shown;
    Display* display = Dpy(m_display);
    const Window root = DefaultRootWindow(display);
    Window parent = None;
    Window top = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, id, &top, &parent, &children, &count)) return shown;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        ShownWindow child;
        child.id = children[i];
        child.title = TextProperty(display, children[i], "WM_NAME", XA_STRING);
        Window ignored = None;
        XTranslateCoordinates(display, children[i], root, 0, 0, &child.x, &child.y, &ignored);
        child.width = attributes.width;
        child.height = attributes.height;
        child.viewable = true;
        shown.push_back(child);
    }
    if (children) XFree(children);
    return shown;
}

void XUser::RequestActivation(unsigned long id) {
    // From a pager or taskbar (2): the user's own wish.
    AskWindowManager(Dpy(m_display), id, "_NET_ACTIVE_WINDOW", {2, CurrentTime});
    Sync();
}

void XUser::RequestStates(unsigned long id, const std::vector<std::string>& states, bool add) {
    Display* display = Dpy(m_display);
    // _NET_WM_STATE_ADD (1) or _NET_WM_STATE_REMOVE (0), up to two states, from a pager or taskbar (2).
    std::array<long, 5> items{add ? 1 : 0, 0, 0, 2, 0};
    // One message holds two states, which lets a pair such as the two maximised directions change
    // together. Names after the second are not sent.
    for (std::size_t i = 0; i < states.size() && i < 2; ++i)
        items[1 + i] = static_cast<long>(XInternAtom(display, states[i].c_str(), False));
    AskWindowManager(display, id, "_NET_WM_STATE", items);
    Sync();
}

void XUser::RequestClose(unsigned long id) {
    // From a pager or taskbar (2).
    AskWindowManager(Dpy(m_display), id, "_NET_CLOSE_WINDOW", {CurrentTime, 2});
    Sync();
}

namespace {

// The names of the atoms in a window's property of type ATOM.
std::vector<std::string> AtomNames(Display* display, Window window, const char* property) {
    std::vector<std::string> names;
    for (const long atom :
         ui::x11::LongsProperty(display, window, XInternAtom(display, property, False), XA_ATOM, 4096)) {
        // An atom the server does not know gives null and is skipped. Each name is Xlib's memory
        // and is freed once it is copied.
        if (char* name = XGetAtomName(display, static_cast<Atom>(atom))) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    return names;
}

}  // namespace

std::vector<std::string> XUser::States(unsigned long id) {
    return AtomNames(Dpy(m_display), id, "_NET_WM_STATE");
}

std::vector<std::string> XUser::AllowedActions(unsigned long id) {
    return AtomNames(Dpy(m_display), id, "_NET_WM_ALLOWED_ACTIONS");
}

// A window without WM_STATE, one that no window manager has taken on or that has been withdrawn,
// counts as withdrawn. So does any value other than normal or iconic.
XUser::WmState XUser::StateOf(unsigned long id) {
    Display* display = Dpy(m_display);
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    const std::vector<long> states = ui::x11::LongsProperty(display, id, wmState, wmState, 2);
    const long state = states.empty() ? WithdrawnState : states.front();
    if (state == NormalState) return WmState::Normal;
    return state == IconicState ? WmState::Iconic : WmState::Withdrawn;
}

// Looks for the name in the list the window manager keeps on the root. Without such a list the
// answer is no.
bool XUser::WindowManagerSupports(const std::string& name) {
    const std::vector<std::string> supported =
        AtomNames(Dpy(m_display), DefaultRootWindow(Dpy(m_display)), "_NET_SUPPORTED");
    return std::find(supported.begin(), supported.end(), name) != supported.end();
}

void XUser::RequestIconify(unsigned long id) {
    // Minimising is asked for with the older WM_CHANGE_STATE message, whose single item is the
    // state wanted.
    AskWindowManager(Dpy(m_display), id, "WM_CHANGE_STATE", {IconicState});
    Sync();
}

unsigned long XUser::ActiveWindow() {
    Display* display = Dpy(m_display);
    // None is 0, so 0 means that no active window is named.
    return WindowProperty(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW");
}

ShownWindow XUser::WorkArea() {
    Display* display = Dpy(m_display);
    const Window root = DefaultRootWindow(display);
    // Starts out as the whole screen, which stands when the property gives no usable area for the
    // current desktop.
    ShownWindow area{0,
                     "",
                     0,
                     0,
                     DisplayWidth(display, DefaultScreen(display)),
                     DisplayHeight(display, DefaultScreen(display)),
                     true,
                     false};
    const auto cardinals = [&](const char* name) {
        return ui::x11::LongsProperty(display, root, XInternAtom(display, name, False), XA_CARDINAL, 1024);
    };
    const std::vector<long> current = cardinals("_NET_CURRENT_DESKTOP");
    const std::vector<long> areas = cardinals("_NET_WORKAREA");
    const std::size_t desktop = current.empty() ? 0 : static_cast<std::size_t>(current.front());
    // The property holds x, y, width and height for each desktop in turn. Desktop 2 starts at
    // index 8, so at least 12 values must be there; an area without width or height is ignored.
    if (areas.size() >= desktop * 4 + 4 && areas[desktop * 4 + 2] > 0 && areas[desktop * 4 + 3] > 0) {
        area.x = static_cast<int>(areas[desktop * 4]);
        area.y = static_cast<int>(areas[desktop * 4 + 1]);
        area.width = static_cast<int>(areas[desktop * 4 + 2]);
        area.height = static_cast<int>(areas[desktop * 4 + 3]);
    }
    return area;
}

// Lists all the top-level windows again at each call. The id has to be one TopLevels gives, which
// under a window manager is the client's and not its frame's.
std::optional<ShownWindow> XUser::Find(unsigned long id) {
    for (const ShownWindow& window : TopLevels())
        if (window.id == id) return window;
    return std::nullopt;
}

std::optional<ShownWindow> XUser::WaitFor(const std::function<bool(const ShownWindow&)>& match,
                                          std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    // The windows are looked at before the time is, so even a limit of zero gets one full look.
    for (;;) {
        const std::vector<ShownWindow> windows = TopLevels();
        // Goes from the top of the stack down, so where several windows match, the one nearest the
        // user is returned.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            if (match(*it)) return WindowManagerRunning() ? Placed(*it) : *it;
        if (Clock::now() > deadline) return std::nullopt;
        Pause();
    }
}

ShownWindow XUser::Placed(const ShownWindow& window) {
    // A window manager may place a window it was asked to map a moment later (its placement policy, a
    // window kept on the work area): the window's place once two looks in a row agree, for at most a second.
    ShownWindow last = window;
    // This second comes on top of the limit WaitFor was given.
    const auto deadline = Clock::now() + std::chrono::seconds(1);
    while (Clock::now() < deadline) {
        Pause();
        Pause();
        const std::optional<ShownWindow> now = Find(window.id);
        // The window went while its place was being watched; the last place seen is still
        // returned.
        if (!now) return last;
        if (now->x == last.x && now->y == last.y && now->width == last.width && now->height == last.height)
            return *now;
        last = *now;
    }
    return last;
}

std::optional<ShownWindow> XUser::WaitForTitle(const std::string& prefix, std::chrono::milliseconds limit) {
    // rfind with position 0 can only match at the start, which makes it a prefix test. An empty
    // prefix fits every viewable window.
    return WaitFor([&](const ShownWindow& w) { return w.viewable && w.title.rfind(prefix, 0) == 0; }, limit);
}

bool XUser::WaitUntilHidden(unsigned long id, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        const std::optional<ShownWindow> window = Find(id);
        // A window that was destroyed counts as hidden just as one that was unmapped.
        if (!window || !window->viewable) {
            // The caller may click next, so the change of focus is waited out first. That can add
            // up to two seconds beyond the limit.
            if (WindowManagerRunning()) WaitForActiveWindowAfter(id);
            return true;
        }
        if (Clock::now() > deadline) return false;
        Pause();
    }
}

void XUser::WaitForSettledFocus() {
    // No window has the id 0, so this waits until some window is active and remains so. With none
    // active it runs for the full two seconds.
    if (WindowManagerRunning()) WaitForActiveWindowAfter(0);
}

void XUser::WaitForActiveWindowAfter(unsigned long id) {
    // A window manager gives the focus to another window a moment after the focused one went (its owner,
    // the window below): a click meanwhile would meet that change half way, which no hand is quick enough
    // for. Until the active window is another one and stays so over two looks, for at most two seconds.
    Display* display = Dpy(m_display);
    const Window root = DefaultRootWindow(display);
    // The first look may still name the window that went; the test on the id below keeps that from
    // counting as settled.
    Window last = WindowProperty(display, root, "_NET_ACTIVE_WINDOW");
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < deadline) {
        Pause();
        Pause();
        const Window now = WindowProperty(display, root, "_NET_ACTIVE_WINDOW");
        // Returns at the second look in a row that names the same window, provided it is not the
        // one that went. Running out of time is no failure: the caller simply goes on.
        if (now == last && now != id) return;
        last = now;
    }
}

std::optional<ShownWindow> XUser::WaitForNewPopup(const std::vector<ShownWindow>& before,
                                                  std::chrono::milliseconds limit) {
    return WaitFor(
        [&](const ShownWindow& w) {
            // Menus and other popups bypass the window manager, hence the test on
            // override-redirect. Windows under 8 pixels either way are not taken for a popup.
            if (!w.viewable || !w.overrideRedirect || w.width < 8 || w.height < 8) return false;
            for (const ShownWindow& old : before)
                if (old.id == w.id && old.viewable) return false;
            return true;
        },
        limit);
}

void XUser::MoveTo(int x, int y) {
    // The screen number -1 means the one the pointer is on, and x and y are absolute.
    XTestFakeMotionEvent(Dpy(m_display), -1, x, y, CurrentTime);
    Sync();
}

// A hand's pace: the pointer rests on a button before it is pressed (skinned buttons light up on the move
// and take the press after it), and a press lasts a moment. The delays are the user's, not waits for the
// program.
static void HandPause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

void XUser::Click(int x, int y, int button) {
    MoveTo(x, y);
    HandPause();
    XTestFakeButtonEvent(Dpy(m_display), static_cast<unsigned int>(button), True, CurrentTime);
    // The press must have reached the server before the pause begins. Left in the output buffer it
    // would go out together with the release, and the press would last no time.
    Sync();
    HandPause();
    XTestFakeButtonEvent(Dpy(m_display), static_cast<unsigned int>(button), False, CurrentTime);
    Sync();
}

unsigned long XUser::ShowColouredWindow(int x, int y, int width, int height, std::uint32_t rgb) {
    Display* display = Dpy(m_display);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = rgb;  // a 24-bit TrueColor screen takes 0xRRGGBB as it is
    // A window manager leaves such a window alone, so it appears at exactly the place and size
    // asked for, without a frame.
    attributes.override_redirect = True;
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWBackPixel | CWOverrideRedirect, &attributes);
    XMapRaised(display, window);
    Sync();
    // The window belongs to this connection: it lasts until RemoveWindow is called with its id or
    // the connection closes.
    return window;
}

void XUser::Raise(unsigned long id) {
    XRaiseWindow(Dpy(m_display), id);
    Sync();
}

void XUser::RemoveWindow(unsigned long id) {
    XDestroyWindow(Dpy(m_display), id);
    Sync();
}

void XUser::DoubleClick(int x, int y) {
    MoveTo(x, y);
    HandPause();
    // Two clicks at a quick hand's pace, well inside the double-click time: a window manager that takes the
    // first press to focus and raise the window hands it on before the second comes.
    for (int i = 0; i < 2; ++i) {
        // The gap comes only before the second click. With the 30 ms each press lasts, the second
        // press follows the first after about 110 ms.
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(80));
        XTestFakeButtonEvent(Dpy(m_display), 1, True, CurrentTime);
        Sync();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        XTestFakeButtonEvent(Dpy(m_display), 1, False, CurrentTime);
        Sync();
    }
}

void XUser::Drag(int fromX, int fromY, int toX, int toY) {
    MoveTo(fromX, fromY);
    HandPause();
    XTestFakeButtonEvent(Dpy(m_display), 1, True, CurrentTime);
    Sync();
    HandPause();
    constexpr int kSteps = 12;
    for (int step = 1; step <= kSteps; ++step) {
        // Multiplying before dividing makes the last step land exactly on the target. From 100 to
        // 200 the first step gives 100 + 100 / 12 = 108 and the twelfth gives 200.
        MoveTo(fromX + (toX - fromX) * step / kSteps, fromY + (toY - fromY) * step / kSteps);
        // A hand's pace again: a window manager that took the drag moves the window at each motion.
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    // The pointer rests at the target before the button goes up, so the last motion can be handled
    // while the drag is still on.
    HandPause();
    XTestFakeButtonEvent(Dpy(m_display), 1, False, CurrentTime);
    Sync();
}

void XUser::Key(const std::string& name, const std::vector<std::string>& modifiers) {
    Display* display = Dpy(m_display);
    // Keeps the modifiers' codes in the order they were pressed, so that they can be let go in
    // reverse, as fingers do.
    std::vector<KeyCode> held;
    for (const std::string& modifier : modifiers) {
        const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(modifier.c_str()));
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        held.push_back(code);
    }
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(name.c_str()));
    // A keycode of 0 means the keyboard has no key for the name. The test fails, but the code
    // below still releases the modifiers, which would otherwise stay down on the server.
    if (code == 0) {
        ADD_FAILURE() << "no key for " << name;
    } else {
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        Sync();
        HandPause();
        XTestFakeKeyEvent(display, code, False, CurrentTime);
    }
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        XTestFakeKeyEvent(display, *it, False, CurrentTime);
    Sync();
}

// Sends one half of a key stroke, so a key can be held while other input is sent. The caller has
// to send the release with down set to false.
void XUser::KeyEvent(const std::string& name, bool down) {
    Display* display = Dpy(m_display);
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(name.c_str()));
    if (code == 0) {
        ADD_FAILURE() << "no key for " << name;
        return;
    }
    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
    Sync();
    HandPause();
}

void XUser::Type(const std::string& text) {
    Display* display = Dpy(m_display);
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    for (const char c : text) {
        // A plain char may be signed, and a letter such as 0xE9 would then turn into a huge
        // keysym. Going through unsigned char keeps it at 0xE9.
        const KeySym symbol =
            static_cast<KeySym>(static_cast<unsigned char>(c));  // Latin-1 keysyms are the code
        const KeyCode code = XKeysymToKeycode(display, symbol);
        // A character without a key fails the test, but the rest of the text is still typed.
        if (code == 0) {
            ADD_FAILURE() << "no key types " << c;
            continue;
        }
        // Compares with what the key gives unshifted. The A key gives a lower-case a, so a capital
        // A needs shift and a lower-case one does not.
        const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != symbol;
        if (shifted) XTestFakeKeyEvent(display, shift, True, CurrentTime);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        if (shifted) XTestFakeKeyEvent(display, shift, False, CurrentTime);
        Sync();
    }
}

Picture XUser::Shot() {
    Display* display = Dpy(m_display);
    const Screen* screen = DefaultScreenOfDisplay(display);
    // The whole screen is described as a window at its corner, so both kinds of shot take the same
    // path.
    return Shot(ShownWindow{0, "", 0, 0, WidthOfScreen(screen), HeightOfScreen(screen), true, false});
}

Picture XUser::Shot(const ShownWindow& window) {
    Display* display = Dpy(m_display);
    Picture picture;
    const Screen* screen = DefaultScreenOfDisplay(display);
    // Asking the server for an area that reaches outside the root is an error, so the window is
    // first cut to the screen. For one partly off the left edge, column 0 of the picture is the
    // screen's column 0 and not the window's.
    const int x0 = std::clamp(window.x, 0, WidthOfScreen(screen));
    const int y0 = std::clamp(window.y, 0, HeightOfScreen(screen));
    const int x1 = std::clamp(window.x + window.width, 0, WidthOfScreen(screen));
    const int y1 = std::clamp(window.y + window.height, 0, HeightOfScreen(screen));
    // Nothing of the window is on the screen, and the picture stays empty with a width of 0.
    if (x1 <= x0 || y1 <= y0) return picture;
    // What the screen shows there, whatever window paints it: the root's contents.
    XImage* image = XGetImage(display, DefaultRootWindow(display), x0, y0, static_cast<unsigned>(x1 - x0),
                              static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
    if (!image) return picture;
    picture.width = x1 - x0;
    picture.height = y1 - y0;
    picture.bgr.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    std::uint8_t* out = picture.bgr.data();
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // The pixel is read as 0xRRGGBB, so taking the low byte first stores blue, green, red,
            // the order At expects.
            const unsigned long pixel = XGetPixel(image, x, y);
            *out++ = static_cast<std::uint8_t>(pixel & 0xFF);
            *out++ = static_cast<std::uint8_t>((pixel >> 8) & 0xFF);
            *out++ = static_cast<std::uint8_t>((pixel >> 16) & 0xFF);
        }
    }
    XDestroyImage(image);
    return picture;
}

// Reads the icon from the window's WM_HINTS. The picture stays empty when there are no hints, when
// they lack the pixmap or the mask, or when either image cannot be fetched.
Picture XUser::HintIcon(unsigned long id) {
    Display* display = Dpy(m_display);
    Picture picture;
    XWMHints* hints = XGetWMHints(display, id);
    if (hints == nullptr) return picture;
    const bool named = (hints->flags & IconPixmapHint) != 0 && (hints->flags & IconMaskHint) != 0;
    Window root = None;
    int px = 0;
    int py = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    XImage* shown = nullptr;
    XImage* mask = nullptr;
    if (named &&
        XGetGeometry(display, hints->icon_pixmap, &root, &px, &py, &width, &height, &border, &depth)) {
        shown = XGetImage(display, hints->icon_pixmap, 0, 0, width, height, AllPlanes, ZPixmap);
        // The mask has a single bit per pixel, so one plane is read. It is fetched at the icon's
        // size, which lets one pair of coordinates serve both images.
        mask = XGetImage(display, hints->icon_mask, 0, 0, width, height, 1, XYPixmap);
    }
    if (shown != nullptr && mask != nullptr) {
        picture.width = static_cast<int>(width);
        picture.height = static_cast<int>(height);
        // Starts all black, and pixels the mask leaves out keep that. An icon whose mask hides
        // everything comes out as one colour, and DrawnShare gives 0 for it.
        picture.bgr.assign(static_cast<std::size_t>(width) * height * 3, 0);
        std::uint8_t* out = picture.bgr.data();
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x, out += 3) {
                if (XGetPixel(mask, x, y) == 0) continue;
                const unsigned long pixel = XGetPixel(shown, x, y);
                out[0] = static_cast<std::uint8_t>(pixel & 0xFF);
                out[1] = static_cast<std::uint8_t>((pixel >> 8) & 0xFF);
                out[2] = static_cast<std::uint8_t>((pixel >> 16) & 0xFF);
            }
        }
    }
    // One image may have been fetched without the other, so each is released by itself.
    if (shown != nullptr) XDestroyImage(shown);
    if (mask != nullptr) XDestroyImage(mask);
    XFree(hints);
    return picture;
}

Picture XUser::WaitForPicture(const ShownWindow& window, const std::function<bool(const Picture&)>& check,
                              std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        Picture shown = Shot(window);
        // On running out of time the last picture is returned all the same. The caller tells
        // success from failure by testing the picture again.
        if (check(shown) || Clock::now() > deadline) return shown;
        Pause();
    }
}

Picture XUser::SettledShot() {
    Display* display = Dpy(m_display);
    const Screen* screen = DefaultScreenOfDisplay(display);
    return SettledShot(ShownWindow{0, "", 0, 0, WidthOfScreen(screen), HeightOfScreen(screen), true, false},
                       std::chrono::seconds(2));
}

void XUser::WaitForCompositedFrame() {
    Display* display = Dpy(m_display);
    // A compositing manager owns a selection named after its screen, _NET_WM_CM_S0 for screen 0.
    // Without an owner the server draws straight to the screen and there is no frame to wait for.
    const Atom compositor =
        XInternAtom(display, ("_NET_WM_CM_S" + std::to_string(DefaultScreen(display))).c_str(), False);
    if (XGetSelectionOwner(display, compositor) == None) return;
    // A pixel of the journey's own in the screen's bottom left corner, in a colour no window paints there.
    constexpr unsigned long kMark = 0x01FE02;
    const ShownWindow spot{0, "", 0, HeightOfScreen(DefaultScreenOfDisplay(display)) - 1, 1, 1, true, true};
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = kMark;
    const Window mark =
        XCreateWindow(display, DefaultRootWindow(display), spot.x, spot.y, 1, 1, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, mark);
    Sync();
    // Polls the one pixel until it has the mark's colour, or no longer has it, for at most two
    // seconds. An empty shot counts as neither.
    const auto shows = [&](bool marked) {
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        while (Clock::now() < deadline) {
            const Picture seen = Shot(spot);
            if (seen.width == 1 && (seen.At(0, 0) == kMark) == marked) return;
            Pause();
        }
    };
    // Once the mark can be seen, the compositor has painted a frame made after this call began.
    shows(true);
    XDestroyWindow(display, mark);
    Sync();
    // Waits for the mark to go as well, so that it does not get into the caller's picture.
    shows(false);
}

Picture XUser::SettledShot(const ShownWindow& window, std::chrono::milliseconds limit) {
    // Has to come before the first shot: two shots of the same outdated frame would agree and pass
    // for a settled picture.
    WaitForCompositedFrame();
    const auto deadline = Clock::now() + limit;
    Picture last = Shot(window);
    for (;;) {
        Pause();
        Pause();
        Picture next = Shot(window);
        // With tolerance 0 a single changed pixel keeps the wait going. Something that never stops
        // moving is returned as it looks when the limit runs out.
        if (next.DifferenceFrom(last, 0) == 0 || Clock::now() > deadline) return next;
        last = std::move(next);
    }
}

std::string SaveShot(const Picture& picture, const std::string& step) {
    // Counts over the whole process and not per test, so the numbers in a later test's folder
    // carry on from the earlier ones.
    static std::atomic<int> number{0};
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "journey";
    // Under a window manager the shots go to a folder of its own, beside the bare server's.
    const char* windowManager = std::getenv("VEXA_JOURNEY_WM");
    const std::string desktop = windowManager != nullptr && *windowManager != 0 ? windowManager : "";
    const std::filesystem::path folder =
        std::filesystem::path(testing_support::BuildOutputDir("journey-shots")) / desktop / name;
    // The calls that take this report their failure in it and do not throw, so a folder that
    // cannot be emptied or made does not end the journey.
    std::error_code ec;
    {
        // A journey's first shot empties its folder: shots of an earlier run would mix with this one's.
        static std::mutex lock;
        static std::string emptied;
        std::lock_guard guard(lock);
        // Only the folder of the latest shot is remembered, so emptying happens when the test's
        // name changes and not at each shot. The lock keeps two threads from emptying it at once.
        if (emptied != folder.string()) {
            std::filesystem::remove_all(folder, ec);
            emptied = folder.string();
        }
    }
    std::filesystem::create_directories(folder, ec);
    char prefix[16];
    // fetch_add returns the value before adding, so the first shot is number 1. With the step
    // after-BTN_CLOSE that gives 01-after-BTN_CLOSE.png.
    std::snprintf(prefix, sizeof prefix, "%02d-", number.fetch_add(1) + 1);
    const std::filesystem::path path = folder / (prefix + step + ".png");
    // An empty picture writes no file, though it has used up a number and its path is still
    // returned.
    if (picture.width > 0 && picture.height > 0) {
        image::ImageView view;
        view.pixels = picture.bgr.data();
        view.width = picture.width;
        view.height = picture.height;
        view.bytesPerPixel = 3;
        // The rows lie one after another without padding, so the step from row to row is exactly
        // three bytes per pixel of width.
        view.stride = static_cast<std::size_t>(picture.width) * 3;
        (void)image::SavePng(path.string(), view, false);
    }
    return path.string();
}

}  // namespace journeys
