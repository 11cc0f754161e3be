// Start-up and shut-down of the vector drawing layer. Windows that draw with it call GdiplusStartup when they
// open and GdiplusShutdown with the same token when they close; pairs may nest. Nothing here holds a resource
// that needs start-up, so objects also work outside a pair; the tokens are kept so that tests can see
// unbalanced pairs. Any thread.
#pragma once

#include <cstdint>

#include "platform/base/WinTypes.h"
#include "platform/gdiplus/GdiplusTypes.h"

// The token type of the start-up pair (the base types do not carry it).
using ULONG_PTR = std::uintptr_t;

namespace Gdiplus {

using DebugEventProc = void (*)(int level, char* message);

struct GdiplusStartupInput {
    UINT GdiplusVersion = 1;
    DebugEventProc DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;

    GdiplusStartupInput() = default;
    explicit GdiplusStartupInput(DebugEventProc callback, BOOL suppressBackgroundThread = FALSE,
                                 BOOL suppressExternalCodecs = FALSE)
        : DebugEventCallback(callback),
          SuppressBackgroundThread(suppressBackgroundThread),
          SuppressExternalCodecs(suppressExternalCodecs) {}
};

struct GdiplusStartupOutput {
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};

// Ok and a fresh nonzero token; InvalidParameter without a token or input; UnsupportedGdiplusVersion for any
// version but 1.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
// Ends the pair the token belongs to; an unknown or repeated token is ignored.
void GdiplusShutdown(ULONG_PTR token);

// Pairs started and not yet shut down (for tests and leak checks).
int GdiplusActiveStartups();

}  // namespace Gdiplus
