// The Flash player library the main window loads at run time from "Flarix" in the program folder: the handle
// of a player, which its three calls (interfaces/FlarixExports.def) make, draw and close. A player is the
// library's opaque handle; null means none. The calls are made on the UI thread only (the effect workers hand
// theirs to the main window).
#pragma once

#include "platform/base/WinTypes.h"

using FlarixHandle = void*;
