#include "platform/ui/WindowGeometry.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "platform/gdi/DeviceContext.h"
#include "platform/sys/Thread.h"
#include "platform/ui/Backend.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Painting.h"
#include "platform/ui/UiError.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"

using ui::detail::UiLock;
using ui::detail::UiState;
using ui::detail::WindowRecord;

namespace {

WindowRecord* FindOrFail(UiState& state, HWND hwnd) {
    WindowRecord* record = state.FindWindowRecord(hwnd);
    if (!record) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return record;
}

bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Whether owner owns hwnd, directly or through the windows between them.
bool IsOwnedBy(UiState& state, HWND hwnd, HWND owner) {
    WindowRecord* record = state.FindWindowRecord(hwnd);
    // A chain of owners is short; the bound only guards against a circle made through GWLP_HWNDPARENT.
    for (int depth = 0; record && record->owner && depth < 64; ++depth) {
        if (record->owner == owner) return true;
        record = state.FindWindowRecord(record->owner);
    }
    return false;
}

// The windows a top-level window owns (and those they own) stay above it, in their own order, wherever it
// goes within its group: a dialog never hides behind the window it belongs to.
void KeepOwnedAbove(UiState& state, const WindowRecord& owner, std::vector<HWND>& siblings) {
    const bool topmost = (owner.exStyle & WS_EX_TOPMOST) != 0;
    std::vector<HWND> owned;
    for (HWND h : siblings) {
        const WindowRecord* r = state.FindWindowRecord(h);
        // One of the other group is above the owner already (topmost) or may not rise among the topmost.
        if (r && ((r->exStyle & WS_EX_TOPMOST) != 0) == topmost && IsOwnedBy(state, h, owner.handle))
            owned.push_back(h);
    }
    if (owned.empty()) return;
    siblings.erase(
        std::remove_if(siblings.begin(), siblings.end(),
                       [&](HWND h) { return std::find(owned.begin(), owned.end(), h) != owned.end(); }),
        siblings.end());
    siblings.insert(std::find(siblings.begin(), siblings.end(), owner.handle), owned.begin(), owned.end());
}

// Places record among its siblings. Top-level windows keep the topmost ones above the others, and their owned
// windows above themselves; a window made topmost or not takes the windows it owns along.
void Reorder(UiState& state, WindowRecord& record, HWND insertAfter) {
    WindowRecord* parent = state.Find(record.parent);
    if (!parent) return;
    const bool topLevel = ui::detail::IsTopLevel(state, record);
    if ((insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) && topLevel) {
        for (HWND h : parent->children) {
            WindowRecord* r = state.FindWindowRecord(h);
            if (!r || (h != record.handle && !IsOwnedBy(state, h, record.handle))) continue;
            if (insertAfter == HWND_TOPMOST) {
                r->exStyle |= WS_EX_TOPMOST;
            } else {
                r->exStyle &= ~WS_EX_TOPMOST;
            }
        }
    }
    auto& siblings = parent->children;
    if (insertAfter != HWND_TOP && insertAfter != HWND_BOTTOM && insertAfter != HWND_TOPMOST &&
        insertAfter != HWND_NOTOPMOST &&
        std::find(siblings.begin(), siblings.end(), insertAfter) == siblings.end()) {
        return;  // not a sibling: leave the order alone
    }
    if (insertAfter == record.handle) return;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), record.handle), siblings.end());
    const auto isTopmost = [&](HWND h) {
        WindowRecord* r = state.FindWindowRecord(h);
        return topLevel && r && (r->exStyle & WS_EX_TOPMOST);
    };
    const bool topmost = topLevel && (record.exStyle & WS_EX_TOPMOST);
    auto it = siblings.begin();
    if (insertAfter == HWND_BOTTOM) {
        it = topmost ? std::find_if_not(siblings.begin(), siblings.end(), isTopmost) : siblings.end();
    } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        it = topmost ? siblings.begin() : std::find_if_not(siblings.begin(), siblings.end(), isTopmost);
    } else {
        it = std::find(siblings.begin(), siblings.end(), insertAfter) + 1;
        // A window never goes among the windows of the other group.
        if (topmost) {
            it = std::min(it, std::find_if_not(siblings.begin(), siblings.end(), isTopmost));
        } else {
            it = std::max(it, std::find_if_not(siblings.begin(), siblings.end(), isTopmost));
        }
    }
    siblings.insert(it, record.handle);
    if (topLevel) KeepOwnedAbove(state, record, siblings);
}

