// The desktop-lyrics window on a private X server with a compositing manager: it maps above other windows
// with a 32-bit visual, and where its picture is opaque the X window shows the very colours the painter
// drew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/UserSettings.h"
#include "desklyrics/DesktopLyrics.h"
#include "platform/mfc/DialogTemplate.h"
#include "platform/sys/ExePath.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/X11Backend.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/NullDeskLyricNeighbours.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XvfbServer.h"
#include "tests/ui/UiTestSupport.h"

// Xlib's macros (None, Status, Bool) would rename the names above; it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/ui/X11Property.h"

namespace {

// Uses two connections to one private server. The backend under test has its own, while m_peer
// belongs to the test, which first plays the compositing manager through it and later reads back
// window state and pixels as any other X client would see them.
class DeskLyricsXvfbTest : public uitest::UiTest {
protected:
    void SetUp() override {
        VEXA_NEED_INSTALLED(testing_support::XvfbServer::Installed(), "Xvfb");
        uitest::UiTest::SetUp();
        // Xlib wants this before its other calls in a process that may use it from more than one
        // thread.
        XInitThreads();
        ASSERT_TRUE(m_server.Start("1366x768x24")) << m_server.Failure();
        m_peer = XOpenDisplay(m_server.Display().c_str());
        ASSERT_NE(m_peer, nullptr);
        XVisualInfo wanted{};
        wanted.depth = 32;
        int visuals = 0;
        // Only the depth is matched and only the count matters, so the list is freed at once. The
        // skip below leaves SetUp with m_peer open and m_backend still null, which TearDown allows
        // for.
        XVisualInfo* found = XGetVisualInfo(m_peer, VisualDepthMask, &wanted, &visuals);
        if (found != nullptr) XFree(found);
        if (visuals == 0) GTEST_SKIP() << "the server has no 32-bit visual";
        // Play the compositing manager before the backend looks, so that layered windows get alpha.
        const Window stand = XCreateSimpleWindow(m_peer, DefaultRootWindow(m_peer), 0, 0, 1, 1, 0, 0, 0);
        // A compositing manager for screen 0 announces itself by owning this selection. A
        // selection needs a window as its owner, and a tiny one that is never mapped will do.
        XSetSelectionOwner(m_peer, XInternAtom(m_peer, "_NET_WM_CM_S0", False), stand, CurrentTime);
        // Xlib buffers requests. Without this the backend, asking over its own connection, could
        // look before the server has recorded the owner.
        XSync(m_peer, False);
        std::string failure;
        std::unique_ptr<ui::X11Backend> backend =
            ui::X11Backend::Open(m_server.Display(), ui::X11Backend::Options{true}, &failure);
        ASSERT_NE(backend, nullptr) << failure;
        // Kept before the move, since SetBackend takes the ownership. The pointer is good until
        // TearDown puts another backend in its place.
        m_backend = backend.get();
        ui::SetBackend(std::move(backend));

        std::string error;
        ASSERT_TRUE(LoadProgramDialogTemplates(&error)) << error;
        sys::SetExecutablePathOverride(
            CString((m_temp.path() / "bin" / "VexaVirtualCamera").wstring().c_str()));
        UserSettings::Instance()->SetDeskInit(1);
        DeskLyricNeighbours::Install(&m_neighbours);
    }
    // Undone from the top down: the lyrics window and the message queue go while the X backend
    // still works, then the backend is closed and a headless one put in its place for the tests
    // that follow.
    void TearDown() override {
        // The backend and the neighbours are set up only after this connection is open, and
        // XCloseDisplay below needs a real one.
        if (m_peer == nullptr) return;
        desklyrics::Destroy();
        DeskLyricNeighbours::Install(nullptr);
        ui::DestroyThreadMessageQueue();
        if (m_backend != nullptr) m_backend->Close();
        ui::SetBackend(std::make_unique<ui::HeadlessBackend>());
        XCloseDisplay(m_peer);
        sys::SetExecutablePathOverride(CString());
        uitest::UiTest::TearDown();
    }
    // Mapping and drawing go to the server and come back as events, and handling those can cause
    // further requests. Several rounds of pump and sync let such chains run out before the test
    // looks.
    void Settle() {
        for (int i = 0; i < 4; ++i) {
            uitest::Pump();
            m_backend->Sync();
        }
    }
    Window XOf(HWND hwnd) const { return static_cast<Window>(m_backend->XWindowOf(hwnd)); }
    std::vector<Atom> StateOf(Window window) const {
        // Xlib hands back 32-bit property items as longs, whatever the size of a long, so they are
        // read as such and then turned into atoms.
        const std::vector<long> states =
            ui::x11::LongsProperty(m_peer, window, XInternAtom(m_peer, "_NET_WM_STATE", False), XA_ATOM, 64);
        return std::vector<Atom>(states.begin(), states.end());
    }

