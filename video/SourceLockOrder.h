// Checks the one lock order of the source registry: the registry's lock before a slot's, never the reverse.
// Each thread counts the registry and slot locks it holds; taking the registry's lock while holding a slot's
// is counted as a violation and logged. Any thread.
#pragma once

#include "platform/base/WinTypes.h"

namespace source_lock_order {

void EnterRegistry();
void LeaveRegistry();
void EnterSlot();
void LeaveSlot();
// Violations seen in this process so far.
LONG Violations();

}  // namespace source_lock_order
