#include "platform/ui/MessageBeep.h"

#include "platform/base/PlatformLog.h"
#include "platform/ui/Backend.h"

BOOL MessageBeep(UINT type) {
    if (!ui::CurrentBackend().Bell()) {
        platform_log::Write(platform_log::Level::Warning, "MessageBeep(0x%X): no display, nothing sounds.",
                            type);
    }
    return TRUE;
}
