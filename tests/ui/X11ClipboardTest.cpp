// The clipboard shared with an X11 desktop: on a private Xvfb, another client reads the program's text and
// the program reads the text another client owns (or finds none).
// gtest and the program's headers come before Xlib, whose macros (None, Bool, Status) would break them.
#include <gtest/gtest.h>

#include "platform/ui/Clipboard.h"
#include "platform/ui/X11Clipboard.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/XvfbServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <optional>
#include <string>
#include <thread>

namespace {

// Another program on the display.
struct OtherClient {
    // When the display cannot be opened, the constructor returns early and the window and atoms
    // keep their None initialisers; the tests assert on display before they use anything else.
    explicit OtherClient(const std::string& name) : display(XOpenDisplay(name.c_str())) {
        if (!display) return;
        // The window is never mapped. It exists because a selection request needs a window to
        // receive the answer and ownership needs a window to hold it.
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        clipboard = XInternAtom(display, "CLIPBOARD", False);
        utf8 = XInternAtom(display, "UTF8_STRING", False);
        targets = XInternAtom(display, "TARGETS", False);
        property = XInternAtom(display, "OTHER_PROPERTY", False);
    }
    ~OtherClient() {
        // Closing the connection also destroys the window, and with it any clipboard ownership
        // this client still had.
        if (display) XCloseDisplay(display);
    }

    // Asks the clipboard's owner for target and waits for the answer; the property's bytes, or nothing.
    std::optional<std::string> Request(Atom target, Atom* type) {
        XConvertSelection(display, clipboard, target, property, window, CurrentTime);
        XEvent event;
        // SelectionNotify arrives without selecting any event mask. The wait has no time limit and
        // drops other events on the way.
        do {
            XNextEvent(display, &event);
        } while (event.type != SelectionNotify);
        // An owner refuses by answering with property None, which is not the same as an answer of
        // zero bytes.
        if (event.xselection.property == None) return std::nullopt;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        // The length counts 4-byte units, so up to 256 KiB are read. True deletes the property
        // once it is read to its end, so the next Request, which names the same property, does not
        // find old bytes there.
        XGetWindowProperty(display, window, property, 0, 65536, True, AnyPropertyType, type, &format, &count,
                           &remaining, &data);
        std::string bytes;
        if (data) {
            // Xlib hands 32-bit items over as longs.
            const std::size_t item = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
            // With format 8 the size is count itself; with format 32 and an 8-byte long, three
            // atoms give 24 bytes.
            bytes.assign(reinterpret_cast<const char*>(data), count * item);
            XFree(data);
        }
        return bytes;
    }

    // Owns the clipboard and answers one request with text (or refuses it without text).
    void ServeOnce(const char* text) {
        XEvent event;
        do {
            XNextEvent(display, &event);
        } while (event.type != SelectionRequest);
        const XSelectionRequestEvent& request = event.xselectionrequest;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        // The reply starts as a refusal and names the property only after the text is stored in
        // it. A request for another target than UTF8_STRING is refused too, and it still uses up
        // the one answer.
        reply.property = None;
        if (text && request.target == utf8) {
            // The text has to be in the property before the notification goes out, because the
            // requestor reads it as soon as it is told.
            XChangeProperty(display, request.requestor, request.property, utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text),
                            static_cast<int>(std::strlen(text)));
            reply.property = request.property;
        }
        XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        // The serving thread ends after this without another Xlib call, so an unflushed reply
        // could stay in the buffer and leave the requestor waiting.
        XFlush(display);
    }

    Display* display = nullptr;
    Window window = None;
    Atom clipboard = None;
    Atom utf8 = None;
    Atom targets = None;
    Atom property = None;
};

class X11ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        VEXA_NEED_INSTALLED(testing_support::XvfbServer::Installed(), "Xvfb");
        ASSERT_TRUE(m_server.Start("320x240x24")) << m_server.Failure();
        ASSERT_TRUE(ui::InstallX11ClipboardBridge(m_server.Display().c_str()));
    }
    // This runs before m_server is destroyed, and also after a SetUp that failed, so the bridge is
    // unset while the server object still exists.
    void TearDown() override { ui::SetClipboardBridge(nullptr); }
    testing_support::XvfbServer m_server;
};

