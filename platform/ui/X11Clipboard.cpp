/*
 * Keeps one worker thread as the user of a separate display connection. The program's calls set
 * request flags under m_mutex, write a byte to wake the worker and wait on m_answered for a
 * limited time. The worker turns the flags into selection requests, serves other programs'
 * requests and notes when ownership is lost. Text it receives goes back through the shared fields,
 * and the calling thread, not the worker, puts it on the clipboard.
 */
#include "platform/ui/X11Clipboard.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/base/TextConv.h"
#include "platform/ui/Clipboard.h"

// Last: Xlib's macros (None, Bool, Status) must not meet the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/ui/X11Errors.h"
#include "platform/ui/X11EventQueue.h"

namespace {

// How long the program waits for the desktop's answer before going on with what it has.
constexpr auto kAnswerTimeout = std::chrono::milliseconds(1500);

// The program's text as UTF-8: the narrow form when it was set, else the wide form.
std::optional<std::string> TextOfContent(const ui::ClipboardContent& content) {
    // Two passes, so that narrow text wins even when wide text stands earlier in the list.
    for (const auto& [format, bytes] : content) {
        if (format != CF_TEXT) continue;
        std::string text(bytes.begin(), bytes.end());
        // Cuts at the first null: "ab\0xyz" gives "ab". Bytes without a terminator are fine too,
        // as c_str() adds one.
        text.resize(std::strlen(text.c_str()));
        return text;
    }
    for (const auto& [format, bytes] : content) {
        if (format != CF_UNICODETEXT) continue;
        // The division drops a partial last character: 10 bytes with a 4-byte wchar_t give 2
        // characters.
        std::wstring wide(bytes.size() / sizeof(wchar_t), L'\0');
        std::memcpy(wide.data(), bytes.data(), wide.size() * sizeof(wchar_t));
        wide.resize(std::wcslen(wide.c_str()));
        return text::WideToUtf8(wide);
    }
    return std::nullopt;
}

class X11ClipboardBridge : public ui::ClipboardBridge {
public:
    X11ClipboardBridge(Display* display, int wakeRead, int wakeWrite)
        : m_display(display), m_wakeRead(wakeRead), m_wakeWrite(wakeWrite) {
        // Never mapped: it exists to own the selection, to ask for it and to hold the property an
        // answer is written to.
        m_window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        m_clipboard = XInternAtom(display, "CLIPBOARD", False);
        m_targets = XInternAtom(display, "TARGETS", False);
        m_utf8 = XInternAtom(display, "UTF8_STRING", False);
        m_property = XInternAtom(display, "VEXA_CLIPBOARD", False);
        XFlush(display);
        // The connection's only user; it waits on the server without a lock held (X11EventQueue.h).
        m_thread = std::thread([this] { Run(); });
    }

    ~X11ClipboardBridge() override {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        // The worker sleeps in poll without a time limit, so the byte is what lets it see
        // m_stopping. The join must come before the teardown below, because Run uses the
        // connection and the descriptor until it returns.
        Wake();
        m_thread.join();
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
        ui::detail::ForgetX11Display(m_display);
        close(m_wakeRead);
        close(m_wakeWrite);
    }

    void LocalContentChanged() override {
        std::unique_lock lock(m_mutex);
        m_takeRequested = true;
        // Cleared together with setting the request, so an earlier take's result cannot end this
        // wait.
        m_takeDone = false;
        lock.unlock();
        Wake();
        lock.lock();
        // An answer that came before the lock was retaken is not missed, since the predicate is
        // tested first. After a timeout the program simply goes on.
        m_answered.wait_for(lock, kAnswerTimeout, [&] { return m_takeDone || m_stopping; });
    }

