// What a window asks of the application object about the main window, without depending on CWinApp: the
// window's last message hands the main window's place back, so that the program ends with it. CWinApp.cpp
// implements it. UI thread only.
#pragma once

class CWnd;

namespace mfc {
// When window is the application's main window (m_pMainWnd), clears m_pMainWnd and returns true; false when
// there is no application object or window is not its main window.
bool ForgetMainWindow(const CWnd* window);
}  // namespace mfc
