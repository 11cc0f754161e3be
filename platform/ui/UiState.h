// Private to platform/ui: the process's window table, window classes and per-thread message queues, all
// guarded by one lock (UiState::Mutex). Nothing that runs program code (window procedures, disposers, hooks)
// is called while the lock is held: work found under the lock is collected in a Deferred and done after it is
// released (sanitizer builds check it, UiLock.h). Any thread, under the lock unless said otherwise.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/UiLock.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/WindowRole.h"

namespace ui::detail {

struct ClassRecord {
    std::wstring name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtra = 0;
    int wndExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON iconSm = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    LPCWSTR menuName = nullptr;  // points at menuNameText, or is a resource number
    std::wstring menuNameText;
    std::vector<BYTE> extra;
    int windowCount = 0;
    std::vector<UINT> fromOutside;  // sorted: the private and registered messages taken from other processes
    std::vector<UINT> fromOutsideToSender;  // sorted: of those, the ones taken only with the sender's window
    bool shownFromOutside = false;          // other processes may show its windows and bring them forward
};

struct WindowRecord {
    HWND handle = nullptr;
    std::shared_ptr<ClassRecord> cls;
    DWORD threadId = 0;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT_PTR id = 0;
    LONG_PTR userData = 0;
    HINSTANCE instance = nullptr;
    // The desktop for top-level windows, the message root for message-only windows, null for the two roots.
    HWND parent = nullptr;
    HWND owner = nullptr;
    bool isRoot = false;
    std::vector<HWND> children;  // z-order, top first
    std::wstring text;
    std::vector<std::pair<std::wstring, HANDLE>> props;
    std::vector<BYTE> extra;
    bool destroying = false;
    bool destroySent = false;
    // Geometry: the window rectangle in the parent's client coordinates (screen coordinates for top-level
    // windows), and the thickness of the non-client frame on each side (what WM_NCCALCSIZE left of the
    // window for its client area): the client area is rect without frame.
    RECT rect{};
    RECT frame{};
    // The program paints this top-level window's frame and caption itself (a skin): no window manager
    // decorates it.
    bool ownFrame = false;
    // The frame waits for WM_NCPAINT (sent by BeginPaint), and is drawn in its active look.
    bool ncPaintPending = false;
    bool ncActive = false;
    // The part of the client area waiting for WM_PAINT (client coordinates), and whether BeginPaint erases.
    std::optional<gdi::Region> update;
    bool eraseNeeded = false;
    // A top-level window's pixels; children draw into their top-level window's surface.
    std::shared_ptr<gdi::Surface> surface;
    // The top-level window is being painted before it goes on the display: the display keeps it off the
    // screen until then, and gets its pixels whole once it is there, not piece by piece.
    bool presentHeld = false;
    // The rectangle to go back to when a maximised window is restored.
    RECT restoreRect{};
    // SetWindowRgn: the part of the window that exists (window coordinates); none means all of it.
    std::optional<gdi::Region> windowRegion;
    // Layered windows (WS_EX_LAYERED): SetLayeredWindowAttributes' flags, alpha and key, or the picture
    // UpdateLayeredWindow gave (premultiplied 0xAARRGGBB, top-down, the window's size when it was given).
    DWORD layeredFlags = 0;
    BYTE layeredAlpha = 255;
    COLORREF layeredKey = 0;
    std::shared_ptr<gdi::Surface> layeredPicture;
    // WM_SETICON: the icons a display shows for the window (the caller keeps them alive).
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    // A top-level window hidden because its owner was minimised; it comes back when the owner is restored.
    bool hiddenWithOwner = false;
    // SetPopupRole: the short-lived popup the window is, when its class does not say it.
    PopupRole popupRole = PopupRole::NotPopup;
};

// The window system's input state: focus, activation, capture, cursor and mouse tracking.
struct InputState {
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    HCURSOR cursor = nullptr;
    POINT cursorPos{};
    HWND mouseWindow = nullptr;  // the window the pointer was last over
    HWND trackWindow = nullptr;  // TrackMouseEvent
    DWORD trackFlags = 0;
    UINT hoverTime = 0;
    // Double clicks: the last button press.
    UINT lastDownMessage = 0;
    HWND lastDownWindow = nullptr;
    POINT lastDownPos{};
    std::uint64_t lastDownTime = 0;
    bool lastDownWasDouble = false;
    // The thread the last raw input went to (CookedInput.cpp).
    DWORD inputThread = 0;
    // The window the display's own focus change activates while that activation runs (null otherwise).
    HWND displayActivation = nullptr;
    BYTE asyncKeys[256]{};  // bit 0x80: down now; bit 0x01: toggled
    BYTE syncKeys[256]{};   // as of the last input message retrieved
};

// Input as the devices gave it, waiting in the receiving thread's queue until that thread cooks it into
// window messages as it retrieves them (CookedInput.h).
struct RawInput {
    enum class Kind { Move, ButtonDown, ButtonUp, Wheel, KeyDown, KeyUp, Char, Activate, Deactivate, Place };
    Kind kind = Kind::Move;
    HWND window = nullptr;  // Activate, Deactivate, Place: the top-level window the display speaks of
    RECT rect{};            // Place: where the display put it (screen)
    POINT screen{};         // where the pointer was
    WPARAM keys = 0;        // the MK_ flags as this input left them
    // The button (0 left, 1 right, 2 middle), the virtual key, the wheel's delta or the typed character.
    int code = 0;
    bool wasDown = false;    // keys: whether the key was down before
    bool alt = false;        // keys: Alt down (or the key is Alt)
    bool ctrl = false;       // keys: Ctrl down
    std::uint64_t time = 0;  // sys::Clock
};

struct PostedMessage {
    MSG msg;
    PayloadDisposer dispose = nullptr;
    bool fromOutside = false;  // another process posted it (OutsideRequests.h)
};

struct ThreadQueue;

// A message sent from another thread: shared by the sender, who waits for it, and the receiving queue.
struct SentMessage {
    enum class State { Queued, Running, Done, Abandoned };
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::shared_ptr<ThreadQueue> sender;  // kept so that the waiting sender is woken even if its queue ended
    State state = State::Queued;
    LRESULT result = 0;
    bool dropped = false;  // released unhandled: the window died or its thread ended
    DWORD failure = 0;  // the last error a dropped message gives its sender (0: ERROR_INVALID_WINDOW_HANDLE)
    // What the parameters point at when the message came from another process (a WM_COPYDATA block): kept as
    // long as the record, which the receiving thread holds until the procedure has returned.
    std::shared_ptr<void> data;
    // Set for a request of another process that the window's own thread carries out (ShowWindow,
    // SetForegroundWindow): run there in place of the window procedure, its result answers the request.
    std::function<LRESULT()> call;
    // The message or call came from another process (OutsideRequests.h).
    bool fromOutside = false;
};

struct TimerRecord {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    std::uint64_t due = 0;
    TIMERPROC proc = nullptr;
};

// A retrieved window message whose payload waits for DispatchMessage (MSG::lPrivate is its token).
struct RetrievedPayload {
    DWORD token = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    PayloadDisposer dispose = nullptr;
};

struct ThreadQueue {
    explicit ThreadQueue(DWORD tid);
    ~ThreadQueue();
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;

