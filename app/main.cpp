// The program's entry: blocks the stop signals so that they arrive as a request instead of ending the
// process, then runs the application object's start-up, run and shut-down on this (the UI) thread.
#include <signal.h>

#include <clocale>

#include "shell/VexaVirtualCameraApp.h"

int main() {
    std::setlocale(LC_ALL, "C.UTF-8");

    // A shell that starts us in the background may hand the stop signals down ignored; an ignored signal is
    // discarded even while blocked, so restore the default first.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);

    // Blocked before any thread starts, so every thread inherits the mask and only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    CVexaVirtualCameraApp app([&stopSignals]() {
        int received = 0;
        return sigwait(&stopSignals, &received) == 0 ? received : 0;
    });
    app.InitInstance();
    return app.ExitInstance();
}