// local: in record's client coordinates. A point on the frame belongs to the window itself.
HWND Deepest(UiState& state, WindowRecord& record, POINT local) {
    if (!Contains(ui::detail::ClientRectOf(record), local)) return record.handle;
    for (HWND child : record.children) {
        WindowRecord* c = state.FindWindowRecord(child);
        if (!c || !(c->style & WS_VISIBLE) || !Contains(c->rect, local)) continue;
        if (!ui::detail::TakesPoint(*c, POINT{local.x - c->rect.left, local.y - c->rect.top})) continue;
        if (c->style & WS_DISABLED) return record.handle;
        const POINT shift = ui::detail::ParentToClient(*c);
        return Deepest(state, *c, POINT{local.x + shift.x, local.y + shift.y});
    }
    return record.handle;
}

// The client rectangle a window of this rectangle gets: WM_NCCALCSIZE, as the frame its thickness on each
// side. Without the lock.
RECT AskFrame(HWND hwnd, const RECT& windowRect, const RECT& oldWindowRect, const RECT& oldClient,
              WINDOWPOS* pos) {
    NCCALCSIZE_PARAMS params;
    params.rgrc[0] = windowRect;
    params.rgrc[1] = oldWindowRect;
    params.rgrc[2] = oldClient;
    params.lppos = pos;
    SendMessage(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    const RECT& client = params.rgrc[0];
    return RECT{std::max<LONG>(0, client.left - windowRect.left),
                std::max<LONG>(0, client.top - windowRect.top),
                std::max<LONG>(0, windowRect.right - client.right),
                std::max<LONG>(0, windowRect.bottom - client.bottom)};
}

}  // namespace

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    UiLock lock;
    UiState& state = lock.State();
    if (hwnd == state.Desktop()) {
        const SIZE screen = gdi::DisplaySize();
        if (rect) *rect = RECT{0, 0, screen.cx, screen.cy};
        return TRUE;
    }
    WindowRecord* record = FindOrFail(state, hwnd);
    if (!record || !rect) return FALSE;
    const POINT origin = ui::detail::ScreenOrigin(state, *record);
    *rect = RECT{0, 0, record->rect.right - record->rect.left, record->rect.bottom - record->rect.top};
    ui::detail::ShiftRect(*rect, origin.x - record->frame.left, origin.y - record->frame.top);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    UiLock lock;
    UiState& state = lock.State();
    if (hwnd == state.Desktop()) {
        const SIZE screen = gdi::DisplaySize();
        if (rect) *rect = RECT{0, 0, screen.cx, screen.cy};
        return TRUE;
    }
    WindowRecord* record = FindOrFail(state, hwnd);
    if (!record || !rect) return FALSE;
    *rect = ui::detail::ClientRectOf(*record);
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    UiLock lock;
    UiState& state = lock.State();
    POINT fromOrigin{};
    POINT toOrigin{};
    if (from && from != state.Desktop()) {
        WindowRecord* record = FindOrFail(state, from);
        if (!record) return 0;
        fromOrigin = ui::detail::ScreenOrigin(state, *record);
    }
    if (to && to != state.Desktop()) {
        WindowRecord* record = FindOrFail(state, to);
        if (!record) return 0;
        toOrigin = ui::detail::ScreenOrigin(state, *record);
    }
    const LONG dx = fromOrigin.x - toOrigin.x;
    const LONG dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    SetLastError(ERROR_SUCCESS);
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    if (!IsWindow(hwnd) || !point) return FALSE;
    MapWindowPoints(hwnd, nullptr, point, 1);
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    if (!IsWindow(hwnd) || !point) return FALSE;
    MapWindowPoints(nullptr, hwnd, point, 1);
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    UiState& state = UiState::Get();
    WINDOWPOS pos;
    bool paintFirst = false;
    {
        UiLock lock(hwnd, UiLock::Missing::SetError);
        WindowRecord* record = lock.Window();
        if (!record) return FALSE;
        pos.hwnd = hwnd;
        pos.hwndInsertAfter = insertAfter;
        pos.x = (flags & SWP_NOMOVE) ? record->rect.left : x;
        pos.y = (flags & SWP_NOMOVE) ? record->rect.top : y;
        pos.cx = (flags & SWP_NOSIZE) ? record->rect.right - record->rect.left : cx;
        pos.cy = (flags & SWP_NOSIZE) ? record->rect.bottom - record->rect.top : cy;
        pos.flags = flags;
    }
    if (!(flags & SWP_NOSENDCHANGING))
        SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    // A new size or a changed frame: the window says what of it is client area.
    std::optional<RECT> newFrame;
    {
        RECT oldRect{};
        RECT proposed{};
        RECT oldClient{};
        bool ask = false;
        {
            UiLock lock(hwnd, UiLock::Missing::SetError);
            WindowRecord* record = lock.Window();
            if (!record) return FALSE;
            oldRect = record->rect;
            proposed = oldRect;
            if (!(pos.flags & SWP_NOMOVE)) {
                proposed = RECT{pos.x, pos.y, pos.x + (oldRect.right - oldRect.left),
                                pos.y + (oldRect.bottom - oldRect.top)};
            }
            if (!(pos.flags & SWP_NOSIZE)) {
                proposed.right = proposed.left + std::max(0, pos.cx);
                proposed.bottom = proposed.top + std::max(0, pos.cy);
            }
            oldClient = ui::detail::ClientRectOf(*record);
            ui::detail::ShiftRect(oldClient, oldRect.left + record->frame.left,
                                  oldRect.top + record->frame.top);
            const bool sized = (proposed.right - proposed.left) != (oldRect.right - oldRect.left) ||
                               (proposed.bottom - proposed.top) != (oldRect.bottom - oldRect.top);
            ask = sized || (pos.flags & SWP_FRAMECHANGED);
        }
        if (ask) newFrame = AskFrame(hwnd, proposed, oldRect, oldClient, &pos);
    }
    {
        UiLock lock(hwnd, UiLock::Missing::SetError);
        WindowRecord* record = lock.Window();
        if (!record) return FALSE;
        const RECT oldRect = record->rect;
        const bool wasShown = ui::detail::IsShown(state, *record);
        RECT newRect = oldRect;
        if (!(pos.flags & SWP_NOMOVE)) {
            newRect.right = pos.x + (oldRect.right - oldRect.left);
            newRect.bottom = pos.y + (oldRect.bottom - oldRect.top);
            newRect.left = pos.x;
            newRect.top = pos.y;
        }
        if (!(pos.flags & SWP_NOSIZE)) {
            newRect.right = newRect.left + std::max(0, pos.cx);
            newRect.bottom = newRect.top + std::max(0, pos.cy);
        }
        const bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
        const bool sized = (newRect.right - newRect.left) != (oldRect.right - oldRect.left) ||
                           (newRect.bottom - newRect.top) != (oldRect.bottom - oldRect.top);
        const RECT oldFrame = record->frame;
        record->rect = newRect;
        if (newFrame) record->frame = *newFrame;
        const bool frameChanged = oldFrame.left != record->frame.left || oldFrame.top != record->frame.top ||
                                  oldFrame.right != record->frame.right ||
                                  oldFrame.bottom != record->frame.bottom;
        WindowRecord* parent = state.Find(record->parent);
        const std::vector<HWND> orderBefore = parent ? parent->children : std::vector<HWND>{};
        if (!(pos.flags & SWP_NOZORDER)) Reorder(state, *record, pos.hwndInsertAfter);
        const bool reordered = parent && parent->children != orderBefore;
        if (pos.flags & SWP_SHOWWINDOW) record->style |= WS_VISIBLE;
        if (pos.flags & SWP_HIDEWINDOW) record->style &= ~WS_VISIBLE;
        const bool isShown = ui::detail::IsShown(state, *record);
        const bool topLevel = ui::detail::IsTopLevel(state, *record);
        const bool redraw = !(pos.flags & SWP_NOREDRAW);
        // What the window covered before shows the parent through.
        if (redraw && wasShown && !topLevel && parent && (moved || sized || !isShown)) {
            gdi::Region uncovered(oldRect);
            if (isShown) uncovered = uncovered.Combine(gdi::Region(newRect), gdi::RegionOp::Diff);
            if (WindowRecord* p = state.FindWindowRecord(parent->handle)) {
                ui::detail::Invalidate(state, *p, &uncovered, true, false);
            }
        }
        if (!isShown) {
            ui::detail::Validate(state, *record, nullptr, true);
        } else if (redraw && (!wasShown || sized || frameChanged || (moved && !topLevel) || reordered)) {
            ui::detail::Invalidate(state, *record, nullptr, true, true);
        }
        if (isShown && ui::detail::HasFrame(*record) &&
            ((redraw && (!wasShown || sized || reordered || (moved && !topLevel))) ||
             (pos.flags & SWP_FRAMECHANGED))) {
            ui::detail::MarkFrameForPaint(state, *record);
        }
        // A top-level window shown by its own thread is painted before the display shows it: otherwise it
        // shows what lay under it (or nothing) until its thread comes round to painting. (ShowWindow holds
        // it itself, across the activation that follows.)
        paintFirst = !wasShown && isShown && redraw && topLevel && (pos.flags & SWP_SHOWWINDOW) &&
                     record->threadId == GetCurrentThreadId() && !record->presentHeld;
        if (paintFirst) record->presentHeld = true;
        if (!moved) pos.flags |= SWP_NOMOVE;
        if (!sized) pos.flags |= SWP_NOSIZE;
        const bool clientSized =
            (oldRect.right - oldRect.left - oldFrame.left - oldFrame.right) !=
                (newRect.right - newRect.left - record->frame.left - record->frame.right) ||
            (oldRect.bottom - oldRect.top - oldFrame.top - oldFrame.bottom) !=
                (newRect.bottom - newRect.top - record->frame.top - record->frame.bottom);
        if (clientSized) {
            pos.flags &= ~SWP_NOCLIENTSIZE;
        } else {
            pos.flags |= SWP_NOCLIENTSIZE;
        }
        pos.x = newRect.left;
        pos.y = newRect.top;
        pos.cx = newRect.right - newRect.left;
        pos.cy = newRect.bottom - newRect.top;
    }
    ui::detail::NotifyBackend(hwnd);
    SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (paintFirst) ui::detail::ShowPainted(hwnd);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

