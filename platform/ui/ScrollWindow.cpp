#include "platform/ui/ScrollWindow.h"

#include <memory>
#include <utility>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/ui/Painting.h"
#include "platform/ui/UiError.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowStyles.h"

using ui::detail::UiLock;
using ui::detail::UiState;
using ui::detail::WindowRecord;

namespace {

gdi::Region Shifted(gdi::Region region, int dx, int dy) {
    region.Offset(dx, dy);
    return region;
}

// Moves the window's pixels by (dx, dy) into the DC's clip (client coordinates; to is its bounds), then
// releases the DC. The copy runs within one surface, which BitBlt orders so that no pixel is read after it
// was overwritten: the clip leaves a gap of at least the distance moved between any two of its pieces in a
// row, since every hole of what can be seen shows up in it twice, once where it is and once moved.
void MovePixels(HWND hwnd, HDC dc, const RECT& to, int dx, int dy) {
    if (!dc) return;
    BitBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, dc, to.left - dx, to.top - dy,
           SRCCOPY);
    ReleaseDC(hwnd, dc);
}

}  // namespace

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                   LPRECT updateRect, UINT flags) {
    std::shared_ptr<gdi::RegionObject> updateObject;
    if (update) {
        updateObject = gdi::FindRegion(update);
        if (!updateObject) {
            SetLastError(ERROR_INVALID_HANDLE);
            return ERROR;
        }
    }
    const bool withChildren = (flags & SW_SCROLLCHILDREN) != 0;
    gdi::Region source, clipArea, copied, visible;
    std::vector<std::pair<HWND, POINT>> children;  // with their places in the client area
    HDC dc = nullptr;                              // over the window's surface, clipped to copied
    {
        UiLock lock(hwnd, UiLock::Missing::SetError);
        UiState& state = lock.State();
        WindowRecord* record = lock.Window();
        if (!record) return ERROR;
        const gdi::Region client(ui::detail::ClientRectOf(*record));
        source = scroll ? client.Combine(gdi::Region(*scroll), gdi::RegionOp::And) : client;
        clipArea = clip ? client.Combine(gdi::Region(*clip), gdi::RegionOp::And) : client;
        source = source.Combine(clipArea, gdi::RegionOp::And);
        // Only pixels that can be seen are worth moving; what lands where it cannot be seen is dropped.
        // Children that move along take their pixels with them, whatever the window's clipping style.
        if (ui::detail::IsShown(state, *record)) {
            const DWORD style = record->style;
            if (withChildren) record->style &= ~WS_CLIPCHILDREN;
            visible = ui::detail::VisibleRegion(state, *record, !withChildren);
            record->style = style;
            copied = Shifted(source.Combine(visible, gdi::RegionOp::And), dx, dy)
                         .Combine(clipArea, gdi::RegionOp::And)
                         .Combine(visible, gdi::RegionOp::And);
            POINT origin{};
            if (!copied.IsEmpty()) {
                if (std::shared_ptr<gdi::Surface> surface = ui::detail::SurfaceFor(state, *record, &origin))
                    dc = gdi::CreateSurfaceDC(surface, origin, copied);
            }
        }
        if (withChildren) {
            for (HWND child : record->children) {
                const WindowRecord* c = state.FindWindowRecord(child);
                if (c && (!scroll || gdi::Region(*scroll).Intersects(c->rect)))
                    children.emplace_back(child, POINT{c->rect.left, c->rect.top});
            }
        }
    }

    MovePixels(hwnd, dc, copied.Bounds(), dx, dy);
    for (const auto& [child, at] : children) {
        // The pixels moved already; the parts left without them are invalidated below.
        SetWindowPos(child, nullptr, at.x + dx, at.y + dy, 0, 0,
                     SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    }

    // What the pixels left and what they could not fill, of what can be seen (a child cut out of the
    // window's area paints itself).
    const gdi::Region moved = Shifted(source, dx, dy).Combine(clipArea, gdi::RegionOp::And);
    const gdi::Region invalid = source.Combine(moved, gdi::RegionOp::Or)
                                    .Combine(copied, gdi::RegionOp::Diff)
                                    .Combine(visible, gdi::RegionOp::And);
    {
        UiLock lock(hwnd, UiLock::Missing::SetError);
        UiState& state = lock.State();
        WindowRecord* record = lock.Window();
        if (!record) return ERROR;
        // A part waiting to be painted moves with the pixels it stands for.
        if (record->update) {
            const gdi::Region pending = record->update->Combine(source, gdi::RegionOp::And);
            if (!pending.IsEmpty()) {
                gdi::Region next =
                    record->update->Combine(source, gdi::RegionOp::Diff)
                        .Combine(Shifted(pending, dx, dy).Combine(clipArea, gdi::RegionOp::And),
                                 gdi::RegionOp::Or);
                if (next.IsEmpty()) {
                    record->update.reset();
                    record->eraseNeeded = false;
                } else {
                    record->update = next;
                }
            }
        }
        if (flags & SW_INVALIDATE)
            ui::detail::Invalidate(state, *record, &invalid, (flags & SW_ERASE) != 0, withChildren);
    }
    if (updateObject) updateObject->region = invalid;
    if (updateRect) *updateRect = invalid.Bounds();
    return invalid.Complexity();
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
    const UINT flags = SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN);
    return ScrollWindowEx(hwnd, dx, dy, scroll, clip, nullptr, nullptr, flags) != ERROR;
}
