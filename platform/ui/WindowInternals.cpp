#include "platform/ui/WindowInternals.h"

#include <algorithm>

#include "platform/ui/Backend.h"
#include "platform/ui/WindowStyles.h"

namespace ui::detail {

bool IsTopLevel(UiState& state, const WindowRecord& record) {
    return record.parent == state.Desktop() || record.parent == state.MessageRoot() || !record.parent;
}

WindowRecord* TopLevelRecord(UiState& state, WindowRecord* record) {
    while (record && !IsTopLevel(state, *record)) {
        WindowRecord* parent = state.FindWindowRecord(record->parent);
        if (!parent) break;
        record = parent;
    }
    return record;
}

POINT ScreenOrigin(UiState& state, const WindowRecord& record) {
    POINT origin{record.rect.left + record.frame.left, record.rect.top + record.frame.top};
    for (WindowRecord* parent = state.FindWindowRecord(record.parent); parent;
         parent = state.FindWindowRecord(parent->parent)) {
        origin.x += parent->rect.left + parent->frame.left;
        origin.y += parent->rect.top + parent->frame.top;
    }
    return origin;
}

POINT ParentToClient(const WindowRecord& record) {
    return POINT{-(record.rect.left + record.frame.left), -(record.rect.top + record.frame.top)};
}

bool HasFrame(const WindowRecord& record) {
    const RECT& f = record.frame;
    return f.left > 0 || f.top > 0 || f.right > 0 || f.bottom > 0;
}

RECT ClientRectOf(const WindowRecord& record) {
    const RECT& f = record.frame;
    return RECT{0, 0, std::max(0, static_cast<int>(record.rect.right - record.rect.left - f.left - f.right)),
                std::max(0, static_cast<int>(record.rect.bottom - record.rect.top - f.top - f.bottom))};
}

bool IsShown(UiState& state, const WindowRecord& record) {
    for (const WindowRecord* r = &record; r; r = state.FindWindowRecord(r->parent)) {
        if (!(r->style & WS_VISIBLE) || (r->style & WS_MINIMIZE)) return false;
    }
    return record.parent != state.MessageRoot();
}

bool IsEnabledChain(UiState& state, const WindowRecord& record) {
    for (const WindowRecord* r = &record; r; r = state.FindWindowRecord(r->parent)) {
        if (r->style & WS_DISABLED) return false;
        if (IsTopLevel(state, *r)) break;
    }
    return true;
}

namespace {

// Cuts out the visible siblings above record (rectangles moved into the frame whose origin is offset).
void CutSiblingsAbove(UiState& state, const WindowRecord& record, POINT offset, gdi::Region& region) {
    WindowRecord* parent = state.Find(record.parent);
    if (!parent) return;
    for (HWND sibling : parent->children) {
        if (sibling == record.handle) break;
        WindowRecord* other = state.FindWindowRecord(sibling);
        if (!other || !(other->style & WS_VISIBLE)) continue;
        gdi::Region shape = ShapeInParent(*other);
        shape.Offset(offset.x, offset.y);
        region = region.Combine(shape, gdi::RegionOp::Diff);
    }
}

}  // namespace

namespace {

gdi::Region ClientVisibleRegion(UiState& state, const WindowRecord& record, bool cutChildren) {
    gdi::Region region(ClientRectOf(record));
    if (record.windowRegion) {
        // The window region is in window coordinates; the client area starts after the frame.
        gdi::Region shape = *record.windowRegion;
        shape.Offset(-record.frame.left, -record.frame.top);
        region = region.Combine(shape, gdi::RegionOp::And);
    }
    if (record.style & WS_CLIPSIBLINGS) CutSiblingsAbove(state, record, ParentToClient(record), region);
    // Walk up: each ancestor's client area, expressed in record's client coordinates.
    POINT offset = ParentToClient(record);
    for (WindowRecord* parent = state.FindWindowRecord(record.parent); parent;
         parent = state.FindWindowRecord(parent->parent)) {
        RECT client = ClientRectOf(*parent);
        ShiftRect(client, offset.x, offset.y);
        region = region.Combine(gdi::Region(client), gdi::RegionOp::And);
        if (parent->windowRegion) {
            gdi::Region shape = *parent->windowRegion;
            shape.Offset(offset.x - parent->frame.left, offset.y - parent->frame.top);
            region = region.Combine(shape, gdi::RegionOp::And);
        }
        const POINT step = ParentToClient(*parent);
        const POINT parentOffset{offset.x + step.x, offset.y + step.y};
        if ((parent->style & WS_CLIPSIBLINGS) && !IsTopLevel(state, *parent)) {
            CutSiblingsAbove(state, *parent, parentOffset, region);
        }
        offset = parentOffset;
    }
    if (cutChildren) {
        for (HWND child : record.children) {
            WindowRecord* c = state.FindWindowRecord(child);
            if (c && (c->style & WS_VISIBLE)) region = region.Combine(ShapeInParent(*c), gdi::RegionOp::Diff);
        }
    }
    return region;
}

}  // namespace

gdi::Region VisibleRegion(UiState& state, const WindowRecord& record, bool clipChildren) {
    return ClientVisibleRegion(state, record, clipChildren || (record.style & WS_CLIPCHILDREN));
}

gdi::Region WindowVisibleRegion(UiState& state, const WindowRecord& record, bool clipChildren) {
    gdi::Region region(RECT{0, 0, std::max(0, static_cast<int>(record.rect.right - record.rect.left)),
                            std::max(0, static_cast<int>(record.rect.bottom - record.rect.top))});
    if (record.windowRegion) region = region.Combine(*record.windowRegion, gdi::RegionOp::And);
    const POINT toWindow{-record.rect.left, -record.rect.top};
    if (!IsTopLevel(state, record)) {
        if (WindowRecord* parent = state.FindWindowRecord(record.parent)) {
            gdi::Region parentArea = ClientVisibleRegion(state, *parent, false);
            parentArea.Offset(toWindow.x, toWindow.y);
            region = region.Combine(parentArea, gdi::RegionOp::And);
        }
        if (record.style & WS_CLIPSIBLINGS) CutSiblingsAbove(state, record, toWindow, region);
    }
    if (clipChildren || (record.style & WS_CLIPCHILDREN)) {
        for (HWND child : record.children) {
            WindowRecord* c = state.FindWindowRecord(child);
            if (!c || !(c->style & WS_VISIBLE)) continue;
            RECT r = c->rect;
            ShiftRect(r, record.frame.left, record.frame.top);
            region = region.Combine(gdi::Region(r), gdi::RegionOp::Diff);
        }
    }
    return region;
}

std::shared_ptr<gdi::Surface> SurfaceFor(UiState& state, WindowRecord& record, POINT* origin) {
    WindowRecord* top = TopLevelRecord(state, &record);
    if (!top) return nullptr;
    const int width = std::max(1, static_cast<int>(top->rect.right - top->rect.left));
    const int height = std::max(1, static_cast<int>(top->rect.bottom - top->rect.top));
    if (!top->surface || top->surface->Width() != width || top->surface->Height() != height) {
        top->surface = CurrentBackend().CreateWindowSurface(top->handle, width, height);
    }
    // The surface covers the whole top-level window, frame included.
    const POINT mine = ScreenOrigin(state, record);
    if (origin) *origin = POINT{mine.x - top->rect.left, mine.y - top->rect.top};
    return top->surface;
}

void Invalidate(UiState& state, WindowRecord& record, const gdi::Region* area, bool erase, bool allChildren) {
    if (!IsShown(state, record)) return;
    gdi::Region add(ClientRectOf(record));
    if (area) add = add.Combine(*area, gdi::RegionOp::And);
    if (add.IsEmpty()) return;
    record.update = record.update ? record.update->Combine(add, gdi::RegionOp::Or) : add;
    if (erase) record.eraseNeeded = true;
    if (allChildren || !(record.style & WS_CLIPCHILDREN)) {
        for (HWND child : record.children) {
            WindowRecord* c = state.FindWindowRecord(child);
            if (!c) continue;
            gdi::Region part = add;
            const POINT shift = ParentToClient(*c);
            part.Offset(shift.x, shift.y);
            Invalidate(state, *c, &part, erase, allChildren);
        }
    }
    if (std::shared_ptr<ThreadQueue> queue = state.QueueOf(record.threadId)) queue->Wake();
}

void MarkFrameForPaint(UiState& state, WindowRecord& record) {
    if (!IsShown(state, record)) return;
    record.ncPaintPending = true;
    if (std::shared_ptr<ThreadQueue> queue = state.QueueOf(record.threadId)) queue->Wake();
}

void Validate(UiState& state, WindowRecord& record, const gdi::Region* area, bool allChildren) {
    // Validating the whole window validates its frame too.
    if (!area) record.ncPaintPending = false;
    if (record.update) {
        if (area) {
            record.update = record.update->Combine(*area, gdi::RegionOp::Diff);
        } else {
            record.update.reset();
        }
        if (record.update && record.update->IsEmpty()) record.update.reset();
        if (!record.update) record.eraseNeeded = false;
    }
    if (!allChildren) return;
    for (HWND child : record.children) {
        WindowRecord* c = state.FindWindowRecord(child);
        if (!c) continue;
        if (area) {
            gdi::Region part = *area;
            const POINT shift = ParentToClient(*c);
            part.Offset(shift.x, shift.y);
            Validate(state, *c, &part, true);
        } else {
            Validate(state, *c, nullptr, true);
        }
    }
}

namespace {

HWND FindPaintIn(UiState& state, const std::vector<HWND>& windows, DWORD threadId, HWND filter) {
    for (HWND hwnd : windows) {
        WindowRecord* record = state.FindWindowRecord(hwnd);
        if (!record || !(record->style & WS_VISIBLE)) continue;
        if (record->threadId == threadId && (record->update || record->ncPaintPending) &&
            (!filter || filter == hwnd))
            return hwnd;
        if (HWND found = FindPaintIn(state, record->children, threadId, filter)) return found;
    }
    return nullptr;
}

}  // namespace

HWND FindWindowToPaint(UiState& state, DWORD threadId, HWND filter) {
    WindowRecord* desktop = state.Find(state.Desktop());
    if (!desktop) return nullptr;
    return FindPaintIn(state, desktop->children, threadId, filter);
}

RECT CreationRect(int x, int y, int width, int height, bool child) {
    if (x == CW_USEDEFAULT) {
        x = child ? 0 : 100;
        if (y == CW_USEDEFAULT) y = child ? 0 : 100;
    }
    if (y == CW_USEDEFAULT) y = 0;
    if (width == CW_USEDEFAULT) {
        width = child ? 0 : 640;
        height = child ? 0 : 480;
    }
    if (height == CW_USEDEFAULT) height = 0;
    width = std::max(0, width);
    height = std::max(0, height);
    return RECT{x, y, x + width, y + height};
}

}  // namespace ui::detail