    testing_support::NullDeskLyricNeighbours m_neighbours;
    testing_support::TempDir m_temp;
    testing_support::XvfbServer m_server;
    Display* m_peer = nullptr;
    ui::X11Backend* m_backend = nullptr;
};

}  // namespace

TEST_F(DeskLyricsXvfbTest, MapsTopMostWithAlphaAndShowsThePaintersOpaqueColours) {
    ASSERT_TRUE(desklyrics::Create(nullptr));
    CDesktopLyrics& w = *CDesktopLyrics::Instance();
    w.SetColourTemplate(2);
    w.SetSongInfo(L"歌名", L"原唱: 歌手", L"第一句歌词", 1.0f);
    ASSERT_TRUE(w.DrawLyric(L"第一句歌词", L"第二句歌词", 5.0f, 0.4f, 1, 1, 0, 0));
    Settle();
    const Window x = XOf(w.m_hWnd);
    ASSERT_NE(x, 0u);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(m_peer, x, &attributes));
    // Viewable is stronger than mapped: the ancestors must be mapped too. XGetImage on a window
    // relies on it.
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.depth, 32);
    const std::vector<Atom> states = StateOf(x);
    const Atom above = XInternAtom(m_peer, "_NET_WM_STATE_ABOVE", False);
    EXPECT_NE(std::find(states.begin(), states.end(), above), states.end()) << "top-most";

    const desklyrics::CDeskLyricPainter& p = w.Painter();
    // The smaller of picture and window in each direction, because XGetImage fails for an area
    // reaching outside the window and the painter has no pixels beyond its own size.
    const int width = std::min(p.Width(), attributes.width);
    const int height = std::min(p.Height(), attributes.height);
    XImage* image = XGetImage(m_peer, x, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    int opaque = 0;
    int mismatched = 0;
    for (int yy = 0; yy < height; ++yy)
        for (int xx = 0; xx < width; ++xx) {
            const std::uint32_t drawn = p.Pixel(1, xx, yy);
            // Only fully opaque pixels are compared, since their colour does not depend on how
            // alpha is applied. For example, 0xFF204060 gives 255 here and is then compared as
            // 0x204060.
            if ((drawn >> 24) != 255) continue;
            ++opaque;
            const std::uint32_t shown = static_cast<std::uint32_t>(XGetPixel(image, xx, yy)) & 0xFFFFFFu;
            if (shown != (drawn & 0xFFFFFFu)) {
                // Only the first difference is printed, with its place and both values in hex; the
                // rest are just counted, so that a wholly wrong picture does not flood the log.
                if (mismatched == 0)
                    ADD_FAILURE() << xx << "," << yy << " " << std::hex << shown << " " << drawn;
                ++mismatched;
            }
        }
    XDestroyImage(image);
    // Without this a blank picture would pass, as no pixel would have been compared.
    EXPECT_GT(opaque, 100) << "the sung and unsung ink";
    EXPECT_EQ(mismatched, 0);
}
