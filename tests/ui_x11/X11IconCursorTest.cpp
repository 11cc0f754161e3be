// Cursors and window icons on a private Xvfb: SetCursor's cursor is what the server shows over our window
// (read back with XFixes: a made cursor's pixels and hot spot, the standard shapes, a hidden pointer), and
// WM_SETICON fills the window's _NET_WM_ICON. The program runs under a small cursor theme of the test's own.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gdi/Icons.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/X11Backend.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/TestSupport.h"
#include "tests/common/XvfbServer.h"
#include "tests/ui/UiTestSupport.h"

// Xlib's macros clash with the window system's names: after every other header.
#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

using namespace uitest;

namespace {

// Drives one window of our own X11 backend and checks, over a second connection to the same
// private server, what that server holds for it. The environment writes the cursor theme before
// the tests; the fixture then starts the server, opens the peer connection, installs the backend
// and creates the window. Shown, IconProperty and HintIcon sync the backend before they ask
// through the peer, so a change made by SetCursor or WM_SETICON can be read straight afterwards.
// TearDown closes the backend while the server still runs and leaves a headless one installed.
constexpr std::uint32_t kThemeArrow = 0xFF00C000u;
// Unlike kThemeArrow, so the pixels alone tell which theme file was loaded. Both are opaque, so
// premultiplying leaves them as written.
constexpr std::uint32_t kThemeSizeWE = 0xFF0000C0u;

// A cursor theme holding the arrow under its current name and the left-right sizing arrow under its cursor
// font name, as 8x8 squares of one colour. Xcursor reads its search path once a process, so the theme is
// put in place before any test runs.
class CursorThemeEnvironment : public testing::Environment {
public:
    void SetUp() override {
        const std::filesystem::path cursors = m_dir / "vexatest" / "cursors";
        std::filesystem::create_directories(cursors);
        // The two hot spot coordinates differ, so a mix-up of x and y would show.
        Save(cursors / "default", kThemeArrow, 1, 2);
        Save(cursors / "sb_h_double_arrow", kThemeSizeWE, 4, 4);
        // The last argument replaces a value inherited from the user's environment, which would
        // otherwise decide the shapes the test sees.
        setenv("XCURSOR_PATH", m_dir.path().c_str(), 1);
        setenv("XCURSOR_THEME", "vexatest", 1);
    }

private:
    static void Save(const std::filesystem::path& file, std::uint32_t pixel, int xHot, int yHot) {
        XcursorImage* image = XcursorImageCreate(8, 8);
        image->xhot = static_cast<XcursorDim>(xHot);
        image->yhot = static_cast<XcursorDim>(yHot);
        for (int i = 0; i < 64; ++i) image->pixels[i] = pixel;
        // This reserves room for one image but leaves nimage at 0; the next line has to raise it,
        // or the file would hold no image.
        XcursorImages* images = XcursorImagesCreate(1);
        images->images[images->nimage++] = image;
        EXPECT_TRUE(XcursorFilenameSaveImages(file.c_str(), images)) << file;
        // Frees the image held in the list too, so it must not be destroyed separately.
        XcursorImagesDestroy(images);
    }

    testing_support::TempDir m_dir;
};

// Initialised before main, hence registered before the tests start. GoogleTest takes ownership of
// the environment, so nothing here deletes it.
[[maybe_unused]] testing::Environment* const kCursorTheme =
    testing::AddGlobalTestEnvironment(new CursorThemeEnvironment);

// What the server shows as the pointer: size, hot spot and ARGB pixels.
struct ShownCursor {
    int width = 0;
    int height = 0;
    int xHot = 0;
    int yHot = 0;
    std::vector<std::uint32_t> pixels;

