#include "shell/MainWindowSeam.h"

#include <cstdio>
#include <memory>

#include "core/Logger.h"
#include "core/Paths.h"
#include "platform/ui/MessageQueue.h"
#include "shell/FrameLoop.h"

namespace {

std::unique_ptr<CFrameLoop> g_frameLoop;

}  // namespace

namespace main_window {

CWnd* Create() {
    g_frameLoop = std::make_unique<CFrameLoop>();
    return nullptr;
}

void RunModal() {
    if (g_frameLoop) {
        const CString binFolder = GetModuleDir();
        if (g_frameLoop->Start(binFolder)) {
            std::printf(
                "VexaVirtualCamera: frames of 480 x 360 every %u ms to the virtual camera; watch them with "
                "%s\n",
                CFrameLoop::kTickMs, (binFolder + L"/VirtualCameraReader").ToUtf8().c_str());
        } else {
            LOG_AT(LOG_ERROR, "The frame loop could not start.");
            g_frameLoop.reset();
        }
    }
    std::printf("VexaVirtualCamera: no main window or audio yet; running until SIGINT or SIGTERM\n");
    std::fflush(stdout);

    MSG msg{};
    BOOL got = 0;
    while ((got = GetMessage(&msg, nullptr, 0, 0)) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    const int reason = got == 0 ? static_cast<int>(msg.wParam) : 0;
    if (reason != 0) {
        std::printf("VexaVirtualCamera: stopping (signal %d), saving settings\n", reason);
    } else {
        std::printf("VexaVirtualCamera: stopping (window closed), saving settings\n");
    }
    std::fflush(stdout);
}

void Release() {
    if (g_frameLoop) g_frameLoop->Stop();
    g_frameLoop.reset();
}

}  // namespace main_window
