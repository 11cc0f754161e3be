/*
 * Answers queries about the system from two sources: screen and work-area sizes are read from the
 * current backend on each call, while the other metrics and parameters are fixed numbers. Nothing
 * from the backend is cached, so a changed size shows in the next call. The double-click time is
 * the one value that can be set; it is atomic, so its getter and setter need no lock.
 */
#include "platform/ui/SystemMetrics.h"

#include <atomic>

#include "platform/base/LastError.h"

#include "platform/ui/Backend.h"

namespace {

std::atomic<UINT> g_doubleClickTime{500};
constexpr UINT kHoverTime = 400;
constexpr UINT kHoverSize = 4;

}  // namespace

int GetSystemMetrics(int index) {
    const ui::Backend& backend = ui::CurrentBackend();
    switch (index) {
        case SM_CXSCREEN:
        case SM_CXVIRTUALSCREEN:
            return backend.ScreenSize().cx;
        case SM_CYSCREEN:
        case SM_CYVIRTUALSCREEN:
            return backend.ScreenSize().cy;
        // The virtual screen has the size of the screen and starts at 0,0, which agrees with the
        // single monitor reported below.
        case SM_XVIRTUALSCREEN:
        case SM_YVIRTUALSCREEN:
            return 0;
        case SM_CXFULLSCREEN:
        case SM_CXMAXIMIZED: {
            // The extent, not the far edge, so a work area that starts off the origin counts
            // correctly: left 60 and right 1920 give 1860.
            const RECT area = backend.WorkArea();
            return area.right - area.left;
        }
        case SM_CYFULLSCREEN:
        case SM_CYMAXIMIZED: {
            const RECT area = backend.WorkArea();
            return area.bottom - area.top;
        }
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
            return 17;
        case SM_CYCAPTION:
            return 23;
        case SM_CXBORDER:
        case SM_CYBORDER:
        case SM_MOUSEPRESENT:
        case SM_CMONITORS:
            return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 3;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return 4;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        case SM_CXSMICON:
        case SM_CYSMICON:
            return 16;
        case SM_CYMENU:
            return 20;
        case SM_CXMIN:
            return 136;
        case SM_CYMIN:
            return 39;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return 4;
        default:
            return 0;
    }
}

BOOL SystemParametersInfo(UINT action, UINT /*uiParam*/, LPVOID param, UINT /*winIni*/) {
    // Tested before the action, since each supported action writes through param.
    if (!param) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    switch (action) {
        case SPI_GETWORKAREA:
            *static_cast<RECT*>(param) = ui::CurrentBackend().WorkArea();
            return TRUE;
        case SPI_GETMOUSEHOVERWIDTH:
        case SPI_GETMOUSEHOVERHEIGHT:
            *static_cast<UINT*>(param) = kHoverSize;
            return TRUE;
        case SPI_GETMOUSEHOVERTIME:
            *static_cast<UINT*>(param) = kHoverTime;
            return TRUE;
        case SPI_GETWHEELSCROLLLINES:
            *static_cast<UINT*>(param) = 3;
            return TRUE;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
    }
}

UINT GetDoubleClickTime() {
    return g_doubleClickTime.load();
}

BOOL SetDoubleClickTime(UINT ms) {
    // Zero restores the default, so GetDoubleClickTime never returns 0.
    g_doubleClickTime.store(ms == 0 ? 500 : ms);
    return TRUE;
}