    // The hot spot counts as well: two cursors with the same picture but different hot spots are
    // unequal.
    bool operator==(const ShownCursor& o) const {
        return std::tie(width, height, xHot, yHot, pixels) ==
               std::tie(o.width, o.height, o.xHot, o.yHot, o.pixels);
    }
};

class X11IconCursorTest : public UiTest {
protected:
    void SetUp() override {
        VEXA_NEED_INSTALLED(testing_support::XvfbServer::Installed(), "Xvfb");
        UiTest::SetUp();
        // Comes before the first XOpenDisplay, as Xlib's locking has to be set up before a display
        // is opened.
        XInitThreads();
        ASSERT_TRUE(m_server.Start("320x240x24")) << m_server.Failure();
        m_peer = XOpenDisplay(m_server.Display().c_str());
        ASSERT_NE(m_peer, nullptr);
        int event = 0;
        int error = 0;
        if (!XFixesQueryExtension(m_peer, &event, &error)) GTEST_SKIP() << "the server has no XFixes";
        std::string failure;
        auto backend = ui::X11Backend::Open(m_server.Display(), ui::X11Backend::Options{}, &failure);
        ASSERT_NE(backend, nullptr) << failure;
        // Taken before the move leaves backend empty; the fixture only borrows the object.
        m_backend = backend.get();
        ui::SetBackend(std::move(backend));
        m_oldCursor = GetCursor();
        // Covers x 40 to 139 and y 30 to 109 of the screen; the cursor test moves the pointer to a
        // spot inside it.
        m_window = CreateWindowEx(0, kClassName, L"Icons", WS_POPUP | WS_VISIBLE, 40, 30, 100, 80, nullptr,
                                  nullptr, nullptr, nullptr);
        Settle();
    }
    void TearDown() override {
        if (!m_peer) return;
        SetCursor(m_oldCursor);
        ui::DestroyThreadMessageQueue();
        // Still null when the set-up was skipped for want of XFixes or the backend did not open,
        // since TearDown runs then too.
        if (m_backend) m_backend->Close();
        ui::SetBackend(std::make_unique<ui::HeadlessBackend>());
        XCloseDisplay(m_peer);
        UiTest::TearDown();
    }

    // Pumps and syncs in turn, three times, because handling one round can cause another: a
    // request sent while messages are handled may bring back a new event.
    void Settle() {
        for (int i = 0; i < 3; ++i) {
            Pump();
            m_backend->Sync();
        }
    }

    // Syncs the backend first and the peer second, so the cursor change comes before the peer's
    // question. If the server gives no image the result has width 0 and no pixels, so check the
    // width before indexing.
    ShownCursor Shown() {
        m_backend->Sync();
        XSync(m_peer, False);
        ShownCursor shown;
        XFixesCursorImage* image = XFixesGetCursorImage(m_peer);
        if (!image) return shown;
        shown.width = image->width;
        shown.height = image->height;
        shown.xHot = image->xhot;
        shown.yHot = image->yhot;
        for (int i = 0; i < image->width * image->height; ++i) {
            // XFixes hands out one unsigned long per pixel, 8 bytes on 64-bit Linux, with the ARGB
            // value in the low 32 bits; a block copy would therefore be wrong.
            shown.pixels.push_back(static_cast<std::uint32_t>(image->pixels[i]));
        }
        XFree(image);
        return shown;
    }

