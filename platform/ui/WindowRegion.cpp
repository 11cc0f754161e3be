#include "platform/ui/WindowRegion.h"

#include <mutex>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Objects.h"
#include "platform/ui/Painting.h"
#include "platform/ui/UiError.h"
#include "platform/ui/WindowInternals.h"

using ui::detail::UiLock;
using ui::detail::UiState;
using ui::detail::WindowRecord;

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
    std::optional<gdi::Region> shape;
    if (region) {
        std::shared_ptr<gdi::RegionObject> object = gdi::FindRegion(region);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        shape = object->region;
    }
    UiState& state = UiState::Get();
    {
        UiLock lock(hwnd);
        WindowRecord* record = lock.Window();
        if (!record) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // What the old shape covered of the parent may show again.
        if (redraw && !ui::detail::IsTopLevel(state, *record) && ui::detail::IsShown(state, *record)) {
            if (WindowRecord* parent = state.FindWindowRecord(record->parent)) {
                const gdi::Region covered = ui::detail::ShapeInParent(*record);
                ui::detail::Invalidate(state, *parent, &covered, true, false);
            }
        }
        record->windowRegion = std::move(shape);
        if (redraw) ui::detail::Invalidate(state, *record, nullptr, true, true);
    }
    // The system owns the handle from now on.
    if (region) DeleteObject(region);
    ui::detail::NotifyBackend(hwnd);
    return 1;
}

int GetWindowRgn(HWND hwnd, HRGN region) {
    std::shared_ptr<gdi::RegionObject> object = gdi::FindRegion(region);
    if (!object) return ERROR;
    UiLock lock(hwnd);
    WindowRecord* record = lock.Window();
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return ERROR;
    }
    if (!record->windowRegion) return ERROR;
    object->region = *record->windowRegion;
    return object->region.Complexity();
}

int GetWindowRgnBox(HWND hwnd, LPRECT rect) {
    UiLock lock(hwnd);
    WindowRecord* record = lock.Window();
    if (!record || !record->windowRegion || !rect) return ERROR;
    *rect = record->windowRegion->Bounds();
    return record->windowRegion->Complexity();
}
