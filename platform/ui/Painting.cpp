#include "platform/ui/Painting.h"

#include <mutex>
#include <optional>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/ui/Backend.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiError.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"

using ui::detail::UiLock;
using ui::detail::UiState;
using ui::detail::WindowRecord;

namespace {

std::optional<gdi::Region> RegionOfHandle(HRGN region) {
    if (std::shared_ptr<gdi::RegionObject> object = gdi::FindRegion(region)) return object->region;
    return std::nullopt;
}

// Tells the backend that the window's area of its top-level surface may have changed.
void PresentWindow(HWND hwnd) {
    HWND top = nullptr;
    RECT area{};
    {
        UiLock lock(hwnd);
        UiState& state = lock.State();
        WindowRecord* record = lock.Window();
        if (!record) return;
        WindowRecord* topRecord = ui::detail::TopLevelRecord(state, record);
        if (!topRecord || topRecord->presentHeld) return;
        top = topRecord->handle;
        POINT origin{};
        ui::detail::SurfaceFor(state, *record, &origin);
        // The whole window, frame included.
        area = RECT{0, 0, record->rect.right - record->rect.left, record->rect.bottom - record->rect.top};
        ui::detail::ShiftRect(area, origin.x - record->frame.left, origin.y - record->frame.top);
    }
    ui::CurrentBackend().Present(top, area);
}

// A DC over the window's part of its top-level surface, clipped to visible (client coordinates).
HDC MakeWindowDC(UiState& state, WindowRecord& record, const gdi::Region& visible) {
    POINT origin{};
    std::shared_ptr<gdi::Surface> surface = ui::detail::SurfaceFor(state, record, &origin);
    if (!surface) return nullptr;
    return gdi::CreateSurfaceDC(surface, origin, visible);
}

void PaintTree(HWND hwnd, bool children) {
    bool pending = false;
    std::vector<HWND> kids;
    {
        UiLock lock(hwnd);
        WindowRecord* record = lock.Window();
        if (!record) return;
        pending = record->update.has_value() || record->ncPaintPending;
        if (children) kids = record->children;
    }
    if (pending) SendMessage(hwnd, WM_PAINT, 0, 0);
    for (HWND child : kids) PaintTree(child, true);
}

}  // namespace

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
    return RedrawWindow(hwnd, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
    return RedrawWindow(hwnd, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
    UiState& state = UiState::Get();
    {
        UiLock lock(hwnd, UiLock::Missing::SetError);
        WindowRecord* record = lock.Window();
        if (!record) return FALSE;
        std::optional<gdi::Region> area;
        if (region) {
            area = RegionOfHandle(region);
            if (!area) {
                SetLastError(ERROR_INVALID_HANDLE);
                return FALSE;
            }
        } else if (rect) {
            area = gdi::Region(*rect);
        }
        const gdi::Region* areaPtr = area ? &*area : nullptr;
        if ((flags & RDW_FRAME) && (flags & RDW_INVALIDATE) && ui::detail::HasFrame(*record))
            ui::detail::MarkFrameForPaint(state, *record);
        if (flags & (RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASENOW)) {
            // Children follow unless the window clips them out, or the caller says otherwise.
            const bool all = (flags & RDW_ALLCHILDREN) != 0;
            if (flags & RDW_NOCHILDREN) {
                const DWORD style = record->style;
                record->style |= WS_CLIPCHILDREN;
                ui::detail::Invalidate(state, *record, areaPtr, (flags & RDW_ERASE) != 0, false);
                record->style = style;
            } else {
                ui::detail::Invalidate(state, *record, areaPtr, (flags & RDW_ERASE) != 0, all);
            }
        } else if (flags & RDW_VALIDATE) {
            ui::detail::Validate(state, *record, areaPtr, (flags & RDW_ALLCHILDREN) != 0);
        }
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) PaintTree(hwnd, !(flags & RDW_NOCHILDREN));
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL /*erase*/) {
    UiLock lock(hwnd, UiLock::Missing::SetError);
    WindowRecord* record = lock.Window();
    if (!record) return FALSE;
    if (!record->update) {
        if (rect) *rect = RECT{};
        return FALSE;
    }
    if (rect) *rect = record->update->Bounds();
    return TRUE;
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL /*erase*/) {
    UiLock lock(hwnd, UiLock::Missing::SetError);
    WindowRecord* record = lock.Window();
    if (!record) return ERROR;
    std::shared_ptr<gdi::RegionObject> object = gdi::FindRegion(region);
    if (!object) return ERROR;
    object->region = record->update ? *record->update : gdi::Region();
    return object->region.Complexity();
}

BOOL UpdateWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    PaintTree(hwnd, false);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
    if (!paint) return nullptr;
    *paint = PAINTSTRUCT{};
    UiState& state = UiState::Get();
    HDC hdc = nullptr;
    bool erase = false;
    bool framePending = false;
    {
        UiLock lock;
        if (WindowRecord* record = state.FindWindowRecord(hwnd)) {
            framePending = record->ncPaintPending;
            record->ncPaintPending = false;
        }
    }
    // The frame first; 1 stands for the whole frame.
    if (framePending) SendMessage(hwnd, WM_NCPAINT, 1, 0);
    {
        UiLock lock(hwnd, UiLock::Missing::SetError);
        WindowRecord* record = lock.Window();
        if (!record) return nullptr;
        gdi::Region clip;
        if (record->update && ui::detail::IsShown(state, *record)) {
            clip =
                ui::detail::VisibleRegion(state, *record, false).Combine(*record->update, gdi::RegionOp::And);
        }
        erase = record->eraseNeeded;
        record->update.reset();
        record->eraseNeeded = false;
        hdc = MakeWindowDC(state, *record, clip);
        paint->rcPaint = clip.Bounds();
    }
    if (!hdc) return nullptr;
    paint->hdc = hdc;
    if (erase)
        paint->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
    return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (!paint || !paint->hdc) return FALSE;
    DeleteDC(paint->hdc);
    PresentWindow(hwnd);
    return TRUE;
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
    if (!hwnd) return CreateDC(L"DISPLAY", nullptr, nullptr, nullptr);
    std::optional<gdi::Region> extra;
    if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) extra = RegionOfHandle(clip);
    UiLock lock(hwnd, UiLock::Missing::SetError);
    UiState& state = lock.State();
    WindowRecord* record = lock.Window();
    if (!record) return nullptr;
    if (flags & DCX_WINDOW) {
        // Window coordinates: the origin at the window's top-left corner, the frame included.
        gdi::Region visible;
        if (ui::detail::IsShown(state, *record)) {
            visible = ui::detail::WindowVisibleRegion(state, *record, (flags & DCX_CLIPCHILDREN) != 0);
            if (extra) {
                visible = visible.Combine(
                    *extra, (flags & DCX_INTERSECTRGN) ? gdi::RegionOp::And : gdi::RegionOp::Diff);
            }
        }
        POINT origin{};
        std::shared_ptr<gdi::Surface> surface = ui::detail::SurfaceFor(state, *record, &origin);
        if (!surface) return nullptr;
        return gdi::CreateSurfaceDC(
            surface, POINT{origin.x - record->frame.left, origin.y - record->frame.top}, visible);
    }
    gdi::Region visible;
    if (ui::detail::IsShown(state, *record)) {
        visible = ui::detail::VisibleRegion(state, *record, (flags & DCX_CLIPCHILDREN) != 0);
        if (extra) {
            visible = visible.Combine(*extra,
                                      (flags & DCX_INTERSECTRGN) ? gdi::RegionOp::And : gdi::RegionOp::Diff);
        }
    }
    return MakeWindowDC(state, *record, visible);
}

HDC GetDC(HWND hwnd) {
    return GetDCEx(hwnd, nullptr, 0);
}

HDC GetWindowDC(HWND hwnd) {
    return GetDCEx(hwnd, nullptr, DCX_WINDOW);
}

int ReleaseDC(HWND hwnd, HDC hdc) {
    if (!hdc) return 0;
    DeleteDC(hdc);
    if (hwnd) PresentWindow(hwnd);
    return 1;
}