    std::vector<std::uint32_t> IconProperty() {
        m_backend->Sync();
        std::vector<std::uint32_t> values;
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const Window x = static_cast<Window>(m_backend->XWindowOf(m_window));
        // A window without the property still gives Success but no data, hence the second
        // condition and the empty result. The length counts 32-bit units, so 4096 is ample for the
        // nine values expected at most.
        if (XGetWindowProperty(m_peer, x, XInternAtom(m_peer, "_NET_WM_ICON", False), 0, 4096, False,
                               XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
            data) {
            // Xlib returns format 32 items as longs whatever their size, so they are read as longs
            // and then narrowed.
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            for (unsigned long i = 0; i < items; ++i) values.push_back(static_cast<std::uint32_t>(longs[i]));
            XFree(data);
        }
        return values;
    }

    // The icon of WM_HINTS as the peer reads it: each pixel's colour where the mask shows it, else "-1".
    std::vector<long> HintIcon() {
        m_backend->Sync();
        std::vector<long> shown;
        const Window x = static_cast<Window>(m_backend->XWindowOf(m_window));
        XWMHints* hints = XGetWMHints(m_peer, x);
        if (hints == nullptr) return shown;
        // The pixmap fields mean something only when their flags are set. Hints without an icon
        // give an empty list, just like a window without hints.
        if ((hints->flags & IconPixmapHint) != 0 && (hints->flags & IconMaskHint) != 0) {
            Window root = None;
            int px = 0, py = 0;
            unsigned width = 0, height = 0, border = 0, depth = 0;
            XGetGeometry(m_peer, hints->icon_pixmap, &root, &px, &py, &width, &height, &border, &depth);
            XImage* picture = XGetImage(m_peer, hints->icon_pixmap, 0, 0, width, height, AllPlanes, ZPixmap);
            // Read at the picture's size, so the mask must be at least that large. With a single
            // plane XGetPixel gives 0 or 1.
            XImage* mask = XGetImage(m_peer, hints->icon_mask, 0, 0, width, height, 1, XYPixmap);
            for (unsigned y = 0; picture != nullptr && mask != nullptr && y < height; ++y)
                for (unsigned x = 0; x < width; ++x)
                    shown.push_back(
                        XGetPixel(mask, static_cast<int>(x), static_cast<int>(y)) != 0
                            ? static_cast<long>(XGetPixel(picture, static_cast<int>(x), static_cast<int>(y)) &
                                                0xFFFFFF)
                            : -1);
            if (picture != nullptr) XDestroyImage(picture);
            if (mask != nullptr) XDestroyImage(mask);
        }
        // Frees only the structure; the pixmaps belong to the client that made them.
        XFree(hints);
        return shown;
    }

    testing_support::XvfbServer m_server;
    Display* m_peer = nullptr;
    ui::X11Backend* m_backend = nullptr;
    HWND m_window = nullptr;
    HCURSOR m_oldCursor = nullptr;
};

TEST_F(X11IconCursorTest, TheServerShowsTheCursorSetOverOurWindow) {
    // The server shows a window's cursor only while the pointer is over it; 80,60 lies inside the
    // window.
    XWarpPointer(m_peer, None, DefaultRootWindow(m_peer), 0, 0, 0, 0, 80, 60);
    XSync(m_peer, False);

    // A 16x16 cursor: the top row black, the second white, an inverted pixel, the rest transparent.
    std::vector<BYTE> andPlane(32, 0xFF);
    // One bit per pixel makes 2 bytes a row, 32 in all. AND 1 with XOR 0 is transparent, 0 with 0
    // black, 0 with 1 white, and 1 with 1 inverts the screen.
    std::vector<BYTE> xorPlane(32, 0x00);
    andPlane[0] = andPlane[1] = 0x00;
    andPlane[2] = andPlane[3] = 0x00;
    xorPlane[2] = xorPlane[3] = 0xFF;
    // Byte 4 starts row 2 and its top bit is the leftmost pixel, so this is pixel 2 * 16 + 0 = 32,
    // whose AND bit is still set.
    xorPlane[4] = 0x80;
    HCURSOR made = CreateCursor(nullptr, 5, 7, 16, 16, andPlane.data(), xorPlane.data());
    ASSERT_NE(made, nullptr);
    SetCursor(made);
    const ShownCursor shown = Shown();
    // Asserted, not just expected, because the checks below index up to pixel 255.
    ASSERT_EQ(shown.width, 16);
    ASSERT_EQ(shown.height, 16);
    EXPECT_EQ(shown.xHot, 5);
    EXPECT_EQ(shown.yHot, 7);
    EXPECT_EQ(shown.pixels[0], 0xFF000000u) << "black";
    EXPECT_EQ(shown.pixels[15], 0xFF000000u);
    EXPECT_EQ(shown.pixels[16], 0xFFFFFFFFu) << "white";
    EXPECT_EQ(shown.pixels[32], 0xFF000000u) << "an inverted pixel shows black";
    EXPECT_EQ(shown.pixels[33], 0u) << "transparent";
    EXPECT_EQ(shown.pixels[255], 0u);

    // A cursor with colours and partial alpha keeps both where the display shows ARGB cursors; the server
    // hands the pixels back premultiplied.
    const std::vector<std::uint32_t> colours{0xFFFF0000u, 0x800000FFu, 0x40FFFFFFu, 0x00FFFFFFu};
    HCURSOR coloured = gdi::CreateIconFromPixels(2, 2, colours.data(), false, POINT{1, 0});
    ASSERT_NE(coloured, nullptr);
    SetCursor(coloured);
    if (XcursorSupportsARGB(m_peer)) {
        const ShownCursor argb = Shown();
        EXPECT_EQ(argb.xHot, 1);
        // Each channel is scaled by alpha / 255: 0x800000FF gives blue 0x80, 0x40FFFFFF gives 0x40
        // in all three, and alpha 0 clears the pixel.
        EXPECT_EQ(argb.pixels, (std::vector<std::uint32_t>{0xFFFF0000u, 0x80000080u, 0x40404040u, 0u}));
    }

    // The theme's shapes where it has them, by either name; the cursor font's where it has not.
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    const ShownCursor arrow = Shown();
    EXPECT_EQ(arrow.pixels, std::vector<std::uint32_t>(64, kThemeArrow)) << "the theme's arrow";
    EXPECT_EQ(arrow.xHot, 1);
    EXPECT_EQ(arrow.yHot, 2);
    SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
    EXPECT_EQ(Shown().pixels, std::vector<std::uint32_t>(64, kThemeSizeWE)) << "found by its font name";
    SetCursor(LoadCursor(nullptr, IDC_SIZENS));
    const ShownCursor fromFont = Shown();
    // Without this an empty reply would pass the next check, as no pixels also differ from the
    // arrow's 64.
    EXPECT_GT(fromFont.width, 0);
    EXPECT_NE(fromFont.pixels, std::vector<std::uint32_t>(64, kThemeArrow)) << "not in the theme: the font's";

    // The standard shapes come from the display and differ from each other.
    std::vector<ShownCursor> standard;
    for (LPCWSTR name :
         {IDC_ARROW, IDC_HAND, IDC_IBEAM, IDC_SIZEWE, IDC_SIZENS, IDC_SIZENWSE, IDC_SIZENESW}) {
        SetCursor(LoadCursor(nullptr, name));
        standard.push_back(Shown());
        ASSERT_GT(standard.back().width, 0);
        EXPECT_FALSE(standard.back() == shown);
        // Compares the newest shape with each earlier one but not with itself, so seven shapes
        // make 21 pairs.
        for (std::size_t i = 0; i + 1 < standard.size(); ++i) {
            EXPECT_FALSE(standard[i] == standard.back())
                << "shape " << standard.size() - 1 << " equals " << i;
        }
    }

    SetCursor(nullptr);
    const ShownCursor hidden = Shown();
    // Tests alpha alone, because a hidden pointer may still have an image of some size.
    for (std::uint32_t p : hidden.pixels) EXPECT_EQ(p >> 24, 0u) << "no cursor shows";
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    EXPECT_TRUE(Shown() == standard[0]) << "an X cursor is made once and shown again";
    // The arrow set above is the current cursor by now, so neither of these is in use when
    // destroyed.
    EXPECT_TRUE(DestroyCursor(made));
    EXPECT_TRUE(DestroyCursor(coloured));
}

TEST_F(X11IconCursorTest, WindowIconsBecomeTheNetWmIconPropertyAndTheIconHint) {
    // The sizes differ, 2x2 and 1x1, so the leading width and height tell the icons apart in the
    // property.
    const std::vector<std::uint32_t> big{0xFFFF0000u, 0xFF00FF00u, 0x800000FFu, 0x00000000u};
    const std::vector<std::uint32_t> small{0xFF102030u};
    HICON bigIcon = gdi::CreateIconFromPixels(2, 2, big.data(), true, POINT{});
    HICON smallIcon = gdi::CreateIconFromPixels(1, 1, small.data(), true, POINT{});
    EXPECT_TRUE(IconProperty().empty());

    EXPECT_TRUE(HintIcon().empty());

    // WM_SETICON answers with the icon it replaces: 0 here as there was none, bigIcon when it is
    // taken away below.
    EXPECT_EQ(SendMessage(m_window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon)), 0);
    // Each icon is its width, its height and then its ARGB pixels row by row, here 2 + 4 values.
    // Unlike the cursor pixels read back, 0x800000FF is not premultiplied.
    EXPECT_EQ(IconProperty(), (std::vector<std::uint32_t>{2, 2, 0xFFFF0000u, 0xFF00FF00u, 0x800000FFu, 0}));
    // The iconified window's picture for managers that read WM_HINTS: the big icon, its clear pixel masked.
    EXPECT_EQ(HintIcon(), (std::vector<long>{0xFF0000, 0x00FF00, 0x0000FF, -1}));
    // The small icon's three values follow the big one's six; setting one size leaves the other in
    // place.
    EXPECT_EQ(SendMessage(m_window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon)), 0);
    EXPECT_EQ(IconProperty(), (std::vector<std::uint32_t>{2, 2, 0xFFFF0000u, 0xFF00FF00u, 0x800000FFu, 0, 1,
                                                          1, 0xFF102030u}));
    EXPECT_EQ(SendMessage(m_window, WM_GETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(smallIcon));

    // The hint's mask has one bit per pixel, so the half transparent 0x800000FF shows as full blue
    // and only the pixel with alpha 0 is masked.
    EXPECT_EQ(HintIcon(), (std::vector<long>{0xFF0000, 0x00FF00, 0x0000FF, -1})) << "still the big one";

    EXPECT_EQ(SendMessage(m_window, WM_SETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(bigIcon));
    EXPECT_EQ(IconProperty(), (std::vector<std::uint32_t>{1, 1, 0xFF102030u}));
    EXPECT_EQ(HintIcon(), (std::vector<long>{0x102030})) << "the small one without a big one";
    SendMessage(m_window, WM_SETICON, ICON_SMALL, 0);
    EXPECT_TRUE(IconProperty().empty()) << "no icons, no property";
    EXPECT_TRUE(HintIcon().empty()) << "nor an icon hint";
    // The window never owned the icons, so the test destroys them, after both were taken off the
    // window.
    DestroyIcon(bigIcon);
    DestroyIcon(smallIcon);
}

}  // namespace