    void BeforeOpen() override {
        std::unique_lock lock(m_mutex);
        if (m_owner) return;  // the content is ours already
        m_fetchRequested = true;
        m_fetchDone = false;
        m_fetched.reset();
        m_otherOwner = false;
        lock.unlock();
        Wake();
        lock.lock();
        if (!m_answered.wait_for(lock, kAnswerTimeout, [&] { return m_fetchDone || m_stopping; })) return;
        if (!m_otherOwner) return;  // nobody owns the desktop's clipboard: keep the program's
        // Copied under the lock, because the clipboard is changed below without it.
        const std::optional<std::string> text = m_fetched;
        lock.unlock();
        // Stays empty when the other owner gave no usable text, so the program's old content is
        // still replaced. With text, the terminator is included: "ab" becomes 3 bytes.
        ui::ClipboardContent content;
        if (text)
            content.emplace_back(CF_TEXT, std::vector<BYTE>(text->c_str(), text->c_str() + text->size() + 1));
        ui::ReplaceClipboardContent(content);
    }

private:
    void Wake() const {
        const char byte = 1;
        (void)!write(m_wakeWrite, &byte, 1);
    }

    void Run() {
        pollfd fds[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
        for (;;) {
            // Events Xlib has already read no longer make the socket readable, so polling without
            // this check could sleep on them.
            if (!XPending(m_display)) poll(fds, 2, -1);
            char drain[64];
            // Drained before the flags are read: a request made after this point leaves its byte
            // for the next poll. Several wakes merge into one pass. The read end must be
            // non-blocking, or this loop would hang.
            while (read(m_wakeRead, drain, sizeof(drain)) > 0) {
            }
            bool take = false;
            bool fetch = false;
            {
                std::lock_guard lock(m_mutex);
                if (m_stopping) return;
                take = std::exchange(m_takeRequested, false);
                fetch = std::exchange(m_fetchRequested, false);
            }
            // Taking goes first: if both are pending and it succeeds, StartFetch finds our own
            // window as owner and asks nobody.
            if (take) TakeSelection();
            if (fetch) StartFetch();
            XEvent event;
            int taken = 0;
            // The limit brings the loop back to the flags even while events keep coming.
            while (taken < ui::detail::kEventBatch && ui::detail::TakeEvent(m_display, &event)) {
                Handle(event);
                ++taken;
            }
            if (taken < ui::detail::kEventBatch) ui::detail::GiveBackSpareEventRoom(m_display);
        }
    }

    void TakeSelection() {
        XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
        // XSetSelectionOwner reports no result, so the owner is read back; this round trip also
        // sends the request out.
        const bool owner = XGetSelectionOwner(m_display, m_clipboard) == m_window;
        std::lock_guard lock(m_mutex);
        m_owner = owner;
        m_takeDone = true;
        m_answered.notify_all();
    }

    void StartFetch() {
        const Window owner = XGetSelectionOwner(m_display, m_clipboard);
        // Nothing to ask for: m_otherOwner stays false, which makes BeforeOpen keep the program's
        // content.
        if (owner == None || owner == m_window) {
            std::lock_guard lock(m_mutex);
            m_fetchDone = true;
            m_answered.notify_all();
            return;
        }
        XDeleteProperty(m_display, m_window, m_property);
        // Returns at once; the fetch is finished by Receive when SelectionNotify arrives.
        XConvertSelection(m_display, m_clipboard, m_utf8, m_property, m_window, CurrentTime);
        XFlush(m_display);
    }

    void Handle(const XEvent& event) {
        switch (event.type) {
            case SelectionRequest:
                Answer(event.xselectionrequest);
                break;
            case SelectionClear: {
                std::lock_guard lock(m_mutex);
                // From now on BeforeOpen asks the new owner again.
                m_owner = false;
                break;
            }
            case SelectionNotify:
                Receive(event.xselection);
                break;
            default:
                break;
        }
    }

    // Another program asks for the program's text.
    void Answer(const XSelectionRequestEvent& request) {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = request.display;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        // None means refusal. Only the branches that store data change it, so the single send at
        // the end answers every case.
        reply.property = None;
        // An old requestor names no property: the target's name stands for it.
        const Atom property = request.property != None ? request.property : request.target;
        if (request.selection == m_clipboard && request.owner == m_window) {
            if (request.target == m_targets) {
                const Atom targets[] = {m_targets, m_utf8, XA_STRING};
                XChangeProperty(m_display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(targets), 3);
                reply.property = property;
            } else if (request.target == m_utf8 || request.target == XA_STRING) {
                const std::optional<std::string> text = TextOfContent(ui::ReadClipboardContent());
                // Text too long for one request would need the incremental protocol: it is refused instead.
                const long limit = XMaxRequestSize(m_display) * 4 - 256;
                // XMaxRequestSize counts 4-byte units: 65535 units give 262140 - 256 = 261884
                // bytes at most.
                if (text && static_cast<long>(text->size()) <= limit) {
                    XChangeProperty(m_display, request.requestor, property, request.target, 8,
                                    PropModeReplace, reinterpret_cast<const unsigned char*>(text->data()),
                                    static_cast<int>(text->size()));
                    reply.property = property;
                }
            }
        }
        XSendEvent(m_display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(m_display);
    }

    // The owner's answer to the program's request.
    void Receive(const XSelectionEvent& answer) {
        std::optional<std::string> text;
        if (answer.property != None) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long remaining = 0;
            unsigned char* data = nullptr;
            // The length is in 4-byte units, so up to 64 MiB is read. True deletes the property
            // once it has been read to its end.
            if (XGetWindowProperty(m_display, m_window, m_property, 0, 0x1000000, True, AnyPropertyType,
                                   &type, &format, &count, &remaining, &data) == Success &&
                data) {
                // Other types, such as INCR for a transfer in pieces, leave the text empty.
                if ((type == m_utf8 || type == XA_STRING) && format == 8 && remaining == 0) {
                    const std::string bytes(reinterpret_cast<const char*>(data), count);
                    // Latin-1 from STRING, checked UTF-8 otherwise: the program's narrow text is UTF-8.
                    if (type == XA_STRING) {
                        std::wstring wide(bytes.begin(), bytes.end());
                        // Where char is signed, 0xE9 widens to a negative value; the cast through
                        // unsigned char restores U+00E9, which becomes the UTF-8 bytes C3 A9.
                        for (wchar_t& c : wide) c = static_cast<wchar_t>(static_cast<unsigned char>(c));
                        text = text::WideToUtf8(wide);
                    } else if (text::IsValidUtf8(bytes)) {
                        text = bytes;
                    }
                }
                XFree(data);
            }
        }
        std::lock_guard lock(m_mutex);
        m_fetched = text;
        // Set even without text, so BeforeOpen can tell an unusable answer from a clipboard nobody
        // owns.
        m_otherOwner = true;
        m_fetchDone = true;
        m_answered.notify_all();
    }

    Display* m_display;
    int m_wakeRead;
    int m_wakeWrite;
    Window m_window = None;
    Atom m_clipboard = None;
    Atom m_targets = None;
    Atom m_utf8 = None;
    Atom m_property = None;
    std::thread m_thread;

    // Guards the flags and the text below, which both the worker and the program's threads use.
    std::mutex m_mutex;
    std::condition_variable m_answered;
    bool m_stopping = false;
    bool m_owner = false;
    bool m_takeRequested = false;
    bool m_takeDone = false;
    bool m_fetchRequested = false;
    bool m_fetchDone = false;
    bool m_otherOwner = false;
    std::optional<std::string> m_fetched;
};

}  // namespace

namespace ui {

bool InstallX11ClipboardBridge(const char* displayName) {
    Display* display = nullptr;
    int wake[2];
    if (!detail::OpenBridgeConnection(displayName, &display, wake)) return false;
    // The bridge takes over the connection and both descriptors and closes them in its destructor.
    SetClipboardBridge(std::make_unique<X11ClipboardBridge>(display, wake[0], wake[1]));
    return true;
}

}  // namespace ui
