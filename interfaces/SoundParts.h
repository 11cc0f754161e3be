// The sound module's player parts as the program reaches them: process-wide pointers, null while a part is
// not available (every caller tests for null before each use and skips the call). Written at start-up and
// shut-down on the UI thread, read by any thread. The program's own: modules never reach them.
#pragma once

#include "interfaces/IPartPlayerAdv.h"
#include "interfaces/IPartPlayerBase.h"

inline IPartPlayerAdv* partPlayerAdv = nullptr;
inline IPartPlayerBase* partPlayerBase = nullptr;
