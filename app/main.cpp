// The program's entry: prints the usage and ends when asked to ("--help"); otherwise blocks the stop signals
// so that they arrive as a request instead of ending the process, then runs the application object's
// start-up, run and shut-down on this (the UI) thread, and ends with its exit code (1 when a pending
// installer was started). A small watcher thread waits for the stop signals and posts WM_QUIT (wParam: the
// signal) to the UI thread, so that its message loop ends and shut-down runs as usual; a second stop signal
// ends the process at once.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/base/CString.h"
#include "platform/mfc/CWinApp.h"
#include "platform/sys/Thread.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WindowMessages.h"
#include "shell/MainWindowSeam.h"
#include "shell/StartFlags.h"
#include "shell/VexaVirtualCameraApp.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C.UTF-8");
    // The console's progress lines are read as they come, also when the output goes to a file or a pipe
    // (a service log, a terminal multiplexer), where the C library would otherwise hold them back.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // The command line as the application object reads it: the arguments joined by single blanks.
    std::string arguments;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) arguments += ' ';
        arguments += argv[i];
    }
    const CString commandLine(arguments);
    if (AsksForUsage(commandLine)) {
        std::fputs(StartUsageText(), stdout);
        return 0;
    }

    // A shell that starts us in the background may hand the stop signals down ignored; an ignored signal is
    // discarded even while blocked, so restore the default first.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);

    // Blocked before any thread starts, so every thread inherits the mask and only the watcher's sigwait sees
    // them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // The UI thread's queue exists before the watcher may post to it.
    MSG peek{};
    PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE);
    const DWORD uiThread = GetCurrentThreadId();
    std::atomic<bool> exiting{false};
    std::thread watcher([&stopSignals, &exiting, uiThread]() {
        int received = 0;
        if (sigwait(&stopSignals, &received) != 0) received = 0;
        if (exiting.load()) return;
        main_window::NoteStopSignal(received);
        PostThreadMessage(uiThread, WM_QUIT, static_cast<WPARAM>(received), 0);
        // The settings are saved first thing in the shut-down; what follows may wait on the network or on a
        // part that hangs. A second stop signal is the user insisting: the process ends at once.
        int again = 0;
        if (sigwait(&stopSignals, &again) != 0 || exiting.load()) return;
        std::fprintf(stderr, "VexaVirtualCamera: a second stop signal (%d): ending now\n", again);
        std::fflush(nullptr);
        _exit(128 + again);
    });

    CVexaVirtualCameraApp app{commandLine};
    const int code = AfxWinMain(app);

    // The loop may have ended without a signal: wake the watcher with one of its own.
    exiting = true;
    pthread_kill(watcher.native_handle(), SIGTERM);
    watcher.join();
    return code;
}