    // Wakes the owning thread when it waits for messages (or for a reply to its own send).
    void Wake() const;
    // QS_ flags of what is present now (due timers count as QS_TIMER).
    UINT Status(std::uint64_t now) const;
    // Earliest due time of the timers, or UINT64_MAX.
    std::uint64_t NextDue() const;

    DWORD threadId;
    HANDLE wakeEvent;  // auto-reset
    bool alive = true;
    std::deque<PostedMessage> posted;
    std::deque<RawInput> input;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::vector<TimerRecord> timers;  // in the order they were armed
    std::vector<RetrievedPayload> retrieved;
    bool quitPosted = false;
    int quitCode = 0;
    DWORD nextToken = 1;
    UINT_PTR nextThreadTimerId = 0x7FF0;
};

// Program code found under the lock, run after it is released.
class Deferred {
public:
    Deferred() = default;
    Deferred(const Deferred&) = delete;
    Deferred& operator=(const Deferred&) = delete;
    ~Deferred() { Run(); }
    void Dispose(PayloadDisposer dispose, WPARAM wParam, LPARAM lParam);
    // Call without the lock.
    void Run();

private:
    struct Disposal {
        PayloadDisposer dispose;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Disposal> m_disposals;
};

class UiState {
public:
    static UiState& Get();
    UiMutex& Mutex() { return m_mutex; }

    // Windows.
    WindowRecord* Find(HWND hwnd);
    // Finds a live window that is not one of the roots.
    WindowRecord* FindWindowRecord(HWND hwnd);
    HWND Insert(std::unique_ptr<WindowRecord> record);
    // Frees the window and its descendants without messages: unlinks them, kills their timers, drops their
    // queued messages and releases the threads sending to them.
    void Free(HWND hwnd, Deferred& deferred);
    HWND Desktop() const { return m_desktop; }
    HWND MessageRoot() const { return m_messageRoot; }
    // Every live window, roots excluded, in table order.
    std::vector<HWND> AllWindows() const;
    void Unlink(WindowRecord& record);
    void Link(WindowRecord& record, HWND parent, bool atTop);

    // Classes.
    std::shared_ptr<ClassRecord> FindClass(LPCWSTR name) const;
    std::vector<std::shared_ptr<ClassRecord>>& Classes() { return m_classes; }
    ATOM NextClassAtom() { return m_nextAtom++; }

    // Queues.
    std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId) const;
    std::shared_ptr<ThreadQueue> CurrentQueue();  // makes one when the thread has none
    void DestroyQueue(DWORD threadId, Deferred& deferred);
    // Finishes a sent message and wakes its sender; Drop finishes it unhandled with 0.
    static void Complete(SentMessage& sent, LRESULT result);
    static void Drop(SentMessage& sent);

    // Registered messages.
    UINT RegisterMessage(const std::wstring& upperName);

    InputState& Input() { return m_input; }

private:
    UiState();
    struct Slot {
        std::uint32_t generation = 1;
        std::unique_ptr<WindowRecord> record;
    };
    UiMutex m_mutex;
    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_freeSlots;
    HWND m_desktop = nullptr;
    HWND m_messageRoot = nullptr;
    std::vector<std::shared_ptr<ClassRecord>> m_classes;
    ATOM m_nextAtom = 0xC000;
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> m_queues;
    std::unordered_map<UINT, std::wstring> m_registeredById;
    InputState m_input;
};

// Destroys the calling thread's windows with their messages (DestroyWindow), the windows of other threads'
// windows and their children with their parents. Without the lock (Window.cpp).
void DestroyThreadWindows();

// Case-insensitive key for class, property and registered-message names.
std::wstring NameKey(LPCWSTR name);

// The posting paths shared by PostMessage and the payload posts (MessageQueue.cpp). Take the lock themselves.
BOOL PostToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, PayloadDisposer dispose);
BOOL PostToThread(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam, PayloadDisposer dispose);

}  // namespace ui::detail