namespace ui::detail {

HWND WindowAtPoint(UiState& state, POINT point) {
    WindowRecord* desktop = state.Find(state.Desktop());
    if (!desktop) return nullptr;
    for (HWND top : desktop->children) {
        WindowRecord* record = state.FindWindowRecord(top);
        if (!record || !(record->style & WS_VISIBLE) || (record->style & WS_MINIMIZE)) continue;
        if (!Contains(record->rect, point)) continue;
        if (!ui::detail::TakesPoint(*record, POINT{point.x - record->rect.left, point.y - record->rect.top}))
            continue;
        const POINT shift = ui::detail::ParentToClient(*record);
        return Deepest(state, *record, POINT{point.x + shift.x, point.y + shift.y});
    }
    return nullptr;
}

bool HoldForPainting(HWND hwnd) {
    UiLock lock(hwnd);
    UiState& state = lock.State();
    WindowRecord* record = lock.Window();
    if (!record || record->presentHeld || !IsTopLevel(state, *record) || (record->style & WS_VISIBLE) ||
        record->threadId != GetCurrentThreadId())
        return false;
    record->presentHeld = true;
    return true;
}

void ShowPainted(HWND hwnd) {
    RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT whole{};
    {
        UiLock lock(hwnd);
        WindowRecord* record = lock.Window();
        if (!record) return;
        record->presentHeld = false;
        whole = RECT{0, 0, record->rect.right - record->rect.left, record->rect.bottom - record->rect.top};
    }
    NotifyBackend(hwnd);
    ui::CurrentBackend().Present(hwnd, whole);
}

}  // namespace ui::detail

HWND WindowFromPoint(POINT point) {
    UiLock lock;
    return ui::detail::WindowAtPoint(lock.State(), point);
}

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
    UiLock lock;
    UiState& state = lock.State();
    WindowRecord* record = state.Find(parent);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (!record->isRoot && !Contains(ui::detail::ClientRectOf(*record), point)) return nullptr;
    for (HWND child : record->children) {
        WindowRecord* c = state.FindWindowRecord(child);
        if (!c || !Contains(c->rect, point)) continue;
        if (c->windowRegion && !c->windowRegion->Contains(point.x - c->rect.left, point.y - c->rect.top))
            continue;
        if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
        if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
        return child;
    }
    return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    return ChildWindowFromPointEx(parent, point, CWP_ALL);
}
