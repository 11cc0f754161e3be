// The back end that shows pages in the helper program bin/VexaWebHost (WebKitGTK), one per control. The
// helper is started from an argument vector with the path of a one-time socket in the user's runtime folder;
// the first connection is taken only from the started process (its user and process id checked), the socket
// file goes at once, and every frame is checked on receipt (WebFrames.h). The helper's window is taken into a
// host child window of the control (ForeignWindow.h). Frames arrive on a reader thread and reach the
// control's thread through its window (kBackendMessage); element reads and page functions wait for their
// answer for at most two seconds. The helper ends when the socket closes.
//
// VEXA_WEB_NO_SANDBOX_FOR_TESTS=1 in the environment runs the helper with WebKit's sandbox off, for test
// machines where bubblewrap cannot start; a Warning says so each time.
#pragma once

#include <memory>

#include "platform/web/WebBackend.h"

namespace web {

// How long the helper waits for the host's answer to a navigation before it cancels it.
inline constexpr int kDecideTimeoutMs = 2000;

// Starts the helper for the control window area; null (with an Error line) when it cannot be started.
std::unique_ptr<IBackend> StartHelperBackend(HWND area, IBackendSink* sink);

}  // namespace web
