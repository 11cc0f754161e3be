#include "shell/EndingSteps.h"

#include <mutex>

#include "platform/mfc/CWinApp.h"
#include "shell/VexaVirtualCameraApp.h"
#include "video/Recording.h"

namespace shell {

void RunEndingSteps() {
    // Two ends at once (a stop signal's teardown and the display's loss) take turns; the second finds no
    // recording running and saves the settings once more.
    static std::mutex running;
    std::lock_guard lock(running);
    // The recording first: it ends at the moment the program was asked to end, and a save that takes long
    // (a slow disk) does not lengthen it.
    (void)CRecording::FinishRunning();
    if (auto* app = dynamic_cast<CVexaVirtualCameraApp*>(AfxGetApp()))
        (void)app->SaveSettingsBeforeTeardown();
}

}  // namespace shell
