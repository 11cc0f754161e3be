// CWinApp: the application object. One exists per process (AfxGetApp); the program's own application class
// derives from it and overrides InitInstance (make the main window, m_pMainWnd) and ExitInstance. Run pumps
// the UI thread's messages until WM_QUIT, offering each to PreTranslateMessage first (the window chain from
// the message's target up to the main window) and calling OnIdle whenever the queue runs empty. Nested modal
// loops (CDialog::DoModal) pre-translate through the same object. UI thread only.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/UiTypes.h"

class CWnd;

class CWinApp {
public:
    explicit CWinApp(LPCTSTR appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // TRUE to go on to Run; FALSE ends the program at once (ExitInstance still runs).
    virtual BOOL InitInstance();
    // The program's exit code; by default WM_QUIT's.
    virtual int ExitInstance();
    // The message pump; returns ExitInstance's result once WM_QUIT arrives.
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Idle work while the queue is empty; count is 0 on the first call after a message. TRUE asks for more
    // calls. The default drops the temporary window objects (CWnd::FromHandle).
    virtual BOOL OnIdle(LONG count);
    // Retrieves and dispatches one message; FALSE on WM_QUIT.
    virtual BOOL PumpMessage();
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }

    CWnd* m_pMainWnd = nullptr;
    CString m_pszAppName;
    HINSTANCE m_hInstance = nullptr;

protected:
    int m_exitCode = 0;
    MSG m_msgCur{};
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// InitInstance, then Run when it succeeded, else ExitInstance: the program's entry sequence.
int AfxWinMain(CWinApp& app);

namespace mfc {
// Routes every message loop's pre-translation (ui::SetPreTranslateHook) through the application object, or,
// without one, through the window chain of the message's target. Called by the class library's loops;
// repeating it does nothing.
void InstallPreTranslateHook();
}  // namespace mfc
