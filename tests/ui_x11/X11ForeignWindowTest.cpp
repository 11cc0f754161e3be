// A host child window takes another X client's window on a private Xvfb, as the embedder of XEmbed: the
// client is reparented into the host's socket and told so, follows the host's place, size and visibility
// (its own and its ancestors'), hears the host's focus come and go, and is put back on the desktop when the
// host goes.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ForeignWindow.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/X11Backend.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/ResidentMemory.h"
#include "tests/common/XvfbServer.h"
#include "tests/ui/UiTestSupport.h"

// Xlib's macros clash with the window system's names: after every other header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace uitest;

namespace {

constexpr long kEmbeddedNotify = 0;
constexpr long kWindowActivate = 1;
constexpr long kWindowDeactivate = 2;
constexpr long kFocusIn = 4;
constexpr long kFocusOut = 5;

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Geometry& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}

class X11ForeignWindowTest : public UiTest {
protected:
    void SetUp() override {
        VEXA_NEED_INSTALLED(testing_support::XvfbServer::Installed(), "Xvfb");
        UiTest::SetUp();
        XInitThreads();
        ASSERT_TRUE(m_server.Start("320x240x24")) << m_server.Failure();
        m_peer = XOpenDisplay(m_server.Display().c_str());
        ASSERT_NE(m_peer, nullptr);
        m_xembed = XInternAtom(m_peer, "_XEMBED", False);
        std::string failure;
        auto backend = ui::X11Backend::Open(m_server.Display(), ui::X11Backend::Options{}, &failure);
        ASSERT_NE(backend, nullptr) << failure;
        m_backend = backend.get();
        ui::SetBackend(std::move(backend));

        // A top-level window with a panel; the host sits in the panel at (30, 20) of the top-level window.
        m_top = CreateWindowEx(0, kClassName, L"Host", WS_POPUP | WS_VISIBLE, 40, 30, 220, 170, nullptr,
                               nullptr, nullptr, nullptr);
        m_panel = CreateWindowEx(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 20, 10, 180, 130, m_top, nullptr,
                                 nullptr, nullptr);
        m_other = MakeChild(m_top, 7);
        m_host = ui::CreateForeignHost(m_panel, 10, 10, 120, 80, 5);
        ASSERT_NE(m_host, nullptr);
        SetActiveWindow(m_top);
        Settle();

        // The client: an unmapped top-level window that asks to be shown once embedded.
        m_client = XCreateSimpleWindow(m_peer, DefaultRootWindow(m_peer), 0, 0, 10, 10, 0, 0, 0);
        const Atom info = XInternAtom(m_peer, "_XEMBED_INFO", False);
        const unsigned long values[2] = {0, 1};  // version 0, XEMBED_MAPPED
        XChangeProperty(m_peer, m_client, info, info, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(values), 2);
        XSelectInput(m_peer, m_client, StructureNotifyMask);
        XSync(m_peer, False);
    }
    void TearDown() override {
        if (!m_peer) return;
        ui::DestroyThreadMessageQueue();
        if (m_backend) m_backend->Close();
        ui::SetBackend(std::make_unique<ui::HeadlessBackend>());
        XCloseDisplay(m_peer);
        UiTest::TearDown();
    }

    void Settle() {
        for (int i = 0; i < 3; ++i) {
            Pump();
            m_backend->Sync();
        }
    }

    // The XEmbed messages the client got since the last call: (message, detail, data1).
    std::vector<std::vector<long>> Messages() {
        Settle();
        XSync(m_peer, False);
        std::vector<std::vector<long>> messages;
        while (XPending(m_peer) > 0) {
            XEvent event;
            XNextEvent(m_peer, &event);
            if (event.type == ClientMessage && event.xclient.message_type == m_xembed) {
                messages.push_back(
                    {event.xclient.data.l[1], event.xclient.data.l[2], event.xclient.data.l[3]});
            }
        }
        return messages;
    }