TEST_F(X11ClipboardTest, AnotherProgramReadsTheProgramsText) {
    const std::wstring text = L"Gr\u00FC\u00DFe \u4F60\u597D";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // The terminator is counted in: 8 characters and the null make 36 bytes where wchar_t has 4.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    ASSERT_TRUE(CloseClipboard());

    OtherClient other(m_server.Display());
    ASSERT_NE(other.display, nullptr);
    Atom type = None;
    // This thread blocks in Request and pumps no messages, so the answer has to come without its
    // help.
    const std::optional<std::string> read = other.Request(other.utf8, &type);
    ASSERT_TRUE(read.has_value());
    // The literal is split because a hex escape takes every hex digit that follows: the e after
    // \x9F would become part of it.
    EXPECT_EQ(*read,
              "Gr\xC3\xBC\xC3\x9F"
              "e \xE4\xBD\xA0\xE5\xA5\xBD");
    EXPECT_EQ(type, other.utf8);
    const std::optional<std::string> targets = other.Request(other.targets, &type);
    ASSERT_TRUE(targets.has_value());
    EXPECT_EQ(type, XA_ATOM);
    bool offersUtf8 = false;
    // Request returns format 32 items as longs, the size of Atom, so each step covers one atom;
    // the bound leaves out an incomplete one at the end.
    for (std::size_t i = 0; i + sizeof(Atom) <= targets->size(); i += sizeof(Atom)) {
        Atom atom = None;
        std::memcpy(&atom, targets->data() + i, sizeof(Atom));
        offersUtf8 |= atom == other.utf8;
    }
    EXPECT_TRUE(offersUtf8);

    // Opening the clipboard while the program owns the selection keeps its own content.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    CloseClipboard();
}

TEST_F(X11ClipboardTest, ARequestorThatVanishesBeforeTheAnswerDoesNotEndTheProgram) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 3);
    std::memcpy(GlobalLock(memory), "ok", 3);
    GlobalUnlock(memory);
    // The text goes in as 8-bit CF_TEXT but is asked for as UTF8_STRING below, so the conversion
    // between the two is covered as well.
    SetClipboardData(CF_TEXT, memory);
    ASSERT_TRUE(CloseClipboard());

    OtherClient gone(m_server.Display());
    ASSERT_NE(gone.display, nullptr);
    // The request and the destruction go out on one connection, which the server handles in order;
    // XSync returns once both are done, before the next client asks.
    XConvertSelection(gone.display, gone.clipboard, gone.utf8, gone.property, gone.window, CurrentTime);
    XDestroyWindow(gone.display, gone.window);
    XSync(gone.display, False);
    // The answer to the vanished window fails on the server; the next requestor is still served.
    OtherClient next(m_server.Display());
    Atom type = None;
    const std::optional<std::string> read = next.Request(next.utf8, &type);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, "ok");
}

TEST_F(X11ClipboardTest, TheProgramReadsTheTextAnotherProgramOwns) {
    struct Case {
        const char* name;
        const char* served;  // null: the owner refuses
    };
    const Case cases[] = {
        {"text given", "from \xE5\xA4\x96\xE9\x9D\xA2"},
        {"nothing given", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OtherClient other(m_server.Display());
        ASSERT_NE(other.display, nullptr);
        XSetSelectionOwner(other.display, other.clipboard, other.window, CurrentTime);
        // Ownership must have reached the server before OpenClipboard looks for an owner over its
        // own connection.
        XSync(other.display, False);
        // The owner must answer while this thread is inside OpenClipboard, hence the second
        // thread. Until the join, only that thread uses other's connection.
        std::thread server([&] { other.ServeOnce(c.served); });
        ASSERT_TRUE(OpenClipboard(nullptr));
        // ServeOnce returns only after a request has come, so the join also shows that the program
        // asked the desktop.
        server.join();
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        if (c.served) {
            ASSERT_NE(data, nullptr);
            // The 11 bytes of UTF-8 become 7 wide characters: five of ASCII and two of three bytes
            // each.
            EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(GlobalLock(data))), L"from \u5916\u9762");
            GlobalUnlock(data);
        } else {
            EXPECT_EQ(data, nullptr) << "the program's old content is not the desktop's";
        }
        CloseClipboard();
    }
}

}  // namespace
