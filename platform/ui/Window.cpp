/*
 * Creates and destroys windows and answers for their place in the tree, their text, properties and
 * stored values. The state sits in WindowRecords reached through UiState and guarded by UiLock.
 * Messages, hooks and callbacks run with the lock released, so a record pointer is not kept across
 * them: the handle is looked up again. Creation links the record first and then lets the window's
 * procedure refuse it; destruction marks the record, sends its messages down the tree and frees
 * each record last. Searches for top-level windows cover this process first and then the windows
 * other processes publish.
 */
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/base/TextConv.h"
#include "platform/sys/Thread.h"
#include "platform/ui/Backend.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Painting.h"
#include "platform/ui/RemoteInternals.h"
#include "platform/ui/UiError.h"
#include "platform/ui/UiState.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"

using ui::detail::Deferred;
using ui::detail::UiLock;
using ui::detail::UiState;
using ui::detail::WindowRecord;

namespace {

// Kept per thread, so a hook sees only the windows its own thread creates.
thread_local ui::WindowCreateHookEntry t_createHook;

// The top-level window above a window (itself when it is top-level).
HWND TopLevelOf(UiState& state, HWND hwnd) {
    WindowRecord* record = state.FindWindowRecord(hwnd);
    // The climb goes by style: it stops at the first window without WS_CHILD, or at a child whose
    // parent has no window record. An unknown handle gives null.
    while (record && (record->style & WS_CHILD)) {
        WindowRecord* parent = state.FindWindowRecord(record->parent);
        if (!parent) break;
        record = parent;
    }
    return record ? record->handle : nullptr;
}

// A window counts as its own descendant, because the walk starts at hwnd itself. SetParent relies
// on this to refuse a window as its own parent as well as any window below it.
bool IsDescendant(UiState& state, HWND ancestor, HWND hwnd) {
    for (WindowRecord* record = state.Find(hwnd); record; record = state.Find(record->parent)) {
        if (record->handle == ancestor) return true;
    }
    return false;
}

// maxCount includes the terminator: ten characters of text with maxCount 5 copy four, add the zero
// and return 4. A null buffer or a count of zero or less writes nothing.
int CopyText(const std::wstring& text, LPWSTR buffer, int maxCount) {
    if (!buffer || maxCount <= 0) return 0;
    const int count = std::min(static_cast<int>(text.size()), maxCount - 1);
    std::wmemcpy(buffer, text.data(), static_cast<std::size_t>(count));
    buffer[count] = L'\0';
    return count;
}

// Free puts the work that must wait into deferred, which runs only after the inner scope has given
// up the lock.
void FreeNow(HWND hwnd) {
    Deferred deferred;
    {
        UiLock lock;
        UiState& state = lock.State();
        state.Free(hwnd, deferred);
    }
    deferred.Run();
}

// WM_DESTROY to the window, then to its children, depth first.
void SendDestroy(HWND hwnd) {
    {
        UiLock lock(hwnd);
        WindowRecord* record = lock.Window();
        // destroySent keeps WM_DESTROY to one per window, although SendNcDestroy calls here again
        // for children. A child reached through its parent has not passed through DestroyWindow,
        // so destroying is set here too; a DestroyWindow call from its own handler then returns at
        // once.
        if (!record || record->destroySent) return;
        record->destroySent = true;
        record->destroying = true;
    }
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        UiLock lock(hwnd);
        WindowRecord* record = lock.Window();
        if (!record) return;
        // Read only after WM_DESTROY, whose handler may have added or removed children, and copied
        // because the lock cannot be held while their messages are sent.
        children = record->children;
    }
    for (HWND child : children) SendDestroy(child);
}

// WM_NCDESTROY to the children, depth first, then to the window, each freed right after its message.
void SendNcDestroy(HWND hwnd) {
    std::vector<HWND> children;
    {
        UiLock lock(hwnd);
        WindowRecord* record = lock.Window();
        if (!record) return;
        children = record->children;
    }
    for (HWND child : children) {
        SendDestroy(child);  // a child added during the destruction has not had its WM_DESTROY yet
        SendNcDestroy(child);
    }
    // The handlers of the children may already have brought about the end of this window; then
    // there is nothing left to message or free.
    if (!IsWindow(hwnd)) return;
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    FreeNow(hwnd);
}

}  // namespace

namespace ui {

// Hands back the previous entry so that a caller can put it back when done, which lets hooks nest.
WindowCreateHookEntry SetWindowCreateHook(WindowCreateHookEntry entry) {
    WindowCreateHookEntry previous = t_createHook;
    t_createHook = entry;
    return previous;
}

}  // namespace ui

