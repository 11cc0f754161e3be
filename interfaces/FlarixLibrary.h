// The Flash player library the main window loads at run time from "Flarix" in the program folder: the three
// calls it looks up by name. A player is the library's opaque handle; null means none. The calls are made on
// the UI thread only (the effect workers hand theirs to the main window).
#pragma once

#include "platform/base/WinTypes.h"

using FlarixHandle = void*;

// Makes a player for a file at a size (window: where it would draw; reload: passed through); null on failure.
using FlarixCreateFn = FlarixHandle (*)(int flags, HWND window, const wchar_t* file, int width, int height,
                                        int reload);
// Copies the player's current picture (RGB24, size bytes) into pixels; the bytes written, 0 when none.
using FlarixGetImageBufferFn = int (*)(FlarixHandle player, BYTE* pixels, int size, int flip);
using FlarixCloseFn = void (*)(FlarixHandle player);

constexpr char kFlarixCreateName[] = "CreateFlarix";
constexpr char kFlarixGetImageBufferName[] = "GetImageBuffer";
constexpr char kFlarixCloseName[] = "CloseFlarix";