    Window ParentOf(Window w) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_peer, w, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        return parent;
    }

    Geometry GeometryOf(Window w) {
        XWindowAttributes a{};
        XGetWindowAttributes(m_peer, w, &a);
        return Geometry{a.x, a.y, a.width, a.height};
    }

    int MapState(Window w) {
        Settle();
        XWindowAttributes a{};
        XGetWindowAttributes(m_peer, w, &a);
        return a.map_state;
    }

    testing_support::XvfbServer m_server;
    Display* m_peer = nullptr;
    Atom m_xembed = 0;
    ui::X11Backend* m_backend = nullptr;
    HWND m_top = nullptr;
    HWND m_panel = nullptr;
    HWND m_other = nullptr;
    HWND m_host = nullptr;
    Window m_client = 0;
};

TEST_F(X11ForeignWindowTest, ClientIsTakenIntoTheHostAndFollowsItsPlaceAndVisibility) {
    ASSERT_TRUE(ui::EmbedForeignWindow(m_host, m_client));
    EXPECT_EQ(ui::EmbeddedForeignWindow(m_host), m_client);

    const Window socket = ParentOf(m_client);
    const Window topX = static_cast<Window>(m_backend->XWindowOf(m_top));
    ASSERT_NE(topX, 0u);
    EXPECT_EQ(ParentOf(socket), topX) << "the socket lies inside the top-level window's X window";
    const std::vector<std::vector<long>> told = Messages();
    ASSERT_GE(told.size(), 2u);
    EXPECT_EQ(told[0], (std::vector<long>{kEmbeddedNotify, 0, static_cast<long>(socket)}));
    EXPECT_EQ(told[1][0], kWindowActivate);
    EXPECT_EQ(GeometryOf(socket), (Geometry{30, 20, 120, 80}));
    EXPECT_EQ(GeometryOf(m_client), (Geometry{0, 0, 120, 80}));
    EXPECT_EQ(MapState(m_client), IsViewable) << "the client asked to be shown";

    // Moves and sizes of the host, and of an ancestor the host is not told about.
    struct Move {
        const char* name;
        HWND window;
        RECT to;  // in the parent's client area
        Geometry socket;
    };
    const Move moves[] = {
        {"host moved and sized", m_host, {5, 15, 155, 75}, {25, 25, 150, 60}},
        {"host sized only", m_host, {5, 15, 105, 115}, {25, 25, 100, 100}},
        {"panel moved", m_panel, {0, 0, 180, 130}, {5, 15, 100, 100}},
    };
    for (const Move& m : moves) {
        MoveWindow(m.window, m.to.left, m.to.top, m.to.right - m.to.left, m.to.bottom - m.to.top, TRUE);
        Settle();
        EXPECT_EQ(GeometryOf(socket), m.socket) << m.name;
        EXPECT_EQ(GeometryOf(m_client), (Geometry{0, 0, m.socket.width, m.socket.height})) << m.name;
    }

    struct Visibility {
        const char* name;
        HWND window;
        int command;
        int state;
    };
    const Visibility steps[] = {
        {"host hidden", m_host, SW_HIDE, IsUnviewable},     {"host shown", m_host, SW_SHOW, IsViewable},
        {"panel hidden", m_panel, SW_HIDE, IsUnviewable},   {"panel shown", m_panel, SW_SHOW, IsViewable},
        {"top-level hidden", m_top, SW_HIDE, IsUnviewable}, {"top-level shown", m_top, SW_SHOW, IsViewable},
    };
    for (const Visibility& v : steps) {
        ShowWindow(v.window, v.command);
        EXPECT_EQ(MapState(m_client), v.state) << v.name;
    }
}