// Works in two parts. Under the lock it checks the class and parent and links a new record; after
// that it sends WM_NCCREATE, WM_NCCALCSIZE and WM_CREATE without the lock. Any handler may destroy
// the window, hence the IsWindow test after each step. A window that is refused or gone gives
// null.
HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    UiState& state = UiState::Get();
    HWND hwnd = nullptr;
    {
        UiLock lock;
        std::shared_ptr<ui::detail::ClassRecord> cls = state.FindClass(className);
        if (!cls) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        // Four cases decide the links: HWND_MESSAGE goes under the message root, WS_CHILD needs a
        // live parent and goes under it, any other parent only becomes the owner, and no parent
        // gives an unowned top-level window. An owner is first raised to its top-level window, so
        // naming a button as parent makes the button's dialog the owner.
        HWND linkParent = state.Desktop();
        HWND owner = nullptr;
        if (parent == HWND_MESSAGE) {
            linkParent = state.MessageRoot();
        } else if (style & WS_CHILD) {
            if (!parent) {
                SetLastError(ERROR_TLW_WITH_WSCHILD);
                return nullptr;
            }
            if (!state.Find(parent)) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            linkParent = parent;
        } else if (parent && parent != state.Desktop()) {
            if (!state.FindWindowRecord(parent)) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            owner = TopLevelOf(state, parent);
            // A window owned by a topmost window is topmost too, or it would open behind its owner.
            if (const WindowRecord* ownerRecord = state.FindWindowRecord(owner);
                ownerRecord && (ownerRecord->exStyle & WS_EX_TOPMOST))
                exStyle |= WS_EX_TOPMOST;
        }
        state.CurrentQueue();
        auto record = std::make_unique<WindowRecord>();
        record->cls = cls;
        record->threadId = GetCurrentThreadId();
        // The procedure is copied from the class into the window, so replacing it through
        // GWLP_WNDPROC affects this window alone.
        record->proc = cls->proc;
        record->style = style;
        record->exStyle = exStyle;
        // For a child the menu argument carries the control id that GetDlgItem searches for; other
        // windows get id 0.
        record->id = (style & WS_CHILD) ? reinterpret_cast<UINT_PTR>(menu) : 0;
        record->instance = instance;
        record->owner = owner;
        // The size fixed here is the bound that ExtraRange checks later offsets against; the bytes
        // start at zero.
        record->extra.assign(static_cast<std::size_t>(cls->wndExtra), 0);
        record->rect = ui::detail::CreationRect(x, y, width, height, (style & WS_CHILD) != 0);
        WindowRecord* raw = record.get();
        hwnd = state.Insert(std::move(record));
        // Children join their siblings at the bottom (creation order); top-level windows come to the top.
        const bool isChild = linkParent != state.Desktop() && linkParent != state.MessageRoot();
        state.Link(*raw, linkParent, !isChild);
    }

    // The handlers see the position and size as the caller passed them, not the rectangle
    // CreationRect worked out. The extended style does include a WS_EX_TOPMOST taken over from the
    // owner.
    CREATESTRUCT create;
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cx = width;
    create.cy = height;
    create.x = x;
    create.y = y;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;

    // The hook runs before the window's first message, so it can still replace the procedure and
    // see everything from WM_NCCREATE on. The record is already linked, so the handle is valid for
    // it.
    if (t_createHook.hook) {
        ui::detail::CheckUnlocked("the window creation hook");
        t_createHook.hook(hwnd, &create, t_createHook.context);
    }
    if (!IsWindow(hwnd)) return nullptr;
    // Zero from WM_NCCREATE refuses the window. It then gets WM_NCDESTROY only, without
    // WM_DESTROY, and is freed here.
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        if (IsWindow(hwnd)) {
            SendMessage(hwnd, WM_NCDESTROY, 0, 0);
            FreeNow(hwnd);
        }
        return nullptr;
    }
    if (!IsWindow(hwnd)) return nullptr;
    // The window says what of its rectangle is client area.
    {
        RECT rect{};
        {
            UiLock lock;
            if (WindowRecord* record = state.FindWindowRecord(hwnd)) rect = record->rect;
        }
        RECT client = rect;
        SendMessage(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
        UiLock lock;
        if (WindowRecord* record = state.FindWindowRecord(hwnd)) {
            // The frame holds the four distances from window edge to client edge. A window of
            // 100,100 to 500,400 whose client is set to 104,130 to 496,396 gets 4, 30, 4, 4.
            // Clamping at zero covers a client rectangle that reaches outside the window. The
            // record is looked up afresh because the handler ran in between.
            record->frame = RECT{
                std::max<LONG>(0, client.left - rect.left), std::max<LONG>(0, client.top - rect.top),
                std::max<LONG>(0, rect.right - client.right), std::max<LONG>(0, rect.bottom - client.bottom)};
        }
    }
    if (!IsWindow(hwnd)) return nullptr;
    // By now the window is fully set up, so -1 takes the whole destruction path with WM_DESTROY,
    // unlike a refusal at WM_NCCREATE.
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    ui::detail::FinishCreation(hwnd);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// The order matters: mark the window, destroy what it owns, tell the backend, send WM_DESTROY down
// the tree, then send WM_NCDESTROY and free from the bottom up. Handlers of WM_DESTROY can
// therefore still reach parent and children. Only the creating thread may call this, and the
// desktop and message roots are refused.
BOOL DestroyWindow(HWND hwnd) {
    UiState& state = UiState::Get();
    std::vector<HWND> owned;
    {
        UiLock lock;
        WindowRecord* record = state.Find(hwnd);
        if (!record) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (record->isRoot || record->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // A call made while destruction is under way, say from a WM_DESTROY handler, succeeds
        // without starting it a second time.
        if (record->destroying) return TRUE;
        record->destroying = true;
        // What the window covered shows its parent again.
        if (!ui::detail::IsTopLevel(state, *record) && ui::detail::IsShown(state, *record)) {
            if (WindowRecord* parent = state.FindWindowRecord(record->parent)) {
                const gdi::Region covered(record->rect);
                ui::detail::Invalidate(state, *parent, &covered, true, false);
            }
        }
        // Owned windows are gathered under the lock and destroyed after it is released, since that
        // sends messages. Those of other threads are left out; DestroyWindow would refuse them
        // from here.
        for (HWND other : state.AllWindows()) {
            WindowRecord* candidate = state.FindWindowRecord(other);
            if (candidate->owner == hwnd && candidate->threadId == record->threadId) owned.push_back(other);
        }
    }
    for (HWND window : owned) DestroyWindow(window);
    ui::CurrentBackend().WindowDestroyed(hwnd);
    SendDestroy(hwnd);
    SendNcDestroy(hwnd);
    return TRUE;
}

namespace ui::detail {

void DestroyThreadWindows() {
    const DWORD thread = GetCurrentThreadId();
    // A few rounds for windows that handlers make while the others go; what is left after them is freed with
    // the queue, without messages.
    for (int round = 0; round < 4; ++round) {
        std::vector<HWND> roots;
        {
            UiLock lock;
            UiState& state = lock.State();
            for (HWND hwnd : state.AllWindows()) {
                WindowRecord* record = state.FindWindowRecord(hwnd);
                // Windows already being destroyed are passed over, so one whose destruction is in
                // progress further up the call stack does not use up the rounds.
                if (!record || record->threadId != thread || record->destroying) continue;
                const WindowRecord* parent = state.FindWindowRecord(record->parent);
                // A child whose parent belongs to another thread is kept as a starting point of
                // its own, as nothing else in this loop would reach it.
                if (parent && parent->threadId == thread) continue;  // goes with its parent
                roots.push_back(hwnd);
            }
        }
        if (roots.empty()) return;
        for (HWND hwnd : roots) DestroyWindow(hwnd);
    }
}

}  // namespace ui::detail

BOOL IsWindow(HWND hwnd) {
    // A handle of another process is settled by a query to the remote side. A local window stays
    // valid through its destruction messages until its record is freed.
    if (ui::detail::IsRemoteHandle(hwnd)) return ui::detail::QueryRemoteWindow(hwnd, nullptr, nullptr);
    UiLock lock;
    UiState& state = lock.State();
    return state.Find(hwnd) != nullptr;
}

HWND GetDesktopWindow() {
    return UiState::Get().Desktop();
}

HWND GetParent(HWND hwnd) {
    UiLock lock(hwnd, UiLock::Missing::SetError);
    UiState& state = lock.State();
    WindowRecord* record = lock.Window();
    if (!record) return nullptr;
    // The style decides what is reported: a child gives its parent, a popup its owner, and any
    // other window null even when it has an owner. The message root is not shown to callers.
    if (record->style & WS_CHILD) return record->parent == state.MessageRoot() ? nullptr : record->parent;
    if (record->style & WS_POPUP) return record->owner;
    return nullptr;
}

// Moves a window under a new parent, or to the desktop when newParent is null, and returns the
// parent it had. The style bits stay as they are, so WS_CHILD is the caller's to change. All
// checks come before Unlink, so a refused call leaves the tree untouched.
HWND SetParent(HWND hwnd, HWND newParent) {
    HWND previous = nullptr;
    bool visible = false;
    {
        UiLock lock(hwnd, UiLock::Missing::SetError);
        UiState& state = lock.State();
        WindowRecord* record = lock.Window();
        if (!record) return nullptr;
        HWND target = newParent ? newParent : state.Desktop();
        if (target == HWND_MESSAGE) target = state.MessageRoot();
        if (!state.Find(target)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // Linking a window below itself would close a loop, and the walks that climb parent links
        // would not end.
        if (IsDescendant(state, hwnd, target)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        previous = record->parent;
        state.Unlink(*record);
        state.Link(*record, target, true);
        visible = (record->style & WS_VISIBLE) != 0;
        // A window that joins another draws into that window's surface from now on.
        if (target != state.Desktop()) record->surface.reset();
    }
    // A window put on the desktop becomes a top-level window of the display (an X window of its own), and
    // one taken off it gives its own up; both places show the change.
    ui::detail::NotifyBackend(hwnd);
    // The old parent is redrawn where the window used to be, unless it was the desktop or is gone
    // by now. A hidden window changes nothing on screen, so both redraws are skipped.
    if (visible) {
        if (previous != GetDesktopWindow() && IsWindow(previous))
            RedrawWindow(previous, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    return previous;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    UiLock lock(hwnd, UiLock::Missing::SetError);
    UiState& state = lock.State();
    WindowRecord* record = lock.Window();
    if (!record) return nullptr;
    // Climbs by parent links and not by style, so it passes through a parented window that lacks
    // WS_CHILD, where TopLevelOf would stop.
    const auto rootOf = [&](WindowRecord* r) {
        while (WindowRecord* parent = state.FindWindowRecord(r->parent)) r = parent;
        return r;
    };
    switch (flags) {
        case GA_PARENT:
            return record->parent;
        case GA_ROOT:
            return rootOf(record)->handle;
        case GA_ROOTOWNER: {
            // Alternates between climbing to the root and stepping to its owner. From a button in
            // a dialog owned by the main window it goes button, dialog, main window, and ends
            // there when that has no owner.
            WindowRecord* root = rootOf(record);
            while (WindowRecord* owner = state.FindWindowRecord(root->owner)) root = rootOf(owner);
            return root->handle;
        }
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
    }
}

namespace {

// The top-level windows go on past this process's own into the ones other processes publish, as the desktop's
// children of a shared display would (a second start of the program walks them to find the first).
HWND NextTopLevelElsewhere(HWND after) {
    // With no class and no text to match, every published top-level window qualifies; a null after
    // starts at the first.
    return ui::detail::FindRemoteWindow(false, after, nullptr, nullptr);
}

}  // namespace

HWND GetWindow(HWND hwnd, UINT command) {
    if (ui::detail::IsRemoteHandle(hwnd)) {
        if (command == GW_HWNDNEXT) return NextTopLevelElsewhere(hwnd);
        // Nothing but the order of the top-level windows is known of another process's window.
        SetLastError(command <= GW_ENABLEDPOPUP ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Set by the lambda when the local list runs out. The remote search is then made after the
    // lambda has returned and its lock is released.
    bool elsewhere = false;
    const HWND found = [&]() -> HWND {
        UiLock lock;
        UiState& state = lock.State();
        WindowRecord* record = state.Find(hwnd);
        if (!record) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if (command == GW_CHILD) {
            // The front of the list is the top of the stacking order, which is why GetTopWindow
            // can be built on GW_CHILD.
            if (!record->children.empty()) return record->children.front();
            elsewhere = hwnd == state.Desktop();
            return nullptr;
        }
        if (command == GW_OWNER) return record->owner;
        if (command == GW_ENABLEDPOPUP) return nullptr;
        WindowRecord* parent = state.Find(record->parent);
        if (!parent) return nullptr;
        const auto& siblings = parent->children;
        const auto it = std::find(siblings.begin(), siblings.end(), hwnd);
        switch (command) {
            case GW_HWNDFIRST:
                return siblings.front();
            case GW_HWNDLAST:
                return siblings.back();
            case GW_HWNDNEXT:
                if (it == siblings.end()) return nullptr;
                if (it + 1 != siblings.end()) return *(it + 1);
                // Only the last top-level window leads on to other processes. With local windows A
                // and B and a remote one C, GW_HWNDNEXT gives B after A, C after B, and then
                // continues from C through the remote branch above. The last child of an ordinary
                // window, or of the message root, ends with null.
                elsewhere = record->parent == state.Desktop();
                return nullptr;
            case GW_HWNDPREV:
                return (it == siblings.begin() || it == siblings.end()) ? nullptr : *(it - 1);
            default:
                SetLastError(ERROR_INVALID_PARAMETER);
                return nullptr;
        }
    }();
    return elsewhere ? NextTopLevelElsewhere(nullptr) : found;
}

HWND GetTopWindow(HWND hwnd) {
    return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD);
}

HWND GetNextWindow(HWND hwnd, UINT command) {
    return GetWindow(hwnd, command);
}

HWND GetDlgItem(HWND dialog, int id) {
    UiLock lock(dialog, UiLock::Missing::SetError);
    UiState& state = lock.State();
    WindowRecord* record = lock.Window();
    if (!record) return nullptr;
    for (HWND child : record->children) {
        WindowRecord* control = state.FindWindowRecord(child);
        // The id is widened with its sign, so -1 becomes a value of all one bits and matches a
        // control created with a sign-extended -1. Only direct children are searched, and of
        // several with the same id the first in the list wins.
        if (control && control->id == static_cast<UINT_PTR>(static_cast<INT_PTR>(id))) return child;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    return static_cast<int>(GetWindowLongPtr(hwnd, GWLP_ID));
}

BOOL IsChild(HWND parent, HWND child) {
    UiLock lock(child);
    UiState& state = lock.State();
    WindowRecord* record = lock.Window();
    // Stops at the first window without WS_CHILD, so an owned popup is no child of its owner. A
    // window is not its own child, since the first comparison is already with its parent.
    while (record && (record->style & WS_CHILD)) {
        if (record->parent == parent) return TRUE;
        record = state.FindWindowRecord(record->parent);
    }
    return FALSE;
}

namespace {

// Lists each child directly before its own descendants: for A holding A1, followed by B, the
// result is A, A1, B.
void CollectDescendants(UiState& state, const WindowRecord& record, std::vector<HWND>& out) {
    for (HWND child : record.children) {
        out.push_back(child);
        if (WindowRecord* childRecord = state.Find(child)) CollectDescendants(state, *childRecord, out);
    }
}

BOOL EnumList(const std::vector<HWND>& list, WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (HWND hwnd : list) {
        // The list is a snapshot taken under the lock, and an earlier callback may have destroyed
        // windows in it; those are skipped. Windows created meanwhile do not appear.
        if (!IsWindow(hwnd)) continue;
        ui::detail::CheckUnlocked("a window enumeration callback");
        if (!proc(hwnd, lParam)) break;
    }
    return TRUE;
}

}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    UiState& state = UiState::Get();
    std::vector<HWND> list;
    {
        UiLock lock;
        // A null parent means the desktop, so the list then holds the top-level windows of this
        // process and everything below them.
        WindowRecord* record = state.Find(parent ? parent : state.Desktop());
        if (!record) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        CollectDescendants(state, *record, list);
    }
    return EnumList(list, proc, lParam);
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    UiState& state = UiState::Get();
    std::vector<HWND> list;
    {
        UiLock lock;
        // Covers the desktop's direct children only. Message-only windows hang under the other
        // root, and those of other processes are not included.
        list = state.Find(state.Desktop())->children;
    }
    return EnumList(list, proc, lParam);
}

namespace {

// Under the lock: the next child of root after childAfter (null: from the first) whose class and text match.
HWND FindChildLocked(UiState& state, HWND root, HWND childAfter, LPCWSTR className, LPCWSTR windowName) {
    WindowRecord* rootRecord = state.Find(root);
    if (!rootRecord) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    std::shared_ptr<ui::detail::ClassRecord> cls;
    if (className) {
        cls = state.FindClass(className);
        // No window here can belong to an unregistered class, so the search ends. Below, classes
        // are compared by record and not by name.
        if (!cls) return nullptr;
    }
    const auto& children = rootRecord->children;
    auto it = children.begin();
    if (childAfter) {
        it = std::find(children.begin(), children.end(), childAfter);
        // Null here means that childAfter is not a direct child of root. Null at the end means
        // that nothing matched; FindWindowEx has to tell the two apart.
        if (it == children.end()) return nullptr;
        ++it;
    }
    for (; it != children.end(); ++it) {
        WindowRecord* record = state.FindWindowRecord(*it);
        if (!record) continue;
        if (cls && record->cls != cls) continue;
        // Compares the stored text, ignoring case. Sending WM_GETTEXT is out of the question, as
        // the lock is held.
        if (windowName && !text::EqualsNoCase(record->text, windowName)) continue;
        return record->handle;
    }
    return nullptr;
}

}  // namespace

namespace ui::detail {

// Stays within this process, unlike FindWindowEx, which goes on to the remote windows.
HWND FindLocalWindow(bool messageOnly, HWND childAfter, LPCWSTR className, LPCWSTR windowName) {
    UiLock lock;
    UiState& state = lock.State();
    return FindChildLocked(state, messageOnly ? state.MessageRoot() : state.Desktop(), childAfter, className,
                           windowName);
}

bool IsPublishedWindow(HWND hwnd, bool messageOnly) {
    UiLock lock(hwnd);
    const WindowRecord* record = lock.Window();
    // Direct children of the chosen root qualify, and only until their destruction begins; an
    // unknown handle gives false.
    return record && !record->destroying &&
           record->parent == (messageOnly ? lock.State().MessageRoot() : lock.State().Desktop());
}

}  // namespace ui::detail

HWND FindWindowEx(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName) {
    // The children of another process's windows are not offered.
    if (ui::detail::IsRemoteHandle(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    UiState& state = UiState::Get();
    const bool messageOnly = parent == HWND_MESSAGE;
    const bool topLevel = messageOnly || !parent || parent == state.Desktop();
    // Local windows come first in the combined order, so a childAfter from another process means
    // the local part is already behind the caller.
    if (!ui::detail::IsRemoteHandle(childAfter)) {
        UiLock lock;
        HWND root = parent ? parent : state.Desktop();
        if (root == HWND_MESSAGE) root = state.MessageRoot();
        if (HWND found = FindChildLocked(state, root, childAfter, className, windowName)) return found;
        if (!topLevel) return nullptr;
        // A childAfter that is none of the windows searched ends the search, here as in this process alone.
        if (childAfter) {
            const WindowRecord* rootRecord = state.Find(root);
            if (!rootRecord || std::find(rootRecord->children.begin(), rootRecord->children.end(),
                                         childAfter) == rootRecord->children.end()) {
                return nullptr;
            }
        }
    }
    // Then the windows other processes publish; a class given as an atom names nothing outside this process.
    if (className && ui::IsIntAtom(className)) return nullptr;
    // After a local childAfter the remote windows are searched from their first one; after a
    // remote one the search resumes behind it. Repeated calls that pass the last result thus walk
    // both lists in turn.
    return ui::detail::FindRemoteWindow(
        messageOnly, ui::detail::IsRemoteHandle(childAfter) ? childAfter : nullptr, className, windowName);
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    if (ui::detail::IsRemoteHandle(hwnd)) {
        DWORD threadId = 0;
        DWORD owner = 0;
        if (!ui::detail::QueryRemoteWindow(hwnd, &threadId, &owner)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        }
        // When the query fails both numbers are still zero, so the caller gets 0 and 0 just as for
        // an unknown local window.
        if (processId) *processId = owner;
        return threadId;
    }
    UiLock lock;
    UiState& state = lock.State();
    WindowRecord* record = state.Find(hwnd);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        if (processId) *processId = 0;
        return 0;
    }
    if (processId) *processId = GetCurrentProcessId();
    return record->threadId;
}

namespace {

// The whole value must fit: with 16 extra bytes an 8-byte T may start at 0 to 8, while 9 would end
// at 17 and is refused. The sign is tested first, because a negative index turned into size_t
// would become a huge number and the sum could wrap.
template <class T>
bool ExtraRange(const WindowRecord& record, int index) {
    return index >= 0 && static_cast<std::size_t>(index) + sizeof(T) <= record.extra.size();
}

// Offsets need not be aligned for T, hence memcpy. The bounds are not tested here; ExtraRange must
// have accepted the index.
template <class T>
T ReadExtra(const WindowRecord& record, int index) {
    T value{};
    std::memcpy(&value, record.extra.data() + index, sizeof(T));
    return value;
}

template <class T>
T WriteExtra(WindowRecord& record, int index, T value) {
    const T previous = ReadExtra<T>(record, index);
    std::memcpy(record.extra.data() + index, &value, sizeof(T));
    return previous;
}

}  // namespace

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    UiLock lock(hwnd, UiLock::Missing::SetError);
    WindowRecord* record = lock.Window();
    if (!record) return 0;
    // The named values have negative indices; anything else is taken as a byte offset into the
    // extra bytes. A result of 0 can be a stored zero as well as a failure.
    switch (index) {
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(record->proc);
        case GWLP_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(record->instance);
        case GWLP_HWNDPARENT:
            return reinterpret_cast<LONG_PTR>((record->style & WS_CHILD) ? record->parent : record->owner);
        case GWLP_ID:
            return static_cast<LONG_PTR>(record->id);
        case GWL_STYLE:
            // Passing through LONG extends the sign, so a style with the top bit set, such as
            // WS_POPUP, comes back negative.
            return static_cast<LONG_PTR>(static_cast<LONG>(record->style));
        case GWL_EXSTYLE:
            return static_cast<LONG_PTR>(static_cast<LONG>(record->exStyle));
        case GWLP_USERDATA:
            return record->userData;
        default:
            break;
    }
    if (!ExtraRange<LONG_PTR>(*record, index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return ReadExtra<LONG_PTR>(*record, index);
}

namespace {

LONG_PTR SetWindowValue(HWND hwnd, int index, LONG_PTR value) {
    UiLock lock(hwnd, UiLock::Missing::SetError);
    UiState& state = lock.State();
    WindowRecord* record = lock.Window();
    if (!record) return 0;
    LONG_PTR previous = 0;
    switch (index) {
        case GWLP_WNDPROC:
            // The old procedure is returned so that a replacement can pass messages on to it
            // through CallWindowProc.
            previous = reinterpret_cast<LONG_PTR>(record->proc);
            record->proc = reinterpret_cast<WNDPROC>(value);
            return previous;
        case GWLP_HINSTANCE:
            previous = reinterpret_cast<LONG_PTR>(record->instance);
            record->instance = reinterpret_cast<HINSTANCE>(value);
            return previous;
        case GWLP_HWNDPARENT: {
            // A child's parent is reported but not changed; moving it in the tree takes SetParent.
            if (record->style & WS_CHILD) return reinterpret_cast<LONG_PTR>(record->parent);
            previous = reinterpret_cast<LONG_PTR>(record->owner);
            const auto owner = reinterpret_cast<HWND>(value);
            record->owner = owner ? TopLevelOf(state, owner) : nullptr;
            // Naming one of the window's own children as owner would lead TopLevelOf back to the
            // window itself. Owning itself would keep the GA_ROOTOWNER loop in GetAncestor running
            // for ever, so the owner is cleared.
            if (record->owner == hwnd) record->owner = nullptr;
            return previous;
        }
        case GWLP_ID:
            previous = static_cast<LONG_PTR>(record->id);
            record->id = static_cast<UINT_PTR>(value);
            return previous;
        case GWL_STYLE:
            previous = static_cast<LONG>(record->style);
            record->style = static_cast<DWORD>(value);
            return previous;
        case GWL_EXSTYLE:
            previous = static_cast<LONG>(record->exStyle);
            record->exStyle = static_cast<DWORD>(value);
            if (!(record->exStyle & WS_EX_LAYERED)) {
                // Clearing the layered style ends the layering; setting it again starts afresh.
                record->layeredFlags = 0;
                record->layeredAlpha = 255;
                record->layeredKey = 0;
                record->layeredPicture.reset();
            }
            return previous;
        case GWLP_USERDATA:
            previous = record->userData;
            record->userData = value;
            return previous;
        default:
            break;
    }
    if (!ExtraRange<LONG_PTR>(*record, index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return WriteExtra<LONG_PTR>(*record, index, value);
}

}  // namespace

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    const LONG_PTR previous = SetWindowValue(hwnd, index, value);
    // The backend is told once SetWindowValue has returned and released its lock. Only the style
    // words are passed on; the other values change nothing it is notified of here.
    if (index == GWL_STYLE || index == GWL_EXSTYLE) ui::detail::NotifyBackend(hwnd);
    return previous;
}

LONG GetWindowLong(HWND hwnd, int index) {
    // These three fit into a LONG and share the code of the Ptr form. Any other negative index
    // fails the range test below with ERROR_INVALID_INDEX.
    if (index == GWL_STYLE || index == GWL_EXSTYLE || index == GWL_ID) {
        return static_cast<LONG>(GetWindowLongPtr(hwnd, index));
    }
    UiLock lock(hwnd, UiLock::Missing::SetError);
    WindowRecord* record = lock.Window();
    if (!record) return 0;
    // Pointer-sized values (procedure, instance, user data) would be cut: only the Ptr forms give them.
    if (!ExtraRange<LONG>(*record, index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return ReadExtra<LONG>(*record, index);
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    if (index == GWL_STYLE || index == GWL_EXSTYLE || index == GWL_ID) {
        // Going through the Ptr form makes sure that a style change reaches the backend from here
        // too.
        return static_cast<LONG>(SetWindowLongPtr(hwnd, index, value));
    }
    UiLock lock(hwnd, UiLock::Missing::SetError);
    WindowRecord* record = lock.Window();
    if (!record) return 0;
    if (!ExtraRange<LONG>(*record, index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return WriteExtra<LONG>(*record, index, value);
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ui::detail::CheckUnlocked("a window procedure");
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The default procedure sends on to parents and reads window records itself.
    ui::detail::CheckUnlocked("the default window procedure");
    UiState& state = UiState::Get();
    switch (message) {
        case WM_NCCREATE: {
            // The title is stored directly, with no WM_SETTEXT. A procedure that handles
            // WM_NCCREATE without passing it on here therefore leaves the window without its
            // creation text. An atom is a number and not an address, so it must not be read as a
            // string.
            const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
            if (create && create->lpszName && !ui::IsIntAtom(create->lpszName)) {
                UiLock lock;
                if (WindowRecord* record = state.FindWindowRecord(hwnd)) record->text = create->lpszName;
            }
            return TRUE;
        }
        case WM_SETTEXT: {
            {
                UiLock lock(hwnd);
                WindowRecord* record = lock.Window();
                if (!record) return FALSE;
                const auto* text = reinterpret_cast<LPCWSTR>(lParam);
                // A null pointer clears the text. The lock ends with this block, before the
                // backend is notified.
                record->text = text ? text : L"";
            }
            ui::detail::NotifyBackend(hwnd);
            return TRUE;
        }
        case WM_GETTEXT: {
            UiLock lock(hwnd);
            WindowRecord* record = lock.Window();
            if (!record) return 0;
            return CopyText(record->text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
        }
        case WM_GETTEXTLENGTH: {
            UiLock lock(hwnd);
            WindowRecord* record = lock.Window();
            return record ? static_cast<LRESULT>(record->text.size()) : 0;
        }
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits are not part of the command: 0xF063 masked with 0xFFF0 is 0xF060,
            // which is SC_CLOSE. WM_CLOSE is sent instead of destroying at once, so the window's
            // procedure can still decline.
            if ((wParam & 0xFFF0) == SC_CLOSE) {
                SendMessage(hwnd, WM_CLOSE, 0, 0);
                return 0;
            }
            [[fallthrough]];
        default: {
            bool handled = false;
            const LRESULT result = ui::detail::DefWindowProcSystem(hwnd, message, wParam, lParam, &handled);
            // A message that the system part does not handle is answered with 0.
            return handled ? result : 0;
        }
    }
}

BOOL SetWindowText(HWND hwnd, LPCWSTR text) {
    // Goes through the window's procedure, so a control that keeps its own text can answer in
    // place of the default.
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, LPWSTR text, int maxCount) {
    if (!text || maxCount <= 0) return 0;
    // Emptied beforehand, so a procedure that ignores WM_GETTEXT still leaves the caller a
    // terminated string.
    text[0] = L'\0';
    return static_cast<int>(
        SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLength(HWND hwnd) {
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Reads the record without sending a message, so no window procedure runs; text that a procedure
// keeps to itself is not seen.
int InternalGetWindowText(HWND hwnd, LPWSTR text, int maxCount) {
    UiLock lock(hwnd, UiLock::Missing::SetError);
    WindowRecord* record = lock.Window();
    return record ? CopyText(record->text, text, maxCount) : 0;
}

BOOL SetProp(HWND hwnd, LPCWSTR name, HANDLE data) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // NameKey turns a string or an atom into one kind of key, so the same list serves both.
    // Setting a name that exists replaces its value, which keeps each key in the list once.
    const std::wstring key = ui::detail::NameKey(name);
    UiLock lock(hwnd, UiLock::Missing::SetError);
    WindowRecord* record = lock.Window();
    if (!record) return FALSE;
    for (auto& prop : record->props) {
        if (prop.first == key) {
            prop.second = data;
            return TRUE;
        }
    }
    record->props.emplace_back(key, data);
    return TRUE;
}

HANDLE GetProp(HWND hwnd, LPCWSTR name) {
    if (!name) return nullptr;
    if (ui::detail::IsRemoteHandle(hwnd)) {
        // An atom names nothing in another process.
        if (ui::IsIntAtom(name)) return nullptr;
        LRESULT value = 0;
        // The other process is asked for the property by its UTF-8 name and the value comes back
        // as a plain number. A failed call looks the same as a missing property: null.
        if (!ui::detail::CallRemote(hwnd, ui::wire::CallKind::GetProp, 0, text::WideToUtf8(name), &value))
            return nullptr;
        return reinterpret_cast<HANDLE>(value);
    }
    const std::wstring key = ui::detail::NameKey(name);
    UiLock lock(hwnd, UiLock::Missing::SetError);
    WindowRecord* record = lock.Window();
    if (!record) return nullptr;
    for (const auto& prop : record->props) {
        if (prop.first == key) return prop.second;
    }
    return nullptr;
}

HANDLE RemoveProp(HWND hwnd, LPCWSTR name) {
    if (!name) return nullptr;
    const std::wstring key = ui::detail::NameKey(name);
    UiLock lock(hwnd, UiLock::Missing::SetError);
    WindowRecord* record = lock.Window();
    if (!record) return nullptr;
    for (auto it = record->props.begin(); it != record->props.end(); ++it) {
        if (it->first == key) {
            HANDLE data = it->second;
            record->props.erase(it);
            // The value goes back to the caller and the entry is gone. Returning at once also
            // matters because erase has made the iterator invalid.
            return data;
        }
    }
    return nullptr;
}
