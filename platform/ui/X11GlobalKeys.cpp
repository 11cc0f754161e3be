#include "platform/ui/X11GlobalKeys.h"

#include <poll.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/PlatformLog.h"
#include "platform/ui/GlobalKeys.h"
#include "platform/ui/X11Errors.h"
#include "platform/ui/X11EventQueue.h"
#include "platform/ui/X11Keys.h"

// Xlib's macros clash with the window system's names: after every other header.
#include <X11/Xlib.h>
#include <X11/extensions/record.h>

namespace ui {

namespace {

using platform_log::Level;

UINT ModifiersOfState(unsigned state) {
    UINT modifiers = 0;
    if (state & ShiftMask) modifiers |= MOD_SHIFT;
    if (state & ControlMask) modifiers |= MOD_CONTROL;
    if (state & Mod1Mask) modifiers |= MOD_ALT;
    if (state & Mod4Mask) modifiers |= MOD_WIN;
    return modifiers;
}

unsigned StateOfModifiers(UINT modifiers) {
    unsigned state = 0;
    if (modifiers & MOD_SHIFT) state |= ShiftMask;
    if (modifiers & MOD_CONTROL) state |= ControlMask;
    if (modifiers & MOD_ALT) state |= Mod1Mask;
    if (modifiers & MOD_WIN) state |= Mod4Mask;
    return state;
}

class X11GlobalKeySource final : public GlobalKeySource {
public:
    X11GlobalKeySource(Display* control, Display* data, XRecordContext context, int wake[2])
        : m_control(control), m_data(data), m_context(context), m_wakeRead(wake[0]), m_wakeWrite(wake[1]) {
        m_keys.Load(m_control);
        // The connections' only user; it waits on the server without a lock held (X11EventQueue.h).
        m_thread = std::thread([this] { Run(); });
    }

    ~X11GlobalKeySource() override {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        Wake();
        m_thread.join();
        detail::ForgetX11Display(m_control);
        XCloseDisplay(m_data);
        XCloseDisplay(m_control);
        close(m_wakeRead);
        close(m_wakeWrite);
    }

    std::vector<KeyCombination> Own(const std::vector<KeyCombination>& combinations) override {
        std::unique_lock lock(m_mutex);
        m_wanted = combinations;
        const unsigned long ticket = ++m_requested;
        Wake();
        m_answered.wait(lock, [&] { return m_done >= ticket || m_stop; });
        return m_refused;
    }

private:
    struct Grab {
        unsigned keycode;
        unsigned state;
    };

    void Wake() const {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(m_wakeWrite, &byte, 1);
    }

    static void OnRecorded(XPointer closure, XRecordInterceptData* intercepted) {
        auto* self = reinterpret_cast<X11GlobalKeySource*>(closure);
        // The recorded event in the protocol's 32-byte form, in this client's byte order: the type, the key
        // code, and the modifier state at offset 28.
        if (intercepted->category == XRecordFromServer && intercepted->data_len * 4 >= 32) {
            const unsigned char* wire = intercepted->data;
            const int type = wire[0] & 0x7F;
            if (type == KeyPress || type == KeyRelease) {
                std::uint16_t state = 0;
                std::memcpy(&state, wire + 28, sizeof state);
                const int vk = self->m_keys.VirtualKey(wire[1], state);
                // Passed on and forgotten: the keys of other programs are not kept here.
                if (vk) detail::ReportGlobalKey(vk, ModifiersOfState(state), type == KeyPress);
            }
        }
        XRecordFreeData(intercepted);
    }

    void Run() {
        if (!XRecordEnableContextAsync(m_data, m_context, &OnRecorded, reinterpret_cast<XPointer>(this))) {
            platform_log::Write(Level::Error, "The display refused to record keys; global hot keys are off.");
        }
        pollfd fds[3] = {{ConnectionNumber(m_data), POLLIN, 0},
                         {ConnectionNumber(m_control), POLLIN, 0},
                         {m_wakeRead, POLLIN, 0}};
        for (;;) {
            XRecordProcessReplies(m_data);
            DrainControl();
            {
                std::lock_guard lock(m_mutex);
                if (m_stop) break;
            }
            ApplyRequest();
            if (poll(fds, 3, -1) < 0 && errno != EINTR) break;
            if (fds[2].revents & POLLIN) {
                char bytes[64];
                while (read(m_wakeRead, bytes, sizeof bytes) > 0) {
                }
            }
        }
        ReleaseGrabs();
        XRecordDisableContext(m_control, m_context);
        XRecordFreeContext(m_control, m_context);
        XSync(m_control, False);
        std::lock_guard lock(m_mutex);
        m_answered.notify_all();
    }

    // The control connection gets the grabbed keys (dropped: the recording reports them) and the keyboard
    // map's changes.
    void DrainControl() {
        XEvent event;
        while (detail::TakeEvent(m_control, &event)) {
            if (event.type == MappingNotify && event.xmapping.request != MappingPointer) {
                XRefreshKeyboardMapping(&event.xmapping);
                m_keys.Load(m_control);
            }
        }
        detail::GiveBackSpareEventRoom(m_control);
    }