TEST_F(X11ForeignWindowTest, ClientHearsItsWindowActivatedAndDeactivated) {
    ASSERT_TRUE(ui::EmbedForeignWindow(m_host, m_client));
    Messages();
    struct Step {
        const char* name;
        HWND activate;
        std::vector<std::vector<long>> told;
    };
    const Step steps[] = {
        {"no window of ours active", nullptr, {{kWindowDeactivate, 0, 0}}},
        {"its window active again", m_top, {{kWindowActivate, 0, 0}}},
        {"already active", m_top, {}},
    };
    for (const Step& step : steps) {
        SetActiveWindow(step.activate);
        EXPECT_EQ(Messages(), step.told) << step.name;
    }
    // Another window of ours taking the activation deactivates the client's window.
    const HWND second = CreateWindowEx(0, kClassName, L"Second", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr,
                                       nullptr, nullptr, nullptr);
    SetActiveWindow(second);
    EXPECT_EQ(Messages(), (std::vector<std::vector<long>>{{kWindowDeactivate, 0, 0}}));
    DestroyWindow(second);
}

TEST_F(X11ForeignWindowTest, ClientHearsTheHostsFocusComeAndGo) {
    SetFocus(m_host);  // before the embedding: told when it is taken
    ASSERT_TRUE(ui::EmbedForeignWindow(m_host, m_client));
    std::vector<std::vector<long>> told = Messages();
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), (std::vector<long>{kFocusIn, 0, 0}));

    SetFocus(m_other);
    told = Messages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0][0], kFocusOut);

    SetFocus(m_host);
    told = Messages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], (std::vector<long>{kFocusIn, 0, 0}));
}

TEST_F(X11ForeignWindowTest, ClientGoesBackToTheDesktopWhenTheHostIsDestroyed) {
    ASSERT_TRUE(ui::EmbedForeignWindow(m_host, m_client));
    const Window socket = ParentOf(m_client);
    ASSERT_NE(socket, DefaultRootWindow(m_peer));
    DestroyWindow(m_host);
    Settle();
    EXPECT_EQ(ParentOf(m_client), DefaultRootWindow(m_peer)) << "the client lives on";
    EXPECT_EQ(MapState(m_client), IsUnmapped);
    EXPECT_EQ(ParentOf(socket), 0u) << "the socket is gone";
}

TEST_F(X11ForeignWindowTest, WhatCannotBeEmbeddedIsRefused) {
    EXPECT_FALSE(ui::EmbedForeignWindow(m_other, m_client)) << "not a host window";
    EXPECT_FALSE(ui::EmbedForeignWindow(m_host, 0x7fffff0)) << "no such X window";
    EXPECT_EQ(ui::EmbeddedForeignWindow(m_host), 0u);
    EXPECT_EQ(ParentOf(m_client), DefaultRootWindow(m_peer));
    ASSERT_TRUE(ui::EmbedForeignWindow(m_host, m_client)) << "a refused window leaves the host free";
    EXPECT_FALSE(ui::EmbedForeignWindow(m_host, m_client)) << "a host holds one window";
}

}  // namespace

// Another client sends the socket messages by the hundred thousand, which the server hands to the client that
// made the socket: they are taken off as they come and dropped, and the heap stays where it was through
// flood after flood and the tab switch after each (the host hidden and shown, which syncs the connection).
TEST_F(X11ForeignWindowTest, MessagesAnotherClientSendsToTheSocketPileUpNowhere) {
    ASSERT_TRUE(ui::EmbedForeignWindow(m_host, m_client));
    Settle();
    const Window socket = ParentOf(m_client);
    ASSERT_NE(socket, 0u);

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = socket;
    event.xclient.message_type = m_xembed;
    event.xclient.format = 32;
    std::vector<std::size_t> live{testing_support::LiveHeapBytes()};
    for (int flood = 0; flood < 4; ++flood) {
        for (long i = 0; i < 100000; ++i) {
            event.xclient.data.l[1] = i % 16;
            XSendEvent(m_peer, socket, False, NoEventMask, &event);
        }
        XSync(m_peer, False);
        ShowWindow(m_panel, SW_HIDE);
        Settle();
        ShowWindow(m_panel, SW_SHOW);
        Settle();
        live.push_back(testing_support::LiveHeapBytes());
    }
    const long grown = static_cast<long>(live.back()) - static_cast<long>(live.front());
    EXPECT_LT(grown, 4l << 20) << "four floods kept " << grown << " bytes more";
    EXPECT_EQ(MapState(m_client), IsViewable) << "the page shows again";
}
