// The main window as start-up and shut-down see it: made before the capture filter's registration, run
// modally, released after the protectors were ended. Until the main window class is wired here, the body
// runs the frame loop's preview window (CFrameLoop) and pumps the UI thread's messages until WM_QUIT: the
// stop request (SIGINT or SIGTERM, wParam the signal) or the preview window's close (wParam 0). UI thread.
#pragma once

class CWnd;

namespace main_window {

// Makes the main window object; the application's m_pMainWnd (null while the stand-in runs, which has no
// class-library window).
CWnd* Create();
// Shows the window and runs its loop until it closed or WM_QUIT arrived.
void RunModal();
// Destroys what Create made (the frame output first, then its preview). Safe without a Create.
void Release();

}  // namespace main_window