    void ApplyRequest() {
        std::vector<KeyCombination> wanted;
        unsigned long ticket = 0;
        {
            std::lock_guard lock(m_mutex);
            if (m_done >= m_requested) return;
            wanted = m_wanted;
            ticket = m_requested;
        }
        std::vector<KeyCombination> refused = GrabAll(wanted);
        std::lock_guard lock(m_mutex);
        m_refused = std::move(refused);
        m_done = ticket;
        m_answered.notify_all();
    }

    void ReleaseGrabs() {
        const Window root = DefaultRootWindow(m_control);
        for (const Grab& grab : m_grabs)
            XUngrabKey(m_control, static_cast<int>(grab.keycode), grab.state, root);
        m_grabs.clear();
        XSync(m_control, False);
        detail::TakeX11Error(m_control);
    }

    std::vector<KeyCombination> GrabAll(const std::vector<KeyCombination>& wanted) {
        ReleaseGrabs();
        std::vector<KeyCombination> refused;
        const Window root = DefaultRootWindow(m_control);
        const unsigned locks[] = {LockMask, m_keys.NumLockMask(), m_keys.ScrollLockMask()};
        for (const KeyCombination& combination : wanted) {
            // A key without Ctrl, Alt or the Windows key is what windows type and answer with (Escape closes
            // a dialog, Enter confirms it): owned on the display it would reach no window at all, ours
            // included. Such a combination is watched through the recording alone.
            if (!(combination.modifiers & (MOD_CONTROL | MOD_ALT | MOD_WIN))) continue;
            unsigned keyState = 0;
            const unsigned keycode = m_keys.KeycodeOf(combination.virtualKey, &keyState);
            if (!keycode) {
                platform_log::Write(Level::Warning,
                                    "No key of this keyboard gives the hot key's virtual key %d.",
                                    combination.virtualKey);
                refused.push_back(combination);
                continue;
            }
            const unsigned state = StateOfModifiers(combination.modifiers) | keyState;
            std::vector<Grab> grabs;
            for (unsigned subset = 0; subset < 8; ++subset) {
                unsigned variant = state;
                for (unsigned bit = 0; bit < 3; ++bit) {
                    if (subset & (1u << bit)) variant |= locks[bit];
                }
                // Lock bits that are not mapped repeat a variant; the server takes the same grab again.
                XGrabKey(m_control, static_cast<int>(keycode), variant, root, False, GrabModeAsync,
                         GrabModeAsync);
                grabs.push_back(Grab{keycode, variant});
            }
            XSync(m_control, False);
            if (detail::TakeX11Error(m_control) == BadAccess) {
                platform_log::Write(Level::Warning,
                                    "Another program holds the hot key (virtual key %d, modifiers 0x%X); it "
                                    "stays with that program.",
                                    combination.virtualKey, combination.modifiers);
                for (const Grab& grab : grabs)
                    XUngrabKey(m_control, static_cast<int>(grab.keycode), grab.state, root);
                XSync(m_control, False);
                detail::TakeX11Error(m_control);
                refused.push_back(combination);
                continue;
            }
            m_grabs.insert(m_grabs.end(), grabs.begin(), grabs.end());
        }
        return refused;
    }

    Display* m_control;
    Display* m_data;
    XRecordContext m_context;
    int m_wakeRead;
    int m_wakeWrite;
    x11::KeyTable m_keys;  // the source's thread only, after the constructor
    std::vector<Grab> m_grabs;

    std::mutex m_mutex;
    std::condition_variable m_answered;
    std::vector<KeyCombination> m_wanted;
    std::vector<KeyCombination> m_refused;
    unsigned long m_requested = 0;
    unsigned long m_done = 0;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace

bool InstallX11GlobalKeys(const char* displayName) {
    Display* control = nullptr;
    int wake[2];
    if (!detail::OpenBridgeConnection(displayName, &control, wake)) {
        platform_log::Write(Level::Error, "Cannot open the display for global hot keys.");
        return false;
    }
    auto fail = [&](const char* why) {
        platform_log::Write(Level::Error, "Global hot keys are off: %s.", why);
        detail::ForgetX11Display(control);
        XCloseDisplay(control);
        close(wake[0]);
        close(wake[1]);
        return false;
    };
    int major = 0;
    int minor = 0;
    if (!XRecordQueryVersion(control, &major, &minor)) return fail("the display has no RECORD extension");
    Display* data = XOpenDisplay(displayName);
    if (!data) return fail("the recording connection could not be opened");
    XRecordRange* range = XRecordAllocRange();
    if (!range) {
        XCloseDisplay(data);
        return fail("out of memory");
    }
    range->device_events.first = KeyPress;
    range->device_events.last = KeyRelease;
    XRecordClientSpec clients = XRecordAllClients;
    const XRecordContext context = XRecordCreateContext(control, 0, &clients, 1, &range, 1);
    XFree(range);
    XSync(control, False);
    if (!context || detail::TakeX11Error(control)) {
        XCloseDisplay(data);
        return fail("the display refused a recording context");
    }
    SetGlobalKeySource(std::make_unique<X11GlobalKeySource>(control, data, context, wake));
    return true;
}

void RemoveX11GlobalKeys() {
    SetGlobalKeySource(nullptr);
}

}  // namespace ui
