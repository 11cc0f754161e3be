#include "video/SourceLockOrder.h"

#include "core/Logger.h"
#include "platform/sys/Sync.h"

namespace source_lock_order {
namespace {

thread_local int t_slotDepth = 0;
volatile LONG g_violations = 0;

}  // namespace

void EnterRegistry() {
    if (t_slotDepth > 0) {
        InterlockedIncrement(&g_violations);
        LOG_AT(LOG_ERROR, "Source registry locked while a slot is held.");
    }
}

void LeaveRegistry() {}

void EnterSlot() {
    ++t_slotDepth;
}

void LeaveSlot() {
    --t_slotDepth;
}

LONG Violations() {
    return InterlockedExchangeAdd(&g_violations, 0);
}

}  // namespace source_lock_order
