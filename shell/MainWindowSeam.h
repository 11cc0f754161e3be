// The main window as start-up and shut-down see it: made before the capture filter's registration, run
// modally until it closes or a stop request (SIGINT, SIGTERM or SIGHUP: WM_QUIT with the signal) ends its
// loop, released after the protectors were ended. It gets the application object's values and process killer
// through its neighbours. UI thread.
#pragma once

class CWnd;

namespace main_window {

// Makes the main window object; the application's m_pMainWnd.
CWnd* Create();
// Shows the window and runs its loop until it closed or WM_QUIT arrived.
void RunModal();
// Called by the stop-signal watcher (any thread) before it posts WM_QUIT, so that the run can say why it
// stopped.
void NoteStopSignal(int signal);
// Destroys what Create made (the frame output first, then its preview). Safe without a Create.
void Release();
// The display was closed: its loss no longer ends the program through the main window's save. Until then,
// also after Release, a display lost under the shut-down ends the program with the settings saved and said
// so, as a normal end does.
void DisplayClosed();

}  // namespace main_window
